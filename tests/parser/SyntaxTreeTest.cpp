// Node classes: names, the type protocol, built-in types, kinds, metadata,
// inheritance and operation queries, and the traversal.

#include "parser/SyntaxTree.h"
#include "RuleFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace Morv;
using namespace std;

namespace
{

// Shared fixture: each test gets its own unit with one file already started, so tests can add
// nodes directly through the container calls. Messages go to a string stream, which lets a test
// compare the exact diagnostic text.
class SyntaxTreeTest : public ::testing::Test
{
protected:
    // The order follows a real parse: the stream is attached before any node can raise a message,
    // then the file is started, then the marker sets file and line. The marker leaves the line one
    // short of its number, so the last call brings it from 0 to 1, the line that the
    // self-containment test expects in its message.
    void SetUp() override
    {
        unit = Unit::create(false, false);
        unit->setDiagnosticStream(diagnostics);
        unit->startParse("/work/t/a.zeq");
        unit->applyLineMarker("#line 1 \"/work/t/a.zeq\"");
        unit->advanceLine(); // the marker's own newline, as the scanner counts it
    }

    // GoogleTest also calls this after a failed ASSERT has left the test body early, so the unit
    // is taken down on that path too. The stream is a member and still exists at this point.
    void TearDown() override { unit->destroy(); }

    // Built-in types come from the unit and are not constructed by the tests; this keeps the case
    // tables short.
    BuiltinPtr b(BuiltinKind k) { return unit->builtin(k); }

    UnitPtr unit;
    ostringstream diagnostics;
};

// Turning nodes into names lets one comparison check both membership and order, and a failure
// prints readable names instead of pointers.
vector<string> scopedNames(const ContainedList& l)
{
    vector<string> r;
    for (const ContainedPtr& c : l)
    {
        r.push_back(c->scopedName());
    }
    return r;
}

// A list of derived handles, such as exceptions or data members, is a different type from
// ContainedList and does not convert as a whole. Copying through the iterator range converts the
// handles one by one.
template <class L> ContainedList asContained(const L& l)
{
    return ContainedList(l.begin(), l.end());
}

// Checks how names are built from the enclosing scopes. A constant x in ::M::N has the prefix
// ::M::N:: and the scoped name ::M::N::x; the flat prefix is the same text with each :: written as
// __, giving __M__N__.
TEST_F(SyntaxTreeTest, NamesOfDefinitionsAtEachLevel)
{
    ModulePtr m = unit->addModule("M");
    ModulePtr n = m->addModule("N");
    // The unit stands in the table as a container beside the two modules, so global scope goes
    // through the same checks as nested scopes.
    struct Case
    {
        ContainerPtr container;
        string scoped, prefix, flat;
    } cases[] = {
        {unit, "::x", "::", "__"},
        {m, "::M::x", "::M::", "__M__"},
        {n, "::M::N::x", "::M::N::", "__M__N__"},
    };
    for (const Case& c : cases)
    {
        ConstPtr x = c.container->addConst("x", b(BuiltinKind::Byte), {}, b(BuiltinKind::Long), "1", "1");
        EXPECT_EQ(x->name(), "x");
        EXPECT_EQ(x->scopedName(), c.scoped);
        EXPECT_EQ(x->scopePrefix(), c.prefix);
        EXPECT_EQ(x->flatScopePrefix(), c.flat);
        // What a container reports as its inner prefix must equal what its children report as
        // their own prefix; the two are asked from different nodes.
        EXPECT_EQ(c.container->innerScopePrefix(), c.prefix);
        EXPECT_TRUE(x->container() == c.container);
    }
}

// One row per built-in type. The identifier equals the keyword for the basic types and string,
// while the object types get a name under ::Zeq. The size is a minimum: a string can be longer,
// yet an encoded one takes at least 1 byte, so its row says 1 and variable.
TEST_F(SyntaxTreeTest, BuiltinTypesAnswerTheTypeProtocol)
{
    struct Case
    {
        BuiltinKind kind;
        string keyword, id;
        size_t size;
        bool variable, carries, local;
    } cases[] = {
        {BuiltinKind::Byte, "byte", "byte", 1, false, false, false},
        {BuiltinKind::Bool, "bool", "bool", 1, false, false, false},
        {BuiltinKind::Short, "short", "short", 2, false, false, false},
        {BuiltinKind::Int, "int", "int", 4, false, false, false},
        {BuiltinKind::Long, "long", "long", 8, false, false, false},
        {BuiltinKind::Float, "float", "float", 4, false, false, false},
        {BuiltinKind::Double, "double", "double", 8, false, false, false},
        {BuiltinKind::String, "string", "string", 1, true, false, false},
        {BuiltinKind::Object, "Object", "::Zeq::Object", 4, true, true, false},
        {BuiltinKind::ObjectProxy, "Object*", "::Zeq::Object*", 2, true, false, false},
    };
    for (const Case& c : cases)
    {
        // All rows share the same assertion lines, so the keyword in the trace is what tells which
        // row failed.
        SCOPED_TRACE(c.keyword);
        BuiltinPtr t = b(c.kind);
        EXPECT_EQ(t->kind(), c.kind);
        EXPECT_EQ(t->kindKeyword(), c.keyword);
        EXPECT_EQ(t->typeIdentifier(), c.id);
        EXPECT_EQ(t->minEncodedSize(), c.size);
        EXPECT_EQ(t->isVariableSize(), c.variable);
        EXPECT_EQ(t->carriesClasses(), c.carries);
        EXPECT_EQ(t->isLocal(), c.local);
        BuiltinKind k;
        // This has to be an ASSERT: k is uninitialised, and comparing it after a failed lookup
        // would read an indeterminate value.
        ASSERT_TRUE(Builtin::kindOfKeyword(c.keyword, k));
        EXPECT_EQ(k, c.kind);
    }
    // Kept out of the table because fewer facts are stated for it: neither its size nor a lookup
    // by its keyword is checked. It is the one built-in here that reports itself as local, and
    // unlike Object it carries no classes.
    BuiltinPtr local = b(BuiltinKind::LocalObject);
    EXPECT_EQ(local->kindKeyword(), "LocalObject");
    EXPECT_EQ(local->typeIdentifier(), "::Zeq::LocalObject");
    EXPECT_TRUE(local->isLocal());
    EXPECT_FALSE(local->carriesClasses());

    BuiltinKind k;
    // Lookup takes the spelling as it is. A capital letter in Int or a space before the star in
    // "Object *" is enough to make it fail.
    EXPECT_FALSE(Builtin::kindOfKeyword("Int", k)) << "keywords of built-in types match with exact case";
    EXPECT_FALSE(Builtin::kindOfKeyword("Object *", k));
}

// The counts sit on both sides of each step: 127 enumerators still fit one byte and 128 need two;
// 32767 fit two bytes and 32768 need four. The steps lie at the largest signed 8-bit and 16-bit
// values.
TEST_F(SyntaxTreeTest, EnumerationSizeGrowsWithTheNumberOfEnumerators)
{
    ModulePtr m = unit->addModule("M");
    struct Case
    {
        int count;
        size_t size;
    } cases[] = {{1, 1}, {127, 1}, {128, 2}, {32767, 2}, {32768, 4}};
    // Runs on across the cases and is not reset, because all enumerators land in the scope of the
    // one module M. Restarting at 0 would reuse e0, e1 and so on for the second enumeration.
    int n = 0;
    for (const Case& c : cases)
    {
        EnumPtr e = m->addEnum("E" + to_string(c.count), false);
        EnumeratorList list;
        for (int i = 0; i < c.count; ++i)
        {
            // Enumerators are first created in the module and then attached as a list in one call;
            // the size is asked only after that.
            list.push_back(m->addEnumerator("e" + to_string(n++)));
        }
        e->setEnumerators(list);
        EXPECT_EQ(e->minEncodedSize(), c.size) << c.count << " enumerators";
        EXPECT_FALSE(e->isVariableSize());
        EXPECT_FALSE(e->carriesClasses());
    }
}

// Covers the two-step construction: an enumerator exists on its own first, and setEnumerators
// fills both directions, the list in the enumeration and the link from each enumerator back to it.
TEST_F(SyntaxTreeTest, SetEnumeratorsLinksEachEnumeratorBack)
{
    ModulePtr m = unit->addModule("M");
    EnumPtr e = m->addEnum("E", false);
    EnumeratorPtr a = m->addEnumerator("A");
    EXPECT_FALSE(a->enumeration()) << "no enumeration until the list is attached";
    e->setEnumerators({a, m->addEnumerator("B")});
    EXPECT_TRUE(a->enumeration() == e);
    EXPECT_EQ(e->enumerators().size(), 2u);
    EXPECT_EQ(a->scopedName(), "::M::A") << "enumerators share the scope of their enumeration";
}

// A structure's minimum size is the sum of its members' minimums, and one variable or
// class-carrying member is enough to make the whole structure so. Int and string give 4 + 1 = 5;
// byte and Object also give 1 + 4 = 5, but only the second pair carries classes. Without members
// the size is 0 and both answers are false.
TEST_F(SyntaxTreeTest, StructureSizeAndClassesFollowItsMembers)
{
    ModulePtr m = unit->addModule("M");
    struct Case
    {
        vector<BuiltinKind> members;
        size_t size;
        bool variable, carries;
    } cases[] = {
        {{BuiltinKind::Int, BuiltinKind::String}, 5, true, false},
        {{BuiltinKind::Short, BuiltinKind::Short}, 4, false, false},
        {{BuiltinKind::Byte, BuiltinKind::Object}, 5, true, true},
        {{}, 0, false, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        StructPtr s = m->addStruct("S" + to_string(n++), false);
        int i = 0;
        for (BuiltinKind k : c.members)
        {
            // addDataMember returns a null handle when it refuses a member. Stopping here keeps a
            // refused member from showing up later as a puzzling size.
            ASSERT_TRUE(s->addDataMember("m" + to_string(i++), b(k)));
        }
        EXPECT_EQ(s->minEncodedSize(), c.size);
        EXPECT_EQ(s->isVariableSize(), c.variable);
        EXPECT_EQ(s->carriesClasses(), c.carries);
        EXPECT_EQ(s->typeIdentifier(), s->scopedName());
    }
}

// Each level holds two members of the level below, so the type graph has
// 2^64 paths; the facts must come from one visit per structure, and the
// size saturates instead of wrapping around.
TEST_F(SyntaxTreeTest, NestedStructuresAreJudgedOncePerStructure)
{
    ModulePtr m = unit->addModule("M");
    StructPtr level = m->addStruct("S0", false);
    // The bottom level holds two ints, so it takes 8 bytes, and each further level doubles that:
    // level i takes 8 times 2 to the power i.
    level->addDataMember("a", b(BuiltinKind::Int));
    level->addDataMember("b", b(BuiltinKind::Int));
    // Keeps a handle to every level so that sizes in the middle of the chain can be checked as
    // well as the top one.
    vector<StructPtr> levels{level};
    for (int i = 1; i <= 64; ++i)
    {
        StructPtr next = m->addStruct("S" + to_string(i), false);
        // Both members have the same type on purpose. This doubles the number of paths at each
        // level while adding just one structure.
        next->addDataMember("a", level);
        next->addDataMember("b", level);
        levels.push_back(next);
        level = next;
    }
    EXPECT_EQ(levels[1]->minEncodedSize(), 16u);
    EXPECT_EQ(levels[10]->minEncodedSize(), size_t(8) << 10);
    // The true size would be 8 times 2^64, which is 2^67. With a 64-bit size_t the sum first goes
    // out of range at level 61, and the levels above must stay at the maximum.
    EXPECT_EQ(level->minEncodedSize(), SIZE_MAX);
    EXPECT_FALSE(level->isVariableSize());
    EXPECT_FALSE(level->carriesClasses());
    // The key check reports through this flag whether it met a sequence. It walks the same graph
    // as the size query, so it too must finish without following every path.
    bool sequenceSeen = false;
    EXPECT_TRUE(Dictionary::isLegalKeyType(level, sequenceSeen));
    EXPECT_FALSE(sequenceSeen);
}

// Remembered facts must follow later changes to the types they came from.
TEST_F(SyntaxTreeTest, StructureFactsFollowLaterChanges)
{
    ModulePtr m = unit->addModule("M");
    StructPtr inner = m->addStruct("Inner", false);
    inner->addDataMember("i", b(BuiltinKind::Int));
    StructPtr outer = m->addStruct("Outer", false);
    outer->addDataMember("inner", inner);
    EnumPtr e = m->addEnum("E", false);
    outer->addDataMember("e", e);
    // Inner gives 4 and the enumeration, still without enumerators, gives 1. Asking here, before
    // any change, matters: it gives the structures something to remember that the later steps can
    // make stale.
    EXPECT_EQ(outer->minEncodedSize(), 5u);
    EXPECT_FALSE(outer->isVariableSize());
    EXPECT_FALSE(outer->carriesClasses());

    // The change is made to Inner, while the questions go to Outer, which was not touched itself.
    // The Object member adds its 4 bytes, taking 5 to 9, and turns both yes-or-no answers around.
    inner->addDataMember("o", b(BuiltinKind::Object));
    EXPECT_EQ(outer->minEncodedSize(), 9u);
    EXPECT_TRUE(outer->isVariableSize());
    EXPECT_TRUE(outer->carriesClasses());

    EnumeratorList many;
    for (int i = 0; i < 128; ++i)
    {
        many.push_back(m->addEnumerator("E" + to_string(i)));
    }
    // 128 is the first count that needs two bytes, so attaching the list must raise the total by
    // exactly one, from 9 to 10. The enumeration is changed in place, without any call on Outer.
    const size_t before = outer->minEncodedSize();
    e->setEnumerators(many);
    EXPECT_EQ(outer->minEncodedSize(), before + 1) << "the enumeration now takes two bytes";
}

// The add operations refuse a structure holding itself directly; wired by
// hand through a second structure, the queries still end.
TEST_F(SyntaxTreeTest, StructuresThatReachEachOtherStillAnswer)
{
    ModulePtr m = unit->addModule("M");
    StructPtr s = m->addStruct("S", false);
    StructPtr t = m->addStruct("T", false);
    // Both directions are accepted because neither structure is its own direct member. The ASSERTs
    // make sure the cycle really exists before the queries run on it.
    ASSERT_TRUE(s->addDataMember("t", t));
    ASSERT_TRUE(t->addDataMember("s", s));
    ASSERT_TRUE(t->addDataMember("i", b(BuiltinKind::Int)));
    // Only the int counts. Starting from S the walk goes to T, finds S already under way and adds
    // nothing for it, then adds 4 for the int.
    EXPECT_EQ(s->minEncodedSize(), 4u);
    EXPECT_FALSE(s->carriesClasses());
    bool sequenceSeen = false;
    EXPECT_TRUE(Dictionary::isLegalKeyType(s, sequenceSeen));
}

// A refusal has three visible effects: a null handle is returned, the member list stays empty, and
// one message names the file, line and structure. Since nothing was added, the size stays that of
// an empty structure.
TEST_F(SyntaxTreeTest, StructureThatContainsItselfIsRefused)
{
    StructPtr s = unit->addModule("M")->addStruct("S", false);
    EXPECT_FALSE(s->addDataMember("self", s));
    EXPECT_TRUE(s->dataMembers().empty());
    EXPECT_EQ(diagnostics.str(), "/work/t/a.zeq:1: struct `S' cannot contain itself\n");
    EXPECT_EQ(s->minEncodedSize(), 0u);
}

// The answer about classes comes from the element type of a sequence and from the value type of a
// dictionary. The minimum size is 1 for both whatever they hold, since an empty one has no
// elements to encode: a sequence of ints reports 1, not 4.
TEST_F(SyntaxTreeTest, SequencesAndDictionariesCarryClassesOfTheirElements)
{
    ModulePtr m = unit->addModule("M");
    TypePtr obj = b(BuiltinKind::Object);
    TypePtr i = b(BuiltinKind::Int);
    SequencePtr objects = m->addSequence("Objects", obj, {}, false);
    SequencePtr ints = m->addSequence("Ints", i, {"cpp:type:list"}, false);
    EXPECT_TRUE(objects->carriesClasses());
    EXPECT_FALSE(ints->carriesClasses());
    EXPECT_EQ(ints->minEncodedSize(), 1u);
    EXPECT_TRUE(ints->isVariableSize());
    // Metadata written on the element type is kept apart from the metadata of the sequence itself
    // and has its own query; key and value metadata of a dictionary are likewise separate.
    EXPECT_EQ(ints->elementMetadata(), StringList{"cpp:type:list"});

    // Only a placeholder may have a key that carries classes: a real one is
    // refused for its illegal key type.
    DictionaryPtr keyedByObject = m->addDictionary("D1", obj, {}, i, {}, false, NodeOrigin::Placeholder);
    // Here the classes are two steps away: the dictionary's value is a sequence, and the
    // sequence's element is Object.
    DictionaryPtr ofObjects = m->addDictionary("D2", i, {"k"}, objects, {"v"}, false);
    EXPECT_FALSE(keyedByObject->carriesClasses()) << "the key type is not consulted";
    EXPECT_TRUE(ofObjects->carriesClasses());
    EXPECT_EQ(ofObjects->minEncodedSize(), 1u);
    EXPECT_TRUE(ofObjects->isVariableSize());
    EXPECT_EQ(ofObjects->keyMetadata(), StringList{"k"});
    EXPECT_EQ(ofObjects->valueMetadata(), StringList{"v"});
}

// Sequences of dictionaries of sequences ..., nested far deeper than anyone
// writes, must not be followed by one nested call per level.
TEST_F(SyntaxTreeTest, LongChainsOfSequencesAndDictionariesAreFollowedInALoop)
{
    ModulePtr m = unit->addModule("M");
    // Two chains of the same shape are built side by side, differing only in what lies at the
    // innermost end. The answer therefore depends on following the chain all the way down.
    TypePtr withObject = b(BuiltinKind::Object);
    TypePtr withInt = b(BuiltinKind::Int);
    for (int i = 0; i < MorvTest::longChain; ++i)
    {
        const string n = to_string(i);
        // Alternating the two kinds makes the walk switch between element type and value type at
        // each level; a loop that handled only one kind would not get to the end. Dictionaries are
        // nested through the value, as the key is not consulted.
        if (i % 2)
        {
            withObject = m->addSequence("O" + n, withObject, {}, false);
            withInt = m->addSequence("I" + n, withInt, {}, false);
        }
        else
        {
            withObject = m->addDictionary("O" + n, b(BuiltinKind::Int), {}, withObject, {}, false);
            withInt = m->addDictionary("I" + n, b(BuiltinKind::Int), {}, withInt, {}, false);
        }
    }
    // Both variables start at the opposite of the expected answer, so the test fails if the lambda
    // never runs or does not store its results.
    bool objectCarries = false;
    bool intCarries = true;
    // Only the two queries run inside the helper. The chains are built before it and the results
    // are checked after it.
    MorvTest::onSmallStack(
        [&]
        {
            objectCarries = withObject->carriesClasses();
            intCarries = withInt->carriesClasses();
        });
    EXPECT_TRUE(objectCarries);
    EXPECT_FALSE(intCarries);
}

// A proxy shares the identifier of its class declaration and takes over its local flag, but the
// other facts differ: the proxy needs 2 bytes and carries no classes, the class itself needs 4 and
// does. Neither declaration has a definition here, and the answers do not need one.
TEST_F(SyntaxTreeTest, ProxyAndClassDeclarationTypes)
{
    ModulePtr m = unit->addModule("M");
    ClassDeclPtr i = m->addClassDecl("I", true, false);
    ClassDeclPtr l = m->addClassDecl("L", true, true);
    // Proxies are constructed directly, not through an add call, so they become no part of the
    // module's contents.
    ProxyPtr p = new Proxy(i);
    ProxyPtr lp = new Proxy(l);
    EXPECT_EQ(p->typeIdentifier(), "::M::I");
    EXPECT_FALSE(p->isLocal());
    EXPECT_TRUE(lp->isLocal());
    EXPECT_FALSE(p->carriesClasses());
    EXPECT_EQ(p->minEncodedSize(), 2u);
    EXPECT_TRUE(p->isVariableSize());
    EXPECT_TRUE(p->classDecl() == i);

    EXPECT_EQ(i->typeIdentifier(), "::M::I");
    EXPECT_TRUE(i->carriesClasses());
    EXPECT_EQ(i->minEncodedSize(), 4u);
    EXPECT_TRUE(i->isVariableSize());
}

// Several kinds share one code and are told apart by name only. Declarations and definitions of
// classes and interfaces, local or not, all have ClassType, and parameters and data members share
// DataOrParam.
TEST_F(SyntaxTreeTest, KindNamesAndCodes)
{
    ModulePtr m = unit->addModule("M");
    ClassDefPtr c = m->addClassDef("C", false, {}, false);
    // Created ahead of the table because two rows need it: the operation itself and the parameter
    // added to it.
    OperationPtr op = c->addOperation("op", nullptr, OperationMode::Normal);
    struct Case
    {
        ContainedPtr node;
        string kindName;
        KindCode code;
    } cases[] = {
        {m, "module", KindCode::Module},
        {c, "class", KindCode::ClassType},
        {c->declaration(), "class", KindCode::ClassType},
        {m->addClassDef("I", true, {}, false), "interface", KindCode::ClassType},
        {m->addClassDef("LI", true, {}, true), "local interface", KindCode::ClassType},
        {m->addClassDecl("LC", false, true), "local class", KindCode::ClassType},
        {m->addException("E", nullptr, false), "exception", KindCode::Exception},
        {m->addStruct("S", false), "struct", KindCode::Struct},
        {m->addSequence("Q", b(BuiltinKind::Int), {}, false), "sequence", KindCode::Sequence},
        {m->addDictionary("D", b(BuiltinKind::Int), {}, b(BuiltinKind::Int), {}, false), "dictionary",
         KindCode::Dictionary},
        {m->addEnum("En", false), "enumeration", KindCode::Enum},
        {m->addEnumerator("A"), "enumerator", KindCode::Enumerator},
        {m->addConst("K", b(BuiltinKind::Int), {}, b(BuiltinKind::Long), "1", "1"), "constant", KindCode::Const},
        {op, "operation", KindCode::Operation},
        {op->addParameter("p", b(BuiltinKind::Int), false), "parameter declaration", KindCode::DataOrParam},
        {c->addDataMember("d", b(BuiltinKind::Int)), "data member", KindCode::DataOrParam},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(k.node->kindName(), k.kindName) << k.node->scopedName();
        EXPECT_EQ(k.node->kindCode(), k.code) << k.node->scopedName();
    }
    // Fixes the numbers behind two codes, which the comparisons by enumerator above would not
    // notice changing.
    EXPECT_EQ(static_cast<int>(KindCode::DataOrParam), 10);
    EXPECT_EQ(static_cast<int>(KindCode::Const), 11);
}

// Asks each kind of node whether it names a given type directly: as element, key, value, constant
// type, return type, thrown exception or member type. Containing is not referencing, so module M
// does not reference its own S, and S does not reference itself.
TEST_F(SyntaxTreeTest, ReferencesMatchTypesByScopedName)
{
    ModulePtr m = unit->addModule("M");
    StructPtr s = m->addStruct("S", false);
    StructPtr other = m->addStruct("T", false);
    ExceptionPtr e = m->addException("E", nullptr, false);
    ClassDefPtr c = m->addClassDef("C", false, {}, false);
    OperationPtr returnsS = c->addOperation("f", s, OperationMode::Normal);
    OperationPtr throwsE = c->addOperation("g", nullptr, OperationMode::Normal);
    // The operation returns nothing, so the throws list is the only place where its reference to E
    // can come from.
    throwsE->setThrowsList({e});

    struct Case
    {
        ContainedPtr node;
        ContainedPtr target;
        bool references;
    } cases[] = {
        {m->addSequence("Q", s, {}, false), s, true},
        {m->addSequence("Q2", other, {}, false), s, false},
        {m->addDictionary("D1", s, {}, b(BuiltinKind::Int), {}, false), s, true},
        {m->addDictionary("D2", b(BuiltinKind::Int), {}, s, {}, false), s, true},
        {m->addDictionary("D3", b(BuiltinKind::Int), {}, other, {}, false), s, false},
        {m->addConst("K", s, {}, nullptr, "x", "x", NodeOrigin::Placeholder), s, true},
        {returnsS, s, true},
        {returnsS, e, false},
        {throwsE, e, true},
        {throwsE->addParameter("p", s, false), s, true},
        {c->addDataMember("d", s), s, true},
        {c->addDataMember("i", b(BuiltinKind::Int)), s, false},
        {m, s, false},
        {s, s, false},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(k.node->references(k.target), k.references) << k.node->scopedName();
    }
}

// The plain query wants the whole entry: neither the longer "deprecated" nor the bare prefix
// "cpp:" matches. The prefix query hands back the complete entry, and the first one when several
// match, as cpp:array would here.
TEST_F(SyntaxTreeTest, MetadataQueries)
{
    ConstPtr k = unit->addModule("M")->addConst("K", b(BuiltinKind::Int), {"t"}, b(BuiltinKind::Long), "1", "1");
    k->setMetadata({"cpp:type:wstring", "deprecate", "cpp:array"});
    EXPECT_TRUE(k->hasMetadataEntry("deprecate"));
    EXPECT_FALSE(k->hasMetadataEntry("deprecated"));
    EXPECT_FALSE(k->hasMetadataEntry("cpp:"));
    string entry = "untouched";
    EXPECT_TRUE(k->metadataWithPrefix("cpp:", entry));
    EXPECT_EQ(entry, "cpp:type:wstring") << "the first entry with the prefix";
    // The output string is reset to a known text so that the next check can prove that a failed
    // search leaves it unchanged.
    entry = "untouched";
    EXPECT_FALSE(k->metadataWithPrefix("java:", entry));
    EXPECT_EQ(entry, "untouched");
    // The type metadata was given at creation and is not replaced by the later setMetadata call,
    // which concerns the constant itself.
    EXPECT_EQ(k->typeMetadata(), StringList{"t"});
    EXPECT_EQ(k->value(), "1");
}

// Metadata changes the effective mode in one combination here: an idempotent operation with the
// exact entry nonmutating counts as nonmutating. A normal operation with the same entry stays
// normal, and nonmutating:x does not match.
TEST_F(SyntaxTreeTest, EffectiveModeOfOperations)
{
    ClassDefPtr c = unit->addModule("M")->addClassDef("I", true, {}, false);
    struct Case
    {
        OperationMode mode;
        StringList metadata;
        OperationMode effective;
    } cases[] = {
        {OperationMode::Normal, {}, OperationMode::Normal},
        {OperationMode::Normal, {"nonmutating"}, OperationMode::Normal},
        {OperationMode::Nonmutating, {}, OperationMode::Nonmutating},
        {OperationMode::Idempotent, {}, OperationMode::Idempotent},
        {OperationMode::Idempotent, {"nonmutating"}, OperationMode::Nonmutating},
        {OperationMode::Idempotent, {"nonmutating:x"}, OperationMode::Idempotent},
    };
    int n = 0;
    for (const Case& k : cases)
    {
        OperationPtr op = c->addOperation("op" + to_string(n++), nullptr, k.mode);
        op->setMetadata(k.metadata);
        // The declared mode must stay what was written; just the effective one takes the metadata
        // into account.
        EXPECT_EQ(op->mode(), k.mode);
        EXPECT_EQ(op->effectiveMode(), k.effective) << op->name();
    }
}

// Splits an operation into what goes in and what comes out. Return value, out parameters and
// thrown exceptions count as outputs, so an operation without a result still has outputs if it
// throws. An Object as out parameter affects the output answer and leaves the input answer false.
TEST_F(SyntaxTreeTest, OperationQueries)
{
    ModulePtr m = unit->addModule("M");
    ClassDefPtr c = m->addClassDef("I", true, {}, false);
    ExceptionPtr e = m->addException("E", nullptr, false);
    TypePtr obj = b(BuiltinKind::Object), i = b(BuiltinKind::Int);
    struct Param
    {
        TypePtr type;
        bool out;
    };
    struct Case
    {
        TypePtr returnType;
        vector<Param> params;
        bool throws;
        bool inCarry, outCarry, outputs;
    } cases[] = {
        {nullptr, {}, false, false, false, false},
        {nullptr, {{obj, false}}, false, true, false, false},
        {nullptr, {{i, false}, {obj, true}}, false, false, true, true},
        {obj, {{i, false}}, false, false, true, true},
        {i, {}, false, false, false, true},
        {nullptr, {{i, false}}, true, false, false, true},
    };
    int n = 0;
    for (const Case& k : cases)
    {
        OperationPtr op = c->addOperation("op" + to_string(n++), k.returnType, OperationMode::Normal);
        int p = 0;
        for (const Param& param : k.params)
        {
            op->addParameter("p" + to_string(p++), param.type, param.out);
        }
        if (k.throws)
        {
            // The same exception is listed twice to show that the list is stored without removing
            // repeats. E has no members, so throwing it adds an output but no classes.
            op->setThrowsList({e, e});
        }
        SCOPED_TRACE(op->name());
        EXPECT_EQ(op->parameters().size(), k.params.size());
        EXPECT_EQ(op->throwsList().size(), k.throws ? 2u : 0u) << "duplicates are kept as written";
        EXPECT_EQ(op->inParamsCarryClasses(), k.inCarry);
        EXPECT_EQ(op->outputsCarryClasses(), k.outCarry);
        EXPECT_EQ(op->hasOutputs(), k.outputs);
    }
    EXPECT_TRUE(c->hasOperations());
    EXPECT_FALSE(c->hasDataMembers());
}

// The two chain queries run in opposite directions: base exceptions are listed from the nearest up
// to the root, while data members start with those of the root and end with the exception's own.
TEST_F(SyntaxTreeTest, ExceptionChainQueries)
{
    ModulePtr m = unit->addModule("M");
    ExceptionPtr root = m->addException("Root", nullptr, false);
    root->addDataMember("r", b(BuiltinKind::Object));
    ExceptionPtr mid = m->addException("Mid", root, false);
    mid->addDataMember("m", b(BuiltinKind::Int));
    ExceptionPtr leaf = m->addException("Leaf", mid, true);
    leaf->addDataMember("l", b(BuiltinKind::Int));
    ExceptionPtr unrelated = m->addException("Other", nullptr, false);

    // The extra parentheses around the expected vector are needed: the preprocessor splits macro
    // arguments at commas inside braces.
    EXPECT_EQ(scopedNames(asContained(leaf->allBaseExceptions())), (vector<string>{"::M::Mid", "::M::Root"}));
    EXPECT_EQ(scopedNames(asContained(leaf->allDataMembers())),
              (vector<string>{"::M::Root::r", "::M::Mid::m", "::M::Leaf::l"}));
    EXPECT_EQ(scopedNames(asContained(leaf->dataMembers())), (vector<string>{"::M::Leaf::l"}));
    // The only Object member sits in Root, two levels up, so the query has to go beyond the direct
    // base.
    EXPECT_TRUE(leaf->carriesClasses()) << "through the base";
    EXPECT_FALSE(unrelated->carriesClasses());
    EXPECT_TRUE(leaf->isLocal());
    EXPECT_TRUE(leaf->baseException() == mid);

    // The relation is strict and has a direction: an exception is not its own base, a derived one
    // is not a base of its root, and a null argument gives false instead of failing.
    struct Case
    {
        ExceptionPtr base, derived;
        bool isBase;
    } cases[] = {{root, leaf, true},  {mid, leaf, true},        {leaf, leaf, false},
                 {leaf, root, false}, {unrelated, leaf, false}, {root, nullptr, false}};
    for (const Case& k : cases)
    {
        EXPECT_EQ(k.base->isBaseOf(k.derived), k.isBase) << k.base->name();
    }
}

// A node copies file, line, comment and include level from the unit when it is added, so the order
// of markers and add calls decides what each node reports.
TEST_F(SyntaxTreeTest, NodesRecordTheParseStateAtCreation)
{
    unit->applyLineMarker("#line 12 \"/work/t/a.zeq\"");
    // The comment is cleaned before it is stored: the leading star and the blanks around the text
    // are gone in the expected "Doc".
    unit->setPendingComment("* Doc ");
    ModulePtr m = unit->addModule("M");
    EXPECT_EQ(m->file(), "/work/t/a.zeq");
    EXPECT_EQ(m->line(), "11") << "the marker's own newline is not counted yet";
    EXPECT_EQ(m->comment(), "Doc");
    EXPECT_EQ(m->includeLevel(), 0);
    EXPECT_TRUE(m->definitionContext() == unit->activeDefinitionContext());
    EXPECT_TRUE(m->unit() == unit);

    ModulePtr n = unit->addModule("N");
    EXPECT_EQ(n->comment(), "") << "a comment belongs to the next definition only";

    // Switching to another file without leaving the first counts as an include, which raises the
    // level to 1 and gives the nodes that follow a different definition context.
    unit->applyLineMarker("#line 1 \"/work/t/b.zeq\"");
    unit->advanceLine();
    ModulePtr inc = unit->addModule("Inc");
    EXPECT_EQ(inc->file(), "/work/t/b.zeq");
    EXPECT_EQ(inc->line(), "1");
    EXPECT_EQ(inc->includeLevel(), 1);
    EXPECT_EQ(inc->definitionContext()->includeDepth(), 1);
    EXPECT_FALSE(inc->definitionContext() == m->definitionContext());
}

// Two calls with the same name give two nodes, and comparison looks at the scoped name, not the
// node. Equal names therefore compare equal, and neither is less than the other.
TEST_F(SyntaxTreeTest, ContainedComparesByScopedName)
{
    ModulePtr a = unit->addModule("A");
    ModulePtr a2 = unit->addModule("A");
    ModulePtr bm = unit->addModule("B");
    EXPECT_TRUE(*a == *a2);
    EXPECT_TRUE(*a < *bm);
    EXPECT_FALSE(*bm < *a);
    EXPECT_FALSE(*a < *a2);
}

// ----------------------------------------------------------------------
// Traversal
// ----------------------------------------------------------------------

class Recorder : public ParserVisitor
{
public:
    // The enter functions return whether the walk should go on into the contents. The on functions
    // have no such result.
    bool enterUnit(const UnitPtr&) override
    {
        events.push_back("enterUnit");
        return true;
    }
    void leaveUnit(const UnitPtr&) override { events.push_back("leaveUnit"); }
    // The event is recorded before the decision, so a skipped module still leaves its enter line.
    // The comparison uses the plain name, not the scoped one.
    bool enterModule(const ModulePtr& p) override
    {
        events.push_back("enterModule " + p->scopedName());
        return p->name() != skipModule;
    }
    void leaveModule(const ModulePtr& p) override { events.push_back("leaveModule " + p->scopedName()); }
    void onClassDecl(const ClassDeclPtr& p) override { events.push_back("onClassDecl " + p->scopedName()); }
    bool enterClassDef(const ClassDefPtr& p) override
    {
        events.push_back("enterClassDef " + p->scopedName());
        return true;
    }
    void leaveClassDef(const ClassDefPtr& p) override { events.push_back("leaveClassDef " + p->scopedName()); }
    bool enterException(const ExceptionPtr& p) override
    {
        events.push_back("enterException " + p->scopedName());
        return true;
    }
    void leaveException(const ExceptionPtr& p) override { events.push_back("leaveException " + p->scopedName()); }
    bool enterStruct(const StructPtr& p) override
    {
        events.push_back("enterStruct " + p->scopedName());
        return true;
    }
    void leaveStruct(const StructPtr& p) override { events.push_back("leaveStruct " + p->scopedName()); }
    void onOperation(const OperationPtr& p) override { events.push_back("onOperation " + p->scopedName()); }
    // Overridden so that a visited parameter would show up in the events; the expected lists
    // contain no such line.
    void onParamDecl(const ParamDeclPtr& p) override { events.push_back("onParamDecl " + p->scopedName()); }
    void onDataMember(const DataMemberPtr& p) override { events.push_back("onDataMember " + p->scopedName()); }
    void onSequence(const SequencePtr& p) override { events.push_back("onSequence " + p->scopedName()); }
    void onDictionary(const DictionaryPtr& p) override { events.push_back("onDictionary " + p->scopedName()); }
    void onEnum(const EnumPtr& p) override { events.push_back("onEnum " + p->scopedName()); }
    void onConst(const ConstPtr& p) override { events.push_back("onConst " + p->scopedName()); }

    vector<string> events;
    string skipModule;
};

// Puts one definition of each walked kind into a module and expects the order in which they were
// added. The module-level enumerator and the operation's parameters produce no events of their
// own.
TEST_F(SyntaxTreeTest, WalkVisitsEveryKindInContentsOrder)
{
    ModulePtr m = unit->addModule("M");
    m->addSequence("Q", b(BuiltinKind::Int), {}, false);
    m->addDictionary("D", b(BuiltinKind::Int), {}, b(BuiltinKind::Int), {}, false);
    EnumPtr e = m->addEnum("E", false);
    e->setEnumerators({m->addEnumerator("A")});
    m->addConst("K", b(BuiltinKind::Int), {}, b(BuiltinKind::Long), "1", "1");
    ExceptionPtr x = m->addException("X", nullptr, false);
    x->addDataMember("xm", b(BuiltinKind::Int));
    StructPtr s = m->addStruct("S", false);
    s->addDataMember("sm", b(BuiltinKind::Int));
    ClassDefPtr c = m->addClassDef("C", false, {}, false);
    c->addDataMember("first", b(BuiltinKind::Int));
    OperationPtr op = c->addOperation("op", nullptr, OperationMode::Normal);
    // Three parameters are added, yet the walk reports just onOperation for the operation. A
    // visitor that needs them has to ask the operation.
    for (const char* p : {"p1", "p2", "p3"})
    {
        op->addParameter(p, b(BuiltinKind::Int), false);
    }
    c->addDataMember("second", b(BuiltinKind::Int));

    Recorder r;
    unit->visit(&r, false);
    // onClassDecl follows leaveClassDef because no forward declaration was written: the
    // declaration then comes after the definition in the module's contents.
    EXPECT_EQ(r.events, (vector<string>{
                            "enterUnit",
                            "enterModule ::M",
                            "onSequence ::M::Q",
                            "onDictionary ::M::D",
                            "onEnum ::M::E",
                            "onConst ::M::K",
                            "enterException ::M::X",
                            "onDataMember ::M::X::xm",
                            "leaveException ::M::X",
                            "enterStruct ::M::S",
                            "onDataMember ::M::S::sm",
                            "leaveStruct ::M::S",
                            "enterClassDef ::M::C",
                            "onDataMember ::M::C::first",
                            "onOperation ::M::C::op",
                            "onDataMember ::M::C::second",
                            "leaveClassDef ::M::C",
                            "onClassDecl ::M::C",
                            "leaveModule ::M",
                            "leaveUnit",
                        }));
}

// A false result drops both the contents and the matching leave call, so a visitor must not rely
// on leave to undo something it did before returning false. The walk goes on with the next module.
TEST_F(SyntaxTreeTest, EnterReturningFalseSkipsContentsAndLeave)
{
    ModulePtr m = unit->addModule("M");
    m->addEnum("E", false);
    unit->addModule("After")->addEnum("F", false);

    Recorder r;
    r.skipModule = "M";
    unit->visit(&r, false);
    EXPECT_EQ(r.events, (vector<string>{"enterUnit", "enterModule ::M", "enterModule ::After", "onEnum ::After::F",
                                        "leaveModule ::After", "leaveUnit"}));
}

// With a forward declaration the node is already in the contents when the class is defined. The
// definition takes over that node and adds no second one, so the declaration is reported once,
// ahead of the definition.
TEST_F(SyntaxTreeTest, ForwardDeclarationIsVisitedOnceBeforeTheDefinition)
{
    ModulePtr m = unit->addModule("M");
    ClassDeclPtr first = m->addClassDecl("I", true, false);
    EXPECT_TRUE(m->addClassDecl("I", true, false) == first) << "repeated declarations share one node";
    ClassDefPtr def = m->addClassDef("I", true, {}, false);
    EXPECT_TRUE(def->declaration() == first);
    EXPECT_TRUE(first->definition() == def);

    Recorder r;
    // A walk may start at any module; it then begins with that module and has no unit events.
    m->visit(&r, false);
    EXPECT_EQ(r.events, (vector<string>{"enterModule ::M", "onClassDecl ::M::I", "enterClassDef ::M::I",
                                        "leaveClassDef ::M::I", "leaveModule ::M"}));
}

// Each opening is a node of its own holding just what was added through it, so the contents of M
// are not merged and N keeps its place between the two.
TEST_F(SyntaxTreeTest, ReopenedModuleIsVisitedPerOpening)
{
    unit->addModule("M")->addEnum("E1", false);
    unit->addModule("N")->addEnum("E2", false);
    unit->addModule("M")->addEnum("E3", false);

    Recorder r;
    unit->visit(&r, true);
    EXPECT_EQ(r.events, (vector<string>{"enterUnit", "enterModule ::M", "onEnum ::M::E1", "leaveModule ::M",
                                        "enterModule ::N", "onEnum ::N::E2", "leaveModule ::N", "enterModule ::M",
                                        "onEnum ::M::E3", "leaveModule ::M", "leaveUnit"}));
}

// The second argument of visit decides whether nodes from included files are reported. Each node
// is judged by the include level it recorded when it was added, not by that of its container.
TEST_F(SyntaxTreeTest, IncludeLevelFilterJudgesEachNode)
{
    // module Both is opened in the main file and again in an included file;
    // module Inc only in the included file.
    ModulePtr both = unit->addModule("Both");
    both->addEnum("Main", false);
    unit->applyLineMarker("#line 1 \"/work/t/inc.zeq\"");
    ModulePtr inc = unit->addModule("Inc");
    inc->addEnum("InInc", false);
    // Added through the handle from the main file while the included file is current, so this
    // enumeration has level 1 inside a module of level 0.
    both->addEnum("FromInclude", false);
    // Going back to the main file ends the include, so Later is at level 0 again and passes the
    // filter.
    unit->applyLineMarker("#line 2 \"/work/t/a.zeq\"");
    both->addEnum("Later", false);

    // Inc was opened inside the include, so the filter drops it whole, without even an enter
    // event, while Both is entered and loses just FromInclude.
    Recorder mainOnly;
    unit->visit(&mainOnly, false);
    EXPECT_EQ(mainOnly.events, (vector<string>{"enterUnit", "enterModule ::Both", "onEnum ::Both::Main",
                                               "onEnum ::Both::Later", "leaveModule ::Both", "leaveUnit"}));

    // Order follows containers, not time: FromInclude was added after Inc was opened, yet comes
    // before it because it belongs to Both.
    Recorder everything;
    unit->visit(&everything, true);
    EXPECT_EQ(everything.events,
              (vector<string>{"enterUnit", "enterModule ::Both", "onEnum ::Both::Main", "onEnum ::Both::FromInclude",
                              "onEnum ::Both::Later", "leaveModule ::Both", "enterModule ::Inc", "onEnum ::Inc::InInc",
                              "leaveModule ::Inc", "leaveUnit"}));
}

} // namespace
