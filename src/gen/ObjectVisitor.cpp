#include "gen/ObjectVisitor.h"
#include "cppmap/GeneratedNames.h"
#include "cppmap/MetadataKeys.h"
#include "cppmap/OperationView.h"
#include "cppmap/RuntimeFacts.h"
#include "cppmap/StreamCode.h"
#include "cppmap/TypeNames.h"
#include "gen/GenUtil.h"

using namespace std;
using namespace ZeqUtilInternal;

namespace
{

// The class a class derives its state from: the first base when it is a
// class. Interfaces carry no data and no constructor arguments.
Morv::ClassDefPtr baseClassOf(const Morv::ClassDefPtr& cls)
{
    Morv::ClassDefList bases = cls->baseClasses();
    if (!bases.empty() && !bases.front()->isInterface())
    {
        return bases.front();
    }
    return nullptr;
}

} // namespace

Morv::ObjectDeclVisitor::ObjectDeclVisitor(Output& h, Output& c, const string& exportSymbol, ContentFactsTable* facts)
    : H(h), C(c), _dllExport(exportSymbol), _facts(facts)
{
}

bool Morv::ObjectDeclVisitor::enterModule(const ModulePtr& m)
{
    if (!_facts.of(m).classDecl)
    {
        return false;
    }
    openModuleNamespace(H, m);
    return true;
}

void Morv::ObjectDeclVisitor::leaveModule(const ModulePtr&)
{
    closeNamespace(H);
}

void Morv::ObjectDeclVisitor::onClassDecl(const ClassDeclPtr& d)
{
    const string name = escapeName(d->name());
    H << bl << nl << "class " << name << ";";
    H << nl << _dllExport << "bool operator==(const " << name << "&, const " << name << "&);";
    H << nl << _dllExport << "bool operator<(const " << name << "&, const " << name << "&);";
}

void Morv::ObjectDeclVisitor::onOperation(const OperationPtr& op)
{
    C << bl << nl << "static const ::std::string " << nameConstant(op) << " = \"" << op->name() << "\";";
}

Morv::ObjectVisitor::ObjectVisitor(Output& h, Output& c, const string& exportSymbol, ContentFactsTable* facts)
    : H(h), C(c), _dllExport(exportSymbol), _facts(facts)
{
}

bool Morv::ObjectVisitor::enterModule(const ModulePtr& m)
{
    if (!_facts.of(m).classDef)
    {
        return false;
    }
    _wideStrings.enter(m);
    openModuleNamespace(H, m);
    return true;
}

void Morv::ObjectVisitor::leaveModule(const ModulePtr&)
{
    closeNamespace(H);
    _wideStrings.leave();
}

bool Morv::ObjectVisitor::enterException(const ExceptionPtr&)
{
    return false;
}

bool Morv::ObjectVisitor::enterStruct(const StructPtr&)
{
    return false;
}

bool Morv::ObjectVisitor::enterClassDef(const ClassDefPtr& p)
{
    _wideStrings.enter(p);

    const string name = escapeName(p->name());
    const ClassDefList bases = p->baseClasses();

    H << bl << nl << "class " << _dllExport << name << " : " << ai;
    if (bases.empty())
    {
        H << "virtual public ::Zeq::Object";
    }
    else
    {
        for (ClassDefList::const_iterator q = bases.begin(); q != bases.end(); ++q)
        {
            if (q != bases.begin())
            {
                H << "," << nl;
            }
            H << "virtual public " << escapeName((*q)->scopedName());
        }
    }
    H << ri;

    // The handle typedefs are named after the unescaped name (a class
    // "delete" has deletePrx and deletePtr), so the servant must name them
    // the same way even where the class itself is escaped.
    H << sb << dec << nl << "public:" << bl << inc;
    H << nl << "typedef " << proxyHandle(p->name()) << " ProxyType;";
    H << nl << "typedef " << classHandle(p->name()) << " PointerType;";
    H << nl;

    if (!p->isInterface())
    {
        H << nl << name << "() {}";
        const DataMemberList allMembers = p->allDataMembers();
        if (!allMembers.empty())
        {
            H << nl;
            if (allMembers.size() == 1)
            {
                H << "explicit ";
            }
            H << name << spar;
            for (const DataMemberPtr& m : allMembers)
            {
                H << memberInTypeString(m);
            }
            H << epar << ";";
            writeMemberConstructor(p);
        }
    }

    H << bl;
    H << nl << "virtual bool zeq_isA(const ::std::string&, const ::Zeq::Current& = ::Zeq::Current()) const;";
    H << nl << "virtual ::std::vector< ::std::string> zeq_ids(const ::Zeq::Current& = ::Zeq::Current()) const;";
    H << nl << "virtual const ::std::string& zeq_id(const ::Zeq::Current& = ::Zeq::Current()) const;";
    H << nl << "static const ::std::string& zeq_staticId();";
    if (!p->dataMembers().empty())
    {
        H << bl;
    }

    writeTypeIdFunctions(p);
    return true;
}

void Morv::ObjectVisitor::writeMemberConstructor(const ClassDefPtr& p)
{
    const string name = escapeName(p->name());
    const string scoped = withoutLeadingColons(escapeName(p->scopedName()));
    const DataMemberList ownMembers = p->dataMembers();

    C << bl << nl << scoped << "::" << name << spar;
    for (const DataMemberPtr& m : p->allDataMembers())
    {
        C << memberInTypeString(m) + " " + memberParameter(m);
    }
    C << epar << " :" << inc;

    const ClassDefPtr base = baseClassOf(p);
    const bool wroteBase = base && writeBaseInitializers(base);
    if (wroteBase && !ownMembers.empty())
    {
        C << ",";
    }
    if (!ownMembers.empty())
    {
        C << nl;
        for (DataMemberList::const_iterator q = ownMembers.begin(); q != ownMembers.end(); ++q)
        {
            if (q != ownMembers.begin())
            {
                C << "," << nl;
            }
            C << escapeMemberName(*q) << "(" << memberParameter(*q) << ")";
        }
    }
    C << dec << sb << eb;
}

// All bases are virtual, so the most derived class initializes every class
// of its chain itself; each one that has members gets all of them.
bool Morv::ObjectVisitor::writeBaseInitializers(const ClassDefPtr& base)
{
    const DataMemberList allMembers = base->allDataMembers();
    if (allMembers.empty())
    {
        return false;
    }
    const ClassDefPtr next = baseClassOf(base);
    if (next && writeBaseInitializers(next))
    {
        C << ",";
    }
    string args;
    for (const DataMemberPtr& m : allMembers)
    {
        if (!args.empty())
        {
            args += ", ";
        }
        args += memberParameter(m);
    }
    C << nl << escapeName(base->scopedName()) << "(" << args << ")" << nl;
    return true;
}

void Morv::ObjectVisitor::writeTypeIdFunctions(const ClassDefPtr& p)
{
    const string scoped = withoutLeadingColons(escapeName(p->scopedName()));
    const string array = typeIdArray(p);
    const vector<string> ids = typeIdList(p);
    const size_t own = ownTypeIdIndex(p, ids);

    C << bl << nl << "static const ::std::string " << array << "[" << ids.size() << "] =" << sb;
    for (vector<string>::const_iterator q = ids.begin(); q != ids.end(); ++q)
    {
        C << nl << "\"" << *q << "\"";
        if (q + 1 != ids.end())
        {
            C << ",";
        }
    }
    C << eb << ";";

    C << bl << nl << "bool" << nl << scoped << "::zeq_isA(const ::std::string& _s, const ::Zeq::Current&) const" << sb;
    C << nl << "return ::std::binary_search(" << array << ", " << array << " + " << ids.size() << ", _s);";
    C << eb;

    C << bl << nl << "::std::vector< ::std::string>" << nl << scoped << "::zeq_ids(const ::Zeq::Current&) const" << sb;
    C << nl << "return ::std::vector< ::std::string>(&" << array << "[0], &" << array << "[" << ids.size() << "]);";
    C << eb;

    C << bl << nl << "const ::std::string&" << nl << scoped << "::zeq_id(const ::Zeq::Current&) const" << sb;
    C << nl << "return " << array << "[" << own << "];";
    C << eb;

    C << bl << nl << "const ::std::string&" << nl << scoped << "::zeq_staticId()" << sb;
    C << nl << "return " << array << "[" << own << "];";
    C << eb;
}

void Morv::ObjectVisitor::onOperation(const OperationPtr& op)
{
    // The servant declares and dispatches: no parameter declarations, no
    // asynchronous pieces.
    const OperationView v(op, _wideStrings.isWide(), 0);
    const ClassDefPtr cls = v.cls;
    const string name = op->name();
    const string& retS = v.resultType;
    const ParamDeclList& inParams = v.inParams;
    const ParamDeclList& outParams = v.outParams;

    const char* const isConst = v.isConst ? " const" : "";
    const ExceptionList throws = op->throwsList();

    // Written as plain text, not as a parameter list of the writer: the
    // declaration and the call stand on one line with the current-context
    // parameter.
    H << bl << nl << v.deprecation << "virtual " << retS << " " << v.escapedName << "(";
    for (const string& type : v.signatureTypes)
    {
        H << type << ", ";
    }
    H << "const ::Zeq::Current& = ::Zeq::Current())" << isConst << " = 0;";

    // A local object is called only in its own process: it is never
    // dispatched, and its operations may take local types, which have no
    // marshalling code at all.
    if (cls && cls->isLocal())
    {
        return;
    }
    writeDirective(H, "#ifndef ZEQE_PURE_CLIENT");
    H << nl << "::Zeq::DispatchStatus " << dispatchFunction(name) << "(::ZeqInternal::Incoming&, const ::Zeq::Current&)"
      << isConst << ";";
    writeDirective(H, "#endif // ZEQE_PURE_CLIENT");

    C << bl;
    writeDirective(C, "#ifndef ZEQE_PURE_CLIENT");
    C << nl << "::Zeq::DispatchStatus" << nl << withoutLeadingColons(escapeName(op->scopePrefix()))
      << dispatchFunction(name) << "(::ZeqInternal::Incoming& __inS, const ::Zeq::Current& __current)" << isConst;
    C << sb;
    C << nl << "__checkMode(" << operationModeString(op->mode()) << ", __current.mode);";
    if (!inParams.empty())
    {
        C << nl << "::ZeqInternal::BasicStream* __is = __inS.is();";
        writeLocalDeclarations(C, inParams, nullptr, StringList(), _wideStrings.isWide(), true);
        writeParamsUnmarshal(C, inParams, nullptr, StringList(), true);
        if (op->inParamsCarryClasses())
        {
            C << nl << "__is->readPendingObjects();";
        }
    }
    if (op->returnType() || !outParams.empty() || !throws.empty())
    {
        C << nl << "::ZeqInternal::BasicStream* __os = __inS.os();";
    }
    writeLocalDeclarations(C, outParams, nullptr, StringList(), _wideStrings.isWide(), false);
    if (!throws.empty())
    {
        C << nl << "try" << sb;
    }
    C << nl;
    if (op->returnType())
    {
        C << retS << " __ret = ";
    }
    C << v.escapedName << "(";
    for (const string& arg : v.argumentNames)
    {
        C << arg << ", ";
    }
    C << "__current);";
    writeParamsMarshal(C, outParams, op->returnType(), op->metadata(), false);
    if (op->outputsCarryClasses())
    {
        C << nl << "__os->writePendingObjects();";
    }
    if (!throws.empty())
    {
        C << eb;
        for (const ExceptionPtr& ex : v.throws)
        {
            C << nl << "catch(const " << escapeName(ex->scopedName()) << "& __ex)" << sb;
            C << nl << "__os->write(__ex);";
            C << nl << "return ::Zeq::DispatchUserException;";
            C << eb;
        }
    }
    C << nl << "return ::Zeq::DispatchOK;";
    C << eb;
    writeDirective(C, "#endif // ZEQE_PURE_CLIENT");
}

void Morv::ObjectVisitor::leaveClassDef(const ClassDefPtr& p)
{
    // A local class never crosses the wire: no dispatch, no marshalling and
    // no factory to rebuild it from a stream (its members may be local
    // types, which have no stream functions).
    const bool remote = !p->isLocal();
    if (remote)
    {
        const OperationList operations = p->allOperations();
        if (!operations.empty())
        {
            writeDispatch(p, operations);
        }
    }
    if (remote)
    {
        writeMarshalling(p);
    }

    bool inProtectedSection = false;
    if (!p->isAbstract())
    {
        if (remote)
        {
            writeFactory(p);
        }
        H << dec << bl << nl << "protected:" << inc << bl << nl << "virtual ~" << escapeName(p->name()) << "() {}";
        inProtectedSection = true;
    }
    writeDataMembers(p, inProtectedSection);
    H << eb << ";";

    writeComparisonAndPatch(p);
    _wideStrings.leave();
}

// The operation array is sorted, so equal_range finds the requested name and
// its position selects the dispatch function; the four zeq_ functions are
// inherited from the runtime's object.
void Morv::ObjectVisitor::writeDispatch(const ClassDefPtr& p, const OperationList& allOperations)
{
    const string scoped = withoutLeadingColons(escapeName(p->scopedName()));
    const string array = dispatchNameArray(p);
    const vector<string> names = dispatchOperationNames(allOperations);
    const string notExist =
        "throw Zeq::OperationNotExistException(__FILE__, __LINE__, current.id, current.facet, current.operation);";

    H << bl;
    writeDirective(H, "#ifndef ZEQE_PURE_CLIENT");
    H << nl << "virtual ::Zeq::DispatchStatus __dispatch(::ZeqInternal::Incoming&, const ::Zeq::Current&);";

    C << bl;
    writeDirective(C, "#ifndef ZEQE_PURE_CLIENT");
    C << nl << "static ::std::string " << array << "[] =" << sb;
    for (vector<string>::const_iterator q = names.begin(); q != names.end(); ++q)
    {
        C << nl << "\"" << *q << "\"";
        if (q + 1 != names.end())
        {
            C << ",";
        }
    }
    C << eb << ";";

    C << bl << nl << "::Zeq::DispatchStatus" << nl << scoped
      << "::__dispatch(::ZeqInternal::Incoming& in, const ::Zeq::Current& current)" << sb;
    C << nl << "::std::pair< ::std::string*, ::std::string*> r = ::std::equal_range(" << array << ", " << array << " + "
      << names.size() << ", current.operation);";
    C << nl << "if(r.first == r.second)" << sb << nl << notExist << eb;
    C << bl << nl << "switch(r.first - " << array << ")" << sb;
    size_t position = 0;
    for (const string& n : names)
    {
        C << nl << "case " << position++ << ":" << sb;
        C << nl << "return " << dispatchFunction(n) << "(in, current);";
        C << eb;
    }
    C << eb;
    C << bl << nl << "assert(false);" << nl << notExist;
    C << eb;
    writeDirective(C, "#endif // ZEQE_PURE_CLIENT");

    writeDirective(H, "#endif // ZEQE_PURE_CLIENT");
}

void Morv::ObjectVisitor::writeMarshalling(const ClassDefPtr& p)
{
    const string scoped = withoutLeadingColons(escapeName(p->scopedName()));
    const ClassDefPtr base = baseClassOf(p);
    const string baseName = base ? escapeName(base->scopedName()) : string("::Zeq::Object");
    const DataMemberList members = p->dataMembers();

    H << bl << nl << "virtual void __write(::ZeqInternal::BasicStream*) const;";
    H << nl << "virtual void __read(::ZeqInternal::BasicStream*, bool);";

    C << bl << nl << "void" << nl << scoped << "::__write(::ZeqInternal::BasicStream* __os) const" << sb;
    C << nl << "__os->writeTypeId(zeq_staticId());";
    C << nl << "__os->startWriteMorv();";
    for (const DataMemberPtr& m : members)
    {
        writeStreamCode(C, StreamDirection::Marshal, {m->type(), escapeMemberName(m), m->metadata()});
    }
    C << nl << "__os->endWriteMorv();";
    C << nl << baseName << "::__write(__os);";
    C << eb;

    C << bl << nl << "void" << nl << scoped << "::__read(::ZeqInternal::BasicStream* __is, bool __rid)" << sb;
    C << nl << "if(__rid)" << sb;
    C << nl << "::std::string myId;";
    C << nl << "__is->readTypeId(myId);";
    C << eb;
    C << nl << "__is->startReadMorv();";
    for (const DataMemberPtr& m : members)
    {
        writeStreamCode(C, StreamDirection::Unmarshal, {m->type(), escapeMemberName(m), m->metadata()});
    }
    C << nl << "__is->endReadMorv();";
    C << nl << baseName << "::__read(__is, true);";
    C << eb;
}

// Only concrete classes can be made by the runtime when it receives one, so
// only they get a factory, registered for as long as the program runs.
void Morv::ObjectVisitor::writeFactory(const ClassDefPtr& p)
{
    const string scoped = escapeName(p->scopedName());
    const string factory = factoryClass(p);

    H << bl << nl << "static const ::Zeq::ObjectFactoryPtr& zeq_factory();";

    C << bl << nl << "class " << factory << " : public ::Zeq::ObjectFactory" << sb;
    C << dec << nl << "public:" << inc;
    C << bl << nl << "virtual ::Zeq::ObjectPtr" << nl << "create(const ::std::string& type)" << sb;
    C << nl << "assert(type == " << scoped << "::zeq_staticId());";
    C << nl << "return new " << scoped << ";";
    C << eb;
    C << bl << nl << "virtual void" << nl << "destroy()" << sb << eb;
    C << eb << ";";

    writeObjectFactoryRegistration(C, p);
}

void Morv::ObjectVisitor::writeDataMembers(const ClassDefPtr& p, bool inProtectedSection)
{
    const DataMemberList members = p->dataMembers();
    if (members.empty())
    {
        return;
    }
    const bool allProtected = p->hasMetadataEntry(MetadataEntry::protectedMember);
    H << bl;
    for (const DataMemberPtr& m : members)
    {
        const bool isProtected = allProtected || m->hasMetadataEntry(MetadataEntry::protectedMember);
        if (isProtected != inProtectedSection)
        {
            H << dec << bl << nl << (isProtected ? "protected:" : "public:") << bl << inc;
            inProtectedSection = isProtected;
        }
        H << nl << typeString(m->type(), _wideStrings.isWide(), m->metadata(), false) << " " << escapeMemberName(m)
          << ";";
    }
}

void Morv::ObjectVisitor::writeComparisonAndPatch(const ClassDefPtr& p)
{
    const string scoped = escapeName(p->scopedName());
    const string prefix = escapeName(p->scopePrefix());
    const string plainPrefix = withoutLeadingColons(prefix);
    const string handle = prefix + classHandle(p->name());

    C << bl << bl;
    C << nl << "bool" << nl << plainPrefix << "operator==(const " << scoped << "& l, const " << scoped << "& r)" << sb;
    C << nl << "return static_cast<const ::Zeq::Object&>(l) == static_cast<const ::Zeq::Object&>(r);";
    C << eb;
    C << bl << nl << "bool" << nl << plainPrefix << "operator<(const " << scoped << "& l, const " << scoped << "& r)"
      << sb;
    C << nl << "return static_cast<const ::Zeq::Object&>(l) < static_cast<const ::Zeq::Object&>(r);";
    C << eb;

    C << bl << nl << "void ";
    if (!_dllExport.empty())
    {
        C << "ZEQ_DECLSPEC_EXPORT ";
    }
    C << nl << plainPrefix << patchFunction(p) << "(void* __addr, ::Zeq::ObjectPtr& v)" << sb;
    C << nl << handle << "* p = static_cast< " << handle << "*>(__addr);";
    C << nl << "assert(p);";
    C << nl << "*p = " << handle << "::dynamicCast(v);";
    C << nl << "if(v && !*p)" << sb;
    C << nl << "ZeqInternal::Ex::throwUOE(" << scoped << "::zeq_staticId(), v->zeq_id());";
    C << eb;
    C << eb;
}
