#include "gen/HandleVisitor.h"

using namespace std;
using ZeqUtilInternal::Output;

Morv::ZeqInternalVisitor::ZeqInternalVisitor(Output& h, Output& c, const string& exportSymbol)
    : H(h), C(c), _dllExport(exportSymbol)
{
}

Morv::HandleVisitor::HandleVisitor(Output& h, Output& c, const string& exportSymbol)
    : H(h), C(c), _dllExport(exportSymbol)
{
}
