#ifndef ZEQE_BASIC_STREAM_H
#define ZEQE_BASIC_STREAM_H

// The stream that generated code marshals into and unmarshals from.
// Numbers are little-endian; sizes take one byte below 255 and five bytes
// (255, then the Int) from 255 on; strings are a size and their bytes.
// Every read checks what is left, so a truncated or lying buffer raises a
// MarshalException instead of reading past the end.

#include <ZeqE/Exception.h>
#include <ZeqE/FactoryTable.h>
#include <ZeqE/LocalException.h>
#include <ZeqE/ObjectF.h>
#include <ZeqE/ProxyF.h>

#include <cstring>

namespace ZeqInternal
{

typedef void (*PatchFunc)(void*, ::Zeq::ObjectPtr&);

// What one message may make its reader hold in class instances; more is
// refused with a MarshalException while the message is read (a request,
// a reply or a user exception), before any instance is handed out.
//
// maxMessageInstances bounds the instances a message carries, and with them
// the heap and the time its graph takes.
inline constexpr ::Zeq::Int maxMessageInstances = 65536;
// maxGraphDepth bounds the instances on the longest chain of references
// among them (through members, structures, sequences and dictionaries,
// with every instance of a cycle counted). Releasing a graph recurses once
// per instance on such a chain, so this bound is what keeps releasing the
// deepest graph a peer may send within a small thread's stack: a chain
// through a dictionary, the costliest form, takes under 1 KiB of stack
// per instance in an unoptimized build with AddressSanitizer, so the
// deepest graph takes less than half of a 1 MiB stack there.
inline constexpr ::Zeq::Int maxGraphDepth = 512;

class BasicStream
{
public:
    typedef ::std::vector<::Zeq::Byte> Container;

    BasicStream() : _pos(0) {}

    Container& b() { return _buf; }
    void resetRead() { _pos = 0; }

    // Sizes and sequence bookkeeping.
    void writeSize(::Zeq::Int v)
    {
        assert(v >= 0);
        if (v > 254)
        {
            write(static_cast<::Zeq::Byte>(255));
            write(v);
        }
        else
        {
            write(static_cast<::Zeq::Byte>(v));
        }
    }
    void readSize(::Zeq::Int& v)
    {
        ::Zeq::Byte b;
        read(b);
        if (b == 255)
        {
            read(v);
            if (v < 0)
            {
                throw ::Zeq::MarshalException(__FILE__, __LINE__, "negative size");
            }
        }
        else
        {
            v = b;
        }
    }
    // A sequence of sz elements of at least minSize bytes each must fit into
    // what is left, so a corrupt size cannot make the reader allocate much.
    // Sequences of variable-size elements stay open while their elements
    // are read: after each element the ones still to come must fit too.
    void startSeq(::Zeq::Int sz, ::Zeq::Int minSize)
    {
        checkFixedSeq(sz, minSize);
        OpenSeq seq;
        seq.remaining = sz;
        seq.minSize = minSize;
        _seqs.push_back(seq);
    }
    void checkSeq()
    {
        if (_seqs.empty() || _seqs.back().remaining <= 0)
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "element outside of a sequence");
        }
        checkFixedSeq(_seqs.back().remaining - 1, _seqs.back().minSize);
    }
    void endElement()
    {
        if (_seqs.empty() || _seqs.back().remaining <= 0)
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "element outside of a sequence");
        }
        --_seqs.back().remaining;
    }
    void endSeq(::Zeq::Int)
    {
        if (_seqs.empty() || _seqs.back().remaining != 0)
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "sequence ended early");
        }
        _seqs.pop_back();
    }
    void checkFixedSeq(::Zeq::Int sz, ::Zeq::Int elemSize)
    {
        if (sz < 0 || static_cast<double>(sz) * elemSize > static_cast<double>(_buf.size() - _pos))
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "sequence larger than the data");
        }
    }

    // Slices of exceptions and classes: a length in front lets a reader skip
    // what it does not know.
    void startWriteMorv()
    {
        _slices.push_back(_buf.size());
        write(static_cast<::Zeq::Int>(0));
    }
    void endWriteMorv()
    {
        assert(!_slices.empty());
        ::std::size_t start = _slices.back();
        _slices.pop_back();
        ::Zeq::Int len = static_cast<::Zeq::Int>(_buf.size() - start);
        ::std::memcpy(&_buf[start], &len, sizeof(len));
    }
    void startReadMorv()
    {
        ::std::size_t start = _pos;
        ::Zeq::Int len;
        read(len);
        if (len < 4 || static_cast<::std::size_t>(len) > _buf.size() - start)
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "bad slice length");
        }
        _slices.push_back(start + static_cast<::std::size_t>(len));
    }
    void endReadMorv()
    {
        assert(!_slices.empty());
        if (_pos > _slices.back())
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "slice read past its end");
        }
        _pos = _slices.back();
        _slices.pop_back();
    }
    void endWriteEncaps() {}

    void writeTypeId(const ::std::string& id) { write(id, false); }
    void readTypeId(::std::string& id) { read(id, false); }
    // Skips the slice of a type the reader has no factory for.
    void skipSlice()
    {
        ::Zeq::Int len;
        read(len);
        if (len < 4 || static_cast<::std::size_t>(len - 4) > _buf.size() - _pos)
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "bad slice length");
        }
        _pos += static_cast<::std::size_t>(len - 4);
    }

    // Built-in types.
    void write(::Zeq::Byte v) { _buf.push_back(v); }
    void write(bool v) { _buf.push_back(v ? 1 : 0); }
    void write(::Zeq::Short v) { put(v); }
    void write(::Zeq::Int v) { put(v); }
    void write(::Zeq::Long v) { put(v); }
    void write(::Zeq::Float v) { put(v); }
    void write(::Zeq::Double v) { put(v); }
    // convert asks for the character set conversion of the application's
    // strings; type ids are written without it.
    void write(const ::std::string& v, bool convert = true)
    {
        (void)convert;
        writeSize(static_cast<::Zeq::Int>(v.size()));
        _buf.insert(_buf.end(), v.begin(), v.end());
    }
    // Without this a literal would be written as a bool.
    void write(const char* v, bool convert = true) { write(::std::string(v), convert); }
    void read(::Zeq::Byte& v)
    {
        need(1);
        v = _buf[_pos++];
    }
    void read(bool& v)
    {
        need(1);
        v = _buf[_pos++] != 0;
    }
    void read(::Zeq::Short& v) { get(v); }
    void read(::Zeq::Int& v) { get(v); }
    void read(::Zeq::Long& v) { get(v); }
    void read(::Zeq::Float& v) { get(v); }
    void read(::Zeq::Double& v) { get(v); }
    void read(::std::string& v, bool convert = true)
    {
        (void)convert;
        ::Zeq::Int sz;
        readSize(sz);
        need(static_cast<::std::size_t>(sz));
        v.assign(reinterpret_cast<const char*>(_buf.data()) + _pos, static_cast<::std::size_t>(sz));
        _pos += static_cast<::std::size_t>(sz);
    }

#ifdef ZEQE_HAS_WSTRING
    // Wide characters travel as one Int each.
    void write(const ::Zeq::Wstring& v)
    {
        writeSize(static_cast<::Zeq::Int>(v.size()));
        for (::Zeq::Wstring::const_iterator p = v.begin(); p != v.end(); ++p)
        {
            write(static_cast<::Zeq::Int>(*p));
        }
    }
    void read(::Zeq::Wstring& v)
    {
        ::Zeq::Int sz;
        readSize(sz);
        checkFixedSeq(sz, 4);
        v.resize(static_cast<::std::size_t>(sz));
        for (::Zeq::Wstring::iterator p = v.begin(); p != v.end(); ++p)
        {
            ::Zeq::Int c;
            read(c);
            *p = static_cast<wchar_t>(c);
        }
    }
    void write(const ::Zeq::Wstring* begin, const ::Zeq::Wstring* end)
    {
        writeRange(begin, end);
    }
    void read(::std::vector<::Zeq::Wstring>& v)
    {
        readVector(v, 1);
    }
#endif

    // Enumerators, with the number of enumerators as the limit of valid
    // values.
    void write(::Zeq::Byte v, ::Zeq::Int limit)
    {
        assert(v < limit);
        (void)limit;
        write(v);
    }
    void write(::Zeq::Short v, ::Zeq::Int limit)
    {
        assert(v >= 0 && v < limit);
        (void)limit;
        write(v);
    }
    void write(::Zeq::Int v, ::Zeq::Int limit)
    {
        assert(v >= 0 && v < limit);
        (void)limit;
        write(v);
    }
    void read(::Zeq::Byte& v, ::Zeq::Int limit)
    {
        read(v);
        checkEnum(v, limit);
    }
    void read(::Zeq::Short& v, ::Zeq::Int limit)
    {
        read(v);
        checkEnum(v, limit);
    }
    void read(::Zeq::Int& v, ::Zeq::Int limit)
    {
        read(v);
        checkEnum(v, limit);
    }

    // Sequences of built-in types, as element ranges.
    void write(const ::Zeq::Byte* begin, const ::Zeq::Byte* end)
    {
        writeRange(begin, end);
    }
    void write(const bool* begin, const bool* end)
    {
        writeRange(begin, end);
    }
    void write(const ::Zeq::Short* begin, const ::Zeq::Short* end)
    {
        writeRange(begin, end);
    }
    void write(const ::Zeq::Int* begin, const ::Zeq::Int* end)
    {
        writeRange(begin, end);
    }
    void write(const ::Zeq::Long* begin, const ::Zeq::Long* end)
    {
        writeRange(begin, end);
    }
    void write(const ::Zeq::Float* begin, const ::Zeq::Float* end)
    {
        writeRange(begin, end);
    }
    void write(const ::Zeq::Double* begin, const ::Zeq::Double* end)
    {
        writeRange(begin, end);
    }
    void write(const ::std::string* begin, const ::std::string* end)
    {
        writeRange(begin, end);
    }
    // vector<bool> has no element array.
    void write(const ::std::vector<bool>& v)
    {
        writeSize(static_cast<::Zeq::Int>(v.size()));
        for (::std::vector<bool>::const_iterator p = v.begin(); p != v.end(); ++p)
        {
            write(static_cast<bool>(*p));
        }
    }

    // Reading a byte sequence into a pair points into the stream's buffer.
    void read(::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*>& v)
    {
        ::Zeq::Int sz;
        readSize(sz);
        need(static_cast<::std::size_t>(sz));
        v.first = sz ? &_buf[_pos] : 0;
        v.second = v.first + sz;
        _pos += static_cast<::std::size_t>(sz);
    }
    // The other built-ins are read into a new array that the caller owns
    // (through a ScopedArray); the pair points into it.
    bool* read(::std::pair<const bool*, const bool*>& v)
    {
        return readArray(v, 1);
    }
    ::Zeq::Short* read(::std::pair<const ::Zeq::Short*, const ::Zeq::Short*>& v)
    {
        return readArray(v, 2);
    }
    ::Zeq::Int* read(::std::pair<const ::Zeq::Int*, const ::Zeq::Int*>& v)
    {
        return readArray(v, 4);
    }
    ::Zeq::Long* read(::std::pair<const ::Zeq::Long*, const ::Zeq::Long*>& v)
    {
        return readArray(v, 8);
    }
    ::Zeq::Float* read(::std::pair<const ::Zeq::Float*, const ::Zeq::Float*>& v)
    {
        return readArray(v, 4);
    }
    ::Zeq::Double* read(::std::pair<const ::Zeq::Double*, const ::Zeq::Double*>& v)
    {
        return readArray(v, 8);
    }

    void read(::std::vector<bool>& v)
    {
        readVector(v, 1);
    }
    void read(::std::vector<::Zeq::Short>& v)
    {
        readVector(v, 2);
    }
    void read(::std::vector<::Zeq::Int>& v)
    {
        readVector(v, 4);
    }
    void read(::std::vector<::Zeq::Long>& v)
    {
        readVector(v, 8);
    }
    void read(::std::vector<::Zeq::Float>& v)
    {
        readVector(v, 4);
    }
    void read(::std::vector<::Zeq::Double>& v)
    {
        readVector(v, 8);
    }
    void read(::std::vector<::std::string>& v, bool convert = true)
    {
        (void)convert;
        readVector(v, 1);
    }

    // Class instances travel as an index (0 for null); the instances
    // themselves follow the value that refers to them, in batches written
    // by writePendingObjects, so shared and cyclic references keep their
    // identity. The reader learns an instance only when its batch is read
    // and hands it then to the patch function together with the address of
    // the member. Object is only declared here: the members that reach into
    // instances are templates, instantiated where Object is complete.
    void write(const ::Zeq::ObjectPtr& v)
    {
        if (!v)
        {
            write(static_cast<::Zeq::Int>(0));
            return;
        }
        ::std::map<const void*, ::Zeq::Int>::const_iterator p = _writeIndex.find(v.get());
        if (p != _writeIndex.end())
        {
            write(p->second);
            return;
        }
        ::Zeq::Int index = static_cast<::Zeq::Int>(_writeIndex.size()) + 1;
        _writeIndex.insert(::std::make_pair(static_cast<const void*>(v.get()), index));
        _written.push_back(v);
        _writePending.push_back(::std::make_pair(index, v));
        write(index);
    }
    // A reference to an instance is only noted here; readPendingObjects
    // patches them all once the whole graph has been read and measured, so
    // a refused graph hands out nothing and its instances, holding no
    // references to each other yet, go one by one with the stream.
    void read(PatchFunc patchFunc, void* patchAddr)
    {
        ::Zeq::Int index;
        read(index);
        if (index < 0)
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "negative instance index");
        }
        if (index == 0)
        {
            ::Zeq::ObjectPtr v;
            patchFunc(patchAddr, v);
            return;
        }
        Reference ref = {_reading, index, patchFunc, patchAddr};
        _references.push_back(ref);
    }
    // Each batch is its size and then, per instance, its index and its
    // slices from the most derived type to the base; a batch of size 0 ends
    // the instances. Writing an instance may refer to new ones, which go
    // into the next batch.
    template <typename O = ::Zeq::Object> void writePendingObjects()
    {
        while (!_writePending.empty())
        {
            ::std::vector<::std::pair<::Zeq::Int, ::Zeq::ObjectPtr>> batch;
            batch.swap(_writePending);
            writeSize(static_cast<::Zeq::Int>(batch.size()));
            for (::std::size_t i = 0; i < batch.size(); ++i)
            {
                write(batch[i].first);
                static_cast<const O*>(batch[i].second.get())->__write(this);
            }
        }
        writeSize(0);
    }
    template <typename O = ::Zeq::Object> void readPendingObjects()
    {
        while (true)
        {
            ::Zeq::Int sz;
            readSize(sz);
            if (sz == 0)
            {
                break;
            }
            if (sz > maxMessageInstances - static_cast<::Zeq::Int>(_instances.size()))
            {
                throw ::Zeq::MarshalException(__FILE__, __LINE__, "too many class instances");
            }
            // An index and a type id at least.
            checkFixedSeq(sz, 5);
            for (::Zeq::Int i = 0; i < sz; ++i)
            {
                ::Zeq::Int index;
                read(index);
                if (index <= 0 || _readIndex.count(index))
                {
                    throw ::Zeq::MarshalException(__FILE__, __LINE__, "bad instance index");
                }
                readInstance<O>(index);
            }
        }
        checkGraphDepth();
        for (::std::deque<Reference>::const_iterator p = _references.begin(); p != _references.end(); ++p)
        {
            p->patch(p->target, _instances[static_cast<::std::size_t>(p->to)]);
        }
        _references.clear();
    }

    // Proxies travel as the identity they are bound to, its name and its
    // category (always empty here); an empty name is a null proxy. So the
    // smallest proxy takes two bytes, which is what the generated readers
    // of proxy sequences count on.
    template <typename P = ::ZeqProxy::Zeq::Object> void write(const ::Zeq::ObjectPrx& v)
    {
        write(v ? static_cast<const P*>(v.get())->__identity() : ::std::string(), false);
        write(::std::string(), false);
    }
    template <typename P = ::ZeqProxy::Zeq::Object> void read(::Zeq::ObjectPrx& v)
    {
        ::std::string name;
        read(name, false);
        ::std::string category;
        read(category, false);
        v = name.empty() ? ::Zeq::ObjectPrx() : P::__fromIdentity(name);
    }

    // User exceptions: the dispatcher writes the one the servant threw, the
    // proxy rethrows it from the reply through the registered factories.
    template <typename O = ::Zeq::Object> void write(const ::Zeq::UserException& v)
    {
        write(v.__usesClasses());
        v.__write(this);
        if (v.__usesClasses())
        {
            writePendingObjects<O>();
        }
    }
    template <typename O = ::Zeq::Object> void throwException()
    {
        bool usesClasses;
        read(usesClasses);
        ::std::string id;
        read(id, false);
        UserExceptionFactoryPtr factory = factoryTable->getExceptionFactory(id);
        if (!factory)
        {
            throw ::Zeq::UnknownUserException(__FILE__, __LINE__, id);
        }
        try
        {
            factory->createAndThrow();
        }
        catch (::Zeq::UserException& ex)
        {
            ex.__read(this, false);
            if (usesClasses)
            {
                readPendingObjects<O>();
            }
            throw;
        }
    }
    void throwUnknownUserException()
    {
        bool usesClasses;
        read(usesClasses);
        ::std::string id;
        read(id, false);
        throw ::Zeq::UnknownUserException(__FILE__, __LINE__, id);
    }

private:
    void need(::std::size_t n)
    {
        if (n > _buf.size() - _pos)
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "end of data");
        }
    }
    template <typename T> void put(T v)
    {
        ::Zeq::Byte bytes[sizeof(T)];
        ::std::memcpy(bytes, &v, sizeof(T));
        _buf.insert(_buf.end(), bytes, bytes + sizeof(T));
    }
    template <typename T> void get(T& v)
    {
        need(sizeof(T));
        ::std::memcpy(&v, &_buf[_pos], sizeof(T));
        _pos += sizeof(T);
    }
    // The first type id with a registered factory names the class to make;
    // the slices of more derived types that this program does not know
    // are skipped, which slices the instance down to a known base. The
    // stream holds the instance before reading it, so a failure halfway
    // through leaves nothing that still names it.
    template <typename O> void readInstance(::Zeq::Int index)
    {
        while (true)
        {
            ::std::string id;
            readTypeId(id);
            if (id == "::Zeq::Object")
            {
                throw ::Zeq::MarshalException(__FILE__, __LINE__, "no factory for any type of the instance");
            }
            ::Zeq::ObjectFactoryPtr factory = factoryTable->getObjectFactory(id);
            if (!factory)
            {
                skipSlice();
                continue;
            }
            ::Zeq::ObjectPtr v = factory->create(id);
            if (!v)
            {
                throw ::Zeq::MarshalException(__FILE__, __LINE__, "the factory made no instance of " + id);
            }
            _readIndex[index] = static_cast<::Zeq::Int>(_instances.size());
            _instances.push_back(v);
            _reading = static_cast<::Zeq::Int>(_instances.size());
            static_cast<O*>(v.get())->__read(this, false);
            _reading = 0;
            return;
        }
    }
    // Turns the wire indexes of the references into positions in
    // _instances and refuses a graph whose longest chain of instances is
    // longer than maxGraphDepth. Cycles make "longest chain" a question of
    // simple paths, so every strongly connected component counts with all
    // its instances: that bounds every chain release can follow, and is
    // exact for graphs without cycles. Tarjan's algorithm runs with its own
    // stacks, since recursing once per instance is what must not happen
    // here, and finishes a component only after every component it reaches,
    // so one pass over the edges gives each component its depth.
    void checkGraphDepth()
    {
        // Positions and edge numbers fit 32 bits (a message is shorter than
        // 2^31 bytes), and halve the heap of these tables.
        typedef unsigned Vertex;
        const Vertex n = static_cast<Vertex>(_instances.size());
        // The references between instances, as adjacency lists: the
        // targets of v are targets[first[v]] up to targets[first[v + 1]].
        ::std::vector<Vertex> first(n + 1, 0);
        for (::std::deque<Reference>::iterator p = _references.begin(); p != _references.end(); ++p)
        {
            ::std::map<::Zeq::Int, ::Zeq::Int>::const_iterator q = _readIndex.find(p->to);
            if (q == _readIndex.end())
            {
                throw ::Zeq::MarshalException(__FILE__, __LINE__, "reference to an instance that never came");
            }
            p->to = q->second;
            if (p->from > 0)
            {
                ++first[static_cast<Vertex>(p->from)];
            }
        }
        for (Vertex v = 0; v < n; ++v)
        {
            first[v + 1] += first[v];
        }
        ::std::vector<Vertex> targets(first[n]);
        {
            ::std::vector<Vertex> next(first.begin(), first.end() - 1);
            for (::std::deque<Reference>::const_iterator p = _references.begin(); p != _references.end(); ++p)
            {
                if (p->from > 0)
                {
                    targets[next[static_cast<Vertex>(p->from) - 1]++] = static_cast<Vertex>(p->to);
                }
            }
        }

        const Vertex unseen = static_cast<Vertex>(-1);
        ::std::vector<Vertex> order(n, unseen); // when Tarjan's walk reached it
        ::std::vector<Vertex> low(n);
        ::std::vector<Vertex> component(n, unseen);
        ::std::vector<::Zeq::Int> componentDepth;
        ::std::vector<Vertex> open;                      // Tarjan's stack
        ::std::vector<::std::pair<Vertex, Vertex>> walk; // instance, its next edge
        Vertex reached = 0;
        for (Vertex root = 0; root < n; ++root)
        {
            if (order[root] != unseen)
            {
                continue;
            }
            order[root] = low[root] = reached++;
            open.push_back(root);
            walk.push_back(::std::make_pair(root, first[root]));
            while (!walk.empty())
            {
                const Vertex v = walk.back().first;
                if (walk.back().second < first[v + 1])
                {
                    const Vertex w = targets[walk.back().second++];
                    if (order[w] == unseen)
                    {
                        order[w] = low[w] = reached++;
                        open.push_back(w);
                        walk.push_back(::std::make_pair(w, first[w]));
                    }
                    else if (component[w] == unseen)
                    {
                        low[v] = ::std::min(low[v], order[w]);
                    }
                    continue;
                }
                walk.pop_back();
                if (!walk.empty())
                {
                    low[walk.back().first] = ::std::min(low[walk.back().first], low[v]);
                }
                if (low[v] != order[v])
                {
                    continue;
                }
                // v is the root of a component: its instances are the top
                // of the stack from v on.
                Vertex start = static_cast<Vertex>(open.size()) - 1;
                while (open[start] != v)
                {
                    --start;
                }
                const Vertex id = static_cast<Vertex>(componentDepth.size());
                for (Vertex k = start; k < open.size(); ++k)
                {
                    component[open[k]] = id;
                }
                ::Zeq::Int below = 0;
                for (Vertex k = start; k < open.size(); ++k)
                {
                    for (Vertex e = first[open[k]]; e < first[open[k] + 1]; ++e)
                    {
                        const Vertex c = component[targets[e]];
                        if (c != id)
                        {
                            below = ::std::max(below, componentDepth[c]);
                        }
                    }
                }
                const ::Zeq::Int depth = static_cast<::Zeq::Int>(open.size() - start) + below;
                if (depth > maxGraphDepth)
                {
                    throw ::Zeq::MarshalException(__FILE__, __LINE__, "class graph too deep");
                }
                componentDepth.push_back(depth);
                open.resize(start);
            }
        }
    }
    template <typename T> void checkEnum(T v, ::Zeq::Int limit)
    {
        if (v < 0 || v >= limit)
        {
            throw ::Zeq::MarshalException(__FILE__, __LINE__, "enumerator out of range");
        }
    }
    template <typename T> void writeRange(const T* begin, const T* end)
    {
        writeSize(static_cast<::Zeq::Int>(end - begin));
        for (const T* p = begin; p != end; ++p)
        {
            write(*p);
        }
    }
    template <typename T> T* readArray(::std::pair<const T*, const T*>& v, ::Zeq::Int elemSize)
    {
        ::Zeq::Int sz;
        readSize(sz);
        checkFixedSeq(sz, elemSize);
        T* array = sz ? new T[static_cast<::std::size_t>(sz)] : 0;
        for (::Zeq::Int i = 0; i < sz; ++i)
        {
            read(array[i]);
        }
        v.first = array;
        v.second = array + sz;
        return array;
    }
    template <typename T> void readVector(::std::vector<T>& v, ::Zeq::Int minSize)
    {
        ::Zeq::Int sz;
        readSize(sz);
        checkFixedSeq(sz, minSize);
        v.resize(static_cast<::std::size_t>(sz));
        for (typename ::std::vector<T>::iterator p = v.begin(); p != v.end(); ++p)
        {
            T e;
            read(e);
            *p = e;
        }
    }

    Container _buf;
    ::std::size_t _pos;
    ::std::vector<::std::size_t> _slices;
    struct OpenSeq
    {
        ::Zeq::Int remaining;
        ::Zeq::Int minSize;
    };
    ::std::vector<OpenSeq> _seqs;
    // Written instances stay alive with the stream so that their addresses
    // keep naming them.
    ::std::map<const void*, ::Zeq::Int> _writeIndex;
    ::std::vector<::Zeq::ObjectPtr> _written;
    ::std::vector<::std::pair<::Zeq::Int, ::Zeq::ObjectPtr>> _writePending;
    // The instances read so far, in the order they came, and their
    // positions there by wire index.
    ::std::vector<::Zeq::ObjectPtr> _instances;
    ::std::map<::Zeq::Int, ::Zeq::Int> _readIndex;
    // Every reference to an instance that waits for its patch: from the
    // instance being read (its position plus one, 0 outside of any) to a
    // wire index, which checkGraphDepth turns into a position. A deque
    // grows without copying, so a message of many references costs no
    // more than the references themselves.
    struct Reference
    {
        ::Zeq::Int from;
        ::Zeq::Int to;
        PatchFunc patch;
        void* target;
    };
    ::std::deque<Reference> _references;
    ::Zeq::Int _reading = 0;
};

} // namespace ZeqInternal

#endif
