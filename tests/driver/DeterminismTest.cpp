// The same input gives the same bytes on every run: build caches and
// reproducible builds compare generated files. Separate processes lay out
// their memory differently, so an order that followed node addresses would
// show here as a difference between two runs.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace MorvTest;
using namespace std;
namespace fs = std::filesystem;

namespace
{

TEST(Determinism, TwoRunsWriteTheSameBytes)
{
    const fs::path schemas = fs::path(MORV_TESTS_DIR) / "compile" / "inputs";
    for (const char* name : {"classes/Services.zeq", "exceptions/Errors.zeq", "datatypes/Types.zeq"})
    {
        const fs::path input = schemas / name;
        if (!fs::exists(input))
        {
            ADD_FAILURE() << "missing schema " << input;
            continue;
        }
        ScratchDir first;
        ScratchDir second;
        for (ScratchDir* d : {&first, &second})
        {
            // Written into the current folder, so that the header guards,
            // which hold the output folder, are the same for both runs.
            RunResult r = runTool({"--impl", input.string()}, d->str());
            ASSERT_EQ(r.status, 0) << name << "\n" << r.out << r.err;
        }
        ASSERT_EQ(first.entries(), second.entries()) << name;
        EXPECT_EQ(first.entries().size(), 4u) << name;
        for (const string& file : first.entries())
        {
            EXPECT_EQ(readFile(first.path() / file), readFile(second.path() / file)) << name << ": " << file;
        }
    }
}

} // namespace
