#include "gen/ObjectVisitor.h"

using namespace std;
using ZeqUtilInternal::Output;

Morv::ObjectDeclVisitor::ObjectDeclVisitor(Output& h, Output& c, const string& exportSymbol)
    : H(h), C(c), _dllExport(exportSymbol)
{
}

Morv::ObjectVisitor::ObjectVisitor(Output& h, Output& c, const string& exportSymbol)
    : H(h), C(c), _dllExport(exportSymbol)
{
}
