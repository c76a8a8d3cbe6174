#include "gen/ProxyVisitor.h"

#include "cppmap/GeneratedNames.h"
#include "cppmap/Metadata.h"
#include "cppmap/OperationView.h"
#include "cppmap/RuntimeFacts.h"
#include "cppmap/StreamCode.h"
#include "cppmap/TypeNames.h"
#include "gen/GenUtil.h"

#include <string>
#include <string_view>
#include <vector>

using namespace std;
using namespace ZeqUtilInternal;

namespace
{

// The typed factory operations that hide the untyped ones of
// ::ZeqProxy::Zeq::Object. Guard names the feature macro a group depends on;
// operations of one group are consecutive.
struct FactoryOperation
{
    // Starts with the ">" that closes "ProxyHandle<" plus the class name.
    const char* suffix;
    // Starts with the "*>" that closes "dynamic_cast<" plus the class name.
    const char* body;
    // Null when the operation depends on no feature macro.
    const char* guard;
};

// The bodies call the base version by its qualified name; an unqualified call would find the typed
// function itself and recurse. The cast is dynamic because proxies inherit Object virtually, and
// C++ forbids static_cast down from a virtual base.
const FactoryOperation factoryOperations[] = {
    {"> zeq_context(const ::Zeq::Context& __context) const",
     "*>(::ZeqProxy::Zeq::Object::zeq_context(__context).get());", nullptr},
    {"> zeq_secure(bool __secure) const", "*>(::ZeqProxy::Zeq::Object::zeq_secure(__secure).get());", nullptr},
    {"> zeq_router(const ::Zeq::RouterPrx& __router) const", "*>(::ZeqProxy::Zeq::Object::zeq_router(__router).get());",
     "ZEQE_HAS_ROUTER"},
    {"> zeq_locator(const ::Zeq::LocatorPrx& __locator) const",
     "*>(::ZeqProxy::Zeq::Object::zeq_locator(__locator).get());", "ZEQE_HAS_LOCATOR"},
    {"> zeq_adapterId(const std::string& __id) const", "*>(::ZeqProxy::Zeq::Object::zeq_adapterId(__id).get());",
     "ZEQE_HAS_LOCATOR"},
    {"> zeq_twoway() const", "*>(::ZeqProxy::Zeq::Object::zeq_twoway().get());", nullptr},
    {"> zeq_oneway() const", "*>(::ZeqProxy::Zeq::Object::zeq_oneway().get());", nullptr},
    {"> zeq_batchOneway() const", "*>(::ZeqProxy::Zeq::Object::zeq_batchOneway().get());", nullptr},
    {"> zeq_datagram() const", "*>(::ZeqProxy::Zeq::Object::zeq_datagram().get());", nullptr},
    {"> zeq_batchDatagram() const", "*>(::ZeqProxy::Zeq::Object::zeq_batchDatagram().get());", nullptr},
    {"> zeq_timeout(int __timeout) const", "*>(::ZeqProxy::Zeq::Object::zeq_timeout(__timeout).get());", nullptr},
};

// Inside a proxy class an unqualified std is looked up through the proxy
// namespaces that enclose it first, so a proxy class named std of an
// enclosing scope, or a module named std there that has proxies of its own,
// hides the standard library (a module has proxies where the proxy
// declarations are written: where it holds class declarations). Only then is the standard namespace named from
// the global scope: every other proxy keeps the spelling it always had.
bool standardNamespaceHidden(const Morv::ClassDefPtr& p, Morv::ContentFactsSource& facts)
{
    const Morv::UnitPtr unit = p->unit();
    const string scoped = p->scopedName();
    for (string::size_type i = scoped.find("::"); i != string::npos; i = scoped.find("::", i + 2))
    {
        for (const Morv::ContainedPtr& c : unit->findByScopedName(scoped.substr(0, i) + "::std"))
        {
            if (c->name() != "std")
            {
                continue;
            }
            const Morv::ModulePtr m = Morv::ModulePtr::dynamicCast(c);
            if ((m && facts.of(m).classDecl) || Morv::ClassDeclPtr::dynamicCast(c) ||
                Morv::ClassDefPtr::dynamicCast(c))
            {
                return true;
            }
        }
    }
    return false;
}

void writeFactoryOperations(Output& H, const string& name, bool qualifyStandardNamespace)
{
    string_view openGuard;
    for (const FactoryOperation& f : factoryOperations)
    {
        const string_view guard = f.guard ? f.guard : "";
        if (guard != openGuard && !openGuard.empty())
        {
            Morv::writeDirective(H, "#endif // " + string(openGuard));
        }
        if (guard != openGuard && !guard.empty())
        {
            H << nl;
            Morv::writeDirective(H, "#ifdef " + string(guard));
            H << nl;
        }
        else
        {
            H << nl << nl;
        }
        openGuard = guard;
        H << "::ZeqInternal::ProxyHandle<" << name;
        const string_view suffix = f.suffix;
        const string_view::size_type standard = suffix.find("std::");
        if (qualifyStandardNamespace && standard != string_view::npos)
        {
            H << suffix.substr(0, standard) << "::" << suffix.substr(standard);
        }
        else
        {
            H << suffix;
        }
        H << sb;
        H << nl << "return dynamic_cast<" << name << f.body;
        H << eb;
    }
    if (!openGuard.empty())
    {
        Morv::writeDirective(H, "#endif // " + string(openGuard));
    }
}

} // namespace

Morv::ProxyDeclVisitor::ProxyDeclVisitor(Output& h, Output&, const string&, ContentFactsTable* facts)
    : H(h), _facts(facts)
{
}

// Every class declaration, local or not, gets a forward declaration: the
// handle typedefs and upCast declarations that follow name them all.
bool Morv::ProxyDeclVisitor::enterUnit(const UnitPtr& p)
{
    if (!_facts.of(p).classDecl)
    {
        return false;
    }
    openNamespace(H, "ZeqProxy");
    return true;
}

void Morv::ProxyDeclVisitor::leaveUnit(const UnitPtr&)
{
    closeNamespace(H);
}

bool Morv::ProxyDeclVisitor::enterModule(const ModulePtr& p)
{
    if (!_facts.of(p).classDecl)
    {
        return false;
    }
    openModuleNamespace(H, p);
    return true;
}

void Morv::ProxyDeclVisitor::leaveModule(const ModulePtr&)
{
    closeNamespace(H);
}

void Morv::ProxyDeclVisitor::onClassDecl(const ClassDeclPtr& p)
{
    H << bl << nl << "class " << escapeName(p->name()) << ';';
}

Morv::ProxyVisitor::ProxyVisitor(Output& h, Output& c, const string& exportSymbol, ContentFactsTable* facts)
    : H(h), C(c), _dllExport(exportSymbol), _facts(facts)
{
}

bool Morv::ProxyVisitor::enterUnit(const UnitPtr& p)
{
    if (!_facts.of(p).nonLocalClassDef)
    {
        return false;
    }
    openNamespace(H, "ZeqProxy");
    return true;
}

void Morv::ProxyVisitor::leaveUnit(const UnitPtr&)
{
    closeNamespace(H);
}

bool Morv::ProxyVisitor::enterModule(const ModulePtr& p)
{
    if (!_facts.of(p).nonLocalClassDef)
    {
        return false;
    }
    _wideStrings.enter(p);
    openModuleNamespace(H, p);
    return true;
}

void Morv::ProxyVisitor::leaveModule(const ModulePtr&)
{
    closeNamespace(H);
    _wideStrings.leave();
}

bool Morv::ProxyVisitor::enterClassDef(const ClassDefPtr& p)
{
    // A local object lives in its caller's process and is never reached
    // through a proxy; its operations may take local types, which cannot be
    // marshalled. Its proxy stays a forward declaration.
    if (p->isLocal())
    {
        return false;
    }
    _wideStrings.enter(p);

    // A program outside the library makes proxies (vtable) and casts them
    // (typeinfo), so the head carries the export symbol; the members then
    // carry none of their own (the rule is explained in Gen::generate).
    H << bl << nl << "class " << _dllExport << escapeName(p->name()) << " : ";
    const ClassDefList bases = p->baseClasses();
    if (bases.empty())
    {
        H << "virtual public ::ZeqProxy::Zeq::Object";
    }
    else
    {
        // The bases line up under the first one.
        H << ai;
        for (ClassDefList::const_iterator q = bases.begin(); q != bases.end(); ++q)
        {
            if (q != bases.begin())
            {
                H << ',' << nl;
            }
            H << "virtual public " << proxyClass(escapeName((*q)->scopedName()));
        }
        H << ri;
    }
    H << sb;
    H << dec << nl << "public:" << inc;
    return true;
}

void Morv::ProxyVisitor::leaveClassDef(const ClassDefPtr& p)
{
    const string name = escapeName(p->name());
    const string qualified = withoutLeadingColons(proxyClass(escapeName(p->scopedName())));

    writeFactoryOperations(H, name, standardNamespaceHidden(p, _facts));

    H << nl << nl << "static const ::std::string& zeq_staticId();";
    H << nl << dec << nl << "private:" << inc;
    H << nl << nl << "virtual ::ZeqProxy::Zeq::Object* __newInstance() const;";
    H << eb << ';';

    // The servant code defines the type-id array in this source file; the
    // proxy answers with the same entry.
    C << bl << nl << "const ::std::string&" << nl << qualified << "::zeq_staticId()";
    C << sb;
    C << nl << "return " << typeIdArray(p) << "[" << ownTypeIdIndex(p) << "];";
    C << eb;

    C << bl << nl << "::ZeqProxy::Zeq::Object*" << nl << qualified << "::__newInstance() const";
    C << sb;
    C << nl << "return new " << name << ";";
    C << eb;

    _wideStrings.leave();
}

void Morv::ProxyVisitor::onOperation(const OperationPtr& p)
{
    // The stubs declare their parameters; the asynchronous pieces only for
    // the asynchronous stubs.
    const OperationView v(p, _wideStrings.isWide(),
                          OperationView::declarations |
                              (OperationView::isAsynchronousOperation(p) ? OperationView::asynchronousParts : 0u));
    writeInlineStubs(v);
    writeCall(v);
    writeAsyncStubs(v);
}

// The public stubs pass a null context, or the caller's, to the one private
// member that performs the call. Header, inside the proxy class.
void Morv::ProxyVisitor::writeInlineStubs(const OperationView& v)
{
    const string& escaped = v.escapedName;
    const string& retS = v.resultType;
    const string& deprecate = v.deprecation;
    const char* const returnKeyword = v.returnType ? "return " : "";

    H << bl << nl << deprecate << retS << ' ' << escaped << spar << v.signatureDeclarations << epar;
    H << sb;
    H << nl << returnKeyword << escaped << spar << v.argumentNames << "0" << epar << ';';
    H << eb;
    H << nl << deprecate << retS << ' ' << escaped << spar << v.signatureDeclarations << "const ::Zeq::Context& __ctx"
      << epar;
    H << sb;
    H << nl << returnKeyword << escaped << spar << v.argumentNames << "&__ctx" << epar << ';';
    H << eb;
    H << nl << dec << nl << "private:" << inc;
    H << bl << nl << retS << ' ' << escaped << spar << v.signatureTypes << "const ::Zeq::Context*" << epar << ';';
    H << nl << dec << nl << "public:" << inc;
}

// The private member that drives ::ZeqInternal::Outgoing: marshals the in
// parameters, sends, retries where the mode allows it and unmarshals the
// outputs. Source, at file level.
void Morv::ProxyVisitor::writeCall(const OperationView& v)
{
    const OperationPtr& p = v.operation;
    const string opNameConstant = nameConstant(p);
    const TypePtr& ret = v.returnType;

    C << bl << nl << v.resultType << nl
      << withoutLeadingColons(proxyClass(escapeName(p->scopePrefix()) + v.escapedName)) << spar
      << v.signatureDeclarations << "const ::Zeq::Context* __ctx" << epar;
    C << sb;
    C << nl << "int __cnt = 0;";
    C << nl << "while(true)";
    C << sb;
    C << nl << "::ZeqInternal::RequestHandlerPtr __handler;";
    C << nl << "try";
    C << sb;
    if (p->hasOutputs())
    {
        C << nl << "__checkTwowayOnly(" << opNameConstant << ");";
    }
    C << nl << "__handler = __getRequestHandler();";
    C << nl << "::ZeqInternal::Outgoing __outS(__handler.get(), _reference.get(), " << opNameConstant << ", "
      << operationModeString(p->effectiveMode()) << ", __ctx);";
    if (!v.inParams.empty())
    {
        C << nl << "try";
        C << sb;
        C << nl << "::ZeqInternal::BasicStream* __os = __outS.os();";
        writeParamsMarshal(C, v.inParams, TypePtr(), StringList(), true);
        if (p->inParamsCarryClasses())
        {
            C << nl << "__os->writePendingObjects();";
        }
        C << eb;
        C << nl << "catch(const ::Zeq::LocalException& __ex)";
        C << sb;
        C << nl << "__outS.abort(__ex);";
        C << eb;
    }
    C << nl << "bool __ok = __outS.invoke();";
    C << nl << "try";
    C << sb;
    C << nl << "if(!__ok)";
    C << sb;
    const ExceptionList& throws = v.throws;
    if (throws.empty())
    {
        C << nl << "__outS.is()->throwUnknownUserException();";
    }
    else
    {
        C << nl << "try";
        C << sb;
        C << nl << "__outS.is()->throwException();";
        C << eb;
        for (const ExceptionPtr& e : throws)
        {
            C << nl << "catch(const " << escapeName(e->scopedName()) << "&)";
            C << sb;
            C << nl << "throw;";
            C << eb;
        }
        C << nl << "catch(const ::Zeq::UserException& __ex)";
        C << sb;
        C << nl << "::Zeq::UnknownUserException __uex(__FILE__, __LINE__);";
        C << nl << "__uex.unknown = __ex.zeq_name();";
        C << nl << "throw __uex;";
        C << eb;
    }
    C << eb;
    // Out parameters are the caller's references; only the result needs a
    // local.
    writeLocalDeclarations(C, ParamDeclList(), ret, p->metadata(), _wideStrings.isWide(), false);
    if (ret || !v.outParams.empty())
    {
        C << nl << "::ZeqInternal::BasicStream* __is = __outS.is();";
        writeParamsUnmarshal(C, v.outParams, ret, p->metadata(), false);
        if (p->outputsCarryClasses())
        {
            C << nl << "__is->readPendingObjects();";
        }
        if (ret)
        {
            C << nl << "return __ret;";
        }
    }
    C << eb;
    C << nl << "catch(const ::Zeq::LocalException& __ex)";
    C << sb;
    C << nl << "throw ::ZeqInternal::LocalExceptionWrapper(__ex, false);";
    C << eb;
    writeGuardedCatchAll(C);
    if (!ret)
    {
        C << nl << "return;";
    }
    C << eb;
    // A wrapped failure may be retried only when repeating the call is
    // harmless, which the declared mode promises.
    C << nl << "catch(const ::ZeqInternal::LocalExceptionWrapper& __ex)";
    C << sb;
    if (p->mode() == OperationMode::Idempotent || p->mode() == OperationMode::Nonmutating)
    {
        C << nl << "__handleExceptionWrapperRelaxed(__handler, __ex, __cnt);";
    }
    else
    {
        C << nl << "__handleExceptionWrapper(__handler, __ex);";
    }
    C << eb;
    C << nl << "catch(const ::Zeq::LocalException& __ex)";
    C << sb;
    C << nl << "__handleException(__handler, __ex, __cnt);";
    C << eb;
    writeGuardedCatchAll(C);
    C << eb;
    C << eb;
}

// The callback classes these stubs take exist only for non-local classes
// (AsyncVisitor writes none for a local one), so a local class gets no
// asynchronous stubs either: they would name an undeclared type.
void Morv::ProxyVisitor::writeAsyncStubs(const OperationView& v)
{
    if (!v.isAsynchronous)
    {
        return;
    }
    const OperationPtr& p = v.operation;
    const string callback = escapeName(v.cls->scopePrefix()) + amiCallbackHandle(v.cls, p) + "&";

    writeIndentedDirective(H, "#ifdef ZEQE_HAS_AMI");
    H << nl << "bool " << asyncStub(p) << spar << ("const " + callback) << v.inTypes << epar << ';';
    H << nl << "bool " << asyncStub(p) << spar << ("const " + callback) << v.inTypes << "const ::Zeq::Context&" << epar
      << ';';
    writeIndentedDirective(H, "#endif");

    const string qualified = withoutLeadingColons(proxyClass(escapeName(p->scopePrefix()) + asyncStub(p)));
    writeIndentedDirective(C, "#ifdef ZEQE_HAS_AMI");
    C << bl << nl << "bool" << nl << qualified << spar << ("const " + callback + " __cb") << v.inDeclarations << epar;
    C << sb;
    C << nl << "return __cb->__invoke" << spar << "this" << v.inArgumentNames << "0" << epar << ';';
    C << eb;
    C << bl << nl << "bool" << nl << qualified << spar << ("const " + callback + " __cb") << v.inDeclarations
      << "const ::Zeq::Context& __ctx" << epar;
    C << sb;
    C << nl << "return __cb->__invoke" << spar << "this" << v.inArgumentNames << "&__ctx" << epar << ';';
    C << eb;
    writeIndentedDirective(C, "#endif");
}
