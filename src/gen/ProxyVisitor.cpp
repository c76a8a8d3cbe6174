#include "gen/ProxyVisitor.h"

using namespace std;
using ZeqUtilInternal::Output;

Morv::ProxyDeclVisitor::ProxyDeclVisitor(Output& h, Output& c, const string& exportSymbol)
    : H(h), C(c), _dllExport(exportSymbol)
{
}

Morv::ProxyVisitor::ProxyVisitor(Output& h, Output& c, const string& exportSymbol)
    : H(h), C(c), _dllExport(exportSymbol)
{
}
