// The members of classes, interfaces, exceptions and structures, the
// parameters and throws lists of operations, and the legality of
// dictionary key types.

#include "parser/NameRules.h"
#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

#include <set>

using namespace std;
using namespace Morv;
using namespace Morv::NameRules;

namespace
{

// A new operation or data member of a class may not reuse the name of any
// operation or data member it inherits, in any spelling. False when the
// addition must stop; a spelling that differs only in case is reported and
// lets it go on.
bool checkInheritedNames(const UnitPtr& unit, const ClassDefList& bases, const string& name, const string& memberWord)
{
    for (const ClassDefPtr& base : bases)
    {
        ContainedList inherited;
        for (const OperationPtr& op : base->allOperations())
        {
            inherited.push_back(op);
        }
        for (const DataMemberPtr& m : base->allDataMembers())
        {
            inherited.push_back(m);
        }
        for (const ContainedPtr& m : inherited)
        {
            const string kind = m->kindName();
            if (m->name() == name)
            {
                unit->error(memberWord + " `" + name + "' is already defined as " + article(kind) + " " + kind +
                            " in a base interface or class");
                return false;
            }
            if (!unit->caseSensitive() && equalIgnoringCase(m->name(), name))
            {
                unit->error(memberWord + " `" + name + "' differs only in capitalization from " + kind + " `" +
                            m->name() + "', which is defined in a base interface or class");
            }
        }
    }
    return true;
}

} // namespace

// ----------------------------------------------------------------------
// Classes and interfaces
// ----------------------------------------------------------------------

OperationPtr ClassDef::addOperation(const string& name, const TypePtr& returnType, OperationMode mode)
{
    checkReservedPrefix(name);

    const ContainedList matches = matchesOf(name);
    if (!matches.empty())
    {
        const ContainedPtr& first = matches.front();
        if (differsInCase(first, name))
        {
            _unit->error("operation `" + name + "' differs only in capitalization from " + first->kindName() + " `" +
                         first->name() + "'");
        }
        _unit->error("redefinition of " + first->kindName() + " `" + first->name() + "' as operation `" + name + "'");
        return nullptr;
    }

    const string classKind = classWord(_interface);
    if (name == this->name())
    {
        _unit->error(classKind + " name `" + name + "' cannot be used as operation name");
        return nullptr;
    }
    if (!_unit->caseSensitive() && equalIgnoringCase(name, this->name()))
    {
        _unit->error("operation `" + name + "' differs only in capitalization from enclosing " + classKind + " name `" +
                     this->name() + "'");
    }

    if (!checkInheritedNames(_unit, _bases, name, "operation"))
    {
        return nullptr;
    }

    if (!isLocal() && returnType && returnType->isLocal())
    {
        _unit->error("non-local " + kindName() + " `" + this->name() + "' cannot have operation `" + name +
                     "' with local return type");
    }

    _hasOperations = true;
    OperationPtr op = new Operation(this, name, returnType, mode);
    _contents.push_back(op);
    return op;
}

DataMemberPtr ClassDef::addDataMember(const string& name, const TypePtr& type)
{
    checkReservedPrefix(name);

    const ContainedList matches = matchesOf(name);
    if (!matches.empty())
    {
        const ContainedPtr& first = matches.front();
        if (!differsInCase(first, name))
        {
            _unit->error("redefinition of " + first->kindName() + " `" + first->name() + "' as data member `" + name +
                         "'");
            return nullptr;
        }
        _unit->error("data member `" + name + "' differs only in capitalization from " + first->kindName() + " `" +
                     first->name() + "'");
    }

    if (name == this->name())
    {
        _unit->error("class name `" + name + "' cannot be used as data member name");
        return nullptr;
    }
    if (!_unit->caseSensitive() && equalIgnoringCase(name, this->name()))
    {
        _unit->error("data member `" + name + "' differs only in capitalization from enclosing class name `" +
                     this->name() + "'");
    }

    if (!checkInheritedNames(_unit, _bases, name, "data member"))
    {
        return nullptr;
    }

    if (!isLocal() && type && type->isLocal())
    {
        _unit->error("non-local " + kindName() + " `" + this->name() + "' cannot contain local member `" + name + "'");
    }

    _hasDataMembers = true;
    DataMemberPtr m = new DataMember(this, name, type);
    _contents.push_back(m);
    return m;
}

// ----------------------------------------------------------------------
// Exceptions
// ----------------------------------------------------------------------

DataMemberPtr Exception::addDataMember(const string& name, const TypePtr& type)
{
    checkReservedPrefix(name);

    const ContainedList matches = matchesOf(name);
    if (!matches.empty())
    {
        const ContainedPtr& first = matches.front();
        if (!differsInCase(first, name))
        {
            _unit->error("redefinition of exception member `" + name + "'");
            return nullptr;
        }
        _unit->error("exception member `" + name + "' differs only in capitalization from exception member `" +
                     first->name() + "'");
    }

    if (name == this->name())
    {
        _unit->error("exception name `" + name + "' cannot be used as exception member name");
        return nullptr;
    }
    if (!_unit->caseSensitive() && equalIgnoringCase(name, this->name()))
    {
        _unit->error("exception member `" + name + "' differs only in capitalization from enclosing exception name `" +
                     this->name() + "'");
    }

    for (const ExceptionPtr& base : allBaseExceptions())
    {
        for (const DataMemberPtr& m : base->dataMembers())
        {
            if (m->name() == name)
            {
                _unit->error("exception member `" + name + "' is already defined in a base exception");
                return nullptr;
            }
            if (!_unit->caseSensitive() && equalIgnoringCase(m->name(), name))
            {
                _unit->error("exception member `" + name + "' differs only in capitalization from exception member `" +
                             m->name() + "', which is defined in a base exception");
            }
        }
    }

    if (!isLocal() && type && type->isLocal())
    {
        _unit->error("non-local " + kindName() + " `" + this->name() + "' cannot contain local member `" + name + "'");
    }

    DataMemberPtr m = new DataMember(this, name, type);
    _contents.push_back(m);
    return m;
}

// ----------------------------------------------------------------------
// Structures
// ----------------------------------------------------------------------

DataMemberPtr Struct::addDataMember(const string& name, const TypePtr& type)
{
    checkReservedPrefix(name);

    const ContainedList matches = matchesOf(name);
    if (!matches.empty())
    {
        const ContainedPtr& first = matches.front();
        if (!differsInCase(first, name))
        {
            _unit->error("redefinition of struct member `" + name + "'");
            return nullptr;
        }
        _unit->error("member `" + name + "' differs only in capitalization from member `" + first->name() + "'");
    }

    if (name == this->name())
    {
        _unit->error("struct name `" + name + "' cannot be used as member name");
        return nullptr;
    }
    if (!_unit->caseSensitive() && equalIgnoringCase(name, this->name()))
    {
        _unit->error("struct member `" + name + "' differs only in capitalization from enclosing struct name `" +
                     this->name() + "'");
    }

    // A structure that holds itself would have no finite encoding, and the
    // size and class queries would recurse without end.
    if (type && dynamic_cast<Struct*>(type.get()) == this)
    {
        _unit->error("struct `" + this->name() + "' cannot contain itself");
        return nullptr;
    }

    if (!isLocal() && type && type->isLocal())
    {
        _unit->error("non-local " + kindName() + " `" + this->name() + "' cannot contain local member `" + name + "'");
    }

    DataMemberPtr m = new DataMember(this, name, type);
    _contents.push_back(m);
    return m;
}

// ----------------------------------------------------------------------
// Operations
// ----------------------------------------------------------------------

ParamDeclPtr Operation::addParameter(const string& name, const TypePtr& type, bool isOutParam)
{
    checkReservedPrefix(name);

    const ContainedList matches = matchesOf(name);
    if (!matches.empty())
    {
        const ContainedPtr& first = matches.front();
        if (!differsInCase(first, name))
        {
            _unit->error("redefinition of parameter `" + name + "'");
            return nullptr;
        }
        _unit->error("parameter `" + name + "' differs only in capitalization from parameter `" + first->name() + "'");
    }

    if (name == this->name())
    {
        _unit->error("operation name `" + name + "' cannot be used as parameter name");
        return nullptr;
    }
    if (!_unit->caseSensitive() && equalIgnoringCase(name, this->name()))
    {
        _unit->error("parameter `" + name + "' differs only in capitalization from operation name `" + this->name() +
                     "'");
    }

    const ParamDeclList params = parameters();
    if (!params.empty() && params.back()->isOutParam() && !isOutParam)
    {
        _unit->error("`" + name + "': in parameters cannot follow out parameters");
    }

    ClassDefPtr cl = ClassDefPtr::dynamicCast(_container);
    if (type && type->isLocal() && cl && !cl->isLocal())
    {
        _unit->error("non-local " + cl->kindName() + " `" + cl->name() + "' cannot have local parameter `" + name +
                     "' in operation `" + this->name() + "'");
    }

    ParamDeclPtr p = new ParamDecl(this, name, type, isOutParam);
    _contents.push_back(p);
    return p;
}

void Operation::setThrowsList(const ExceptionList& exceptions)
{
    _throws = exceptions;

    ExceptionList listed;
    for (const ExceptionPtr& e : exceptions)
    {
        if (e)
        {
            listed.push_back(e);
        }
    }

    // After sorting, every element equal to its predecessor is one surplus
    // listing, so an exception written k times yields k - 1 duplicates.
    listed.sort([](const ExceptionPtr& a, const ExceptionPtr& b) { return a->scopedName() < b->scopedName(); });
    ExceptionList duplicates;
    ExceptionPtr previous;
    for (const ExceptionPtr& e : listed)
    {
        if (previous && previous->scopedName() == e->scopedName())
        {
            duplicates.push_back(e);
        }
        previous = e;
    }
    if (!duplicates.empty())
    {
        string message = "operation `" + name() + "' has a throws clause with " + (duplicates.size() == 1 ? "a " : "") +
                         "duplicate exception" + (duplicates.size() > 1 ? "s" : "") + ": ";
        bool firstName = true;
        for (const ExceptionPtr& d : duplicates)
        {
            message += (firstName ? "`" : ", `") + d->name() + "'";
            firstName = false;
        }
        _unit->error(message);
    }

    ClassDefPtr cl = ClassDefPtr::dynamicCast(_container);
    if (cl && !cl->isLocal())
    {
        for (const ExceptionPtr& x : exceptions)
        {
            if (x && x->isLocal())
            {
                _unit->error("non-local " + cl->kindName() + " `" + cl->name() + "' cannot have operation `" + name() +
                             "' throwing local exception `" + x->name() + "'");
            }
        }
    }
}

// ----------------------------------------------------------------------
// Dictionary keys
// ----------------------------------------------------------------------

namespace
{

// Structures already found legal in this judgement are not walked again:
// structures nested in one another would otherwise be walked once per path.
bool legalKey(const TypePtr& type, bool& sequenceSeen, set<const Struct*>& legalStructs)
{
    BuiltinPtr b = BuiltinPtr::dynamicCast(type);
    if (b)
    {
        switch (b->kind())
        {
        case BuiltinKind::Byte:
        case BuiltinKind::Bool:
        case BuiltinKind::Short:
        case BuiltinKind::Int:
        case BuiltinKind::Long:
        case BuiltinKind::String:
            return true;
        default:
            return false;
        }
    }
    if (EnumPtr::dynamicCast(type))
    {
        return true;
    }
    SequencePtr seq = SequencePtr::dynamicCast(type);
    if (seq)
    {
        sequenceSeen = true;
        return legalKey(seq->elementType(), sequenceSeen, legalStructs);
    }
    StructPtr st = StructPtr::dynamicCast(type);
    if (st)
    {
        // Counted as legal while its members are judged, so that a
        // structure wired to reach itself ends the walk.
        if (!legalStructs.insert(st.get()).second)
        {
            return true;
        }
        for (const DataMemberPtr& m : st->dataMembers())
        {
            if (!legalKey(m->type(), sequenceSeen, legalStructs))
            {
                return false;
            }
        }
        return true;
    }
    return false;
}

} // namespace

bool Dictionary::isLegalKeyType(const TypePtr& type, bool& sequenceSeen)
{
    set<const Struct*> legalStructs;
    return legalKey(type, sequenceSeen, legalStructs);
}
