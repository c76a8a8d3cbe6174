/*
 * Answers metadata questions for generator code. The wide-string default is tracked in two ways: a
 * stack that follows a visitor in and out of scopes, and a walk outwards from a single definition
 * that needs no visitor. Both test the wide mark before the narrow one, so they agree on a
 * definition that carries both.
 */
#include "cppmap/Metadata.h"
#include "cppmap/MetadataKeys.h"

using namespace std;

bool Morv::enterWideStringScope(const ContainedPtr& definition, WideStringStack& stack, bool current)
{
    // Pushed even when the definition is null or has no mark, so that each enter leaves exactly
    // one entry for its leave to pop.
    stack.push_back(current);
    if (definition)
    {
        if (definition->hasMetadataEntry(MetadataEntry::wideString))
        {
            return true;
        }
        if (definition->hasMetadataEntry(MetadataEntry::narrowString))
        {
            return false;
        }
    }
    return current;
}

bool Morv::leaveWideStringScope(WideStringStack& stack)
{
    // An unbalanced leave is a visitor bug; answering the default of a
    // fresh visitor keeps the output sane instead of reading past the end.
    if (stack.empty())
    {
        return false;
    }
    const bool saved = stack.back();
    stack.pop_back();
    return saved;
}

void Morv::WideStringScope::enter(const ContainedPtr& definition)
{
    _wide = enterWideStringScope(definition, _saved, _wide);
}

void Morv::WideStringScope::leave()
{
    _wide = leaveWideStringScope(_saved);
}

bool Morv::wideStringDefaultOf(const ContainedPtr& definition)
{
    // The cast gives null once the container is not itself a contained definition, which ends the
    // walk.
    for (ContainedPtr c = definition; c; c = ContainedPtr::dynamicCast(c->container()))
    {
        if (c->hasMetadataEntry(MetadataEntry::wideString))
        {
            return true;
        }
        if (c->hasMetadataEntry(MetadataEntry::narrowString))
        {
            return false;
        }
    }
    return false;
}

string Morv::deprecationPrefix(const OperationPtr& operation, const ClassDefPtr& cls)
{
    string entry;
    // Only the presence of an entry counts; its text is not used.
    if ((operation && operation->metadataWithPrefix(MetadataEntry::deprecatePrefix, entry)) ||
        (cls && cls->metadataWithPrefix(MetadataEntry::deprecatePrefix, entry)))
    {
        return "ZEQ_DEPRECATED_API ";
    }
    return string();
}
