#ifndef MORV_GEN_ASYNCVISITOR_H
#define MORV_GEN_ASYNCVISITOR_H

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

class AsyncVisitor : public ParserVisitor
{
public:
    AsyncVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol);

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
};
} // namespace Morv

#endif
