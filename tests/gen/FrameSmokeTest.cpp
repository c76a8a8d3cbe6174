// The tree fixture and an in-memory writer work together: a visitor run
// over a parsed file writes into memory.

#include "common/TreeFixture.h"
#include "gen/TypesVisitor.h"

using namespace MorvTest;

namespace
{

class FixtureSmoke : public TreeFixture
{
};

TEST_F(FixtureSmoke, ParsesAndRunsAVisitor)
{
    parse("module M { struct S { int a; }; };");
    ASSERT_TRUE(find<Morv::Struct>("::M::S"));
    runVisitor<Morv::TypesVisitor>(std::string());
    SUCCEED();
}

} // namespace
