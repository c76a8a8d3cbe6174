// Asynchronous calls through the generated callback classes: the request
// goes to a servant in the same process, and exactly one of zeq_response
// (with the result and out values the servant computed) and zeq_exception
// (with the exception as its own type) is called for it.

#include <Async.h>
#include <RunCheck.h>
#include <ZeqE/ObjectAdapter.h>

#include <cstdio>
#include <memory>

using namespace RunCheck;

namespace
{

// A callback that counts what it is told; the exception is kept.
template <typename Base> class Recording : public Base
{
public:
    // The clone keeps the dynamic type, which onlyException needs later, and it outlives the
    // exception passed in.
    virtual void zeq_exception(const ::Zeq::Exception& ex)
    {
        ++exceptions;
        error.reset(ex.zeq_clone());
    }

    // Told exactly once, and what; a finished request no longer holds its
    // callback, so only the test's handle is left.
    bool onlyResponse() const { return responses == 1 && exceptions == 0 && this->__getRef() == 1; }
    // Null unless there was exactly one exception, no response, no other holder of the callback,
    // and the exception is an E or derived from it. The pointer belongs to the callback and is
    // valid as long as the callback keeps it.
    template <typename E> const E* onlyException() const
    {
        return responses == 0 && exceptions == 1 && this->__getRef() == 1 ? dynamic_cast<const E*>(error.get()) : 0;
    }
    // Used in failure messages, so it has to work even when no exception arrived.
    std::string errorName() const { return error ? error->zeq_name() : "nothing"; }

    int responses = 0;
    int exceptions = 0;
    std::unique_ptr<::Zeq::Exception> error;
};

class PingCb : public Recording<Async::AMI_Service_ping>
{
public:
    virtual void zeq_response() { ++responses; }
};

class AddCb : public Recording<Async::AMI_Service_add>
{
public:
    virtual void zeq_response(::Zeq::Int r)
    {
        ++responses;
        result = r;
    }
    ::Zeq::Int result = 0;
};

class NamesCb : public Recording<Async::AMI_Service_namesOf>
{
public:
    // The return value comes first, followed by the operation's out value, both in one call.
    virtual void zeq_response(const Async::Names& r, ::Zeq::Int t)
    {
        ++responses;
        result = r;
        total = t;
    }
    Async::Names result;
    ::Zeq::Int total = 0;
};

// Drops the values because the view is used for the exception cases only; a response would still
// be counted and make them fail.
class ViewNamesCb : public Recording<Async::AMI_ServiceView_namesOf>
{
public:
    virtual void zeq_response(const Async::Names&, ::Zeq::Int) { ++responses; }
};

class PointsCb : public Recording<Async::AMI_Service_points>
{
public:
    virtual void zeq_response(const Async::PointsByName& r, const Async::Point& f)
    {
        ++responses;
        result = r;
        first = f;
    }
    Async::PointsByName result;
    Async::Point first;
};

class ShapeCb : public Recording<Async::AMI_Service_shapeOf>
{
public:
    virtual void zeq_response(const Async::ShapePtr& r, const Async::ShapePtr& c)
    {
        ++responses;
        result = r;
        copy = c;
    }
    Async::ShapePtr result;
    Async::ShapePtr copy;
};

class UndeclaredCb : public Recording<Async::AMI_Service_undeclared>
{
public:
    virtual void zeq_response() { ++responses; }
};

class MissingCb : public Recording<Async::AMI_ServiceView_missing>
{
public:
    virtual void zeq_response() { ++responses; }
};

// The servant behind both proxy types. Its results always differ from the arguments in a way the
// tests can compute, so an echoed or default value would be noticed.
class Service : public Async::Service
{
public:
    virtual void ping(const ::Zeq::Current&) { ++pings; }
    virtual ::Zeq::Int add(::Zeq::Int a, ::Zeq::Int b, const ::Zeq::Current&) { return a + b; }
    // The first name selects the outcome: "problem" and "bad" throw, anything else succeeds. Three
    // names give a total of 30 and come back in reverse order. Out value and result are set only
    // on success.
    virtual Async::Names namesOf(const Async::Names& filter, ::Zeq::Int& total, const ::Zeq::Current&)
    {
        if (!filter.empty() && filter[0] == "problem")
        {
            Async::Problem ex;
            ex.reason = "a problem";
            throw ex;
        }
        if (!filter.empty() && filter[0] == "bad")
        {
            // BadInput derives from Problem and adds a position, so a value that was cut down to
            // its base on the way would be recognised.
            Async::BadInput ex;
            ex.reason = "bad input";
            ex.position = 4;
            throw ex;
        }
        total = static_cast<::Zeq::Int>(filter.size()) * 10;
        return Async::Names(filter.rbegin(), filter.rend());
    }
    // For "key" the out point is (3, -1) and the dictionary has two entries: "key" with the same
    // point and "keykey" with the origin.
    virtual Async::PointsByName points(const ::std::string& key, Async::Point& first, const ::Zeq::Current& current)
    {
        // Kept so the test can compare the context that arrived with the one that was sent.
        context = current.ctx;
        first.x = static_cast<int>(key.size());
        first.y = -1;
        Async::PointsByName result;
        result[key] = first;
        Async::Point origin;
        origin.x = 0;
        origin.y = 0;
        result[key + key] = origin;
        return result;
    }
    // The out value is the sample itself and the result links to it, so the reply contains one
    // instance reached by two ways. The caller must get one instance back, not two copies. A null
    // sample gives a shape with 0 sides.
    virtual Async::ShapePtr shapeOf(const Async::ShapePtr& sample, Async::ShapePtr& copy, const ::Zeq::Current&)
    {
        // Lets the test reach the servant's instance afterwards and break its cycle.
        kept = sample;
        copy = sample;
        Async::ShapePtr result = new Async::Shape;
        result->sides = sample ? sample->sides + 1 : 0;
        result->next = sample;
        return result;
    }
    // Unrelated is not among the exceptions the operation declares, so the caller must not see it
    // as its own type.
    virtual void undeclared(const ::Zeq::Current&) { throw Async::Unrelated(); }

    int pings = 0;
    ::Zeq::Context context;
    Async::ShapePtr kept;
};

// The checks follow each call directly, without waiting, so they also require that the callback
// has been told by the time the asynchronous call returns.
void responses(const Async::ServicePrx& svc, Service& servant, ::ZeqInternal::ObjectAdapter& adapter)
{
    ::ZeqUtil::Handle<PingCb> ping = new PingCb;
    svc->ping_async(ping);
    check(ping->onlyResponse() && servant.pings == 1, "ping: one response");

    ::ZeqUtil::Handle<AddCb> add = new AddCb;
    // The returned bool tells whether the request went out; the failing calls in exceptions()
    // expect false.
    check(svc->add_async(add, 40, 2), "add: sent");
    check(add->onlyResponse() && add->result == 42, "add: the result");

    ::ZeqUtil::Handle<NamesCb> names = new NamesCb;
    Async::Names filter;
    filter.push_back("a");
    filter.push_back("b");
    filter.push_back("c");
    svc->namesOf_async(names, filter);
    check(names->onlyResponse() && names->total == 30 && names->result == Async::Names(filter.rbegin(), filter.rend()),
          "namesOf: result and out value");

    ::ZeqUtil::Handle<PointsCb> points = new PointsCb;
    ::Zeq::Context ctx;
    ctx["who"] = "caller";
    svc->points_async(points, "key", ctx);
    // Comparing the dictionary entry with the out value ties the two parts of the reply together:
    // both must carry (3, -1).
    check(points->onlyResponse() && points->first.x == 3 && points->first.y == -1 && points->result.size() == 2 &&
              points->result["key"] == points->first,
          "points: dictionary result and structure out value");
    check(servant.context == ctx, "points: the context reaches the servant");
    check(adapter.lastMode == ::Zeq::Idempotent, "points: sent as idempotent");

    // Without a context of its own the request carries the proxy's.
    ::Zeq::Context proxyCtx;
    proxyCtx["from"] = "proxy";
    // The proxy with the context has to pass through bind to become a Service proxy again, which
    // offers points_async.
    Async::ServicePrx withCtx = bind<::ZeqProxy::Async::Service>(svc->zeq_context(proxyCtx));
    ::ZeqUtil::Handle<PointsCb> viaProxy = new PointsCb;
    // No context argument here, unlike the call above, so the servant must see the proxy's.
    withCtx->points_async(viaProxy, "k");
    check(viaProxy->onlyResponse() && servant.context == proxyCtx, "points: the proxy's context");

    ::ZeqUtil::Handle<ShapeCb> shape = new ShapeCb;
    Async::ShapePtr sample = new Async::Shape;
    sample->sides = 3;
    // A shape linked to itself is the smallest possible cycle; sending it works only if instances
    // already written are referred to and not written again.
    sample->next = sample;
    svc->shapeOf_async(shape, sample);
    check(shape->onlyResponse(), "shapeOf: one response");
    // Both handles are followed below, so a missing value has to become a failed check and not a
    // crash.
    if (shape->result && shape->copy)
    {
        // 3 sides plus 1 gives 4. Comparing addresses, not contents, is what tells a shared
        // instance from two equal ones.
        check(shape->result->sides == 4 && shape->result->next.get() == shape->copy.get(),
              "shapeOf: result and out value share the instance");
        check(shape->copy->sides == 3 && shape->copy->next.get() == shape->copy.get(), "shapeOf: the cycle survives");
        // Shapes are reference counted, so a shape linked to itself would never be freed. The
        // received copy, the caller's sample and the servant's instance each form such a cycle,
        // and each is cut separately.
        shape->copy->next = 0;
    }
    else
    {
        check(false, "shapeOf: null values");
    }
    sample->next = 0;
    servant.kept->next = 0;
}

// Both proxies lead to the same servant but declare different operations and exceptions, which
// decides the type that arrives. Each block uses a new callback because the counts have to start
// at 0.
void exceptions(const Async::ServicePrx& svc, const Async::ServiceViewPrx& view, ::ZeqInternal::ObjectAdapter& adapter)
{
    {
        ::ZeqUtil::Handle<NamesCb> cb = new NamesCb;
        svc->namesOf_async(cb, Async::Names(1, "bad"));
        const Async::BadInput* ex = cb->onlyException<Async::BadInput>();
        check(ex && ex->reason == "bad input" && ex->position == 4, "namesOf: BadInput, got " + cb->errorName());
    }
    {
        ::ZeqUtil::Handle<NamesCb> cb = new NamesCb;
        svc->namesOf_async(cb, Async::Names(1, "problem"));
        const Async::Problem* ex = cb->onlyException<Async::Problem>();
        // onlyException accepts derived types as well, so the extra cast makes sure that a plain
        // Problem did not turn into a BadInput.
        check(ex && !dynamic_cast<const Async::BadInput*>(ex) && ex->reason == "a problem",
              "namesOf: Problem, got " + cb->errorName());
    }
    {
        // The caller declares only the derived exception.
        ::ZeqUtil::Handle<ViewNamesCb> cb = new ViewNamesCb;
        // Problem is unknown to the view's operation, so it arrives as UnknownUserException
        // carrying the original type's name.
        view->namesOf_async(cb, Async::Names(1, "problem"));
        const ::Zeq::UnknownUserException* ex = cb->onlyException<::Zeq::UnknownUserException>();
        check(ex && ex->unknown == "Async::Problem", "view namesOf: UnknownUserException, got " + cb->errorName());
    }
    {
        ::ZeqUtil::Handle<ViewNamesCb> cb = new ViewNamesCb;
        // The same call with the exception the view does declare must come through with its own
        // type.
        view->namesOf_async(cb, Async::Names(1, "bad"));
        check(cb->onlyException<Async::BadInput>() != 0, "view namesOf: BadInput, got " + cb->errorName());
    }
    {
        ::ZeqUtil::Handle<UndeclaredCb> cb = new UndeclaredCb;
        svc->undeclared_async(cb);
        const ::Zeq::UnknownUserException* ex = cb->onlyException<::Zeq::UnknownUserException>();
        check(ex && ex->unknown == "Async::Unrelated", "undeclared: UnknownUserException, got " + cb->errorName());
    }
    {
        ::ZeqUtil::Handle<MissingCb> cb = new MissingCb;
        // The view declares this operation but the servant's interface has none of that name, so
        // the refusal comes from the receiving side and names the operation.
        view->missing_async(cb);
        const ::Zeq::OperationNotExistException* ex = cb->onlyException<::Zeq::OperationNotExistException>();
        check(ex && ex->operation == "missing", "missing: OperationNotExistException, got " + cb->errorName());
    }
    {
        ::ZeqUtil::Handle<AddCb> cb = new AddCb;
        // Makes the servant run and the reply disappear. The caller learns of it twice: by the
        // false result and through the callback.
        adapter.failAfterDispatch = 1;
        check(!svc->add_async(cb, 1, 2), "lost reply: reported by the call");
        check(cb->onlyException<::Zeq::ConnectionLostException>() != 0,
              "lost reply: ConnectionLostException, got " + cb->errorName());
        // Cleared so the calls after this one get their replies again.
        adapter.failAfterDispatch = 0;
    }
    {
        // A result needs a reply, which a oneway proxy does not wait for.
        Async::ServicePrx oneway = bind<::ZeqProxy::Async::Service>(svc->zeq_oneway());
        ::ZeqUtil::Handle<AddCb> cb = new AddCb;
        // Remembered to show that the refusal happens on the caller's side: the number of
        // deliveries must not change.
        int before = adapter.deliveries;
        check(!oneway->add_async(cb, 1, 2), "oneway: refused by the call");
        check(cb->exceptions == 1 && cb->responses == 0 && cb->errorName() == "Zeq::TwowayOnlyException" &&
                  adapter.deliveries == before,
              "oneway: TwowayOnlyException before sending, got " + cb->errorName());
    }
}

class Counter : public Async::Counter
{
public:
    // Returns the value after adding the step, so the state in the servant and the result can be
    // compared directly.
    virtual ::Zeq::Int next(::Zeq::Int step, const ::Zeq::Current&) { return value += step; }
    virtual ::Zeq::Int peek(const ::Zeq::Current&) { return value; }
};

class NextCb : public Recording<Async::AMI_Counter_next>
{
public:
    virtual void zeq_response(::Zeq::Int r)
    {
        ++responses;
        result = r;
    }
    ::Zeq::Int result = 0;
};

class PartlyAsync : public Async::PartlyAsync
{
public:
    // Throws before the event is recorded, so the size of `fired` counts successful events only.
    virtual void fire(const ::std::string& event, const ::Zeq::Current&)
    {
        if (event == "fail")
        {
            Async::Problem ex;
            ex.reason = "not fired";
            throw ex;
        }
        fired.push_back(event);
    }
    virtual ::Zeq::Int syncOnly(const ::Zeq::Current&) { return static_cast<::Zeq::Int>(fired.size()); }

    std::vector<std::string> fired;
};

class FireCb : public Recording<Async::AMI_PartlyAsync_fire>
{
public:
    virtual void zeq_response() { ++responses; }
};

// Covers an asynchronous operation of a class with state, and an interface where asynchronous and
// synchronous operations stand side by side. Both servants share the adapter with the service
// under names of their own.
void classesAndSingleOperations(::ZeqInternal::ObjectAdapter& adapter)
{
    ::ZeqInternal::Handle<Counter> counter = new Counter;
    counter->value = 10;
    Async::CounterPrx cp = bind<::ZeqProxy::Async::Counter>(adapter.add(counter, "counter"));
    ::ZeqUtil::Handle<NextCb> next = new NextCb;
    // Starting from 10, the step of 5 must give 15; the synchronous step of 2 below then gives 17,
    // which shows that both kinds of call work on the same object.
    cp->next_async(next, 5);
    check(next->onlyResponse() && next->result == 15, "counter: asynchronous operation of a class");
    // The operands run from left to right, so peek and the direct look at the servant see the
    // value after next.
    check(cp->next(2) == 17 && cp->peek() == 17 && counter->value == 17, "counter: synchronous operations of a class");

    ::ZeqInternal::Handle<PartlyAsync> partly = new PartlyAsync;
    Async::PartlyAsyncPrx pp = bind<::ZeqProxy::Async::PartlyAsync>(adapter.add(partly, "partly"));
    ::ZeqUtil::Handle<FireCb> fired = new FireCb;
    pp->fire_async(fired, "go");
    check(fired->onlyResponse() && pp->syncOnly() == 1, "partly: the asynchronous operation ran");
    ::ZeqUtil::Handle<FireCb> failed = new FireCb;
    pp->fire_async(failed, "fail");
    const Async::Problem* ex = failed->onlyException<Async::Problem>();
    // The count is still 1 from "go": the failed event reached the servant but was not recorded.
    check(ex && ex->reason == "not fired" && pp->syncOnly() == 1, "partly: Problem, got " + failed->errorName());
}

// Locals are destroyed in reverse order, so the proxies go before the servant handle and the
// adapter, which was made first, goes last.
void run()
{
    ::ZeqInternal::ObjectAdapter adapter;
    ::ZeqInternal::Handle<Service> servant = new Service;
    Async::ServicePrx svc = bind<::ZeqProxy::Async::Service>(adapter.add(servant, "service"));
    // Bound to the same object as svc; no second servant is added.
    Async::ServiceViewPrx view = bind<::ZeqProxy::Async::ServiceView>(svc);
    responses(svc, *servant, adapter);
    exceptions(svc, view, adapter);
    classesAndSingleOperations(adapter);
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
        // An exception that no test expected becomes a failed check, so the summary is still
        // printed and the exit status is not 0.
        check(false, "unexpected exception " + ex.zeq_name());
    }
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
