#include "gen/TypesVisitor.h"

using namespace std;
using ZeqUtilInternal::Output;

Morv::TypesVisitor::TypesVisitor(Output& h, Output& c, const string& exportSymbol)
    : H(h), C(c), _dllExport(exportSymbol)
{
}
