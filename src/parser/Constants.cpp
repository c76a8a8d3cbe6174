// The type rules of constants and their initializers.

#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

#include <cstdint>

using namespace std;
using namespace Morv;

namespace
{

// The kind of literal each built-in constant type accepts; false for the
// kinds no constant may have.
bool acceptedLiteral(BuiltinKind declared, BuiltinKind& literal)
{
    switch (declared)
    {
    case BuiltinKind::Byte:
    case BuiltinKind::Short:
    case BuiltinKind::Int:
    case BuiltinKind::Long:
        // All four integer widths take the same literal kind, because integerInitializer marks an
        // integer literal as Long whatever the constant's type. Whether the value fits is decided
        // later by isInRange.
        literal = BuiltinKind::Long;
        return true;
    case BuiltinKind::Bool:
        literal = BuiltinKind::Bool;
        return true;
    case BuiltinKind::Float:
    case BuiltinKind::Double:
        // Only a floating literal is accepted here: an integer literal such as 1 for a double
        // constant is marked Long, does not equal Double and is refused.
        literal = BuiltinKind::Double;
        return true;
    case BuiltinKind::String:
        literal = BuiltinKind::String;
        return true;
    default:
        // literal stays unset on this path, so a caller must test the result before reading it.
        return false;
    }
}

} // namespace

// Decides from the type alone, before the value is looked at. Three object kinds are refused among
// the built-in types, and outside them an enumeration is the one other type allowed; anything else
// falls through to the general error.
bool Const::isLegalConstType(const string& name, const TypePtr& type, const UnitPtr& unit)
{
    // An unresolved type has been reported where it was written.
    if (!type)
    {
        return false;
    }
    BuiltinPtr b = BuiltinPtr::dynamicCast(type);
    if (b)
    {
        switch (b->kind())
        {
        case BuiltinKind::Object:
        case BuiltinKind::ObjectProxy:
        case BuiltinKind::LocalObject:
            unit->error("constant `" + name + "' has illegal type: `" + b->kindKeyword() + "'");
            return false;
        default:
            return true;
        }
    }
    if (EnumPtr::dynamicCast(type))
    {
        return true;
    }
    unit->error("constant `" + name + "' has illegal type");
    return false;
}

bool Const::isCompatibleInitializer(const string& name, const TypePtr& type, const SyntaxTreeBasePtr& valueNode,
                                    const string& valueText, const UnitPtr& unit)
{
    BuiltinPtr declared = BuiltinPtr::dynamicCast(type);
    if (declared)
    {
        BuiltinPtr literal = BuiltinPtr::dynamicCast(valueNode);
        if (!literal)
        {
            unit->error("type of initializer is incompatible with the type `" + declared->kindKeyword() +
                        "' of constant `" + name + "'");
            return false;
        }
        BuiltinKind accepted;
        // The left operand has to come first: accepted holds a value only when acceptedLiteral
        // returned true.
        if (!acceptedLiteral(declared->kind(), accepted) || literal->kind() != accepted)
        {
            unit->error("initializer of type `" + literal->kindKeyword() + "' is incompatible with the type `" +
                        declared->kindKeyword() + "' of constant `" + name + "'");
            return false;
        }
        return true;
    }

    EnumPtr enumeration = EnumPtr::dynamicCast(type);
    if (enumeration)
    {
        EnumeratorPtr enumerator = EnumeratorPtr::dynamicCast(valueNode);
        if (!enumerator)
        {
            unit->error("type of initializer is incompatible with the type of constant `" + name + "'");
            return false;
        }
        for (const EnumeratorPtr& e : enumeration->enumerators())
        {
            // Enumerators match by scoped name. They live in the scope around their enumeration,
            // so red of M::Color is compared as ::M::red, not as a name inside Color.
            if (e && e->scopedName() == enumerator->scopedName())
            {
                return true;
            }
        }
        unit->error("enumerator `" + valueText + "' is not defined in enumeration `" + enumeration->scopedName() + "'");
        return false;
    }

    // Only built-in and enumeration types get this far (the legality check
    // runs first); anything else has nothing to be compatible with.
    return false;
}

// Checks only the integer types narrower than 64 bits; constants of other types pass without a
// look at the text. addConst calls it after the compatibility check, so the text of a byte, short
// or int constant comes from an integer literal.
bool Const::isInRange(const string& name, const TypePtr& type, const string& valueText, const UnitPtr& unit)
{
    BuiltinPtr b = BuiltinPtr::dynamicCast(type);
    if (!b)
    {
        return true;
    }
    int64_t low;
    int64_t high;
    const char* typeName;
    switch (b->kind())
    {
    case BuiltinKind::Byte:
        low = 0;
        high = 255;
        typeName = "byte";
        break;
    case BuiltinKind::Short:
        low = INT16_MIN;
        high = INT16_MAX;
        typeName = "short";
        break;
    case BuiltinKind::Int:
        low = INT32_MIN;
        high = INT32_MAX;
        typeName = "int";
        break;
    default:
        return true;
    }

    // Text that is no number in range of 64 bits cannot fit a narrower type.
    int64_t value = 0;
    // With a short constant, 32767 passes and 40000 is refused for exceeding INT16_MAX; a byte
    // refuses both 256 and -1, since its range starts at 0.
    if (!ZeqUtilInternal::parseInt64(valueText, value) || value < low || value > high)
    {
        unit->error("initializer `" + valueText + "' for constant `" + name + "' out of range for type " + typeName);
        return false;
    }
    return true;
}
