#ifndef MORV_GEN_OBJECTVISITOR_H
#define MORV_GEN_OBJECTVISITOR_H

#include "cppmap/Metadata.h"
#include "gen/ContentFacts.h"
#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

// Forward declarations of the servant classes and the operation names.
//
// Header: inside the module namespaces it opens and closes (only modules
// that hold a class declaration), "class N;" and the comparison operators
// of every class and interface declaration, local ones included.
// Source: at file scope, no namespace, one "static const ::std::string"
// constant per operation (flat scope prefix + name + "_name"); the proxy
// stubs written later by ProxyVisitor pass these constants to the runtime.
// Needs nothing declared before it; it runs right after ProxyDeclVisitor.
class ObjectDeclVisitor : public ParserVisitor
{
public:
    ObjectDeclVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol,
                      ContentFactsTable* facts = nullptr);

    bool enterModule(const ModulePtr&) override;
    void leaveModule(const ModulePtr&) override;
    void onClassDecl(const ClassDeclPtr&) override;
    void onOperation(const OperationPtr&) override;
    // Structures and exceptions hold data members only, which are not
    // written here.
    bool enterException(const ExceptionPtr&) override { return false; }
    bool enterStruct(const StructPtr&) override { return false; }

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
    ContentFactsSource _facts;
};

// The servant classes: one C++ class per class or interface definition
// (local or not), with a pure virtual function per operation, the
// server-side dispatch, the data members and their marshalling, and for
// concrete classes an object factory registered with the runtime.
//
// Header: the class definitions, inside the module namespaces it opens and
// closes (only modules that hold a class definition). Everything that
// dispatches is bracketed by "#ifndef ZEQE_PURE_CLIENT".
// Source: at file scope, no namespace, with fully qualified names: the
// type-id array (flat scope prefix + name + "_ids", which ProxyVisitor's
// zeq_staticId reads later in the same file), the zeq_ functions, the
// member constructor, one ___name dispatch function per operation, the
// operation array and __dispatch, __write/__read, the factory and its
// registration, the comparison operators and the __patch__ function.
// Needs from earlier visitors: the forward declarations and comparison
// operators of ObjectDeclVisitor, the handle typedefs (namePtr, namePrx) and
// the __patch__ declaration of HandleVisitor, the upCast conversions of
// ZeqInternalVisitor, and the member types written by TypesVisitor.
// Exceptions and structures are not entered.
class ObjectVisitor : public ParserVisitor
{
public:
    ObjectVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol,
                  ContentFactsTable* facts = nullptr);

    bool enterModule(const ModulePtr&) override;
    void leaveModule(const ModulePtr&) override;
    bool enterClassDef(const ClassDefPtr&) override;
    void leaveClassDef(const ClassDefPtr&) override;
    bool enterException(const ExceptionPtr&) override;
    bool enterStruct(const StructPtr&) override;
    void onOperation(const OperationPtr&) override;

private:
    void writeMemberConstructor(const ClassDefPtr&);
    bool writeBaseInitializers(const ClassDefPtr&);
    void writeTypeIdFunctions(const ClassDefPtr&);
    void writeDispatch(const ClassDefPtr&, const OperationList& allOperations);
    void writeMarshalling(const ClassDefPtr&);
    void writeFactory(const ClassDefPtr&);
    void writeDataMembers(const ClassDefPtr&, bool inProtectedSection);
    void writeComparisonAndPatch(const ClassDefPtr&);

    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
    WideStringScope _wideStrings;
    ContentFactsSource _facts;
};
} // namespace Morv

#endif
