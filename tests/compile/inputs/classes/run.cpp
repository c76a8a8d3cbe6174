// Requests reach the right operation: a servant built on the sample
// implementation answers each operation with a value of its own, and each
// request dispatched by name through the generated operation table must
// produce exactly that operation's reply. Unknown names and wrong modes
// are refused.

#include <ServicesI.h>
#include <ZeqE/Incoming.h>
#include <ZeqE/LocalException.h>

#include <cstdio>
#include <functional>

namespace
{

// Mismatches seen so far. Checks add to it and carry on, so one run can report several problems;
// main turns it into the exit status.
int failures = 0;

void fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    ++failures;
}

// Answers with distinct values or leaves a distinct trace in its fields, so a request routed to
// the wrong method shows up in the reply or in the servant. The fields keep their values from one
// request to the next.
class Directory : public Services::DirectoryI
{
public:
    virtual ::std::string name(const Zeq::Current&) { return "the name"; }
    virtual ::Base::NodePrx find(const ::std::string& path, const Zeq::Current&)
    {
        // Kept so that the caller can compare the parameter as it arrived; the null proxy returned
        // is checked separately in the reply.
        found = path;
        return 0;
    }
    virtual void rename(const ::std::string& newName, const Zeq::Current&) { renamed = newName; }
    virtual ::Base::StampsByName stamps(const Zeq::Current&)
    {
        ::Base::StampsByName result;
        // The two members differ, so exchanging them while writing or reading the structure would
        // be noticed.
        result["one"].seconds = 11;
        result["one"].nanos = 12;
        return result;
    }
    virtual ::Zeq::Int size(const Zeq::Current&) const { return 1001; }
    virtual ::Zeq::Int sizeAgain(const Zeq::Current&) { return 1002; }
    virtual ::Base::Status status(const Zeq::Current&) const { return ::Base::stopped; }
    virtual ::Base::Numbers numbersOf(const ::Base::Numbers& in1, ::Base::Numbers& out1, const Zeq::Current&)
    {
        // Reversing makes the out parameter differ from the input: {1, 2} comes back as {2, 1}.
        // The result, three elements of value 7, cannot be confused with either.
        out1.assign(in1.rbegin(), in1.rend());
        return ::Base::Numbers(3, 7);
    }
    virtual void nothing(const Zeq::Current&) { ++nothings; }
    virtual void onlyOut(::std::string& text, const Zeq::Current&) { text = "out text"; }

    std::string found;
    std::string renamed;
    int nothings = 0;
};

// Dispatches one request with the parameters that writeParams puts into the
// request and returns the reply for readReply.
::ZeqInternal::BasicStream* dispatch(::ZeqInternal::Incoming& in, Directory& servant, const char* operation,
                                     ::Zeq::OperationMode mode,
                                     const std::function<void(::ZeqInternal::BasicStream*)>& writeParams)
{
    // A null writeParams stands for an operation without in parameters; calling an empty
    // std::function would throw std::bad_function_call.
    if (writeParams)
    {
        writeParams(in.is());
    }
    ::Zeq::Current current;
    current.operation = operation;
    current.mode = mode;
    // A wrong status is counted but does not stop the check: the reply is still returned, so the
    // caller may report further failures for the same request.
    if (servant.__dispatch(in, current) != ::Zeq::DispatchOK)
    {
        fail(std::string(operation) + ": not DispatchOK");
    }
    // The stream is obtained from in, so callers keep in alive in the same block for as long as
    // they read the reply.
    return in.os();
}

// The reply must have been read up to its end.
void atEnd(const char* operation, ::ZeqInternal::BasicStream* reply)
{
    // Here the exception is the good outcome: reading one more byte must throw MarshalException.
    // Callers first read everything they expect, otherwise their own unread data would be reported
    // as surplus.
    try
    {
        ::Zeq::Byte extra;
        reply->read(extra);
        fail(std::string(operation) + ": the reply holds more than expected");
    }
    catch (const ::Zeq::MarshalException&)
    {
    }
}

// One servant serves all requests, while each block creates its own Incoming so that parameters
// and replies do not mix.
void run()
{
    ::ZeqInternal::Handle<Directory> servant = new Directory;

    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, "name", ::Zeq::Idempotent, nullptr);
        std::string s;
        reply->read(s);
        if (s != "the name")
        {
            fail("name: wrong reply");
        }
        atEnd("name", reply);
    }
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply =
            dispatch(in, *servant, "find", ::Zeq::Normal, [](::ZeqInternal::BasicStream* s) { s->write("a/b"); });
        ::Zeq::ObjectPrx p;
        reply->read(p);
        // The second condition is true for a non-null proxy, whereas find returns a null one.
        if (servant->found != "a/b" || p)
        {
            fail("find: wrong parameter or reply");
        }
        atEnd("find", reply);
    }
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, "rename", ::Zeq::Normal,
                                                     [](::ZeqInternal::BasicStream* s) { s->write("new name"); });
        if (servant->renamed != "new name")
        {
            fail("rename: wrong parameter");
        }
        // Nothing is read before this call because rename has no result and no out parameters, so
        // its reply must be empty.
        atEnd("rename", reply);
    }
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, "stamps", ::Zeq::Idempotent, nullptr);
        ::Base::StampsByName stamps;
        ::Base::__readStampsByName(reply, stamps);
        // The size is tested before operator[] is used, since looking up a missing key would
        // insert it and change the count.
        if (stamps.size() != 1 || stamps["one"].seconds != 11 || stamps["one"].nanos != 12)
        {
            fail("stamps: wrong reply");
        }
        atEnd("stamps", reply);
    }
    const struct
    {
        const char* operation;
        ::Zeq::OperationMode mode;
        ::Zeq::Int result;
    } sizes[] = {
        {"size", ::Zeq::Nonmutating, 1001},
        // Declared idempotent, sent as Nonmutating (its nonmutating metadata).
        {"sizeAgain", ::Zeq::Nonmutating, 1002},
    };
    for (const auto& c : sizes)
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, c.operation, c.mode, nullptr);
        ::Zeq::Int v = 0;
        reply->read(v);
        // v starts at 0, which matches neither row, and 1001 against 1002 tells the two similar
        // operations apart.
        if (v != c.result)
        {
            fail(std::string(c.operation) + ": wrong reply");
        }
        atEnd(c.operation, reply);
    }
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, "status", ::Zeq::Normal, nullptr);
        ::Base::Status v = ::Base::idle;
        ::Base::__read(reply, v);
        // v starts as idle, so a read that left it untouched would fail here.
        if (v != ::Base::stopped)
        {
            fail("status: wrong reply");
        }
        atEnd("status", reply);
    }
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, "numbersOf", ::Zeq::Normal,
                                                     [](::ZeqInternal::BasicStream* s)
                                                     {
                                                         ::Base::Numbers n;
                                                         n.push_back(1);
                                                         n.push_back(2);
                                                         // The sequence is passed as a pointer to its first
                                                         // element and one past its last; &n[0] requires n
                                                         // not to be empty.
                                                         s->write(&n[0], &n[0] + n.size());
                                                     });
        ::Base::Numbers out1;
        ::Base::Numbers ret;
        // The order of these reads matters: both values have the same type, so exchanging them
        // would put {7, 7, 7} into out1 and {2, 1} into ret.
        reply->read(out1);
        reply->read(ret);
        if (out1 != ::Base::Numbers{2, 1} || ret != ::Base::Numbers(3, 7))
        {
            fail("numbersOf: wrong reply (out parameters come before the result)");
        }
        atEnd("numbersOf", reply);
    }
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, "nothing", ::Zeq::Normal, nullptr);
        // The counter starts at 0 and this is the only request for the operation, so the expected
        // value is exactly 1. Another such request earlier in run would break the check.
        if (servant->nothings != 1)
        {
            fail("nothing: not called once");
        }
        atEnd("nothing", reply);
    }
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, "onlyOut", ::Zeq::Normal, nullptr);
        std::string s;
        reply->read(s);
        if (s != "out text")
        {
            fail("onlyOut: wrong reply");
        }
        atEnd("onlyOut", reply);
    }
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, "zeq_id", ::Zeq::Normal, nullptr);
        std::string s;
        reply->read(s);
        // The expected text is the scoped name of the interface, not of the test class that
        // derives from its implementation.
        if (s != "::Services::Directory")
        {
            fail("zeq_id: wrong reply " + s);
        }
        atEnd("zeq_id", reply);
    }
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply = dispatch(in, *servant, "zeq_ids", ::Zeq::Normal, nullptr);
        std::vector<std::string> ids;
        reply->read(ids);
        const std::vector<std::string> expected = {"::Base::Named", "::Base::Node", "::Services::Directory",
                                                   "::Zeq::Object"};
        // Vector comparison depends on order, so the identifiers must arrive in the alphabetical
        // order listed above, with the inherited ones and the root object included.
        if (ids != expected)
        {
            fail("zeq_ids: wrong reply");
        }
        atEnd("zeq_ids", reply);
    }
    // Covers the interface itself, its bases and the root object, which must be accepted, and two
    // other types, which must be refused.
    const struct
    {
        const char* id;
        bool is;
    } isA[] = {{"::Base::Node", true},  {"::Base::Named", true},      {"::Services::Directory", true},
               {"::Zeq::Object", true}, {"::Services::Async", false}, {"::Base::Shape", false}};
    for (const auto& c : isA)
    {
        ::ZeqInternal::Incoming in;
        ::ZeqInternal::BasicStream* reply =
            dispatch(in, *servant, "zeq_isA", ::Zeq::Normal, [&c](::ZeqInternal::BasicStream* s) { s->write(c.id); });
        // Starting from the opposite of the expected answer makes an unread result fail: for
        // "::Base::Shape" v begins as true and the reply must turn it to false.
        bool v = !c.is;
        reply->read(v);
        if (v != c.is)
        {
            fail(std::string("zeq_isA: wrong reply for ") + c.id);
        }
        atEnd("zeq_isA", reply);
    }

    // Names between and around the table's entries are refused.
    for (const char* unknown : {"", "a", "checkX", "zeq_pong", "~"})
    {
        ::ZeqInternal::Incoming in;
        ::Zeq::Current current;
        // The empty name sorts before any other and "~" after names that begin with a letter, so
        // both ends of the alphabet are tried.
        current.operation = unknown;
        try
        {
            servant->__dispatch(in, current);
            // Reached only when the dispatch returns normally. An exception of another type is not
            // caught here and leaves run.
            fail(std::string("the unknown operation '") + unknown + "' was dispatched");
        }
        catch (const ::Zeq::OperationNotExistException&)
        {
        }
    }

    // A non-idempotent request for an operation declared nonmutating.
    {
        ::ZeqInternal::Incoming in;
        ::Zeq::Current current;
        // The mode is left as Current's constructor sets it, while the earlier successful request
        // for size sent Nonmutating explicitly.
        current.operation = "size";
        try
        {
            servant->__dispatch(in, current);
            fail("size was dispatched in the wrong mode");
        }
        catch (const ::Zeq::MarshalException&)
        {
        }
    }
}

} // namespace

int main()
{
    // An exception that escapes run skips the remaining checks, so it is counted as a failure to
    // keep the exit status from being 0.
    try
    {
        run();
    }
    catch (const ::Zeq::Exception& ex)
    {
        std::fprintf(stderr, "%s raised at %s:%d\n", ex.zeq_name().c_str(), ex.zeq_file(), ex.zeq_line());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
