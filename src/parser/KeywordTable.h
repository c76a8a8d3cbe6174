#ifndef MORV_KEYWORD_TABLE_H
#define MORV_KEYWORD_TABLE_H

// Keywords and the lexical form rules of identifiers. Diagnostics go to the
// current parse state (Morv::currentUnit).

#include <string>

namespace Morv
{

// Reports every lexical form rule the name breaks (underscores, reserved
// suffixes); the name is still usable afterwards.
void checkIdentifierForm(const std::string& name);

// Returns the token code of the keyword that name spells, ignoring case, or
// ZEQ_IDENTIFIER. A keyword written with the wrong capitalization is reported
// and name is replaced by the keyword's own spelling.
int classifyWord(std::string& name);

// The keyword's token code when word equals a keyword up to case (its own
// spelling is then stored in keyword), 0 otherwise. Reports nothing.
int lookupKeyword(const std::string& word, std::string& keyword);

} // namespace Morv

#endif
