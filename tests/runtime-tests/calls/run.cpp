// Calls through generated proxies reach servants in the same process over
// the bytes a connection would carry: the stub marshals the in values, the
// generated dispatch function of the servant unmarshals them, calls the
// servant and marshals what it computed, and the stub hands that back. User
// exceptions arrive as their own type, or as UnknownUserException when the
// caller does not know them; a missing operation as
// OperationNotExistException. A reply lost on the way is retried only for
// idempotent operations.

#include <Calls.h>
#include <RunCheck.h>
#include <ZeqE/ObjectAdapter.h>

#include <cstdio>

using namespace RunCheck;

namespace
{

Calls::Point point(int x, int y)
{
    Calls::Point p;
    p.x = x;
    p.y = y;
    return p;
}

// Answers with the identity the request was addressed to, so the caller can tell which object a
// proxy led to.
class Peer : public Calls::Peer
{
public:
    virtual ::std::string whoami(const ::Zeq::Current& current) { return "peer " + current.id.name; }
};

// Derives each answer from its arguments by a simple rule that the caller can check. It also
// records what a reply cannot show: the last context, the received shape and the number of counted
// runs. The tests read these from the servant directly.
class Service : public Calls::Service
{
public:
    // Encodes both arguments in the result: compute(3, "ab") gives 3 * 100 + 2 = 302, echoes
    // "abab" and adds the points (0, 0), (1, -1) and (2, -2).
    virtual ::Zeq::Int compute(::Zeq::Int a, const ::std::string& s, ::std::string& echoed, ::Calls::Points& pts,
                               const ::Zeq::Current& current)
    {
        lastContext = current.ctx;
        echoed = s + s;
        for (int i = 0; i < a; ++i)
        {
            // Appends without clearing, so it counts on pts arriving empty. The values test calls
            // with 0 while its own sequence still holds five points, and expects none back.
            pts.push_back(point(i, -i));
        }
        return a * 100 + static_cast<int>(s.size());
    }
    virtual ::Calls::Point move(const ::Calls::Point& p, ::Calls::Color c, ::Calls::Color& back, const ::Zeq::Current&)
    {
        // Blue becomes red and any other colour becomes blue, so green is never returned. The test
        // starts with green to notice an out parameter that was not written.
        back = c == Calls::blue ? Calls::red : Calls::blue;
        return point(p.x + 1, p.y + 2);
    }
    virtual ::Calls::Nameds many(const ::Calls::Nameds& in1, const ::Calls::PointsByName& m,
                                 ::Calls::PointsByName& mOut, const ::Zeq::Current&)
    {
        for (::Calls::PointsByName::const_iterator p = m.begin(); p != m.end(); ++p)
        {
            // Changes both key and value, so that input handed back untouched would be noticed:
            // "p" with (3, 4) becomes "p!" with (4, 3).
            mOut[p->first + "!"] = point(p->second.y, p->second.x);
        }
        // Reversing the sequence makes the order of the elements visible to the caller, which a
        // plain copy would not.
        return ::Calls::Nameds(in1.rbegin(), in1.rend());
    }
    // Each pair is a half-open range whose second pointer is one past the last element. A pair of
    // null pointers is an empty range: the loops do not run and copy ends up empty.
    virtual ::Calls::Ints arrays(const ::std::pair<const ::Zeq::Int*, const ::Zeq::Int*>& a,
                                 const ::std::pair<const ::Calls::Point*, const ::Calls::Point*>& p,
                                 const ::std::pair<const ::std::string*, const ::std::string*>& s, ::Calls::Ints& copy,
                                 const ::Zeq::Current&)
    {
        copy.assign(a.first, a.second);
        ::Calls::Ints result;
        for (const ::Calls::Point* q = p.first; q != p.second; ++q)
        {
            // Products come first, then string lengths: (2, 3) and (4, 5) with "x" and "yyy" give
            // 6, 20, 1, 3.
            result.push_back(q->x * q->y);
        }
        for (const ::std::string* q = s.first; q != s.second; ++q)
        {
            result.push_back(static_cast<int>(q->size()));
        }
        return result;
    }
    virtual ::Zeq::Int ranges(const ::std::pair<::Calls::Ints::const_iterator, ::Calls::Ints::const_iterator>& r,
                              const ::std::pair<::Calls::Strings::const_iterator, ::Calls::Strings::const_iterator>& s,
                              const ::std::pair<const ::Zeq::Int*, const ::Zeq::Int*>& d, const ::Zeq::Current&)
    {
        // Digits: the sum of r, then the number of strings, then the sum of d.
        int sumR = 0;
        for (::Calls::Ints::const_iterator p = r.first; p != r.second; ++p)
        {
            sumR += *p;
        }
        int sumD = 0;
        for (const ::Zeq::Int* p = d.first; p != d.second; ++p)
        {
            sumD += *p;
        }
        // For 4, 5, 6, two strings and 1, 2 this is 15 * 10000 + 2 * 100 + 3 = 150203. The three
        // parts stay apart only while the count of strings and the sum of d are below 100.
        return sumR * 10000 + static_cast<int>(s.second - s.first) * 100 + sumD;
    }
    // Adds to the front of the deque and to the back of the list, so the caller can check that
    // both ends and the order survive the trip.
    virtual ::Calls::PointList lists(const ::Calls::PointList& pl, const ::Calls::IntDeque& d, ::Calls::IntDeque& dOut,
                                     const ::Zeq::Current&)
    {
        dOut = d;
        dOut.push_front(-1);
        ::Calls::PointList result = pl;
        result.push_back(point(99, 99));
        return result;
    }
    virtual ::Calls::ShapePtr shapes(const ::Calls::ShapePtr& s, ::Calls::ShapePtr& copy, const ::Zeq::Current&)
    {
        // Kept so that the test can break the cycle at the end.
        kept = s;
        if (s)
        {
            // Changes the servant's own copy of the shape. The caller sees the new hue only in the
            // instance that comes back, not in the one it sent.
            s->hue = Calls::green;
            // The out parameter is an instance that the result also reaches through next, so the
            // reply has to keep the two references on one object. For a null s, copy stays as it
            // was passed in.
            copy = s->next;
        }
        return s;
    }
    virtual ::Calls::PeerPrx peerOf(const ::Calls::PeerPrx& p, ::Calls::PeerPrx& same, const ::Zeq::Current&)
    {
        same = p;
        // A null proxy is answered with a null proxy, since asking it for its identity would
        // dereference null. Otherwise bind turns the untyped proxy made from the new identity into
        // a Peer proxy.
        return p ? bind<::ZeqProxy::Calls::Peer>(::ZeqProxy::Zeq::Object::__fromIdentity(p->__identity() + "-other"))
                 : ::Calls::PeerPrx();
    }
    // 0 throws Problem, 1 throws BadInput and any other value throws WorseInput. Each carries
    // values of its own, so the caller can check that the members arrived along with the type.
    virtual void fail(::Zeq::Int which, const ::Zeq::Current&)
    {
        switch (which)
        {
        case 0:
        {
            Calls::Problem ex;
            ex.reason = "problem";
            throw ex;
        }
        case 1:
        {
            Calls::BadInput ex;
            ex.reason = "bad";
            ex.position = 11;
            throw ex;
        }
        default:
        {
            Calls::WorseInput ex;
            ex.reason = "worse";
            ex.position = 12;
            ex.detail = "detail";
            throw ex;
        }
        }
    }
    // Throws just what fail throws, but through another operation, so userExceptions can hold both
    // to the same expectations.
    virtual void failBase(::Zeq::Int which, const ::Zeq::Current& current) { fail(which, current); }
    virtual void failUndeclared(const ::Zeq::Current&)
    {
        Calls::Unrelated ex;
        ex.code = 5;
        throw ex;
    }
    // Throws an exception of the runtime, not a user exception. The caller is expected to get an
    // UnknownLocalException that names it, not the MarshalException itself.
    virtual void failLocal(const ::Zeq::Current&) { throw ::Zeq::MarshalException(__FILE__, __LINE__, "servant"); }
    virtual void failOther(const ::Zeq::Current& current) { failUndeclared(current); }
    // The four counting operations share one body and differ in the mode they are sent with. The
    // value returned is the count after this run, so a result of 2 tells the caller that it got
    // the reply of the second run.
    virtual ::Zeq::Int counted(const ::Zeq::Current&) { return ++calls; }
    virtual ::Zeq::Int countedNormal(const ::Zeq::Current&) { return ++calls; }
    virtual ::Zeq::Int countedNonmutating(const ::Zeq::Current&) { return ++calls; }
    virtual ::Zeq::Int countedKeyword(const ::Zeq::Current&) const { return ++calls; }

    ::Zeq::Context lastContext;
    ::Calls::ShapePtr kept;
    // Mutable because countedKeyword is const and still has to count.
    mutable int calls = 0;
};

// A handle to Service itself and not to its generated base, so that the tests can reach
// lastContext, kept and calls.
typedef ::ZeqInternal::Handle<Service> ServicePtr;

// One servant answers for Diamond and for its bases. leftValue subtracts and rightValue adds, so a
// request that went to the wrong side would give a different number.
class Diamond : public Calls::Diamond
{
public:
    virtual ::std::string rootName(const ::Zeq::Current& current) { return "root of " + current.id.name; }
    virtual ::Zeq::Int leftValue(::Zeq::Int x, const ::Zeq::Current&) { return x - 1; }
    virtual ::Zeq::Int rightValue(::Zeq::Int x, const ::Zeq::Current&) { return x + 1; }
    virtual ::Calls::Peers peersOf(const ::Calls::Peers& in1, const ::Calls::PeersByName& byName,
                                   const ::Calls::PeerEntry& entry, ::Calls::PeersByName& byNameOut,
                                   ::Calls::PeerEntry& entryOut, const ::Zeq::Current&)
    {
        byNameOut = byName;
        byNameOut["entry"] = entry.who;
        entryOut.label = entry.label + "!";
        // back() on an empty vector is undefined, so an empty sequence gives a null proxy instead.
        entryOut.who = in1.empty() ? ::Calls::PeerPrx() : in1.back();
        return ::Calls::Peers(in1.rbegin(), in1.rend());
    }
};

// Lets the checks compare a proxy that may be null without dereferencing it.
std::string identityOf(const ::Calls::PeerPrx& p)
{
    return p ? p->__identity() : "(null)";
}

void diamond(::ZeqInternal::ObjectAdapter& adapter)
{
    Calls::DiamondPrx d = bind<::ZeqProxy::Calls::Diamond>(adapter.add(new Diamond, "diamond"));
    check(d->rootName() == "root of diamond", "diamond: the shared base's operation");
    check(d->leftValue(10) == 9 && d->rightValue(10) == 11, "diamond: each side's operation");
    // Binds a base type to the same object. The call to rootName below must still be answered
    // under the identity "diamond".
    Calls::LeftPrx left = bind<::ZeqProxy::Calls::Left>(d);
    check(left->leftValue(1) == 0 && left->rootName() == "root of diamond", "diamond: through a base proxy");

    Calls::PeerPrx a = bind<::ZeqProxy::Calls::Peer>(::ZeqProxy::Zeq::Object::__fromIdentity("a"));
    Calls::PeerPrx b = bind<::ZeqProxy::Calls::Peer>(::ZeqProxy::Zeq::Object::__fromIdentity("b"));
    Calls::Peers peers;
    peers.push_back(a);
    // The null sits between two real proxies, so a reader that mishandled it would also get the
    // proxy after it wrong.
    peers.push_back(0);
    peers.push_back(b);
    Calls::PeersByName byName;
    byName["x"] = b;
    byName["none"] = 0;
    Calls::PeerEntry entry;
    entry.label = "e";
    entry.who = a;
    Calls::PeersByName byNameOut;
    Calls::PeerEntry entryOut;
    // The sequence a, null, b comes back as b, null, a. The last element, b, also returns in
    // entryOut, while entry.who, which is a, is added to the dictionary under "entry".
    Calls::Peers reversed = d->peersOf(peers, byName, entry, byNameOut, entryOut);
    check(reversed.size() == 3 && identityOf(reversed[0]) == "b" && !reversed[1] && identityOf(reversed[2]) == "a",
          "diamond: a sequence of proxies");
    check(byNameOut.size() == 3 && identityOf(byNameOut["x"]) == "b" && !byNameOut["none"] &&
              identityOf(byNameOut["entry"]) == "a",
          "diamond: a dictionary of proxies");
    check(entryOut.label == "e!" && identityOf(entryOut.who) == "b", "diamond: a structure with a proxy");

    // The operations every object has are dispatched by name too.
    ::ZeqInternal::BasicStream request;
    ::ZeqInternal::BasicStream reply;
    // Goes to the adapter without a proxy, so the test has to take the reply apart itself. zeq_ids
    // has no parameters, hence the empty request.
    adapter.deliver("diamond", "zeq_ids", ::Zeq::Nonmutating, ::Zeq::Context(), request, reply);
    ::Zeq::Byte status = 99;
    std::vector<std::string> ids;
    // The status byte stands in front of the results, so it has to be read first.
    reply.read(status);
    reply.read(ids);
    // The comparison below includes the order of the names. ::Calls::Root is expected once,
    // although both Left and Right lead to it.
    const char* const expected[] = {"::Calls::Diamond", "::Calls::Left", "::Calls::Right", "::Calls::Root",
                                    "::Zeq::Object"};
    check(status == ::ZeqInternal::Loopback::ReplyOK && ids == std::vector<std::string>(expected, expected + 5),
          "diamond: zeq_ids names the type and all its bases");
    ::ZeqInternal::BasicStream isA;
    isA.write(std::string("::Calls::Right"), false);
    ::ZeqInternal::BasicStream isAReply;
    adapter.deliver("diamond", "zeq_isA", ::Zeq::Nonmutating, ::Zeq::Context(), isA, isAReply);
    // Starts as false, so the check passes only if the reply really says true.
    bool yes = false;
    isAReply.read(status);
    isAReply.read(yes);
    check(status == ::ZeqInternal::Loopback::ReplyOK && yes, "diamond: zeq_isA knows a base");
}

void values(const Calls::ServicePrx& svc, Service& servant)
{
    std::string echoed;
    Calls::Points pts;
    check(svc->compute(3, "ab", echoed, pts) == 302, "compute: result");
    check(echoed == "abab", "compute: out string");
    check(pts.size() == 3 && pts[2] == point(2, -2), "compute: out sequence");

    ::Zeq::Context ctx;
    ctx["key"] = "value";
    // The out parameters are filled with old values on purpose: had they been empty already, a
    // stub that left them alone would go unnoticed.
    echoed = "stale";
    pts.assign(5, point(0, 0));
    check(svc->compute(0, "", echoed, pts, ctx) == 0 && echoed.empty() && pts.empty(),
          "compute: empty values replace what the out parameters held");
    check(servant.lastContext == ctx, "compute: the context reaches the servant");
    ::Zeq::Context proxyCtx;
    proxyCtx["from"] = "proxy";
    // The result of zeq_context goes through bind to become a Service proxy again before compute
    // can be called on it.
    Calls::ServicePrx withCtx = bind<::ZeqProxy::Calls::Service>(svc->zeq_context(proxyCtx));
    // No context argument here, unlike the call before, so what the servant records must come from
    // the proxy.
    withCtx->compute(1, "x", echoed, pts);
    check(servant.lastContext == proxyCtx, "compute: without a context of its own the request carries the proxy's");

    Calls::Color back = Calls::green;
    check(svc->move(point(1, 2), Calls::blue, back) == point(2, 4) && back == Calls::red, "move: structure and enum");

    Calls::Nameds nameds(2);
    nameds[0].name = "first";
    nameds[0].at = point(1, 1);
    nameds[1].name = "second";
    nameds[1].at = point(2, 2);
    Calls::PointsByName m;
    m["p"] = point(3, 4);
    m["q"] = point(5, 6);
    Calls::PointsByName mOut;
    Calls::Nameds reversed = svc->many(nameds, m, mOut);
    check(reversed.size() == 2 && reversed[0] == nameds[1] && reversed[1] == nameds[0], "many: result sequence");
    check(mOut.size() == 2 && mOut["p!"] == point(4, 3) && mOut["q!"] == point(6, 5), "many: out dictionary");

    const ::Zeq::Int ints[] = {4, 5, 6};
    const Calls::Point points[] = {point(2, 3), point(4, 5)};
    const std::string strings[] = {"x", "yyy"};
    Calls::Ints copy;
    Calls::Ints products = svc->arrays(std::make_pair(ints, ints + 3), std::make_pair(points, points + 2),
                                       std::make_pair(strings, strings + 2), copy);
    check(copy == Calls::Ints(ints, ints + 3), "arrays: out copy of an array parameter");
    const ::Zeq::Int expected[] = {6, 20, 1, 3};
    check(products == Calls::Ints(expected, expected + 4), "arrays: structures and strings as arrays");
    // Value-initialized pairs hold two null pointers. copy still has the three ints of the
    // previous call, so finding it empty shows that it was replaced.
    check(svc->arrays(std::pair<const ::Zeq::Int*, const ::Zeq::Int*>(),
                      std::pair<const Calls::Point*, const Calls::Point*>(),
                      std::pair<const std::string*, const std::string*>(), copy)
                  .empty() &&
              copy.empty(),
          "arrays: empty arrays");

    // The containers are named variables because the ranges passed below are only iterators into
    // them and must stay valid during the call.
    const Calls::Ints r(ints, ints + 3);
    const Calls::Strings s(strings, strings + 2);
    const ::Zeq::Int d[] = {1, 2};
    check(svc->ranges(std::make_pair(r.begin(), r.end()), std::make_pair(s.begin(), s.end()),
                      std::make_pair(d, d + 2)) == 15 * 10000 + 2 * 100 + 3,
          "ranges: iterator ranges and an array of a deque");

    Calls::PointList pl;
    pl.push_back(point(7, 8));
    Calls::IntDeque dq;
    dq.push_back(3);
    dq.push_back(4);
    Calls::IntDeque dOut;
    Calls::PointList plOut = svc->lists(pl, dq, dOut);
    check(plOut.size() == 2 && plOut.front() == point(7, 8) && plOut.back() == point(99, 99), "lists: list result");
    check(dOut.size() == 3 && dOut[0] == -1 && dOut[1] == 3 && dOut[2] == 4, "lists: deque out parameter");
}

// Handles keep what they point to alive, so instances that refer to each other in a ring would
// never be released. Walks along next and clears each link. In a ring the walk returns to its
// start, finds that link already null and stops.
void breakCycle(Calls::ShapePtr s)
{
    while (s)
    {
        // Takes hold of the next instance before the link is cleared; otherwise the rest of the
        // chain could be released or lost.
        Calls::ShapePtr next = s->next;
        s->next = 0;
        s = next;
    }
}

void instancesAndProxies(const Calls::ServicePrx& svc, Service& servant)
{
    Calls::ShapePtr shape = new Calls::Shape;
    shape->hue = Calls::red;
    Calls::SquarePtr square = new Calls::Square;
    square->side = 2.5;
    square->hue = Calls::blue;
    shape->next = square;
    // Closes the ring shape, square, shape. The writer must refer back to an instance it already
    // has instead of following next forever.
    square->next = shape;
    Calls::ShapePtr copy;
    Calls::ShapePtr result = svc->shapes(shape, copy);
    // Caller and servant share a process, so a shortcut that passed the pointer along would return
    // the original. A different address shows that the shape went through the bytes.
    check(result && result.get() != shape.get(), "shapes: a new instance comes back");
    if (result && copy)
    {
        // Gives null when the instance did not arrive as a Square, which is why the checks below
        // test gotSquare before using it.
        Calls::SquarePtr gotSquare = Calls::SquarePtr::dynamicCast(result->next);
        check(result->hue == Calls::green, "shapes: what the servant changed");
        check(gotSquare && gotSquare->side == 2.5 && gotSquare->hue == Calls::blue, "shapes: the derived instance");
        check(gotSquare && gotSquare->next.get() == result.get(), "shapes: the cycle survives both ways");
        check(copy.get() == result->next.get(), "shapes: result and out parameter share the instance");
    }
    else
    {
        check(false, "shapes: null result or out parameter");
    }
    // There are three separate rings by now: the one that was sent, the one that came back and the
    // one the servant was given. copy belongs to the second and needs no walk of its own.
    breakCycle(shape);
    breakCycle(result);
    breakCycle(servant.kept);
    servant.kept = 0;
    copy = svc->shapes(0, copy);
    check(!copy, "shapes: null in and out");

    Calls::PeerPrx peer = bind<::ZeqProxy::Calls::Peer>(::ZeqProxy::Zeq::Object::__fromIdentity("peer"));
    Calls::PeerPrx same;
    Calls::PeerPrx other = svc->peerOf(peer, same);
    check(same && same->__identity() == "peer", "peerOf: the out proxy names the same object");
    check(other && other->__identity() == "peer-other", "peerOf: the result proxy");
    // Needs the Peer that run registers as "peer"; the answer repeats the identity after the word
    // "peer".
    check(same && same->whoami() == "peer peer", "peerOf: a proxy that came back can be called");
    Calls::PeerPrx none;
    // same still holds a proxy from the call before, so finding it null shows that a null
    // overwrites the out parameter.
    check(!svc->peerOf(none, same) && !same, "peerOf: null proxies");
}

void userExceptions(const Calls::ServicePrx& svc, const Calls::ServiceViewPrx& view)
{
    const char* const names[] = {"Calls::Problem", "Calls::BadInput", "Calls::WorseInput"};
    for (int which = 0; which < 3; ++which)
    {
        // Repeats each exception through failBase, whose exceptions must arrive with the same type
        // and members as those of fail.
        for (int base = 0; base < 2; ++base)
        {
            const std::string what = std::string(base ? "failBase " : "fail ") + names[which];
            try
            {
                if (base)
                {
                    svc->failBase(which);
                }
                else
                {
                    svc->fail(which);
                }
                check(false, what + ": no exception");
            }
            catch (const Calls::WorseInput& ex)
            {
                // The handlers go from the most derived type to the base. With Problem first, it
                // would catch the other two as well and their own types would go unchecked.
                check(which == 2 && ex.reason == "worse" && ex.position == 12 && ex.detail == "detail",
                      what + ": arrived as WorseInput");
            }
            catch (const Calls::BadInput& ex)
            {
                check(which == 1 && ex.reason == "bad" && ex.position == 11, what + ": arrived as BadInput");
            }
            catch (const Calls::Problem& ex)
            {
                check(which == 0 && ex.reason == "problem", what + ": arrived as Problem");
            }
            catch (const ::Zeq::Exception& ex)
            {
                // Also catches an UnknownUserException, so a declared exception that lost its type
                // on the way is reported by name and does not end the test.
                check(false, what + ": arrived as " + ex.zeq_name());
            }
        }
    }

    // The servant throws what its operation does not declare.
    try
    {
        svc->failUndeclared();
        check(false, "failUndeclared: no exception");
    }
    catch (const ::Zeq::UnknownUserException& ex)
    {
        // The name is expected without leading colons here, whereas failOther below yields the
        // type id, which has them.
        check(ex.unknown == "Calls::Unrelated", "failUndeclared: names " + ex.unknown);
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "failUndeclared: arrived as " + ex.zeq_name());
    }
    // The servant declares the exception, the caller does not: once
    // without any exception, once with another one.
    try
    {
        view->failOther();
        check(false, "failOther: no exception");
    }
    catch (const ::Zeq::UnknownUserException& ex)
    {
        // Only the type id travels when the caller has no handlers at all.
        check(ex.unknown == "::Calls::Unrelated", "failOther without exceptions: names " + ex.unknown);
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "failOther: arrived as " + ex.zeq_name());
    }
    try
    {
        // The argument 1 makes the servant throw BadInput, which this view of the same object does
        // not know.
        view->failBase(1);
        check(false, "view failBase: no exception");
    }
    catch (const ::Zeq::UnknownUserException& ex)
    {
        check(ex.unknown == "Calls::BadInput", "view failBase: names " + ex.unknown);
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "view failBase: arrived as " + ex.zeq_name());
    }
}

void localExceptions(const Calls::ServicePrx& svc, const Calls::ServiceViewPrx& view, Service& servant)
{
    try
    {
        // The view offers an operation the servant does not have, so the request goes out and is
        // turned down on the other side.
        view->missing();
        check(false, "missing: no exception");
    }
    catch (const ::Zeq::OperationNotExistException& ex)
    {
        check(ex.operation == "missing" && ex.id.name == "service", "missing: the operation and the object");
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "missing: arrived as " + ex.zeq_name());
    }
    try
    {
        svc->failLocal();
        check(false, "failLocal: no exception");
    }
    catch (const ::Zeq::UnknownLocalException& ex)
    {
        check(ex.unknown == "Zeq::MarshalException", "failLocal: names " + ex.unknown);
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "failLocal: arrived as " + ex.zeq_name());
    }
    // A proxy can be made for any identity, and none is registered as "nobody", so the error shows
    // only when the call is made.
    Calls::ServicePrx nobody = bind<::ZeqProxy::Calls::Service>(::ZeqProxy::Zeq::Object::__fromIdentity("nobody"));
    // Remembers the count instead of resetting it, so the check at the end holds whatever ran
    // earlier.
    int before = servant.calls;
    try
    {
        nobody->countedNormal();
        check(false, "nobody: no exception");
    }
    catch (const ::Zeq::ObjectNotExistException& ex)
    {
        check(ex.id.name == "nobody", "nobody: the identity");
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "nobody: arrived as " + ex.zeq_name());
    }
    check(servant.calls == before, "nobody: no servant ran");
}

// Both fail counters say how many of the next deliveries are lost, after or before the servant
// runs, and each loss uses one up. Together with servant.calls and adapter.deliveries they show
// how often a call was tried and how often it ran.
void retries(const Calls::ServicePrx& svc, Service& servant, ::ZeqInternal::ObjectAdapter& adapter)
{
    // The reply of an idempotent operation is lost once: the call is
    // repeated and the servant runs twice.
    servant.calls = 0;
    adapter.deliveries = 0;
    adapter.failAfterDispatch = 1;
    // The call stands first because && evaluates from left to right; the counters are read after
    // it has finished.
    check(svc->counted() == 2 && servant.calls == 2 && adapter.deliveries == 2,
          "idempotent: retried after a lost reply");
    check(adapter.lastMode == ::Zeq::Idempotent, "idempotent: sent as idempotent");

    // Lost twice: one retry only.
    servant.calls = 0;
    // The first attempt and its one retry use up both losses, so the caller gets the exception
    // although the servant ran each time.
    adapter.failAfterDispatch = 2;
    try
    {
        svc->counted();
        check(false, "idempotent lost twice: no exception");
    }
    catch (const ::Zeq::ConnectionLostException&)
    {
        check(servant.calls == 2, "idempotent lost twice: ran twice");
    }

    // Nonmutating is sent for the metadata and retried like idempotent.
    servant.calls = 0;
    adapter.failAfterDispatch = 1;
    check(svc->countedNonmutating() == 2 && adapter.lastMode == ::Zeq::Nonmutating,
          "nonmutating: retried, sent as nonmutating");

    // So is an operation declared with the nonmutating keyword.
    servant.calls = 0;
    adapter.failAfterDispatch = 1;
    check(svc->countedKeyword() == 2 && adapter.lastMode == ::Zeq::Nonmutating,
          "nonmutating keyword: retried, sent as nonmutating");

    // A normal operation that may have run is not repeated.
    servant.calls = 0;
    // The servant has run when the reply is lost. Since the caller cannot know this, repeating the
    // call could carry out a normal operation twice.
    adapter.failAfterDispatch = 1;
    try
    {
        svc->countedNormal();
        check(false, "normal after dispatch: no exception");
    }
    catch (const ::Zeq::ConnectionLostException&)
    {
        check(servant.calls == 1, "normal after dispatch: ran once");
    }
    check(adapter.lastMode == ::Zeq::Normal, "normal: sent as normal");

    // A request that never left may be sent again, once.
    servant.calls = 0;
    adapter.failBeforeDispatch = 1;
    // The lost request never reached the servant, so the retry is its first run and the result is
    // 1, not 2.
    check(svc->countedNormal() == 1 && servant.calls == 1, "normal before dispatch: retried");
    adapter.failBeforeDispatch = 1;
    // The count goes on from 1 to 2. The retry used by the call before does not use up the one
    // this call may make.
    check(svc->countedNormal() == 2, "normal before dispatch: retried again on the next call");
    // One more loss than a call has attempts: the first try and the retry use two, so one is left
    // and the servant's count stays at 2.
    adapter.failBeforeDispatch = 3;
    try
    {
        svc->countedNormal();
        check(false, "normal never sent: no exception");
    }
    catch (const ::Zeq::ConnectionLostException&)
    {
        check(servant.calls == 2 && adapter.failBeforeDispatch == 1, "normal never sent: gave up after one retry");
    }
    // Clears the loss that was left over, so the next call goes through at the first attempt.
    adapter.failBeforeDispatch = 0;
    check(svc->countedNormal() == 3, "normal: works again");

    // Answers of the server are not retried.
    adapter.deliveries = 0;
    try
    {
        svc->failUndeclared();
    }
    catch (const ::Zeq::UnknownUserException&)
    {
    }
    // The exception is itself a reply, so the request did arrive. A second delivery would mean
    // that the stub took it for a lost connection.
    check(adapter.deliveries == 1, "an unknown user exception is not retried");
}

void run()
{
    ::ZeqInternal::ObjectAdapter adapter;
    // Kept in a typed handle because the tests inspect the servant while they call it through
    // proxies.
    ServicePtr servant = new Service;
    Calls::ServicePrx svc = bind<::ZeqProxy::Calls::Service>(adapter.add(servant, "service"));
    // Both proxies lead to the same servant. The view only differs in the operations and
    // exceptions the caller knows.
    Calls::ServiceViewPrx view = bind<::ZeqProxy::Calls::ServiceView>(svc);
    adapter.add(new Peer, "peer");
    adapter.add(new Peer, "peer-other");

    // The functions share one servant, so its count and context carry over from one to the next.
    // Those that depend on the count reset it or remember it first.
    values(svc, *servant);
    instancesAndProxies(svc, *servant);
    userExceptions(svc, view);
    localExceptions(svc, view, *servant);
    retries(svc, *servant, adapter);
    diamond(adapter);
}

} // namespace

int main()
{
    try
    {
        run();
    }
    catch (const ::Zeq::Exception& ex)
    {
        // An exception that a test did not expect ends run there: it counts as one failure, and
        // the tests after it are skipped.
        check(false, "unexpected exception " + ex.zeq_name());
    }
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
