// The members of classes, interfaces, exceptions and structures, the
// parameters and throws lists of operations, and the legality of
// dictionary key types.

#include "parser/NameRules.h"
#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

#include <set>
#include <vector>

using namespace std;
using namespace Morv;
using namespace Morv::NameRules;

namespace
{

// A new operation or data member of a class may not reuse the name of any
// operation or data member it inherits, in any spelling. False when the
// addition must stop; a spelling that differs only in case is reported and
// lets it go on.
// Whether c holds an operation or data member named name in some spelling.
bool holdsMemberNamed(const ClassDef& c, const string& name)
{
    for (const ContainedPtr& m : c.contents())
    {
        if (equalIgnoringCase(m->name(), name) && (OperationPtr::dynamicCast(m) || DataMemberPtr::dynamicCast(m)))
        {
            return true;
        }
    }
    return false;
}

// Whether base or any class it reaches holds such a member.
bool reachesMemberNamed(const ClassDefPtr& base, const string& name)
{
    set<const ClassDef*> seen;
    vector<const ClassDef*> pending{base.get()};
    while (!pending.empty())
    {
        const ClassDef* c = pending.back();
        pending.pop_back();
        if (!c || !seen.insert(c).second)
        {
            continue;
        }
        if (holdsMemberNamed(*c, name))
        {
            return true;
        }
        for (const ClassDefPtr& b : c->baseClasses())
        {
            pending.push_back(b.get());
        }
    }
    return false;
}

bool checkInheritedNames(const UnitPtr& unit, const ClassDefList& bases, const string& name, const string& memberWord)
{
    if (!unit->memberNameSeen(name))
    {
        return true;
    }
    for (const ClassDefPtr& base : bases)
    {
        // The members below all belong to base or to a class it reaches;
        // when none of those has the name in any spelling there is nothing
        // to report, and the sorted lists need not be made.
        if (!reachesMemberNamed(base, name))
        {
            continue;
        }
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

// The first steps every data member and parameter add operation takes. A
// match spelled the same, or the name of the container itself, stops the
// addition (false); another spelling of either is reported and lets it go
// on. The messages are made only when they are reported: redefinition and
// otherSpelling are given the first match.
template <class Redefinition, class OtherSpelling, class SameAsOwnName, class OwnNameInOtherCase>
bool checkMemberName(const UnitPtr& unit, const ContainedList& matches, bool matchDiffersInCase, const string& name,
                     const string& ownName, const Redefinition& redefinition, const OtherSpelling& otherSpelling,
                     const SameAsOwnName& sameAsOwnName, const OwnNameInOtherCase& ownNameInOtherCase)
{
    if (!matches.empty())
    {
        if (!matchDiffersInCase)
        {
            unit->error(redefinition(matches.front()));
            return false;
        }
        unit->error(otherSpelling(matches.front()));
    }
    if (name == ownName)
    {
        unit->error(sameAsOwnName());
        return false;
    }
    if (!unit->caseSensitive() && equalIgnoringCase(name, ownName))
    {
        unit->error(ownNameInOtherCase());
    }
    return true;
}

// A non-local class, exception or structure cannot hold a local value.
void checkLocalMember(const UnitPtr& unit, const Contained& owner, bool ownerIsLocal, const string& name,
                      const TypePtr& type)
{
    // A null type is let through without a report. The caller adds the member even when this
    // reports.
    if (!ownerIsLocal && type && type->isLocal())
    {
        unit->error("non-local " + owner.kindName() + " `" + owner.name() + "' cannot contain local member `" + name +
                    "'");
    }
}

} // namespace

// ----------------------------------------------------------------------
// Classes and interfaces
// ----------------------------------------------------------------------

OperationPtr ClassDef::addOperation(const string& name, const TypePtr& returnType, OperationMode mode)
{
    checkReservedPrefix(name);

    const ContainedList& matches = matchesOf(name);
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
    _unit->noteMemberName(name);
    return appended(_contents, OperationPtr(new Operation(this, name, returnType, mode)));
}

DataMemberPtr ClassDef::addDataMember(const string& name, const TypePtr& type)
{
    checkReservedPrefix(name);
    const ContainedList& matches = matchesOf(name);
    const bool ok = checkMemberName(
        _unit, matches, !matches.empty() && differsInCase(matches.front(), name), name, this->name(),
        [&](const ContainedPtr& first)
        { return "redefinition of " + first->kindName() + " `" + first->name() + "' as data member `" + name + "'"; },
        [&](const ContainedPtr& first)
        {
            return "data member `" + name + "' differs only in capitalization from " + first->kindName() + " `" +
                   first->name() + "'";
        },
        [&] { return "class name `" + name + "' cannot be used as data member name"; },
        [&]
        {
            return "data member `" + name + "' differs only in capitalization from enclosing class name `" +
                   this->name() + "'";
        });
    if (!ok || !checkInheritedNames(_unit, _bases, name, "data member"))
    {
        return nullptr;
    }
    checkLocalMember(_unit, *this, isLocal(), name, type);

    _hasDataMembers = true;
    _unit->noteMemberName(name);
    return appended(_contents, DataMemberPtr(new DataMember(this, name, type)));
}

// ----------------------------------------------------------------------
// Exceptions
// ----------------------------------------------------------------------

DataMemberPtr Exception::addDataMember(const string& name, const TypePtr& type)
{
    checkReservedPrefix(name);
    const ContainedList& matches = matchesOf(name);
    if (!checkMemberName(
            _unit, matches, !matches.empty() && differsInCase(matches.front(), name), name, this->name(),
            [&](const ContainedPtr&) { return "redefinition of exception member `" + name + "'"; },
            [&](const ContainedPtr& first)
            {
                return "exception member `" + name + "' differs only in capitalization from exception member `" +
                       first->name() + "'";
            },
            [&] { return "exception name `" + name + "' cannot be used as exception member name"; },
            [&]
            {
                return "exception member `" + name +
                       "' differs only in capitalization from enclosing exception name `" + this->name() + "'";
            }))
    {
        return nullptr;
    }

    for (const ExceptionPtr& base : _unit->memberNameSeen(name) ? allBaseExceptions() : ExceptionList())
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
    checkLocalMember(_unit, *this, isLocal(), name, type);

    _unit->noteMemberName(name);
    return appended(_contents, DataMemberPtr(new DataMember(this, name, type)));
}

// ----------------------------------------------------------------------
// Structures
// ----------------------------------------------------------------------

DataMemberPtr Struct::addDataMember(const string& name, const TypePtr& type)
{
    checkReservedPrefix(name);
    const ContainedList& matches = matchesOf(name);
    if (!checkMemberName(
            _unit, matches, !matches.empty() && differsInCase(matches.front(), name), name, this->name(),
            [&](const ContainedPtr&) { return "redefinition of struct member `" + name + "'"; },
            [&](const ContainedPtr& first)
            { return "member `" + name + "' differs only in capitalization from member `" + first->name() + "'"; },
            [&] { return "struct name `" + name + "' cannot be used as member name"; },
            [&]
            {
                return "struct member `" + name + "' differs only in capitalization from enclosing struct name `" +
                       this->name() + "'";
            }))
    {
        return nullptr;
    }

    // A structure that holds itself would have no finite encoding, and the
    // size and class queries would recurse without end.
    if (type && dynamic_cast<Struct*>(type.get()) == this)
    {
        _unit->error("struct `" + this->name() + "' cannot contain itself");
        return nullptr;
    }
    checkLocalMember(_unit, *this, isLocal(), name, type);

    return appended(_contents, DataMemberPtr(new DataMember(this, name, type)));
}

// ----------------------------------------------------------------------
// Operations
// ----------------------------------------------------------------------

ParamDeclPtr Operation::addParameter(const string& name, const TypePtr& type, bool isOutParam)
{
    checkReservedPrefix(name);
    const ContainedList& matches = matchesOf(name);
    if (!checkMemberName(
            _unit, matches, !matches.empty() && differsInCase(matches.front(), name), name, this->name(),
            [&](const ContainedPtr&) { return "redefinition of parameter `" + name + "'"; },
            [&](const ContainedPtr& first) {
                return "parameter `" + name + "' differs only in capitalization from parameter `" + first->name() + "'";
            },
            [&] { return "operation name `" + name + "' cannot be used as parameter name"; },
            [&] {
                return "parameter `" + name + "' differs only in capitalization from operation name `" + this->name() +
                       "'";
            }))
    {
        return nullptr;
    }

    // Only the last parameter matters; copying the whole list for it made
    // long parameter lists quadratic.
    ParamDeclPtr last;
    for (auto it = _contents.rbegin(); it != _contents.rend() && !last; ++it)
    {
        last = ParamDeclPtr::dynamicCast(*it);
    }
    if (last && last->isOutParam() && !isOutParam)
    {
        _unit->error("`" + name + "': in parameters cannot follow out parameters");
    }

    ClassDefPtr cl = ClassDefPtr::dynamicCast(_container);
    if (type && type->isLocal() && cl && !cl->isLocal())
    {
        _unit->error("non-local " + cl->kindName() + " `" + cl->name() + "' cannot have local parameter `" + name +
                     "' in operation `" + this->name() + "'");
    }

    return appended(_contents, ParamDeclPtr(new ParamDecl(this, name, type, isOutParam)));
}

void Operation::setThrowsList(const ExceptionList& exceptions)
{
    // The list is stored as given, with its nulls and duplicates. The checks below only report and
    // do not change it.
    _throws = exceptions;

    // Null entries are left out of this copy because the sort and the comparison below dereference
    // every element.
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
        // For A, B, A the sorted order is A, A, B, so one A is surplus and the message says "a
        // duplicate exception". With A listed three times, two are surplus and the plural is used.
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
    // A local class or interface may throw local exceptions, so only the non-local case is
    // checked.
    if (cl && !cl->isLocal())
    {
        // This goes over the original list, hence the null test again, and an exception listed
        // twice is reported twice.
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

// Judges the types in the order a recursive walk would (the type, then a
// sequence's element type, then a structure's member types in order), on a
// stack of its own, so that long chains of sequences and structures cannot
// exhaust the process stack. A structure already judged is not judged
// again: structures nested in one another would otherwise be walked once per
// path, and a structure wired to reach itself ends the walk.
bool legalKey(const TypePtr& keyType, bool& sequenceSeen)
{
    // Raw pointers serve only as identities here.
    set<const Struct*> seenStructs;
    vector<TypePtr> pending{keyType};
    while (!pending.empty())
    {
        // The handle is copied, not referenced, because pop_back destroys the element and later
        // pushes may move the storage.
        const TypePtr type = pending.back();
        pending.pop_back();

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
                // This continues the outer while loop, as the type is settled and has nothing
                // nested to judge.
                continue;
            default:
                // Builtins not listed above, such as float and double, make the whole key illegal
                // wherever they are nested.
                return false;
            }
        }
        if (EnumPtr::dynamicCast(type))
        {
            continue;
        }
        SequencePtr seq = SequencePtr::dynamicCast(type);
        if (seq)
        {
            // A sequence is legal if its element type is, but the caller is told about it. The
            // flag is only ever set, never cleared, so the caller must start it at false, and it
            // may be true even when the result is false.
            sequenceSeen = true;
            pending.push_back(seq->elementType());
            continue;
        }
        StructPtr st = StructPtr::dynamicCast(type);
        if (st)
        {
            // insert reports false in second for a structure already in the set, and its members
            // are then not pushed again.
            if (seenStructs.insert(st.get()).second)
            {
                const DataMemberList members = st->dataMembers();
                // The members are pushed in reverse so that the first is popped first. With
                // members int, float and a sequence, the int passes and the float ends the walk
                // before the sequence is reached, so sequenceSeen is not set.
                for (auto m = members.rbegin(); m != members.rend(); ++m)
                {
                    pending.push_back((*m)->type());
                }
            }
            continue;
        }
        // Whatever is not a builtin, enum, sequence or structure cannot be part of a key.
        return false;
    }
    // The stack ran empty without a refusal, so each type reached is legal. A structure without
    // members therefore passes.
    return true;
}

} // namespace

bool Dictionary::isLegalKeyType(const TypePtr& type, bool& sequenceSeen)
{
    return legalKey(type, sequenceSeen);
}
