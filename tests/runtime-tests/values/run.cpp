// Values of every kind survive a round trip through the generated
// marshalling: what __write puts into the stream, __read gives back equal,
// reading exactly what was written (no byte more or less). Enumerations
// take the width their number of enumerators asks for; class instances
// keep their identity in graphs with shared and cyclic references and are
// sliced down to the most derived type the reader knows.

#include <RunCheck.h>
#include <Widths.h>
#include <Wire.h>
#include <ZeqE/BasicStream.h>
#include <ZeqE/Object.h>

#include <cstdio>

using namespace RunCheck;

namespace
{

// The reader has consumed everything the writer wrote.
bool atEnd(::ZeqInternal::BasicStream& in)
{
    // Tries to read one byte more than expected. If that succeeds, the byte is used up, so this
    // test belongs after the last wanted read from the stream.
    try
    {
        ::Zeq::Byte extra;
        in.read(extra);
        return false;
    }
    catch (const ::Zeq::MarshalException&)
    {
        // Running out of data is the expected outcome here; any other exception type passes
        // through to the caller.
        return true;
    }
}

// A stream to read what out holds.
void copyInto(::ZeqInternal::BasicStream& out, ::ZeqInternal::BasicStream& in)
{
    // The bytes are copied and out keeps its own, so one written stream can be read several times,
    // as the tests for unknown exceptions and slicing do. The read position is reset once the
    // bytes are in place.
    in.b() = out.b();
    in.resetRead();
}

Wire::Label label(const char* text, Wire::Small kind, int x, int y)
{
    Wire::Label l;
    l.text = text;
    l.kind = kind;
    l.at.x = x;
    l.at.y = y;
    return l;
}

// Gives the members distinct values, many of them at the edge of a range, so that a skipped,
// exchanged or shortened member shows up in a comparison. It also leaves the sequences written
// through pointers non-empty, which sequencesAndDictionaries relies on when it takes the address
// of element 0.
Wire::Everything everything()
{
    Wire::Everything v;
    v.b = true;
    // Above 127, so a detour through a signed byte would show.
    v.y = 0xfe;
    v.s = -12345;
    v.i = -123456789;
    // Too large in magnitude for 32 bits, so all eight bytes have to survive.
    v.l = ZEQ_INT64(-1234567890123);
    v.f = 1.5f;
    v.d = -2.25e100;
    v.str = "text";
    v.e = Wire::two;
    v.p.x = 3;
    v.p.y = -4;
    v.lab = label("inner", Wire::one, 5, 6);
    v.boolSeq.push_back(true);
    v.boolSeq.push_back(false);
    v.boolSeq.push_back(true);
    // The smallest and the largest value of a byte.
    v.byteSeq.push_back(0);
    v.byteSeq.push_back(255);
    v.shortSeq.push_back(-1);
    v.shortSeq.push_back(32767);
    v.intSeq.push_back(7);
    v.longSeq.push_back(ZEQ_INT64(9000000000));
    v.floatSeq.push_back(0.25f);
    v.doubleSeq.push_back(0.125);
    v.doubleSeq.push_back(-8.0);
    // An empty string and one of 300 characters, a length that does not fit in a single byte.
    v.stringSeq.push_back("");
    v.stringSeq.push_back(std::string(300, 'x'));
    v.smallSeq.push_back(Wire::two);
    v.smallSeq.push_back(Wire::zero);
    Wire::Point p;
    p.x = 10;
    p.y = 11;
    v.pointSeq.push_back(p);
    v.labelSeq.push_back(label("a", Wire::zero, 1, 2));
    v.labelSeq.push_back(label("bb", Wire::two, 3, 4));
    // A copy of labelSeq while it has two elements; the 300 labels added further down do not reach
    // the grid.
    v.grid.push_back(v.labelSeq);
    // An empty row between two filled ones checks that the reader carries on correctly with the
    // next row.
    v.grid.push_back(Wire::Labels());
    v.grid.push_back(Wire::Labels(1, label("ccc", Wire::one, 5, 6)));
    v.pgrid.push_back(Wire::Points(2, p));
    v.pgrid.push_back(Wire::Points());
    v.llist.push_back(label("listed", Wire::one, 7, 8));
    v.llist.push_back(label("", Wire::zero, 0, 0));
    v.deque.push_back("front");
    v.deque.push_back("back");
    v.plist.push_back(Wire::Points(3, p));
    v.byName["first"] = label("one", Wire::one, 1, 1);
    v.byName["second"] = label("two", Wire::two, 2, 2);
    // A negative key, paired with a filled sequence; the other key gets an empty one.
    v.byId[-5] = Wire::Points(1, p);
    v.byId[17] = Wire::Points();
    // Also a copy, taken after stringSeq is complete, so it holds the empty and the long string.
    v.byKind[Wire::one] = v.stringSeq;
    // Many elements, so that sizes take their long form.
    for (int i = 0; i < 300; ++i)
    {
        // With the elements added earlier this makes 301 integers and 302 labels.
        v.intSeq.push_back(i * 1000);
        v.labelSeq.push_back(label("many", Wire::Small(i % 3), i, -i));
    }
    return v;
}

// Sends one structure through a stream and compares it member group by member group before
// comparing it as a whole, so that a failure names the kind of member that went wrong.
void structures()
{
    const Wire::Everything sent = everything();
    ::ZeqInternal::BasicStream out;
    sent.__write(&out);
    ::ZeqInternal::BasicStream in;
    copyInto(out, in);
    Wire::Everything got;
    got.__read(&in);
    check(atEnd(in), "structure: read exactly what was written");
    // Floating-point members can be compared with == because the same bits should come back;
    // nothing is calculated on the way.
    check(got.b == sent.b && got.y == sent.y && got.s == sent.s && got.i == sent.i && got.l == sent.l &&
              got.f == sent.f && got.d == sent.d && got.str == sent.str && got.e == sent.e,
          "structure: built-in members");
    check(got.p == sent.p && got.lab == sent.lab, "structure: structure members");
    check(got.boolSeq == sent.boolSeq && got.byteSeq == sent.byteSeq && got.shortSeq == sent.shortSeq &&
              got.intSeq == sent.intSeq && got.longSeq == sent.longSeq && got.floatSeq == sent.floatSeq &&
              got.doubleSeq == sent.doubleSeq && got.stringSeq == sent.stringSeq,
          "structure: built-in sequences");
    check(got.smallSeq == sent.smallSeq && got.pointSeq == sent.pointSeq && got.labelSeq == sent.labelSeq,
          "structure: sequences of enumerators and structures");
    check(got.grid == sent.grid && got.pgrid == sent.pgrid, "structure: sequences of sequences");
    check(got.llist == sent.llist && got.deque == sent.deque && got.plist == sent.plist,
          "structure: list and deque mappings");
    check(got.byName == sent.byName && got.byId == sent.byId && got.byKind == sent.byKind, "structure: dictionaries");
    // After the separate comparisons this one mainly exercises the structure's own operator==.
    check(got == sent, "structure: equal as a whole");

    // Every member counts: changing one makes the structures differ, and
    // the written bytes too.
    Wire::Everything changed = sent;
    // The last string goes from "back" to "other", so both the content and the total length
    // differ.
    changed.deque.back() = "other";
    ::ZeqInternal::BasicStream changedOut;
    // A stream of its own, because out must keep the original bytes for the comparison.
    changed.__write(&changedOut);
    check(!(changed == sent) && changedOut.b() != out.b(), "structure: a changed member changes the bytes");
}

// Writes the containers one after another into a single stream with the free helper functions and
// reads them back. The reads must follow the order of the writes, since a helper that took one
// byte too many or too few would upset everything after it.
void sequencesAndDictionaries()
{
    const Wire::Everything v = everything();
    ::ZeqInternal::BasicStream out;
    // These helpers take a pointer to the first element and one past the last, which needs
    // contiguous storage and at least one element for the [0].
    Wire::__writeLabels(&out, &v.labelSeq[0], &v.labelSeq[0] + v.labelSeq.size());
    Wire::__writeLabelGrid(&out, &v.grid[0], &v.grid[0] + v.grid.size());
    Wire::__writePointGrid(&out, &v.pgrid[0], &v.pgrid[0] + v.pgrid.size());
    Wire::__writePoints(&out, &v.pointSeq[0], &v.pointSeq[0] + v.pointSeq.size());
    Wire::__writeSmalls(&out, &v.smallSeq[0], &v.smallSeq[0] + v.smallSeq.size());
    // Lists, deques and dictionaries have no contiguous storage, so they are passed as whole
    // containers.
    Wire::__writeLabelList(&out, v.llist);
    Wire::__writeStringDeque(&out, v.deque);
    Wire::__writePointsList(&out, v.plist);
    Wire::__writeLabelsByName(&out, v.byName);
    Wire::__writePointsById(&out, v.byId);
    Wire::__writeStringsByKind(&out, v.byKind);
    // A bare enumerator at the end, so that a drift in the earlier reads also shows in this value.
    Wire::__write(&out, Wire::one);

    ::ZeqInternal::BasicStream in;
    copyInto(out, in);
    Wire::Labels labels;
    Wire::__readLabels(&in, labels);
    check(labels == v.labelSeq, "sequence of variable-size structures");
    Wire::LabelGrid grid;
    Wire::__readLabelGrid(&in, grid);
    check(grid == v.grid, "sequence of sequences of structures");
    Wire::PointGrid pgrid;
    Wire::__readPointGrid(&in, pgrid);
    check(pgrid == v.pgrid, "sequence of sequences of fixed-size structures");
    Wire::Points points;
    Wire::__readPoints(&in, points);
    check(points == v.pointSeq, "sequence of fixed-size structures");
    Wire::Smalls smalls;
    Wire::__readSmalls(&in, smalls);
    check(smalls == v.smallSeq, "sequence of enumerators");
    Wire::LabelList llist;
    Wire::__readLabelList(&in, llist);
    check(llist == v.llist, "list of structures");
    Wire::StringDeque deque;
    Wire::__readStringDeque(&in, deque);
    check(deque == v.deque, "deque of strings");
    Wire::PointsList plist;
    Wire::__readPointsList(&in, plist);
    check(plist == v.plist, "list of sequences");
    Wire::LabelsByName byName;
    Wire::__readLabelsByName(&in, byName);
    check(byName == v.byName, "dictionary of structures");
    Wire::PointsById byId;
    Wire::__readPointsById(&in, byId);
    check(byId == v.byId, "dictionary of sequences");
    Wire::StringsByKind byKind;
    Wire::__readStringsByKind(&in, byKind);
    check(byKind == v.byKind, "dictionary with enumerator keys");
    Wire::Small small;
    Wire::__read(&in, small);
    check(small == Wire::one, "enumerator");
    check(atEnd(in), "sequences: read exactly what was written");
}

// Checks the size on the wire on both sides of each limit, then that values past the end are
// refused, and finally that the widths also hold inside a structure and a sequence.
void enumerationWidths()
{
    // Each row writes the last enumerator of its type, the largest value the chosen width has to
    // hold: 126 in a byte or 127 in a short, for example. The lambdas capture nothing, so they
    // convert to the plain function pointers of the table.
    const struct
    {
        const char* what;
        std::size_t width;
        void (*write)(::ZeqInternal::BasicStream*);
        bool (*readBack)(::ZeqInternal::BasicStream*);
    } cases[] = {
        {"127 enumerators take a byte", 1, [](::ZeqInternal::BasicStream* s) { Widths::__write(s, Widths::a126); },
         [](::ZeqInternal::BasicStream* s)
         {
             Widths::Widest8 v;
             Widths::__read(s, v);
             return v == Widths::a126;
         }},
        {"128 enumerators take a short", 2, [](::ZeqInternal::BasicStream* s) { Widths::__write(s, Widths::b127); },
         [](::ZeqInternal::BasicStream* s)
         {
             Widths::Narrowest16 v;
             Widths::__read(s, v);
             return v == Widths::b127;
         }},
        {"32767 enumerators take a short", 2, [](::ZeqInternal::BasicStream* s) { Widths::__write(s, Widths::c32766); },
         [](::ZeqInternal::BasicStream* s)
         {
             Widths::Widest16 v;
             Widths::__read(s, v);
             return v == Widths::c32766;
         }},
        {"32768 enumerators take an int", 4, [](::ZeqInternal::BasicStream* s) { Widths::__write(s, Widths::d32767); },
         [](::ZeqInternal::BasicStream* s)
         {
             Widths::Narrowest32 v;
             Widths::__read(s, v);
             return v == Widths::d32767;
         }},
    };
    for (const auto& c : cases)
    {
        ::ZeqInternal::BasicStream out;
        c.write(&out);
        // The stream holds nothing but the enumerator, so its size is the width itself.
        check(out.b().size() == c.width, c.what);
        ::ZeqInternal::BasicStream in;
        copyInto(out, in);
        // readBack must come first: it takes the enumerator out, and atEnd then finds nothing
        // left.
        check(c.readBack(&in) && atEnd(in), c.what);
    }

    // A value beyond the last enumerator is refused at each width.
    const struct
    {
        // Each value is one past the last enumerator of its type and still fits the width, so the
        // refusal has to come from a range check and not from a lack of bytes.
        const char* what;
        ::Zeq::Int value;
        std::size_t width;
        void (*read)(::ZeqInternal::BasicStream*);
    } outOfRange[] = {
        {"byte enumerator 127 is out of range", 127, 1,
         [](::ZeqInternal::BasicStream* s)
         {
             Widths::Widest8 v;
             Widths::__read(s, v);
         }},
        {"short enumerator 128 is out of range", 128, 2,
         [](::ZeqInternal::BasicStream* s)
         {
             Widths::Narrowest16 v;
             Widths::__read(s, v);
         }},
        {"int enumerator 32768 is out of range", 32768, 4,
         [](::ZeqInternal::BasicStream* s)
         {
             Widths::Narrowest32 v;
             Widths::__read(s, v);
         }},
    };
    for (const auto& c : outOfRange)
    {
        ::ZeqInternal::BasicStream in;
        for (std::size_t i = 0; i < c.width; ++i)
        {
            // Builds the number by hand, lowest byte first, because the generated writer takes
            // enumerators and not arbitrary integers. 128 in two bytes becomes 80 00, and 32768 in
            // four becomes 00 80 00 00, in hexadecimal.
            in.b().push_back(static_cast<::Zeq::Byte>(c.value >> (8 * i)));
        }
        bool refused = false;
        try
        {
            c.read(&in);
        }
        catch (const ::Zeq::MarshalException&)
        {
            // Only a MarshalException counts as a refusal; another exception would leave the
            // function and be reported by main.
            refused = true;
        }
        check(refused, c.what);
    }

    Widths::AllWidths all;
    all.w8 = Widths::a5;
    all.n16 = Widths::b100;
    all.w16 = Widths::c30000;
    all.n32 = Widths::d32000;
    // Two copies of d1 and then the last enumerator, so both a small and the largest value occupy
    // the full four bytes.
    Widths::Wides wides(2, Widths::d1);
    wides.push_back(Widths::d32767);
    ::ZeqInternal::BasicStream out;
    all.__write(&out);
    // Nine bytes, with no padding between the members. The size has to be taken before the
    // sequence is added to the same stream.
    check(out.b().size() == 1 + 2 + 2 + 4, "structure of enumerators: the sum of their widths");
    Widths::__writeWides(&out, &wides[0], &wides[0] + wides.size());
    ::ZeqInternal::BasicStream in;
    copyInto(out, in);
    Widths::AllWidths gotAll;
    gotAll.__read(&in);
    Widths::Wides gotWides;
    Widths::__readWides(&in, gotWides);
    check(gotAll == all && gotWides == wides && atEnd(in), "enumerators of every width in a structure and sequence");
}

// Covers three cases: a derived exception with members at every level, an exception that carries
// class instances, and one whose factory is missing. In each, write puts the exception into a
// stream and throwException is expected to raise it from the bytes.
void exceptions()
{
    Wire::WorstFailure sent;
    sent.reason = "inherited from the root";
    sent.kind = Wire::two;
    sent.where.push_back(label("here", Wire::one, 1, 2));
    sent.code = -99;
    // The label is built just to get at its point; the dictionary receives two copies of (8, 9)
    // under key 3.
    sent.spots[3] = Wire::Points(2, label("", Wire::zero, 8, 9).at);
    ::ZeqInternal::BasicStream out;
    out.write(sent);
    ::ZeqInternal::BasicStream in;
    copyInto(out, in);
    try
    {
        in.throwException();
        // Reached only if throwException returns normally, which would otherwise go unnoticed.
        check(false, "exception: nothing thrown");
    }
    catch (const Wire::WorstFailure& got)
    {
        check(got.reason == sent.reason && got.kind == sent.kind, "exception: members of the root exception");
        check(got.where == sent.where && got.code == sent.code, "exception: members of the middle exception");
        check(got.spots == sent.spots, "exception: own members");
        check(atEnd(in), "exception: read exactly what was written");
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, ("exception: another one arrived: " + ex.zeq_name()).c_str());
    }

    // An exception with class members brings its instances along.
    Wire::CarriesNodes carries;
    carries.reason = "with nodes";
    carries.kind = Wire::one;
    carries.carried = new Wire::Node;
    carries.carried->name = "carried";
    // The node refers to itself. With reference counting such a cycle keeps itself alive, so it is
    // cut at the end, both here and in the received copy.
    carries.carried->next = carries.carried;
    carries.more.push_back(carries.carried);
    carries.more.push_back(new Wire::Leaf);
    carries.more.back()->name = "leaf";
    // The sequence holds handles to the base type, so the leaf's own members are reached through a
    // cast.
    Wire::LeafPtr::dynamicCast(carries.more.back())->weight = 5;
    Wire::LeafPtr::dynamicCast(carries.more.back())->tag = label("t", Wire::two, 0, 1);
    ::ZeqInternal::BasicStream carriesOut;
    // No writePendingObjects is needed, in contrast to the structure in classes: writing and
    // throwing the exception handle its instances too, which the atEnd check below confirms.
    carriesOut.write(carries);
    ::ZeqInternal::BasicStream carriesIn;
    copyInto(carriesOut, carriesIn);
    try
    {
        carriesIn.throwException();
        check(false, "exception with instances: nothing thrown");
    }
    catch (Wire::CarriesNodes& got)
    {
        check(got.reason == "with nodes" && got.kind == Wire::one, "exception with instances: the root's members");
        // Comparing the raw pointers tests identity: an equal copy of the node would not be
        // enough.
        check(got.carried && got.carried->name == "carried" && got.carried->next.get() == got.carried.get(),
              "exception with instances: the instance and its cycle");
        // The size is checked first so that the two index operations are valid; element 0 must be
        // the very node that carried refers to.
        check(got.more.size() == 2 && got.more[0].get() == got.carried.get() &&
                  Wire::LeafPtr::dynamicCast(got.more[1]) && Wire::LeafPtr::dynamicCast(got.more[1])->weight == 5,
              "exception with instances: shared and derived instances");
        check(atEnd(carriesIn), "exception with instances: read exactly what was written");
        if (got.carried)
        {
            // Cuts the cycle in the received graph; the one that was sent is cut separately after
            // the handlers.
            got.carried->next = 0;
        }
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, ("exception with instances: another one arrived: " + ex.zeq_name()).c_str());
    }
    carries.carried->next = 0;

    // A reader that does not know the exception cannot make it.
    ::ZeqInternal::factoryTable->removeExceptionFactory("::Wire::WorstFailure");
    ::ZeqInternal::BasicStream unknown;
    // The bytes of the first exception are used again, so the missing factory is the only thing
    // that differs from the successful case.
    copyInto(out, unknown);
    try
    {
        unknown.throwException();
        check(false, "unknown exception: nothing thrown");
    }
    catch (const ::Zeq::UnknownUserException& ex)
    {
        check(ex.unknown == "::Wire::WorstFailure", "unknown exception: its type id");
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, ("unknown exception: another one arrived: " + ex.zeq_name()).c_str());
    }
    ::ZeqInternal::factoryTable->addExceptionFactory("::Wire::WorstFailure", Wire::WorstFailure::zeq_factory());
}

// Takes the members that refer to other instances out of every node of a
// graph, so that the cycles do not keep the nodes alive.
void breakCycles(const Wire::NodePtr& start)
{
    // Handles still to be visited. An explicit list replaces recursion, so the depth of a graph
    // does not matter, and start may be null.
    std::vector<Wire::NodePtr> todo(1, start);
    while (!todo.empty())
    {
        // The copy in n keeps the node alive while its links are removed, even if they held the
        // last other reference.
        Wire::NodePtr n = todo.back();
        todo.pop_back();
        // Null links are put on the list like any others and dropped here.
        if (!n)
        {
            continue;
        }
        // Links are saved before they are cleared, as the rest of the graph would otherwise be out
        // of reach. This also ends the loop on cycles: a node met again has no links left and adds
        // just a null.
        todo.push_back(n->next);
        n->next = 0;
        todo.insert(todo.end(), n->children.begin(), n->children.end());
        n->children.clear();
        // The others dictionary belongs to the tagged type; for a plain node the cast gives null
        // and this step is skipped.
        Wire::TaggedPtr t = Wire::TaggedPtr::dynamicCast(n);
        if (t)
        {
            for (Wire::NodesByName::const_iterator p = t->others.begin(); p != t->others.end(); ++p)
            {
                todo.push_back(p->second);
            }
            t->others.clear();
        }
    }
}

void classes()
{
    // a -> b -> a, a's children are b, the leaf twice and null; the leaf
    // knows a by name and itself.
    Wire::NodePtr a = new Wire::Node;
    a->name = "a";
    Wire::TaggedPtr b = new Wire::Tagged;
    b->name = "b";
    b->tag = label("tag of b", Wire::two, 9, 9);
    Wire::LeafPtr leaf = new Wire::Leaf;
    leaf->name = "leaf";
    leaf->tag = label("tag of the leaf", Wire::one, 1, 0);
    // Bit 40 lies outside 32 bits, so a shortened weight would arrive as zero.
    leaf->weight = ZEQ_INT64(1) << 40;
    a->next = b;
    b->next = a;
    a->children.push_back(b);
    a->children.push_back(leaf);
    // The same leaf a second time: the reader must produce two references to one instance and not
    // two leaves.
    a->children.push_back(leaf);
    a->children.push_back(0);
    leaf->others["a"] = a;
    leaf->others["self"] = leaf;

    Wire::Pair pair;
    pair.first = a;
    pair.second = leaf;
    // A string after the two references, which shows that reading a reference leaves the stream at
    // the right place for the next member.
    pair.note = "after the references";

    ::ZeqInternal::BasicStream out;
    // Writing the structure puts references into the stream, and writePendingObjects then adds the
    // instances. The reader has to mirror this with __read followed by readPendingObjects.
    pair.__write(&out);
    out.writePendingObjects();
    ::ZeqInternal::BasicStream in;
    copyInto(out, in);
    Wire::Pair got;
    got.__read(&in);
    // Both handles are still null at this point and are filled in by the next call, so got has to
    // stay in place until then.
    check(!got.first && !got.second, "classes: members are set only when the instances are read");
    in.readPendingObjects();
    check(atEnd(in), "classes: read exactly what was written");
    check(got.note == pair.note, "classes: the structure's other member");
    Wire::NodePtr ga = got.first;
    // Guards the dereferences and the indexes up to 3 below; a graph of another shape is reported
    // as one failure.
    if (!ga || !ga->next || ga->children.size() != 4)
    {
        check(false, "classes: the graph's shape");
    }
    else
    {
        Wire::TaggedPtr gb = Wire::TaggedPtr::dynamicCast(ga->next);
        Wire::LeafPtr gleaf = Wire::LeafPtr::dynamicCast(ga->children[1]);
        check(ga->name == "a" && gb && gb->name == "b" && gb->tag == b->tag, "classes: members of each type");
        // The failed casts show that neither node arrived as something more derived than it was: b
        // is not a leaf and a is not tagged.
        check(!Wire::LeafPtr::dynamicCast(ga->next) && !Wire::TaggedPtr::dynamicCast(ga),
              "classes: most derived types");
        check(gb && gb->next.get() == ga.get(), "classes: the cycle closes on the same instance");
        check(ga->children[0].get() == gb.get(), "classes: a shared instance is one instance");
        // The leaf is reached by three routes, children[1], children[2] and the structure's second
        // member, and all must give the same pointer.
        check(gleaf && ga->children[2].get() == gleaf.get() && got.second.get() == gleaf.get(),
              "classes: references from a sequence and a structure share the instance");
        check(!ga->children[3], "classes: null stays null");
        check(gleaf && gleaf->weight == leaf->weight && gleaf->tag == leaf->tag && gleaf->name == "leaf",
              "classes: members of the leaf and its bases");
        // The size is tested before the lookups because operator[] would insert a null entry for a
        // missing name.
        check(gleaf && gleaf->others.size() == 2 && gleaf->others["a"].get() == ga.get() &&
                  gleaf->others["self"].get() == gleaf.get(),
              "classes: references from a dictionary, one to itself");
    }

    // Without the leaf's factory the reader slices it down to the type it
    // knows, keeping the members of that type.
    ::ZeqInternal::factoryTable->removeObjectFactory(Wire::Leaf::zeq_staticId());
    ::ZeqInternal::BasicStream sliced;
    // The same bytes as before, still including the leaf's own part, which the reader now has to
    // step over. The factory goes back into the table right after reading, so the checks and later
    // code find it restored.
    copyInto(out, sliced);
    Wire::Pair slicedPair;
    slicedPair.__read(&sliced);
    sliced.readPendingObjects();
    ::ZeqInternal::factoryTable->addObjectFactory(Wire::Leaf::zeq_staticId(), Wire::Leaf::zeq_factory());
    check(atEnd(sliced), "slicing: read exactly what was written");
    Wire::TaggedPtr slicedLeaf = Wire::TaggedPtr::dynamicCast(slicedPair.second);
    // The cast to the leaf type must fail while the tagged members, including both dictionary
    // entries, are intact.
    check(slicedLeaf && !Wire::LeafPtr::dynamicCast(slicedLeaf) && slicedLeaf->tag == leaf->tag &&
              slicedLeaf->name == "leaf" && slicedLeaf->others.size() == 2,
          "slicing: the leaf arrives as a tagged node with its members");

    // An instance of the wrong type for a member is refused.
    Wire::NodePtr plain = new Wire::Node;
    ::ZeqInternal::BasicStream wrongOut;
    // The conversion to ObjectPtr passes the node under the general object type, so nothing on the
    // writing side objects to its type.
    wrongOut.write(::Zeq::ObjectPtr(plain));
    wrongOut.writePendingObjects();
    ::ZeqInternal::BasicStream wrongIn;
    copyInto(wrongOut, wrongIn);
    Wire::TaggedPtr target;
    bool refused = false;
    try
    {
        // Hands over the address of target together with the function that sets it. target must
        // therefore outlive readPendingObjects, where the instance itself is read.
        wrongIn.read(Wire::__patch__TaggedPtr, &target);
        wrongIn.readPendingObjects();
    }
    catch (const ::Zeq::UnexpectedObjectException& ex)
    {
        // Both ids are compared, so an exception that mixed up the expected and the actual type
        // would fail the check.
        refused = ex.expected == "::Wire::Tagged" && ex.type == "::Wire::Node";
    }
    check(refused, "classes: a node where a tagged node belongs is refused");

    // The graphs can go only after the last check, since this empties the nodes. The second
    // members are passed as well in case a wrongly read graph is not connected; a node already
    // emptied costs one short visit.
    breakCycles(a);
    breakCycles(got.first);
    breakCycles(got.second);
    breakCycles(slicedPair.first);
    breakCycles(slicedPair.second);
}

} // namespace

// Runs the groups in turn. An exception that escapes from one skips those after it and counts as a
// failed check, so the exit status still reports it.
int main()
{
    try
    {
        structures();
        sequencesAndDictionaries();
        enumerationWidths();
        exceptions();
        classes();
    }
    catch (const ::Zeq::Exception& ex)
    {
        check(false, ("unexpected exception " + ex.zeq_name()).c_str());
    }
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
