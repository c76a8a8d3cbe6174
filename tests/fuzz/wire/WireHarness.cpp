// libFuzzer harness for the generated readers: the code generated from
// WireFuzz.zeq runs over the runtime stand-in and is fed arbitrary bytes.
// The first byte of an input picks the target, the rest is what it reads:
// a generated stream function, structure, enumeration, class or proxy
// reader, the user exceptions, the dispatch of one operation of a servant
// (the bytes are the request), or one call through a proxy (the bytes are
// the reply). A read may refuse the bytes with a local exception (most
// often a MarshalException); anything else the sanitizers or the fuzzer's
// memory limits see is a finding.
//
// With MORV_WIRE_SEEDS=DIR in the environment the harness first writes into
// DIR one input per target, made from encodings of sample values, and then
// fuzzes as usual (libFuzzer reads its corpus folders after that).

#include <RunCheck.h>
#include <WireFuzz.h>
#include <ZeqE/ObjectAdapter.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Keeps a table of targets, each pairing a reader of raw bytes with a function that encodes a
// sample value, and runs the reader that an input's first byte selects. Initialization wraps the
// class factories, makes the servant, fills the table, writes the seeds if asked and then takes
// the sample graphs apart, in that order. Seeds for dispatch and reply targets come from real
// calls made through a recording loopback, while the fuzzed replies come from a loopback that
// hands out the input. Instances made while reading gather in one global list, which is emptied
// after each input.
typedef std::vector<::Zeq::Byte> Bytes;
typedef ::ZeqInternal::BasicStream Stream;

// ----------------------------------------------------------------------
// Instances made while reading. Class graphs may be cyclic, and reference
// counting never frees a cycle: every instance the stream makes comes from
// a factory that records it, and after each input the recorded instances
// drop their references to each other.
// ----------------------------------------------------------------------

std::vector<::Zeq::ObjectPtr> made;

// Wraps the factory registered for a class and leaves the making of instances to it. The counted
// pointer stored in made keeps an instance alive until unlinkAll, even if the read that asked for
// it is abandoned by an exception.
class RecordingFactory : public ::Zeq::ObjectFactory
{
public:
    explicit RecordingFactory(const ::Zeq::ObjectFactoryPtr& inner) : _inner(inner) {}

    virtual ::Zeq::ObjectPtr create(const ::std::string& type)
    {
        ::Zeq::ObjectPtr v = _inner->create(type);
        // A null from the inner factory is handed on unrecorded, so the stream sees the same
        // answer as without the wrapper and unlink is not given a null from here.
        if (v)
        {
            made.push_back(v);
        }
        return v;
    }
    virtual void destroy() {}

private:
    ::Zeq::ObjectFactoryPtr _inner;
};

// Puts a RecordingFactory in the place of the factory registered for id. The local inner holds the
// original across its removal from the table, and the wrapper then keeps it. Call this once per
// id: a second call would wrap the wrapper and record each instance twice.
void recordInstancesOf(const std::string& id)
{
    ::Zeq::ObjectFactoryPtr inner = ::ZeqInternal::factoryTable->getObjectFactory(id);
    // Stops at startup, because without a wrapper the instances of this class would go unrecorded
    // and their cycles would pile up as leaks while fuzzing.
    if (!inner)
    {
        std::fprintf(stderr, "no factory registered for %s\n", id.c_str());
        std::abort();
    }
    ::ZeqInternal::factoryTable->removeObjectFactory(id);
    ::ZeqInternal::factoryTable->addObjectFactory(id, new RecordingFactory(inner));
}

// Clears the members of one instance that can refer to other instances. The tests are separate ifs
// rather than an else chain because one instance can match several: a Leaf has listed of its own
// and is also a Node. The caller must hold its own references to the whole group, or clearing a
// member could free an instance that is still to be visited. A class with a new reference member
// needs a line here.
void unlink(const ::Zeq::ObjectPtr& v)
{
    if (WF::Link* link = dynamic_cast<WF::Link*>(v.get()))
    {
        link->next = 0;
    }
    if (WF::ViaStruct* via = dynamic_cast<WF::ViaStruct*>(v.get()))
    {
        via->step.to = 0;
    }
    if (WF::ViaSeq* via = dynamic_cast<WF::ViaSeq*>(v.get()))
    {
        via->next.clear();
    }
    if (WF::ViaDict* via = dynamic_cast<WF::ViaDict*>(v.get()))
    {
        via->next.clear();
    }
    if (WF::Leaf* leaf = dynamic_cast<WF::Leaf*>(v.get()))
    {
        leaf->listed.clear();
    }
    if (WF::Tagged* tagged = dynamic_cast<WF::Tagged*>(v.get()))
    {
        tagged->any = 0;
        // Assigning an empty NodeBox drops held and more in one step.
        tagged->box = WF::NodeBox();
    }
    // Reached for the classes derived from Node as well, so their inherited links go here and
    // their own links in the branches above.
    if (WF::Node* node = dynamic_cast<WF::Node*>(v.get()))
    {
        node->next = 0;
        node->children.clear();
        node->others.clear();
    }
}

// Frees what the last read made, cycles included. For a pair a and b that refer to each other,
// both stay alive through the loop because all holds them; after it, neither refers to the other,
// and the end of all releases them one by one without recursion.
void unlinkAll()
{
    std::vector<::Zeq::ObjectPtr> all;
    // The swap leaves made empty for the next input and moves the ownership into this function,
    // which must last until the loop is over.
    all.swap(made);
    for (const ::Zeq::ObjectPtr& v : all)
    {
        unlink(v);
    }
}

// ----------------------------------------------------------------------
// Sample values, for the seeds.
// ----------------------------------------------------------------------

WF::Point point(int x, int y)
{
    WF::Point p;
    p.x = x;
    p.y = y;
    return p;
}

WF::Label label(const std::string& text, WF::Color hue)
{
    WF::Label l;
    l.text = text;
    l.hue = hue;
    // The position follows from the text, so labels with texts of different lengths differ in it
    // too: "tag" gives (3, -1) and an empty text gives (0, -1).
    l.at = point(static_cast<int>(text.size()), -1);
    return l;
}

// The second label has an empty text, so a string of length zero is part of the seeds built from
// this value.
WF::Labels labels()
{
    WF::Labels v;
    v.push_back(label("one", WF::red));
    v.push_back(label("", WF::blue));
    return v;
}

WF::Key key(const std::string& name, short n)
{
    WF::Key k;
    k.name = name;
    k.n = n;
    k.c = WF::green;
    return k;
}

WF::Ints ints()
{
    WF::Ints v;
    v.push_back(1);
    v.push_back(-2);
    return v;
}

WF::Bytes bytes()
{
    return WF::Bytes(3, 0x41);
}

WF::Strings strings()
{
    WF::Strings v;
    v.push_back("a");
    v.push_back("bc");
    return v;
}

WF::IntList intList()
{
    WF::IntList v;
    v.push_back(7);
    v.push_back(8);
    return v;
}

WF::StrDeque strDeque()
{
    WF::StrDeque v;
    v.push_back("front");
    v.push_back("");
    return v;
}

WF::Flags flags()
{
    WF::Flags v;
    v.push_back(true);
    v.push_back(false);
    return v;
}

// Gives a typed proxy for any identity. The samples use it as a value to encode, and the reply
// targets use it as the object to call.
WF::PeerPrx peer(const std::string& identity)
{
    return RunCheck::bind<::ZeqProxy::WF::Peer>(::ZeqProxy::Zeq::Object::__fromIdentity(identity));
}

// Instances made for the samples, unlinked when the seeds are written.
std::vector<::Zeq::ObjectPtr> sampleInstances;

// A new instance for a sample, recorded there.
template <typename T> T* recorded()
{
    // The push takes the counted reference that keeps the instance alive, so the raw pointer
    // returned stays valid until sampleInstances is cleared. Graph builders can therefore link
    // instances in any order.
    T* v = new T;
    sampleInstances.push_back(v);
    return v;
}

// A graph with a cycle, a shared child and all three classes.
WF::NodePtr graph()
{
    // Each call makes three new instances, so a sample that is to hold one graph twice must call
    // this once and copy the pointer, as Nodes(2, graph()) does.
    WF::NodePtr a = recorded<WF::Node>();
    WF::TaggedPtr b = recorded<WF::Tagged>();
    WF::LeafPtr c = recorded<WF::Leaf>();
    a->name = "a";
    a->next = b;
    a->children.push_back(c);
    // The same child is listed twice on purpose: the encoding has to express two references to one
    // instance, and the reader has to resolve both.
    a->children.push_back(c);
    a->who = peer("a");
    b->name = "b";
    b->next = a;
    b->tag = label("tag", WF::green);
    b->any = c;
    b->box.held = a;
    // The instance refers to itself through a structure and a sequence, the shortest cycle there
    // is.
    b->box.more.push_back(b);
    b->others[1] = c;
    c->name = "c";
    c->weight = 42;
    c->tag = label("leaf", WF::blue);
    c->listed.push_back(a);
    // A null entry next to a real one, so that the encoding of a null reference is covered inside
    // a sequence.
    c->listed.push_back(0);
    return a;
}

// Chains of the self-referring classes, each closed into a cycle: three
// links, and two instances of each of the others.
WF::LinkPtr links()
{
    // Following next from the returned instance gives n as 1, 2, 3 and then 1 again.
    WF::LinkPtr a = recorded<WF::Link>();
    WF::LinkPtr b = recorded<WF::Link>();
    WF::LinkPtr c = recorded<WF::Link>();
    a->n = 1;
    a->next = b;
    b->n = 2;
    b->next = c;
    c->n = 3;
    c->next = a;
    return a;
}

// The two instances refer to each other only through the structure member step, so the reference
// has to be filled in within a nested value.
WF::ViaStructPtr viaStruct()
{
    WF::ViaStructPtr a = recorded<WF::ViaStruct>();
    WF::ViaStructPtr b = recorded<WF::ViaStruct>();
    a->step.to = b;
    a->step.n = 1;
    b->step.to = a;
    b->step.n = 2;
    return a;
}

// The first instance lists the second and a null; the second lists the first and itself. This puts
// a null, a cycle and a self-reference into sequences.
WF::ViaSeqPtr viaSeq()
{
    WF::ViaSeqPtr a = recorded<WF::ViaSeq>();
    WF::ViaSeqPtr b = recorded<WF::ViaSeq>();
    a->next.push_back(b);
    a->next.push_back(0);
    b->next.push_back(a);
    b->next.push_back(b);
    return a;
}

// Covers a negative key and a null value. The entry under key 1 of the returned instance is relied
// on by the ViaDicts sample, which looks it up.
WF::ViaDictPtr viaDict()
{
    WF::ViaDictPtr a = recorded<WF::ViaDict>();
    WF::ViaDictPtr b = recorded<WF::ViaDict>();
    a->next[1] = b;
    b->next[-1] = a;
    b->next[2] = 0;
    return a;
}

WF::LinksByName linksByName()
{
    WF::LinksByName v;
    // links() runs once here, so both elements refer to the same first link and the chain is not
    // doubled.
    v["a"] = WF::Links(2, links());
    v[""] = WF::Links();
    return v;
}

// Containers of containers, each with an empty inner container too.
WF::DequeDeques dequeDeques()
{
    WF::DequeDeques v;
    v.push_back(WF::ByteDeque(2, 7));
    v.push_back(WF::ByteDeque());
    return v;
}

WF::LabelCube labelCube()
{
    WF::LabelCube v(2);
    v[0].push_back(labels());
    v[0].push_back(WF::Labels());
    return v;
}

WF::BoolListList boolListList()
{
    WF::BoolListList v;
    v.push_back(WF::BoolList(2, true));
    v.push_back(WF::BoolList());
    return v;
}

WF::ListsByName listsByName()
{
    WF::ListsByName v;
    v["l"].push_back(intList());
    v["l"].push_back(WF::IntList());
    // The bare subscript inserts the key with an empty value, which makes a dictionary entry whose
    // inner container has no elements.
    v["e"];
    return v;
}

WF::DequesById dequesById()
{
    WF::DequesById v;
    v[1] = dequeDeques();
    v[2];
    return v;
}

WF::MapSeq mapSeq()
{
    // Two dictionaries are made and only the first is filled, so the sequence also ends in an
    // empty dictionary.
    WF::MapSeq v(2);
    v[0][1] = WF::Points(1, point(1, 1));
    v[0][2];
    return v;
}

// Gives the members of the Ignored structure values, and is also the source of the ArrIntsGrid and
// RangeStrsById samples, which copy g and m from it.
WF::Ignored ignored()
{
    WF::Ignored v;
    v.a = ints();
    v.r = strings();
    v.b = bytes();
    v.g.push_back(ints());
    v.g.push_back(WF::ArrInts());
    v.m[1] = strings();
    v.m[2];
    return v;
}

// Fills one structure with a value for each kind of member that needs no pending instances. It
// serves three times: as the sample of its own target, as an argument when seeds are recorded, and
// as the argument of the "reply all" call.
WF::Everything everything()
{
    WF::Everything v;
    v.b = true;
    v.y = 1;
    v.s = 2;
    v.i = 3;
    v.l = 4;
    v.f = 5;
    v.d = 6;
    v.str = "text";
    v.e = WF::blue;
    // Set before the sequences below because seqPoint and numbered copy it; (7, 8) therefore
    // appears twice in the one and once in the other.
    v.p = point(7, 8);
    v.lab = label("lab", WF::red);
    v.seqBool.assign(2, true);
    v.seqByte = bytes();
    v.seqShort.assign(2, -1);
    v.seqInt = ints();
    v.seqLong.assign(1, 9);
    v.seqFloat.assign(1, 0.5f);
    v.seqDouble.assign(1, 0.25);
    v.seqString = strings();
    v.seqColor.assign(2, WF::green);
    v.seqPoint.assign(2, v.p);
    v.seqLabel = labels();
    v.grid.push_back(labels());
    v.ilist = intList();
    v.sdeque = strDeque();
    v.flagSeq = flags();
    v.llist.push_back(label("listed", WF::blue));
    v.asDeque.push_back(5);
    v.asList.push_back(label("asList", WF::green));
    v.asBoolList.push_back(false);
    v.named["n"] = labels();
    v.numbered[3] = WF::Points(1, v.p);
    v.keyed[key("k", 1)] = intList();
    v.who = peer("everything");
    return v;
}

// ----------------------------------------------------------------------
// The servant behind the dispatch targets: it hands back what it was
// given, so that the replies hold values read from the request.
// ----------------------------------------------------------------------

class Servant : public WF::Peer
{
public:
    virtual ::WF::Labels arrays(const ::std::pair<const ::Zeq::Int*, const ::Zeq::Int*>& a,
                                const ::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*>&,
                                const ::std::pair<const ::std::string*, const ::std::string*>&,
                                const ::std::pair<const ::WF::Label*, const ::WF::Label*>& d,
                                const ::std::pair<const ::WF::Label*, const ::WF::Label*>&,
                                const ::std::pair<const bool*, const bool*>&,
                                const ::std::pair<const ::WF::Point*, const ::WF::Point*>&, ::WF::Ints& o,
                                const ::Zeq::Current&)
    {
        // The pair marks a half-open range over the decoded parameter. Copying walks it from end
        // to end, so bounds that do not fit the data come to light here and not only when the
        // generated code made them.
        o.assign(a.first, a.second);
        return ::WF::Labels(d.first, d.second);
    }
    virtual ::WF::Strings
    ranges(const ::std::pair<::WF::Strings::const_iterator, ::WF::Strings::const_iterator>& a,
           const ::std::pair<::std::deque<::WF::Label>::const_iterator, ::std::deque<::WF::Label>::const_iterator>&,
           const ::std::pair<::WF::IntList::const_iterator, ::WF::IntList::const_iterator>&,
           const ::std::pair<::std::list<::Zeq::Byte>::const_iterator, ::std::list<::Zeq::Byte>::const_iterator>&,
           const ::std::pair<::std::vector<bool>::const_iterator, ::std::vector<bool>::const_iterator>&,
           ::WF::StrDeque& o, const ::Zeq::Current&)
    {
        // The range is walked twice, once for the out parameter and once for the result, and the
        // two copies have different container types.
        o.assign(a.first, a.second);
        return ::WF::Strings(a.first, a.second);
    }
    virtual ::WF::NodePtr graph(const ::WF::NodePtr& n, const ::WF::Nodes& ns, const ::WF::NodeById&,
                                const ::Zeq::ObjectPtr&, ::WF::NodeBox& box, const ::Zeq::Current&)
    {
        // The reply refers to the very instances read from the request, so cycles sent by the
        // caller are written back as cycles.
        box.held = n;
        box.more = ns;
        return n;
    }
    virtual ::WF::PeerPrx proxies(const ::WF::PeerPrx& p, const ::WF::Peers& ps, const ::WF::PeersByName&,
                                  const ::Zeq::ObjectPrx&, ::WF::PeerDeque& d, const ::Zeq::Current&)
    {
        d.assign(ps.begin(), ps.end());
        return p;
    }
    virtual ::WF::Everything all(const ::WF::Everything& e, const ::std::list<::WF::Point>&, const ::WF::Flags&,
                                 const ::WF::ByColor&, const ::WF::Nested&, const ::Zeq::Current&)
    {
        return e;
    }
    virtual void nothing(const ::Zeq::Current&) {}
    virtual ::WF::LinkPtr chains(const ::WF::LinkPtr& l, const ::WF::ViaStructPtr&, const ::WF::ViaSeqPtr&,
                                 const ::WF::ViaDictPtr&, const ::WF::LinksByName& m, ::WF::Links& o,
                                 const ::Zeq::Current&)
    {
        // Joins the sequences of all entries into one. For linksByName() the entry "a" adds two
        // references and the entry with the empty name adds none, so o ends with two elements.
        for (const auto& entry : m)
        {
            o.insert(o.end(), entry.second.begin(), entry.second.end());
        }
        return l;
    }
    virtual ::WF::DequeDeques nested(const ::WF::LabelCube&, const ::WF::BoolListList&, const ::WF::ListsByName&,
                                     const ::WF::DequesById& d, const ::WF::Ignored&, ::WF::MapSeq& m,
                                     const ::Zeq::Current&)
    {
        m.resize(1);
        // An empty dictionary is an ordinary request, and its begin() must not be dereferenced, so
        // it gets an empty result. Otherwise the value of the first entry is returned.
        return d.empty() ? ::WF::DequeDeques() : d.begin()->second;
    }
};

// ----------------------------------------------------------------------
// Targets
// ----------------------------------------------------------------------

struct Target
{
    // Used only in the message about a refused seed. What identifies a target to the fuzzer is its
    // position in the table.
    std::string name;
    // Reads bytes; throws what the generated code throws.
    std::function<void(const Bytes&)> read;
    // Writes the encoding of a sample value, for the seed of this target.
    std::function<Bytes()> sample;
};

// The position of an entry is the selector byte of its inputs. Byte 0 picks Point, and with the 99
// targets added below byte 99 picks it again. Inserting, removing or moving an entry changes what
// saved inputs and seeds mean, so seeds must then be written anew.
std::vector<Target> targets;

// A stream holding exactly the bytes, so that a read past them is out of
// bounds for the sanitizer.
void load(Stream& s, const Bytes& b)
{
    s.b() = b;
    s.b().shrink_to_fit();
}

// A reader of a value of type T through a generated function read, with
// sample the encoding of a sample value; classes says whether the value
// may refer to instances, which then follow it.
template <typename T>
void addReader(const std::string& name, const std::function<void(Stream*, T&)>& read,
               const std::function<void(Stream*)>& write, bool classes)
{
    // Turns a typed reader and writer into the untyped pair the table holds. Both lambdas keep
    // their functions by value, because the arguments and the local samples in addTargets are gone
    // by the time an input is read.
    targets.push_back({name,
                       [read, classes](const Bytes& b)
                       {
                           Stream s;
                           load(s, b);
                           T v;
                           read(&s, v);
                           if (classes)
                           {
                               // Reading a class reference only notes the address to fill in; the
                               // instances follow the value and are placed by this call. The value
                               // v must therefore stay where it is until the call returns.
                               s.readPendingObjects();
                           }
                       },
                       [write, classes]()
                       {
                           Stream s;
                           write(&s);
                           if (classes)
                           {
                               // Appends the instances that the value refers to, in the place
                               // where the reader's readPendingObjects looks for them. The flag is
                               // shared by both lambdas so that the two sides agree.
                               s.writePendingObjects();
                           }
                           return s.b();
                       }});
}

// Stream functions of sequences in the pointer-range form.
template <typename T>
void addRange(const std::string& name, void (*read)(Stream*, T&),
              void (*write)(Stream*, const typename T::value_type*, const typename T::value_type*), const T& sample,
              bool classes)
{
    // The writer takes two pointers, so T must store its elements side by side and offer data();
    // lists, deques and vector<bool> go through addWhole. The sample is copied into the lambda,
    // and labels(), for example, is written as the range from its first element to two past it.
    addReader<T>(
        name, read, [write, sample](Stream* s) { write(s, sample.data(), sample.data() + sample.size()); }, classes);
}

// Stream functions that take the whole value: containers named by metadata
// and dictionaries.
template <typename T>
void addWhole(const std::string& name, void (*read)(Stream*, T&), void (*write)(Stream*, const T&), const T& sample,
              bool classes)
{
    addReader<T>(
        name, read, [write, sample](Stream* s) { write(s, sample); }, classes);
}

template <typename T> void addStruct(const std::string& name, const T& sample, bool classes)
{
    // Structures carry their own __read and __write members, which are wrapped here to fit the
    // function form that addReader takes.
    addReader<T>(
        name, [](Stream* s, T& v) { v.__read(s); }, [sample](Stream* s) { sample.__write(s); }, classes);
}

// The servant of the dispatch targets; the proxy of the one that answers the
// calls made for the seeds.
WF::PeerPtr servant;
::Zeq::ObjectPrx servantProxy;

// The strings double as the operation name put into Current and as the key into sampleRequests, so
// they must match the names the stubs send. Their order fixes the positions of the dispatch
// targets.
const char* const operations[] = {"all",     "arrays", "chains", "graph",   "nested",  "nothing",
                                  "proxies", "ranges", "zeq_id", "zeq_ids", "zeq_isA", "zeq_ping"};

// Calls of the proxy's operations with sample values. The stubs read the
// reply with the generated code.
void callAll(const WF::PeerPrx& p)
{
    // The values are locals that the lambdas below capture by reference, which works because the
    // lambdas are run before this function returns.
    const WF::Ints i = ints();
    const WF::Bytes b = bytes();
    const WF::Strings s = strings();
    const WF::Labels l = labels();
    const WF::Flags f = flags();
    const WF::Points pts(2, point(1, 2));
    std::vector<std::function<void()>> calls = {
        [&]()
        {
            WF::Ints o;
            // A plain array is needed here: the operation wants pointers to bool, and vector<bool>
            // has no bool elements to point at.
            bool bools[2] = {true, false};
            p->arrays(std::make_pair(i.data(), i.data() + i.size()), std::make_pair(b.data(), b.data() + b.size()),
                      std::make_pair(s.data(), s.data() + s.size()), std::make_pair(l.data(), l.data() + l.size()),
                      std::make_pair(l.data(), l.data() + l.size()), std::make_pair(bools, bools + 2),
                      std::make_pair(pts.data(), pts.data() + pts.size()), o);
        },
        [&]()
        {
            WF::StrDeque o;
            // The containers have names because both iterators of a pair must come from one object
            // that lives until the call has been made.
            const std::deque<WF::Label> dl(l.begin(), l.end());
            const WF::IntList il = intList();
            const std::list<::Zeq::Byte> bl(b.begin(), b.end());
            p->ranges(std::make_pair(s.begin(), s.end()), std::make_pair(dl.begin(), dl.end()),
                      std::make_pair(il.begin(), il.end()), std::make_pair(bl.begin(), bl.end()),
                      std::make_pair(f.begin(), f.end()), o);
        },
        [&]()
        {
            WF::NodeBox box;
            // One graph is passed in four ways: as a single reference, twice in a sequence, as a
            // dictionary value and, by its shared child, as a plain object. The request thus
            // refers to the same instances across parameters.
            WF::NodePtr n = graph();
            WF::NodeById m;
            m[5] = n;
            p->graph(n, WF::Nodes(2, n), m, n->children[0], box);
        },
        [&]()
        {
            WF::PeerDeque d;
            WF::PeersByName m;
            m["x"] = peer("x");
            // servantProxy must have been set by writeSeeds before this runs; here it serves as a
            // value to send, not as the object called.
            p->proxies(peer("p"), WF::Peers(1, peer("q")), m, servantProxy, d);
        },
        [&]()
        {
            WF::ByColor c;
            c[WF::red] = strDeque();
            WF::Nested n;
            n[1][2] = pts;
            p->all(everything(), std::list<WF::Point>(pts.begin(), pts.end()), f, c, n);
        },
        [&]() { p->nothing(); },
        [&]()
        {
            WF::Links o;
            p->chains(links(), viaStruct(), viaSeq(), viaDict(), linksByName(), o);
        },
        [&]()
        {
            WF::MapSeq m;
            p->nested(labelCube(), boolListList(), listsByName(), dequesById(), ignored(), m);
        },
    };
    for (const std::function<void()>& call : calls)
    {
        // Nothing is caught, so a call that fails ends the seed run instead of leaving a seed out.
        call();
    }
}

// Forwards every request to the adapter and keeps a copy of the request
// and of the reply, for the seeds of the dispatch and reply targets.
class Recorder : public ::ZeqInternal::Loopback
{
public:
    // Saves the current loopback and then takes its place; the initializer of _previous has to run
    // before the assignment in the body. The destructor puts the saved one back, so objects of
    // this kind must be destroyed in the reverse order of their creation.
    explicit Recorder(::ZeqInternal::Loopback* next) : _next(next), _previous(::ZeqInternal::loopback())
    {
        ::ZeqInternal::loopback() = this;
    }
    ~Recorder() { ::ZeqInternal::loopback() = _previous; }

    virtual Delivery deliver(const ::std::string& identity, const ::std::string& operation, ::Zeq::OperationMode mode,
                             const ::Zeq::Context& context, ::ZeqInternal::BasicStream& request,
                             ::ZeqInternal::BasicStream& reply)
    {
        // The request has to be delivered before anything is copied, since the reply gets its
        // content only then. A second call of the same operation would replace the first one's
        // bytes; callAll calls each operation once.
        Delivery d = _next->deliver(identity, operation, mode, context, request, reply);
        requests[operation] = request.b();
        replies[operation] = reply.b();
        return d;
    }

    std::map<std::string, Bytes> requests;
    std::map<std::string, Bytes> replies;

private:
    ::ZeqInternal::Loopback* _next;
    ::ZeqInternal::Loopback* _previous;
};

// Answers every request with the fuzzer's bytes.
class FixedReply : public ::ZeqInternal::Loopback
{
public:
    // Keeps its own copy of the bytes and installs itself just as Recorder does, for the duration
    // of one scope.
    explicit FixedReply(const Bytes& reply) : _reply(reply), _previous(::ZeqInternal::loopback())
    {
        ::ZeqInternal::loopback() = this;
    }
    ~FixedReply() { ::ZeqInternal::loopback() = _previous; }

    virtual Delivery deliver(const ::std::string&, const ::std::string&, ::Zeq::OperationMode, const ::Zeq::Context&,
                             ::ZeqInternal::BasicStream&, ::ZeqInternal::BasicStream& reply)
    {
        // Identity, operation and request are all ignored, so no servant has to exist for the
        // proxy being called. The reply is replaced as a whole and, as in load, cut down to its
        // exact size so that an overrun can be detected.
        reply.b() = _reply;
        reply.b().shrink_to_fit();
        return Delivered;
    }

private:
    Bytes _reply;
    ::ZeqInternal::Loopback* _previous;
};

// Filled when the seeds are written: the request and reply of each
// operation, made by calling the servant through a proxy.
std::map<std::string, Bytes> sampleRequests;
// Both maps are still empty when the targets are added. The sample lambdas look their entry up by
// name when they are called, so filling the maps afterwards, in writeSeeds, is early enough.
std::map<std::string, Bytes> sampleReplies;

// Fills the table and must run once, before the first input. It builds sample graphs in every run,
// whether or not seeds are written, which is why the initializer has to take them apart in either
// case.
void addTargets()
{
    addStruct("Point", point(1, 2), false);
    addStruct("Label", label("l", WF::green), false);
    addStruct("Key", key("k", 3), false);
    // Passes false although the structure holds a proxy: a proxy is read completely in place, and
    // only class instances are deferred.
    addStruct("Everything", everything(), false);
    {
        WF::NodeBox box;
        box.held = graph();
        // Reuses the graph in held instead of calling graph() again. Its next is a Tagged
        // instance, so a derived class sits in a sequence declared for Node.
        box.more.push_back(box.held->next);
        addStruct("NodeBox", box, true);
    }
    addReader<WF::Color>(
        "Color", [](Stream* s, WF::Color& v) { WF::__read(s, v); }, [](Stream* s) { WF::__write(s, WF::blue); }, false);
    // The read call is given a patch function and the address of v; v stays null until the pending
    // instances are read, hence the true at the end.
    addReader<WF::NodePtr>(
        "Node", [](Stream* s, WF::NodePtr& v) { s->read(WF::__patch__NodePtr, &v); },
        [](Stream* s) { s->write(::Zeq::ObjectPtr(graph())); }, true);
    addReader<WF::PeerPrx>(
        "Peer*", [](Stream* s, WF::PeerPrx& v) { WF::__read(s, v); },
        [](Stream* s) { s->write(::Zeq::ObjectPrx(peer("p"))); }, false);

    addRange("Colors", WF::__readColors, WF::__writeColors, WF::Colors(2, WF::blue), false);
    addRange("Points", WF::__readPoints, WF::__writePoints, WF::Points(2, point(3, 4)), false);
    addRange("Labels", WF::__readLabels, WF::__writeLabels, labels(), false);
    addRange("LabelGrid", WF::__readLabelGrid, WF::__writeLabelGrid, WF::LabelGrid(2, labels()), false);
    addRange("PointGrid", WF::__readPointGrid, WF::__writePointGrid, WF::PointGrid(1, WF::Points(2, point(5, 6))),
             false);
    addRange("ByteGrid", WF::__readByteGrid, WF::__writeByteGrid, WF::ByteGrid(2, bytes()), false);
    addRange("StringGrid", WF::__readStringGrid, WF::__writeStringGrid, WF::StringGrid(2, strings()), false);
    addRange("IntLists", WF::__readIntLists, WF::__writeIntLists, WF::IntLists(2, intList()), false);
    addRange("StrDeques", WF::__readStrDeques, WF::__writeStrDeques, WF::StrDeques(1, strDeque()), false);
    // graph() is evaluated once, so both elements refer to the same root.
    addRange("Nodes", WF::__readNodes, WF::__writeNodes, WF::Nodes(2, graph()), true);
    addRange("Objects", WF::__readObjects, WF::__writeObjects, WF::Objects(1, ::Zeq::ObjectPtr(graph())), true);
    addRange("Peers", WF::__readPeers, WF::__writePeers, WF::Peers(2, peer("p")), false);
    addRange("ObjectPrxs", WF::__readObjectPrxs, WF::__writeObjectPrxs, WF::ObjectPrxs(1, ::Zeq::ObjectPrx(peer("o"))),
             false);
    addRange("NodeGrid", WF::__readNodeGrid, WF::__writeNodeGrid, WF::NodeGrid(2, WF::Nodes(1, graph())), true);

    addWhole("IntList", WF::__readIntList, WF::__writeIntList, intList(), false);
    addWhole("StrDeque", WF::__readStrDeque, WF::__writeStrDeque, strDeque(), false);
    addWhole("Flags", WF::__readFlags, WF::__writeFlags, flags(), false);
    addWhole("BoolList", WF::__readBoolList, WF::__writeBoolList, WF::BoolList(3, true), false);
    addWhole("ByteDeque", WF::__readByteDeque, WF::__writeByteDeque, WF::ByteDeque(3, 9), false);
    addWhole("ColorList", WF::__readColorList, WF::__writeColorList, WF::ColorList(2, WF::red), false);
    addWhole("LabelList", WF::__readLabelList, WF::__writeLabelList, WF::LabelList(2, label("x", WF::blue)), false);
    addWhole("PointDeque", WF::__readPointDeque, WF::__writePointDeque, WF::PointDeque(2, point(0, 1)), false);
    addWhole("IntsList", WF::__readIntsList, WF::__writeIntsList, WF::IntsList(2, ints()), false);
    addWhole("BytesDeque", WF::__readBytesDeque, WF::__writeBytesDeque, WF::BytesDeque(2, bytes()), false);
    addWhole("IntListList", WF::__readIntListList, WF::__writeIntListList, WF::IntListList(2, intList()), false);
    addWhole("ArrayLabels", WF::__readArrayLabels, WF::__writeArrayLabels, labels(), false);
    addWhole("NodeList", WF::__readNodeList, WF::__writeNodeList, WF::NodeList(2, graph()), true);
    addWhole("PeerDeque", WF::__readPeerDeque, WF::__writePeerDeque, WF::PeerDeque(2, peer("d")), false);

    {
        WF::ByByte v;
        v[1] = bytes();
        // An empty value beside a filled one, to cover a length of zero in the middle of a
        // dictionary.
        v[2] = WF::Bytes();
        addWhole("ByByte", WF::__readByByte, WF::__writeByByte, v, false);
    }
    {
        WF::ByBool v;
        v[true] = strings();
        addWhole("ByBool", WF::__readByBool, WF::__writeByBool, v, false);
    }
    {
        WF::ByShort v;
        v[-1] = point(1, 1);
        addWhole("ByShort", WF::__readByShort, WF::__writeByShort, v, false);
    }
    {
        WF::ById v;
        v[3] = WF::Points(2, point(2, 2));
        addWhole("ById", WF::__readById, WF::__writeById, v, false);
    }
    {
        WF::ByLong v;
        v[9] = label("long", WF::red);
        addWhole("ByLong", WF::__readByLong, WF::__writeByLong, v, false);
    }
    {
        WF::ByName v;
        v["n"] = labels();
        addWhole("ByName", WF::__readByName, WF::__writeByName, v, false);
    }
    {
        WF::ByColor v;
        v[WF::green] = strDeque();
        addWhole("ByColor", WF::__readByColor, WF::__writeByColor, v, false);
    }
    {
        WF::ByKey v;
        v[key("a", 1)] = intList();
        v[key("b", 2)] = WF::IntList();
        addWhole("ByKey", WF::__readByKey, WF::__writeByKey, v, false);
    }
    {
        WF::ByBytes v;
        // The key is itself a sequence, so a key of variable length is decoded before its value.
        v[bytes()] = ints();
        addWhole("ByBytes", WF::__readByBytes, WF::__writeByBytes, v, false);
    }
    {
        WF::Nested v;
        v[1][2] = WF::Points(1, point(3, 3));
        addWhole("Nested", WF::__readNested, WF::__writeNested, v, false);
    }
    {
        WF::NodeById v;
        v[1] = graph();
        // The second entry points into the graph of the first, so two dictionary values share
        // instances.
        v[2] = v[1]->next;
        addWhole("NodeById", WF::__readNodeById, WF::__writeNodeById, v, true);
    }
    {
        WF::NodesByName v;
        v["x"] = WF::Nodes(2, graph());
        addWhole("NodesByName", WF::__readNodesByName, WF::__writeNodesByName, v, true);
    }
    {
        WF::BoxById v;
        v[4].held = graph();
        // The root is referred to from held and again from more, which gives one instance two
        // places to be filled in within a single dictionary value.
        v[4].more.push_back(v[4].held);
        addWhole("BoxById", WF::__readBoxById, WF::__writeBoxById, v, true);
    }
    {
        WF::NodeMaps v;
        v[1][2] = graph();
        addWhole("NodeMaps", WF::__readNodeMaps, WF::__writeNodeMaps, v, true);
    }
    {
        WF::ObjectById v;
        v[1] = graph();
        addWhole("ObjectById", WF::__readObjectById, WF::__writeObjectById, v, true);
    }
    {
        WF::PeersByName v;
        v["p"] = peer("p");
        addWhole("PeersByName", WF::__readPeersByName, WF::__writePeersByName, v, false);
    }
    {
        WF::NodeListByColor v;
        v[WF::blue] = WF::NodeList(1, graph());
        addWhole("NodeListByColor", WF::__readNodeListByColor, WF::__writeNodeListByColor, v, true);
    }

    // Self-referring classes: a chain of one class, through a structure,
    // a sequence, a dictionary; and the containers that hold them.
    addReader<WF::LinkPtr>(
        "Link", [](Stream* s, WF::LinkPtr& v) { s->read(WF::__patch__LinkPtr, &v); },
        [](Stream* s) { s->write(::Zeq::ObjectPtr(links())); }, true);
    addReader<WF::ViaStructPtr>(
        "ViaStruct", [](Stream* s, WF::ViaStructPtr& v) { s->read(WF::__patch__ViaStructPtr, &v); },
        [](Stream* s) { s->write(::Zeq::ObjectPtr(viaStruct())); }, true);
    addReader<WF::ViaSeqPtr>(
        "ViaSeq", [](Stream* s, WF::ViaSeqPtr& v) { s->read(WF::__patch__ViaSeqPtr, &v); },
        [](Stream* s) { s->write(::Zeq::ObjectPtr(viaSeq())); }, true);
    addReader<WF::ViaDictPtr>(
        "ViaDict", [](Stream* s, WF::ViaDictPtr& v) { s->read(WF::__patch__ViaDictPtr, &v); },
        [](Stream* s) { s->write(::Zeq::ObjectPtr(viaDict())); }, true);
    {
        WF::Hop hop;
        hop.to = viaStruct();
        // The steps inside the cycle carry 1 and 2, so 3 tells this outer structure apart from
        // them.
        hop.n = 3;
        addStruct("Hop", hop, true);
    }
    addRange("ViaSeqs", WF::__readViaSeqs, WF::__writeViaSeqs, WF::ViaSeqs(2, viaSeq()), true);
    {
        WF::ViaDicts v;
        v[1] = viaDict();
        // Key 1 exists because viaDict() puts its second instance there. With another key the
        // subscript would insert a null and the sample would lose its shared instance.
        v[2] = v[1]->next[1];
        addWhole("ViaDicts", WF::__readViaDicts, WF::__writeViaDicts, v, true);
    }
    addRange("Links", WF::__readLinks, WF::__writeLinks, WF::Links(2, links()), true);
    addWhole("LinkList", WF::__readLinkList, WF::__writeLinkList, WF::LinkList(2, links()), true);
    addWhole("LinksByName", WF::__readLinksByName, WF::__writeLinksByName, linksByName(), true);

    // Containers of containers.
    addRange("ByteDeques", WF::__readByteDeques, WF::__writeByteDeques, WF::ByteDeques(2, WF::ByteDeque(1, 5)), false);
    addWhole("DequeDeques", WF::__readDequeDeques, WF::__writeDequeDeques, dequeDeques(), false);
    addWhole("BoolListList", WF::__readBoolListList, WF::__writeBoolListList, boolListList(), false);
    addRange("LabelCube", WF::__readLabelCube, WF::__writeLabelCube, labelCube(), false);
    addRange("MapSeq", WF::__readMapSeq, WF::__writeMapSeq, mapSeq(), false);
    {
        WF::StrDequeDeque v(1, WF::StrDeques(2, strDeque()));
        v.push_back(WF::StrDeques());
        addWhole("StrDequeDeque", WF::__readStrDequeDeque, WF::__writeStrDequeDeque, v, false);
    }
    addWhole("ListsByName", WF::__readListsByName, WF::__writeListsByName, listsByName(), false);
    addWhole("DequesById", WF::__readDequesById, WF::__writeDequesById, dequesById(), false);
    {
        WF::CubeById v;
        v[1] = labelCube();
        v[2];
        addWhole("CubeById", WF::__readCubeById, WF::__writeCubeById, v, false);
    }

    // Sequences whose array or range entry is ignored: their own functions,
    // and their uses as elements, dictionary values and members.
    addWhole("ArrInts", WF::__readArrInts, WF::__writeArrInts, ints(), false);
    addWhole("RangeStrs", WF::__readRangeStrs, WF::__writeRangeStrs, strings(), false);
    addWhole("RangeBytes", WF::__readRangeBytes, WF::__writeRangeBytes, bytes(), false);
    addRange("ArrIntsGrid", WF::__readArrIntsGrid, WF::__writeArrIntsGrid, ignored().g, false);
    addWhole("RangeStrsById", WF::__readRangeStrsById, WF::__writeRangeStrsById, ignored().m, false);
    addStruct("Ignored", ignored(), false);

    // User exceptions, found through the factory table by their type id.
    {
        WF::Top top;
        top.reason = "why";
        top.hue = WF::red;
        top.where = labels();
        top.names["n"] = labels();
        top.carried = graph();
        top.more.push_back(top.carried);
        targets.push_back({"exceptions",
                           [](const Bytes& b)
                           {
                               Stream s;
                               load(s, b);
                               try
                               {
                                   // Throwing is the normal outcome here: the bytes name an
                                   // exception, which is decoded and thrown. A user exception is
                                   // therefore swallowed, while a local one passes on to the
                                   // caller of the target.
                                   s.throwException();
                               }
                               catch (const ::Zeq::UserException&)
                               {
                               }
                           },
                           [top]()
                           {
                               Stream s;
                               s.write(top);
                               return s.b();
                           }});
    }

    for (const char* op : operations)
    {
        const std::string name = op;
        targets.push_back({"dispatch " + name,
                           [name](const Bytes& b)
                           {
                               ::ZeqInternal::Incoming in;
                               load(*in.is(), b);
                               ::Zeq::Current current;
                               current.id.name = "servant";
                               current.operation = name;
                               // The mode the stubs send; any other is
                               // refused before the parameters are read.
                               current.mode = name == "all" ? ::Zeq::Idempotent : ::Zeq::Normal;
                               try
                               {
                                   // Goes straight to the servant without adapter or proxy, so the
                                   // input is the parameter data alone. The global servant is
                                   // looked up when the target runs and must be set before the
                                   // first input. The reply is not examined; writing it is part of
                                   // what is exercised.
                                   servant->__dispatch(in, current);
                               }
                               catch (const ::Zeq::UserException&)
                               {
                               }
                           },
                           [name]() { return sampleRequests[name]; }});
    }
    // The arguments are mostly empty because FixedReply never looks at the request. What matters
    // is that the stub reads the result and the out parameters from the fuzzer's bytes.
    const std::vector<std::function<void(const WF::PeerPrx&)>> calls = {
        [](const WF::PeerPrx& p)
        {
            WF::Ints o;
            // Equal pointers, and value-initialized pairs with two nulls, both stand for a range
            // without elements.
            p->arrays(std::make_pair(o.data(), o.data()), std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*>(),
                      std::pair<const std::string*, const std::string*>(),
                      std::pair<const WF::Label*, const WF::Label*>(), std::pair<const WF::Label*, const WF::Label*>(),
                      std::pair<const bool*, const bool*>(), std::pair<const WF::Point*, const WF::Point*>(), o);
        },
        [](const WF::PeerPrx& p)
        {
            WF::StrDeque o;
            const WF::Strings s;
            const std::deque<WF::Label> dl;
            const WF::IntList il;
            const std::list<::Zeq::Byte> bl;
            const WF::Flags f;
            p->ranges(std::make_pair(s.begin(), s.end()), std::make_pair(dl.begin(), dl.end()),
                      std::make_pair(il.begin(), il.end()), std::make_pair(bl.begin(), bl.end()),
                      std::make_pair(f.begin(), f.end()), o);
        },
        [](const WF::PeerPrx& p)
        {
            WF::NodeBox box;
            p->graph(0, WF::Nodes(), WF::NodeById(), 0, box);
        },
        [](const WF::PeerPrx& p)
        {
            WF::PeerDeque d;
            p->proxies(0, WF::Peers(), WF::PeersByName(), 0, d);
        },
        [](const WF::PeerPrx& p)
        { p->all(everything(), std::list<WF::Point>(), WF::Flags(), WF::ByColor(), WF::Nested()); },
        [](const WF::PeerPrx& p) { p->nothing(); },
        [](const WF::PeerPrx& p)
        {
            WF::Links o;
            p->chains(0, 0, 0, 0, WF::LinksByName(), o);
        },
        [](const WF::PeerPrx& p)
        {
            WF::MapSeq m;
            p->nested(WF::LabelCube(), WF::BoolListList(), WF::ListsByName(), WF::DequesById(), WF::Ignored(), m);
        },
    };
    // Entry i names the operation that calls[i] makes, for instance graph at index 2. The two
    // lists must keep the same order and length: a wrong name would store another operation's
    // reply as the seed, and a missing one would be read past the end.
    const char* const callNames[] = {"arrays", "ranges", "graph", "proxies", "all", "nothing", "chains", "nested"};
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        const std::string name = callNames[i];
        const std::function<void(const WF::PeerPrx&)> call = calls[i];
        targets.push_back({"reply " + name,
                           [call](const Bytes& b)
                           {
                               // Lives inside the target so that the previous loopback is restored
                               // however the call ends, also when a local exception leaves through
                               // it.
                               FixedReply reply(b);
                               try
                               {
                                   call(peer("remote"));
                               }
                               catch (const ::Zeq::UserException&)
                               {
                               }
                           },
                           [name]() { return sampleReplies[name]; }});
    }
}

// Records one call of each operation first, because the dispatch and reply targets take their
// samples from those recordings, and then writes one file per target. The targets must already
// have been added.
void writeSeeds(const char* dir)
{
    {
        ::ZeqInternal::ObjectAdapter servants;
        servantProxy = servants.add(new Servant, "servant");
        // Declared after the adapter it forwards to, so it is destroyed first and never holds a
        // pointer to an adapter that is gone.
        Recorder recorder(&servants);
        callAll(RunCheck::bind<::ZeqProxy::WF::Peer>(servantProxy));
        // Copied out here because the recorder and its maps end with this block.
        sampleRequests = recorder.requests;
        sampleReplies = recorder.replies;
        // The built-in operations, with the bytes the stubs would send.
        sampleRequests["zeq_isA"] = []
        {
            Stream s;
            s.write(std::string("::WF::Peer"));
            return s.b();
        }();
        // The global outlives the block, so the proxy is dropped while the adapter that gave it
        // still exists.
        servantProxy = 0;
    }
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        // The index fits into one byte as long as there are at most 256 targets. Being smaller
        // than the table size, it is left unchanged by the modulo in LLVMFuzzerTestOneInput, so
        // seed 5 runs target 5.
        Bytes seed(1, static_cast<::Zeq::Byte>(i));
        // May build new graphs, which are added to sampleInstances and stay linked until the
        // initializer is done.
        const Bytes body = targets[i].sample();
        // A seed is a round trip: what the writer made, the reader takes.
        try
        {
            targets[i].read(body);
        }
        catch (const ::Zeq::LocalException& ex)
        {
            std::fprintf(stderr, "the seed of %s is refused: %s\n", targets[i].name.c_str(), ex.zeq_name().c_str());
            std::exit(1);
        }
        // The check above made instances of its own, apart from the samples; they are taken apart
        // before the next target is read.
        unlinkAll();
        seed.insert(seed.end(), body.begin(), body.end());
        const std::string path = std::string(dir) + "/seed-" + std::to_string(i);
        FILE* f = std::fopen(path.c_str(), "wb");
        // The result of fclose counts too, since buffered data may fail to reach the disk only
        // when the file is closed. A failed fopen ends the condition before f is used.
        if (!f || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0)
        {
            std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
            std::exit(1);
        }
    }
    std::fprintf(stderr, "wrote %zu seeds into %s\n", targets.size(), dir);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // These are the classes that can refer to other instances. One added to WireFuzz.zeq belongs
    // here and in unlink, since only instances from a wrapped factory are ever taken apart. The
    // wrapping comes first so that the reads made while writing seeds are recorded too.
    for (const char* id :
         {"::WF::Node", "::WF::Tagged", "::WF::Leaf", "::WF::Link", "::WF::ViaStruct", "::WF::ViaSeq", "::WF::ViaDict"})
    {
        recordInstancesOf(id);
    }
    servant = new Servant;
    addTargets();
    if (const char* dir = std::getenv("MORV_WIRE_SEEDS"))
    {
        writeSeeds(dir);
    }
    // Breaks the cycles of the samples while sampleInstances still owns every instance. Some
    // sample lambdas keep pointers into these graphs, and what they hold has no links afterwards,
    // so sample() must not be called after this point.
    for (const ::Zeq::ObjectPtr& v : sampleInstances)
    {
        unlink(v);
    }
    sampleInstances.clear();
    unlinkAll();
    return 0;
}

// The largest input taken. Every instance an input makes is released on
// its own after the input (unlinkAll), so no chain is released through its
// members; the bound keeps a chain, and the graph the stream tracks while
// reading it, far below the depth at which releasing it through its
// members would overflow the stack, should an instance escape that.
const std::size_t maxInput = 1 << 16;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no selector byte, and data[0] must not be read then.
    if (size == 0 || size > maxInput)
    {
        return 0;
    }
    // The modulo gives each byte value a target, so no input is wasted on an unknown number.
    const Target& target = targets[data[0] % targets.size()];
    // An input of one byte gives an empty body, and the target then reads from an empty stream.
    const Bytes body(data + 1, data + size);
    try
    {
        // User exceptions are caught inside the targets that expect them. Anything other than a
        // local exception that gets out of here ends the process and is reported by the fuzzer.
        target.read(body);
    }
    catch (const ::Zeq::LocalException&)
    {
        // Refused: what a reader must do with bytes it cannot take.
    }
    // Runs after a refused input as well, because a read may have made and linked instances before
    // it threw.
    unlinkAll();
    return 0;
}
