#include "gen/TypesVisitor.h"
#include "cppmap/GeneratedNames.h"
#include "cppmap/MetadataKeys.h"
#include "cppmap/StreamCode.h"
#include "cppmap/TypeDispatch.h"
#include "cppmap/TypeNames.h"
#include "gen/GenUtil.h"
#include "support/StringUtil.h"

#include <cstdio>

using namespace std;
using namespace ZeqUtilInternal;

namespace
{

bool isBuiltinOfKind(const Morv::TypePtr& type, Morv::BuiltinKind kind)
{
    Morv::BuiltinKind k;
    return Morv::builtinKind(type, k) && k == kind;
}

// An enumerator in a constant initializer is kept as written, relative
// (red, M::red) or absolute (::M::red). Every component may be a C++
// keyword, and escapeName leaves a relative scoped name whole, so each
// component is escaped on its own.
string escapeScopedText(const string& text)
{
    string result;
    string::size_type start = 0;
    while (true)
    {
        string::size_type pos = text.find("::", start);
        result += Morv::escapeIdentifier(text.substr(start, pos == string::npos ? string::npos : pos - start));
        if (pos == string::npos)
        {
            break;
        }
        result += "::";
        start = pos + 2;
    }
    return result;
}

// A C++ string literal of the bytes of value. Everything outside a small
// safe set is written as a three-digit octal escape, so the literal is
// well formed whatever the value holds (quotes, backslashes, control and
// non-ASCII bytes), and a digit after an escape cannot extend it. No two
// question marks stand side by side: a compiler in an ISO mode reads "??="
// and its kin as trigraphs, which would change the value.
string stringLiteral(const string& value)
{
    static const string copySet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_{}[]#()<>%:;.?*+-/^&|~!=,' ";
    string result = "\"";
    char previous = '\0';
    for (char ch : value)
    {
        if (ch == '?' && previous == '?')
        {
            result += "\\?";
        }
        else if (copySet.find(ch) != string::npos)
        {
            result += ch;
        }
        else
        {
            char buf[8];
            snprintf(buf, sizeof(buf), "\\%03o", static_cast<unsigned>(static_cast<unsigned char>(ch)));
            result += buf;
        }
        previous = ch;
    }
    result += "\"";
    return result;
}

// Whether the constant's type is spelled as the wide string type: only then
// does its literal need the L prefix. A narrow string marked
// "cpp:type:string" inside a wide module must keep a plain literal.
bool isWideString(const Morv::TypePtr& type, bool wideDefault, const Morv::StringList& metadata)
{
    if (!isBuiltinOfKind(type, Morv::BuiltinKind::String))
    {
        return false;
    }
    const string v = Morv::cppMetadataValue(metadata, true);
    return v != Morv::MetadataValue::narrowString && (wideDefault || v == Morv::MetadataValue::wideString);
}

// Each member in declaration order, through the member's own metadata; a
// member is a value, so array and range mappings do not apply.
void writeMembersStreamCode(Output& out, const Morv::DataMemberList& members, Morv::StreamDirection direction)
{
    for (const Morv::DataMemberPtr& d : members)
    {
        Morv::writeStreamCode(out, direction, {d->type(), Morv::escapeMemberName(d), d->metadata()});
    }
}

} // namespace

Morv::TypesVisitor::TypesVisitor(Output& h, Output& c, const string& exportSymbol)
    : H(h), C(c), _dllExport(exportSymbol)
{
}

bool Morv::TypesVisitor::enterModule(const ModulePtr& m)
{
    _wideStrings.enter(m);
    openModuleNamespace(H, m);
    return true;
}

void Morv::TypesVisitor::leaveModule(const ModulePtr&)
{
    closeNamespace(H);
    _wideStrings.leave();
}

bool Morv::TypesVisitor::enterClassDef(const ClassDefPtr&)
{
    return false;
}

// ----------------------------------------------------------------------
// Structures and data members
// ----------------------------------------------------------------------

bool Morv::TypesVisitor::enterStruct(const StructPtr& s)
{
    _wideStrings.enter(s);
    H << bl << nl << "struct " << escapeName(s->name()) << sb;
    return true;
}

void Morv::TypesVisitor::onDataMember(const DataMemberPtr& d)
{
    // Array and range entries do not apply to a member (it is a value, not
    // an in parameter): the member is declared as its plain type.
    H << nl << typeString(d->type(), _wideStrings.isWide(), d->metadata(), false) << ' ' << escapeMemberName(d) << ';';
}

void Morv::TypesVisitor::leaveStruct(const StructPtr& s)
{
    const string name = escapeName(s->name());
    const string scoped = withoutLeadingColons(escapeName(s->scopedName()));
    const DataMemberList members = s->dataMembers();

    H << bl << nl << _dllExport << "bool operator==(const " << name << "&) const;";
    H << nl << _dllExport << "bool operator<(const " << name << "&) const;";

    struct Inline
    {
        const char* head;
        const char* body;
    };
    static const Inline inlines[] = {
        {"bool operator!=(const ", "return !operator==(__rhs);"},
        {"bool operator<=(const ", "return operator<(__rhs) || operator==(__rhs);"},
        {"bool operator>(const ", "return !operator<(__rhs) && !operator==(__rhs);"},
        {"bool operator>=(const ", "return !operator<(__rhs);"},
    };
    for (const Inline& op : inlines)
    {
        H << nl << op.head << name << "& __rhs) const" << sb << nl << op.body << eb;
    }

    C << bl << nl << "bool" << nl << scoped << "::operator==(const " << name << "& __rhs) const" << sb;
    C << nl << "if(this == &__rhs)" << sb << nl << "return true;" << eb;
    for (const DataMemberPtr& d : members)
    {
        const string& m = escapeMemberName(d);
        C << nl << "if(" << m << " != __rhs." << m << ")" << sb << nl << "return false;" << eb;
    }
    C << nl << "return true;" << eb;

    C << bl << nl << "bool" << nl << scoped << "::operator<(const " << name << "& __rhs) const" << sb;
    C << nl << "if(this == &__rhs)" << sb << nl << "return false;" << eb;
    for (const DataMemberPtr& d : members)
    {
        const string& m = escapeMemberName(d);
        C << nl << "if(" << m << " < __rhs." << m << ")" << sb << nl << "return true;" << eb;
        C << nl << "else if(__rhs." << m << " < " << m << ")" << sb << nl << "return false;" << eb;
    }
    C << nl << "return false;" << eb;

    // A local structure is marshalled like any other, unless a member has a
    // local type (a local object, enumeration, sequence or structure): local
    // types have no stream functions, so such a structure cannot be.
    bool streamable = true;
    for (const DataMemberPtr& d : members)
    {
        if (d->type() && d->type()->isLocal())
        {
            streamable = false;
        }
    }
    if (streamable)
    {
        H << bl << nl << _dllExport << "void __write(::ZeqInternal::BasicStream*) const;";
        H << nl << _dllExport << "void __read(::ZeqInternal::BasicStream*);";

        C << bl << nl << "void" << nl << scoped << "::__write(::ZeqInternal::BasicStream* __os) const" << sb;
        writeMembersStreamCode(C, members, StreamDirection::Marshal);
        C << eb;

        C << bl << nl << "void" << nl << scoped << "::__read(::ZeqInternal::BasicStream* __is)" << sb;
        writeMembersStreamCode(C, members, StreamDirection::Unmarshal);
        C << eb;
    }

    H << eb << ';';
    _wideStrings.leave();
}

// ----------------------------------------------------------------------
// Enumerations and constants
// ----------------------------------------------------------------------

void Morv::TypesVisitor::onEnum(const EnumPtr& e)
{
    const string name = escapeName(e->name());
    const EnumeratorList enumerators = e->enumerators();

    H << bl << nl << "enum " << name << sb;
    for (EnumeratorList::const_iterator p = enumerators.begin(); p != enumerators.end();)
    {
        H << nl << escapeName((*p)->name());
        if (++p != enumerators.end())
        {
            H << ',';
        }
    }
    H << eb << ';';

    if (e->isLocal())
    {
        return;
    }

    const string scoped = escapeName(e->scopedName());
    const string scope = withoutLeadingColons(escapeName(e->scopePrefix()));
    // The wire width follows from the number of enumerators alone; the
    // count also tells the runtime which values are valid.
    const size_t count = enumerators.size();
    const char* wireType = count <= 127 ? "::Zeq::Byte" : count <= 32767 ? "::Zeq::Short" : "::Zeq::Int";

    H << bl << nl << _dllExport << "void __write(::ZeqInternal::BasicStream*, " << name << ");";
    H << nl << _dllExport << "void __read(::ZeqInternal::BasicStream*, " << name << "&);";

    C << bl << nl << "void" << nl << scope << "__write(::ZeqInternal::BasicStream* __os, " << scoped << " v)" << sb;
    C << nl << "__os->write(static_cast< " << wireType << ">(v), " << count << ");";
    C << eb;

    C << bl << nl << "void" << nl << scope << "__read(::ZeqInternal::BasicStream* __is, " << scoped << "& v)" << sb;
    C << nl << wireType << " val;";
    C << nl << "__is->read(val, " << count << ");";
    C << nl << "v = static_cast< " << scoped << ">(val);";
    C << eb;
}

void Morv::TypesVisitor::onConst(const ConstPtr& c)
{
    const TypePtr type = c->type();
    const StringList metadata = c->typeMetadata();
    H << bl << nl << "const " << typeString(type, _wideStrings.isWide(), metadata, true) << ' ' << escapeName(c->name())
      << " = ";

    if (isBuiltinOfKind(type, BuiltinKind::String))
    {
        const string literal = stringLiteral(c->value());
        if (isWideString(type, _wideStrings.isWide(), metadata))
        {
            writeDirective(H, "#ifdef ZEQE_HAS_WSTRING");
            H << nl << "L" << literal;
            writeDirective(H, "#else");
            H << nl << literal;
            writeDirective(H, "#endif");
            H << nl;
        }
        else
        {
            H << literal;
        }
    }
    else if (isBuiltinOfKind(type, BuiltinKind::Long))
    {
        // The smallest long has no literal of its own: 9223372036854775808
        // does not fit a signed 64-bit literal, so the negation of it would
        // be taken as unsigned.
        if (c->value() == "-9223372036854775808")
        {
            H << "ZEQ_INT64(-9223372036854775807) - 1";
        }
        else
        {
            H << "ZEQ_INT64(" << c->value() << ")";
        }
    }
    else if (typeKind(type) == TypeKind::Enum)
    {
        H << escapeScopedText(c->value());
    }
    else
    {
        H << c->value();
    }
    H << ';';
}

// ----------------------------------------------------------------------
// Sequences and dictionaries
// ----------------------------------------------------------------------

void Morv::TypesVisitor::onSequence(const SequencePtr& s)
{
    const string name = escapeName(s->name());
    const TypePtr element = s->elementType();
    const string elementType =
        typeString(element, _wideStrings.isWide(), elementSpellingMetadata(element, s->elementMetadata()), true);
    // A string mark on the definition names no container and is ignored,
    // as in every type string and marshalling statement of the sequence.
    const string v = sequenceMetadataValue(s->metadata(), true);
    // Only a container named by "cpp:type:" replaces the vector; the array
    // and range entries keep it.
    const bool customContainer = !v.empty() && v != MetadataValue::array && !startsWith(v, MetadataValue::range);
    const SequenceFunctions functions = sequenceFunctions(s);

    H << bl << nl;
    if (customContainer)
    {
        H << "typedef " << v << ' ' << name << ';';
    }
    else
    {
        H << "typedef ::std::vector<" << (startsWith(elementType, ":") ? " " : "") << elementType << "> " << name
          << ';';
    }

    if (s->isLocal())
    {
        return;
    }

    const string scoped = escapeName(s->scopedName());
    const string scope = withoutLeadingColons(escapeName(s->scopePrefix()));
    SequenceReadLoop loop;
    loop.stream = "__is->";
    loop.size = "sz";
    loop.element = element;

    if (functions == SequenceFunctions::Container)
    {
        H << nl << _dllExport << "void " << writeFunction(s) << "(::ZeqInternal::BasicStream*, const " << name << "&);";
        H << nl << _dllExport << "void " << readFunction(s) << "(::ZeqInternal::BasicStream*, " << name << "&);";

        C << bl << nl << "void" << nl << scope << writeFunction(s) << "(::ZeqInternal::BasicStream* __os, const "
          << scoped << "& v)" << sb;
        C << nl << "::Zeq::Int size = static_cast< ::Zeq::Int>(v.size());";
        C << nl << "__os->writeSize(size);";
        C << nl << "for(" << name << "::const_iterator p = v.begin(); p != v.end(); ++p)" << sb;
        writeStreamCode(C, StreamDirection::Marshal, {element, "(*p)"});
        C << eb;
        C << eb;

        C << bl << nl << "void" << nl << scope << readFunction(s) << "(::ZeqInternal::BasicStream* __is, " << scoped
          << "& v)" << sb;
        loop.prepare = {name + "(sz).swap(v);"};
        loop.loopHead = "for(" + name + "::iterator p = v.begin(); p != v.end(); ++p)";
        loop.elementExpression = "(*p)";
        writeSequenceReadLoop(C, loop);
        C << eb;
        return;
    }

    if (functions == SequenceFunctions::None)
    {
        return;
    }

    H << nl << _dllExport << "void " << writeFunction(s) << "(::ZeqInternal::BasicStream*, const " << elementType
      << "*, const " << elementType << "*);";
    H << nl << _dllExport << "void " << readFunction(s) << "(::ZeqInternal::BasicStream*, " << name << "&);";

    C << bl << nl << "void" << nl << scope << writeFunction(s) << "(::ZeqInternal::BasicStream* __os, const "
      << elementType << "* begin, const " << elementType << "* end)" << sb;
    C << nl << "::Zeq::Int size = static_cast< ::Zeq::Int>(end - begin);";
    C << nl << "__os->writeSize(size);";
    C << nl << "for(int i = 0; i < size; ++i)" << sb;
    writeStreamCode(C, StreamDirection::Marshal, {element, "begin[i]"});
    C << eb;
    C << eb;

    C << bl << nl << "void" << nl << scope << readFunction(s) << "(::ZeqInternal::BasicStream* __is, " << scoped
      << "& v)" << sb;
    loop.prepare = {"v.resize(sz);"};
    loop.loopHead = "for(int i = 0; i < sz; ++i)";
    loop.elementExpression = "v[i]";
    writeSequenceReadLoop(C, loop);
    C << eb;
}

void Morv::TypesVisitor::onDictionary(const DictionaryPtr& d)
{
    const string name = escapeName(d->name());
    const TypePtr keyType = d->keyType();
    const TypePtr valueType = d->valueType();
    string key = typeString(keyType, _wideStrings.isWide(), elementSpellingMetadata(keyType, d->keyMetadata()), true);
    if (startsWith(key, ":"))
    {
        key = " " + key;
    }
    const string value =
        typeString(valueType, _wideStrings.isWide(), elementSpellingMetadata(valueType, d->valueMetadata()), true);

    H << bl << nl << "typedef ::std::map<" << key << ", " << value << "> " << name << ';';

    if (d->isLocal())
    {
        return;
    }

    const string scoped = escapeName(d->scopedName());
    const string scope = withoutLeadingColons(escapeName(d->scopePrefix()));

    H << nl << _dllExport << "void " << writeFunction(d) << "(::ZeqInternal::BasicStream*, const " << name << "&);";
    H << nl << _dllExport << "void " << readFunction(d) << "(::ZeqInternal::BasicStream*, " << name << "&);";

    C << bl << nl << "void" << nl << scope << writeFunction(d) << "(::ZeqInternal::BasicStream* __os, const " << scoped
      << "& v)" << sb;
    C << nl << "__os->writeSize(::Zeq::Int(v.size()));";
    C << nl << scoped << "::const_iterator p;";
    C << nl << "for(p = v.begin(); p != v.end(); ++p)" << sb;
    writeStreamCode(C, StreamDirection::Marshal, {keyType, "p->first"});
    writeStreamCode(C, StreamDirection::Marshal, {valueType, "p->second"});
    C << eb;
    C << eb;

    // Each entry's key is read into a local pair, the pair is inserted at
    // the end (a good hint, as keys arrive in order), and the value is then
    // read in place into the inserted element. A key that comes again
    // finds its element already there and the value is read into it once
    // more. That is harmless for plain values, the last one wins; but a
    // value that holds class instances has handed the addresses of its
    // members to the stream for patching, and reading it again would move
    // or free them. For such values a repeated key, which no correct writer
    // sends, is refused as bad data.
    C << bl << nl << "void" << nl << scope << readFunction(d) << "(::ZeqInternal::BasicStream* __is, " << scoped
      << "& v)" << sb;
    C << nl << "::Zeq::Int sz;";
    C << nl << "__is->readSize(sz);";
    C << nl << "while(sz--)" << sb;
    C << nl << "::std::pair<const " << key << ", " << value << "> pair;";
    writeStreamCode(C, StreamDirection::Unmarshal, {keyType, "const_cast<" + key + "&>(pair.first)"});
    const bool refuseRepeatedKeys = valueType->carriesClasses();
    if (refuseRepeatedKeys)
    {
        C << nl << scoped << "::size_type __n = v.size();";
    }
    C << nl << scoped << "::iterator __i = v.insert(v.end(), pair);";
    if (refuseRepeatedKeys)
    {
        C << nl << "if(v.size() == __n)" << sb;
        C << nl << "throw ::Zeq::MarshalException(__FILE__, __LINE__, \"repeated dictionary key\");";
        C << eb;
    }
    writeStreamCode(C, StreamDirection::Unmarshal, {valueType, "__i->second"});
    C << eb;
    C << eb;
}

// ----------------------------------------------------------------------
// Exceptions
// ----------------------------------------------------------------------

bool Morv::TypesVisitor::enterException(const ExceptionPtr& e)
{
    _wideStrings.enter(e);

    const string name = escapeName(e->name());
    const string scoped = withoutLeadingColons(escapeName(e->scopedName()));
    const string unscoped = withoutLeadingColons(e->scopedName());
    const string zeqName = nameConstant(e);
    const bool local = e->isLocal();
    const ExceptionPtr base = e->baseException();
    const string root = base    ? escapeName(base->scopedName())
                        : local ? "::Zeq::LocalException"
                                : "::Zeq::UserException";

    const DataMemberList own = e->dataMembers();
    const DataMemberList all = e->allDataMembers();
    vector<string> allTypes;
    vector<string> allParams;
    for (const DataMemberPtr& d : all)
    {
        allTypes.push_back(memberInTypeString(d));
        allParams.push_back(allTypes.back() + " " + memberParameter(d));
    }
    vector<string> baseArgs;
    if (base)
    {
        for (const DataMemberPtr& d : base->allDataMembers())
        {
            baseArgs.push_back(memberParameter(d));
        }
    }

    H << bl << nl << "class " << _dllExport << name << " : " << ai << "public " << root << ri << sb;
    H << dec << nl << "public:" << inc;

    H << bl << nl << name << spar;
    if (local)
    {
        H << "const char*"
          << "int";
    }
    H << epar << (local ? ";" : " {}");

    if (!all.empty())
    {
        H << nl << (!local && all.size() == 1 ? "explicit " : "") << name << spar;
        if (local)
        {
            H << "const char*"
              << "int";
        }
        H << allTypes << epar << ';';
    }

    H << nl << "virtual ~" << name << "() throw();" << bl;

    // A local exception hands the place where it was raised to a root that
    // keeps it: the runtime's local root or a local base. A non-local base
    // has no constructor that takes it, so there it is not passed on (and
    // the parameters stay unnamed).
    const bool passesPosition = local && (!base || base->isLocal());
    const char* const fileParam = passesPosition ? "const char* __file" : "const char*";
    const char* const lineParam = passesPosition ? "int __line" : "int";

    if (local)
    {
        C << bl << nl << scoped << "::" << name << spar << fileParam << lineParam << epar << " :" << inc;
        C << nl << root << (passesPosition ? "(__file, __line)" : "()") << dec << sb << eb;
    }

    if (!all.empty())
    {
        C << bl << nl << scoped << "::" << name << spar;
        if (local)
        {
            C << fileParam << lineParam;
        }
        C << allParams << epar << " :" << inc;
        string args = "(";
        if (passesPosition)
        {
            args += "__file, __line";
        }
        for (vector<string>::const_iterator p = baseArgs.begin(); p != baseArgs.end(); ++p)
        {
            if (passesPosition || p != baseArgs.begin())
            {
                args += ", ";
            }
            args += *p;
        }
        args += ")";
        if (!own.empty())
        {
            args += ",";
        }
        C << nl << root << args;
        for (DataMemberList::const_iterator p = own.begin(); p != own.end(); ++p)
        {
            if (p != own.begin())
            {
                C << ",";
            }
            C << nl << escapeMemberName(*p) << "(" << memberParameter(*p) << ")";
        }
        C << dec << sb << eb;
    }

    C << bl << nl << scoped << "::~" << name << "() throw()" << sb << eb;

    H << nl << "virtual ::std::string zeq_name() const;";
    C << bl << nl << "static const char* " << zeqName << " = \"" << unscoped << "\";";
    C << bl << nl << "::std::string" << nl << scoped << "::zeq_name() const" << sb;
    C << nl << "return " << zeqName << ";" << eb;

    if (local)
    {
        // Declared only: the application defines how a local exception
        // describes itself.
        H << nl << "virtual ::std::string  toString() const;";
    }

    H << nl << "virtual ::Zeq::Exception* zeq_clone() const;";
    C << bl << nl << "::Zeq::Exception*" << nl << scoped << "::zeq_clone() const" << sb;
    C << nl << "return new " << name << "(*this);" << eb;

    H << nl << "virtual void zeq_throw() const;";
    C << bl << nl << "void" << nl << scoped << "::zeq_throw() const" << sb;
    C << nl << "throw *this;" << eb;

    if (!local)
    {
        H << bl << nl << "static const ::ZeqInternal::UserExceptionFactoryPtr& zeq_factory();";
    }

    if (!own.empty())
    {
        H << bl;
    }
    return true;
}

void Morv::TypesVisitor::leaveException(const ExceptionPtr& e)
{
    const string name = escapeName(e->name());
    const string fullScoped = escapeName(e->scopedName());
    const string scoped = withoutLeadingColons(fullScoped);
    const ExceptionPtr base = e->baseException();

    if (!e->isLocal())
    {
        const DataMemberList own = e->dataMembers();
        const string factory = factoryClass(e);
        // The type id is the unescaped scoped name: the runtime matches it
        // against the key under which the factory is registered below.
        const string typeId = e->scopedName();

        H << bl << nl << "virtual void __write(::ZeqInternal::BasicStream*) const;";
        H << nl << "virtual void __read(::ZeqInternal::BasicStream*, bool);";

        C << bl << nl << "void" << nl << scoped << "::__write(::ZeqInternal::BasicStream* __os) const" << sb;
        C << nl << "__os->write(::std::string(\"" << typeId << "\"), false);";
        C << nl << "__os->startWriteMorv();";
        writeMembersStreamCode(C, own, StreamDirection::Marshal);
        C << nl << "__os->endWriteMorv();";
        if (base)
        {
            C << nl << escapeName(base->scopedName()) << "::__write(__os);";
        }
        C << eb;

        C << bl << nl << "void" << nl << scoped << "::__read(::ZeqInternal::BasicStream* __is, bool __rid)" << sb;
        C << nl << "if(__rid)" << sb << nl << "::std::string myId;" << nl << "__is->read(myId, false);" << eb;
        C << nl << "__is->startReadMorv();";
        writeMembersStreamCode(C, own, StreamDirection::Unmarshal);
        C << nl << "__is->endReadMorv();";
        if (base)
        {
            C << nl << escapeName(base->scopedName()) << "::__read(__is, true);";
        }
        C << eb;

        // A base that carries classes already declares the override.
        if (e->carriesClasses() && (!base || !base->carriesClasses()))
        {
            H << nl << "virtual bool __usesClasses() const;";
            C << bl << nl << "bool" << nl << scoped << "::__usesClasses() const" << sb;
            C << nl << "return true;" << eb;
        }

        C << bl << nl << "struct " << factory << " : public ::ZeqInternal::UserExceptionFactory" << sb;
        C << bl << nl << "virtual void" << nl << "createAndThrow()" << sb;
        C << nl << "throw " << fullScoped << "();" << eb;
        C << eb << ";";

        writeExceptionFactoryRegistration(C, e);
    }

    H << eb << ';';

    // One static object of the first non-local exception is enough: it makes
    // every translation unit that includes the header need the source file,
    // and with it all of the file's factory registrations.
    if (!e->isLocal() && !_exceptionAnchorWritten)
    {
        _exceptionAnchorWritten = true;
        H << bl << nl << "static " << name << " " << exceptionAnchor(e) << ";";
    }

    _wideStrings.leave();
}
