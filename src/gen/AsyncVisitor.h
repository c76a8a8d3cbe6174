#ifndef MORV_GEN_ASYNCVISITOR_H
#define MORV_GEN_ASYNCVISITOR_H

#include "cppmap/Metadata.h"
#include "cppmap/OperationView.h"
#include "gen/ContentFacts.h"
#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

// The callback classes of asynchronous invocation: one class
// AMI_<Class>_<operation> for every operation of a non-local class or
// interface when the class or the operation carries the entry "ami".
//
// Header: inside "namespace <module>" blocks that this visitor opens and
// closes (only for modules that hold a non-local class declaration and an
// "ami" entry somewhere inside), the callback class with its pure virtual
// zeq_response/zeq_exception, __invoke and __response, and its handle
// typedef AMI_<Class>_<operation>Ptr, all between "#ifdef ZEQE_HAS_AMI" and
// "#endif".
// Source: at file level, the definitions of __invoke (marshals the in
// parameters and sends the request) and __response (reads the reply and
// calls zeq_response or zeq_exception), in the same guard.
//
// Relies on the earlier visitors for the proxy handles <Class>Prx
// (HandleVisitor), the operation-name constants (ObjectDeclVisitor) and
// every user type a parameter names (TypesVisitor). The proxy's
// <operation>_async stubs written later by ProxyVisitor call __invoke.
class AsyncVisitor : public ParserVisitor
{
public:
    AsyncVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol,
                 ContentFactsTable* facts = nullptr);

    bool enterModule(const ModulePtr&) override;
    void leaveModule(const ModulePtr&) override;
    bool enterClassDef(const ClassDefPtr&) override;
    void leaveClassDef(const ClassDefPtr&) override;
    void onOperation(const OperationPtr&) override;
    // Structures and exceptions hold data members only, which are not
    // written here.
    bool enterException(const ExceptionPtr&) override { return false; }
    bool enterStruct(const StructPtr&) override { return false; }

private:
    // Header: the callback class and its handle typedef.
    void writeCallbackClass(const OperationView&);
    // Source: the definitions of the callback's members.
    void writeInvoke(const OperationView&);
    void writeResponse(const OperationView&);

    static std::string callbackScoped(const OperationView&);
    static std::string proxyName(const OperationView&);

    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
    WideStringScope _wideStrings;
    ContentFactsSource _facts;
};
} // namespace Morv

#endif
