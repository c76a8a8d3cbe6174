#include "gen/ImplVisitor.h"

#include "cppmap/TypeNames.h"
#include "gen/GenUtil.h"
#include "support/StringUtil.h"

#include <set>

using namespace std;
using namespace ZeqUtilInternal;

namespace
{

// The sample definitions name the current-context parameter "current". A
// Morv parameter of that name would be declared twice, so then the context
// takes the name the servant's dispatch gives it; Morv names hold no
// underscore, so that one can never clash.
string currentParamName(const Morv::ParamDeclList& params)
{
    for (const Morv::ParamDeclPtr& q : params)
    {
        if (Morv::escapeName(q->name()) == "current")
        {
            return "__current";
        }
    }
    return "current";
}

string paramTypeString(const Morv::ParamDeclPtr& q, bool useWstring)
{
    if (q->isOutParam())
    {
        return Morv::outTypeString(q->type(), useWstring, q->metadata());
    }
    return Morv::inTypeString(q->type(), useWstring, q->metadata());
}

// The sample headers that hold the sample classes of the abstract bases
// defined in other files, for the classes directly in the container and in
// the modules nested in it that the walk of the translated file visits. A
// base's sample class is written with the samples of the file that defines
// it, so its header is named after that file, the way the generated header
// names the other file's header: a name built from the base's own name
// would not exist when the file is named otherwise.
void collectSampleIncludes(const Morv::ContainerPtr& container, const string& headerExtension,
                           const vector<string>& includePaths, set<string>& names)
{
    for (const Morv::ClassDefPtr& cl : container->classes())
    {
        for (const Morv::ClassDefPtr& base : cl->baseClasses())
        {
            // A base of the translated file has its sample class earlier in
            // this very header.
            if (base->isAbstract() && base->includeLevel() > 0)
            {
                names.insert(ZeqUtilInternal::stripIncludeDir(base->file(), includePaths) + "I." + headerExtension);
            }
        }
    }
    for (const Morv::ContainedPtr& c : container->contents())
    {
        Morv::ModulePtr nested = Morv::ModulePtr::dynamicCast(c);
        if (nested && nested->includeLevel() == 0)
        {
            collectSampleIncludes(nested, headerExtension, includePaths, names);
        }
    }
}

} // namespace

Morv::ImplVisitor::ImplVisitor(Output& h, Output& c, const string&, const string& headerExtension,
                               const vector<string>& includePaths)
    : H(h), C(c), _headerExtension(headerExtension), _includePaths(includePaths), _useWstring(false)
{
}

bool Morv::ImplVisitor::enterModule(const ModulePtr& p)
{
    if (!p->containsClassDef())
    {
        return false;
    }

    _useWstring = enterWideStringScope(p, _useWstringHist, _useWstring);

    // An include inside a namespace block would declare the included
    // sample inside it, so the includes that nested modules need are all
    // written before the outermost namespace line. A set, so that every
    // header is included once and in byte order whatever the order of the
    // classes.
    set<string> includes;
    if (!ModulePtr::dynamicCast(p->container()))
    {
        collectSampleIncludes(p, _headerExtension, _includePaths, includes);
    }
    for (const string& name : includes)
    {
        H << nl << "#include <" << name << ">";
    }

    H << bl << nl << "namespace " << escapeName(p->name()) << nl << '{';
    return true;
}

void Morv::ImplVisitor::leaveModule(const ModulePtr&)
{
    H << bl << nl << '}';

    _useWstring = leaveWideStringScope(_useWstringHist);
}

bool Morv::ImplVisitor::enterClassDef(const ClassDefPtr& p)
{
    // Concrete classes are complete as generated; there is nothing to fill in.
    if (!p->isAbstract())
    {
        return false;
    }

    _useWstring = enterWideStringScope(p, _useWstringHist, _useWstring);

    const string name = p->name();
    const string scope = escapeName(p->scopePrefix());
    const string qualifier = scope.substr(2) + name + "I::";

    H << bl << nl << "class " << name << "I : " << ai << "virtual public " << escapeName(name);
    for (const ClassDefPtr& base : p->baseClasses())
    {
        H << ',' << nl << "virtual public " << escapeName(base->scopePrefix());
        if (base->isAbstract())
        {
            H << base->name() << "I";
        }
        else
        {
            H << escapeName(base->name());
        }
    }
    H << ri;
    H << sb << dec << nl << "public:" << inc;

    for (const OperationPtr& op : p->operations())
    {
        writeDeclaration(op);
        writeDefinition(op, qualifier);
    }

    H << eb << ';';
    return true;
}

void Morv::ImplVisitor::leaveClassDef(const ClassDefPtr&)
{
    _useWstring = leaveWideStringScope(_useWstringHist);
}

void Morv::ImplVisitor::writeDeclaration(const OperationPtr& p)
{
    const ParamDeclList params = p->parameters();

    H << bl << nl << "virtual " << returnTypeString(p->returnType(), _useWstring, p->metadata()) << ' '
      << escapeMemberName(p) << '(' << ai;
    bool first = true;
    for (const ParamDeclPtr& q : params)
    {
        if (!first)
        {
            H << ',' << nl;
        }
        first = false;
        H << paramTypeString(q, _useWstring);
    }
    if (!params.empty())
    {
        H << ',' << nl;
    }
    H << "const Zeq::Current&" << ri << ')';
    if (isConstOperation(p))
    {
        H << " const";
    }
    H << ';';
}

void Morv::ImplVisitor::writeDefinition(const OperationPtr& p, const string& classQualifier)
{
    const ParamDeclList params = p->parameters();

    C << bl << nl << returnTypeString(p->returnType(), _useWstring, p->metadata());
    C << nl << classQualifier << escapeMemberName(p) << '(' << ai;
    bool first = true;
    for (const ParamDeclPtr& q : params)
    {
        if (!first)
        {
            C << ',' << nl;
        }
        first = false;
        C << paramTypeString(q, _useWstring) << ' ' << escapeName(q->name());
    }
    if (!params.empty())
    {
        C << ',' << nl;
    }
    C << "const Zeq::Current& " << currentParamName(params) << ri << ')';
    if (isConstOperation(p))
    {
        C << " const";
    }
    C << sb;
    if (p->returnType())
    {
        writeReturn(p);
    }
    C << eb;
}

void Morv::ImplVisitor::writeReturn(const OperationPtr& p)
{
    const TypePtr type = p->returnType();

    BuiltinPtr builtin = BuiltinPtr::dynamicCast(type);
    if (builtin)
    {
        switch (builtin->kind())
        {
        case BuiltinKind::Bool:
        {
            C << nl << "return false;";
            return;
        }
        case BuiltinKind::Float:
        case BuiltinKind::Double:
        {
            C << nl << "return 0.0;";
            return;
        }
        case BuiltinKind::String:
        {
            // The declared result decides between the narrow and the
            // wide string; a default of the other kind would not convert.
            C << nl << "return " << returnTypeString(type, _useWstring, p->metadata()) << "();";
            return;
        }
        case BuiltinKind::Byte:
        case BuiltinKind::Short:
        case BuiltinKind::Int:
        case BuiltinKind::Long:
        case BuiltinKind::Object:
        case BuiltinKind::ObjectProxy:
        case BuiltinKind::LocalObject:
        {
            C << nl << "return 0;";
            return;
        }
        }
    }

    if (ProxyPtr::dynamicCast(type) || ClassDeclPtr::dynamicCast(type))
    {
        C << nl << "return 0;";
        return;
    }

    StructPtr st = StructPtr::dynamicCast(type);
    if (st)
    {
        C << nl << "return " << escapeName(st->scopedName()) << "();";
        return;
    }

    EnumPtr en = EnumPtr::dynamicCast(type);
    if (en)
    {
        const EnumeratorList enumerators = en->enumerators();
        if (enumerators.empty())
        {
            return;
        }
        C << nl << "return " << escapeName(en->scopePrefix()) << escapeName(enumerators.front()->name()) << ';';
        return;
    }

    SequencePtr seq = SequencePtr::dynamicCast(type);
    if (seq)
    {
        // Spelled as the result is declared: the array and range forms are
        // views for in parameters and do not convert to the sequence type.
        C << nl << "return " << typeString(seq, _useWstring, p->metadata(), false) << "();";
        return;
    }

    DictionaryPtr dict = DictionaryPtr::dynamicCast(type);
    if (dict)
    {
        C << nl << "return " << escapeName(dict->scopedName()) << "();";
        return;
    }
}
