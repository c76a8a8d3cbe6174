// The rule table: ids that CI configurations name must stay well formed,
// unique and found by name.

#include "compat/Rules.h"

#include <gtest/gtest.h>

#include <set>

using namespace Morv::Compat;
using namespace std;

namespace
{

TEST(Rules, TableFollowsTheEnumerationAndNamesAreWellFormed)
{
    set<string> names;
    const vector<Rule>& all = allRules();
    for (size_t i = 0; i < all.size(); ++i)
    {
        const Rule& r = all[i];
        EXPECT_EQ(static_cast<size_t>(r.id), i) << r.name;
        EXPECT_EQ(&rule(r.id), &r) << r.name;
        const string name = r.name;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"), string::npos) << name;
        EXPECT_NE(name.front(), '_') << name;
        EXPECT_NE(name.back(), '_') << name;
        const string reason = r.reason;
        EXPECT_FALSE(reason.empty()) << name;
        EXPECT_EQ(reason.find_first_of("\n\t"), string::npos) << name << ": the reason is one line";
        EXPECT_EQ(findRule(name), &r);
    }
    EXPECT_EQ(findRule("NO_SUCH_RULE"), nullptr);
}

// Rules whose reason says "meaning" are the ones an exchange of bytes cannot
// show failing; they must stay WIRE so that --category wire reports them.
TEST(Rules, BreaksInMeaningAreWire)
{
    for (RuleId id : {RuleId::OperationExceptionAdded, RuleId::OperationExceptionRemoved, RuleId::ParameterReordered,
                      RuleId::StructMemberReordered, RuleId::EnumeratorReordered})
    {
        EXPECT_EQ(rule(id).category, Category::Wire) << rule(id).name;
        EXPECT_NE(string(rule(id).reason).find("meaning"), string::npos) << rule(id).name;
    }
    for (RuleId id : {RuleId::StructMemberRenamed, RuleId::SequenceElementRespelled, RuleId::LocalDefinitionChanged,
                      RuleId::MappingMetadataChanged, RuleId::ConstantValueChanged})
    {
        EXPECT_EQ(rule(id).category, Category::Source) << rule(id).name;
    }
}

// An appended enumerator keeps the bytes of the old values, but the first
// time a new peer sends it an old reader refuses the message (the wire test
// shows it whenever the new value is drawn): no wire-only run may pass it.
TEST(Rules, ValuesOnlyTheNewVersionHasAreWire)
{
    EXPECT_EQ(rule(RuleId::EnumeratorAdded).category, Category::Wire);
}

} // namespace
