// The checks made when a class or interface names its bases.

#include "parser/SyntaxTree.h"

using namespace std;
using namespace Morv;

void ClassDef::checkBases(const string&, bool, bool, const ClassDefList&, const UnitPtr&) {}
