#include "gen/ImplVisitor.h"

#include "cppmap/GeneratedNames.h"
#include "cppmap/OperationView.h"
#include "cppmap/TypeDispatch.h"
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
string currentParamName(const vector<string>& escapedNames)
{
    for (const string& name : escapedNames)
    {
        if (name == "current")
        {
            return "__current";
        }
    }
    return "current";
}

// A sample's parameter list, one parameter a line, aligned under the first
// one and ended by the current-context parameter.
void writeParameterList(Output& out, const vector<string>& params, const string& current)
{
    out << '(' << ai;
    for (const string& param : params)
    {
        out << param << ',' << nl;
    }
    out << current << ri << ')';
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
                names.insert(Morv::sampleFileBase(ZeqUtilInternal::stripIncludeDir(base->file(), includePaths)) + "." +
                             headerExtension);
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
    : H(h), C(c), _headerExtension(headerExtension), _includePaths(includePaths)
{
}

bool Morv::ImplVisitor::enterModule(const ModulePtr& p)
{
    if (!p->containsClassDef())
    {
        return false;
    }

    _wideStrings.enter(p);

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
        writeIndentedDirective(H, "#include <" + name + ">");
    }

    openModuleNamespace(H, p);
    return true;
}

void Morv::ImplVisitor::leaveModule(const ModulePtr&)
{
    closeNamespace(H);

    _wideStrings.leave();
}

bool Morv::ImplVisitor::enterClassDef(const ClassDefPtr& p)
{
    // Concrete classes are complete as generated; there is nothing to fill in.
    if (!p->isAbstract())
    {
        return false;
    }

    _wideStrings.enter(p);

    const string name = p->name();
    const string scope = escapeName(p->scopePrefix());
    const string qualifier = scope.substr(2) + sampleClass(name) + "::";

    H << bl << nl << "class " << sampleClass(name) << " : " << ai << "virtual public " << escapeName(name);
    for (const ClassDefPtr& base : p->baseClasses())
    {
        H << ',' << nl << "virtual public " << escapeName(base->scopePrefix());
        if (base->isAbstract())
        {
            H << sampleClass(base->name());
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
        const OperationView v(op, _wideStrings.isWide(), OperationView::declarations);
        writeDeclaration(v);
        writeDefinition(v, qualifier);
    }

    H << eb << ';';
    return true;
}

void Morv::ImplVisitor::leaveClassDef(const ClassDefPtr&)
{
    _wideStrings.leave();
}

void Morv::ImplVisitor::writeDeclaration(const OperationView& v)
{
    H << bl << nl << "virtual " << v.resultType << ' ' << v.escapedName;
    writeParameterList(H, v.signatureTypes, "const Zeq::Current&");
    if (v.isConst)
    {
        H << " const";
    }
    H << ';';
}

void Morv::ImplVisitor::writeDefinition(const OperationView& v, const string& classQualifier)
{
    C << bl << nl << v.resultType;
    C << nl << classQualifier << v.escapedName;
    writeParameterList(C, v.signatureDeclarations, "const Zeq::Current& " + currentParamName(v.argumentNames));
    if (v.isConst)
    {
        C << " const";
    }
    C << sb;
    if (v.returnType)
    {
        writeReturn(v);
    }
    C << eb;
}

void Morv::ImplVisitor::writeReturn(const OperationView& v)
{
    const string value = visitType(v.returnType,
                                   Overloaded{
                                       [&](const BuiltinPtr& builtin) -> string
                                       {
                                           switch (builtin->kind())
                                           {
                                           case BuiltinKind::Bool:
                                               return "false";
                                           case BuiltinKind::Float:
                                           case BuiltinKind::Double:
                                               return "0.0";
                                           case BuiltinKind::String:
                                               // The declared result decides between the narrow and
                                               // the wide string; a default of the other kind would not
                                               // convert.
                                               return v.resultType + "()";
                                           case BuiltinKind::Byte:
                                           case BuiltinKind::Short:
                                           case BuiltinKind::Int:
                                           case BuiltinKind::Long:
                                           case BuiltinKind::Object:
                                           case BuiltinKind::ObjectProxy:
                                           case BuiltinKind::LocalObject:
                                               break;
                                           }
                                           return "0";
                                       },
                                       [](const ProxyPtr&) -> string { return "0"; },
                                       [](const ClassDeclPtr&) -> string { return "0"; },
                                       [](const EnumPtr& en) -> string
                                       {
                                           const EnumeratorList enumerators = en->enumerators();
                                           return enumerators.empty() ? string()
                                                                      : escapeName(en->scopePrefix()) +
                                                                            escapeName((enumerators.front())->name());
                                       },
                                       // Structures, sequences and dictionaries: a value of the type as
                                       // the result is declared (for a sequence, the array and range
                                       // forms are views for in parameters and do not convert to it).
                                       [&](const auto&) -> string { return v.resultType + "()"; },
                                       [](nullptr_t) -> string { return string(); },
                                   });
    if (!value.empty())
    {
        C << nl << "return " << value << ';';
    }
}
