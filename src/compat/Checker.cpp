/*
 * Compares two versions of a schema and returns findings, sorted by file and line, on what changed
 * for the wire and for generated C++. Both versions are first flattened into an index by scoped
 * name; the checker then walks the old index and looks its names up in the new one, so a
 * definition that exists in the new version alone gives no finding. Members, parameters and
 * enumerators share one pairing step that tells removed, added, renamed and reordered entries
 * apart. Uses of types are compared through a text of their encoding. A checker needs the old file
 * list before it runs, and serves one run.
 */
#include "compat/Checker.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace Morv
{
namespace Compat
{

namespace
{

// The two marks make the result non-empty even for an empty name, which quotedList relies on.
std::string quoted(const std::string& name)
{
    return "`" + name + "'";
}

// The separator is left out while the text is still empty, which is true for the first name alone
// because a quoted name has at least its two marks. An empty list gives the bare word none; a list
// holding one entry called none differs from it by the marks.
std::string quotedList(const std::vector<std::string>& names)
{
    if (names.empty())
    {
        return "none";
    }
    std::string out;
    for (const std::string& n : names)
    {
        out += (out.empty() ? "" : ", ") + quoted(n);
    }
    return out;
}

int lineOf(const ContainedPtr& node)
{
    return std::atoi(node->line().c_str());
}

// A definition of a version and the file that defines it.
struct Def
{
    ContainedPtr node;
    // Not owned. It points into the file list of the version or into includedFiles of the same
    // Side, so both have to outlive the definition.
    const SchemaFile* file;
    bool included; // from a file outside the version, which only includes it
};

// The definitions a container holds directly or in its modules, by scoped
// name. A module opened several times is one entry (its first opening); its
// metadata is the union over the openings.
struct Side
{
    std::unordered_map<std::string, Def> index;
    // The index is a hash map without a dependable order. Walking this list instead makes the
    // sequence of the checks, and so the order of findings on one line, repeatable.
    std::vector<std::string> order; // scoped names in the order of the files
    std::unordered_map<std::string, StringList> moduleMetadata;
    bool folder = false;
    std::unordered_set<std::string> relativePaths;
    // The files outside the version that its files include, by name.
    std::map<std::string, std::unique_ptr<SchemaFile>> includedFiles;
};

// Entries keep the order in which they are first seen: openings with [a, b] and [b, c] give a, b,
// c. Without the test for a known entry, opening a module once more with the same metadata would
// lengthen the list and look like a change.
void noteModuleMetadata(const ModulePtr& m, Side& side)
{
    StringList& metadata = side.moduleMetadata[m->scopedName()];
    for (const std::string& entry : m->metadata())
    {
        if (std::find(metadata.begin(), metadata.end(), entry) == metadata.end())
        {
            metadata.push_back(entry);
        }
    }
}

// A version's own files are compared first, each definition in the file
// that defines it. Definitions of files they include from elsewhere come
// second: a type of a shared include folder that changed between the
// versions changes their encoding as much as one of their own.
void collect(const ContainerPtr& container, const SchemaFile* file, bool included, Side& side)
{
    // The flag splits the nodes into two disjoint sets: false takes those with include level 0,
    // true those with another level. A module that fails the test is skipped together with its
    // contents, because the recursion comes after it.
    for (const ContainedPtr& c : container->contents())
    {
        // Declarations are a type's other face, enumerators belong to their
        // enumeration.
        if ((c->includeLevel() != 0) != included || ClassDeclPtr::dynamicCast(c) || EnumeratorPtr::dynamicCast(c))
        {
            continue;
        }
        const SchemaFile* definedIn = file;
        if (included)
        {
            // There is one SchemaFile for each include name, made when the first definition of
            // that file turns up. It has no unit, and the name fills its three text fields. As a
            // heap object it keeps its address while the map grows, which the pointer in Def
            // depends on.
            std::unique_ptr<SchemaFile>& f = side.includedFiles[c->file()];
            if (!f)
            {
                f.reset(new SchemaFile{c->file(), c->file(), c->file(), nullptr});
            }
            definedIn = f.get();
        }
        // The first definition under a name wins and later ones leave the entry alone. Own files
        // are collected before included ones, so a version's own definition takes precedence. The
        // name goes into the order list just when the insertion succeeds; otherwise run would
        // compare a reopened module twice.
        if (side.index.emplace(c->scopedName(), Def{c, definedIn, included}).second)
        {
            side.order.push_back(c->scopedName());
        }
        // This also runs for a further opening of a module whose entry was refused above, since
        // its metadata and its contents still have to be gathered.
        if (ModulePtr m = ModulePtr::dynamicCast(c))
        {
            noteModuleMetadata(m, side);
            collect(m, file, included, side);
        }
    }
}

// The result holds pointers into the file list of the version, which therefore has to outlive it.
Side sideOf(const SchemaVersion& version)
{
    Side side;
    side.folder = version.isFolder();
    for (const SchemaFile& f : version.files())
    {
        // Recorded ahead of the test for a unit, so a file without one still counts as present and
        // is not reported as removed.
        side.relativePaths.insert(f.relative);
        if (f.unit)
        {
            collect(f.unit, &f, false, side);
        }
    }
    // This needs a loop of its own. If includes were collected along with the first pass, an
    // include of the first file could claim a name that a later file of the version defines, and
    // findings would then point to the include. No file is passed because collect works it out for
    // each definition.
    for (const SchemaFile& f : version.files())
    {
        if (f.unit)
        {
            collect(f.unit, nullptr, true, side);
        }
    }
    return side;
}

// The kind of a definition as messages name it; classes and interfaces are
// different kinds here because they are dispatched and encoded differently.
std::string kindWord(const ContainedPtr& c)
{
    // The words steer the checks as well as the messages: removed picks its rule by them and
    // compareDefinition takes two different words for a change of kind. Changing a word here means
    // changing those comparisons too.
    if (ClassDefPtr d = ClassDefPtr::dynamicCast(c))
    {
        return d->isInterface() ? "interface" : "class";
    }
    if (ModulePtr::dynamicCast(c))
    {
        return "module";
    }
    if (ExceptionPtr::dynamicCast(c))
    {
        return "exception";
    }
    if (StructPtr::dynamicCast(c))
    {
        return "struct";
    }
    if (SequencePtr::dynamicCast(c))
    {
        return "sequence";
    }
    if (DictionaryPtr::dynamicCast(c))
    {
        return "dictionary";
    }
    if (EnumPtr::dynamicCast(c))
    {
        return "enumeration";
    }
    // What is left over counts as a constant. Class declarations and enumerators would end up here
    // too, but collect has already dropped them.
    return "constant";
}

// Modules and constants match none of the three casts and answer false, so the local rule is not
// applied to them.
bool isLocalDefinition(const ContainedPtr& c)
{
    if (ClassDefPtr d = ClassDefPtr::dynamicCast(c))
    {
        return d->isLocal();
    }
    if (ExceptionPtr e = ExceptionPtr::dynamicCast(c))
    {
        return e->isLocal();
    }
    if (ConstructedPtr t = ConstructedPtr::dynamicCast(c))
    {
        return t->isLocal();
    }
    return false;
}

// How a type is written in the schema: what C++ code names.
std::string spelling(const TypePtr& t)
{
    // A null type is the result of an operation that returns nothing.
    if (!t)
    {
        return "void";
    }
    // The star keeps a proxy to an interface apart from a use of the same name as a plain type, so
    // a change from one to the other is not taken as the same spelling.
    if (ProxyPtr p = ProxyPtr::dynamicCast(t))
    {
        return p->classDecl()->scopedName() + "*";
    }
    if (BuiltinPtr b = BuiltinPtr::dynamicCast(t))
    {
        return b->kindKeyword();
    }
    if (ContainedPtr c = ContainedPtr::dynamicCast(t))
    {
        return c->scopedName();
    }
    return "?";
}

// The count alone decides: 127 enumerators take 1 byte, 128 take 2 and 32768 take 4. Adding the
// 128th therefore changes the bytes of the 127 values that were there before.
int enumWidth(std::size_t enumerators)
{
    return enumerators <= 127 ? 1 : enumerators <= 32767 ? 2 : 4;
}

// What a type puts on the wire, as a text that is equal for two types
// exactly when their encodings are: structures are their members, sequences
// and dictionaries their element, key and value encodings, enumerations
// their width and enumerators (the position is the value, the names give
// it its meaning), classes their type id. A proxy is the same bytes for
// every interface, but it is kept apart by its interface: a proxy to
// another interface reaches the receiver typed for operations the object
// may not have. Types on the way down are written by name to end a cycle.
std::string encoding(const TypePtr& t, std::vector<std::string>& open)
{
    // The list holds the scoped names of the types being expanded at this moment, outermost first.
    // Callers hand it in empty, and since pushes and pops balance they get it back empty.
    if (!t)
    {
        return "void";
    }
    if (ProxyPtr p = ProxyPtr::dynamicCast(t))
    {
        return "proxy " + p->classDecl()->scopedName();
    }
    if (BuiltinPtr b = BuiltinPtr::dynamicCast(t))
    {
        return b->kindKeyword();
    }
    // The members of a class are not expanded. When they change, compareClass reports it at the
    // class itself, and the uses of the class stay equal.
    if (ClassDeclPtr d = ClassDeclPtr::dynamicCast(t))
    {
        return "instance " + d->scopedName();
    }
    if (EnumPtr e = EnumPtr::dynamicCast(t))
    {
        const EnumeratorList enumerators = e->enumerators();
        // Three enumerators a, b and c give enum1(a,b,c,). With the names in the text, two
        // enumerations of equal width but with different or swapped names do not pass for the same
        // encoding.
        std::string out = "enum" + std::to_string(enumWidth(enumerators.size())) + "(";
        for (const EnumeratorPtr& x : enumerators)
        {
            out += x->name() + ",";
        }
        return out + ")";
    }
    ContainedPtr c = ContainedPtr::dynamicCast(t);
    if (!c)
    {
        return "?";
    }
    // Just the types on the current path are looked up. A structure Node that holds a sequence of
    // Node gives struct(seq(cycle Node),) instead of recursing without end, while a structure used
    // by two members side by side is expanded both times, because its name is popped after the
    // first.
    if (std::find(open.begin(), open.end(), c->scopedName()) != open.end())
    {
        return "cycle " + c->scopedName();
    }
    open.push_back(c->scopedName());
    std::string out;
    if (StructPtr s = StructPtr::dynamicCast(t))
    {
        out = "struct(";
        for (const DataMemberPtr& m : s->dataMembers())
        {
            // Member names are left out, so two structures that differ in them alone give the same
            // text. An int followed by a string reads struct(int,string,).
            out += encoding(m->type(), open) + ",";
        }
        out += ")";
    }
    else if (SequencePtr q = SequencePtr::dynamicCast(t))
    {
        out = "seq(" + encoding(q->elementType(), open) + ")";
    }
    else if (DictionaryPtr d = DictionaryPtr::dynamicCast(t))
    {
        out = "dict(" + encoding(d->keyType(), open) + "," + encoding(d->valueType(), open) + ")";
    }
    else
    {
        out = "?";
    }
    open.pop_back();
    return out;
}

enum class TypeChange
{
    None,
    Respelled, // another name, the same bytes
    Encoding   // other bytes
};

// A use of a type (member, parameter, result, element) compared across the
// versions. A use that keeps the name of its type is unchanged here: a
// change of that type itself is reported once, at its definition.
TypeChange compareTypes(const TypePtr& oldType, const TypePtr& newType)
{
    // The names are compared first. If a sequence keeps its name while its element changes, a
    // member that uses it gets None here, and compareSequence reports the change. If a member goes
    // from sequence A to sequence B and both hold int, the texts are seq(int) on both sides and
    // the result is Respelled.
    if (spelling(oldType) == spelling(newType))
    {
        return TypeChange::None;
    }
    std::vector<std::string> openOld, openNew;
    return encoding(oldType, openOld) == encoding(newType, openNew) ? TypeChange::Respelled : TypeChange::Encoding;
}

// Metadata that changes the generated C++; the rest is either validated
// and ignored or, for "nonmutating", part of the operation mode.
StringList mappingEntries(const StringList& metadata)
{
    // The given order is kept, and compareMetadata compares the lists entry by entry, so the same
    // entries in another order count as a change. The deprecate test is on a prefix and also
    // accepts an entry with text after that word. An entry shorter than a prefix simply fails to
    // match.
    StringList out;
    for (const std::string& e : metadata)
    {
        if (e.compare(0, 4, "cpp:") == 0 || e == "ami" || e == "protected" || e.compare(0, 9, "deprecate") == 0)
        {
            out.push_back(e);
        }
    }
    return out;
}

std::string metadataText(const StringList& entries)
{
    if (entries.empty())
    {
        return "none";
    }
    std::string out = "[";
    for (const std::string& e : entries)
    {
        // The text starts with the bracket, so a size of 1 marks the first entry, which gets no
        // comma. The entries ami and protected give ["ami", "protected"].
        out += (out.size() > 1 ? ", \"" : "\"") + e + "\"";
    }
    return out + "]";
}

// The effective mode is added where it differs from the declared one, as in nonmutating (sent as
// idempotent). Without it, a change in the effective mode alone would print the same word before
// and after.
std::string modeText(const OperationPtr& op)
{
    auto word = [](OperationMode m)
    {
        switch (m)
        {
        case OperationMode::Nonmutating:
            return std::string("nonmutating");
        case OperationMode::Idempotent:
            return std::string("idempotent");
        default:
            return std::string("normal");
        }
    };
    std::string text = word(op->mode());
    if (op->effectiveMode() != op->mode())
    {
        text += " (sent as " + word(op->effectiveMode()) + ")";
    }
    return text;
}

// Two lists matched by name, then by position for the names only one list
// has: an element whose name is gone, in a place whose new name is new, is
// taken as renamed, since the wire matches by position and never sees a
// name.
struct Pairing
{
    // The indices refer to the two lists given to pairByName. When a caller has filtered a longer
    // list first, they count within the filtered one.
    struct Match
    {
        std::size_t oldIndex;
        std::size_t newIndex;
        bool renamed;
    };
    std::vector<Match> matched; // in old order
    std::vector<std::size_t> removed;
    std::vector<std::size_t> added;
    bool reordered = false;
};

// Take old a, b, c and new a, x, c: a and c match by name, b is left over at place 1, and x stands
// there and is no old name, so b is renamed to x. With new b, c instead, place 0 is taken by b, so
// a is removed and nothing is renamed.
Pairing pairByName(const std::vector<std::string>& oldNames, const std::vector<std::string>& newNames)
{
    Pairing p;
    std::unordered_map<std::string, std::size_t> newIndex;
    for (std::size_t i = 0; i < newNames.size(); ++i)
    {
        // If a name occurs twice, the first index is kept. The second occurrence stays untaken and
        // ends up among the added ones.
        newIndex.emplace(newNames[i], i);
    }
    std::unordered_set<std::string> oldSet(oldNames.begin(), oldNames.end());
    std::vector<bool> newTaken(newNames.size(), false);
    std::vector<std::size_t> unmatchedOld;
    for (std::size_t i = 0; i < oldNames.size(); ++i)
    {
        auto it = newIndex.find(oldNames[i]);
        if (it != newIndex.end() && !newTaken[it->second])
        {
            newTaken[it->second] = true;
            p.matched.push_back({i, it->second, false});
        }
        else
        {
            unmatchedOld.push_back(i);
        }
    }
    // This has to wait until the names have been matched, because a place is free for a rename
    // only when no kept name has claimed it. The test against the old names turns away a repeated
    // new name that the old list also has.
    for (std::size_t i : unmatchedOld)
    {
        if (i < newNames.size() && !newTaken[i] && !oldSet.count(newNames[i]))
        {
            newTaken[i] = true;
            p.matched.push_back({i, i, true});
        }
        else
        {
            p.removed.push_back(i);
        }
    }
    for (std::size_t i = 0; i < newNames.size(); ++i)
    {
        if (!newTaken[i])
        {
            p.added.push_back(i);
        }
    }
    // The renames were appended behind the matches by name. Sorting brings back the old order,
    // which the test below and reportReorder both build on.
    std::sort(p.matched.begin(), p.matched.end(),
              [](const Pairing::Match& a, const Pairing::Match& b) { return a.oldIndex < b.oldIndex; });
    // Along the old order the new indices have to rise. Old a, b, c and new c, a, b give 1, 2, 0,
    // and the drop from 2 to 0 marks a reorder. Additions and removals leave gaps but cause no
    // drop, so they do not count as one.
    for (std::size_t i = 1; i < p.matched.size(); ++i)
    {
        if (p.matched[i].newIndex < p.matched[i - 1].newIndex)
        {
            p.reordered = true;
        }
    }
    return p;
}

// Pairings are expressed as indices, so the lists of the nodes are copied into a type that can be
// indexed.
template <class List> std::vector<typename List::value_type> vectorOf(const List& list)
{
    return std::vector<typename List::value_type>(list.begin(), list.end());
}

// Place i of the result belongs to place i of the nodes. Callers use the indices of a pairing on
// both lists, so no node may be skipped here.
template <class Node> std::vector<std::string> namesOf(const std::vector<Node>& nodes)
{
    std::vector<std::string> names;
    names.reserve(nodes.size());
    for (const Node& n : nodes)
    {
        names.push_back(n->name());
    }
    return names;
}

// The rules of the members of one kind of holder.
struct MemberRules
{
    // The tables below fill these fields by position. They all have the same type, so two swapped
    // entries would still compile and report the wrong rule.
    RuleId added, removed, reordered, typeChanged, typeRespelled, renamed;
};

const MemberRules structMembers{RuleId::StructMemberAdded,         RuleId::StructMemberRemoved,
                                RuleId::StructMemberReordered,     RuleId::StructMemberTypeChanged,
                                RuleId::StructMemberTypeRespelled, RuleId::StructMemberRenamed};
const MemberRules classMembers{RuleId::ClassMemberAdded,         RuleId::ClassMemberRemoved,
                               RuleId::ClassMemberReordered,     RuleId::ClassMemberTypeChanged,
                               RuleId::ClassMemberTypeRespelled, RuleId::ClassMemberRenamed};
const MemberRules exceptionMembers{RuleId::ExceptionMemberAdded,         RuleId::ExceptionMemberRemoved,
                                   RuleId::ExceptionMemberReordered,     RuleId::ExceptionMemberTypeChanged,
                                   RuleId::ExceptionMemberTypeRespelled, RuleId::ExceptionMemberRenamed};

// Holds both versions in flattened form together with the findings so far. The compare methods
// return nothing and append through report, so the size of the list before a call shows which
// findings that call added; compareDefinition makes use of this.
class Checker
{
public:
    Checker(const SchemaVersion& oldVersion, const SchemaVersion& newVersion)
        : _old(sideOf(oldVersion)), _new(sideOf(newVersion))
    {
    }

    // When both versions are folders the first loop dereferences the list given to setOldFiles,
    // which must have been called by then. The findings are moved out at the end, so this is meant
    // to be called once.
    FindingList run()
    {
        // Relative paths are compared when both sides are folders. If either side is not a folder,
        // a differing file name says nothing about a removed file.
        if (_old.folder && _new.folder)
        {
            for (const SchemaFile& f : _oldFiles())
            {
                if (!_new.relativePaths.count(f.relative))
                {
                    report(RuleId::FileRemoved, &f, 1, "", "file " + quoted(f.relative) + " removed");
                }
            }
        }
        for (const std::string& name : _old.order)
        {
            const Def& oldDef = _old.index.at(name);
            auto it = _new.index.find(name);
            if (it == _new.index.end())
            {
                removed(oldDef);
            }
            else
            {
                compareDefinition(oldDef, it->second);
            }
        }
        // The sort is stable, so findings on the same line keep the order of the checks that made
        // them. A removed definition, member or parameter carries its line in the old version and
        // a changed one its line in the new, so neighbours in the result can count lines of
        // different versions.
        std::stable_sort(_findings.begin(), _findings.end(),
                         [](const Finding& a, const Finding& b)
                         { return a.file != b.file ? a.file < b.file : a.line < b.line; });
        return std::move(_findings);
    }

    void setOldFiles(const std::vector<SchemaFile>* files) { _oldFileList = files; }

private:
    const std::vector<SchemaFile>& _oldFiles() const { return *_oldFileList; }

    // A null file is accepted and gives an empty file name, which sorts ahead of the others.
    void report(RuleId rule, const SchemaFile* file, int line, const std::string& definition,
                const std::string& message)
    {
        _findings.push_back(Finding{rule, file ? file->shown : std::string(), line, definition, message});
    }

    // Walks outwards until the container is no longer a module. For A::B::S with A::B gone, the
    // first step finds A::B missing from the new index and returns true, even though A itself is
    // still there.
    bool insideRemovedModule(const ContainedPtr& node) const
    {
        for (ModulePtr m = ModulePtr::dynamicCast(node->container()); m; m = ModulePtr::dynamicCast(m->container()))
        {
            if (!_new.index.count(m->scopedName()))
            {
                return true;
            }
        }
        return false;
    }

    // Keeps a removed module from flooding the result. The outermost removed module gets one
    // finding, and the modules, local definitions, constants and plain types inside it are passed
    // over. Classes, interfaces and exceptions are still reported one by one, because peers know
    // them by their type ids.
    void removed(const Def& d)
    {
        const ContainedPtr& n = d.node;
        const std::string word = kindWord(n);
        const bool inRemovedModule = insideRemovedModule(n);
        const int line = lineOf(n);
        if (ModulePtr::dynamicCast(n))
        {
            if (!inRemovedModule)
            {
                report(RuleId::ModuleRemoved, d.file, line, n->scopedName(),
                       "module " + quoted(n->scopedName()) + " removed");
            }
            return;
        }
        const bool carriesTypeId = ClassDefPtr::dynamicCast(n) || ExceptionPtr::dynamicCast(n);
        if (isLocalDefinition(n))
        {
            if (!inRemovedModule)
            {
                report(RuleId::LocalDefinitionChanged, d.file, line, n->scopedName(),
                       "local " + word + " " + quoted(n->scopedName()) + " removed");
            }
            return;
        }
        if (carriesTypeId)
        {
            // Classes and interfaces share one node type, so the word tells them apart. With those
            // two ruled out, a definition that carries a type id is an exception.
            const RuleId rule = word == "interface" ? RuleId::InterfaceRemoved
                                : word == "class"   ? RuleId::ClassRemoved
                                                    : RuleId::ExceptionRemoved;
            report(rule, d.file, line, n->scopedName(),
                   word + " " + quoted(n->scopedName()) + " removed: peers no longer know its type id");
            return;
        }
        if (inRemovedModule)
        {
            return;
        }
        report(ConstPtr::dynamicCast(n) ? RuleId::ConstantRemoved : RuleId::TypeRemoved, d.file, line, n->scopedName(),
               word + " " + quoted(n->scopedName()) + " removed");
    }

    void compareDefinition(const Def& o, const Def& n)
    {
        const std::string name = n.node->scopedName();
        if (ModulePtr::dynamicCast(n.node))
        {
            // The metadata comes from the merged lists and not from the node, which is just the
            // first opening. Moving an entry from one opening to another thus does not by itself
            // mean that it was lost.
            compareMetadata(_old.moduleMetadata[name], _new.moduleMetadata[name], n, lineOf(n.node), name,
                            "module " + quoted(name));
            return;
        }
        const std::string oldWord = kindWord(o.node);
        const std::string newWord = kindWord(n.node);
        // Two kinds have no parts to match, so the comparison ends here. Past this point both
        // nodes are of the same kind, which is why the branches below cast the old node without
        // testing the result.
        if (oldWord != newWord)
        {
            report(RuleId::KindChanged, n.file, lineOf(n.node), name,
                   quoted(name) + " was " + article(oldWord) + " and is now " + article(newWord));
            return;
        }
        const bool oldLocal = isLocalDefinition(o.node);
        const bool newLocal = isLocalDefinition(n.node);
        if (oldLocal != newLocal)
        {
            report(newLocal ? RuleId::DefinitionMadeLocal : RuleId::DefinitionMadeNonlocal, n.file, lineOf(n.node),
                   name, newWord + " " + quoted(name) + (newLocal ? " is now local" : " is no longer local"));
        }
        // Marks where the findings on the contents begin. The change to or from local was reported
        // before this point and keeps its own rule, while the findings from here to the loop
        // below, those on metadata included, are given the local rule if either side is local.
        const std::size_t first = _findings.size();

        if (ClassDefPtr c = ClassDefPtr::dynamicCast(n.node))
        {
            compareClass(ClassDefPtr::dynamicCast(o.node), c, o, n);
        }
        else if (ExceptionPtr e = ExceptionPtr::dynamicCast(n.node))
        {
            compareException(ExceptionPtr::dynamicCast(o.node), e, o, n);
        }
        else if (StructPtr s = StructPtr::dynamicCast(n.node))
        {
            compareMembers(structMembers, vectorOf(StructPtr::dynamicCast(o.node)->dataMembers()),
                           vectorOf(s->dataMembers()), o, n);
        }
        else if (SequencePtr q = SequencePtr::dynamicCast(n.node))
        {
            compareSequence(SequencePtr::dynamicCast(o.node), q, n);
        }
        else if (DictionaryPtr d = DictionaryPtr::dynamicCast(n.node))
        {
            compareDictionary(DictionaryPtr::dynamicCast(o.node), d, n);
        }
        else if (EnumPtr e = EnumPtr::dynamicCast(n.node))
        {
            compareEnum(EnumPtr::dynamicCast(o.node), e, o, n);
        }
        else if (ConstPtr k = ConstPtr::dynamicCast(n.node))
        {
            compareConst(ConstPtr::dynamicCast(o.node), k, n);
        }
        compareMetadata(o.node->metadata(), n.node->metadata(), n, lineOf(n.node), name, newWord + " " + quoted(name));

        // Nothing of a local definition reaches the wire, whatever changed
        // inside it.
        if (oldLocal || newLocal)
        {
            for (std::size_t i = first; i < _findings.size(); ++i)
            {
                _findings[i].rule = RuleId::LocalDefinitionChanged;
            }
        }
        // Comes after the loop that replaces rules, so a move keeps its own rule for a local
        // definition too. Included definitions are left out because their file name is not a path
        // within the version.
        if (_old.folder && _new.folder && !o.included && !n.included && o.file->relative != n.file->relative)
        {
            report(RuleId::DefinitionMoved, n.file, lineOf(n.node), name,
                   newWord + " " + quoted(name) + " moved from " + quoted(o.file->relative) + " to " +
                       quoted(n.file->relative));
        }
    }

    // Goes by the first letter, which is enough for the words of kindWord: an interface, an
    // exception, a class.
    static std::string article(const std::string& word)
    {
        return (std::string("aeiou").find(word[0]) != std::string::npos ? "an " : "a ") + word;
    }

    // Both lists are filtered first, so adding or dropping an entry that mappingEntries does not
    // keep gives no finding.
    void compareMetadata(const StringList& oldMetadata, const StringList& newMetadata, const Def& n, int line,
                         const std::string& definition, const std::string& place)
    {
        const StringList o = mappingEntries(oldMetadata);
        const StringList m = mappingEntries(newMetadata);
        if (o != m)
        {
            report(RuleId::MappingMetadataChanged, n.file, line, definition,
                   "metadata of " + place + " changed from " + metadataText(o) + " to " + metadataText(m));
        }
    }

    // One use of a type: reported as respelled or as another encoding.
    void compareUse(const TypePtr& oldType, const TypePtr& newType, RuleId changed, RuleId respelled, const Def& n,
                    int line, const std::string& definition, const std::string& what)
    {
        // The caller supplies the two rules that fit its kind of use, and the text that begins the
        // message. Both spellings are printed, and they differ in either case, since equal
        // spellings give None.
        switch (compareTypes(oldType, newType))
        {
        case TypeChange::None:
            return;
        case TypeChange::Respelled:
            report(respelled, n.file, line, definition,
                   what + " changed from " + quoted(spelling(oldType)) + " to " + quoted(spelling(newType)) +
                       ", which the wire cannot tell apart");
            return;
        case TypeChange::Encoding:
            report(changed, n.file, line, definition,
                   what + " changed from " + quoted(spelling(oldType)) + " to " + quoted(spelling(newType)));
            return;
        }
    }

    // Shared by structures, classes and exceptions, which differ here in their table of rules. A
    // removed member is placed in the old file, where its line still exists; the other findings
    // are placed in the new one.
    void compareMembers(const MemberRules& rules, const std::vector<DataMemberPtr>& o,
                        const std::vector<DataMemberPtr>& m, const Def& od, const Def& nd)
    {
        const std::string holder = nd.node->scopedName();
        const std::string of = " of " + kindWord(nd.node) + " " + quoted(holder);
        const Pairing p = pairByName(namesOf(o), namesOf(m));
        for (std::size_t i : p.removed)
        {
            report(rules.removed, od.file, lineOf(o[i]), holder, "member " + quoted(o[i]->name()) + of + " removed");
        }
        for (std::size_t i : p.added)
        {
            report(rules.added, nd.file, lineOf(m[i]), holder, "member " + quoted(m[i]->name()) + of + " added");
        }
        for (const Pairing::Match& x : p.matched)
        {
            const DataMemberPtr& before = o[x.oldIndex];
            const DataMemberPtr& after = m[x.newIndex];
            // A rename does not end the checks on a member. If int a is replaced in place by
            // string b, the rename and the change of type are both reported.
            if (x.renamed)
            {
                report(rules.renamed, nd.file, lineOf(after), holder,
                       "member " + quoted(before->name()) + of + " renamed to " + quoted(after->name()));
            }
            compareUse(before->type(), after->type(), rules.typeChanged, rules.typeRespelled, nd, lineOf(after), holder,
                       "type of member " + quoted(after->name()) + of);
            compareMetadata(before->metadata(), after->metadata(), nd, lineOf(after), holder,
                            "member " + quoted(after->name()) + of);
        }
        if (p.reordered)
        {
            reportReorder(rules.reordered, p, namesOf(o), namesOf(m), m, nd, holder, "members" + of);
        }
    }

    template <class Node>
    void reportReorder(RuleId rule, const Pairing& p, const std::vector<std::string>& oldNames,
                       const std::vector<std::string>& newNames, const std::vector<Node>& newNodes, const Def& nd,
                       const std::string& definition, const std::string& what)
    {
        // Needs a pairing that is marked as reordered. That implies at least two matches, without
        // which taking the front of the list below would be undefined. Added and removed elements
        // appear in neither of the two printed orders.
        std::vector<std::string> before, after;
        std::vector<Pairing::Match> byNew = p.matched;
        std::sort(byNew.begin(), byNew.end(),
                  [](const Pairing::Match& a, const Pairing::Match& b) { return a.newIndex < b.newIndex; });
        for (const Pairing::Match& x : p.matched)
        {
            before.push_back(oldNames[x.oldIndex]);
        }
        for (const Pairing::Match& x : byNew)
        {
            after.push_back(newNames[x.newIndex]);
        }
        // The first element out of its old relative place.
        std::size_t moved = byNew.front().newIndex;
        // Compares the new indices in old order with the same indices sorted. For old a, b, c and
        // new c, a, b these are 1, 2, 0 against 0, 1, 2; they differ at once, so the finding is
        // placed on the line of c, at new index 0.
        for (std::size_t i = 0; i < byNew.size(); ++i)
        {
            if (p.matched[i].newIndex != byNew[i].newIndex)
            {
                moved = byNew[i].newIndex;
                break;
            }
        }
        report(rule, nd.file, lineOf(newNodes[moved]), definition,
               what + " are in another order: " + quotedList(before) + " became " + quotedList(after));
    }

    // Follows the base classes upwards, leaving out the class itself and its interfaces. Just the
    // first base is examined, so a class base is found when it leads the list. If C extends B and
    // B extends A, the chain of C is B, A.
    std::vector<std::string> classChain(const ClassDefPtr& c)
    {
        std::vector<std::string> chain;
        for (ClassDefPtr b = c; b;)
        {
            const ClassDefList bases = b->baseClasses();
            b = !bases.empty() && !bases.front()->isInterface() ? bases.front() : ClassDefPtr();
            if (b)
            {
                chain.push_back(b->scopedName());
            }
        }
        return chain;
    }

    void compareClass(const ClassDefPtr& o, const ClassDefPtr& c, const Def& od, const Def& nd)
    {
        const std::string name = c->scopedName();
        const std::string word = kindWord(c);
        const int line = lineOf(c);

        std::set<std::string> newBases;
        for (const ClassDefPtr& b : c->allBaseClasses())
        {
            newBases.insert(b->scopedName());
        }
        // Covers direct and indirect bases, so an interface that is now inherited through another
        // base is not reported. Class bases are left to the chain comparison below.
        for (const ClassDefPtr& b : o->allBaseClasses())
        {
            if (b->isInterface() && !newBases.count(b->scopedName()))
            {
                report(RuleId::BaseInterfaceRemoved, nd.file, line, name,
                       word + " " + quoted(name) + " no longer inherits interface " + quoted(b->scopedName()));
            }
        }
        if (!c->isInterface())
        {
            const std::vector<std::string> before = classChain(o);
            const std::vector<std::string> after = classChain(c);
            if (before != after)
            {
                report(RuleId::ClassBaseChanged, nd.file, line, name,
                       "base classes of " + quoted(name) + " changed from " + quotedList(before) + " to " +
                           quotedList(after));
            }
            // Reported in this direction alone; a class that stops being abstract gives no
            // finding.
            if (!o->isAbstract() && c->isAbstract())
            {
                report(RuleId::ClassBecameAbstract, nd.file, line, name,
                       "class " + quoted(name) +
                           " is now abstract (it has an operation or an interface base) and loses its factory");
            }
            compareMembers(classMembers, vectorOf(o->dataMembers()), vectorOf(c->dataMembers()), od, nd);
        }

        // Operations are dispatched by name, wherever in the inheritance
        // graph they are defined: one that moved to a base still answers.
        std::unordered_map<std::string, OperationPtr> now;
        // Includes the operations inherited in the new version, which is what lets an operation
        // that moved to a base be found.
        for (const OperationPtr& op : c->allOperations())
        {
            now.emplace(op->name(), op);
        }
        // Goes through the operations the old definition declares itself. Inherited ones are
        // checked when the base that declares them is compared, so a removed one is not repeated
        // for each derived type.
        for (const OperationPtr& op : o->operations())
        {
            auto it = now.find(op->name());
            if (it == now.end())
            {
                report(RuleId::OperationRemoved, od.file, lineOf(op), op->scopedName(),
                       "operation " + quoted(op->name()) + " removed from " + word + " " + quoted(name));
            }
            else
            {
                compareOperation(op, it->second, od, nd);
            }
        }
    }

    // The exception itself is not looked up, just its bases; callers test its own name separately.
    bool derivesFromListed(const ExceptionPtr& e, const std::set<std::string>& listed)
    {
        for (const ExceptionPtr& b : e->allBaseExceptions())
        {
            if (listed.count(b->scopedName()))
            {
                return true;
            }
        }
        return false;
    }

    void compareOperation(const OperationPtr& o, const OperationPtr& op, const Def& od, const Def& nd)
    {
        const std::string name = op->scopedName();
        const std::string what = "operation " + quoted(name);
        const int line = lineOf(op);
        // Both modes are compared, as the effective one can differ while the declared one stays
        // the same.
        if (o->mode() != op->mode() || o->effectiveMode() != op->effectiveMode())
        {
            report(RuleId::OperationModeChanged, nd.file, line, name,
                   "mode of " + what + " changed from " + modeText(o) + " to " + modeText(op));
        }
        compareUse(o->returnType(), op->returnType(), RuleId::OperationResultChanged, RuleId::OperationResultRespelled,
                   nd, line, name, "result of " + what);

        std::vector<ParamDeclPtr> oldParams = vectorOf(o->parameters());
        std::vector<ParamDeclPtr> newParams = vectorOf(op->parameters());
        // A parameter that changed direction leaves one message and the
        // other; it is reported once, and left out of both comparisons.
        std::unordered_map<std::string, ParamDeclPtr> newByName;
        for (const ParamDeclPtr& p : newParams)
        {
            newByName.emplace(p->name(), p);
        }
        // Names in this set are skipped by the selection below. Otherwise a parameter x that
        // turned from in to out would also show up as removed from the one list and added to the
        // other.
        std::unordered_set<std::string> turned;
        for (const ParamDeclPtr& p : oldParams)
        {
            auto it = newByName.find(p->name());
            if (it != newByName.end() && it->second->isOutParam() != p->isOutParam())
            {
                turned.insert(p->name());
                report(RuleId::ParameterDirectionChanged, nd.file, lineOf(it->second), name,
                       "parameter " + quoted(p->name()) + " of " + what + " is now an " +
                           (it->second->isOutParam() ? "out" : "in") + " parameter");
            }
        }
        // In parameters travel in the request and out parameters in the reply, so the two are
        // paired separately. Positions count within the filtered list: a new out parameter placed
        // between two in parameters does not shift them.
        for (bool out : {false, true})
        {
            auto select = [&](const std::vector<ParamDeclPtr>& all)
            {
                std::vector<ParamDeclPtr> list;
                for (const ParamDeclPtr& p : all)
                {
                    if (p->isOutParam() == out && !turned.count(p->name()))
                    {
                        list.push_back(p);
                    }
                }
                return list;
            };
            compareParameters(select(oldParams), select(newParams), out, od, nd, name, what);
        }

        std::set<std::string> oldThrows, newThrows;
        for (const ExceptionPtr& e : o->throwsList())
        {
            oldThrows.insert(e->scopedName());
        }
        for (const ExceptionPtr& e : op->throwsList())
        {
            newThrows.insert(e->scopedName());
        }
        // An exception derived from one the other side lists arrives as
        // that base, which the other side catches.
        std::set<std::string> reported;
        // With Base in the old clause, adding Derived gives no finding. The set of reported names
        // keeps an exception that is listed twice in one clause from being reported twice.
        for (const ExceptionPtr& e : op->throwsList())
        {
            if (!oldThrows.count(e->scopedName()) && !derivesFromListed(e, oldThrows) &&
                reported.insert(e->scopedName()).second)
            {
                report(RuleId::OperationExceptionAdded, nd.file, line, name,
                       "exception " + quoted(e->scopedName()) + " added to the throws clause of " + what);
            }
        }
        // The same test with the sides swapped. If Base is replaced by Derived, the loop above
        // stays silent because Derived has a listed base, but Base is reported here, since it has
        // no base in the new clause.
        for (const ExceptionPtr& e : o->throwsList())
        {
            if (!newThrows.count(e->scopedName()) && !derivesFromListed(e, newThrows) &&
                reported.insert(e->scopedName()).second)
            {
                report(RuleId::OperationExceptionRemoved, nd.file, line, name,
                       "exception " + quoted(e->scopedName()) + " removed from the throws clause of " + what);
            }
        }
        compareMetadata(o->metadata(), op->metadata(), nd, line, name, what);
    }

    // Gets the parameters of one direction at a time, already without those that changed
    // direction. The flag affects the wording of the messages but not the rules.
    void compareParameters(const std::vector<ParamDeclPtr>& o, const std::vector<ParamDeclPtr>& m, bool out,
                           const Def& od, const Def& nd, const std::string& name, const std::string& what)
    {
        const std::string kind = out ? "out parameter " : "parameter ";
        const Pairing p = pairByName(namesOf(o), namesOf(m));
        for (std::size_t i : p.removed)
        {
            report(RuleId::ParameterRemoved, od.file, lineOf(o[i]), name,
                   kind + quoted(o[i]->name()) + " removed from " + what);
        }
        for (std::size_t i : p.added)
        {
            report(RuleId::ParameterAdded, nd.file, lineOf(m[i]), name,
                   kind + quoted(m[i]->name()) + " added to " + what);
        }
        // A renamed parameter is no change at all: C++ passes arguments by
        // position too.
        for (const Pairing::Match& x : p.matched)
        {
            const ParamDeclPtr& after = m[x.newIndex];
            compareUse(o[x.oldIndex]->type(), after->type(), RuleId::ParameterTypeChanged,
                       RuleId::ParameterTypeRespelled, nd, lineOf(after), name,
                       "type of " + kind + quoted(after->name()) + " of " + what);
            compareMetadata(o[x.oldIndex]->metadata(), after->metadata(), nd, lineOf(after), name,
                            kind + quoted(after->name()) + " of " + what);
        }
        if (p.reordered)
        {
            reportReorder(RuleId::ParameterReordered, p, namesOf(o), namesOf(m), m, nd, name,
                          (out ? "out parameters of " : "parameters of ") + what);
        }
    }

    void compareException(const ExceptionPtr& o, const ExceptionPtr& e, const Def& od, const Def& nd)
    {
        // The whole chain is compared, in order, and not just the direct base. A base inserted
        // higher up is therefore reported for the exceptions below it as well.
        auto chain = [](const ExceptionPtr& x)
        {
            std::vector<std::string> names;
            for (const ExceptionPtr& b : x->allBaseExceptions())
            {
                names.push_back(b->scopedName());
            }
            return names;
        };
        const std::vector<std::string> before = chain(o);
        const std::vector<std::string> after = chain(e);
        if (before != after)
        {
            report(RuleId::ExceptionBaseChanged, nd.file, lineOf(e), e->scopedName(),
                   "base exceptions of " + quoted(e->scopedName()) + " changed from " + quotedList(before) + " to " +
                       quotedList(after));
        }
        compareMembers(exceptionMembers, vectorOf(o->dataMembers()), vectorOf(e->dataMembers()), od, nd);
    }

    void compareSequence(const SequencePtr& o, const SequencePtr& q, const Def& nd)
    {
        const std::string what = "sequence " + quoted(q->scopedName());
        compareUse(o->elementType(), q->elementType(), RuleId::SequenceElementChanged, RuleId::SequenceElementRespelled,
                   nd, lineOf(q), q->scopedName(), "element type of " + what);
        // This is the metadata on the element type. The metadata of the sequence itself is
        // compared in compareDefinition.
        compareMetadata(o->elementMetadata(), q->elementMetadata(), nd, lineOf(q), q->scopedName(),
                        "the element of " + what);
    }

    void compareDictionary(const DictionaryPtr& o, const DictionaryPtr& d, const Def& nd)
    {
        const std::string what = "dictionary " + quoted(d->scopedName());
        const int line = lineOf(d);
        // Key and value are separate uses with their own rules, so a change in both gives two
        // findings.
        compareUse(o->keyType(), d->keyType(), RuleId::DictionaryKeyChanged, RuleId::DictionaryKeyRespelled, nd, line,
                   d->scopedName(), "key type of " + what);
        compareUse(o->valueType(), d->valueType(), RuleId::DictionaryValueChanged, RuleId::DictionaryValueRespelled, nd,
                   line, d->scopedName(), "value type of " + what);
        compareMetadata(o->keyMetadata(), d->keyMetadata(), nd, line, d->scopedName(), "the key of " + what);
        compareMetadata(o->valueMetadata(), d->valueMetadata(), nd, line, d->scopedName(), "the value of " + what);
    }

    void compareEnum(const EnumPtr& o, const EnumPtr& e, const Def& od, const Def& nd)
    {
        const std::string name = e->scopedName();
        const std::string of = " of enumeration " + quoted(name);
        const std::vector<EnumeratorPtr> before = vectorOf(o->enumerators());
        const std::vector<EnumeratorPtr> after = vectorOf(e->enumerators());
        const int oldWidth = enumWidth(before.size());
        const int newWidth = enumWidth(after.size());
        // Reported in addition to the enumerators behind it. Going from 127 to 128 enumerators
        // gives this finding and one for the enumerator that was added.
        if (oldWidth != newWidth)
        {
            report(RuleId::EnumWidthChanged, nd.file, lineOf(e), name,
                   "enumeration " + quoted(name) + " now has " + std::to_string(after.size()) +
                       " enumerators and is written in " + std::to_string(newWidth) + " byte" +
                       (newWidth > 1 ? "s" : "") + " instead of " + std::to_string(oldWidth));
        }
        const Pairing p = pairByName(namesOf(before), namesOf(after));
        // One past the highest new place held by a matched enumerator, counting renamed ones; 0 if
        // nothing matched.
        std::size_t lastKept = 0;
        for (const Pairing::Match& x : p.matched)
        {
            lastKept = std::max(lastKept, x.newIndex + 1);
        }
        for (std::size_t i : p.removed)
        {
            report(RuleId::EnumeratorRemoved, od.file, lineOf(before[i]), name,
                   "enumerator " + quoted(before[i]->name()) + of + " removed");
        }
        for (std::size_t i : p.added)
        {
            // A new enumerator ahead of a kept one shifts the value of what follows. For old red,
            // green and new red, blue, green the bound is 3 and blue at 1 is inserted; for new
            // red, green, blue the bound is 2 and blue at 2 is merely added.
            const bool inserted = i < lastKept;
            report(inserted ? RuleId::EnumeratorInserted : RuleId::EnumeratorAdded, nd.file, lineOf(after[i]), name,
                   "enumerator " + quoted(after[i]->name()) + of + (inserted ? " inserted before the end" : " added"));
        }
        for (const Pairing::Match& x : p.matched)
        {
            if (x.renamed)
            {
                report(RuleId::EnumeratorRenamed, nd.file, lineOf(after[x.newIndex]), name,
                       "enumerator " + quoted(before[x.oldIndex]->name()) + of + " renamed to " +
                           quoted(after[x.newIndex]->name()));
            }
        }
        if (p.reordered)
        {
            reportReorder(RuleId::EnumeratorReordered, p, namesOf(before), namesOf(after), after, nd, name,
                          "enumerators" + of);
        }
    }

    void compareConst(const ConstPtr& o, const ConstPtr& k, const Def& nd)
    {
        const std::string name = k->scopedName();
        // Compared by spelling alone, without the split into respelled and re-encoded that
        // compareUse makes.
        if (spelling(o->type()) != spelling(k->type()))
        {
            report(RuleId::ConstantTypeChanged, nd.file, lineOf(k), name,
                   "type of constant " + quoted(name) + " changed from " + quoted(spelling(o->type())) + " to " +
                       quoted(spelling(k->type())));
        }
        // The stored value decides, while the message shows the literal. A literal that is written
        // differently but has an equal value gives no finding.
        if (o->value() != k->value())
        {
            report(RuleId::ConstantValueChanged, nd.file, lineOf(k), name,
                   "value of constant " + quoted(name) + " changed from " + quoted(o->literal()) + " to " +
                       quoted(k->literal()));
        }
        compareMetadata(o->typeMetadata(), k->typeMetadata(), nd, lineOf(k), name,
                        "the type of constant " + quoted(name));
    }

    Side _old;
    Side _new;
    // Not owned; the list must stay alive until run has finished. It is null until setOldFiles is
    // called.
    const std::vector<SchemaFile>* _oldFileList = nullptr;
    FindingList _findings;
};

} // namespace

// The source selection includes the wire findings, so it is the whole list unchanged. For any
// other category just the findings whose rule is in the wire category are kept, in their order.
FindingList selectCategory(const FindingList& findings, Category category)
{
    if (category == Category::Source)
    {
        return findings;
    }
    FindingList out;
    for (const Finding& f : findings)
    {
        if (rule(f.rule).category == Category::Wire)
        {
            out.push_back(f);
        }
    }
    return out;
}

// The sides are not interchangeable: what is missing from the second version counts as removed.
// Both versions have to stay alive during the call, as the checker keeps pointers into their file
// lists.
FindingList compareVersions(const SchemaVersion& oldVersion, const SchemaVersion& newVersion)
{
    Checker checker(oldVersion, newVersion);
    checker.setOldFiles(&oldVersion.files());
    return checker.run();
}

} // namespace Compat
} // namespace Morv
