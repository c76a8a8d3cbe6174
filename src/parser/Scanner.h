#ifndef MORV_SCANNER_H
#define MORV_SCANNER_H

// The lexical scanner of Morv text. One input is scanned at a time; the
// scanner reports positions, comments and lexical errors to the current
// parse state (Morv::currentUnit), which must be set while it runs.

#include "parser/SyntaxTree.h"

#include <cstdio>

namespace Morv
{

// Makes the stream the scanner's input and starts a fresh file: at the
// beginning of a line, with nothing buffered from any earlier input.
void setScannerInput(std::FILE* input);

// Returns the code of the next token (0 at the end of the input). Tokens that
// carry a value store a fresh record in *value; the others leave it alone.
int nextToken(GrammarBasePtr* value);

// Releases the read buffers of the current input. setScannerInput does this
// too, so calling it is only needed to free the memory early.
void releaseScannerInput();

// Ends the process after a read error or memory exhaustion in the scanner.
[[noreturn]] void scannerFatalError(const char* message);

} // namespace Morv

#endif
