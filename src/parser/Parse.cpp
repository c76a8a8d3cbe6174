// Unit::parse, kept apart from the rest of the parse state because it is the
// only part that needs the generated scanner and parser.

#include "parser/ParserEntry.h"
#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

using namespace std;
using namespace Morv;

int Unit::parse(const string& fileName, FILE* input, bool debug)
{
    currentUnit = this;

    // Both stacks end empty and the global reference is cleared on every
    // way out, also when the grammar throws: the container stack holds the
    // unit itself, which would otherwise be a cycle that outlives destroy.
    struct Reset
    {
        Unit* unit;
        ~Reset()
        {
            unit->_containerStack.clear();
            unit->_definitionContextStack.clear();
            unit->_writtenNames.clear();
            currentUnit = nullptr;
        }
    } reset{this};

    _pendingComment.clear();
    _currentLine = 1;
    _currentIncludeDepth = 0;
    _mainFile = ZeqUtilInternal::absolutePath(fileName);
    _fullNameCache[fileName] = _mainFile;

    openContainer(this);
    openDefinitionContext();
    _writtenNames.back() = fileName;

    int status = runGrammar(input, debug);
    return (status != 0 || _errors != 0) ? 1 : 0;
}
