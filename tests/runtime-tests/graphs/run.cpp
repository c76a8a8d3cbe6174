// Class graphs whose shape a peer chooses, read by the generated code over
// the stand-in:
//
// - a graph one past a limit (maxGraphDepth instances on a chain, or
//   maxMessageInstances instances in all) is refused while it is read, in
//   a request before the servant runs, in a reply and in a user exception;
//   what the generated readers were handed stays null, and nothing of the
//   graph stays alive (every instance of the schema's classes is counted
//   by the factories installed below, and a sanitizer build reports any
//   leak or use after free);
// - a graph at the limits is read, and released on a thread with a 1 MiB
//   stack, where releasing a chain recurses once per instance;
// - the depth is measured on the graph, whatever the order and the
//   batches its instances come in, and a cycle counts with all its
//   instances;
// - a cyclic graph outlives the request that carried it unless the
//   servant breaks the cycle.

#include <Graphs.h>
#include <RunCheck.h>
#include <WireBuffer.h>
#include <ZeqE/ObjectAdapter.h>

#include <pthread.h>

#include <cstdio>
#include <functional>
#include <map>

using namespace RunCheck;
using ::ZeqInternal::maxGraphDepth;
using ::ZeqInternal::maxMessageInstances;

namespace
{

// Every instance of the schema's classes that is alive, by its Object
// part, with the instances its members refer to.
struct Tracked
{
    virtual ~Tracked() {}
    virtual std::vector<const ::Zeq::Object*> targets() const = 0;
};
std::map<const ::Zeq::Object*, const Tracked*> live;

std::vector<const ::Zeq::Object*> referred(const G::Node& n)
{
    return {n.next.get()};
}
std::vector<const ::Zeq::Object*> referred(const G::HopNode& n)
{
    return {n.via.next.get()};
}
std::vector<const ::Zeq::Object*> referred(const G::SeqNode& n)
{
    std::vector<const ::Zeq::Object*> all;
    for (const G::SeqNodePtr& p : n.next)
    {
        all.push_back(p.get());
    }
    return all;
}
std::vector<const ::Zeq::Object*> referred(const G::DictNode& n)
{
    std::vector<const ::Zeq::Object*> all;
    for (const auto& entry : n.next)
    {
        all.push_back(entry.second.get());
    }
    return all;
}
std::vector<const ::Zeq::Object*> referred(const G::Ring& n)
{
    return {n.next.get()};
}

template <typename Base> class Counted : public Base, public Tracked
{
public:
    Counted() { live[this] = this; }
    virtual std::vector<const ::Zeq::Object*> targets() const { return referred(static_cast<const Base&>(*this)); }

protected:
    virtual ~Counted() { live.erase(this); }
};

template <typename Base> class CountedFactory : public ::Zeq::ObjectFactory
{
public:
    virtual ::Zeq::ObjectPtr create(const std::string&) { return new Counted<Base>; }
    virtual void destroy() {}
};

// The readers make Counted instances instead of the generated classes.
template <typename Base> void countInstances()
{
    ::ZeqInternal::factoryTable->removeObjectFactory(Base::zeq_staticId());
    ::ZeqInternal::factoryTable->addObjectFactory(Base::zeq_staticId(), new CountedFactory<Base>);
}

// Every member of a live instance is null or names a live instance.
bool targetsValid()
{
    for (const auto& instance : live)
    {
        for (const ::Zeq::Object* t : instance.second->targets())
        {
            if (t && !live.count(t))
            {
                return false;
            }
        }
    }
    return true;
}

// The ways one instance reaches the next, and the operations that carry
// a chain of them.
struct Direct
{
    typedef G::Node Class;
    typedef G::NodePtr Ptr;
    static constexpr const char* name = "of direct members";
    static void link(Class& n, const Ptr& next) { n.next = next; }
    static Ptr next(const Class& n) { return n.next; }
    static void take(const G::TakerPrx& p, const Ptr& head) { p->take(head); }
    static void give(const G::TakerPrx& p, int length, Ptr& head) { p->give(length, head); }
    static void read(::ZeqInternal::BasicStream* s, Ptr& head) { s->read(G::__patch__NodePtr, &head); }
};
struct ThroughStruct
{
    typedef G::HopNode Class;
    typedef G::HopNodePtr Ptr;
    static constexpr const char* name = "through structure members";
    static void link(Class& n, const Ptr& next) { n.via.next = next; }
    static Ptr next(const Class& n) { return n.via.next; }
    static void take(const G::TakerPrx& p, const Ptr& head) { p->takeHop(head); }
    static void give(const G::TakerPrx& p, int length, Ptr& head) { p->giveHop(length, head); }
    static void read(::ZeqInternal::BasicStream* s, Ptr& head) { s->read(G::__patch__HopNodePtr, &head); }
};
struct ThroughSequence
{
    typedef G::SeqNode Class;
    typedef G::SeqNodePtr Ptr;
    static constexpr const char* name = "through sequences";
    static void link(Class& n, const Ptr& next)
    {
        if (next)
        {
            n.next.push_back(next);
        }
    }
    static Ptr next(const Class& n) { return n.next.empty() ? Ptr() : n.next[0]; }
    static void take(const G::TakerPrx& p, const Ptr& head) { p->takeSeq(head); }
    static void give(const G::TakerPrx& p, int length, Ptr& head) { p->giveSeq(length, head); }
    static void read(::ZeqInternal::BasicStream* s, Ptr& head) { s->read(G::__patch__SeqNodePtr, &head); }
};
struct ThroughDictionary
{
    typedef G::DictNode Class;
    typedef G::DictNodePtr Ptr;
    static constexpr const char* name = "through dictionaries";
    static void link(Class& n, const Ptr& next)
    {
        if (next)
        {
            n.next[7] = next;
        }
    }
    static Ptr next(const Class& n) { return n.next.empty() ? Ptr() : n.next.begin()->second; }
    static void take(const G::TakerPrx& p, const Ptr& head) { p->takeDict(head); }
    static void give(const G::TakerPrx& p, int length, Ptr& head) { p->giveDict(length, head); }
    static void read(::ZeqInternal::BasicStream* s, Ptr& head) { s->read(G::__patch__DictNodePtr, &head); }
};

template <typename F> typename F::Ptr chain(int length)
{
    typename F::Ptr head;
    for (int i = 0; i < length; ++i)
    {
        typename F::Ptr n = new Counted<typename F::Class>;
        F::link(*n, head);
        head = n;
    }
    return head;
}

template <typename F> int lengthOf(typename F::Ptr p)
{
    int length = 0;
    for (; p; p = F::next(*p))
    {
        ++length;
    }
    return length;
}

G::Nodes many(int count)
{
    G::Nodes all;
    for (int i = 0; i < count; ++i)
    {
        all.push_back(new Counted<G::Node>);
    }
    return all;
}

// Drops the members of a ring or a chain one instance at a time, so that
// neither a cycle nor a recursion is left.
void breakRing(G::RingPtr r)
{
    while (r)
    {
        G::RingPtr next = r->next;
        r->next = 0;
        r = next;
    }
}

class Taker : public G::Taker
{
public:
    int taken = 0;
    int lastLength = 0;
    // What the servant keeps after the request: releasing it is the
    // servant's business, after the stream that read it is gone.
    ::Zeq::ObjectPtr kept;
    bool breakRings = false;

    virtual void take(const G::NodePtr& n, const ::Zeq::Current&) { received<Direct>(n); }
    virtual void takeHop(const G::HopNodePtr& n, const ::Zeq::Current&) { received<ThroughStruct>(n); }
    virtual void takeSeq(const G::SeqNodePtr& n, const ::Zeq::Current&) { received<ThroughSequence>(n); }
    virtual void takeDict(const G::DictNodePtr& n, const ::Zeq::Current&) { received<ThroughDictionary>(n); }
    virtual void takeRing(const G::RingPtr& r, const ::Zeq::Current&)
    {
        ++taken;
        if (breakRings)
        {
            breakRing(r);
        }
    }
    virtual void takeMany(const G::Nodes& all, const ::Zeq::Current&)
    {
        ++taken;
        lastLength = static_cast<int>(all.size());
    }
    virtual void give(::Zeq::Int length, G::NodePtr& n, const ::Zeq::Current&) { n = chain<Direct>(length); }
    virtual void giveHop(::Zeq::Int length, G::HopNodePtr& n, const ::Zeq::Current&)
    {
        n = chain<ThroughStruct>(length);
    }
    virtual void giveSeq(::Zeq::Int length, G::SeqNodePtr& n, const ::Zeq::Current&)
    {
        n = chain<ThroughSequence>(length);
    }
    virtual void giveDict(::Zeq::Int length, G::DictNodePtr& n, const ::Zeq::Current&)
    {
        n = chain<ThroughDictionary>(length);
    }
    virtual void giveMany(::Zeq::Int count, G::Nodes& all, const ::Zeq::Current&) { all = many(count); }
    virtual void fail(::Zeq::Int length, const ::Zeq::Current&) { throw G::Carried(chain<Direct>(length)); }

private:
    template <typename F> void received(const typename F::Ptr& head)
    {
        ++taken;
        lastLength = lengthOf<F>(head);
        kept = head;
    }
};

// How a call or a read ended: "" when it returned, else the refusal.
std::string outcome(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const ::Zeq::MarshalException& ex)
    {
        return "MarshalException: " + ex.reason;
    }
    catch (const ::Zeq::UnknownLocalException& ex)
    {
        return "unknown local exception " + ex.unknown;
    }
    catch (const ::Zeq::Exception& ex)
    {
        return ex.zeq_name();
    }
    return "";
}

const std::string tooDeep = "MarshalException: class graph too deep";
const std::string tooMany = "MarshalException: too many class instances";
// A request the server refused reaches the caller as the name of the
// servant side's local exception.
const std::string refusedByServer = "unknown local exception Zeq::MarshalException";

// Runs f on a thread with a 1 MiB stack.
void onSmallStack(const std::function<void()>& f)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1u << 20);
    pthread_t thread;
    auto run = [](void* p) -> void*
    {
        const std::function<void()>& body = *static_cast<const std::function<void()>*>(p);
        const std::string failed = outcome(body);
        check(failed.empty(), "on the small stack: " + failed);
        return nullptr;
    };
    check(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&f)) == 0,
          "a thread with a 1 MiB stack starts");
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// The bytes of the values written by write, instances and all.
Bytes encoded(const std::function<void(::ZeqInternal::BasicStream*)>& write)
{
    ::ZeqInternal::BasicStream out;
    write(&out);
    out.writePendingObjects();
    return out.b();
}

template <typename F> void chainPastTheLimit(const G::TakerPrx& taker, Taker& servant)
{
    const std::string what = std::string("a chain ") + F::name + " one past the depth limit";
    {
        const typename F::Ptr head = chain<F>(maxGraphDepth + 1);
        const int taken = servant.taken;
        check(outcome([&] { F::take(taker, head); }) == refusedByServer, what + ", in a request: refused");
        check(servant.taken == taken, what + ", in a request: the servant did not run");
    }
    check(live.empty(), what + ", in a request: every instance freed");

    {
        typename F::Ptr got;
        check(outcome([&] { F::give(taker, maxGraphDepth + 1, got); }) == tooDeep, what + ", in a reply: refused");
        check(!got, what + ", in a reply: the out parameter stays null");
    }
    check(live.empty(), what + ", in a reply: every instance freed");

    // The same bytes read by hand: until the stream goes, it holds every
    // instance, and none of them refers to another yet.
    {
        const Bytes bytes =
            encoded([](::ZeqInternal::BasicStream* s) { s->write(::Zeq::ObjectPtr(chain<F>(maxGraphDepth + 1))); });
        ::ZeqInternal::BasicStream in;
        in.b() = bytes;
        typename F::Ptr got;
        F::read(&in, got);
        check(outcome([&] { in.readPendingObjects(); }) == tooDeep, what + ", read by hand: refused");
        check(!got, what + ", read by hand: the root stays null");
        check(live.size() == static_cast<std::size_t>(maxGraphDepth) + 1 && targetsValid(),
              what + ", read by hand: the stream holds the instances, their members null or valid");
    }
    check(live.empty(), what + ", read by hand: every instance freed with the stream");
}

template <typename F> void chainAtTheLimit(const G::TakerPrx& taker, Taker& servant)
{
    const std::string what = std::string("a chain ") + F::name + " at the depth limit";
    onSmallStack(
        [&]
        {
            F::take(taker, chain<F>(maxGraphDepth));
            check(servant.lastLength == maxGraphDepth, what + ", in a request: the servant got all of it");
            servant.kept = 0;

            typename F::Ptr got;
            F::give(taker, maxGraphDepth, got);
            check(lengthOf<F>(got) == maxGraphDepth, what + ", in a reply: all of it read");
        });
    check(live.empty(), what + ": every instance freed");
}

void exceptionsCarryingGraphs(const G::TakerPrx& taker)
{
    check(outcome([&] { taker->fail(maxGraphDepth + 1); }) == tooDeep,
          "an exception carrying a chain one past the depth limit: refused");
    check(live.empty(), "an exception carrying a chain one past the depth limit: every instance freed");
    onSmallStack(
        [&]
        {
            try
            {
                taker->fail(maxGraphDepth);
                check(false, "an exception carrying a chain at the depth limit: thrown");
            }
            catch (const G::Carried& ex)
            {
                check(lengthOf<Direct>(ex.head) == maxGraphDepth,
                      "an exception carrying a chain at the depth limit: all of it read");
            }
        });
    check(live.empty(), "an exception carrying a chain at the depth limit: every instance freed");
}

void instanceCount(const G::TakerPrx& taker, Taker& servant)
{
    {
        const int taken = servant.taken;
        check(outcome([&] { taker->takeMany(many(maxMessageInstances + 1)); }) == refusedByServer,
              "one instance past the limit, in a request: refused");
        check(servant.taken == taken, "one instance past the limit, in a request: the servant did not run");
    }
    {
        G::Nodes got;
        check(outcome([&] { taker->giveMany(maxMessageInstances + 1, got); }) == tooMany,
              "one instance past the limit, in a reply: refused");
        bool allNull = true;
        for (const G::NodePtr& n : got)
        {
            allNull = allNull && !n;
        }
        check(allNull, "one instance past the limit, in a reply: every element stays null");
    }
    check(live.empty(), "one instance past the limit: every instance freed");

    taker->takeMany(many(maxMessageInstances));
    check(servant.lastLength == maxMessageInstances, "instances at the limit, in a request: all read");
    {
        G::Nodes got;
        taker->giveMany(maxMessageInstances, got);
        check(got.size() == static_cast<std::size_t>(maxMessageInstances) && got.back(),
              "instances at the limit, in a reply: all read");
    }
    check(live.empty(), "instances at the limit: every instance freed");
}

// A chain of Node instances in one batch, written by a peer that chooses
// the order: the root refers to index 1, instance i to i + 1, the last to
// none.
Bytes oneBatch(int length, bool tailFirst)
{
    Buffer b;
    b.integer(1).size(length);
    for (int k = 0; k < length; ++k)
    {
        const ::Zeq::Int i = tailFirst ? length - k : k + 1;
        b.integer(i).text("::G::Node").integer(8).integer(i == length ? 0 : i + 1);
        b.text("::Zeq::Object").integer(4);
    }
    b.size(0);
    return b.bytes();
}

// Depth is a property of the graph: neither the batches nor the order of
// the instances change it, and a cycle counts with all its instances.
void depthOfTheGraph()
{
    const struct
    {
        const char* what;
        Bytes bytes;
        std::string expected;
    } batches[] = {
        {"a chain one past the limit in one batch, head first", oneBatch(maxGraphDepth + 1, false), tooDeep},
        {"a chain one past the limit in one batch, tail first", oneBatch(maxGraphDepth + 1, true), tooDeep},
        {"a chain at the limit in one batch, tail first", oneBatch(maxGraphDepth, true), ""},
    };
    for (const auto& c : batches)
    {
        onSmallStack(
            [&]
            {
                ::ZeqInternal::BasicStream in;
                in.b() = c.bytes;
                G::NodePtr got;
                Direct::read(&in, got);
                check(outcome([&] { in.readPendingObjects(); }) == c.expected, std::string(c.what) + ": outcome");
                check(lengthOf<Direct>(got) == (c.expected.empty() ? maxGraphDepth : 0),
                      std::string(c.what) + ": the root");
            });
        check(live.empty(), std::string(c.what) + ": every instance freed");
    }

    // A ring of SeqNode instances whose first one also leads into a chain:
    // the ring's instances and the chain's add up.
    const auto ringAndChain = [](int ring, int chainLength)
    {
        std::vector<G::SeqNodePtr> members;
        for (int i = 0; i < ring; ++i)
        {
            members.push_back(new Counted<G::SeqNode>);
        }
        for (int i = 0; i < ring; ++i)
        {
            members[static_cast<std::size_t>(i)]->next.push_back(members[static_cast<std::size_t>((i + 1) % ring)]);
        }
        members[0]->next.push_back(chain<ThroughSequence>(chainLength));
        const Bytes bytes = encoded([&](::ZeqInternal::BasicStream* s) { s->write(::Zeq::ObjectPtr(members[0])); });
        members[0]->next.clear();
        return bytes;
    };
    const struct
    {
        const char* what;
        Bytes bytes;
        std::string expected;
    } cycles[] = {
        {"a ring of two leading into a chain, one past the limit", ringAndChain(2, maxGraphDepth - 1), tooDeep},
        {"a ring of two leading into a chain, at the limit", ringAndChain(2, maxGraphDepth - 2), ""},
        {"a ring one past the limit", ringAndChain(maxGraphDepth + 1, 0), tooDeep},
        {"a ring at the limit", ringAndChain(maxGraphDepth, 0), ""},
    };
    check(live.empty(), "the rings written: every instance freed once their cycle is broken");
    for (const auto& c : cycles)
    {
        ::ZeqInternal::BasicStream in;
        in.b() = c.bytes;
        G::SeqNodePtr got;
        ThroughSequence::read(&in, got);
        check(outcome([&] { in.readPendingObjects(); }) == c.expected, std::string(c.what) + ": outcome");
        check(!got == !c.expected.empty(), std::string(c.what) + ": the root");
        if (got)
        {
            // The ring closes at the root: dropping the root's members
            // breaks the cycle.
            got->next.clear();
        }
    }
    check(live.empty(), "the rings read: every instance freed once their cycle is broken");
}

G::RingPtr ring()
{
    G::RingPtr a = new Counted<G::Ring>;
    G::RingPtr b = new Counted<G::Ring>;
    a->tag = "a";
    b->tag = "b";
    a->next = b;
    b->next = a;
    return a;
}

// Reference counting cannot free a cycle: every request that carries one
// leaks it, until the servant breaks it.
void cycles(const G::TakerPrx& taker, Taker& servant)
{
    const int requests = 3;
    for (int i = 0; i < requests; ++i)
    {
        G::RingPtr r = ring();
        taker->takeRing(r);
        breakRing(r);
    }
    check(live.size() == 2 * requests, "a servant that keeps a cycle: every pair it got stays alive");
    std::vector<G::RingPtr> leaked;
    for (const auto& instance : live)
    {
        leaked.push_back(dynamic_cast<G::Ring*>(const_cast<::Zeq::Object*>(instance.first)));
    }
    for (const G::RingPtr& r : leaked)
    {
        r->next = 0;
    }
    leaked.clear();
    check(live.empty(), "the leaked pairs: freed once their cycles are broken");

    servant.breakRings = true;
    for (int i = 0; i < requests; ++i)
    {
        {
            G::RingPtr r = ring();
            taker->takeRing(r);
            breakRing(r);
        }
        check(live.empty(), "a servant that breaks the cycle: the pair is freed with the request");
    }
}

} // namespace

int main()
{
    countInstances<G::Node>();
    countInstances<G::HopNode>();
    countInstances<G::SeqNode>();
    countInstances<G::DictNode>();
    countInstances<G::Ring>();
    try
    {
        ::ZeqInternal::ObjectAdapter adapter;
        ::ZeqInternal::Handle<Taker> servant = new Taker;
        const G::TakerPrx taker = bind<::ZeqProxy::G::Taker>(adapter.add(servant, "taker"));

        chainPastTheLimit<Direct>(taker, *servant);
        chainPastTheLimit<ThroughStruct>(taker, *servant);
        chainPastTheLimit<ThroughSequence>(taker, *servant);
        chainPastTheLimit<ThroughDictionary>(taker, *servant);
        chainAtTheLimit<Direct>(taker, *servant);
        chainAtTheLimit<ThroughStruct>(taker, *servant);
        chainAtTheLimit<ThroughSequence>(taker, *servant);
        chainAtTheLimit<ThroughDictionary>(taker, *servant);
        exceptionsCarryingGraphs(taker);
        instanceCount(taker, *servant);
        depthOfTheGraph();
        cycles(taker, *servant);
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "unexpected exception " + ex.zeq_name());
    }
    check(live.empty(), "every instance freed at the end");
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
