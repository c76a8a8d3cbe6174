#ifndef MORV_GEN_HANDLEVISITOR_H
#define MORV_GEN_HANDLEVISITOR_H

#include "gen/ContentFacts.h"
#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

// The conversions from every generated servant and proxy class to its
// runtime base, which the runtime's handle templates call.
//
// Writes: the upCast declarations into the header (one pair per class
// declaration, local ones included); their definitions into the source as
// qualified definitions at file level (one pair per class definition).
// Namespaces: opens and closes ::ZeqInternal in the header; the module
// namespaces are not reopened, every name is fully scoped.
// Expects: the forward declarations of ProxyDeclVisitor (::ZeqProxy::M::C)
// and ObjectDeclVisitor (::M::C) before it in the header; the complete
// servant classes (ObjectVisitor) and proxy classes (ProxyVisitor) in the
// header that the source includes.
class ZeqInternalVisitor : public ParserVisitor
{
public:
    ZeqInternalVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol,
                       ContentFactsTable* facts = nullptr);

    bool enterUnit(const UnitPtr&) override;
    void leaveUnit(const UnitPtr&) override;
    void onClassDecl(const ClassDeclPtr&) override;
    // Writes at the class and does not enter it (nothing inside is
    // written here), nor structures and exceptions.
    bool enterClassDef(const ClassDefPtr&) override;
    bool enterException(const ExceptionPtr&) override { return false; }
    bool enterStruct(const StructPtr&) override { return false; }

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
    ContentFactsSource _facts;
};

// The servant handle (M::CPtr) and proxy handle (M::CPrx) of every class and
// interface, the declarations of the proxy reading function __read and of
// the patch function __patch__CPtr that the marshalling code calls, and the
// definition of __read.
//
// Writes: the typedefs and declarations into the header, one group per
// class declaration; __read into the source, as a qualified definition at
// file level, one per class definition. (__patch__CPtr is defined by
// ObjectVisitor.)
// Namespaces: opens and closes one namespace per module opening that holds
// a class declaration (header only).
// Expects: the forward declarations of ProxyDeclVisitor and
// ObjectDeclVisitor and the upCast declarations of ZeqInternalVisitor
// before it in the header; the complete proxy classes (ProxyVisitor) in the
// header that the source includes.
class HandleVisitor : public ParserVisitor
{
public:
    HandleVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol,
                  ContentFactsTable* facts = nullptr);

    bool enterModule(const ModulePtr&) override;
    void leaveModule(const ModulePtr&) override;
    void onClassDecl(const ClassDeclPtr&) override;
    // Writes at the class and does not enter it (nothing inside is
    // written here), nor structures and exceptions.
    bool enterClassDef(const ClassDefPtr&) override;
    bool enterException(const ExceptionPtr&) override { return false; }
    bool enterStruct(const StructPtr&) override { return false; }

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
    ContentFactsSource _facts;
};
} // namespace Morv

#endif
