/*
 * Answers yes-or-no questions about a container's contents by folding its children's facts
 * together. A lookup that misses the table starts a recursive walk, which goes back through the
 * table for nested modules and straight down for other containers. Facts only ever turn from false
 * to true, so the order of children does not affect the result.
 */
#include "gen/ContentFacts.h"

#include "cppmap/MetadataKeys.h"

using namespace std;

namespace
{

bool allTrue(const Morv::ContentFacts& f)
{
    return f.classDecl && f.nonLocalClassDecl && f.classDef && f.nonLocalClassDef && f.concreteClassDef &&
           f.nonLocalException && f.amiMetadata;
}

// Or-ing keeps what the outer container already found; plain assignment would let a later, emptier
// child erase it.
void merge(Morv::ContentFacts& f, const Morv::ContentFacts& inner)
{
    f.classDecl = f.classDecl || inner.classDecl;
    f.nonLocalClassDecl = f.nonLocalClassDecl || inner.nonLocalClassDecl;
    f.classDef = f.classDef || inner.classDef;
    f.nonLocalClassDef = f.nonLocalClassDef || inner.nonLocalClassDef;
    f.concreteClassDef = f.concreteClassDef || inner.concreteClassDef;
    f.nonLocalException = f.nonLocalException || inner.nonLocalException;
    f.amiMetadata = f.amiMetadata || inner.amiMetadata;
}

} // namespace

const Morv::ContentFacts& Morv::ContentFactsTable::of(const Container* container)
{
    const auto known = _known.find(container);
    if (known != _known.end())
    {
        return known->second;
    }
    // The walk may itself add entries for nested modules, so the insertion looks up its place
    // afresh instead of reusing the iterator. References handed out earlier survive, since
    // unordered_map does not move its elements when it grows.
    const ContentFacts facts = walk(container);
    return _known.emplace(container, facts).first->second;
}

// Raw pointers throughout: a handle would write a reference count into every
// node it passes.
Morv::ContentFacts Morv::ContentFactsTable::walk(const Container* container)
{
    using ZeqUtil::HandleDetail::rememberedDynamicCast;

    ContentFacts facts;
    for (const ContainedPtr& child : container->contents())
    {
        Contained* const c = child.get();
        if (const ClassDecl* const d = rememberedDynamicCast<ClassDecl>(c))
        {
            facts.classDecl = true;
            facts.nonLocalClassDecl = facts.nonLocalClassDecl || !d->isLocal();
        }
        if (const ClassDef* const d = rememberedDynamicCast<ClassDef>(c))
        {
            facts.classDef = true;
            facts.nonLocalClassDef = facts.nonLocalClassDef || !d->isLocal();
            facts.concreteClassDef = facts.concreteClassDef || !d->isAbstract();
        }
        if (const Exception* const e = rememberedDynamicCast<Exception>(c))
        {
            facts.nonLocalException = facts.nonLocalException || !e->isLocal();
        }
        // Tests the child itself; an entry on the walked container counts only towards the
        // container around it.
        facts.amiMetadata = facts.amiMetadata || c->hasMetadataEntry(MetadataEntry::ami);

        if (const Container* const inner = rememberedDynamicCast<Container>(c))
        {
            // Modules are asked about by name later; other containers only
            // as part of the one that holds them.
            merge(facts, rememberedDynamicCast<Module>(c) ? of(inner) : walk(inner));
        }
        if (allTrue(facts))
        {
            break;
        }
    }
    return facts;
}
