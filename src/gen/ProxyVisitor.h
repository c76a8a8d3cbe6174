#ifndef MORV_GEN_PROXYVISITOR_H
#define MORV_GEN_PROXYVISITOR_H

#include "cppmap/Metadata.h"
#include "cppmap/OperationView.h"
#include "gen/ContentFacts.h"
#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

// Forward declarations of the client-side proxy classes.
//
// Writes: header only, before any other visitor's output.
// Namespaces: opens and closes ::ZeqProxy and, inside it, one namespace per
// module (each opening of a module separately) that holds a class or
// interface declaration.
// Expects: nothing; it runs first. The handle typedefs and upCast
// declarations written next (HandleVisitor, ZeqInternalVisitor) name
// ::ZeqProxy::M::C for every class declaration, local ones included, so every
// such declaration gets its forward declaration here.
class ProxyDeclVisitor : public ParserVisitor
{
public:
    ProxyDeclVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol,
                     ContentFactsTable* facts = nullptr);

    bool enterUnit(const UnitPtr&) override;
    void leaveUnit(const UnitPtr&) override;
    bool enterModule(const ModulePtr&) override;
    void leaveModule(const ModulePtr&) override;
    void onClassDecl(const ClassDeclPtr&) override;
    // Only definitions at module level are written: the data members of
    // structures, exceptions and classes and the operations are not looked at.
    bool enterClassDef(const ClassDefPtr&) override { return false; }
    bool enterException(const ExceptionPtr&) override { return false; }
    bool enterStruct(const StructPtr&) override { return false; }

private:
    // Only the header writer is kept: the forward declarations need no
    // source code and no export symbol.
    ZeqUtilInternal::Output& H;
    ContentFactsSource _facts;
};

// The proxy classes: one per class or interface definition, with a pair of
// public stubs and a private out-of-line call per operation, the optional
// asynchronous stubs, the typed factory operations, zeq_staticId and
// __newInstance.
//
// Writes: the class definitions into the header; the out-of-line members
// (the call that drives ::ZeqInternal::Outgoing, the asynchronous stubs,
// zeq_staticId, __newInstance) into the source, as qualified definitions at
// file level.
// Namespaces: opens and closes ::ZeqProxy and one namespace per module
// opening that holds a non-local class definition (header only).
// Expects: the forward declarations of ProxyDeclVisitor; the handles
// (M::CPrx, M::CPtr) of HandleVisitor; the operation-name constants
// (__M__C__op_name) of ObjectDeclVisitor and the type-id arrays (__M__C_ids)
// of ObjectVisitor in the source; the AMI callback classes and their handles
// (M::AMI_C_opPtr) of AsyncVisitor in the header.
class ProxyVisitor : public ParserVisitor
{
public:
    ProxyVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol,
                 ContentFactsTable* facts = nullptr);

    bool enterUnit(const UnitPtr&) override;
    void leaveUnit(const UnitPtr&) override;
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
    void writeInlineStubs(const OperationView&);
    void writeCall(const OperationView&);
    void writeAsyncStubs(const OperationView&);

    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
    WideStringScope _wideStrings;
    ContentFactsSource _facts;
};
} // namespace Morv

#endif
