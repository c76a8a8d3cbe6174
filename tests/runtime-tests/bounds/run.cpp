// Truncated and lying buffers fed to the generated readers raise a
// MarshalException and never read past the data (a sanitizer build checks
// the latter): every prefix of a valid encoding is refused, and so are
// sizes, slice lengths and instance indexes that promise more than the
// buffer holds.

#include <RunCheck.h>
#include <Wire.h>
#include <WireBuffer.h>
#include <ZeqE/BasicStream.h>
#include <ZeqE/Object.h>

#include <cstdio>
#include <functional>

using namespace RunCheck;

namespace
{

// Decodes one value from the stream and drops it; the tests look only at whether and why the
// decoding is refused.
typedef std::function<void(::ZeqInternal::BasicStream*)> Reader;

// Reads bytes with read; returns the reason of the MarshalException it
// raised, or "" when it raised none.
std::string refusal(const Bytes& bytes, const Reader& read)
{
    ::ZeqInternal::BasicStream in;
    in.b() = bytes;
    // The buffer holds exactly the bytes, so a read past them is a read out
    // of bounds that the sanitizer sees.
    in.b().shrink_to_fit();
    // Only a MarshalException counts as a refusal. An exception of another type leaves this
    // function, and the checks after it do not run.
    try
    {
        read(&in);
    }
    catch (const ::Zeq::MarshalException& ex)
    {
        // An empty return value means accepted, so a refusal that carries no reason needs a text
        // of its own.
        return ex.reason.empty() ? "(no reason)" : ex.reason;
    }
    return "";
}

// Every proper prefix of what write produces is refused by read, and the
// whole is accepted.
void prefixes(const char* what, const std::function<void(::ZeqInternal::BasicStream*)>& write, const Reader& read)
{
    ::ZeqInternal::BasicStream out;
    write(&out);
    // A copy of the encoding, from which each shorter buffer is cut.
    const Bytes all = out.b();
    check(refusal(all, read).empty(), std::string(what) + ": the whole encoding is read");
    int accepted = 0;
    // Starts with the empty buffer and stops one byte short of the whole: an encoding of 14 bytes
    // gives 14 prefixes, of 0 to 13 bytes. Each one is copied, so the work grows with the square
    // of the length and the test values should stay small.
    for (std::size_t n = 0; n < all.size(); ++n)
    {
        if (refusal(Bytes(all.begin(), all.begin() + n), read).empty())
        {
            ++accepted;
        }
    }
    // One check for all prefixes, so a faulty reader shows up as one failure with a count and not
    // as one failure per length.
    check(accepted == 0, std::string(what) + ": " + std::to_string(accepted) + " truncation(s) accepted");
}

// A label takes a size byte, its text, one byte for kind and eight for the point: label("a", ...)
// encodes to 11 bytes, label("bb", ...) to 12.
Wire::Label label(const char* text, Wire::Small kind, int x, int y)
{
    Wire::Label l;
    l.text = text;
    l.kind = kind;
    l.at.x = x;
    l.at.y = y;
    return l;
}

// Each container filled here gets at least one element, so that the truncations also cut inside
// elements and not just in front of a size.
Wire::Everything everything()
{
    // Structures leave their members of built-in types uninitialized.
    Wire::Everything v;
    v.b = true;
    v.y = 1;
    v.s = 2;
    v.i = 3;
    v.l = 4;
    v.f = 5;
    v.d = 6;
    v.p.x = 7;
    v.p.y = 8;
    v.str = "text";
    v.e = Wire::two;
    v.lab = label("inner", Wire::one, 5, 6);
    v.boolSeq.assign(3, true);
    v.byteSeq.assign(4, 7);
    v.shortSeq.assign(2, -1);
    v.intSeq.assign(2, 9);
    v.longSeq.assign(1, 8);
    v.floatSeq.assign(2, 0.5f);
    v.doubleSeq.assign(2, 0.25);
    v.stringSeq.push_back("s");
    // An empty string is a lone size byte. The sequence encodes as 2, 1, 's', 0, and without its
    // last byte the reader must miss a size, not characters.
    v.stringSeq.push_back("");
    v.smallSeq.assign(2, Wire::one);
    // Copies v.p, as pgrid, plist and byId do below, so both coordinates must be set before this
    // line.
    v.pointSeq.assign(2, v.p);
    v.labelSeq.push_back(label("a", Wire::zero, 1, 2));
    v.labelSeq.push_back(label("bb", Wire::two, 3, 4));
    // Takes a copy of labelSeq, which must be complete by now. The next row has one label instead
    // of two, so the inner sizes differ.
    v.grid.push_back(v.labelSeq);
    v.grid.push_back(Wire::Labels(1, label("c", Wire::one, 5, 6)));
    v.pgrid.push_back(Wire::Points(2, v.p));
    v.llist.push_back(label("listed", Wire::one, 7, 8));
    v.deque.push_back("front");
    v.plist.push_back(Wire::Points(1, v.p));
    v.byName["first"] = label("one", Wire::one, 1, 1);
    v.byId[-5] = Wire::Points(1, v.p);
    v.byKind[Wire::two] = v.stringSeq;
    return v;
}

void truncations()
{
    // The writers below capture v by reference; that holds because prefixes has finished with them
    // when it returns.
    const Wire::Everything v = everything();
    prefixes(
        "structure", [&](::ZeqInternal::BasicStream* s) { v.__write(s); },
        [](::ZeqInternal::BasicStream* s)
        {
            // A new value for each prefix, so nothing decoded from an earlier one is left in it.
            Wire::Everything got;
            got.__read(s);
        });
    // This writer takes a pointer to the first element and one past the last, so the grid must not
    // be empty. The list and dictionary writers take the container itself.
    prefixes(
        "sequence of sequences",
        [&](::ZeqInternal::BasicStream* s) { Wire::__writeLabelGrid(s, &v.grid[0], &v.grid[0] + v.grid.size()); },
        [](::ZeqInternal::BasicStream* s)
        {
            Wire::LabelGrid got;
            Wire::__readLabelGrid(s, got);
        });
    prefixes(
        "list of structures", [&](::ZeqInternal::BasicStream* s) { Wire::__writeLabelList(s, v.llist); },
        [](::ZeqInternal::BasicStream* s)
        {
            Wire::LabelList got;
            Wire::__readLabelList(s, got);
        });
    prefixes(
        "dictionary", [&](::ZeqInternal::BasicStream* s) { Wire::__writePointsById(s, v.byId); },
        [](::ZeqInternal::BasicStream* s)
        {
            Wire::PointsById got;
            Wire::__readPointsById(s, got);
        });

    Wire::DetailedFailure failure;
    failure.reason = "why";
    failure.kind = Wire::one;
    failure.where = v.labelSeq;
    failure.code = 3;
    prefixes(
        "exception", [&](::ZeqInternal::BasicStream* s) { s->write(failure); },
        [](::ZeqInternal::BasicStream* s)
        {
            try
            {
                // Reading an exception ends in throwing it. The complete encoding raises
                // DetailedFailure, which is caught here and so counts as accepted; the
                // MarshalException of a truncated one passes on to refusal.
                s->throwException();
            }
            catch (const Wire::DetailedFailure&)
            {
            }
        });

    Wire::LeafPtr leaf = new Wire::Leaf;
    leaf->name = "leaf";
    leaf->tag = label("tag", Wire::one, 1, 2);
    leaf->children.push_back(new Wire::Node);
    // The same node a second time, so the graph has two references to one child and the encoding
    // must express a shared instance.
    leaf->children.push_back(leaf->children[0]);
    prefixes(
        "class instances",
        [&](::ZeqInternal::BasicStream* s)
        {
            s->write(::Zeq::ObjectPtr(leaf));
            // The write before this leaves a reference in the stream; the instances follow here.
            // The reader keeps the same order.
            s->writePendingObjects();
        },
        [](::ZeqInternal::BasicStream* s)
        {
            Wire::NodePtr got;
            // Filled in through its address once the instance arrives, which is after the
            // reference was read, so it must live until readPendingObjects returns.
            s->read(Wire::__patch__NodePtr, &got);
            s->readPendingObjects();
        });
}

// Unlike truncations, this feeds hand-built messages that no writer would produce, and mostly
// checks the reason of the refusal as well.
void lies()
{
    const Reader readLabels = [](::ZeqInternal::BasicStream* s)
    {
        Wire::Labels got;
        Wire::__readLabels(s, got);
    };
    // The size fed to this reader is 0x10000000; times 8 bytes per point that is 2^31, one more
    // than a signed 32-bit integer holds. A bounds check that multiplies in that type would
    // overflow.
    const Reader readPoints = [](::ZeqInternal::BasicStream* s)
    {
        Wire::Points got;
        Wire::__readPoints(s, got);
    };
    const Reader readGrid = [](::ZeqInternal::BasicStream* s)
    {
        Wire::LabelGrid got;
        Wire::__readLabelGrid(s, got);
    };
    // The inner size promises 3 points, 24 bytes, where 16 follow.
    const Reader readPointGrid = [](::ZeqInternal::BasicStream* s)
    {
        Wire::PointGrid got;
        Wire::__readPointGrid(s, got);
    };
    const Reader readByName = [](::ZeqInternal::BasicStream* s)
    {
        Wire::LabelsByName got;
        Wire::__readLabelsByName(s, got);
    };
    const Reader readDeque = [](::ZeqInternal::BasicStream* s)
    {
        Wire::StringDeque got;
        Wire::__readStringDeque(s, got);
    };
    // Off by a single element: 1000 ints need 4000 bytes and 3996 follow, enough for 999.
    const Reader readInts = [](::ZeqInternal::BasicStream* s)
    {
        Wire::Ints got;
        s->read(got);
    };
    const Reader readNode = [](::ZeqInternal::BasicStream* s)
    {
        Wire::NodePtr got;
        s->read(Wire::__patch__NodePtr, &got);
        // The batch of instances behind the index is read here; without this call the lies inside
        // a batch would go unseen.
        s->readPendingObjects();
    };
    const Reader readEnum = [](::ZeqInternal::BasicStream* s)
    {
        Wire::Small got;
        Wire::__read(s, got);
    };

    // The smallest label: an empty text, the enumerator and the point.
    const std::size_t minLabel = 1 + 1 + 8;
    // Compared as a whole with the reason raised, so a change of the stream's wording has to be
    // repeated here.
    const std::string tooLarge = "sequence larger than the data";
    const struct
    {
        const char* what;
        Bytes bytes;
        Reader read;
        // The reason expected, or "" for any.
        std::string reason;
    } cases[] = {
        {"a huge sequence of structures", Buffer().size(0x7fffffff).raw(20, 0).bytes(), readLabels, tooLarge},
        {"a huge sequence of fixed-size structures", Buffer().size(0x10000000).raw(64, 0).bytes(), readPoints,
         tooLarge},
        {"a huge sequence of ints", Buffer().size(1000).raw(3996, 0).bytes(), readInts, tooLarge},
        {"a negative size", Buffer().byte(255).integer(-1).bytes(), readLabels, "negative size"},
        {"a string longer than the data", Buffer().size(2).size(200).raw(10, 0x78).bytes(), readDeque, ""},
        // Three labels of at least ten bytes fit into the 35 bytes after the
        // size, but the first is 25 bytes long: before the second one the
        // reader sees that two more cannot fit.
        {"elements larger than their minimum",
         Buffer().size(3).text(std::string(14, 't')).byte(0).raw(8, 0).raw(10, 0).bytes(), readLabels, tooLarge},
        // The outer size fits, an inner one lies.
        {"a lying inner sequence", Buffer().size(2).size(100).raw(2 * minLabel, 0).bytes(), readGrid, tooLarge},
        {"a lying inner sequence of points", Buffer().size(1).size(3).raw(16, 0).bytes(), readPointGrid, tooLarge},
        {"a dictionary with more entries than data", Buffer().size(50).text("k").text("").byte(0).raw(8, 0).bytes(),
         readByName, ""},
        {"an enumerator out of range", Buffer().byte(3).bytes(), readEnum, "enumerator out of range"},
        {"an instance that never comes", Buffer().integer(1).size(0).bytes(), readNode,
         "reference to an instance that never came"},
        {"an instance batch larger than the data", Buffer().integer(1).size(100).integer(1).bytes(), readNode,
         tooLarge},
        {"a slice longer than the data",
         Buffer().integer(1).size(1).integer(1).text("::Wire::Node").integer(1000).raw(8, 0).bytes(), readNode,
         "bad slice length"},
        // The slice claims 5 bytes (its length and one more), the name
        // inside it is longer.
        {"a slice shorter than its members",
         Buffer()
             .integer(1)
             .size(1)
             .integer(1)
             .text("::Wire::Node")
             .integer(5)
             .text("name")
             .integer(0)
             .size(0)
             .raw(20, 0)
             .bytes(),
         readNode, "slice read past its end"},
        {"a negative instance index", Buffer().integer(-3).bytes(), readNode, "negative instance index"},
        {"an instance of an unknown type only",
         Buffer()
             .integer(1)
             .size(1)
             .integer(1)
             .text("::Nowhere::Thing")
             .integer(4)
             .text("::Zeq::Object")
             .integer(4)
             .size(0)
             .bytes(),
         readNode, "no factory for any type of the instance"},
    };
    for (const auto& c : cases)
    {
        const std::string reason = refusal(c.bytes, c.read);
        if (reason.empty())
        {
            check(false, std::string(c.what) + ": accepted");
        }
        else
        {
            // A case without an expected reason passes with any refusal. Otherwise the texts must
            // be equal, and the message shows the reason that came instead.
            check(c.reason.empty() || reason == c.reason, std::string(c.what) + ": refused as '" + reason + "'");
        }
    }
}

} // namespace

int main()
{
    // An exception that escapes truncations also skips lies, but is counted as a failure. Standard
    // exceptions such as std::bad_alloc, which a reader might raise by allocating for a false
    // size, are not caught and end the program.
    try
    {
        truncations();
        lies();
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, "unexpected exception " + ex.zeq_name());
    }
    std::printf("%d failure(s)\n", failures);
    // The count itself would not do as exit status: POSIX systems keep its low eight bits, so 256
    // failures would look like success.
    return failures == 0 ? 0 : 1;
}
