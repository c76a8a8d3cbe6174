#ifndef MORV_GEN_PROXYVISITOR_H
#define MORV_GEN_PROXYVISITOR_H

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

class ProxyDeclVisitor : public ParserVisitor
{
public:
    ProxyDeclVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol);

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
};

class ProxyVisitor : public ParserVisitor
{
public:
    ProxyVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol);

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
};
} // namespace Morv

#endif
