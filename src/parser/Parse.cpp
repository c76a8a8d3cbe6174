// Unit::parse, kept apart from the rest of the parse state because it is the
// only part that needs the generated scanner and parser.

#include "parser/ParserEntry.h"
#include "parser/SyntaxTree.h"

#include <sys/stat.h>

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

    // The registry grows with the input, about one definition per twenty
    // bytes of text; sized from the start, it is not rebuilt (and its old
    // slot arrays freed) again and again on the way up.
    struct stat st;
    if (input && fstat(fileno(input), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    {
        reserveRegistry(static_cast<size_t>(st.st_size) / 16);
    }
    return finishParse(runGrammar(input, debug));
}
