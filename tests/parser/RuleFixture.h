#ifndef MORV_TESTS_RULE_FIXTURE_H
#define MORV_TESTS_RULE_FIXTURE_H

// A Unit with an open main-file context whose diagnostics are captured, for
// tests that build trees through the add and lookup operations directly.

#include "parser/SyntaxTree.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace MorvTest
{

class RuleFixture : public ::testing::Test
{
protected:
    static constexpr const char* mainFile = "/work/r/a.zeq";

    void SetUp() override { make(false, false); }

    void TearDown() override
    {
        if (unit)
        {
            unit->destroy();
            unit = nullptr;
        }
    }

    // A fresh unit with the two command-line switches, positioned on line 1
    // of the main file.
    void make(bool allowReservedPrefix, bool caseSensitive)
    {
        TearDown();
        out.str("");
        unit = Morv::Unit::create(allowReservedPrefix, caseSensitive);
        unit->setDiagnosticStream(out);
        unit->startParse(mainFile);
        unit->applyLineMarker(std::string("#line 1 \"") + mainFile + "\"");
        unit->advanceLine();
    }

    // Continues in a file included by the main file (include depth 1).
    void enterIncludedFile() { unit->applyLineMarker("#line 1 \"/work/r/inc.zeq\""); }

    Morv::BuiltinPtr b(Morv::BuiltinKind k) { return unit->builtin(k); }

    // The diagnostics so far, one per element, without the "file:line: "
    // prefix; the capture is emptied.
    std::vector<std::string> messages()
    {
        std::vector<std::string> result;
        std::istringstream in(out.str());
        std::string line;
        const std::string prefix = std::string(mainFile) + ":";
        while (std::getline(in, line))
        {
            if (line.compare(0, prefix.size(), prefix) == 0)
            {
                std::string::size_type colon = line.find(": ", prefix.size());
                if (colon != std::string::npos)
                {
                    line = line.substr(colon + 2);
                }
            }
            result.push_back(line);
        }
        out.str("");
        return result;
    }

    Morv::UnitPtr unit;
    std::ostringstream out;
};

typedef std::vector<std::string> Messages;

template <class L> std::vector<std::string> scopedNamesOf(const L& l)
{
    std::vector<std::string> r;
    for (const auto& c : l)
    {
        r.push_back(c->scopedName());
    }
    return r;
}

// Runs work on a thread with a small stack and waits for it. A walk that
// recursed once per link of a long chain of types would overflow that stack
// at a depth a test builds in moments, where the main thread's stack would
// need chains of hundreds of thousands of nodes. Keep assertions out of
// work: record results and check them afterwards.
inline void onSmallStack(const std::function<void()>& work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attributes,
        [](void* arg) -> void*
        {
            (*static_cast<const std::function<void()>*>(arg))();
            return nullptr;
        },
        const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(started, 0);
    pthread_join(thread, nullptr);
}

// How deep the chains of the tests that use onSmallStack are.
constexpr int longChain = 20000;

} // namespace MorvTest

#endif
