#include "gen/HandleVisitor.h"

#include "cppmap/GeneratedNames.h"
#include "cppmap/TypeNames.h"
#include "gen/GenUtil.h"

#include <string>

using namespace std;
using namespace ZeqUtilInternal;

namespace
{

// Whether ProxyVisitor defines the proxy class of cl in this file: every
// non-local class gets one, no local class does (a local object is never
// reached through a proxy). Code that converts a proxy pointer to its base
// or creates a proxy object needs the complete class, so a local class has
// only the declarations that name its proxy.
bool proxyClassDefined(const Morv::ClassDefPtr& cl)
{
    return !cl->isLocal();
}

} // namespace

Morv::ZeqInternalVisitor::ZeqInternalVisitor(Output& h, Output& c, const string& exportSymbol, ContentFactsTable* facts)
    : H(h), C(c), _dllExport(exportSymbol), _facts(facts)
{
}

bool Morv::ZeqInternalVisitor::enterUnit(const UnitPtr& p)
{
    if (!_facts.of(p).classDecl)
    {
        return false;
    }
    openNamespace(H, "ZeqInternal");
    return true;
}

void Morv::ZeqInternalVisitor::leaveUnit(const UnitPtr&)
{
    closeNamespace(H);
}

void Morv::ZeqInternalVisitor::onClassDecl(const ClassDeclPtr& p)
{
    const string scoped = escapeName(p->scopedName());
    H << bl << nl << _dllExport << "::Zeq::Object* upCast(" << scoped << "*);";
    H << nl << _dllExport << "::ZeqProxy::Zeq::Object* upCast(" << proxyClass(scoped) << "*);";
}

bool Morv::ZeqInternalVisitor::enterClassDef(const ClassDefPtr& p)
{
    const string scoped = escapeName(p->scopedName());
    C << bl << nl << "::Zeq::Object* ZeqInternal::upCast(" << scoped << "* p) { return p; }";
    if (proxyClassDefined(p))
    {
        C << nl << "::ZeqProxy::Zeq::Object* ZeqInternal::upCast(" << proxyClass(scoped) << "* p) { return p; }";
    }
    return false;
}

Morv::HandleVisitor::HandleVisitor(Output& h, Output& c, const string& exportSymbol, ContentFactsTable* facts)
    : H(h), C(c), _dllExport(exportSymbol), _facts(facts)
{
}

bool Morv::HandleVisitor::enterModule(const ModulePtr& p)
{
    if (!_facts.of(p).classDecl)
    {
        return false;
    }
    openModuleNamespace(H, p);
    return true;
}

void Morv::HandleVisitor::leaveModule(const ModulePtr&)
{
    closeNamespace(H);
}

// The handle names keep the name as written: a class named delete is
// _cpp_delete, but its handles are deletePtr and deletePrx, the names the
// type spelling builds from the whole scoped name plus the suffix.
void Morv::HandleVisitor::onClassDecl(const ClassDeclPtr& p)
{
    const string name = p->name();
    const string scoped = escapeName(p->scopedName());
    H << bl << nl << "typedef ::ZeqInternal::Handle< " << scoped << "> " << classHandle(name) << ";";
    H << nl << "typedef ::ZeqInternal::ProxyHandle< " << proxyClass(scoped) << "> " << proxyHandle(name) << ";";
    H << bl << nl << _dllExport << "void __read(::ZeqInternal::BasicStream*, " << proxyHandle(name) << "&);";
    H << nl << _dllExport << "void " << patchFunction(p) << "(void*, ::Zeq::ObjectPtr&);";
}

// The proxy is not checked against the declared type: the remote side is
// trusted to send a proxy of the interface the operation declares.
bool Morv::HandleVisitor::enterClassDef(const ClassDefPtr& p)
{
    if (!proxyClassDefined(p))
    {
        return false;
    }
    const string prefix = escapeName(p->scopePrefix());
    C << bl << nl << "void" << nl << prefix.substr(2) << "__read(::ZeqInternal::BasicStream* __is, " << prefix
      << proxyHandle(p->name()) << "& v)";
    C << sb;
    C << nl << "::Zeq::ObjectPrx proxy;";
    C << nl << "__is->read(proxy);";
    C << nl << "if(!proxy)";
    C << sb;
    C << nl << "v = 0;";
    C << eb;
    C << nl << "else";
    C << sb;
    C << nl << "v = new " << proxyClass(escapeName(p->scopedName())) << ';';
    C << nl << "v->__copyFrom(proxy);";
    C << eb;
    C << eb;
    return false;
}
