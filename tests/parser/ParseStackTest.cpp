// The parser's growing stacks and the depth of open nesting kept beside
// them, on a made-up automaton: state 0 opens something, state 1 completes
// an element of three entries, state 2 is a run state.

#include "parser/ParseStack.h"
#include "parser/SyntaxTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Morv;
using namespace std;

namespace
{

const unsigned char elementLength[] = {0, 3, 0};
const bool runState[] = {false, false, true};
const ListStates states = {elementLength, runState, 3};

// A stack of states driven the way the parser drives it: after every push
// or pop the depth is told of the new top.
class Driver
{
public:
    Driver() : _depth(states, 4) {}

    // Returns what the depth says of the push.
    bool push(int state)
    {
        _stack.push_back(state);
        _depth.reserve(_stack.size());
        return note();
    }

    void pop(size_t n)
    {
        _stack.resize(_stack.size() - n);
        EXPECT_FALSE(note());
    }

    // A reduction pops its symbols and pushes its result before the notice.
    bool reduce(size_t n, int state)
    {
        _stack.resize(_stack.size() - n);
        _stack.push_back(state);
        return note();
    }

    int depth() const { return _depth.depth(); }

private:
    bool note()
    {
        const ptrdiff_t top = static_cast<ptrdiff_t>(_stack.size()) - 1;
        return _depth.noteTop(top, top >= 0 ? _stack[top] : 0, top > 0 ? _stack[top - 1] : 0);
    }

    NestingDepth _depth;
    vector<int> _stack;
};

TEST(NestingDepthTest, CountsOnlyOpenEntries)
{
    struct Step
    {
        const char* what;
        size_t pop; // entries popped first
        int push;   // state pushed then, or -1
        int depth;
    };
    const Step steps[] = {
        {"bottom", 0, 0, 1},
        {"an element begins", 0, 0, 2},
        {"it goes on", 0, 0, 3},
        {"it completes: its three entries leave the count", 0, 1, 1},
        {"the next element begins", 0, 0, 2},
        {"popped back to the completed element", 1, -1, 1},
        {"its last entry popped: the others count again", 1, -1, 3},
        {"popped to the bottom", 2, -1, 1},
        {"one entry of a run state counts", 0, 2, 2},
        {"a second one completes the first", 0, 2, 2},
        {"and a third the second", 0, 2, 2},
        {"the third reduced to an opening: the second counts again", 1, 0, 3},
        {"the second and the opening reduced to one", 2, 0, 3},
        {"the first and the opening reduced to one", 2, 0, 2},
        {"an element completed on top", 0, 0, 3},
        {"", 0, 0, 4},
        {"", 0, 1, 2},
        {"a reduction to the state that completes an element", 2, 1, 1},
    };
    Driver d;
    for (const Step& s : steps)
    {
        if (s.push < 0)
        {
            d.pop(s.pop);
        }
        else if (s.pop > 0)
        {
            EXPECT_FALSE(d.reduce(s.pop, s.push)) << s.what;
        }
        else
        {
            EXPECT_FALSE(d.push(s.push)) << s.what;
        }
        EXPECT_EQ(d.depth(), s.depth) << s.what;
    }
}

TEST(NestingDepthTest, ReportsThePushThatReachesTheLimit)
{
    // Completed elements between the openings take no part of the limit.
    Driver d;
    int pushes = 0;
    while (d.depth() + 3 < NestingDepth::limit - 1)
    {
        ASSERT_FALSE(d.push(0));
        ASSERT_FALSE(d.push(0));
        ASSERT_FALSE(d.push(0));
        ASSERT_FALSE(d.push(1));
        ASSERT_FALSE(d.push(0));
        pushes += 5;
    }
    while (d.depth() < NestingDepth::limit - 1)
    {
        ASSERT_FALSE(d.push(0));
    }
    EXPECT_EQ(d.depth(), NestingDepth::limit - 1);
    EXPECT_GT(pushes, NestingDepth::limit);
    EXPECT_TRUE(d.push(0));
    // A reduction whose result reaches the limit reports too.
    EXPECT_TRUE(d.reduce(1, 2));
    // A pop never reports, even when it uncovers open entries.
    d.pop(1);
    EXPECT_FALSE(d.push(1));
    d.pop(1);
    EXPECT_FALSE(d.reduce(1, 2));
}

TEST(ParseStackTest, GrowMovesTheValuesIntoLargerStacks)
{
    // The parser's own arrays, as it hands them over when they are full.
    short ownStates[4] = {0, 1, 2, 3};
    GrammarBasePtr ownValues[4];
    vector<GrammarBase*> objects;
    for (GrammarBasePtr& v : ownValues)
    {
        v = new GrammarBase;
        objects.push_back(v.get());
    }

    ParseStack<short, GrammarBasePtr> stack(states, 4);
    short* s = ownStates;
    GrammarBasePtr* v = ownValues;
    ptrdiff_t capacity = 4;
    ASSERT_TRUE(stack.grow(&s, sizeof ownStates, &v, sizeof ownValues, &capacity));
    EXPECT_EQ(capacity, 8);
    EXPECT_NE(s, ownStates);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(s[i], i);
        EXPECT_EQ(v[i].get(), objects[i]);
        // Moved, not copied: the old entry lets go and the count stays one.
        EXPECT_EQ(ownValues[i].get(), nullptr);
        EXPECT_EQ(v[i]->__getRef(), 1);
    }

    // A second growth leaves the first heap stacks behind.
    ASSERT_TRUE(stack.grow(&s, 4 * sizeof(short), &v, 4 * sizeof(GrammarBasePtr), &capacity));
    EXPECT_EQ(capacity, 16);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].get(), objects[i]);
        EXPECT_EQ(v[i]->__getRef(), 1);
    }
}

TEST(ParseStackTest, GrowThatCannotBeMetChangesNothing)
{
    // The parser then reports "memory exhausted" and gives up, with its
    // stacks and their values as they were.
    short ownStates[2] = {0, 1};
    GrammarBasePtr ownValues[2] = {new GrammarBase, new GrammarBase};
    const ptrdiff_t capacities[] = {PTRDIFF_MAX, PTRDIFF_MAX / 2 + 1, PTRDIFF_MAX / 4};
    for (ptrdiff_t c : capacities)
    {
        ParseStack<short, GrammarBasePtr> stack(states, 2);
        short* s = ownStates;
        GrammarBasePtr* v = ownValues;
        ptrdiff_t capacity = c;
        EXPECT_FALSE(stack.grow(&s, sizeof ownStates, &v, sizeof ownValues, &capacity)) << c;
        EXPECT_EQ(capacity, c);
        EXPECT_EQ(s, ownStates);
        EXPECT_EQ(v, ownValues);
        EXPECT_NE(ownValues[0].get(), nullptr);
        EXPECT_NE(ownValues[1].get(), nullptr);
    }
}

} // namespace
