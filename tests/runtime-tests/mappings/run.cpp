// Sequence parameters in their C++ mappings (pairs of pointers, pairs of
// iterators, other containers) carry the values the caller gave to the
// servant and back, on the synchronous path and through the asynchronous
// callbacks, where out values and results are mapped too.

#include <Params.h>
#include <RunCheck.h>
#include <ZeqE/ObjectAdapter.h>

#include <cstdio>
#include <deque>
#include <list>

using namespace RunCheck;

namespace
{

Params::Point point(int x, int y)
{
    Params::Point p;
    p.x = x;
    p.y = y;
    return p;
}

// Builds a C from the half-open range first to second, so one helper serves pointer pairs and
// iterator pairs alike. R is deduced and the caller names C; a pair with equal ends gives an empty
// container.
template <typename C, typename R> C collect(const R& range)
{
    return C(range.first, range.second);
}

// Servant for in parameters that arrive as iterator pairs. The test calls typed, which keeps
// copies for a later comparison; the other two overrides have empty bodies because nothing is
// checked through them.
class Ranges : public Params::Ranges
{
public:
    virtual void plain(const ::std::pair<::Params::Ints::const_iterator, ::Params::Ints::const_iterator>&,
                       const ::std::pair<::Params::Strings::const_iterator, ::Params::Strings::const_iterator>&,
                       const ::std::pair<::Params::Points::const_iterator, ::Params::Points::const_iterator>&,
                       const ::std::pair<::Params::Bytes::const_iterator, ::Params::Bytes::const_iterator>&,
                       const ::Zeq::Current&)
    {
    }
    // The pairs run over std::deque and std::list, while the fields use the Params containers, so
    // the values are copied element by element into another container type. The copies remain
    // readable after the call, when the iterators may be gone.
    virtual void
    typed(const ::std::pair<::std::deque<::Zeq::Int>::const_iterator, ::std::deque<::Zeq::Int>::const_iterator>& i,
          const ::std::pair<::std::list<::Params::Point>::const_iterator, ::std::list<::Params::Point>::const_iterator>&
              p,
          const ::std::pair<::std::list<::std::string>::const_iterator, ::std::list<::std::string>::const_iterator>& s,
          const ::Zeq::Current&)
    {
        ints = collect<Params::Ints>(i);
        points = collect<Params::Points>(p);
        strings = collect<Params::Strings>(s);
    }
    virtual void
    containers(const ::std::pair<::Params::PointList::const_iterator, ::Params::PointList::const_iterator>&,
               const ::std::pair<::Params::IntDeque::const_iterator, ::Params::IntDeque::const_iterator>&,
               const ::Zeq::Current&)
    {
    }

    // What the last typed call delivered; each call replaces the earlier contents. The test reads
    // these fields directly through its own handle on the servant.
    Params::Ints ints;
    Params::Points points;
    Params::Strings strings;
};

// Servant whose parameters are whole containers instead of ranges. In values are stored for the
// test to inspect, while out values and results are fixed or computed from the input, so the
// caller can check them on its side.
class Containers : public Params::Containers
{
public:
    virtual void ins(const ::std::list<::Zeq::Int>& i, const ::std::deque<::Params::Point>& p,
                     const ::std::list<::std::string>& s, const ::Zeq::Current&)
    {
        // assign replaces the old contents, so a second call would not add to the values of the
        // first.
        ints.assign(i.begin(), i.end());
        points.assign(p.begin(), p.end());
        strings.assign(s.begin(), s.end());
    }
    // The values are appended, not assigned, so the caller sees exactly {1, 2} and one point
    // provided that the containers arrive empty.
    virtual void outs(::std::list<::Zeq::Int>& i, ::std::deque<::Params::Point>& p, const ::Zeq::Current&)
    {
        i.push_back(1);
        i.push_back(2);
        p.push_back(point(3, 4));
    }
    // Count and value: the list is 9, 9, 9, not the two elements 3 and 9.
    virtual ::std::list<::Zeq::Int> result(const ::Zeq::Current&) { return ::std::list<::Zeq::Int>(3, 9); }
    // Turns the order round in both outputs, so that a lost or repeated reversal shows up. For the
    // points (1,0), (2,0) the result is (2,0), (1,0) and out1 is {2, 1}.
    virtual ::Params::PointList listResult(const ::Params::PointList& in1, ::Params::IntDeque& out1,
                                           const ::Zeq::Current&)
    {
        for (::Params::PointList::const_iterator p = in1.begin(); p != in1.end(); ++p)
        {
            // Adding at the front leaves the x of the last point first.
            out1.push_front(p->x);
        }
        return ::Params::PointList(in1.rbegin(), in1.rend());
    }

    Params::Ints ints;
    Params::Points points;
    Params::Strings strings;
};

// Servant for the calls made through the _async proxy methods. Its own methods have ordinary
// signatures with results and out references; the mapped forms of those values appear in the
// callbacks below. Only ranges stores its input, as it returns nothing that could be checked.
class Async : public Params::Async
{
public:
    // Echoes the integers as the result and turns each point into text, so both pointer pairs can
    // be checked from the reply: (-3, 4) becomes "-3,4".
    virtual ::Params::Ints arrays(const ::std::pair<const ::Zeq::Int*, const ::Zeq::Int*>& i,
                                  const ::std::pair<const ::Params::Point*, const ::Params::Point*>& p,
                                  ::Params::Strings& s, const ::Zeq::Current&)
    {
        for (const ::Params::Point* q = p.first; q != p.second; ++q)
        {
            s.push_back(std::to_string(q->x) + "," + std::to_string(q->y));
        }
        return ::Params::Ints(i.first, i.second);
    }
    virtual void
    ranges(const ::std::pair<::Params::Ints::const_iterator, ::Params::Ints::const_iterator>& i,
           const ::std::pair<::std::deque<::Zeq::Int>::const_iterator, ::std::deque<::Zeq::Int>::const_iterator>& d,
           const ::Zeq::Current&)
    {
        rangeInts = collect<Params::Ints>(i);
        rangeDeque = collect<Params::Ints>(d);
    }
    // Gives back the input with (0,0) put in front, and its original length as the out value. For
    // the single point (7,7) the result has two points and out1 is {1}.
    virtual ::Params::PointList lists(const ::Params::PointList& in1, ::Params::IntDeque& out1, const ::Zeq::Current&)
    {
        // The length is that of in1, before the extra point is added to the copy.
        out1.push_back(static_cast<int>(in1.size()));
        ::Params::PointList result = in1;
        result.push_front(point(0, 0));
        return result;
    }
    // Fills four containers of lengths 3, 2, 1 and 2, which the callback receives as pointer
    // pairs.
    virtual void arrayOuts(::Params::Ints& i, ::Params::Strings& s, ::Params::Points& p, ::Params::Bytes& y,
                           const ::Zeq::Current&)
    {
        // Three sevens: the first argument is the count.
        i.assign(3, 7);
        s.push_back("one");
        s.push_back("two");
        p.push_back(point(5, 6));
        y.push_back(0xab);
        // A zero as the last byte shows that the length comes from the end pointer; code that
        // stopped at a zero would lose it.
        y.push_back(0);
    }
    // The two sequences have the same servant type but different lengths and values, so exchanging
    // them on the way to the callback would fail the check.
    virtual void rangeOuts(::Params::Ints& i, ::Params::Ints& d, const ::Zeq::Current&)
    {
        i.push_back(-1);
        d.push_back(10);
        d.push_back(20);
    }
    // Three flags beside two numbers keep result and out value distinguishable. 0.5 has an exact
    // binary form, so comparing with == is sound.
    virtual ::Params::Doubles arrayResult(::Params::Bools& b, const ::Zeq::Current&)
    {
        b.push_back(true);
        b.push_back(false);
        b.push_back(true);
        return ::Params::Doubles(2, 0.5);
    }
    virtual ::Params::Points rangeResult(const ::Zeq::Current&)
    {
        ::Params::Points result;
        result.push_back(point(1, 2));
        result.push_back(point(3, 4));
        return result;
    }

    // Copies of the last ranges call's input, the second one converted from a deque.
    Params::Ints rangeInts;
    Params::Ints rangeDeque;
};

// The callbacks copy what they are given: pointer and iterator pairs are
// valid only during the call.
template <typename Base> class Recording : public Base
{
public:
    // Counts the failure and keeps the exception's name, which the checks append to their
    // messages. A later exception would overwrite the name but still raise the count.
    virtual void zeq_exception(const ::Zeq::Exception& ex)
    {
        ++exceptions;
        error = ex.zeq_name();
    }
    // True after exactly one response, no exception, and with a reference count of one, meaning
    // that the test's handle is the last one and the runtime has let go of the callback. The
    // this-> is needed because Base is a template parameter, so a bare __getRef would not be
    // looked up in it.
    bool once() const { return responses == 1 && exceptions == 0 && this->__getRef() == 1; }

    int responses = 0;
    int exceptions = 0;
    // Stays empty while no exception arrives, so a failed check with no name after it points to
    // wrong values or counts.
    std::string error;
};

// Receives the result first and the out value after it. Both come as containers here, although the
// in parameters of the same operation are pointer pairs.
class ArraysCb : public Recording<Params::AMI_Async_arrays>
{
public:
    virtual void zeq_response(const ::Params::Ints& r, const ::Params::Strings& s)
    {
        ++responses;
        result = r;
        strings = s;
    }
    Params::Ints result;
    Params::Strings strings;
};

// The operation has no outputs, so counting the response is all there is to do; the values are
// checked in the servant.
class RangesCb : public Recording<Params::AMI_Async_ranges>
{
public:
    virtual void zeq_response() { ++responses; }
};

class ListsCb : public Recording<Params::AMI_Async_lists>
{
public:
    virtual void zeq_response(const ::Params::PointList& r, const ::Params::IntDeque& o)
    {
        ++responses;
        result = r;
        out = o;
    }
    Params::PointList result;
    Params::IntDeque out;
};

// Each out value comes as a pair of pointers to contiguous elements and is copied into a container
// before the response returns.
class ArrayOutsCb : public Recording<Params::AMI_Async_arrayOuts>
{
public:
    virtual void zeq_response(const ::std::pair<const ::Zeq::Int*, const ::Zeq::Int*>& i,
                              const ::std::pair<const ::std::string*, const ::std::string*>& s,
                              const ::std::pair<const ::Params::Point*, const ::Params::Point*>& p,
                              const ::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*>& y)
    {
        ++responses;
        ints = collect<Params::Ints>(i);
        strings = collect<Params::Strings>(s);
        points = collect<Params::Points>(p);
        bytes = collect<Params::Bytes>(y);
    }
    Params::Ints ints;
    Params::Strings strings;
    Params::Points points;
    Params::Bytes bytes;
};

// Both out values are Params::Ints in the servant, but the second arrives here as deque iterators,
// so this response also covers a change of container type.
class RangeOutsCb : public Recording<Params::AMI_Async_rangeOuts>
{
public:
    virtual void zeq_response(
        const ::std::pair<::Params::Ints::const_iterator, ::Params::Ints::const_iterator>& i,
        const ::std::pair<::std::deque<::Zeq::Int>::const_iterator, ::std::deque<::Zeq::Int>::const_iterator>& d)
    {
        ++responses;
        ints = collect<Params::Ints>(i);
        deque = collect<Params::Ints>(d);
    }
    Params::Ints ints;
    Params::Ints deque;
};

// The operation's result is the first argument and its out value the second, both as pointer
// pairs.
class ArrayResultCb : public Recording<Params::AMI_Async_arrayResult>
{
public:
    virtual void zeq_response(const ::std::pair<const ::Zeq::Double*, const ::Zeq::Double*>& r,
                              const ::std::pair<const bool*, const bool*>& b)
    {
        ++responses;
        result = collect<Params::Doubles>(r);
        bools = collect<Params::Bools>(b);
    }
    Params::Doubles result;
    Params::Bools bools;
};

class RangeResultCb : public Recording<Params::AMI_Async_rangeResult>
{
public:
    virtual void zeq_response(const ::std::pair<::Params::Points::const_iterator, ::Params::Points::const_iterator>& r)
    {
        ++responses;
        result = collect<Params::Points>(r);
    }
    Params::Points result;
};

// Adds each servant to the adapter, binds a typed proxy to it and calls through that proxy. The
// local handles on the servants let the checks look at what arrived on the far side.
void synchronous(::ZeqInternal::ObjectAdapter& adapter)
{
    ::ZeqInternal::Handle<Ranges> ranges = new Ranges;
    Params::RangesPrx rp = bind<::ZeqProxy::Params::Ranges>(adapter.add(ranges, "ranges"));
    std::deque<::Zeq::Int> d;
    d.push_back(4);
    d.push_back(5);
    std::list<Params::Point> pl;
    pl.push_back(point(1, 1));
    std::list<std::string> sl;
    sl.push_back("s1");
    sl.push_back("s2");
    // The iterators point into the local containers, which must stay alive and unchanged until the
    // call returns.
    rp->typed(std::make_pair(d.begin(), d.end()), std::make_pair(pl.begin(), pl.end()),
              std::make_pair(sl.begin(), sl.end()));
    check(ranges->ints == Params::Ints(d.begin(), d.end()) && ranges->points == Params::Points(pl.begin(), pl.end()) &&
              ranges->strings == Params::Strings(sl.begin(), sl.end()),
          "typed ranges: the values reach the servant");

    ::ZeqInternal::Handle<Containers> containers = new Containers;
    Params::ContainersPrx cp = bind<::ZeqProxy::Params::Containers>(adapter.add(containers, "containers"));
    std::list<::Zeq::Int> il(2, 8);
    std::deque<Params::Point> pd(1, point(2, 3));
    cp->ins(il, pd, sl);
    check(containers->ints == Params::Ints(2, 8) && containers->points == Params::Points(1, point(2, 3)) &&
              containers->strings == Params::Strings(sl.begin(), sl.end()),
          "containers: in values");
    std::list<::Zeq::Int> iOut;
    std::deque<Params::Point> pOut;
    cp->outs(iOut, pOut);
    // The size is tested before pOut[0], since indexing an empty deque is undefined.
    check(Params::Ints(iOut.begin(), iOut.end()) == Params::Ints{1, 2} && pOut.size() == 1 && pOut[0] == point(3, 4),
          "containers: out values");
    std::list<::Zeq::Int> r = cp->result();
    check(r == std::list<::Zeq::Int>(3, 9), "containers: result");
    Params::PointList in1;
    in1.push_back(point(1, 0));
    in1.push_back(point(2, 0));
    Params::IntDeque out1;
    Params::PointList back = cp->listResult(in1, out1);
    // x values 1 and 2 went in, so both outputs must start with 2.
    check(back.size() == 2 && back.front() == point(2, 0) && out1.size() == 2 && out1[0] == 2 && out1[1] == 1,
          "containers: list result and deque out value");
}

// Each block makes a fresh callback, starts one call and checks the callback at once. There is no
// waiting in between, so the checks require the response to have been delivered by the time the
// _async method returns.
void asynchronous(::ZeqInternal::ObjectAdapter& adapter)
{
    ::ZeqInternal::Handle<Async> servant = new Async;
    Params::AsyncPrx ap = bind<::ZeqProxy::Params::Async>(adapter.add(servant, "async"));

    const ::Zeq::Int ints[] = {3, 1, 2};
    const Params::Point points[] = {point(1, 2), point(-3, 4)};
    ::ZeqUtil::Handle<ArraysCb> arrays = new ArraysCb;
    // The ends are one past the last element: three integers and two points.
    ap->arrays_async(arrays, std::make_pair(ints, ints + 3), std::make_pair(points, points + 2));
    check(arrays->once() && arrays->result == Params::Ints(ints, ints + 3) &&
              arrays->strings == Params::Strings{"1,2", "-3,4"},
          "arrays: " + arrays->error);

    const Params::Ints is(ints, ints + 3);
    const std::deque<::Zeq::Int> ds(2, 6);
    ::ZeqUtil::Handle<RangesCb> ranges = new RangesCb;
    ap->ranges_async(ranges, std::make_pair(is.begin(), is.end()), std::make_pair(ds.begin(), ds.end()));
    // The callback only proves completion; the values are read from the servant, where two sixes
    // in a deque must have become two sixes in Params::Ints.
    check(ranges->once() && servant->rangeInts == is && servant->rangeDeque == Params::Ints(2, 6),
          "ranges: " + ranges->error);

    Params::PointList pl;
    pl.push_back(point(7, 7));
    ::ZeqUtil::Handle<ListsCb> lists = new ListsCb;
    ap->lists_async(lists, pl);
    // IntDeque(1, 1) is one element of value 1, the length of the list sent.
    check(lists->once() && lists->result.size() == 2 && lists->result.back() == point(7, 7) &&
              lists->out == Params::IntDeque(1, 1),
          "lists: " + lists->error);

    ::ZeqUtil::Handle<ArrayOutsCb> arrayOuts = new ArrayOutsCb;
    ap->arrayOuts_async(arrayOuts);
    check(arrayOuts->once() && arrayOuts->ints == Params::Ints(3, 7) &&
              arrayOuts->strings == Params::Strings{"one", "two"} &&
              arrayOuts->points == Params::Points(1, point(5, 6)) && arrayOuts->bytes == Params::Bytes{0xab, 0},
          "arrayOuts: " + arrayOuts->error);

    ::ZeqUtil::Handle<RangeOutsCb> rangeOuts = new RangeOutsCb;
    ap->rangeOuts_async(rangeOuts);
    // Parentheses mean count and value, so Ints(1, -1) is a single -1, while the braces list the
    // two elements 10 and 20.
    check(rangeOuts->once() && rangeOuts->ints == Params::Ints(1, -1) && rangeOuts->deque == Params::Ints{10, 20},
          "rangeOuts: " + rangeOuts->error);

    ::ZeqUtil::Handle<ArrayResultCb> arrayResult = new ArrayResultCb;
    ap->arrayResult_async(arrayResult);
    check(arrayResult->once() && arrayResult->result == Params::Doubles(2, 0.5) &&
              arrayResult->bools == Params::Bools{true, false, true},
          "arrayResult: " + arrayResult->error);

    ::ZeqUtil::Handle<RangeResultCb> rangeResult = new RangeResultCb;
    ap->rangeResult_async(rangeResult);
    check(rangeResult->once() && rangeResult->result == Params::Points{point(1, 2), point(3, 4)},
          "rangeResult: " + rangeResult->error);
}

} // namespace

// Runs both groups on one adapter. An exception that escapes from the first group skips the second
// and is reported as a failed check.
int main()
{
    try
    {
        ::ZeqInternal::ObjectAdapter adapter;
        synchronous(adapter);
        asynchronous(adapter);
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "unexpected exception " + ex.zeq_name());
    }
    std::printf("%d failure(s)\n", failures);
    // The status is 0 or 1 and not the count itself, because many systems keep just the low eight
    // bits, which would turn 256 failures into success.
    return failures == 0 ? 0 : 1;
}
