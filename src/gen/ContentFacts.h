#ifndef MORV_GEN_CONTENTFACTS_H
#define MORV_GEN_CONTENTFACTS_H

#include "parser/SyntaxTree.h"

#include <unordered_map>

namespace Morv
{

// What the visitors ask about everything a container holds, at any depth:
// the same answers as Container's recursive contains queries, with the
// same reading (every definition, included ones too).
struct ContentFacts
{
    bool classDecl = false;
    bool nonLocalClassDecl = false;
    bool classDef = false;
    bool nonLocalClassDef = false;
    // A class definition that is not abstract.
    bool concreteClassDef = false;
    bool nonLocalException = false;
    // Some definition inside carries the entry "ami".
    bool amiMetadata = false;
};

// The facts of the unit and of its modules, found by one walk over a
// subtree instead of one walk per question, per visitor and per module.
// The answers of the unit and of every module the walk passes are kept;
// a walk ends early once every fact of its container is true, and a
// module it skipped is walked when it is first asked about. The tree must
// not change while a table holds answers about it.
class ContentFactsTable
{
public:
    const ContentFacts& of(const Container* container);
    const ContentFacts& of(const UnitPtr& unit) { return of(unit.get()); }
    const ContentFacts& of(const ModulePtr& module) { return of(static_cast<const Container*>(module.get())); }

private:
    ContentFacts walk(const Container* container);

    std::unordered_map<const Container*, ContentFacts> _known;
};

// A visitor's table: the generator's shared one when it passes one, else
// one of the visitor's own.
class ContentFactsSource
{
public:
    explicit ContentFactsSource(ContentFactsTable* shared) : _table(shared ? *shared : _own) {}
    ContentFactsSource(const ContentFactsSource&) = delete;
    ContentFactsSource& operator=(const ContentFactsSource&) = delete;

    template <class P> const ContentFacts& of(const P& container) { return _table.of(container); }

private:
    ContentFactsTable _own;
    ContentFactsTable& _table;
};

} // namespace Morv

#endif
