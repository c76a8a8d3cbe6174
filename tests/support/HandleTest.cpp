#include "support/Handle.h"
#include "support/Shared.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace ZeqUtil;

namespace
{

// Counts destructions so that "deleted exactly once" can be observed.
struct Tracked : public SimpleShared
{
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};
typedef Handle<Tracked> TrackedPtr;

struct TrackedDerived : public Tracked
{
    using Tracked::Tracked;
};

struct Other : public SimpleShared
{
};

// Same counter on the Shared base instead of SimpleShared; the thread test uses it, where several
// threads change the count at once.
struct Counted : public Shared
{
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};

// Takes and drops a handle to itself while being destroyed, which brings the
// count from 0 to 1 and back to 0 a second time.
struct SelfReferencing : public SimpleShared
{
    explicit SelfReferencing(int* deaths) : deaths(deaths) {}
    ~SelfReferencing() override
    {
        // Counted before the handle is taken, so a second run of the destructor would raise the
        // test's total to 2.
        ++*deaths;
        Handle<SelfReferencing> self(this);
    }
    int* deaths;
};

TEST(Handle, CopiesKeepTheCountAndTheLastOneDeletes)
{
    int deaths = 0;
    {
        TrackedPtr a = new Tracked(&deaths);
        EXPECT_EQ(a->__getRef(), 1);
        {
            TrackedPtr b = a;
            TrackedPtr c(b);
            EXPECT_EQ(a->__getRef(), 3);
        }
        EXPECT_EQ(a->__getRef(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Handle, ReassignmentReleasesTheOldObject)
{
    int deathsA = 0;
    int deathsB = 0;
    TrackedPtr h = new Tracked(&deathsA);
    TrackedPtr other = new Tracked(&deathsB);
    h = other;
    EXPECT_EQ(deathsA, 1);
    EXPECT_EQ(other->__getRef(), 2);

    // Assigning an object to the handle that already holds it must not
    // release it on the way.
    const TrackedPtr& alias = h;
    // The alias refers to h itself, so this is a self-assignment; the next line assigns the same
    // object through its raw pointer. The count has to end at 2 both times.
    h = alias;
    h = other.get();
    EXPECT_EQ(deathsB, 0);
    EXPECT_EQ(other->__getRef(), 2);

    // Two handles hold the object: clearing the first leaves a count of 1, clearing the second
    // deletes it.
    h = nullptr;
    other = nullptr;
    EXPECT_EQ(deathsB, 1);
}

TEST(Handle, MoveTransfersWithoutCounting)
{
    int deaths = 0;
    TrackedPtr a = new Tracked(&deaths);
    TrackedPtr b(std::move(a));
    // A copy would leave a filled and the count at 2.
    EXPECT_FALSE(a);
    EXPECT_EQ(b->__getRef(), 1);

    TrackedPtr c;
    c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(c->__getRef(), 1);
    c = TrackedPtr();
    EXPECT_EQ(deaths, 1);
}

TEST(Handle, NoDeleteFlagKeepsTheObject)
{
    int deaths = 0;
    Tracked* raw = new Tracked(&deaths);
    raw->__setNoDelete(true);
    {
        TrackedPtr h = raw;
    }
    EXPECT_EQ(deaths, 0);
    // With the flag set, a count of 0 leaves the object alive, so the test has to delete it by
    // hand.
    delete raw;
    EXPECT_EQ(deaths, 1);
}

TEST(Handle, HandleTakenDuringDestructionDoesNotDeleteAgain)
{
    int deaths = 0;
    {
        Handle<SelfReferencing> h = new SelfReferencing(&deaths);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Handle, NullDereferenceThrows)
{
    TrackedPtr h;
    EXPECT_THROW((void)h->deaths, NullHandleException);
    EXPECT_THROW(*h, NullHandleException);
    EXPECT_EQ(h.get(), nullptr);
}

TEST(Handle, DynamicCast)
{
    int deaths = 0;
    TrackedPtr base = new TrackedDerived(&deaths);
    TrackedPtr plain = new Tracked(&deaths);
    Handle<Other> other = new Other;

    EXPECT_TRUE(Handle<TrackedDerived>::dynamicCast(base));
    EXPECT_EQ(Handle<TrackedDerived>::dynamicCast(base).get(), base.get());
    EXPECT_FALSE(Handle<TrackedDerived>::dynamicCast(plain));
    // Tracked and Other are siblings under SimpleShared, so the cast fails with an empty handle
    // and no exception.
    EXPECT_FALSE(Handle<Tracked>::dynamicCast(other));
    EXPECT_FALSE(Handle<TrackedDerived>::dynamicCast(TrackedPtr()));
    EXPECT_TRUE(Handle<TrackedDerived>::dynamicCast(base.get()));

    // The cast result shares the object: it counts, and does not delete it.
    {
        Handle<TrackedDerived> d = Handle<TrackedDerived>::dynamicCast(base);
        EXPECT_EQ(base->__getRef(), 2);
    }
    EXPECT_EQ(base->__getRef(), 1);
    EXPECT_EQ(deaths, 0);
}

// A hierarchy with virtual bases, as the syntax tree has, where the place of
// a base part differs from class to class.
struct Node : public SimpleShared
{
    virtual ~Node() = default;
};
struct Named;
struct Box : public virtual Node
{
    Box();
    // What a cast of this object to Named gave while Box was being built.
    Named* namedWhileBuilt = nullptr;
    bool castWhileBuiltAgrees = false;
};
struct Named : public virtual Node
{
    std::string name = "n";
};
struct Both : public virtual Box, public virtual Named
{
    int more = 1;
};
struct Leaf : public virtual Named
{
    double value = 2;
};
struct Deeper : public virtual Leaf, public virtual Both
{
};

Box::Box()
{
    Node* self = this;
    namedWhileBuilt = HandleDetail::rememberedDynamicCast<Named>(self);
    castWhileBuiltAgrees = namedWhileBuilt == dynamic_cast<Named*>(self);
}

// The remembered cast gives what dynamic_cast gives, for objects of every
// class seen through the same base, again and again in any order, and for
// an object whose constructor is still running.
TEST(Handle, RememberedCastAgreesWithDynamicCast)
{
    Both both;
    Leaf leaf;
    Deeper deeper;
    Box box;
    Named named;
    Node* objects[] = {&both, &leaf, &deeper, &box, &named};
    for (int round = 0; round < 3; ++round)
    {
        for (Node* n : objects)
        {
            EXPECT_EQ(HandleDetail::rememberedDynamicCast<Named>(n), dynamic_cast<Named*>(n));
            EXPECT_EQ(HandleDetail::rememberedDynamicCast<Box>(n), dynamic_cast<Box*>(n));
            EXPECT_EQ(HandleDetail::rememberedDynamicCast<Both>(n), dynamic_cast<Both*>(n));
            EXPECT_EQ(HandleDetail::rememberedDynamicCast<Leaf>(n), dynamic_cast<Leaf*>(n));
            EXPECT_EQ(HandleDetail::rememberedDynamicCast<const Deeper>(static_cast<const Node*>(n)),
                      dynamic_cast<const Deeper*>(n));
            Named* asNamed = dynamic_cast<Named*>(n);
            if (asNamed)
            {
                EXPECT_EQ(HandleDetail::rememberedDynamicCast<Box>(asNamed), dynamic_cast<Box*>(asNamed));
                EXPECT_EQ(HandleDetail::rememberedDynamicCast<Node>(asNamed), static_cast<Node*>(asNamed));
            }
        }
    }
    EXPECT_EQ(HandleDetail::rememberedDynamicCast<Named>(static_cast<Node*>(nullptr)), nullptr);
    // Built as part of a Both and of a Deeper, the Box part had no Named
    // part to find yet; once built, the objects do.
    for (Box* b : {static_cast<Box*>(&both), static_cast<Box*>(&deeper), &box})
    {
        EXPECT_TRUE(b->castWhileBuiltAgrees);
        EXPECT_EQ(b->namedWhileBuilt, nullptr);
    }
    EXPECT_EQ(dynamic_cast<Named*>(static_cast<Node*>(&both))->name, "n");
}

TEST(Handle, UpConversionAndComparison)
{
    int deaths = 0;
    Handle<TrackedDerived> d = new TrackedDerived(&deaths);
    TrackedPtr b = d;
    TrackedPtr other = new Tracked(&deaths);

    EXPECT_TRUE(b == d);
    EXPECT_FALSE(b != d);
    EXPECT_TRUE(b != other);
    // Exactly one of the two orders must hold for distinct objects, whichever comes first.
    EXPECT_TRUE((b < other) != (other < b));
    EXPECT_FALSE(b < b);
    EXPECT_TRUE(TrackedPtr() == nullptr);
    EXPECT_TRUE(b != nullptr);
    EXPECT_EQ(b->__getRef(), 2);
}

TEST(Handle, SharedCountsFromSeveralThreads)
{
    int deaths = 0;
    Handle<Counted> h = new Counted(&deaths);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&h]()
            {
                for (int i = 0; i < 20000; ++i)
                {
                    // h stays alive outside the loop, so the count never falls to 0 here, and
                    // after the joins it must be back at 1.
                    Handle<Counted> copy = h;
                }
            });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(h->__getRef(), 1);
    h = nullptr;
    EXPECT_EQ(deaths, 1);
}

} // namespace
