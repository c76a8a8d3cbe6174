#ifndef MORV_GEN_HANDLEVISITOR_H
#define MORV_GEN_HANDLEVISITOR_H

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

class ZeqInternalVisitor : public ParserVisitor
{
public:
    ZeqInternalVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol);

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
};

class HandleVisitor : public ParserVisitor
{
public:
    HandleVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol);

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
};
} // namespace Morv

#endif
