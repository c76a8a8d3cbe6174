#include "cppmap/StreamCode.h"

// Placeholder bodies; the marshalling rules are filled in next.

using namespace std;
using ZeqUtilInternal::Output;

void Morv::writeStreamCode(Output&, const TypePtr&, const string&, bool, const string&, bool, const StringList&, bool)
{
}
void Morv::writeParamsMarshal(Output&, const ParamDeclList&, const TypePtr&, const StringList&, bool) {}
void Morv::writeParamsUnmarshal(Output&, const ParamDeclList&, const TypePtr&, const StringList&, bool) {}
void Morv::writeLocalDeclarations(Output&, const ParamDeclList&, const TypePtr&, const StringList&, bool, bool) {}
void Morv::writeRangeTemporary(const StringList&, Output&, const TypePtr&, const string&, bool) {}
