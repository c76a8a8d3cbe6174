#ifndef MORV_CPPMAP_METADATA_H
#define MORV_CPPMAP_METADATA_H

// The metadata queries the generator units share: the wide-string default
// carried through nested scopes, and the deprecation prefix.

#include "parser/SyntaxTree.h"

#include <string>
#include <vector>

namespace Morv
{

// The saved defaults of the scopes a visitor is inside, innermost last.
typedef std::vector<bool> WideStringStack;

// Saves current and returns the default inside the definition: true for
// "cpp:type:wstring", false for "cpp:type:string", else current.
bool enterWideStringScope(const ContainedPtr& definition, WideStringStack& stack, bool current);
// Returns the default saved by the matching enterWideStringScope.
bool leaveWideStringScope(WideStringStack& stack);

// The wide-string default of a visitor as it walks nested scopes: a scope
// that says "cpp:type:wstring" or "cpp:type:string" sets it for everything
// inside until an inner one says otherwise, and leaving the scope restores
// what held outside. Every enter is matched by one leave, for exactly the
// nodes the visitor entered.
class WideStringScope
{
public:
    void enter(const ContainedPtr& definition);
    void leave();
    // The default at the current place, for the type strings' useWide.
    bool isWide() const { return _wide; }

private:
    bool _wide = false;
    WideStringStack _saved;
};

// The default inside the definition as a visitor finds it on entering the
// definition: the mark of the definition itself or of the innermost
// enclosing definition that has one, else false. A member inherited from a
// base defined under other marks is spelled as its own definition spells
// it, whatever the default of the class that inherits it.
bool wideStringDefaultOf(const ContainedPtr& definition);

// "ZEQ_DEPRECATED_API " when the operation, or else its class, has an entry
// beginning with "deprecate"; empty otherwise. The class may be null.
std::string deprecationPrefix(const OperationPtr& operation, const ClassDefPtr& cls);

} // namespace Morv

#endif
