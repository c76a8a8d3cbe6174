// Bytes that only a hostile or broken peer sends, fed to the generated
// readers:
//
// - sizes that promise far more elements than the data holds must be
//   refused before the reader builds its container. Every allocation of
//   the program is counted (CountingHeap.h replaces operator new), and
//   one that would take the live total past a limit fails; a reader may
//   allocate only a small multiple of the bytes it was given;
// - a dictionary key that comes twice must not make the reader read a
//   value again into storage whose addresses it has handed to the stream
//   for patching: where the value holds class instances that is refused,
//   and a sanitizer build checks that nothing is freed too early or
//   leaked. Plain values keep their behaviour: the last one wins.
//
// And a bool container named by metadata (vector<bool> hands out proxies
// from its iterators) makes a round trip.

#include <CountingHeap.h>
#include <Hostile.h>
#include <RunCheck.h>
#include <WireBuffer.h>
#include <ZeqE/BasicStream.h>
#include <ZeqE/Object.h>

#include <cstdio>
#include <functional>

using namespace RunCheck;

namespace
{

typedef std::function<void(::ZeqInternal::BasicStream*)> Reader;

// What reading bytes with read did.
struct Outcome
{
    std::string refusal; // the MarshalException's reason, "" if none
    bool outOfMemory;
    std::size_t allocated; // peak bytes allocated while reading
};

Outcome readAll(const Bytes& bytes, const Reader& read)
{
    ::ZeqInternal::BasicStream in;
    in.b() = bytes;
    in.b().shrink_to_fit();
    Outcome outcome = {"", false, 0};
    const std::size_t before = liveBytes;
    peakBytes = liveBytes;
    // 64 MB beyond what is live: far more than any of these readers may
    // take for a few bytes, far less than what a container built from a
    // size of twenty million elements takes.
    limitBytes = before + (64u << 20);
    try
    {
        read(&in);
    }
    catch (const ::Zeq::MarshalException& ex)
    {
        outcome.refusal = ex.reason.empty() ? "(no reason)" : ex.reason;
    }
    catch (const std::bad_alloc&)
    {
        outcome.outOfMemory = true;
    }
    limitBytes = static_cast<std::size_t>(-1);
    outcome.allocated = peakBytes - before;
    return outcome;
}

template <typename T> Reader reader(void (*read)(::ZeqInternal::BasicStream*, T&))
{
    return [read](::ZeqInternal::BasicStream* s)
    {
        T got;
        read(s, got);
    };
}

void hugeSizes()
{
    // Five bytes: the size marker and an Int of twenty million.
    const Bytes huge = Buffer().size(20000000).bytes();
    const Reader readMembers = [](::ZeqInternal::BasicStream* s)
    {
        R::Members got;
        got.__read(s);
    };
    const struct
    {
        const char* what;
        Bytes bytes;
        Reader read;
    } cases[] = {
        {"deque of strings", huge, reader(R::__readStrDeque)},
        {"list of ints", huge, reader(R::__readIntList)},
        {"vector of bools from metadata", huge, reader(R::__readFlags)},
        {"vector of class instances", huge, reader(R::__readNodes)},
        {"deque member", huge, readMembers},
        {"list member after an empty deque", Buffer().size(0).size(20000000).bytes(), readMembers},
        {"vector of lists", huge, reader(R::__readIntLists)},
        {"list inside a vector of lists", Buffer().size(1).size(20000000).bytes(), reader(R::__readIntLists)},
    };
    for (const auto& c : cases)
    {
        const Outcome o = readAll(c.bytes, c.read);
        check(!o.outOfMemory, std::string(c.what) + ": allocated past the limit before refusing");
        check(o.refusal == "sequence larger than the data", std::string(c.what) + ": refused as '" + o.refusal + "'");
        // Nothing but the stream's own bookkeeping: no container was built.
        check(o.allocated < 4096, std::string(c.what) + ": allocated " + std::to_string(o.allocated) + " bytes");
    }
}

// An instance of Node named name in batch form: its index, then its slice
// and the end slice of ::Zeq::Object.
void instance(Buffer& b, ::Zeq::Int index, const std::string& name)
{
    b.integer(index).text("::R::Node");
    // The slice length counts itself and the name.
    b.integer(static_cast<::Zeq::Int>(4 + 1 + name.size())).text(name);
    b.text("::Zeq::Object").integer(4);
}

void repeatedKeys()
{
    // Key 7 with n instances, then key 7 again with m instances, then the
    // batch of all instances.
    const auto twice = [](int n, int m)
    {
        Buffer b;
        b.size(2);
        ::Zeq::Int next = 1;
        for (int count : {n, m})
        {
            b.integer(7).size(count);
            for (int i = 0; i < count; ++i)
            {
                b.integer(next++);
            }
        }
        b.size(next - 1);
        for (::Zeq::Int i = 1; i < next; ++i)
        {
            instance(b, i, "n" + std::to_string(i));
        }
        b.size(0);
        return b.bytes();
    };
    const Reader readNodes = [](::ZeqInternal::BasicStream* s)
    {
        R::NodesById got;
        R::__readNodesById(s, got);
        s->readPendingObjects();
    };
    const Reader readBoxes = [](::ZeqInternal::BasicStream* s)
    {
        R::BoxesByName got;
        R::__readBoxesByName(s, got);
        s->readPendingObjects();
    };
    Buffer boxes;
    boxes.size(2).text("k").integer(1).text("k").integer(2).size(2);
    instance(boxes, 1, "a");
    instance(boxes, 2, "b");
    boxes.size(0);

    const struct
    {
        const char* what;
        Bytes bytes;
        Reader read;
    } cases[] = {
        {"a longer second sequence of instances", twice(1, 3), readNodes},
        {"a shorter second sequence of instances", twice(3, 1), readNodes},
        {"an equally long second sequence of instances", twice(2, 2), readNodes},
        {"a second structure holding an instance", boxes.bytes(), readBoxes},
    };
    for (const auto& c : cases)
    {
        const Outcome o = readAll(c.bytes, c.read);
        check(o.refusal == "repeated dictionary key", std::string(c.what) + ": refused as '" + o.refusal + "'");
    }

    // The same dictionaries with distinct keys are read, instances and all.
    {
        Buffer b;
        b.size(2).integer(7).size(1).integer(1).integer(8).size(2).integer(2).integer(1);
        b.size(2);
        instance(b, 1, "one");
        instance(b, 2, "two");
        b.size(0);
        ::ZeqInternal::BasicStream in;
        in.b() = b.bytes();
        R::NodesById got;
        R::__readNodesById(&in, got);
        in.readPendingObjects();
        check(got.size() == 2 && got[7].size() == 1 && got[8].size() == 2, "distinct keys: every entry read");
        check(got[7][0] && got[7][0]->name == "one" && got[8][0]->name == "two" && got[8][1].get() == got[7][0].get(),
              "distinct keys: the instances patched in, the shared one once");
    }

    // Values without instances keep their behaviour: the last one wins.
    {
        Buffer b;
        b.size(2).integer(7).size(3).integer(1).integer(2).integer(3).integer(7).size(1).integer(9);
        ::ZeqInternal::BasicStream in;
        in.b() = b.bytes();
        R::IntsById got;
        R::__readIntsById(&in, got);
        check(got.size() == 1 && got[7] == R::Ints(1, 9), "a repeated key of a plain value: the last value wins");
    }
}

void boolContainers()
{
    R::Flags flags;
    flags.push_back(true);
    flags.push_back(false);
    flags.push_back(true);
    R::Members members;
    members.numbers.push_back(5);
    members.bits.push_back(false);
    members.bits.push_back(true);

    ::ZeqInternal::BasicStream out;
    R::__writeFlags(&out, flags);
    members.__write(&out);
    ::ZeqInternal::BasicStream in;
    in.b() = out.b();
    R::Flags gotFlags;
    R::__readFlags(&in, gotFlags);
    R::Members gotMembers;
    gotMembers.__read(&in);
    check(gotFlags == flags, "vector<bool> from metadata: round trip");
    check(gotMembers == members, "list<bool> member from metadata: round trip");
}

} // namespace

int main()
{
    try
    {
        hugeSizes();
        repeatedKeys();
        boolContainers();
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "unexpected exception " + ex.zeq_name());
    }
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
