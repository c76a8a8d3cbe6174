// Open nesting of the parser's stack entries.

#include "parser/ParseStack.h"

using namespace std;
using namespace Morv;

NestingDepth::NestingDepth(const ListStates& states, size_t capacity) : _states(states), _depths(capacity), _top(-1) {}

void NestingDepth::reserve(size_t capacity)
{
    if (_depths.size() < capacity)
    {
        _depths.resize(capacity);
    }
}

bool NestingDepth::noteTop(ptrdiff_t top, int state, int stateBelow)
{
    // Between two notices the parser only pops, or pushes one entry; so
    // after a push every entry under the new top is as it was noted.
    if (top <= _top)
    {
        _top = top;
        return false;
    }
    _top = top;
    int depth = top > 0 ? _depths[top - 1] : 0;
    if (state >= 0 && state < _states.stateCount)
    {
        // The entries of a completed element leave the count, the new one
        // among them.
        const int length = _states.elementLength[state];
        if (length > 0)
        {
            _depths[top] = depth + 1 - length;
            return false;
        }
        if (_states.runState[state] && top > 0 && stateBelow == state)
        {
            // The entry below is now a completed element, the new one takes
            // its place.
            _depths[top] = depth;
            return false;
        }
    }
    _depths[top] = depth + 1;
    return _depths[top] >= limit;
}

int NestingDepth::depth() const
{
    return _top < 0 ? 0 : _depths[_top];
}
