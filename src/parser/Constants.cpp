// The type rules of constants and their initializers.

#include "parser/SyntaxTree.h"

using namespace std;
using namespace Morv;

bool Const::isLegalConstType(const string&, const TypePtr& type, const UnitPtr&)
{
    return bool(type);
}

bool Const::isCompatibleInitializer(const string&, const TypePtr&, const SyntaxTreeBasePtr&, const string&,
                                    const UnitPtr&)
{
    return true;
}

bool Const::isInRange(const string&, const TypePtr&, const string&, const UnitPtr&)
{
    return true;
}
