#ifndef MORV_GEN_TYPESVISITOR_H
#define MORV_GEN_TYPESVISITOR_H

#include "cppmap/Metadata.h"
#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

// The data types of the main file: enumerations, constants, structures,
// sequences, dictionaries and exceptions, with their comparison operators,
// stream functions, exception factories and factory registrations.
//
// Header: opens and closes one "namespace M { ... }" per module opening (the
// body is not indented) and writes every type definition and declaration in
// it. Source: writes the out-of-line members and stream functions at file
// scope, qualified by their namespace (M::S::__write, M::__writeSeq), and the
// exception factories and their static registration objects. Classes and
// interfaces are skipped entirely; the class and proxy names that members,
// elements and exceptions mention (M::CPtr, M::CPrx, M::__patch__CPtr) must
// already be declared by ProxyDeclVisitor, ObjectDeclVisitor and
// HandleVisitor, which run before this visitor.
class TypesVisitor : public ParserVisitor
{
public:
    TypesVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol);

    bool enterModule(const ModulePtr&) override;
    void leaveModule(const ModulePtr&) override;
    bool enterClassDef(const ClassDefPtr&) override;
    bool enterException(const ExceptionPtr&) override;
    void leaveException(const ExceptionPtr&) override;
    bool enterStruct(const StructPtr&) override;
    void leaveStruct(const StructPtr&) override;
    void onDataMember(const DataMemberPtr&) override;
    void onSequence(const SequencePtr&) override;
    void onDictionary(const DictionaryPtr&) override;
    void onEnum(const EnumPtr&) override;
    void onConst(const ConstPtr&) override;

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
    WideStringScope _wideStrings;
    // Set once the header holds the static exception object that makes
    // every includer link the source file's factory registrations.
    bool _exceptionAnchorWritten = false;
};
} // namespace Morv

#endif
