// The type-id list, the handler order of declared exceptions and the
// dispatch names: facts that the proxy, the servant and the runtime must
// agree on.

#include "cppmap/RuntimeFacts.h"
#include "common/TreeFixture.h"

#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// Checks three lists derived from parsed definitions: the type ids of a class with the position of
// its own id, the operation names it dispatches, and the exceptions of an operation in handler
// order. Two tests share one set of classes and the others parse their own text; each looks
// definitions up by scoped name and compares whole lists, so order and repeats count as much as
// content. The position is only meaningful together with the id list of the same class.
class RuntimeFacts : public TreeFixture
{
protected:
    vector<string> namesOf(const ExceptionList& l)
    {
        // Keeps the order and the repeats of the list, since both are under test.
        vector<string> r;
        for (const ExceptionPtr& e : l)
        {
            r.push_back(e->scopedName());
        }
        return r;
    }
};

// Diamond reaches A through both B and B2, K mixes a base class with an interface, and Empty adds
// nothing of its own. Z and a differ in case to show how the ids are ordered.
const char* const classes = R"(
module M
{
    interface A { void fa(); };
    interface B extends A { void fb(); };
    interface B2 extends A { void fc(); };
    interface Diamond extends B, B2 { };
    class Base { void fbase(); };
    class K extends Base implements B { void fk(); };
    class Empty { };
    interface Ops { void b(); void a(); void Zap(); };
};
module Z { interface Y { }; };
module a { interface b { }; };
)";

TEST_F(RuntimeFacts, TypeIdList)
{
    parse(classes);
    struct Case
    {
        string cls;
        vector<string> ids;
        size_t own;
    };
    // The field own is the zero-based place of the class's id in ids: for K the ids of A, B and
    // Base come first, so it is 3. Diamond lists A once although it inherits it twice. The
    // position is not simply the length less two: ::a::b sorts after ::Zeq::Object and has index
    // 1.
    const Case cases[] = {
        {"::M::A", {"::M::A", "::Zeq::Object"}, 0},
        {"::M::B", {"::M::A", "::M::B", "::Zeq::Object"}, 1},
        {"::M::Diamond", {"::M::A", "::M::B", "::M::B2", "::M::Diamond", "::Zeq::Object"}, 3},
        {"::M::K", {"::M::A", "::M::B", "::M::Base", "::M::K", "::Zeq::Object"}, 3},
        {"::M::Empty", {"::M::Empty", "::Zeq::Object"}, 0},
        // Byte order: ':' comes before letters, upper case before lower.
        {"::Z::Y", {"::Z::Y", "::Zeq::Object"}, 0},
        {"::a::b", {"::Zeq::Object", "::a::b"}, 1},
    };
    for (const Case& c : cases)
    {
        const ClassDefPtr cls = find<ClassDef>(c.cls);
        // Ends the test on a name that was not found, so no null class reaches the two functions.
        ASSERT_TRUE(cls) << c.cls;
        EXPECT_EQ(typeIdList(cls), c.ids) << c.cls;
        EXPECT_EQ(ownTypeIdIndex(cls), c.own) << c.cls;
    }
}

TEST_F(RuntimeFacts, DispatchOperationNames)
{
    parse(classes);
    struct Case
    {
        string cls;
        vector<string> names;
    };
    // The four zeq_ names are present even for Empty, which has no operations. They are sorted in
    // with the others rather than appended.
    const Case cases[] = {
        {"::M::Ops", {"Zap", "a", "b", "zeq_id", "zeq_ids", "zeq_isA", "zeq_ping"}},
        {"::M::A", {"fa", "zeq_id", "zeq_ids", "zeq_isA", "zeq_ping"}},
        // Inherited through two paths, listed once.
        {"::M::Diamond", {"fa", "fb", "fc", "zeq_id", "zeq_ids", "zeq_isA", "zeq_ping"}},
        {"::M::K", {"fa", "fb", "fbase", "fk", "zeq_id", "zeq_ids", "zeq_isA", "zeq_ping"}},
        {"::M::Empty", {"zeq_id", "zeq_ids", "zeq_isA", "zeq_ping"}},
    };
    for (const Case& c : cases)
    {
        const ClassDefPtr cls = find<ClassDef>(c.cls);
        ASSERT_TRUE(cls) << c.cls;
        EXPECT_EQ(dispatchOperationNames(cls), c.names) << c.cls;
    }
}

TEST_F(RuntimeFacts, DispatchNamesAreInByteOrder)
{
    // '_' sorts after the capital letters and before the small ones.
    parse("module M { interface R { void zeqPing(); void zeqa(); void zeq(); }; };", true);
    // After the common "zeq" the next characters are 'P' (80), '_' (95) and 'a' (97), which puts
    // zeqPing before the built-in names and zeqa after them. The bare "zeq" is a prefix of the
    // rest and comes first.
    const vector<string> expected = {"zeq", "zeqPing", "zeq_id", "zeq_ids", "zeq_isA", "zeq_ping", "zeqa"};
    EXPECT_EQ(dispatchOperationNames(find<ClassDef>("::M::R")), expected);
}

TEST_F(RuntimeFacts, SortedThrows)
{
    parse(R"(
module M
{
    exception E1 { };
    exception E2 extends E1 { };
    exception E3 extends E2 { };
    exception A { };
    exception Z extends A { };
    exception B { };
    interface T
    {
        void baseFirst() throws E1, E2;
        void derivedFirst() throws E2, E1;
        void chain() throws E1, E3, E2;
        void chainWithGap() throws E1, E3;
        void unrelated() throws B, A;
        void family() throws A, B, Z;
        void families() throws E1, A, E3, Z, B;
        void one() throws E2;
        void none();
    };
};
)");
    struct Case
    {
        string operation;
        vector<string> expected;
    };
    // C++ tries handlers in order, so one for a base placed first would also catch the derived
    // exceptions. The relation may be indirect: E3 goes before E1 even when E2 is not listed. In
    // families, A waits for Z, so B is first; E1 waits for E3, so E3 and then E1 follow; A still
    // waits, so Z comes next and A last.
    const Case cases[] = {
        {"baseFirst", {"::M::E2", "::M::E1"}},
        {"derivedFirst", {"::M::E2", "::M::E1"}},
        {"chain", {"::M::E3", "::M::E2", "::M::E1"}},
        {"chainWithGap", {"::M::E3", "::M::E1"}},
        {"unrelated", {"::M::A", "::M::B"}},
        // Each place takes the first exception by name whose derived
        // exceptions in the list are already placed.
        {"family", {"::M::B", "::M::Z", "::M::A"}},
        {"families", {"::M::B", "::M::E3", "::M::E1", "::M::Z", "::M::A"}},
        {"one", {"::M::E2"}},
        {"none", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(namesOf(sortedThrows(find<Operation>("::M::T::" + c.operation))), c.expected) << c.operation;
    }
}

TEST_F(RuntimeFacts, SortedThrowsDropsDuplicates)
{
    parse(R"(
module M
{
    exception E1 { };
    exception E2 extends E1 { };
    interface T { void op(); };
};
)");
    // The parser refuses a repeated exception, so the list is set here.
    const OperationPtr op = find<Operation>("::M::T::op");
    const ExceptionPtr e1 = find<Exception>("::M::E1");
    const ExceptionPtr e2 = find<Exception>("::M::E2");
    // Five entries with two distinct exceptions must shrink to two, with the derived E2 in front
    // although the list starts with E1.
    op->setThrowsList({e1, e2, e1, e2, e2});
    const vector<string> expected = {"::M::E2", "::M::E1"};
    EXPECT_EQ(namesOf(sortedThrows(op)), expected);
}

} // namespace
