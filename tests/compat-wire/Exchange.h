#ifndef MORV_COMPAT_WIRE_EXCHANGE_H
#define MORV_COMPAT_WIRE_EXCHANGE_H

// What the two programs of a schema evolution pair share: the value drawn
// for a key, the records that carry encoded values and requests between
// the programs, a client transport over two pipes and the server loop that
// dispatches what arrives. The driver code written for each version by
// morv_compat_gen fills in the tables of exchanges and calls run().
//
//   PROGRAM encode FILE    every value of every definition, three keys each
//   PROGRAM decode FILE    decodes what another program encoded and prints
//                          one verdict per record
//   PROGRAM client IN OUT  calls every operation of every interface, three
//                          keys each, sending requests to OUT and reading
//                          replies from IN; one verdict per call
//   PROGRAM serve IN OUT   answers the requests read from IN until its end
//
// A verdict is "KEY K ok" or "KEY K FAIL reason".

#include <ZeqE/Incoming.h>
#include <ZeqE/LocalException.h>
#include <ZeqE/Object.h>
#include <ZeqE/Proxy.h>
#include <ZeqE/Reference.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Exchange
{

typedef ::ZeqInternal::BasicStream Stream;

// The key of a nested value: the key of what holds it and the tag of the
// member, parameter or element. The same in both programs.
inline long long mix(long long h, long long tag)
{
    return (h * 31 + tag) % 1000003;
}

// A score of a key and a tag, for draws among tags that must not move when
// a tag is added or removed (the highest score wins).
inline unsigned long long score(long long h, long long tag)
{
    unsigned long long z = static_cast<unsigned long long>(h) * 1000003ULL + static_cast<unsigned long long>(tag) +
                           0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return (z ^ (z >> 31)) | 1;
}

inline void fill(::Zeq::Byte& v, long long h) { v = static_cast<::Zeq::Byte>(h % 251); }
inline void fill(bool& v, long long h) { v = h % 2 == 1; }
inline void fill(::Zeq::Short& v, long long h) { v = static_cast<::Zeq::Short>(h % 30011); }
inline void fill(::Zeq::Int& v, long long h) { v = static_cast<::Zeq::Int>(h * 7 + 1); }
inline void fill(::Zeq::Long& v, long long h) { v = h * 1000003LL + 5; }
inline void fill(::Zeq::Float& v, long long h) { v = static_cast<::Zeq::Float>(h % 4096) + 0.25f; }
inline void fill(::Zeq::Double& v, long long h) { v = static_cast<double>(h) + 0.5; }
inline void fill(::std::string& v, long long h) { v = "v" + ::std::to_string(h); }

// Instances already compared, in both directions: a graph matches another
// only when its sharing and its cycles are the same.
class Seen
{
public:
    // True when the pair was met before as the same pair; false when one of
    // the two was met paired with another instance. Otherwise the pair is
    // new and recorded, and first is set.
    bool meet(const void* a, const void* b, bool& first)
    {
        first = false;
        ::std::map<const void*, const void*>::const_iterator p = _fwd.find(a);
        if (p != _fwd.end())
        {
            return p->second == b;
        }
        if (_bwd.count(b))
        {
            return false;
        }
        _fwd[a] = b;
        _bwd[b] = a;
        first = true;
        return true;
    }

private:
    ::std::map<const void*, const void*> _fwd;
    ::std::map<const void*, const void*> _bwd;
};

typedef ::std::function<void(Stream&, int)> Encoder;
// Returns an empty text when the value read is the one expected for the key.
typedef ::std::function<::std::string(Stream&, int)> Decoder;
typedef ::std::function<::std::string(const ::Zeq::ObjectPrx&, int)> Call;

struct TypeExchange
{
    ::std::string key;
    Encoder encode;
    Decoder decode;
};

struct CallExchange
{
    ::std::string key;
    ::std::string identity;
    Call call;
};

struct Servant
{
    ::std::string identity;
    ::std::function<::Zeq::ObjectPtr()> make;
};

// The key of a request, carried in its context.
inline ::Zeq::Context context(int k)
{
    ::Zeq::Context ctx;
    ctx["k"] = ::std::to_string(k);
    return ctx;
}

inline long long key(const ::Zeq::Current& current)
{
    ::Zeq::Context::const_iterator p = current.ctx.find("k");
    return p == current.ctx.end() ? 0 : ::std::atoll(p->second.c_str());
}

inline ::std::string differs(const char* what)
{
    return ::std::string(what) + " differs";
}

// Records: a 32-bit length and that many bytes.
inline bool put(::std::FILE* f, const ::std::string& s)
{
    ::std::uint32_t n = static_cast<::std::uint32_t>(s.size());
    return ::std::fwrite(&n, sizeof n, 1, f) == 1 && (n == 0 || ::std::fwrite(s.data(), 1, n, f) == n);
}

inline bool get(::std::FILE* f, ::std::string& s)
{
    ::std::uint32_t n;
    if (::std::fread(&n, sizeof n, 1, f) != 1 || n > (1u << 28))
    {
        return false;
    }
    s.resize(n);
    return n == 0 || ::std::fread(&s[0], 1, n, f) == n;
}

inline ::std::string bytes(Stream& s)
{
    return ::std::string(s.b().begin(), s.b().end());
}

inline void load(Stream& s, const ::std::string& data)
{
    s.b().assign(data.begin(), data.end());
    s.resetRead();
}

// True when nothing is left to read.
inline bool atEnd(Stream& s)
{
    try
    {
        ::Zeq::Byte b;
        s.read(b);
        return false;
    }
    catch (const ::Zeq::MarshalException&)
    {
        return true;
    }
}

// Whatever an exchange raises is its failure, named.
template <typename F> ::std::string guarded(F f)
{
    try
    {
        return f();
    }
    catch (const ::Zeq::UnknownUserException& ex)
    {
        return "Zeq::UnknownUserException " + ex.unknown;
    }
    catch (const ::Zeq::UnknownLocalException& ex)
    {
        return "Zeq::UnknownLocalException " + ex.unknown;
    }
    catch (const ::Zeq::Exception& ex)
    {
        return ex.zeq_name();
    }
    catch (const ::ZeqInternal::LocalExceptionWrapper& ex)
    {
        return "lost request: " + ex.get()->zeq_name();
    }
    catch (const ::std::exception& ex)
    {
        return ex.what();
    }
    catch (...)
    {
        return "unknown exception";
    }
}

inline void verdict(const ::std::string& key, int k, const ::std::string& failure)
{
    if (failure.empty())
    {
        ::std::printf("%s %d ok\n", key.c_str(), k);
    }
    else
    {
        ::std::string line = failure;
        for (char& c : line)
        {
            if (c == '\n')
            {
                c = ' ';
            }
        }
        ::std::printf("%s %d FAIL %s\n", key.c_str(), k, line.c_str());
    }
}

const int keys = 3;
// Written after each value: a reader that stops short of it, or reads past
// it, has not read the value that was written.
const ::Zeq::Int sentinel = 0x600df00d;

inline int encodeAll(const ::std::vector<TypeExchange>& types, const char* path)
{
    ::std::FILE* f = ::std::fopen(path, "wb");
    if (!f)
    {
        ::std::perror(path);
        return 2;
    }
    bool ok = true;
    for (const TypeExchange& t : types)
    {
        for (int k = 1; k <= keys; ++k)
        {
            Stream s;
            t.encode(s, k);
            s.write(sentinel);
            ok = ok && put(f, t.key) && put(f, ::std::to_string(k)) && put(f, bytes(s));
        }
    }
    ok = ::std::fclose(f) == 0 && ok;
    return ok ? 0 : 2;
}

inline int decodeAll(const ::std::vector<TypeExchange>& types, const char* path)
{
    ::std::FILE* f = ::std::fopen(path, "rb");
    if (!f)
    {
        ::std::perror(path);
        return 2;
    }
    ::std::map<::std::string, const TypeExchange*> byKey;
    for (const TypeExchange& t : types)
    {
        byKey[t.key] = &t;
    }
    ::std::string key, k, data;
    while (get(f, key))
    {
        if (!get(f, k) || !get(f, data))
        {
            ::std::fprintf(stderr, "%s: truncated record\n", path);
            ::std::fclose(f);
            return 2;
        }
        int n = ::std::atoi(k.c_str());
        ::std::map<::std::string, const TypeExchange*>::const_iterator p = byKey.find(key);
        if (p == byKey.end())
        {
            verdict(key, n, "no such definition here");
            continue;
        }
        verdict(key, n, guarded([&]() -> ::std::string {
                    Stream s;
                    load(s, data);
                    ::std::string failure = p->second->decode(s, n);
                    if (!failure.empty())
                    {
                        return failure;
                    }
                    ::Zeq::Int end = 0;
                    s.read(end);
                    if (end != sentinel || !atEnd(s))
                    {
                        return "the value was not read to its end";
                    }
                    return ::std::string();
                }));
    }
    ::std::fclose(f);
    return 0;
}

// The client's transport: each request goes out as a record, and the
// answer comes back as one.
class PipeLoopback : public ::ZeqInternal::Loopback
{
public:
    PipeLoopback(::std::FILE* in, ::std::FILE* out) : _in(in), _out(out), _previous(::ZeqInternal::loopback())
    {
        ::ZeqInternal::loopback() = this;
    }
    ~PipeLoopback() { ::ZeqInternal::loopback() = _previous; }

    virtual Delivery deliver(const ::std::string& identity, const ::std::string& operation, ::Zeq::OperationMode mode,
                             const ::Zeq::Context& context, ::ZeqInternal::BasicStream& request,
                             ::ZeqInternal::BasicStream& reply)
    {
        ::Zeq::Context::const_iterator k = context.find("k");
        ::std::string answer;
        if (!put(_out, identity) || !put(_out, operation) || !put(_out, ::std::to_string(static_cast<int>(mode))) ||
            !put(_out, k == context.end() ? ::std::string() : k->second) || !put(_out, bytes(request)) ||
            ::std::fflush(_out) != 0 || !get(_in, answer))
        {
            throw ::Zeq::ConnectionLostException(__FILE__, __LINE__);
        }
        load(reply, answer);
        return Delivered;
    }

private:
    PipeLoopback(const PipeLoopback&) = delete;
    PipeLoopback& operator=(const PipeLoopback&) = delete;

    ::std::FILE* _in;
    ::std::FILE* _out;
    ::ZeqInternal::Loopback* _previous;
};

inline int callAll(const ::std::vector<CallExchange>& calls, const char* inPath, const char* outPath)
{
    // The server opens its input first: open the same pipe first here.
    ::std::FILE* out = ::std::fopen(outPath, "wb");
    ::std::FILE* in = out ? ::std::fopen(inPath, "rb") : 0;
    if (!in)
    {
        ::std::perror(out ? inPath : outPath);
        return 2;
    }
    {
        PipeLoopback loop(in, out);
        for (const CallExchange& c : calls)
        {
            for (int k = 1; k <= keys; ++k)
            {
                ::Zeq::ObjectPrx target = ::ZeqProxy::Zeq::Object::__fromIdentity(c.identity);
                verdict(c.key, k, guarded([&]() { return c.call(target, k); }));
            }
        }
    }
    ::std::fclose(out);
    ::std::fclose(in);
    return 0;
}

// One request, as the object adapter of the runtime stand-in dispatches it,
// except that a request the dispatch function did not read to its end is
// refused: the servant did not get what the client sent.
inline ::std::string dispatch(const ::std::map<::std::string, ::Zeq::ObjectPtr>& servants,
                              const ::std::string& identity, const ::std::string& operation, ::Zeq::OperationMode mode,
                              const ::std::string& k, const ::std::string& request)
{
    typedef ::ZeqInternal::Loopback L;
    Stream status;
    ::ZeqInternal::Incoming in;
    load(*in.is(), request);
    ::std::map<::std::string, ::Zeq::ObjectPtr>::const_iterator p = servants.find(identity);
    if (p == servants.end())
    {
        status.write(static_cast<::Zeq::Byte>(L::ReplyObjectNotExist));
        return bytes(status);
    }
    ::Zeq::Current current;
    current.id.name = identity;
    current.operation = operation;
    current.mode = mode;
    current.ctx["k"] = k;
    try
    {
        ::Zeq::DispatchStatus result = p->second->__dispatch(in, current);
        if (!atEnd(*in.is()))
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "request not read to its end");
        }
        status.write(static_cast<::Zeq::Byte>(result == ::Zeq::DispatchOK ? L::ReplyOK : L::ReplyUserException));
    }
    catch (const ::Zeq::OperationNotExistException&)
    {
        status.write(static_cast<::Zeq::Byte>(L::ReplyOperationNotExist));
        in.os()->b().clear();
    }
    catch (const ::Zeq::UserException& ex)
    {
        status.write(static_cast<::Zeq::Byte>(L::ReplyUnknownUserException));
        status.write(ex.zeq_name(), false);
        in.os()->b().clear();
    }
    catch (const ::Zeq::LocalException& ex)
    {
        status.write(static_cast<::Zeq::Byte>(L::ReplyUnknownLocalException));
        status.write(ex.zeq_name(), false);
        in.os()->b().clear();
    }
    ::std::string reply = bytes(status);
    reply += bytes(*in.os());
    return reply;
}

inline int serve(const ::std::vector<Servant>& made, const char* inPath, const char* outPath)
{
    ::std::FILE* in = ::std::fopen(inPath, "rb");
    ::std::FILE* out = in ? ::std::fopen(outPath, "wb") : 0;
    if (!out)
    {
        ::std::perror(in ? outPath : inPath);
        return 2;
    }
    ::std::map<::std::string, ::Zeq::ObjectPtr> servants;
    for (const Servant& s : made)
    {
        servants[s.identity] = s.make();
    }
    ::std::string identity, operation, mode, k, request;
    while (get(in, identity))
    {
        if (!get(in, operation) || !get(in, mode) || !get(in, k) || !get(in, request))
        {
            ::std::fprintf(stderr, "%s: truncated request\n", inPath);
            return 2;
        }
        ::std::string reply = dispatch(servants, identity, operation,
                                       static_cast<::Zeq::OperationMode>(::std::atoi(mode.c_str())), k, request);
        if (!put(out, reply) || ::std::fflush(out) != 0)
        {
            ::std::fprintf(stderr, "%s: cannot write the reply\n", outPath);
            return 2;
        }
    }
    ::std::fclose(in);
    ::std::fclose(out);
    return 0;
}

inline int run(int argc, char** argv, const ::std::vector<TypeExchange>& types,
               const ::std::vector<CallExchange>& calls, const ::std::vector<Servant>& servants)
{
    // A peer that ends early makes a write fail, not this program.
    ::std::signal(SIGPIPE, SIG_IGN);
    ::std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "encode" && argc == 3)
    {
        return encodeAll(types, argv[2]);
    }
    if (mode == "decode" && argc == 3)
    {
        return decodeAll(types, argv[2]);
    }
    if (mode == "client" && argc == 4)
    {
        return callAll(calls, argv[2], argv[3]);
    }
    if (mode == "serve" && argc == 4)
    {
        return serve(servants, argv[2], argv[3]);
    }
    ::std::fprintf(stderr, "usage: %s encode FILE | decode FILE | client IN OUT | serve IN OUT\n", argv[0]);
    return 2;
}

} // namespace Exchange

#endif
