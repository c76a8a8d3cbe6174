#include "gen/AsyncVisitor.h"

#include "cppmap/GeneratedNames.h"
#include "cppmap/MetadataKeys.h"
#include "cppmap/OperationView.h"
#include "cppmap/RuntimeFacts.h"
#include "cppmap/StreamCode.h"
#include "cppmap/TypeDispatch.h"
#include "cppmap/TypeNames.h"
#include "gen/GenUtil.h"

#include <vector>

using namespace std;
using namespace ZeqUtilInternal;

namespace
{

// An output mapped to a pair of element pointers is read into a temporary
// that the pair points into, and the temporary is declared where it is read.
bool isArrayMapped(const Morv::TypePtr& type, const Morv::StringList& metadata)
{
    if (Morv::typeKind(type) != Morv::TypeKind::Sequence)
    {
        return false;
    }
    const string v = Morv::cppMetadataValue(metadata, true);
    return v == Morv::MetadataValue::array || v == Morv::MetadataValue::rangeArray;
}

} // namespace

Morv::AsyncVisitor::AsyncVisitor(Output& h, Output& c, const string& exportSymbol, ContentFactsTable* facts)
    : H(h), C(c), _dllExport(exportSymbol), _facts(facts)
{
}

bool Morv::AsyncVisitor::enterModule(const ModulePtr& p)
{
    const ContentFacts& facts = _facts.of(p);
    if (!facts.nonLocalClassDecl || !facts.amiMetadata)
    {
        return false;
    }

    _wideStrings.enter(p);

    openModuleNamespace(H, p);
    return true;
}

void Morv::AsyncVisitor::leaveModule(const ModulePtr&)
{
    closeNamespace(H);

    _wideStrings.leave();
}

bool Morv::AsyncVisitor::enterClassDef(const ClassDefPtr& p)
{
    _wideStrings.enter(p);
    return true;
}

void Morv::AsyncVisitor::leaveClassDef(const ClassDefPtr&)
{
    _wideStrings.leave();
}

void Morv::AsyncVisitor::onOperation(const OperationPtr& p)
{
    if (!OperationView::isAsynchronousOperation(p))
    {
        return;
    }
    const OperationView v(p, _wideStrings.isWide(), OperationView::asynchronousParts);

    writeIndentedDirective(H, "#ifdef ZEQE_HAS_AMI");
    writeCallbackClass(v);
    writeIndentedDirective(H, "#endif");

    writeIndentedDirective(C, "#ifdef ZEQE_HAS_AMI");
    writeInvoke(v);
    writeResponse(v);
    writeIndentedDirective(C, "#endif");
}

// Names are built from the unescaped Morv names (GeneratedNames): the
// prefixes keep a keyword from standing alone, and the proxy's async stubs
// and the operation-name constants are spelled the same way.
string Morv::AsyncVisitor::callbackScoped(const OperationView& v)
{
    return escapeName(v.cls->scopePrefix()) + amiCallbackClass(v.cls, v.operation);
}

string Morv::AsyncVisitor::proxyName(const OperationView& v)
{
    return escapeName(v.cls->scopePrefix()) + proxyHandle(v.cls->name());
}

// The callback receives every value by value or constant reference, so
// results and out parameters are spelled in their in-parameter form.
void Morv::AsyncVisitor::writeCallbackClass(const OperationView& v)
{
    H << bl << nl << "class " << _dllExport << amiCallbackClass(v.cls, v.operation)
      << " : public ::ZeqInternal::OutgoingAsync" << sb;
    H << dec << nl << "public:" << inc;
    H << bl << nl << "virtual void zeq_response" << spar << v.responseTypes << epar << " = 0;";
    H << nl << "virtual void zeq_exception(const ::Zeq::Exception&) = 0;";
    H << bl << nl << "bool __invoke" << spar << ("const " + proxyName(v) + "&") << v.inTypes << "const ::Zeq::Context*"
      << epar << ";";
    H << bl << dec << nl << "protected:" << inc;
    H << bl << nl << "virtual void __response(bool);";
    H << eb << ';';
    H << bl << nl << "typedef ::ZeqUtil::Handle< " << callbackScoped(v) << "> " << amiCallbackHandle(v.cls, v.operation)
      << ";";
}

// Marshals the in parameters and sends the request.
void Morv::AsyncVisitor::writeInvoke(const OperationView& v)
{
    const OperationPtr& p = v.operation;
    const string opNameConst = nameConstant(p);

    C << bl << nl << "bool" << nl << withoutLeadingColons(callbackScoped(v)) << "::__invoke" << spar
      << ("const " + proxyName(v) + "& __prx") << v.inDeclarations << "const ::Zeq::Context* __ctx" << epar << sb;
    C << nl << "__acquireCallback(__prx);";
    C << nl << "try" << sb;
    if (p->hasOutputs())
    {
        C << nl << "__prx->__checkTwowayOnly(" << opNameConst << ");";
    }
    C << nl << "__prepare(__prx, " << opNameConst << ", " << operationModeString(p->effectiveMode()) << ", __ctx);";
    writeParamsMarshal(C, v.inParams, TypePtr(), StringList(), true);
    if (p->inParamsCarryClasses())
    {
        C << nl << "__os->writePendingObjects();";
    }
    C << nl << "__os->endWriteEncaps();";
    C << nl << "return __send();";
    C << eb;
    C << nl << "catch(const ::Zeq::LocalException& __ex)" << sb;
    C << nl << "__releaseCallback(__ex);";
    C << nl << "return false;";
    C << eb;
    writeGuardedCatchAll(C);
    C << eb;
}

// Reads the reply and hands it to zeq_response, or the exception to
// zeq_exception.
void Morv::AsyncVisitor::writeResponse(const OperationView& v)
{
    const OperationPtr& p = v.operation;
    const TypePtr& ret = v.returnType;
    const StringList opMetadata = p->metadata();
    const ParamDeclList& outParams = v.outParams;

    C << bl << nl << "void" << nl << withoutLeadingColons(callbackScoped(v)) << "::__response(bool __ok)" << sb;
    // In-parameter forms, so that the array and range mappings of the
    // values handed to zeq_response apply to the locals too.
    writeLocalDeclarations(C, outParams, ret, opMetadata, _wideStrings.isWide(), true);

    // The temporaries behind array-mapped outputs live only as long as the
    // try block that reads them, so the callback must run inside it. The
    // flag keeps a local exception thrown by the callback itself away from
    // __finished: it leaves __response as it would after the try block.
    bool respondInTry = ret && isArrayMapped(ret, opMetadata);
    for (const ParamDeclPtr& q : outParams)
    {
        respondInTry = respondInTry || isArrayMapped(q->type(), q->metadata());
    }
    if (respondInTry)
    {
        C << nl << "bool __responded = false;";
    }

    C << nl << "try" << sb;
    C << nl << "if(!__ok)" << sb;
    const ExceptionList& throws = v.throws;
    if (!throws.empty())
    {
        C << nl << "try" << sb;
        C << nl << "__is->throwException();";
        C << eb;
        for (const ExceptionPtr& ex : throws)
        {
            C << nl << "catch(const " << escapeName(ex->scopedName()) << "& __ex)" << sb;
            C << nl << "__exception(__ex);";
            C << eb;
        }
        C << nl << "catch(const ::Zeq::UserException& __ex)" << sb;
        C << nl << "throw ::Zeq::UnknownUserException(__FILE__, __LINE__, __ex.zeq_name());";
        C << eb;
        C << nl << "return;";
    }
    else
    {
        C << nl << "__is->throwUnknownUserException();";
    }
    C << eb;
    if (ret || !outParams.empty())
    {
        // Out parameters before the result: the order of the reply.
        writeParamsUnmarshal(C, outParams, TypePtr(), StringList(), true);
        if (ret)
        {
            writeStreamCode(C, StreamDirection::Unmarshal, {ret, "__ret", opMetadata, true});
        }
        if (p->outputsCarryClasses())
        {
            C << nl << "__is->readPendingObjects();";
        }
    }
    if (respondInTry)
    {
        C << nl << "__responded = true;";
        C << nl << "zeq_response" << spar << v.responseArgumentNames << epar << ';';
    }
    C << eb;
    C << nl << "catch(const ::Zeq::LocalException& __ex)" << sb;
    if (respondInTry)
    {
        C << nl << "if(__responded)" << sb;
        C << nl << "throw;";
        C << eb;
    }
    C << nl << "__finished(__ex);";
    C << nl << "return;";
    C << eb;
    writeGuardedCatchAll(C);
    if (!respondInTry)
    {
        C << nl << "zeq_response" << spar << v.responseArgumentNames << epar << ';';
    }
    C << nl << "__releaseCallback();";
    C << eb;
}
