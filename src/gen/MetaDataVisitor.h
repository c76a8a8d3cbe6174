#ifndef MORV_GEN_METADATAVISITOR_H
#define MORV_GEN_METADATAVISITOR_H

#include "parser/SyntaxTree.h"

#include <iosfwd>
#include <string>

namespace Morv
{

class MetaDataVisitor : public ParserVisitor
{
public:
    explicit MetaDataVisitor(std::ostream& diagnostics);

private:
    std::ostream& _out;
};

} // namespace Morv

#endif
