#ifndef MORV_GEN_IMPLVISITOR_H
#define MORV_GEN_IMPLVISITOR_H

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

class ImplVisitor : public ParserVisitor
{
public:
    ImplVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol);

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
};
} // namespace Morv

#endif
