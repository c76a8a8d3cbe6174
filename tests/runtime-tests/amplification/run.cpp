// The heap a reader takes per byte of the message it reads, for the worst
// message of each container form: the one made of the smallest elements
// the form has (empty inner containers, empty strings, instances without
// members), and for class graphs the largest graphs the stream accepts.
// Every allocation of the program is counted (CountingHeap.h replaces
// operator new); the peak while reading, over the size of the message, is
// the form's amplification. The figures below are what users are told to
// plan with (measured with libstdc++): a form whose reader takes more than
// its figure fails, so a change of the generated readers or of the
// stand-in that makes any form worse is noticed, and the table is where to
// state the new figure.

#include <Amplification.h>
#include <CountingHeap.h>
#include <RunCheck.h>
#include <WireBuffer.h>
#include <ZeqE/BasicStream.h>
#include <ZeqE/Object.h>

#include <cstdio>
#include <functional>

using namespace RunCheck;
using ::ZeqInternal::maxGraphDepth;
using ::ZeqInternal::maxMessageInstances;

namespace
{

typedef std::function<void(::ZeqInternal::BasicStream*)> Reader;

// Reads every value of type T that the message holds, then its instances.
template <typename T> Reader reader(void (*read)(::ZeqInternal::BasicStream*, T&))
{
    return [read](::ZeqInternal::BasicStream* s)
    {
        T got;
        read(s, got);
        s->readPendingObjects();
    };
}

// Elements per message: enough that the size in front and the stream's
// own bookkeeping do not count.
const int elements = 50000;

Bytes emptyElements()
{
    Buffer b;
    b.size(elements);
    for (int i = 0; i < elements; ++i)
    {
        b.size(0);
    }
    b.size(0);
    return b.bytes();
}

Bytes ints()
{
    Buffer b;
    b.size(elements);
    for (int i = 0; i < elements; ++i)
    {
        b.integer(i);
    }
    b.size(0);
    return b.bytes();
}

// Distinct keys, each followed by an empty value; key(i) is the i-th
// shortest key.
Bytes dictionary(const std::function<void(Buffer&, int)>& key)
{
    Buffer b;
    b.size(elements);
    for (int i = 0; i < elements; ++i)
    {
        key(b, i);
        b.size(0);
    }
    b.size(0);
    return b.bytes();
}

std::string shortestString(int i)
{
    if (i == 0)
    {
        return "";
    }
    if (i <= 256)
    {
        return std::string(1, static_cast<char>(i - 1));
    }
    return std::string(1, static_cast<char>((i - 257) / 256)) + static_cast<char>((i - 257) % 256);
}

Bytes entries()
{
    Buffer b;
    b.size(elements);
    for (int i = 0; i < elements; ++i)
    {
        b.size(0).size(0);
    }
    b.size(0);
    return b.bytes();
}

// A Node instance in batch form, referring to next (0 for none).
void node(Buffer& b, ::Zeq::Int index, ::Zeq::Int next)
{
    b.integer(index).text("::A::Node").integer(8).integer(next);
    b.text("::Zeq::Object").integer(4);
}

// A sequence of count references to instances: to as many distinct ones
// as the sequence is long, or to the first one only.
Bytes references(int count, bool distinct)
{
    Buffer b;
    b.size(count);
    for (int i = 1; i <= count; ++i)
    {
        b.integer(distinct ? i : 1);
    }
    const int instances = distinct ? count : 1;
    b.size(instances);
    for (int i = 1; i <= instances; ++i)
    {
        node(b, i, 0);
    }
    b.size(0);
    return b.bytes();
}

// The deepest chain the stream accepts, in one batch.
Bytes deepestChain()
{
    Buffer b;
    b.integer(1).size(maxGraphDepth);
    for (int i = 1; i <= maxGraphDepth; ++i)
    {
        node(b, i, i == maxGraphDepth ? 0 : i + 1);
    }
    b.size(0);
    return b.bytes();
}

// Heap bytes at the peak of reading bytes with read, per byte read.
double amplification(const Bytes& bytes, const Reader& read)
{
    ::ZeqInternal::BasicStream in;
    in.b() = bytes;
    in.b().shrink_to_fit();
    const std::size_t before = liveBytes;
    peakBytes = liveBytes;
    read(&in);
    return static_cast<double>(peakBytes - before) / static_cast<double>(bytes.size());
}

} // namespace

int main()
{
    const Reader chainReader = [](::ZeqInternal::BasicStream* s)
    {
        A::NodePtr root;
        s->read(A::__patch__NodePtr, &root);
        s->readPendingObjects();
    };
    const Reader stringsReader = [](::ZeqInternal::BasicStream* s)
    {
        A::Strings got;
        s->read(got);
    };
    const struct
    {
        const char* form;
        Bytes message;
        Reader read;
        double stated; // heap bytes per byte of the message, at most
    } forms[] = {
        {"vector of empty vectors", emptyElements(), reader(A::__readVectorOfVectors), 24},
        {"vector of empty lists", emptyElements(), reader(A::__readVectorOfLists), 24},
        {"vector of empty deques", emptyElements(), reader(A::__readVectorOfDeques), 656},
        {"list of empty lists", emptyElements(), reader(A::__readListOfLists), 40},
        {"list of ints", ints(), reader(A::__readIntList), 6},
        {"deque of ints", ints(), reader(A::__readIntDeque), 1.1},
        {"vector of empty strings", emptyElements(), stringsReader, 32},
        {"deque of empty strings", emptyElements(), reader(A::__readStringDeque), 33},
        {"dictionary of ints to empty vectors", dictionary([](Buffer& b, int i) { b.integer(i); }),
         reader(A::__readIntsById), 13},
        {"dictionary of the shortest strings to empty strings",
         dictionary([](Buffer& b, int i) { b.text(shortestString(i)); }), reader(A::__readNames), 25},
        {"vector of structures of empty members", entries(), reader(A::__readEntries), 28},
        {"instances at the count limit", references(maxMessageInstances, true), reader(A::__readNodes), 4},
        {"chain at the depth limit", deepestChain(), chainReader, 4},
        {"references to one instance", references(elements, false), reader(A::__readNodes), 11},
    };
    for (const auto& f : forms)
    {
        double measured = 0;
        try
        {
            measured = amplification(f.message, f.read);
        }
        catch (const ::Zeq::Exception& ex)
        {
            check(false, std::string(f.form) + ": unexpected exception " + ex.zeq_name());
            continue;
        }
        std::printf("%-52s %8.2f bytes of heap per byte (stated %g)\n", f.form, measured, f.stated);
        // A few percent for what the allocator of another build asks
        // more.
        check(measured <= f.stated * 1.05, std::string(f.form) + ": more heap per byte than stated");
    }
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
