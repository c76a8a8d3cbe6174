// Schema evolution pairs for the wire test of the compatibility checker
// (tests/compat-wire). From a seed: a small valid schema, one evolution step
// from a fixed catalogue applied to a copy of it, and for each of the two
// versions the driver code that draws every value from the seed and
// encodes, decodes, calls and serves it (tests/compat-wire/Exchange.h).
// Values are drawn from tags, not names or positions: a member, enumerator,
// parameter or definition keeps its tag across a rename, so the two
// versions expect the same value of it exactly when a peer of one version
// should hand it to a peer of the other.
//
//   morv_compat_gen SEED DIR   writes DIR/old/Compat.zeq, DIR/new/Compat.zeq,
//                              DIR/old/driver.cpp, DIR/new/driver.cpp,
//                              DIR/step (the step: "kind KIND" and
//                              "definition NAME") and DIR/exchanges (per
//                              exchange: its key, its kind, whether OLD and
//                              NEW have it, and the scoped names it
//                              involves)
//   morv_compat_gen --kinds    the catalogue, one step a line
//   morv_compat_gen --judge DIR FINDINGS
//                              the verdicts of DIR/results.* against the
//                              checker's JSON findings (see judge below)
//
// Seed N applies step number (N - 1) modulo the catalogue's size, so any
// range of as many seeds as the catalogue has steps covers all of them.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// Turns a seed into two versions of a schema, a C++ driver program for each and a list of
// exchanges between them, and later weighs the drivers' results against the checker's findings. A
// Builder fills a Model, one Step of the catalogue changes a copy of it, and schemaText and Driver
// write both models out. Definitions refer to each other by integer tag, and the drivers mix the
// same tags into the keys of their values, which ties the two versions together. One generator
// supplies all random choices, so the order of draws matters: an extra draw changes what existing
// seeds produce.
class Random
{
public:
    // The multiplier is odd, so different seeds give different starting states, even neighbouring
    // ones.
    explicit Random(std::uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ULL + 0x1234567ULL) {}
    // Moves the state on by a fixed odd step and returns a scrambled copy of it. The arithmetic
    // wraps at 64 bits by design. The result depends on nothing but the seed and the number of
    // calls so far, which makes a seed repeatable on any machine.
    std::uint64_t next()
    {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be positive, since 0 would be a division by zero, so whoever picks
    // from a list has to make sure that it is not empty.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: between(3, 5) is 3 + below(3), that is 3, 4 or 5.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True for percent of the hundred values: chance(30) holds for 0 to 29. It takes one draw from
    // the generator whatever the answer.
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t _state;
};

enum class Kind
{
    Enum,
    Struct,
    Sequence,
    Dictionary,
    Class,
    Exception,
    Interface,
    Const
};

// A type: a built-in by its Morv name, or a definition by its tag.
struct TypeRef
{
    // Empty when def is set. A TypeRef with neither stands for a field that the kind of definition
    // does not use.
    std::string builtin;
    // Tags start at 1, so -1 never matches a definition.
    int def = -1;
};

TypeRef builtinType(const std::string& name)
{
    TypeRef t;
    t.builtin = name;
    return t;
}

TypeRef defType(int tag)
{
    TypeRef t;
    t.def = tag;
    return t;
}

// Compares tags, not names, so a definition that was renamed still counts as the same type.
bool sameType(const TypeRef& a, const TypeRef& b)
{
    return a.builtin == b.builtin && a.def == b.def;
}

struct Member
{
    std::string name;
    // Comes from the model's counter, which members share with definitions, operations and
    // parameters, so a tag names one thing in the whole model.
    int tag;
    TypeRef type;
};

struct Param
{
    std::string name;
    int tag;
    // Builder keeps the out parameters behind the in parameters.
    bool out;
    TypeRef type;
};

struct Operation
{
    std::string name;
    int tag;
    bool idempotent = false;
    std::vector<Param> params;
    TypeRef result; // the built-in "void" for none
    // Tags of the exceptions, in the order of the throws clause.
    std::vector<int> throws;
};

struct Def
{
    Kind kind;
    std::string name;
    // Stays the same when a step renames the definition or changes its kind. The exchange keys and
    // the drawn values are built on it.
    int tag;
    bool local = false;
    std::vector<Member> members;
    // Enumerators by name and tag, in declaration order.
    std::vector<std::pair<std::string, int>> enumerators;
    // Enumerations with many enumerators: the tag of each is its position.
    bool big = false;
    // element is for sequences, key and value for dictionaries. Elsewhere they keep their
    // defaults, so code that follows references can look at all three without asking for the kind.
    TypeRef element, key, value;
    // Written in front of a sequence; empty for none. It also decides which stream calls the
    // driver uses for the sequence.
    std::string metadata;
    // The one base of a class or an exception, -1 for none. Interfaces use bases instead.
    int base = -1;
    std::vector<int> bases;
    std::vector<Operation> ops;
    std::string constValue;
};

struct Model
{
    std::string module;
    // In the order of the schema text, so a definition has to stand before the ones that name it.
    // References are tags and not pointers, which is why copying a Model gives an independent
    // version.
    std::vector<Def> defs;
    // Copied along with the model. NEW goes on counting where OLD stopped, so whatever a step adds
    // gets a tag that means nothing in OLD.
    int nextTag = 1;

    int tag() { return nextTag++; }

    // Gives null for a tag that is not there, -1 included. The pointer leads into defs, so
    // inserting or erasing a definition makes it stale.
    Def* find(int tag)
    {
        for (Def& d : defs)
        {
            if (d.tag == tag)
            {
                return &d;
            }
        }
        return nullptr;
    }
    // Borrows the search above, which changes nothing, and hands the result back as const.
    const Def* find(int tag) const { return const_cast<Model*>(this)->find(tag); }

    // Leaves out local definitions unless asked for them, and then gives only those. The order is
    // that of the declarations, on which steps rely that take a class or an interface by its
    // index. The pointers go stale when defs grows.
    std::vector<Def*> all(Kind kind, bool local = false)
    {
        std::vector<Def*> found;
        for (Def& d : defs)
        {
            if (d.kind == kind && d.local == local)
            {
                found.push_back(&d);
            }
        }
        return found;
    }

    // The tag must exist in this model, as the result of find is used without a test.
    std::string scoped(int tag) const { return "::" + module + "::" + find(tag)->name; }

    // Inserts before the first interface (definitions that interfaces use).
    Def& insertBeforeInterfaces(const Def& d)
    {
        // Without an interface the search runs to the end and the definition is appended. The
        // insertion may move the whole vector, so references taken before it must not be used
        // after it.
        std::size_t i = 0;
        while (i < defs.size() && defs[i].kind != Kind::Interface)
        {
            ++i;
        }
        defs.insert(defs.begin() + static_cast<long>(i), d);
        return defs[i];
    }
    // Puts d directly in front of the definition with this tag, or at the end when there is none.
    // Older references into defs go stale here too.
    Def& insertBefore(int tag, const Def& d)
    {
        std::size_t i = 0;
        while (i < defs.size() && defs[i].tag != tag)
        {
            ++i;
        }
        defs.insert(defs.begin() + static_cast<long>(i), d);
        return defs[i];
    }
};

// The draws from this list use below(8), so its length and that number have to change together.
const char* const plainBuiltins[] = {"int", "string", "short", "long", "bool", "byte", "double", "float"};

// ---------------------------------------------------------------------------
// The schema a seed starts from. Every step of the catalogue finds what it
// changes: two enumerations, structures, sequences, a dictionary, a class
// hierarchy with a cycle, an exception hierarchy, two interfaces (one
// extending the other), a constant and a local structure.

class Builder
{
public:
    // Keeps both references, so the generator and the model have to outlive the builder.
    Builder(Random& r, Model& m) : _r(r), _m(m) {}

    // Picks a built-in or, in 40 of 100 cases, a definition that the model already holds. Looking
    // only at earlier definitions rules out forward references. Classes are never offered: members
    // and parameters of a class type are set explicitly, which keeps structures, sequences,
    // dictionaries and exceptions free of object graphs and comparable with plain ==.
    TypeRef valueType(bool allowDefs)
    {
        if (allowDefs && _r.chance(40))
        {
            std::vector<int> choices;
            for (const Def& d : _m.defs)
            {
                if (!d.local && !d.big &&
                    (d.kind == Kind::Enum || d.kind == Kind::Struct || d.kind == Kind::Sequence ||
                     d.kind == Kind::Dictionary))
                {
                    choices.push_back(d.tag);
                }
            }
            if (!choices.empty())
            {
                return defType(choices[static_cast<std::size_t>(_r.below(static_cast<int>(choices.size())))]);
            }
        }
        return builtinType(plainBuiltins[_r.below(8)]);
    }

    Member member(TypeRef type)
    {
        Member m;
        m.tag = _m.tag();
        // Built from the tag, so names are unique without a search.
        m.name = "m" + std::to_string(m.tag);
        m.type = type;
        return m;
    }

    // Appends an empty definition and returns it for filling. The reference holds until the next
    // call of add, since the vector may move then; callers therefore read the tag at once and draw
    // types beforehand.
    Def& add(Kind kind, const std::string& prefix)
    {
        Def d;
        d.kind = kind;
        d.tag = _m.tag();
        d.name = prefix + std::to_string(d.tag);
        _m.defs.push_back(d);
        return _m.defs.back();
    }

    int enumeration(int lo, int hi)
    {
        Def& e = add(Kind::Enum, "E");
        int n = _r.between(lo, hi);
        for (int i = 0; i < n; ++i)
        {
            // Taking a tag does not touch defs, so e stays valid through the loop.
            int t = _m.tag();
            e.enumerators.push_back({"e" + std::to_string(t), t});
        }
        return e.tag;
    }

    int structure(int lo, int hi, bool allowDefs)
    {
        int n = _r.between(lo, hi);
        // The members are drawn before the structure is added. The other way round valueType could
        // choose the structure itself, which would then contain itself.
        std::vector<Member> ms;
        for (int i = 0; i < n; ++i)
        {
            ms.push_back(member(valueType(allowDefs)));
        }
        Def& s = add(Kind::Struct, "S");
        s.members = ms;
        return s.tag;
    }

    Param param(bool out)
    {
        Param p;
        p.tag = _m.tag();
        p.name = "p" + std::to_string(p.tag);
        p.out = out;
        p.type = valueType(true);
        return p;
    }

    // Makes up to three in and two out parameters, a result and a throws clause. classTag adds one
    // parameter of that class, and -1 leaves it out. The types can only be definitions that exist
    // by now, so build calls this after everything the interfaces may use.
    Operation operation(const std::vector<int>& exceptions, int classTag)
    {
        Operation o;
        o.tag = _m.tag();
        o.name = "op" + std::to_string(o.tag);
        o.idempotent = _r.chance(30);
        int ins = _r.between(0, 3);
        for (int i = 0; i < ins; ++i)
        {
            o.params.push_back(param(false));
        }
        int outs = _r.between(0, 2);
        for (int i = 0; i < outs; ++i)
        {
            o.params.push_back(param(true));
        }
        if (classTag >= 0)
        {
            // The type that param draws is replaced by the class at once; the draw still counts in
            // the sequence of random numbers.
            Param p = param(_r.chance(30));
            p.type = defType(classTag);
            // The position is any from the front to the end. The partition then repairs the order:
            // an out parameter c put in front of in a and out b gives a, c, b.
            o.params.insert(o.params.begin() + _r.below(static_cast<int>(o.params.size()) + 1), p);
            // Out parameters follow the in parameters.
            std::stable_partition(o.params.begin(), o.params.end(), [](const Param& x) { return !x.out; });
        }
        o.result = _r.chance(30) ? builtinType("void") : valueType(true);
        // Each exception joins with even chance, so the clause may stay empty.
        for (int x : exceptions)
        {
            if (_r.chance(50))
            {
                o.throws.push_back(x);
            }
        }
        return o;
    }

    // Fills the model in an order that the catalogue counts on: the number, the minimum size and
    // the sequence of the definitions decide whether each step finds something to change.
    void build()
    {
        _m.module = "Evo" + std::to_string(_r.between(1, 99));
        // The lower bounds of 3 and 2 mean that removing an enumerator leaves at least one to draw
        // from and that two are there to trade places.
        enumeration(3, 5);
        enumeration(2, 4);
        // Built-in members only, at least two of them, so there is a structure whose members can
        // be reordered.
        structure(2, 4, false);
        structure(2, 4, true);
        for (int i = 0; i < 2; ++i)
        {
            // Drawn before the sequence exists, so that it cannot become its own element.
            TypeRef element = valueType(true);
            Def& q = add(Kind::Sequence, "Q");
            q.element = element;
        }
        {
            // Only string or int. The step that changes the key type distinguishes just these two.
            TypeRef key = _r.chance(50) ? builtinType("string") : builtinType("int");
            TypeRef value = valueType(true);
            Def& d = add(Kind::Dictionary, "D");
            d.key = key;
            d.value = value;
        }
        structure(1, 3, true);
        // Classes: C1 with a member of its own type (a cycle), C3 to change
        // a base to, C2 extending C1.
        int c1;
        {
            std::vector<Member> ms{member(valueType(true)), member(builtinType("int"))};
            Def& c = add(Kind::Class, "C");
            c1 = c.tag;
            // The member of the class's own type needs the tag, so it comes after add, while the
            // others are drawn before. Members do not go into defs, so c is still valid here.
            ms.push_back(member(defType(c1)));
            c.members = ms;
        }
        // Declared between C1 and C2, so the list of classes is C1, C3, C2. The step that changes
        // the base takes index 2 and gives it index 1.
        int c3;
        {
            std::vector<Member> ms{member(valueType(true)), member(valueType(false))};
            Def& c = add(Kind::Class, "C");
            c3 = c.tag;
            ms.push_back(member(defType(c1)));
            c.members = ms;
        }
        int c2;
        {
            std::vector<Member> ms{member(valueType(true)), member(builtinType("string"))};
            Def& c = add(Kind::Class, "C");
            c2 = c.tag;
            c.base = c1;
            c.members = ms;
        }
        // The exceptions follow the classes' pattern: the declaration order is x1, x3, x2, and x2
        // extends x1.
        int x1, x2, x3;
        {
            std::vector<Member> ms{member(valueType(true)), member(builtinType("int"))};
            Def& x = add(Kind::Exception, "X");
            x1 = x.tag;
            x.members = ms;
        }
        {
            std::vector<Member> ms{member(builtinType("string")), member(valueType(true))};
            Def& x = add(Kind::Exception, "X");
            x3 = x.tag;
            x.members = ms;
        }
        {
            std::vector<Member> ms{member(valueType(true)), member(builtinType("long"))};
            Def& x = add(Kind::Exception, "X");
            x2 = x.tag;
            x.base = x1;
            x.members = ms;
        }
        {
            Def k;
            k.kind = Kind::Const;
            k.tag = _m.tag();
            k.name = "K" + std::to_string(k.tag);
            k.constValue = std::to_string(_r.between(1, 1000));
            _m.defs.push_back(k);
        }
        {
            Def& l = add(Kind::Struct, "L");
            // Local definitions are written to the schema, but get no driver code and no exchange.
            l.local = true;
            l.members.push_back(member(builtinType("int")));
        }
        std::vector<int> exceptions{x1, x2, x3};
        int i1;
        {
            // The operations are made before the interface is added, because add could move the
            // vector while they are drawn. The second one takes a parameter of the class with the
            // cycle.
            std::vector<Operation> ops{operation(exceptions, -1), operation(exceptions, c1)};
            Def& i = add(Kind::Interface, "I");
            i1 = i.tag;
            i.ops = ops;
        }
        {
            std::vector<Operation> ops{operation(exceptions, c2), operation(exceptions, -1)};
            // One operation surely throws, so that exception replies are
            // exchanged in every schema.
            if (ops[1].throws.empty())
            {
                // x2 has a base, so the forced case also sends an exception made up of two parts.
                ops[1].throws.push_back(x2);
            }
            Def& i = add(Kind::Interface, "I");
            // The second interface extends the first, so its exchanges include the inherited
            // operations, called through the derived type.
            i.bases.push_back(i1);
            i.ops = ops;
        }
        (void)c3;
    }

private:
    Random& _r;
    Model& _m;
};

// ---------------------------------------------------------------------------
// The schema text.

std::string morvType(const Model& m, const TypeRef& t)
{
    // The bare name is enough, since all definitions share one module.
    if (t.def < 0)
    {
        return t.builtin;
    }
    return m.find(t.def)->name;
}

// Gives the full C++ name. A class is handled through its Ptr type. A built-in that is not in the
// table makes at throw.
std::string cppType(const Model& m, const TypeRef& t)
{
    static const std::map<std::string, std::string> builtins{
        {"int", "::Zeq::Int"},     {"short", "::Zeq::Short"},   {"long", "::Zeq::Long"},
        {"byte", "::Zeq::Byte"},   {"bool", "bool"},            {"float", "::Zeq::Float"},
        {"double", "::Zeq::Double"}, {"string", "::std::string"}, {"void", "void"}};
    if (t.def < 0)
    {
        return builtins.at(t.builtin);
    }
    const Def* d = m.find(t.def);
    return m.scoped(t.def) + (d->kind == Kind::Class ? "Ptr" : "");
}

void writeMembers(std::ostream& out, const Model& m, const Def& d)
{
    for (const Member& x : d.members)
    {
        out << "        " << morvType(m, x.type) << " " << x.name << ";\n";
    }
}

// Writes one version as schema text in the order of defs. Everything the checker can see of a step
// has to show up here, as the checker is given these files and not the models.
std::string schemaText(const Model& m)
{
    std::ostringstream out;
    out << "// A schema of the wire test of the compatibility checker.\n";
    out << "module " << m.module << "\n{\n";
    for (const Def& d : m.defs)
    {
        std::string local = d.local ? "local " : "";
        switch (d.kind)
        {
        case Kind::Enum:
            out << "    " << local << "enum " << d.name << " { ";
            for (std::size_t i = 0; i < d.enumerators.size(); ++i)
            {
                // Many enumerators take one line each.
                out << (i ? (d.big ? ",\n        " : ", ") : "") << d.enumerators[i].first;
            }
            out << " };\n";
            break;
        case Kind::Struct:
            out << "    " << local << "struct " << d.name << "\n    {\n";
            writeMembers(out, m, d);
            out << "    };\n";
            break;
        case Kind::Sequence:
            // The metadata goes in square brackets in front of the declaration, and only sequences
            // have it written.
            out << "    " << (d.metadata.empty() ? "" : "[\"" + d.metadata + "\"] ") << local << "sequence<"
                << morvType(m, d.element) << "> " << d.name << ";\n";
            break;
        case Kind::Dictionary:
            out << "    " << local << "dictionary<" << morvType(m, d.key) << ", " << morvType(m, d.value) << "> "
                << d.name << ";\n";
            break;
        case Kind::Class:
        case Kind::Exception:
            out << "    " << local << (d.kind == Kind::Class ? "class " : "exception ") << d.name;
            if (d.base >= 0)
            {
                out << " extends " << m.find(d.base)->name;
            }
            out << "\n    {\n";
            writeMembers(out, m, d);
            for (const Operation& o : d.ops)
            {
                // Only class.became-abstract gives a class operations, and that one has neither
                // parameters nor a result.
                out << "        void " << o.name << "();\n";
            }
            out << "    };\n";
            break;
        case Kind::Interface:
            out << "    " << local << "interface " << d.name;
            for (std::size_t i = 0; i < d.bases.size(); ++i)
            {
                // The first base brings the keyword and later ones a comma. The throws clause
                // below works the same way.
                out << (i ? ", " : " extends ") << m.find(d.bases[i])->name;
            }
            out << "\n    {\n";
            for (const Operation& o : d.ops)
            {
                out << "        " << (o.idempotent ? "idempotent " : "") << morvType(m, o.result) << " " << o.name
                    << "(";
                for (std::size_t i = 0; i < o.params.size(); ++i)
                {
                    const Param& p = o.params[i];
                    out << (i ? ", " : "") << (p.out ? "out " : "") << morvType(m, p.type) << " " << p.name;
                }
                out << ")";
                for (std::size_t i = 0; i < o.throws.size(); ++i)
                {
                    out << (i ? ", " : " throws ") << m.find(o.throws[i])->name;
                }
                out << ";\n";
            }
            out << "    };\n";
            break;
        case Kind::Const:
            out << "    const int " << d.name << " = " << d.constValue << ";\n";
            break;
        }
    }
    out << "};\n";
    return out.str();
}

// ---------------------------------------------------------------------------
// The catalogue of evolution steps. Each changes NEW and names the
// definition it is about (in NEW, or in OLD when it removes it).

struct Step
{
    // Also the key into the preparations and the text written to DIR/step, so no two steps may
    // share it.
    std::string kind;
    std::function<int(Random&, Model&)> apply; // returns the tag of the definition changed
};

// The list must not be empty. The result refers into the model and goes stale when a definition is
// inserted.
Def& pick(Random& r, std::vector<Def*> defs)
{
    return *defs[static_cast<std::size_t>(r.below(static_cast<int>(defs.size())))];
}

// Names the member as Builder does. As the tag is fresh, the name cannot clash with one that is
// there.
Member newMember(Model& m, TypeRef t)
{
    Member x;
    x.tag = m.tag();
    x.name = "m" + std::to_string(x.tag);
    x.type = t;
    return x;
}

// Another built-in than the member's, of another encoded size.
TypeRef otherBuiltin(Random& r, const TypeRef& t)
{
    static const char* const choices[] = {"int", "string", "long", "double"};
    // At most one of the four candidates is refused: an int, string, long or double refuses itself
    // and a float refuses int. So a draw succeeds before long. A definition accepts the first one.
    while (true)
    {
        TypeRef c = builtinType(choices[r.below(4)]);
        if (!sameType(c, t) && !(t.builtin == "float" && c.builtin == "int") &&
            !(t.builtin == "int" && c.builtin == "float"))
        {
            return c;
        }
    }
}

// Needs at least two members, or the second draw would be below(0). b lies 1 to size - 1 places
// after a, going round at the end, so the two always differ: with three members, a = 2 and a draw
// of 1 give b = (2 + 1 + 1) % 3 = 1.
void swapTwo(Random& r, std::vector<Member>& ms)
{
    int a = r.below(static_cast<int>(ms.size()));
    int b = (a + 1 + r.below(static_cast<int>(ms.size()) - 1)) % static_cast<int>(ms.size());
    std::swap(ms[static_cast<std::size_t>(a)], ms[static_cast<std::size_t>(b)]);
}

// The steps on members, for structures, classes and exceptions alike.
int memberAdded(Random& r, Model& m, Kind kind)
{
    Def& d = pick(r, m.all(kind));
    // Appended at the end, so the members that were there keep their places.
    d.members.push_back(newMember(m, builtinType(plainBuiltins[r.below(8)])));
    return d.tag;
}

int memberRemoved(Random& r, Model& m, Kind kind)
{
    Def& d = pick(r, m.all(kind));
    d.members.erase(d.members.begin() + r.below(static_cast<int>(d.members.size())));
    return d.tag;
}

int memberReordered(Random& r, Model& m, Kind kind)
{
    // Definitions with fewer than two members are left out because swapTwo cannot handle them. The
    // schema of build always has some left for each of the three kinds.
    std::vector<Def*> many;
    for (Def* d : m.all(kind))
    {
        if (d->members.size() >= 2)
        {
            many.push_back(d);
        }
    }
    Def& d = pick(r, many);
    swapTwo(r, d.members);
    return d.tag;
}

int memberRetyped(Random& r, Model& m, Kind kind)
{
    Def& d = pick(r, m.all(kind));
    // Only members of a built-in type can be retyped. If the chosen definition has none, an int
    // member is added to NEW first, so the choice below is never made from an empty list.
    std::vector<Member*> plain;
    for (Member& x : d.members)
    {
        if (x.type.def < 0)
        {
            plain.push_back(&x);
        }
    }
    if (plain.empty())
    {
        d.members.push_back(newMember(m, builtinType("int")));
        // Holding a pointer into members is fine here: the list grows only while plain is still
        // empty.
        plain.push_back(&d.members.back());
    }
    Member& x = *plain[static_cast<std::size_t>(r.below(static_cast<int>(plain.size())))];
    x.type = otherBuiltin(r, x.type);
    return d.tag;
}

int memberRenamed(Random& r, Model& m, Kind kind)
{
    Def& d = pick(r, m.all(kind));
    Member& x = d.members[static_cast<std::size_t>(r.below(static_cast<int>(d.members.size())))];
    // The name changes, but tag and place do not. Both drivers therefore expect the same value in
    // the same position.
    x.name += "renamed";
    return d.tag;
}

// Adds to OLD an enumeration of the given size that no other definition uses. Its enumerators are
// named and tagged by position, big0 with tag 0, big1 with tag 1 and so on, so a single tag is
// taken from the counter however many there are.
int bigEnumeration(Model& oldModel, int count)
{
    Def e;
    e.kind = Kind::Enum;
    e.tag = oldModel.tag();
    e.name = "E" + std::to_string(e.tag);
    e.big = true;
    for (int i = 0; i < count; ++i)
    {
        e.enumerators.push_back({"big" + std::to_string(i), i});
    }
    oldModel.insertBeforeInterfaces(e);
    return e.tag;
}

// Steps that need a definition OLD does not have yet prepare OLD first; the
// pair is then OLD and OLD with the step applied.
struct Catalogue
{
    std::vector<Step> steps;
    // Preparations of OLD, by step kind.
    std::map<std::string, std::function<void(Random&, Model&)>> prepare;
};

// Collects the operations where they are declared, so an inherited one appears once and a change
// to it reaches both interfaces. The pointers go stale when defs or a list of operations grows.
std::vector<Operation*> allOwnOperations(Model& m)
{
    std::vector<Operation*> ops;
    for (Def* i : m.all(Kind::Interface))
    {
        for (Operation& o : i->ops)
        {
            ops.push_back(&o);
        }
    }
    return ops;
}

// Finds the declaring interface by the operation's tag. An operation that belongs to no interface
// of this model ends the program.
Def& interfaceOf(Model& m, const Operation& o)
{
    for (Def* i : m.all(Kind::Interface))
    {
        for (const Operation& x : i->ops)
        {
            if (x.tag == o.tag)
            {
                return *i;
            }
        }
    }
    std::abort();
}

// Draws among the operations that pass the test. If none does, the first one gets an int parameter
// and is returned, which satisfies a test for any parameter at all. It may still fall short of two
// in parameters or a throws clause, so steps that need those check again.
Operation& pickOperation(Random& r, Model& m, const std::function<bool(const Operation&)>& fits)
{
    std::vector<Operation*> ops;
    for (Operation* o : allOwnOperations(m))
    {
        if (fits(*o))
        {
            ops.push_back(o);
        }
    }
    if (ops.empty())
    {
        // Every schema's operations are random: make one that fits by
        // giving the first interface's first operation an in parameter.
        Operation& o = m.all(Kind::Interface)[0]->ops[0];
        Param p;
        p.tag = m.tag();
        p.name = "p" + std::to_string(p.tag);
        p.out = false;
        p.type = builtinType("int");
        o.params.push_back(p);
        return o;
    }
    return *ops[static_cast<std::size_t>(r.below(static_cast<int>(ops.size())))];
}

int countIn(const Operation& o)
{
    return static_cast<int>(std::count_if(o.params.begin(), o.params.end(), [](const Param& p) { return !p.out; }));
}

// Lists the steps in the order in which seeds number them and --kinds prints them. A step put in
// the middle gives later ones other seeds, while one added at the end leaves the first round as it
// was.
Catalogue catalogue()
{
    Catalogue c;
    auto add = [&c](const std::string& kind, std::function<int(Random&, Model&)> apply) {
        c.steps.push_back({kind, std::move(apply)});
    };
    // Three kinds times five steps on members make up seeds 1 to 15: seed 1 is struct.member-added
    // and seed 6 is class.member-added.
    const std::pair<const char*, Kind> holders[] = {
        {"struct", Kind::Struct}, {"class", Kind::Class}, {"exception", Kind::Exception}};
    for (const auto& h : holders)
    {
        Kind kind = h.second;
        std::string prefix = h.first;
        add(prefix + ".member-added", [kind](Random& r, Model& m) { return memberAdded(r, m, kind); });
        add(prefix + ".member-removed", [kind](Random& r, Model& m) { return memberRemoved(r, m, kind); });
        add(prefix + ".member-reordered", [kind](Random& r, Model& m) { return memberReordered(r, m, kind); });
        add(prefix + ".member-retyped", [kind](Random& r, Model& m) { return memberRetyped(r, m, kind); });
        add(prefix + ".member-renamed", [kind](Random& r, Model& m) { return memberRenamed(r, m, kind); });
    }
    add("struct.renamed", [](Random& r, Model& m) {
        Def& d = pick(r, m.all(Kind::Struct));
        // The tag stays, so the exchange keeps its key and both drivers draw the same values for
        // it.
        d.name += "b";
        return d.tag;
    });
    add("struct.added", [](Random&, Model& m) {
        Def d;
        d.kind = Kind::Struct;
        d.tag = m.tag();
        d.name = "S" + std::to_string(d.tag);
        d.members.push_back(newMember(m, builtinType("int")));
        m.insertBeforeInterfaces(d);
        return d.tag;
    });
    // Puts a structure into OLD that nothing refers to, so that the step has one to take away
    // without breaking the rest of the schema.
    c.prepare["struct.removed"] = [](Random&, Model& m) {
        Def d;
        d.kind = Kind::Struct;
        d.tag = m.tag();
        d.name = "S" + std::to_string(d.tag);
        d.members.push_back(newMember(m, builtinType("string")));
        m.insertBeforeInterfaces(d);
    };
    add("struct.removed", [](Random&, Model& m) {
        // The last structure that nothing else uses.
        std::set<int> used;
        // Built-ins and unused fields add -1 to the set, which is no definition's tag and so
        // protects nothing by accident.
        auto use = [&used](const TypeRef& t) { used.insert(t.def); };
        for (const Def& d : m.defs)
        {
            for (const Member& x : d.members)
            {
                use(x.type);
            }
            use(d.element);
            use(d.key);
            use(d.value);
            for (const Operation& o : d.ops)
            {
                use(o.result);
                for (const Param& p : o.params)
                {
                    use(p.type);
                }
            }
        }
        // Testing before counting down lets i run from size - 1 to 0 without passing below zero.
        // Going backwards meets the prepared structure first, as it was inserted just before the
        // interfaces and so behind the other structures.
        for (std::size_t i = m.defs.size(); i-- > 0;)
        {
            if (m.defs[i].kind == Kind::Struct && !m.defs[i].local && !used.count(m.defs[i].tag))
            {
                // Copied first, because the definition is gone after erase. generate then takes
                // its name from OLD.
                int tag = m.defs[i].tag;
                m.defs.erase(m.defs.begin() + static_cast<long>(i));
                return tag;
            }
        }
        std::abort();
    });
    add("class.base-changed", [](Random&, Model& m) {
        std::vector<Def*> classes = m.all(Kind::Class);
        // C2 extends C1; C3 is defined before C2.
        classes[2]->base = classes[1]->tag;
        return classes[2]->tag;
    });
    add("class.base-removed", [](Random&, Model& m) {
        Def& c = *m.all(Kind::Class)[2];
        // The class keeps its own members and loses those it inherited from C1.
        c.base = -1;
        return c.tag;
    });
    add("class.derived-added", [](Random& r, Model& m) {
        Def d;
        d.kind = Kind::Class;
        d.tag = m.tag();
        d.name = "C" + std::to_string(d.tag);
        // Any of the three classes can be the base. The new class has no counterpart in OLD, so
        // its own exchange is listed but not judged.
        d.base = pick(r, m.all(Kind::Class)).tag;
        d.members.push_back(newMember(m, builtinType("string")));
        m.insertBeforeInterfaces(d);
        return d.tag;
    });
    // A class nothing uses, so that making it abstract or local leaves the
    // rest of the schema valid.
    auto unusedClass = [](Random&, Model& m) {
        // Inserted just before the interfaces, which makes it the last class of the model, the one
        // that lastClass finds.
        Def d;
        d.kind = Kind::Class;
        d.tag = m.tag();
        d.name = "C" + std::to_string(d.tag);
        d.members.push_back(newMember(m, builtinType("int")));
        m.insertBeforeInterfaces(d);
    };
    auto lastClass = [](Model& m) -> Def& {
        for (std::size_t i = m.defs.size(); i-- > 0;)
        {
            if (m.defs[i].kind == Kind::Class)
            {
                return m.defs[i];
            }
        }
        std::abort();
    };
    c.prepare["class.became-abstract"] = unusedClass;
    // Captures lastClass by value, as the step is run after catalogue has returned.
    add("class.became-abstract", [lastClass](Random&, Model& m) {
        Def& d = lastClass(m);
        Operation o;
        o.tag = m.tag();
        o.name = "op" + std::to_string(o.tag);
        o.result = builtinType("void");
        d.ops.push_back(o);
        return d.tag;
    });
    c.prepare["class.made-local"] = unusedClass;
    add("class.made-local", [lastClass](Random&, Model& m) {
        Def& d = lastClass(m);
        // From here on NEW has no exchange for the class while OLD has one. A class is judged even
        // then, so the checker has to report a wire finding on it.
        d.local = true;
        return d.tag;
    });
    add("sequence.became-dictionary", [](Random& r, Model& m) {
        Def& q = pick(r, m.all(Kind::Sequence));
        // The tag is kept, so a sequence in one version and a dictionary in the other meet under
        // one exchange key. The old element becomes the value, and the fields that belong to
        // sequences are cleared.
        q.kind = Kind::Dictionary;
        q.key = builtinType("int");
        q.value = q.element;
        q.element = TypeRef();
        q.metadata.clear();
        return q.tag;
    });
    add("class.renamed", [](Random& r, Model& m) {
        Def& d = pick(r, m.all(Kind::Class));
        d.name += "b";
        return d.tag;
    });
    add("exception.base-changed", [](Random&, Model& m) {
        std::vector<Def*> xs = m.all(Kind::Exception);
        // The list is x1, x3, x2, so x2 changes its base from x1 to x3.
        xs[2]->base = xs[1]->tag;
        return xs[2]->tag;
    });
    add("exception.derived-added", [](Random& r, Model& m) {
        Def d;
        d.kind = Kind::Exception;
        d.tag = m.tag();
        d.name = "X" + std::to_string(d.tag);
        d.base = pick(r, m.all(Kind::Exception)).tag;
        d.members.push_back(newMember(m, builtinType("int")));
        m.insertBeforeInterfaces(d);
        return d.tag;
    });
    add("enum.enumerator-added", [](Random& r, Model& m) {
        Def& e = pick(r, m.all(Kind::Enum));
        int t = m.tag();
        // The enumerators that were there keep their values, and the new tag is higher than all
        // earlier ones.
        e.enumerators.push_back({"e" + std::to_string(t), t});
        return e.tag;
    });
    add("enum.enumerator-inserted", [](Random& r, Model& m) {
        Def& e = pick(r, m.all(Kind::Enum));
        int t = m.tag();
        // The position is always in front of an existing enumerator, never at the end, so at least
        // one enumerator moves to the next value.
        e.enumerators.insert(e.enumerators.begin() + r.below(static_cast<int>(e.enumerators.size())),
                             {"e" + std::to_string(t), t});
        return e.tag;
    });
    add("enum.enumerator-removed", [](Random& r, Model& m) {
        Def& e = pick(r, m.all(Kind::Enum));
        // Enumerators behind the removed one move down by one value.
        e.enumerators.erase(e.enumerators.begin() + r.below(static_cast<int>(e.enumerators.size())));
        return e.tag;
    });
    add("enum.enumerator-reordered", [](Random& r, Model& m) {
        Def& e = pick(r, m.all(Kind::Enum));
        int a = r.below(static_cast<int>(e.enumerators.size()));
        // Trades an enumerator with the next, and the last with the first. It takes two
        // enumerators to have an effect, which build guarantees.
        std::swap(e.enumerators[static_cast<std::size_t>(a)],
                  e.enumerators[static_cast<std::size_t>((a + 1) % static_cast<int>(e.enumerators.size()))]);
        return e.tag;
    });
    add("enum.enumerator-renamed", [](Random& r, Model& m) {
        Def& e = pick(r, m.all(Kind::Enum));
        e.enumerators[static_cast<std::size_t>(r.below(static_cast<int>(e.enumerators.size())))].first += "b";
        return e.tag;
    });
    // The wire width of an enumeration follows its count: one byte up to
    // 127 enumerators, two up to 32767, four above.
    struct Width
    {
        const char* kind;
        // from is the number of enumerators prepared in OLD, to the number the step leaves in NEW.
        // The pair 126 and 127 stays within one byte and so shows growth without a change of
        // width.
        int from;
        int to;
    };
    static const Width widths[] = {{"enum.width-127-to-128", 127, 128},
                                   {"enum.width-128-to-127", 128, 127},
                                   {"enum.width-126-to-127", 126, 127},
                                   {"enum.width-32767-to-32768", 32767, 32768}};
    for (const Width& w : widths)
    {
        // w is copied into the function, so each preparation keeps its own numbers after the loop
        // has moved on.
        c.prepare[w.kind] = [w](Random&, Model& m) { bigEnumeration(m, w.from); };
        add(w.kind, [w](Random&, Model& m) {
            for (Def& d : m.defs)
            {
                if (d.big)
                {
                    // The list is cut or extended and then written afresh from 0, so growing and
                    // shrinking both end with tag equal to position.
                    d.enumerators.resize(static_cast<std::size_t>(w.to));
                    for (int i = 0; i < w.to; ++i)
                    {
                        d.enumerators[static_cast<std::size_t>(i)] = {"big" + std::to_string(i), i};
                    }
                    return d.tag;
                }
            }
            std::abort();
        });
    }
    add("sequence.element-retyped", [](Random& r, Model& m) {
        Def& q = pick(r, m.all(Kind::Sequence));
        // A definition as element gives way to long, and a built-in to another built-in.
        q.element = q.element.def >= 0 ? builtinType("long") : otherBuiltin(r, q.element);
        return q.tag;
    });
    add("sequence.renamed", [](Random& r, Model& m) {
        Def& q = pick(r, m.all(Kind::Sequence));
        q.name += "b";
        return q.tag;
    });
    add("sequence.container-metadata", [](Random& r, Model& m) {
        Def& q = pick(r, m.all(Kind::Sequence));
        // Asks for a std::deque in the generated C++ code while the element type stays. The space
        // after the bracket separates it from a name that starts with ::, since <: is another
        // spelling of an opening square bracket.
        q.metadata = "cpp:type:::std::deque< " + cppType(m, q.element) + ">";
        return q.tag;
    });
    add("dictionary.key-retyped", [](Random&, Model& m) {
        Def& d = *m.all(Kind::Dictionary)[0];
        // A string key becomes long and an int key becomes string, so the type changes in both
        // cases.
        d.key = builtinType(d.key.builtin == "string" ? "long" : "string");
        return d.tag;
    });
    add("dictionary.value-retyped", [](Random& r, Model& m) {
        Def& d = *m.all(Kind::Dictionary)[0];
        d.value = d.value.def >= 0 ? builtinType("string") : otherBuiltin(r, d.value);
        return d.tag;
    });
    add("module.renamed", [](Random&, Model& m) {
        m.module += "b";
        // No single definition is meant. generate turns -1 into the old name of the module.
        return -1;
    });
    add("operation.added", [](Random& r, Model& m) {
        Def& i = pick(r, m.all(Kind::Interface));
        Operation o;
        o.tag = m.tag();
        o.name = "op" + std::to_string(o.tag);
        o.result = builtinType("int");
        i.ops.push_back(o);
        return i.tag;
    });
    add("operation.removed", [](Random& r, Model& m) {
        Def& i = pick(r, m.all(Kind::Interface));
        // Both interfaces have two operations, so one is left.
        i.ops.erase(i.ops.begin() + r.below(static_cast<int>(i.ops.size())));
        return i.tag;
    });
    add("operation.renamed", [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation&) { return true; });
        o.name += "b";
        return interfaceOf(m, o).tag;
    });
    add("parameter.added", [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation&) { return true; });
        Param p;
        p.tag = m.tag();
        p.name = "p" + std::to_string(p.tag);
        p.out = r.chance(50);
        p.type = builtinType(plainBuiltins[r.below(8)]);
        o.params.push_back(p);
        return interfaceOf(m, o).tag;
    });
    add("parameter.removed", [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation& x) { return !x.params.empty(); });
        o.params.erase(o.params.begin() + r.below(static_cast<int>(o.params.size())));
        return interfaceOf(m, o).tag;
    });
    add("parameter.reordered", [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation& x) { return countIn(x) >= 2; });
        // With fewer than two in parameters even after the choice, a string parameter is put in
        // front. Together with the one that pickOperation ensures, that makes two to exchange.
        if (countIn(o) < 2)
        {
            Param p;
            p.tag = m.tag();
            p.name = "p" + std::to_string(p.tag);
            p.out = false;
            p.type = builtinType("string");
            o.params.insert(o.params.begin(), p);
        }
        // The first two in parameters trade places.
        std::vector<std::size_t> ins;
        for (std::size_t i = 0; i < o.params.size(); ++i)
        {
            if (!o.params[i].out)
            {
                ins.push_back(i);
            }
        }
        std::swap(o.params[ins[0]], o.params[ins[1]]);
        (void)r;
        return interfaceOf(m, o).tag;
    });
    add("parameter.retyped", [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation& x) { return !x.params.empty(); });
        Param& p = o.params[static_cast<std::size_t>(r.below(static_cast<int>(o.params.size())))];
        p.type = p.type.def >= 0 ? builtinType("int") : otherBuiltin(r, p.type);
        return interfaceOf(m, o).tag;
    });
    add("parameter.direction-changed", [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation& x) { return !x.params.empty(); });
        Param& p = o.params[static_cast<std::size_t>(r.below(static_cast<int>(o.params.size())))];
        // The partition keeps the order within each group, so a parameter turned out lands at the
        // front of the out parameters or between them, by where it stood.
        p.out = !p.out;
        // Out parameters follow the in parameters.
        std::stable_partition(o.params.begin(), o.params.end(), [](const Param& x) { return !x.out; });
        return interfaceOf(m, o).tag;
    });
    add("parameter.renamed", [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation& x) { return !x.params.empty(); });
        o.params[static_cast<std::size_t>(r.below(static_cast<int>(o.params.size())))].name += "b";
        return interfaceOf(m, o).tag;
    });
    add("result.changed", [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation&) { return true; });
        // A void result becomes int. Any other becomes void in half of the cases and changes its
        // type in the rest.
        o.result = o.result.builtin == "void" ? builtinType("int")
                   : r.chance(50)             ? builtinType("void")
                                              : (o.result.def >= 0 ? builtinType("string") : otherBuiltin(r, o.result));
        return interfaceOf(m, o).tag;
    });
    add("mode.changed", [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation&) { return true; });
        // Only the keyword changes; parameters, result and exceptions stay as they are.
        o.idempotent = !o.idempotent;
        return interfaceOf(m, o).tag;
    });
    // A new exception, so that it is the one the servant raises.
    add("throws.added", [](Random& r, Model& m) {
        Def x;
        x.kind = Kind::Exception;
        x.tag = m.tag();
        x.name = "X" + std::to_string(x.tag);
        x.members.push_back(newMember(m, builtinType("string")));
        // Inserted before the operation is picked: the insertion may move defs, and a reference to
        // an operation taken earlier would no longer be good.
        m.insertBeforeInterfaces(x);
        Operation& o = pickOperation(r, m, [](const Operation&) { return true; });
        o.throws.push_back(x.tag);
        return interfaceOf(m, o).tag;
    });
    add("throws.removed", [](Random& r, Model& m) {
        // The operation with the highest exception tag removed is the step's whole effect: for key
        // 3 OLD and NEW then differ in what they raise.
        Operation& o = pickOperation(r, m, [](const Operation& x) { return !x.throws.empty(); });
        if (o.throws.empty())
        {
            o.throws.push_back(m.all(Kind::Exception)[0]->tag);
        }
        // The one the servant raises.
        o.throws.erase(std::max_element(o.throws.begin(), o.throws.end()));
        return interfaceOf(m, o).tag;
    });
    // Gives OLD an operation with a throws clause if it has none, so that there is something to
    // remove.
    c.prepare["throws.removed"] = [](Random& r, Model& m) {
        Operation& o = pickOperation(r, m, [](const Operation& x) { return !x.throws.empty(); });
        if (o.throws.empty())
        {
            o.throws.push_back(m.all(Kind::Exception)[0]->tag);
        }
    };
    add("interface.base-removed", [](Random&, Model& m) {
        Def& i = *m.all(Kind::Interface)[1];
        // The second interface loses the operations of the first. Their exchanges through it exist
        // only in OLD then, and as operations they are judged all the same.
        i.bases.clear();
        return i.tag;
    });
    add("interface.base-added", [](Random&, Model& m) {
        Def extra;
        extra.kind = Kind::Interface;
        extra.tag = m.tag();
        extra.name = "I" + std::to_string(extra.tag);
        Operation o;
        o.tag = m.tag();
        o.name = "op" + std::to_string(o.tag);
        o.result = builtinType("string");
        extra.ops.push_back(o);
        Def& i = *m.all(Kind::Interface)[1];
        // The tag is saved because insertBefore may move defs and leave i pointing nowhere. The
        // interface is then looked up again before its bases grow.
        int tag = i.tag;
        m.insertBefore(tag, extra);
        m.find(tag)->bases.push_back(extra.tag);
        return tag;
    });
    add("interface.renamed", [](Random& r, Model& m) {
        Def& i = pick(r, m.all(Kind::Interface));
        i.name += "b";
        return i.tag;
    });
    add("local.struct-changed", [](Random&, Model& m) {
        // Asks for local structures explicitly; all leaves them out otherwise.
        Def& l = *m.all(Kind::Struct, true)[0];
        l.members.push_back(newMember(m, builtinType("string")));
        return l.tag;
    });
    add("const.value-changed", [](Random&, Model& m) {
        Def& k = *m.all(Kind::Const)[0];
        // One more than before, so the value is sure to differ.
        k.constValue = std::to_string(std::atoi(k.constValue.c_str()) + 1);
        return k.tag;
    });
    return c;
}

// ---------------------------------------------------------------------------
// Driver code for one version.

class Driver
{
public:
    // Keeps a reference to the model, which has to live as long as the driver.
    explicit Driver(const Model& m) : _m(m) {}

    // Writes the whole program: declarations, value functions, servants and callers, and a main
    // that registers them with Exchange::run. The text collects in _out, so a Driver is good for
    // one call.
    std::string text()
    {
        _out << "// The program of one version of a schema evolution pair: written by\n"
                "// morv_compat_gen, built with the generated code and Exchange.h.\n\n"
                "#include \"Compat.cpp\"\n#include <Exchange.h>\n\nnamespace\n{\n\n";
        // Declarations first: the value functions refer to each other.
        for (const Def& d : _m.defs)
        {
            if (!exchanged(d))
            {
                continue;
            }
            // Classes are handled through pointers and get make and same, while the other value
            // kinds are filled in place. Interfaces need neither.
            if (d.kind == Kind::Class)
            {
                _out << cppType(_m, defType(d.tag)) << " make" << d.tag << "(long long h, int depth);\n";
                _out << "bool same" << d.tag << "(const " << cppType(_m, defType(d.tag)) << "& a, const "
                     << cppType(_m, defType(d.tag)) << "& b, Exchange::Seen& seen);\n";
            }
            else if (d.kind != Kind::Interface)
            {
                _out << "void fill" << d.tag << "(" << cppName(d) << "& v, long long h);\n";
            }
        }
        _out << "\n";
        for (const Def& d : _m.defs)
        {
            if (exchanged(d))
            {
                valueFunctions(d);
            }
        }
        // Servants and callers come after all value functions, because they fill and compare
        // parameters with them.
        for (const Def& d : _m.defs)
        {
            if (exchanged(d) && d.kind == Kind::Interface)
            {
                servant(d);
                calls(d);
            }
        }
        _out << "} // namespace\n\nint main(int argc, char** argv)\n{\n";
        _out << "    std::vector<Exchange::TypeExchange> types;\n";
        _out << "    std::vector<Exchange::CallExchange> calls;\n";
        _out << "    std::vector<Exchange::Servant> servants;\n";
        // Registers every exchange under its key: t and the tag for a value, o with the interface
        // and operation tags for a call. exchangesOf builds the same keys, and the judge joins
        // results and exchanges on them, so the two spellings must stay alike.
        for (const Def& d : _m.defs)
        {
            if (!exchanged(d))
            {
                continue;
            }
            if (d.kind == Kind::Interface)
            {
                _out << "    servants.push_back({\"i" << d.tag << "\", []() -> ::Zeq::ObjectPtr { return new Servant"
                     << d.tag << "; }});\n";
                for (const Operation* o : allOperations(d))
                {
                    _out << "    calls.push_back({\"o" << d.tag << "." << o->tag << "\", \"i" << d.tag << "\", call"
                         << d.tag << "_" << o->tag << "});\n";
                }
            }
            else
            {
                _out << "    types.push_back({\"t" << d.tag << "\", encode" << d.tag << ", decode" << d.tag << "});\n";
            }
        }
        _out << "    return Exchange::run(argc, argv, types, calls, servants);\n}\n";
        return _out.str();
    }

    // Gives the interface's own operations first and then those of its bases, to any depth. The
    // set of tags keeps an operation from appearing twice when two paths lead to the same base.
    std::vector<const Operation*> allOperations(const Def& i) const
    {
        std::vector<const Operation*> ops;
        std::set<int> seen;
        std::function<void(const Def&)> walk = [&](const Def& d) {
            for (const Operation& o : d.ops)
            {
                if (seen.insert(o.tag).second)
                {
                    ops.push_back(&o);
                }
            }
            for (int b : d.bases)
            {
                walk(*_m.find(b));
            }
        };
        walk(i);
        return ops;
    }

private:
    // The same test as in exchangesOf. If they disagreed, an exchange could be listed that no
    // driver carries out.
    static bool exchanged(const Def& d) { return !d.local && d.kind != Kind::Const; }

    std::string cppName(const Def& d) const { return _m.scoped(d.tag); }

    bool isClass(const TypeRef& t) const { return t.def >= 0 && _m.find(t.def)->kind == Kind::Class; }

    // A statement that gives target the value of key h.
    std::string fillStatement(const TypeRef& t, const std::string& target, const std::string& h,
                              const std::string& depth = "0") const
    {
        // The three forms follow the type: the runtime fills built-ins, make returns a new
        // instance of a class, and a generated fill function sets everything else. Only make has a
        // use for depth.
        if (t.def < 0)
        {
            return "Exchange::fill(" + target + ", " + h + ");";
        }
        if (isClass(t))
        {
            return target + " = make" + std::to_string(t.def) + "(" + h + ", " + depth + ");";
        }
        return "fill" + std::to_string(t.def) + "(" + target + ", " + h + ");";
    }

    // An expression true when a equals b.
    std::string sameExpression(const TypeRef& t, const std::string& a, const std::string& b) const
    {
        // Two pointers are equal only if they are the same instance, so classes need a comparison
        // of contents. The expression uses a variable called seen, which the surrounding generated
        // code has to declare.
        if (isClass(t))
        {
            return "same" + std::to_string(t.def) + "(" + a + ", " + b + ", seen)";
        }
        return "(" + a + ") == (" + b + ")";
    }

    // Gives the inherited members before the class's own, from the topmost base down.
    std::vector<const Member*> allMembers(const Def& d) const
    {
        std::vector<const Member*> ms;
        if (d.base >= 0)
        {
            ms = allMembers(*_m.find(d.base));
        }
        for (const Member& x : d.members)
        {
            ms.push_back(&x);
        }
        return ms;
    }

    // Counts a definition as derived from itself, which is what catches a member of the class's
    // own type.
    bool derivesFrom(const Def& d, int tag) const
    {
        return d.tag == tag || (d.base >= 0 && derivesFrom(*_m.find(d.base), tag));
    }

    // The name of the generated function that is handed to the stream when an instance of the
    // class is read.
    std::string patchName(const Def& d) const { return "::" + _m.module + "::__patch__" + d.name + "Ptr"; }

    // Writes a fill, an encode and a decode function for a definition. Encoder and decoder both
    // compute the value from the exchange's key and the tag: the receiver works out what it should
    // have got and compares, so no expected value has to be passed between the two programs.
    void valueFunctions(const Def& d)
    {
        std::string T = cppName(d);
        std::string tag = std::to_string(d.tag);
        switch (d.kind)
        {
        case Kind::Enum:
            // The enumerator whose tag scores highest for the key, whatever
            // the positions: an added enumerator changes the draw only where
            // it wins, a removed one only where it won.
            _out << "void fill" << tag << "(" << T << "& v, long long h)\n{\n    unsigned long long best = 0;\n";
            if (d.big)
            {
                // The tag of each is its position.
                _out << "    v = static_cast< " << T << ">(0);\n    for(int i = 0; i < " << d.enumerators.size()
                     << "; ++i)\n    {\n        unsigned long long s = Exchange::score(h, i);\n"
                     << "        if(s > best)\n        {\n            best = s;\n            v = static_cast< " << T
                     << ">(i);\n        }\n    }\n}\n\n";
            }
            else
            {
                // Sorted by tag, and the generated test takes only a higher score. On equal scores
                // the lower tag wins in both versions, even where the declaration order differs. A
                // reordered enumerator is thus drawn alike on both sides and only its number on
                // the wire changes.
                std::vector<std::pair<int, std::string>> byTag;
                for (const auto& e : d.enumerators)
                {
                    byTag.push_back({e.second, e.first});
                }
                std::sort(byTag.begin(), byTag.end());
                // The lowest tag is the starting value, for the case that no score is above 0.
                _out << "    v = ::" << _m.module << "::" << byTag[0].second << ";\n";
                for (const auto& e : byTag)
                {
                    _out << "    if(Exchange::score(h, " << e.first << ") > best)\n    {\n        best = Exchange::score(h, "
                         << e.first << ");\n        v = ::" << _m.module << "::" << e.second << ";\n    }\n";
                }
                _out << "}\n\n";
            }
            // Writes the value drawn from the key and the tag.
            _out << "void encode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v;\n    fill" << tag
                 << "(v, Exchange::mix(k, " << tag << "));\n    ::" << _m.module << "::__write(&s, v);\n}\n\n";
            _out << "std::string decode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v, e;\n    ::"
                 << _m.module << "::__read(&s, v);\n    fill" << tag << "(e, Exchange::mix(k, " << tag
                 << "));\n    return v == e ? std::string() : Exchange::differs(\"the enumerator\");\n}\n\n";
            break;
        case Kind::Struct:
            _out << "void fill" << tag << "(" << T << "& v, long long h)\n{\n";
            // Each member has a key made from its own tag. After a reordering the members keep
            // their values and trade places in the stream, which the reader then sees as a
            // difference.
            for (const Member& x : d.members)
            {
                _out << "    " << fillStatement(x.type, "v." + x.name, "Exchange::mix(h, " + std::to_string(x.tag) + ")")
                     << "\n";
            }
            _out << "}\n\n";
            _out << "void encode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v;\n    fill" << tag
                 << "(v, Exchange::mix(k, " << tag << "));\n    v.__write(&s);\n}\n\n";
            _out << "std::string decode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v, e;\n"
                 << "    v.__read(&s);\n    fill" << tag << "(e, Exchange::mix(k, " << tag
                 << "));\n    return v == e ? std::string() : Exchange::differs(\"the structure\");\n}\n\n";
            break;
        case Kind::Sequence:
        {
            std::string E = cppType(_m, d.element);
            // h % 3 + 1 gives one to three elements for an h that is not negative: for h = 7 it is
            // 2. The sequence must not be empty, as the writing code takes the address of the
            // first element.
            _out << "void fill" << tag << "(" << T << "& v, long long h)\n{\n    v.clear();\n"
                 << "    for(long long i = 0; i < h % 3 + 1; ++i)\n    {\n        " << E << " e;\n        "
                 << fillStatement(d.element, "e", "Exchange::mix(h, i)") << "\n        v.push_back(e);\n    }\n}\n\n";
            sequenceStream(d, tag, T, E);
            break;
        }
        case Kind::Dictionary:
            // i is at most 2 here, so adding 50 keeps the keys of the values apart from the keys
            // of the keys. If two drawn keys are equal, the later value replaces the earlier; the
            // decoder repeats the same steps and ends with the same entries.
            _out << "void fill" << tag << "(" << T << "& v, long long h)\n{\n    v.clear();\n"
                 << "    for(long long i = 0; i < h % 3 + 1; ++i)\n    {\n        " << cppType(_m, d.key)
                 << " key;\n        " << fillStatement(d.key, "key", "Exchange::mix(h, i)") << "\n        "
                 << fillStatement(d.value, "v[key]", "Exchange::mix(h, i + 50)") << "\n    }\n}\n\n";
            _out << "void encode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v;\n    fill" << tag
                 << "(v, Exchange::mix(k, " << tag << "));\n    ::" << _m.module << "::__write" << d.name
                 << "(&s, v);\n}\n\n";
            _out << "std::string decode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v, e;\n    ::"
                 << _m.module << "::__read" << d.name << "(&s, v);\n    fill" << tag << "(e, Exchange::mix(k, " << tag
                 << "));\n    return v == e ? std::string() : Exchange::differs(\"the dictionary\");\n}\n\n";
            break;
        case Kind::Class:
            classFunctions(d, tag, cppType(_m, defType(d.tag)));
            break;
        case Kind::Exception:
            _out << "void fill" << tag << "(" << T << "& v, long long h)\n{\n";
            // Includes the members of the bases, since the generated exception has them as its
            // own.
            for (const Member* x : allMembers(d))
            {
                _out << "    "
                     << fillStatement(x->type, "v." + x->name, "Exchange::mix(h, " + std::to_string(x->tag) + ")")
                     << "\n";
            }
            _out << "}\n\n";
            // The names are compared too, so a derived exception with equal members is not taken
            // for its base. Plain == will do for the members, because none is of a class type.
            _out << "bool same" << tag << "(const " << T << "& a, const " << T << "& b)\n{\n    return a.zeq_name() == b.zeq_name()";
            for (const Member* x : allMembers(d))
            {
                _out << "\n        && a." << x->name << " == b." << x->name;
            }
            _out << ";\n}\n\n";
            _out << "void encode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v;\n    fill" << tag
                 << "(v, Exchange::mix(k, " << tag << "));\n    s.write(v);\n}\n\n";
            // The exception is read by letting the stream throw it. The handler also catches
            // exceptions derived from the expected one, and the comparison of names sorts those
            // out.
            _out << "std::string decode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " e;\n    fill"
                 << tag << "(e, Exchange::mix(k, " << tag << "));\n    try\n    {\n        s.throwException();\n"
                 << "    }\n    catch(const " << T << "& v)\n    {\n"
                 << "        return same" << tag << "(v, e) ? std::string() : Exchange::differs(\"the exception\");\n"
                 << "    }\n    return \"no exception was read\";\n}\n\n";
            break;
        case Kind::Interface:
        case Kind::Const:
            break;
        }
    }

    // Writes encode and decode for a sequence. Which stream call fits depends on the element type
    // and on the metadata, so the conditions here follow the forms of the generated code.
    void sequenceStream(const Def& d, const std::string& tag, const std::string& T, const std::string& E)
    {
        const std::string M = "::" + _m.module + "::";
        bool builtinElement = d.element.def < 0;
        _out << "void encode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v;\n    fill" << tag
             << "(v, Exchange::mix(k, " << tag << "));\n";
        if (!d.metadata.empty())
        {
            // With metadata the generated function takes the container as a whole, as a std::deque
            // does not store its elements in one run.
            _out << "    " << M << "__write" << d.name << "(&s, v);\n";
        }
        else if (d.element.builtin == "bool")
        {
            // std::vector<bool> packs its elements, so there is no address of a first element to
            // pass on.
            _out << "    s.write(v);\n";
        }
        else if (builtinElement)
        {
            // Other built-ins are written as a range of pointers from the first element to one
            // past the last, which needs at least one element.
            _out << "    s.write(&v[0], &v[0] + v.size());\n";
        }
        else
        {
            _out << "    " << M << "__write" << d.name << "(&s, &v[0], &v[0] + v.size());\n";
        }
        _out << "}\n\n";
        _out << "std::string decode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v, e;\n";
        if (!d.metadata.empty() || !builtinElement)
        {
            _out << "    " << M << "__read" << d.name << "(&s, v);\n";
        }
        else if (d.element.builtin == "byte")
        {
            // Bytes are read as a pair of pointers to the first byte and past the last, from which
            // v takes its copy.
            _out << "    std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> b;\n    s.read(b);\n"
                 << "    v.assign(b.first, b.second);\n";
        }
        else
        {
            _out << "    s.read(v);\n";
        }
        (void)E;
        _out << "    fill" << tag << "(e, Exchange::mix(k, " << tag
             << "));\n    return v == e ? std::string() : Exchange::differs(\"the sequence\");\n}\n\n";
    }

    // T is the pointer type here, not the class itself. The functions have to cope with cycles,
    // shared instances and abstract classes, none of which the other kinds have.
    void classFunctions(const Def& d, const std::string& tag, const std::string& T)
    {
        if (!d.ops.empty())
        {
            // Abstract: no instance can be made here, and none can be read,
            // since the generated code registers no factory for it.
            _out << "[[maybe_unused]] " << T << " make" << tag << "(long long, int)\n{\n    return " << T
                 << "();\n}\n\n";
            _out << "[[maybe_unused]] bool same" << tag << "(const " << T << "& a, const " << T
                 << "& b, Exchange::Seen&)\n{\n    return !a && !b;\n}\n\n";
            // Writes nothing, as there is no instance to send.
            _out << "void encode" << tag << "(Exchange::Stream&, int)\n{\n}\n\n";
            _out << "std::string decode" << tag << "(Exchange::Stream& s, int)\n{\n    " << T << " a, b;\n    s.read("
                 << patchName(d) << ", &a);\n    s.read(" << patchName(d) << ", &b);\n    s.readPendingObjects();\n"
                 << "    return \"an instance of an abstract class arrived\";\n}\n\n";
            return;
        }
        // An instance of exactly this class; a member of a class it is or
        // derives from points back at it (a cycle), another class member
        // gets an instance of its own, one level deep.
        _out << T << " make" << tag << "(long long h, int depth)\n{\n    " << T << " v = new " << cppName(d)
             << ";\n    (void)depth;\n";
        for (const Member* x : allMembers(d))
        {
            std::string h = "Exchange::mix(h, " + std::to_string(x->tag) + ")";
            // This test comes first, so a member that could hold the object itself always does. In
            // C1 the member of type C1 closes the cycle, and C2 does the same with the member it
            // inherits.
            if (isClass(x->type) && derivesFrom(d, x->type.def))
            {
                _out << "    v->" << x->name << " = v;\n";
            }
            else if (isClass(x->type))
            {
                // C3 has a member of type C1 without deriving from it. At depth 0 it gets a C1
                // made with depth 1; at depth 1 such a member stays null. The limit ends the
                // recursion, and both sides apply it alike.
                _out << "    if(depth == 0)\n    {\n        " << fillStatement(x->type, "v->" + x->name, h, "1")
                     << "\n    }\n";
            }
            else
            {
                _out << "    " << fillStatement(x->type, "v->" + x->name, h) << "\n";
            }
        }
        _out << "    return v;\n}\n\n";
        // Two null pointers are equal, and one null is a difference. The members are compared only
        // when a pair is met for the first time; coming back to it ends the walk, which in a cycle
        // would go on for ever. The type names are compared before the members.
        _out << "bool same" << tag << "(const " << T << "& a, const " << T << "& b, Exchange::Seen& seen)\n{\n"
             << "    if(!a || !b)\n    {\n        return !a && !b;\n    }\n    bool first;\n"
             << "    if(!seen.meet(a.get(), b.get(), first) || !first)\n    {\n        return !first && seen.meet(a.get(), "
                "b.get(), first);\n    }\n"
             << "    return a->zeq_id() == b->zeq_id()";
        for (const Member* x : allMembers(d))
        {
            _out << "\n        && " << sameExpression(x->type, "a->" + x->name, "b->" + x->name);
        }
        _out << ";\n}\n\n";
        // The graph goes twice: the reader must get one instance, shared.
        _out << "void encode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " v = make" << tag
             << "(Exchange::mix(k, " << tag << "), 0);\n"
             << "    s.write(::Zeq::ObjectPtr(::ZeqInternal::upCast(v.get())));\n"
             << "    s.write(::Zeq::ObjectPtr(::ZeqInternal::upCast(v.get())));\n    s.writePendingObjects();\n}\n\n";
        // Reads two references and looks at them only after readPendingObjects. They must be the
        // same instance, since one was written twice; then the graph is compared with one made
        // from the same key.
        _out << "std::string decode" << tag << "(Exchange::Stream& s, int k)\n{\n    " << T << " a, b;\n    s.read("
             << patchName(d) << ", &a);\n    s.read(" << patchName(d) << ", &b);\n    s.readPendingObjects();\n"
             << "    if(a.get() != b.get())\n    {\n        return \"a shared instance arrived as two\";\n    }\n"
             << "    Exchange::Seen seen;\n    return same" << tag << "(a, make" << tag << "(Exchange::mix(k, " << tag
             << "), 0), seen) ? std::string() : Exchange::differs(\"the class graph\");\n}\n\n";
    }

    // Gives the type of an in parameter as the generated interface declares it: by value for
    // built-ins other than string and for enumerations, by const reference for the rest. It has to
    // match exactly, or the servant's function would not override the generated one.
    std::string inType(const TypeRef& t) const
    {
        std::string c = cppType(_m, t);
        if (t.def < 0 && t.builtin != "string")
        {
            return c;
        }
        if (t.def >= 0 && _m.find(t.def)->kind == Kind::Enum)
        {
            return c;
        }
        return "const " + c + "&";
    }

    // The exception an operation raises for key 3: the one of its throws
    // clause with the highest tag.
    int raised(const Operation& o) const
    {
        // Stays -1 for an operation without a throws clause, which callers take as the sign to
        // write no exception code.
        int best = -1;
        for (int x : o.throws)
        {
            best = std::max(best, x);
        }
        return best;
    }

    // Writes a class that implements every operation, inherited ones too. Each works from the key
    // that comes with the request: it checks the in parameters, fills the out parameters, raises
    // the exception for key 3 and otherwise returns the expected result.
    void servant(const Def& i)
    {
        _out << "class Servant" << i.tag << " : public " << cppName(i) << "\n{\npublic:\n";
        for (const Operation* o : allOperations(i))
        {
            _out << "    virtual " << cppType(_m, o->result) << " " << o->name << "(";
            for (const Param& p : o->params)
            {
                _out << (p.out ? cppType(_m, p.type) + "&" : inType(p.type)) << " " << p.name << ", ";
            }
            _out << "const ::Zeq::Current& current)\n    {\n";
            // The key travels beside the parameters, not among them, so the servant knows which
            // values to expect even if the parameters themselves arrive wrong.
            _out << "        long long h = Exchange::mix(Exchange::key(current), " << o->tag << ");\n";
            _out << "        Exchange::Seen seen;\n        (void)seen;\n";
            for (const Param& p : o->params)
            {
                std::string h = "Exchange::mix(h, " + std::to_string(p.tag) + ")";
                if (p.out)
                {
                    _out << "        " << fillStatement(p.type, p.name, h) << "\n";
                    continue;
                }
                // A value that can be read but differs from the expected one becomes an exception,
                // which the caller then sees as a failed call. The braces keep each e in a scope
                // of its own.
                _out << "        {\n            " << cppType(_m, p.type) << " e;\n            "
                     << fillStatement(p.type, "e", h) << "\n            if(!(" << sameExpression(p.type, p.name, "e")
                     << "))\n            {\n                throw ::Zeq::MarshalException(__FILE__, __LINE__, \"in parameter "
                     << p.name << " differs\");\n            }\n        }\n";
            }
            int x = raised(*o);
            if (x >= 0)
            {
                // Of the three keys, only 3 raises; the others take the normal way. An operation
                // with a throws clause is so tested for both kinds of reply.
                _out << "        if(Exchange::key(current) == 3)\n        {\n            " << _m.scoped(x)
                     << " ex;\n            fill" << x << "(ex, Exchange::mix(h, " << x << "));\n            throw ex;\n        }\n";
            }
            if (o->result.builtin != "void")
            {
                // No tag is ever 0, so the key for the result is different from that of any
                // parameter.
                _out << "        " << cppType(_m, o->result) << " r;\n        "
                     << fillStatement(o->result, "r", "Exchange::mix(h, 0)") << "\n        return r;\n";
            }
            _out << "    }\n";
        }
        _out << "};\n\n";
    }

    // Writes one caller for each operation, the counterpart of the servant's function. It draws
    // the in parameters, makes the call and compares what comes back with its own expectation; an
    // empty string means success and anything else describes the difference.
    void calls(const Def& i)
    {
        for (const Operation* o : allOperations(i))
        {
            _out << "std::string call" << i.tag << "_" << o->tag
                 << "(const ::Zeq::ObjectPrx& target, int k)\n{\n    " << cppName(i) << "Prx p = new ::ZeqProxy"
                 << cppName(i) << ";\n    p->__copyFrom(target);\n    long long h = Exchange::mix(k, " << o->tag
                 << ");\n    Exchange::Seen seen;\n    (void)seen;\n";
            std::string args;
            // All parameters are declared, but only the in parameters get a value. Each name in
            // args is followed by a comma, as the context with the key is always the last
            // argument, even for an operation without parameters.
            for (const Param& p : o->params)
            {
                _out << "    " << cppType(_m, p.type) << " " << p.name << ";\n";
                if (!p.out)
                {
                    _out << "    " << fillStatement(p.type, p.name, "Exchange::mix(h, " + std::to_string(p.tag) + ")")
                         << "\n";
                }
                args += p.name + ", ";
            }
            int x = raised(*o);
            // Without a throws clause the block stands alone.
            _out << (x >= 0 ? "    try\n" : "") << "    {\n        ";
            if (o->result.builtin != "void")
            {
                _out << cppType(_m, o->result) << " r = ";
            }
            _out << "p->" << o->name << "(" << args << "Exchange::context(k));\n";
            // Returning normally for key 3 is a failure if an exception was due.
            if (x >= 0)
            {
                _out << "        if(k == 3)\n        {\n            return \"no exception was raised\";\n        }\n";
            }
            for (const Param& p : o->params)
            {
                if (!p.out)
                {
                    continue;
                }
                // The expected value is built from the same parameter tag that the servant uses.
                // The inner braces let the result below have an e of its own.
                _out << "        {\n            " << cppType(_m, p.type) << " e;\n            "
                     << fillStatement(p.type, "e", "Exchange::mix(h, " + std::to_string(p.tag) + ")")
                     << "\n            if(!(" << sameExpression(p.type, p.name, "e")
                     << "))\n            {\n                return Exchange::differs(\"out parameter " << p.name
                     << "\");\n            }\n        }\n";
            }
            if (o->result.builtin != "void")
            {
                _out << "        " << cppType(_m, o->result) << " e;\n        "
                     << fillStatement(o->result, "e", "Exchange::mix(h, 0)") << "\n        if(!("
                     << sameExpression(o->result, "r", "e")
                     << "))\n        {\n            return Exchange::differs(\"the result\");\n        }\n";
            }
            _out << "        return std::string();\n    }\n";
            // There is no try block in this case, so the function ends here.
            if (x < 0)
            {
                _out << "}\n\n";
                continue;
            }
            if (x >= 0)
            {
                // An exception for another key than 3 is a failure as well. For key 3 its type
                // name and its members have to match. Exceptions of other types are not caught
                // here and leave the function.
                _out << "    catch(const " << _m.scoped(x) << "& ex)\n    {\n        " << _m.scoped(x)
                     << " e;\n        fill" << x << "(e, Exchange::mix(h, " << x << "));\n"
                     << "        if(k != 3)\n        {\n            return \"an exception was raised\";\n        }\n"
                     << "        return same" << x << "(ex, e) ? std::string() : Exchange::differs(\"the exception\");\n"
                     << "    }\n";
            }
            _out << "}\n\n";
        }
    }

    const Model& _m;
    std::ostringstream _out;
};

// ---------------------------------------------------------------------------
// The exchanges of a pair and what each involves.

// The scoped names of a definition and of everything it reaches, in one
// version.
void reach(const Model& m, int tag, std::set<std::string>& names, std::set<int>& seen)
{
    // Ends at tags this version does not have and at definitions already visited; without the
    // second test a class with a member of its own type would never finish. Bases are followed
    // upwards, but derived classes are not looked for.
    const Def* d = m.find(tag);
    if (!d || !seen.insert(tag).second)
    {
        return;
    }
    names.insert(m.scoped(tag));
    auto type = [&](const TypeRef& t) {
        if (t.def >= 0)
        {
            reach(m, t.def, names, seen);
        }
    };
    for (const Member& x : d->members)
    {
        type(x.type);
    }
    // The fields that a kind does not use hold -1 and lead nowhere.
    type(d->element);
    type(d->key);
    type(d->value);
    if (d->base >= 0)
    {
        reach(m, d->base, names, seen);
    }
}

// Collects every name under which a finding may concern this call: the interface it is made
// through, the interface that declares the operation, the operation itself and all types and
// exceptions it reaches. An enumerator added deep inside a parameter is so linked to the call.
void reachOperation(const Model& m, const Def& i, const Operation& o, std::set<std::string>& names)
{
    std::set<int> seen;
    names.insert(m.scoped(i.tag));
    // The interface that declares it, which may be a base of i.
    for (const Def& d : m.defs)
    {
        for (const Operation& x : d.ops)
        {
            if (x.tag == o.tag)
            {
                names.insert(m.scoped(d.tag));
                // Findings can name an operation as their definition, so its full name is listed
                // beside that of the interface.
                names.insert(m.scoped(d.tag) + "::" + o.name);
            }
        }
    }
    for (const Param& p : o.params)
    {
        if (p.type.def >= 0)
        {
            reach(m, p.type.def, names, seen);
        }
    }
    if (o.result.def >= 0)
    {
        reach(m, o.result.def, names, seen);
    }
    for (int x : o.throws)
    {
        reach(m, x, names, seen);
    }
}

struct ExchangeInfo
{
    // 'v' for a structure, sequence, dictionary or enumeration, which
    // travels only inside something else; 'c' class, 'x' exception, 'o'
    // operation.
    char kind = 'v';
    // The pair of flags tells what became of an exchange: 1 1 is in both versions, 1 0 was removed
    // and 0 1 is new.
    bool inOld = false;
    bool inNew = false;
    // Holds the names from both versions, so a finding about a renamed definition matches whether
    // it gives the old name or the new one.
    std::set<std::string> names;
};

// Runs over both models and merges them by key. As keys are made of tags, a renamed definition
// stays one exchange, while a removed or added one is marked for its side only. The map also keeps
// the order of the output fixed.
std::map<std::string, ExchangeInfo> exchangesOf(const Model& oldModel, const Model& newModel)
{
    std::map<std::string, ExchangeInfo> all;
    for (int version = 0; version < 2; ++version)
    {
        const Model& m = version == 0 ? oldModel : newModel;
        Driver driver(m);
        for (const Def& d : m.defs)
        {
            if (d.local || d.kind == Kind::Const)
            {
                continue;
            }
            std::vector<std::pair<std::string, std::set<std::string>>> keys;
            if (d.kind == Kind::Interface)
            {
                // An inherited operation gives an exchange for each interface it can be called
                // through.
                for (const Operation* o : driver.allOperations(d))
                {
                    std::set<std::string> names;
                    reachOperation(m, d, *o, names);
                    keys.push_back({"o" + std::to_string(d.tag) + "." + std::to_string(o->tag), names});
                    all[keys.back().first].kind = 'o';
                }
            }
            else
            {
                std::set<std::string> names;
                std::set<int> seen;
                reach(m, d.tag, names, seen);
                keys.push_back({"t" + std::to_string(d.tag), names});
                if (d.kind == Kind::Class || d.kind == Kind::Exception)
                {
                    // Other kinds of definition keep the default, which lets the judge pass over
                    // them when NEW has dropped them.
                    all[keys.back().first].kind = d.kind == Kind::Class ? 'c' : 'x';
                }
            }
            for (auto& k : keys)
            {
                ExchangeInfo& info = all[k.first];
                (version == 0 ? info.inOld : info.inNew) = true;
                info.names.insert(k.second.begin(), k.second.end());
                // Every exchange depends on the module's name, so a finding on the module concerns
                // all of them.
                info.names.insert("::" + m.module);
            }
        }
    }
    return all;
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed before the test, since an error may show only when the last buffered text is written.
    out.close();
    if (!out)
    {
        std::cerr << "morv_compat_gen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

bool makeDir(const std::string& path)
{
    // A folder that exists already is accepted, so a seed can be run again in the same place. Only
    // the last part of the path is created.
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
    {
        std::cerr << "morv_compat_gen: cannot make " << path << "\n";
        return false;
    }
    return true;
}

// Writes everything for one seed. The seed must be at least 1, which parseSeed ensures. The step
// is chosen by the seed's place in the catalogue: seed 16 takes step number 15, counted from 0,
// which is struct.renamed.
int generate(unsigned long seed, const std::string& dir)
{
    Catalogue c = catalogue();
    const Step& step = c.steps[(seed - 1) % c.steps.size()];
    // Started with the whole seed, so two seeds that share a step still get different schemas. The
    // same generator serves the builder, the preparation and the step, in this order.
    Random r(seed);
    Model oldModel;
    Builder(r, oldModel).build();
    std::map<std::string, std::function<void(Random&, Model&)>>::const_iterator prep = c.prepare.find(step.kind);
    if (prep != c.prepare.end())
    {
        // Has to happen before the copy is made, so that both versions contain what was prepared.
        prep->second(r, oldModel);
    }
    Model newModel = oldModel;
    int changed = step.apply(r, newModel);
    // NEW no longer has a removed definition, so its name comes from OLD. A renamed one is listed
    // under its new name.
    const Model& holder = newModel.find(changed) ? newModel : oldModel;
    std::string definition = changed < 0 ? "::" + oldModel.module : holder.scoped(changed);

    // The outer folder comes first, because old and new are made inside it.
    if (!makeDir(dir) || !makeDir(dir + "/old") || !makeDir(dir + "/new"))
    {
        return 2;
    }
    std::ostringstream exchanges;
    for (const auto& e : exchangesOf(oldModel, newModel))
    {
        // A line holds the key, the kind, the two flags and the names, such as t1 v 1 1 ::Evo7
        // ::Evo7::E1. No field contains a space, which the judge relies on when it splits the
        // line.
        exchanges << e.first << " " << e.second.kind << " " << (e.second.inOld ? 1 : 0) << " "
                  << (e.second.inNew ? 1 : 0);
        for (const std::string& n : e.second.names)
        {
            exchanges << " " << n;
        }
        exchanges << "\n";
    }
    // Stops at the first file that cannot be written; the status is then 2.
    bool ok = writeFile(dir + "/old/Compat.zeq", schemaText(oldModel)) &&
              writeFile(dir + "/new/Compat.zeq", schemaText(newModel)) &&
              writeFile(dir + "/old/driver.cpp", Driver(oldModel).text()) &&
              writeFile(dir + "/new/driver.cpp", Driver(newModel).text()) &&
              writeFile(dir + "/step", "kind " + std::string(step.kind) + "\ndefinition " + definition + "\n") &&
              writeFile(dir + "/exchanges", exchanges.str());
    return ok ? 0 : 2;
}

// ---------------------------------------------------------------------------
// The judge: DIR/exchanges, the verdicts DIR/results.old-new (OLD encoded or
// called, NEW decoded or served) and DIR/results.new-old, and the checker's
// JSON findings. An exchange that OLD has fails when any of its six
// verdicts (three keys, both ways) is missing or a failure; exchanges that
// only NEW has are new and not judged, nor are removed value types. Prints one line of figures and the
// lines "shown RULE" for every rule with a finding on a definition that a
// failed exchange involves; "false-compatible KEY" and "uncovered KEY" name
// the exchanges that break the assertions.

// Just enough JSON for the checker's output: the string fields "rule",
// "category" and "definition" of each object in "findings".
class Json
{
public:
    // Keeps a reference to the text, which must outlive the reader.
    explicit Json(const std::string& text) : _t(text) {}

    // Reads the outer object and takes its findings field; fields of other names are skipped. It
    // gives false if the text is no object or ends too early, and out may hold some findings by
    // then. Commas are accepted where they occur but not demanded.
    bool findings(std::vector<std::map<std::string, std::string>>& out)
    {
        skip();
        if (!take('{'))
        {
            return false;
        }
        while (true)
        {
            skip();
            if (take('}'))
            {
                return true;
            }
            std::string name;
            if (!string(name) || !colon())
            {
                return false;
            }
            if (name == "findings")
            {
                if (!array(out))
                {
                    return false;
                }
            }
            else if (!value(nullptr))
            {
                return false;
            }
            skip();
            take(',');
        }
    }

private:
    void skip()
    {
        while (_p < _t.size() && std::isspace(static_cast<unsigned char>(_t[_p])))
        {
            ++_p;
        }
    }
    // Skips white space and moves on only if c comes next. A failed attempt therefore costs
    // nothing but the spaces, and the caller can try another character.
    bool take(char c)
    {
        skip();
        if (_p < _t.size() && _t[_p] == c)
        {
            ++_p;
            return true;
        }
        return false;
    }
    bool colon() { return take(':'); }
    // Appends to s, so callers pass an empty one. The escapes for newline and tab are translated,
    // and other escaped characters stand for themselves, as \" does for a quote.
    bool string(std::string& s)
    {
        if (!take('"'))
        {
            return false;
        }
        while (_p < _t.size() && _t[_p] != '"')
        {
            if (_t[_p] == '\\' && _p + 1 < _t.size())
            {
                char e = _t[++_p];
                if (e == 'u')
                {
                    s += '?';
                    _p += 4;
                }
                else
                {
                    s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                }
                ++_p;
                continue;
            }
            s += _t[_p++];
        }
        return take('"');
    }
    // Passes over one value of any kind. Only a string is handed out through text; a number, a
    // word or a nested value leaves it as it was, so the line field of a finding ends up as an
    // empty text.
    bool value(std::string* text)
    {
        skip();
        if (_p >= _t.size())
        {
            return false;
        }
        char c = _t[_p];
        if (c == '"')
        {
            std::string s;
            if (!string(s))
            {
                return false;
            }
            if (text)
            {
                *text = s;
            }
            return true;
        }
        if (c == '{' || c == '[')
        {
            // Objects and arrays share this loop and differ in the closing character and in the
            // name before each value. The recursion deals with nesting.
            char close = c == '{' ? '}' : ']';
            ++_p;
            while (true)
            {
                skip();
                if (take(close))
                {
                    return true;
                }
                if (c == '{')
                {
                    std::string name;
                    if (!string(name) || !colon())
                    {
                        return false;
                    }
                }
                if (!value(nullptr))
                {
                    return false;
                }
                take(',');
            }
        }
        // Numbers, true, false and null run up to the next comma, bracket, brace or white space.
        while (_p < _t.size() && std::string(",}] \n\t\r").find(_t[_p]) == std::string::npos)
        {
            ++_p;
        }
        return true;
    }
    // Turns each object of the array into a map from field name to text. An element that is not an
    // object makes the whole reading fail.
    bool array(std::vector<std::map<std::string, std::string>>& out)
    {
        if (!take('['))
        {
            return false;
        }
        while (true)
        {
            if (take(']'))
            {
                return true;
            }
            if (!take('{'))
            {
                return false;
            }
            std::map<std::string, std::string> f;
            while (!take('}'))
            {
                std::string name, v;
                if (!string(name) || !colon() || !value(&v))
                {
                    return false;
                }
                f[name] = v;
                take(',');
            }
            out.push_back(f);
            take(',');
        }
    }

    const std::string& _t;
    std::size_t _p = 0;
};

bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::cerr << "morv_compat_gen: cannot read " << path << "\n";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Compares what happened on the wire with what the checker said. The status is 0 even when
// problems were found, as these are in the printed lines; 2 means that an input could not be read
// or understood.
int judge(const std::string& dir, const std::string& findingsPath)
{
    std::string text, json, oldNew, newOld;
    if (!readFile(dir + "/exchanges", text) || !readFile(findingsPath, json) ||
        !readFile(dir + "/results.old-new", oldNew) || !readFile(dir + "/results.new-old", newOld))
    {
        return 2;
    }
    std::vector<std::map<std::string, std::string>> findings;
    if (!Json(json).findings(findings))
    {
        std::cerr << "morv_compat_gen: the findings in " << findingsPath << " are not the expected JSON\n";
        return 2;
    }
    // Verdicts by exchange key: the count of good ones and the first failure.
    std::map<std::string, int> good;
    std::map<std::string, std::string> failure;
    // Both directions add to the same counters, since an exchange has the same key in each.
    for (const std::string* results : {&oldNew, &newOld})
    {
        std::istringstream lines(*results);
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream words(line);
            std::string key, k, verdict;
            // The second word, the exchange's k, is read only to get to the verdict. A line that
            // breaks off before the verdict leaves it empty, which counts as a failure.
            words >> key >> k >> verdict;
            if (verdict == "ok")
            {
                ++good[key];
            }
            else if (!failure.count(key))
            {
                // Only the first failing line of an exchange is kept, for the message.
                failure[key] = line;
            }
        }
    }
    int exchanges = 0, failed = 0, judgedCompatible = 0, falseCompatible = 0, covered = 0;
    std::set<std::string> shown;
    std::ostringstream problems;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string key, kind;
        int inOld = 0, inNew = 0;
        // What remains of the line after these four fields are the names, read further down.
        words >> key >> kind >> inOld >> inNew;
        // New exchanges are not judged, and neither are values of removed
        // structures, sequences, dictionaries and enumerations: they never
        // travel alone, and where they travel inside something else, that
        // exchange is judged.
        if (!inOld || (!inNew && kind == "v"))
        {
            continue;
        }
        std::set<std::string> names;
        for (std::string n; words >> n;)
        {
            names.insert(n);
        }
        ++exchanges;
        // Three keys in two directions make six. Fewer good verdicts, as after a driver that
        // stopped early, count as a failure just like a bad one.
        bool ok = !failure.count(key) && good[key] == 6;
        std::vector<const std::map<std::string, std::string>*> on;
        for (const auto& f : findings)
        {
            std::map<std::string, std::string>::const_iterator c = f.find("category");
            std::map<std::string, std::string>::const_iterator d = f.find("definition");
            // A finding concerns the exchange if it is of the wire category and its definition is
            // among the exchange's names. Source findings never excuse a failure on the wire.
            if (c != f.end() && c->second == "wire" && d != f.end() && names.count(d->second))
            {
                on.push_back(&f);
            }
        }
        // No wire finding means that the checker calls the exchange compatible. If it failed all
        // the same, it is reported both here and as uncovered below, so failed is always the sum
        // of covered and falseCompatible.
        if (on.empty())
        {
            ++judgedCompatible;
            if (!ok)
            {
                ++falseCompatible;
                problems << "false-compatible " << key << ": "
                         << (failure.count(key) ? failure[key] : "verdicts missing") << "\n";
            }
        }
        if (!ok)
        {
            ++failed;
            if (on.empty())
            {
                problems << "uncovered " << key << "\n";
            }
            else
            {
                // An exchange that succeeds in spite of a finding does not get here and is no
                // problem: the checker may be stricter than the values drawn.
                ++covered;
                for (const auto* f : on)
                {
                    // Every finding on the exchange counts as shown, not just the one that caused
                    // the failure. The set prints each rule once.
                    shown.insert(f->at("rule"));
                }
            }
        }
    }
    // The last figure counts the findings of both categories, also those that touch no exchange.
    std::cout << "exchanges " << exchanges << " failed " << failed << " judged-compatible " << judgedCompatible
              << " false-compatible " << falseCompatible << " covered " << covered << " findings " << findings.size()
              << "\n"
              << problems.str();
    for (const std::string& rule : shown)
    {
        std::cout << "shown " << rule << "\n";
    }
    return 0;
}

// Refuses an empty text, anything after the digits, as in 12x, and 0, for which seed - 1 in
// generate would wrap round.
bool parseSeed(const char* text, unsigned long& seed)
{
    char* end;
    seed = std::strtoul(text, &end, 10);
    return *text && !*end && seed > 0;
}

} // namespace

// Each form needs its exact number of arguments; whatever fits none of them gets the usage line
// and status 2.
int main(int argc, char** argv)
{
    std::string first = argc > 1 ? argv[1] : "";
    if (first == "--kinds" && argc == 2)
    {
        for (const Step& s : catalogue().steps)
        {
            std::cout << s.kind << "\n";
        }
        return 0;
    }
    if (first == "--judge" && argc == 4)
    {
        return judge(argv[2], argv[3]);
    }
    unsigned long seed;
    if (argc == 3 && parseSeed(argv[1], seed))
    {
        return generate(seed, argv[2]);
    }
    std::cerr << "usage: morv_compat_gen SEED DIR | --kinds | --judge DIR FINDINGS\n";
    return 2;
}
