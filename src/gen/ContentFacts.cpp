#include "gen/ContentFacts.h"

#include "cppmap/MetadataKeys.h"

using namespace std;

namespace
{

bool allTrue(const Morv::ContentFacts& f)
{
    return f.classDecl && f.nonLocalClassDecl && f.classDef && f.nonLocalClassDef && f.amiMetadata;
}

} // namespace

const Morv::ContentFacts& Morv::ContentFactsTable::of(const Container* container)
{
    const auto known = _known.find(container);
    if (known != _known.end())
    {
        return known->second;
    }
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
        }
        facts.amiMetadata = facts.amiMetadata || c->hasMetadataEntry(MetadataEntry::ami);

        if (const Container* const inner = rememberedDynamicCast<Container>(c))
        {
            // Modules are asked about by name later; other containers only
            // as part of the one that holds them.
            const ContentFacts innerFacts = rememberedDynamicCast<Module>(c) ? of(inner) : walk(inner);
            facts.classDecl = facts.classDecl || innerFacts.classDecl;
            facts.nonLocalClassDecl = facts.nonLocalClassDecl || innerFacts.nonLocalClassDecl;
            facts.classDef = facts.classDef || innerFacts.classDef;
            facts.nonLocalClassDef = facts.nonLocalClassDef || innerFacts.nonLocalClassDef;
            facts.amiMetadata = facts.amiMetadata || innerFacts.amiMetadata;
        }
        if (allTrue(facts))
        {
            break;
        }
    }
    return facts;
}
