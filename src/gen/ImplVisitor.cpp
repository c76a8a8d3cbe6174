#include "gen/ImplVisitor.h"

using namespace std;
using ZeqUtilInternal::Output;

Morv::ImplVisitor::ImplVisitor(Output& h, Output& c, const string& exportSymbol) : H(h), C(c), _dllExport(exportSymbol)
{
}
