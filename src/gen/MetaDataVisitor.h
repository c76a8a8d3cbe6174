#ifndef MORV_GEN_METADATAVISITOR_H
#define MORV_GEN_METADATAVISITOR_H

#include "parser/SyntaxTree.h"

#include <iosfwd>
#include <set>
#include <string>

namespace Morv
{

// Warns about "cpp:" metadata that the C++ mapping does not accept where it
// was written, and about file-level "cpp:" entries other than include
// directives. Writes no generated file: its warnings go to the diagnostics
// stream given at construction (the parser's diagnostics stream), each as
// one line, flushed. It runs before any visitor that writes code, needs
// nothing declared, never changes the tree and never fails.
class MetaDataVisitor : public ParserVisitor
{
public:
    explicit MetaDataVisitor(std::ostream& diagnostics);

    bool enterUnit(const UnitPtr&) override;
    bool enterModule(const ModulePtr&) override;
    void onClassDecl(const ClassDeclPtr&) override;
    bool enterClassDef(const ClassDefPtr&) override;
    bool enterException(const ExceptionPtr&) override;
    bool enterStruct(const StructPtr&) override;
    void onOperation(const OperationPtr&) override;
    void onDataMember(const DataMemberPtr&) override;
    void onSequence(const SequencePtr&) override;
    void onDictionary(const DictionaryPtr&) override;
    void onEnum(const EnumPtr&) override;
    void onConst(const ConstPtr&) override;

private:
    void checkGlobal(const ModulePtr&);
    // definition: the subject is the definition that carries the entries,
    // not the type of a member, parameter or result.
    void check(const SyntaxTreeBasePtr& subject, const StringList& metadata, const std::string& file,
               const std::string& line, bool inParam, bool definition);
    void checkDefinition(const ContainedPtr&);

    std::ostream& _out;
    // Entries that need no further look: those without the "cpp:" prefix,
    // and those already reported, so that each is reported once per file.
    // Entries accepted at one place stay out, to be judged again elsewhere.
    std::set<std::string> _settled;
};

} // namespace Morv

#endif
