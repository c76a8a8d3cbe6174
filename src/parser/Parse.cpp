// Unit::parse, kept apart from the rest of the parse state because it is the
// only part that needs the generated scanner and parser.

#include "parser/ParserEntry.h"
#include "parser/SyntaxTree.h"

using namespace std;
using namespace Morv;

int Unit::parse(const string& fileName, FILE* input, bool debug)
{
    currentUnit = this;

    // The global reference is cleared and both stacks end empty on every way
    // out, also when the grammar throws: the container stack holds the unit
    // itself, a cycle that would otherwise outlive destroy.
    struct Reset
    {
        Unit* unit;
        ~Reset()
        {
            unit->finishParse(0);
            currentUnit = nullptr;
        }
    } reset{this};

    startParse(fileName);
    return finishParse(runGrammar(input, debug));
}
