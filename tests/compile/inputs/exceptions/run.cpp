// A user exception written by the dispatch side comes back out of the
// reply as the same exception: the generated factories are registered by
// their static objects, and the generated marshalling of an exception and
// of its bases reads what it wrote.

#include <Errors.h>
#include <ZeqE/BasicStream.h>

#include <cstdio>

// The application describes its local exceptions.
::std::string Errors::LocalPlain::toString() const
{
    return "local plain";
}
::std::string Errors::LocalFailure::toString() const
{
    return reason;
}
::std::string Errors::LocalDerived::toString() const
{
    return reason;
}
::std::string Errors::LocalOnlyInherited::toString() const
{
    return reason;
}
::std::string Quiet::OnlyLocal::toString() const
{
    return why;
}

namespace
{

int failures = 0;

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    ++failures;
}

} // namespace

int main()
{
    Errors::Where where;
    where.file = "file.zeq";
    where.line = 12;

    Errors::Nested::Deep sent;
    sent.reason = "broken";
    sent.level = Errors::high;
    sent.origin = where;
    sent.frames.push_back(where);
    sent.extra["key"] = "value";
    sent.code = ZEQ_INT64(-7000000000);
    sent.fatal = true;
    sent.layer = "inner";

    ::ZeqInternal::BasicStream out;
    out.write(sent);
    ::ZeqInternal::BasicStream in;
    in.b() = out.b();
    try
    {
        in.throwException();
        fail("no exception was thrown");
    }
    catch (const Errors::Nested::Deep& got)
    {
        if (got.reason != sent.reason || got.level != sent.level || got.origin != sent.origin ||
            got.frames != sent.frames || got.extra != sent.extra || got.code != sent.code || got.fatal != sent.fatal ||
            got.layer != sent.layer)
        {
            fail("the exception changed on the way");
        }
        if (got.zeq_name() != "Errors::Nested::Deep")
        {
            fail("the exception has the wrong name");
        }
    }
    catch (const ::Zeq::Exception& ex)
    {
        std::fprintf(stderr, "%s\n", ex.zeq_name().c_str());
        fail("the wrong exception was thrown");
    }

    // Caught as its base, an exception still clones and rethrows as itself.
    try
    {
        Errors::Failure& base = sent;
        ::std::unique_ptr<::Zeq::Exception> copy(base.zeq_clone());
        copy->zeq_throw();
    }
    catch (const Errors::Nested::Deep& got)
    {
        if (got.layer != sent.layer)
        {
            fail("the clone lost a member");
        }
    }
    catch (...)
    {
        fail("the clone rethrew another type");
    }

    // The member constructor of a local exception passes everything on.
    Errors::LocalDerived local(__FILE__, __LINE__, "why", 3, 0.5);
    if (local.reason != "why" || local.code != 3 || local.amount != 0.5)
    {
        fail("the local exception's constructor lost a member");
    }
    return failures == 0 ? 0 : 1;
}
