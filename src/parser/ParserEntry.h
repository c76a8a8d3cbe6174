#ifndef MORV_PARSER_ENTRY_H
#define MORV_PARSER_ENTRY_H

// The seam between the parse state and the generated scanner and parser.

#include <cstdio>

namespace Morv
{

// Makes input the scanner's input, turns the parser trace on when debug is
// set, and parses the whole input, reporting through Morv::currentUnit.
// Returns 0 when the input was accepted and non-zero when the parser gave up.
int runGrammar(std::FILE* input, bool debug);

} // namespace Morv

#endif
