#ifndef MORV_TESTS_TREE_FIXTURE_H
#define MORV_TESTS_TREE_FIXTURE_H

// Parses Morv text (already preprocessed: no directives other than line
// markers) into a Unit, for tests of the layers above the parser. Writers
// in memory catch what a generator unit writes.

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>

namespace MorvTest
{

// The given lines joined by line feeds (none after the last), so that every
// line of an expected text stands on its own, whitespace-only ones included.
inline std::string lines(std::initializer_list<const char*> l)
{
    std::string r;
    bool first = true;
    for (const char* s : l)
    {
        if (!first)
        {
            r += '\n';
        }
        first = false;
        r += s;
    }
    return r;
}

class TreeFixture : public ::testing::Test
{
protected:
    static constexpr const char* mainFile = "/work/t/Test.zeq";

    void TearDown() override { reset(); }

    void reset()
    {
        if (unit)
        {
            unit->destroy();
            unit = nullptr;
        }
        diagnostics.str("");
    }

    // Parses text as the main file; the parse must succeed without any
    // diagnostic, or the test fails with them. Text after a line marker
    //     #line 1 "/work/t/Other.zeq"
    // belongs to an included file until a marker names the main file again.
    Morv::UnitPtr parse(const std::string& text, bool allowReservedPrefix = false, bool caseSensitive = false)
    {
        reset();
        unit = Morv::Unit::create(allowReservedPrefix, caseSensitive);
        unit->setDiagnosticStream(diagnostics);
        const std::string full = std::string("#line 1 \"") + mainFile + "\"\n" + text;
        FILE* f = tmpfile();
        if (!f)
        {
            ADD_FAILURE() << "no temporary file";
            return unit;
        }
        fputs(full.c_str(), f);
        rewind(f);
        const int status = unit->parse(mainFile, f, false);
        fclose(f);
        EXPECT_EQ(status, 0) << diagnostics.str();
        EXPECT_EQ(diagnostics.str(), "") << "the text must parse without diagnostics";
        return unit;
    }

    // The definition of the given scoped name (the first one registered).
    template <class T> ZeqUtil::Handle<T> find(const std::string& scopedName)
    {
        Morv::ContainedList l = unit->findByScopedName(scopedName);
        ZeqUtil::Handle<T> r = l.empty() ? ZeqUtil::Handle<T>() : ZeqUtil::Handle<T>::dynamicCast(l.front());
        EXPECT_TRUE(r) << scopedName << " is not defined as the expected kind";
        return r;
    }

    // Runs a visitor built over two in-memory writers on the main file's
    // definitions and keeps what each writer received.
    template <class V, class... Args> void runVisitor(Args&&... args)
    {
        ZeqUtilInternal::Output h;
        ZeqUtilInternal::Output c;
        h.openInMemory();
        c.openInMemory();
        V v(h, c, std::forward<Args>(args)...);
        unit->visit(&v, false);
        header = h.contents();
        source = c.contents();
    }

    Morv::UnitPtr unit;
    std::ostringstream diagnostics;
    std::string header;
    std::string source;
};

} // namespace MorvTest

#endif
