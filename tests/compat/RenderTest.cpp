// The two renderers of the findings, and the rule listing.

#include "compat/Render.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Morv::Compat;
using namespace std;

namespace
{

// Gives the text and the JSON renderer the same two findings and compares the whole output, then
// reads the rule listing back line by line against the rule table. The second finding holds
// quotes, a backslash, a tab and a control character, which the text form passes through and the
// JSON form must escape.
const FindingList findings = {
    {RuleId::StructMemberAdded, "shop/Item.zeq", 12, "::Shop::Item", "member `weight' of struct `::Shop::Item' added"},
    {RuleId::ConstantValueChanged, "a \"b\"\\c.zeq", 3, "::M::c", "tab\there\x01"},
};

TEST(RenderText, OneLinePerFindingInOrder)
{
    ostringstream out;
    renderText(out, findings);
    EXPECT_EQ(out.str(), "shop/Item.zeq:12: STRUCT_MEMBER_ADDED: member `weight' of struct `::Shop::Item' added\n"
                         "a \"b\"\\c.zeq:3: CONSTANT_VALUE_CHANGED: tab\there\x01\n");
}

TEST(RenderJson, OneObjectWithEscapedStrings)
{
    ostringstream out;
    renderJson(out, findings);
    EXPECT_EQ(out.str(),
              "{\"findings\":["
              "{\"file\":\"shop/Item.zeq\",\"line\":12,\"rule\":\"STRUCT_MEMBER_ADDED\",\"category\":\"wire\","
              "\"definition\":\"::Shop::Item\",\"message\":\"member `weight' of struct `::Shop::Item' added\"},"
              "{\"file\":\"a \\\"b\\\"\\\\c.zeq\",\"line\":3,\"rule\":\"CONSTANT_VALUE_CHANGED\","
              "\"category\":\"source\",\"definition\":\"::M::c\",\"message\":\"tab\\there\\u0001\"}"
              "]}\n");

    // Without findings the output is still a complete object with an empty array.
    ostringstream empty;
    renderJson(empty, {});
    EXPECT_EQ(empty.str(), "{\"findings\":[]}\n");
}

TEST(RenderRules, EveryRuleWithCategoryAndReason)
{
    ostringstream out;
    renderRules(out);
    istringstream in(out.str());
    string line;
    size_t n = 0;
    while (getline(in, line))
    {
        // A line too many makes at throw; a line too few shows in the count after the loop.
        const Rule& r = allRules().at(n++);
        EXPECT_EQ(line, string(r.name) + "\t" + categoryName(r.category) + "\t" + r.reason);
    }
    EXPECT_EQ(n, allRules().size());
}

} // namespace
