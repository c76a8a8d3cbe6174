#ifndef MORV_GEN_OBJECTVISITOR_H
#define MORV_GEN_OBJECTVISITOR_H

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

class ObjectDeclVisitor : public ParserVisitor
{
public:
    ObjectDeclVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol);

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
};

class ObjectVisitor : public ParserVisitor
{
public:
    ObjectVisitor(ZeqUtilInternal::Output& h, ZeqUtilInternal::Output& c, const std::string& exportSymbol);

private:
    ZeqUtilInternal::Output& H;
    ZeqUtilInternal::Output& C;
    std::string _dllExport;
};
} // namespace Morv

#endif
