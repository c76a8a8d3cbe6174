#include "gen/AsyncVisitor.h"

using namespace std;
using ZeqUtilInternal::Output;

Morv::AsyncVisitor::AsyncVisitor(Output& h, Output& c, const string& exportSymbol)
    : H(h), C(c), _dllExport(exportSymbol)
{
}
