#ifndef MORV_GEN_IMPLVISITOR_H
#define MORV_GEN_IMPLVISITOR_H

#include "cppmap/Metadata.h"
#include "cppmap/OperationView.h"
#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>
#include <vector>

namespace Morv
{

// The sample implementation a user copies and fills in: for every interface
// and abstract class of the main file, a class <Name>I that derives from
// the servant class and overrides each own operation with an empty body
// that returns a default value.
//
// Sample header ({base}I.h): before each outermost namespace, the includes
// of the sample headers of the other files that define abstract bases the
// classes inside it derive from (named as the generated header names the
// other file's header, with "I" before the extension); then "namespace <module>" blocks, which this visitor
// opens and closes for every module that holds a class definition at any
// depth (the braces do not indent), with the sample class declarations.
// Sample source ({base}I.cpp): the member definitions at file level,
// qualified with the module path, so it opens no namespace.
//
// Gen writes the sample files' guards and includes around this output. The
// servant classes named as bases are declared in the generated header
// (ObjectVisitor); the sample classes of bases defined in the same file
// come earlier in this sample header.
class ImplVisitor : public ParserVisitor
{
public:
    // The export symbol is accepted like every visitor's; samples are user
    // code and are never exported. The header extension and the (absolute)
    // include folders name the sample headers of other files.
    ImplVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol,
                const std::string& headerExtension = "h", const std::vector<std::string>& includePaths = {});

    bool enterModule(const ModulePtr&) override;
    void leaveModule(const ModulePtr&) override;
    bool enterClassDef(const ClassDefPtr&) override;
    void leaveClassDef(const ClassDefPtr&) override;

private:
    void writeDeclaration(const OperationView&);
    void writeDefinition(const OperationView&, const std::string& classQualifier);
    void writeReturn(const OperationView&);

    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _headerExtension;
    std::vector<std::string> _includePaths;
    WideStringScope _wideStrings;
};
} // namespace Morv

#endif
