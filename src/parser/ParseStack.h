#ifndef MORV_PARSE_STACK_H
#define MORV_PARSE_STACK_H

// The parser's stacks once they outgrow the parser's own small arrays, and
// the nesting depth that bounds them.
//
// An entry of the parser's stack belongs either to an opening that waits
// for its closing (a module's keyword, name and brace, the header of a
// structure, the start of a type list) or to a completed element of a
// right-recursive list (a definition and its semicolon, an enumerator and
// its comma), which stays on the stack until the whole list is reduced.
// Only the first kind is nesting: the parser gives up with "memory
// exhausted" when that count reaches the limit, exactly where a stack of
// that many entries used to overflow, while flat lists take only memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace Morv
{

// What the automaton's states say about the entries under them.
struct ListStates
{
    // Per state: when the state is pushed, the number of entries up to and
    // including it that make up a completed list element; 0 for states
    // that open or continue something.
    const unsigned char* elementLength;
    // Per state: the state after an element of one symbol that may also end
    // its list; such an entry directly above another one completes the
    // lower one.
    const bool* runState;
    int stateCount;
};

// The depth of open nesting of every stack entry, kept up to date from the
// parser's notices of its stack top.
class NestingDepth
{
public:
    // Open nesting allowed, in stack entries: what the fixed stack held.
    static constexpr int limit = 10000;

    NestingDepth(const ListStates& states, std::size_t capacity);

    // Makes room for entries up to capacity; throws std::bad_alloc.
    void reserve(std::size_t capacity);

    // To be called after every push and after the pops of error recovery,
    // with the index of the top entry, its state and the state under it
    // (ignored for the bottom entry); a reduction may pop and push before
    // the call. Returns true when the top entry is new and brings the open
    // nesting to the limit; pops alone never do.
    bool noteTop(std::ptrdiff_t top, int state, int stateBelow);

    // The open nesting up to and including the top entry.
    int depth() const;

private:
    const ListStates& _states;
    // _depths[i]: open nesting of the entries 0 to i; _noted[i]: the state
    // of entry i when it was last noticed.
    std::vector<int> _depths;
    std::vector<int> _noted;
    std::ptrdiff_t _top;
};

// Storage for the state and value stacks after their first overflow. The
// parser relocates into it through grow; the values are moved, so handles
// keep their counts exact.
template <class State, class Value> class ParseStack
{
public:
    ParseStack(const ListStates& states, std::size_t initialCapacity) : _depth(states, initialCapacity) {}

    ParseStack(const ParseStack&) = delete;
    ParseStack& operator=(const ParseStack&) = delete;

    // The parser's overflow hook: *states and *values hold the entries in
    // use (given in bytes) of stacks of *capacity entries. Moves them into
    // stacks twice as large and returns true; returns false, with
    // everything unchanged, when memory runs out.
    bool grow(State** states, std::size_t stateBytes, Value** values, std::size_t valueBytes, std::ptrdiff_t* capacity)
    {
        const std::size_t used = std::min(stateBytes / sizeof(State), valueBytes / sizeof(Value));
        if (*capacity <= 0 || *capacity > PTRDIFF_MAX / 2)
        {
            return false;
        }
        const std::size_t size = 2 * static_cast<std::size_t>(*capacity);
        try
        {
            _depth.reserve(size);
            std::vector<State> newStates(size);
            std::vector<Value> newValues(size);
            std::copy(*states, *states + used, newStates.begin());
            std::move(*values, *values + used, newValues.begin());
            // The old storage, when it is ours, goes with the temporaries.
            _states.swap(newStates);
            _values.swap(newValues);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        catch (const std::length_error&)
        {
            return false;
        }
        *states = _states.data();
        *values = _values.data();
        *capacity = static_cast<std::ptrdiff_t>(size);
        return true;
    }

    bool noteTop(const State* bottom, const State* top)
    {
        const std::ptrdiff_t index = top - bottom;
        return _depth.noteTop(index, *top, index > 0 ? top[-1] : 0);
    }

    int depth() const { return _depth.depth(); }

private:
    NestingDepth _depth;
    std::vector<State> _states;
    std::vector<Value> _values;
};

} // namespace Morv

#endif
