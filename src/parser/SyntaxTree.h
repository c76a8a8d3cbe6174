#ifndef MORV_SYNTAX_TREE_H
#define MORV_SYNTAX_TREE_H

// The syntax tree of one translated Morv file: the node classes, the Unit at
// its root (registry, built-in types, parse state) and the visitor interface.
//
// Nodes hold their container and the types they use, and containers hold
// their contents, so the tree is full of reference cycles. Unit::destroy
// breaks them; it must run before the last outside handle to the Unit goes.

#include "support/Handle.h"
#include "support/Shared.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Morv
{

class GrammarBase;
class SyntaxTreeBase;
class Type;
class Builtin;
class Proxy;
class Container;
class Unit;
class Contained;
class Module;
class Constructed;
class ClassDecl;
class ClassDef;
class Exception;
class Struct;
class Sequence;
class Dictionary;
class Enum;
class Enumerator;
class Const;
class Operation;
class ParamDecl;
class DataMember;
class DefinitionContext;
class ParserVisitor;

typedef ZeqUtil::Handle<GrammarBase> GrammarBasePtr;
typedef ZeqUtil::Handle<SyntaxTreeBase> SyntaxTreeBasePtr;
typedef ZeqUtil::Handle<Type> TypePtr;
typedef ZeqUtil::Handle<Builtin> BuiltinPtr;
typedef ZeqUtil::Handle<Proxy> ProxyPtr;
typedef ZeqUtil::Handle<Container> ContainerPtr;
typedef ZeqUtil::Handle<Unit> UnitPtr;
typedef ZeqUtil::Handle<Contained> ContainedPtr;
typedef ZeqUtil::Handle<Module> ModulePtr;
typedef ZeqUtil::Handle<Constructed> ConstructedPtr;
typedef ZeqUtil::Handle<ClassDecl> ClassDeclPtr;
typedef ZeqUtil::Handle<ClassDef> ClassDefPtr;
typedef ZeqUtil::Handle<Exception> ExceptionPtr;
typedef ZeqUtil::Handle<Struct> StructPtr;
typedef ZeqUtil::Handle<Sequence> SequencePtr;
typedef ZeqUtil::Handle<Dictionary> DictionaryPtr;
typedef ZeqUtil::Handle<Enum> EnumPtr;
typedef ZeqUtil::Handle<Enumerator> EnumeratorPtr;
typedef ZeqUtil::Handle<Const> ConstPtr;
typedef ZeqUtil::Handle<Operation> OperationPtr;
typedef ZeqUtil::Handle<ParamDecl> ParamDeclPtr;
typedef ZeqUtil::Handle<DataMember> DataMemberPtr;
typedef ZeqUtil::Handle<DefinitionContext> DefinitionContextPtr;

typedef std::list<TypePtr> TypeList;
typedef std::list<BuiltinPtr> BuiltinList;
typedef std::list<ContainerPtr> ContainerList;
typedef std::list<ContainedPtr> ContainedList;
typedef std::list<ModulePtr> ModuleList;
typedef std::list<ConstructedPtr> ConstructedList;
typedef std::list<ClassDeclPtr> ClassDeclList;
typedef std::list<ClassDefPtr> ClassDefList;
typedef std::list<ExceptionPtr> ExceptionList;
typedef std::list<StructPtr> StructList;
typedef std::list<SequencePtr> SequenceList;
typedef std::list<DictionaryPtr> DictionaryList;
typedef std::list<EnumPtr> EnumList;
typedef std::list<EnumeratorPtr> EnumeratorList;
typedef std::list<ConstPtr> ConstList;
typedef std::list<OperationPtr> OperationList;
typedef std::list<ParamDeclPtr> ParamDeclList;
typedef std::list<DataMemberPtr> DataMemberList;
typedef std::list<std::string> StringList;

// The process-wide current parse state: set by Unit::parse for the length of
// one parse and null otherwise. The scanner and the grammar reach the tree
// through it.
extern Unit* currentUnit;

// ----------------------------------------------------------------------
// Base of every grammar semantic value: tree nodes and token records.
// ----------------------------------------------------------------------

class GrammarBase : public ZeqUtil::SimpleShared
{
public:
    ~GrammarBase() override = default;
};

// ----------------------------------------------------------------------
// A text that does not change, shared by the nodes that record it: every
// definition records the name of its file.
// ----------------------------------------------------------------------

class SharedText : public ZeqUtil::SimpleShared
{
public:
    explicit SharedText(const std::string& t) : text(t) {}
    const std::string text;
};
typedef ZeqUtil::Handle<SharedText> SharedTextPtr;

// ----------------------------------------------------------------------
// DefinitionContext: facts about one source file being read.
// ----------------------------------------------------------------------

class DefinitionContext : public ZeqUtil::SimpleShared
{
public:
    explicit DefinitionContext(int includeDepth);
    ~DefinitionContext() override;

    int includeDepth() const;
    const std::string& fileName() const;
    void setFileName(const std::string&);
    bool definitionSeen() const;
    void markDefinitionSeen();
    StringList globalMetadata() const;
    void setGlobalMetadata(const StringList&);
    // Adds entries at the end without copying the list (a file may hold
    // many blocks of global metadata).
    void appendGlobalMetadata(const StringList&);

private:
    int _includeDepth;
    StringList _globalMetadata;
    std::string _fileName;
    bool _definitionSeen;
};

// ----------------------------------------------------------------------
// Visitor interface. Every enter operation decides whether the contents of
// that node (and its leave operation) are visited.
// ----------------------------------------------------------------------

class ParserVisitor
{
public:
    virtual ~ParserVisitor() = default;
    virtual bool enterUnit(const UnitPtr&) { return true; }
    virtual void leaveUnit(const UnitPtr&) {}
    virtual bool enterModule(const ModulePtr&) { return true; }
    virtual void leaveModule(const ModulePtr&) {}
    virtual void onClassDecl(const ClassDeclPtr&) {}
    virtual bool enterClassDef(const ClassDefPtr&) { return true; }
    virtual void leaveClassDef(const ClassDefPtr&) {}
    virtual bool enterException(const ExceptionPtr&) { return true; }
    virtual void leaveException(const ExceptionPtr&) {}
    virtual bool enterStruct(const StructPtr&) { return true; }
    virtual void leaveStruct(const StructPtr&) {}
    virtual void onOperation(const OperationPtr&) {}
    virtual void onParamDecl(const ParamDeclPtr&) {}
    virtual void onDataMember(const DataMemberPtr&) {}
    virtual void onSequence(const SequencePtr&) {}
    virtual void onDictionary(const DictionaryPtr&) {}
    virtual void onEnum(const EnumPtr&) {}
    virtual void onConst(const ConstPtr&) {}
};

// ----------------------------------------------------------------------
// Enumerations of the data model.
// ----------------------------------------------------------------------

enum class BuiltinKind
{
    Byte,
    Bool,
    Short,
    Int,
    Long,
    Float,
    Double,
    String,
    Object,
    ObjectProxy,
    LocalObject
};

enum class OperationMode
{
    Normal = 0,
    Nonmutating = 1,
    Idempotent = 2
};

// Whether a definition carries a name written in the input or a placeholder
// made to keep parsing after a syntax error.
enum class NodeOrigin
{
    Real,
    Placeholder
};

// The kind codes of named definitions. Parameters and data members share one
// code; no definition has the code 9.
enum class KindCode
{
    Sequence = 0,
    Dictionary = 1,
    Enum = 2,
    Enumerator = 3,
    Module = 4,
    ClassType = 5,
    Exception = 6,
    Struct = 7,
    Operation = 8,
    DataOrParam = 10,
    Const = 11
};

// ----------------------------------------------------------------------
// SyntaxTreeBase
// ----------------------------------------------------------------------

class SyntaxTreeBase : public GrammarBase
{
public:
    ~SyntaxTreeBase() override;
    virtual void destroy();
    virtual void visit(ParserVisitor*, bool all);

    UnitPtr unit() const;
    DefinitionContextPtr definitionContext() const;

protected:
    explicit SyntaxTreeBase(const UnitPtr&);

    UnitPtr _unit;
    DefinitionContextPtr _definitionContext;
};

// ----------------------------------------------------------------------
// Type and its type protocol
// ----------------------------------------------------------------------

class Type : public virtual SyntaxTreeBase
{
public:
    virtual bool isLocal() const = 0;
    virtual std::string typeIdentifier() const = 0;
    virtual bool carriesClasses() const = 0;
    virtual std::size_t minEncodedSize() const = 0;
    virtual bool isVariableSize() const = 0;

protected:
    explicit Type(const UnitPtr&);
};

class Builtin : public virtual Type
{
public:
    bool isLocal() const override;
    std::string typeIdentifier() const override;
    bool carriesClasses() const override;
    std::size_t minEncodedSize() const override;
    bool isVariableSize() const override;

    BuiltinKind kind() const;
    std::string kindKeyword() const;

    // The built-in written as this keyword in Morv text (exact case); false
    // when the text names no built-in.
    static bool kindOfKeyword(const std::string&, BuiltinKind&);

protected:
    Builtin(const UnitPtr&, BuiltinKind);
    friend class Unit;

    BuiltinKind _kind;
};

// The proxy type of a class or interface (written with a trailing *).
class Proxy : public virtual Type
{
public:
    explicit Proxy(const ClassDeclPtr&);

    bool isLocal() const override;
    std::string typeIdentifier() const override;
    bool carriesClasses() const override;
    std::size_t minEncodedSize() const override;
    bool isVariableSize() const override;

    ClassDeclPtr classDecl() const;

protected:
    ClassDeclPtr _classDecl;
};

// ----------------------------------------------------------------------
// Container
// ----------------------------------------------------------------------

class Container : public virtual SyntaxTreeBase
{
public:
    void destroy() override;
    void visit(ParserVisitor*, bool all) override;

    // Creation of definitions inside this container. Each applies the name
    // rules and reports violations through the parse state; a null result
    // means nothing was made (the grammar then parses the body, if any, in
    // this container). Structures, sequences, enumerations, enumerators
    // and exceptions are made in spite of any report; a dictionary is not
    // made with an illegal key, nor a constant that fails a type check.
    ModulePtr addModule(const std::string& name);
    ClassDefPtr addClassDef(const std::string& name, bool isInterface, const ClassDefList& bases, bool isLocal);
    ClassDeclPtr addClassDecl(const std::string& name, bool isInterface, bool isLocal);
    ExceptionPtr addException(const std::string& name, const ExceptionPtr& base, bool isLocal,
                              NodeOrigin origin = NodeOrigin::Real);
    StructPtr addStruct(const std::string& name, bool isLocal, NodeOrigin origin = NodeOrigin::Real);
    SequencePtr addSequence(const std::string& name, const TypePtr& elementType, const StringList& elementMetadata,
                            bool isLocal, NodeOrigin origin = NodeOrigin::Real);
    DictionaryPtr addDictionary(const std::string& name, const TypePtr& keyType, const StringList& keyMetadata,
                                const TypePtr& valueType, const StringList& valueMetadata, bool isLocal,
                                NodeOrigin origin = NodeOrigin::Real);
    EnumPtr addEnum(const std::string& name, bool isLocal, NodeOrigin origin = NodeOrigin::Real);
    EnumeratorPtr addEnumerator(const std::string& name);
    ConstPtr addConst(const std::string& name, const TypePtr& type, const StringList& typeMetadata,
                      const SyntaxTreeBasePtr& valueNode, const std::string& valueText, const std::string& literalText,
                      NodeOrigin origin = NodeOrigin::Real);

    // Lookup of names as written, from this container outward.
    TypeList resolveType(const std::string& name, bool report = true);
    TypeList resolveUserType(const std::string& name, bool report = true);
    ContainedList resolveName(const std::string& name, bool report = true);
    ExceptionPtr resolveException(const std::string& name, bool report = true);
    bool checkMeaningUnchanged(const std::string& name, const ContainedPtr& definition);

    // The prefix of the scoped names of the definitions directly inside:
    // "::" for the Unit, the scoped name and "::" for any other container.
    std::string innerScopePrefix() const;

    const ContainedList& contents() const;
    ClassDefList classes() const;

    bool containsNonLocalClassDecl() const;
    bool containsNonLocalClassDef() const;
    bool containsNonLocalException() const;
    bool containsClassDecl() const;
    bool containsClassDef() const;
    bool containsConcreteClassDef() const;
    bool containsMetadata(const std::string& entry) const;

protected:
    explicit Container(const UnitPtr&);

    void visitContents(ParserVisitor*, bool all);

    // The name rules shared by the add operations; each reports through the
    // parse state and returns false when the rule fails.
    bool checkReservedPrefix(const std::string& name) const;
    bool checkEnclosingModuleNames(const std::string& name, const std::string& kindWord) const;
    bool checkModuleScope(const std::string& name, const std::string& kindWord) const;
    bool checkClassConsistency(const std::string& name, const std::string& earlierWas, bool isInterface,
                               bool earlierIsInterface, bool isLocal, bool earlierIsLocal) const;

    // The definitions already registered under the scoped name that a new
    // definition of this name inside this container would get (every
    // spelling of it unless names are case sensitive). The registry's own
    // list: a definition made while it is held joins it at the end.
    const ContainedList& matchesOf(const std::string& name) const;
    // innerScopePrefix as the registry keys it: lowered unless names are
    // case sensitive. Every lookup in this container starts from it, and it
    // does not change once the node is made, so it is made on first use
    // (never during construction) and kept.
    const std::string& innerPrefixKey() const;
    // Whether scopedName is innerScopePrefix followed by name, judged
    // without making the prefix.
    bool joinsInside(const std::string& scopedName, const std::string& name) const;
    // The definitions registered under innerPrefixKey and name; the
    // registry's hash of the prefix (Unit::keyPrefixHash) is kept with it.
    const ContainedList& findInside(const std::string& name) const;
    // Whether name is another spelling of the name of the first match.
    bool differsInCase(const ContainedPtr& firstMatch, const std::string& name) const;
    // Reserved prefix, redefinition, enclosing modules and (when asked) the
    // module-scope rule, as every definition other than a module, class or
    // interface applies them. Only reports: those definitions are made anyway.
    void checkNewDefinition(const std::string& name, const std::string& kindWord, const std::string& messageWord,
                            bool moduleScopeOnly);

    // Keys compared with letters lowered, so N and n are one key.
    struct CaseInsensitiveLess
    {
        bool operator()(const std::string&, const std::string&) const;
    };

    ContainedList _contents;
    std::map<std::string, ContainedPtr, CaseInsensitiveLess> _introducedNames;

private:
    // The scoped name of the definition this container is, or an empty one
    // for the unit.
    const std::string& ownScopedName() const;

    mutable std::string _innerPrefixKey;
    mutable std::uint64_t _innerPrefixHash = 0;
};

// ----------------------------------------------------------------------
// Contained
// ----------------------------------------------------------------------

class Contained : public virtual SyntaxTreeBase
{
public:
    virtual KindCode kindCode() const = 0;
    virtual bool references(const ContainedPtr&) const = 0;
    virtual std::string kindName() const = 0;

    // The texts are references into the node: the generator asks for them
    // many times per definition.
    ContainerPtr container() const;
    const std::string& name() const;
    const std::string& scopedName() const;
    std::string scopePrefix() const;
    std::string flatScopePrefix() const;
    const std::string& file() const;
    const std::string& line() const;
    const std::string& comment() const;
    int includeLevel() const;

    const StringList& metadata() const;
    void setMetadata(const StringList&);
    bool hasMetadataEntry(const std::string&) const;
    bool metadataWithPrefix(const std::string& prefix, std::string& entry) const;

    bool operator<(const Contained&) const;
    bool operator==(const Contained&) const;

protected:
    // Records the position, comment and include level of the parse state
    // and registers the new node with the Unit under its scoped name.
    Contained(const ContainerPtr& container, const std::string& name);

    // True when the type is a named definition with the scoped name of c.
    static bool typeIs(const TypePtr& type, const ContainedPtr& c);

    ContainerPtr _container;
    std::string _name;
    std::string _scopedName;
    SharedTextPtr _file;
    std::string _line;
    std::string _comment;
    int _includeLevel;
    StringList _metadata;
};

// ----------------------------------------------------------------------
// Definitions
// ----------------------------------------------------------------------

class Module : public virtual Container, public virtual Contained
{
public:
    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;
    void visit(ParserVisitor*, bool all) override;

protected:
    Module(const ContainerPtr&, const std::string&);
    friend class Container;
};

class Constructed : public virtual Type, public virtual Contained
{
public:
    bool isLocal() const override;
    std::string typeIdentifier() const override;

protected:
    Constructed(const ContainerPtr&, const std::string&, bool isLocal);

    bool _local;
};

class ClassDecl : public virtual Constructed
{
public:
    void destroy() override;
    void visit(ParserVisitor*, bool all) override;

    bool carriesClasses() const override;
    std::size_t minEncodedSize() const override;
    bool isVariableSize() const override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    ClassDefPtr definition() const;
    bool isInterface() const;

protected:
    ClassDecl(const ContainerPtr&, const std::string&, bool isInterface, bool isLocal);
    friend class Container;
    friend class ClassDef;

    ClassDefPtr _definition;
    bool _interface;
};

class ClassDef : public virtual Container, public virtual Contained
{
public:
    virtual bool isLocal() const;

    void destroy() override;
    void visit(ParserVisitor*, bool all) override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    OperationPtr addOperation(const std::string& name, const TypePtr& returnType, OperationMode mode);
    DataMemberPtr addDataMember(const std::string& name, const TypePtr& type);

    ClassDeclPtr declaration() const;
    ClassDefList baseClasses() const;
    ClassDefList allBaseClasses() const;
    OperationList operations() const;
    OperationList allOperations() const;
    DataMemberList dataMembers() const;
    DataMemberList allDataMembers() const;
    bool isAbstract() const;
    bool isInterface() const;
    bool hasDataMembers() const;
    bool hasOperations() const;

    // Run by addClassDef before a class or interface with these bases is
    // made: reports bases that disagree in locality and operations inherited
    // from unrelated bases under one name. Only reports; never refuses.
    static void checkBases(const std::string& name, bool isInterface, bool isLocal, const ClassDefList& bases,
                           const UnitPtr& unit);

protected:
    ClassDef(const ContainerPtr&, const std::string&, bool isInterface, const ClassDefList& bases, bool isLocal);
    friend class Container;

    ClassDeclPtr _declaration;
    bool _interface;
    bool _hasDataMembers;
    bool _hasOperations;
    ClassDefList _bases;
    bool _local;
};

class Exception : public virtual Container, public virtual Contained
{
public:
    virtual bool isBaseOf(const ExceptionPtr&) const;
    virtual bool isLocal() const;

    void destroy() override;
    void visit(ParserVisitor*, bool all) override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    DataMemberPtr addDataMember(const std::string& name, const TypePtr& type);

    ExceptionPtr baseException() const;
    ExceptionList allBaseExceptions() const;
    DataMemberList dataMembers() const;
    DataMemberList allDataMembers() const;
    bool carriesClasses() const;

protected:
    Exception(const ContainerPtr&, const std::string&, const ExceptionPtr& base, bool isLocal);
    friend class Container;

    ExceptionPtr _base;
    bool _local;
};

class Struct : public virtual Container, public virtual Constructed
{
public:
    void visit(ParserVisitor*, bool all) override;

    bool carriesClasses() const override;
    std::size_t minEncodedSize() const override;
    bool isVariableSize() const override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    DataMemberPtr addDataMember(const std::string& name, const TypePtr& type);
    DataMemberList dataMembers() const;

protected:
    Struct(const ContainerPtr&, const std::string&, bool isLocal);
    friend class Container;

    // The three type facts of a structure follow from its members. They
    // are kept until the tree changes, so that structures nested in one
    // another (each member asking its own type again) cost one walk of the
    // type graph instead of one per path through it.
    struct Facts
    {
        std::size_t minEncodedSize = 0;
        bool carriesClasses = false;
        bool variableSize = false;
    };
    const Facts& facts() const;

    mutable Facts _facts;
    mutable std::uint64_t _factsVersion = 0;
    mutable bool _factsKnown = false;
    mutable bool _factsInProgress = false;
};

class Sequence : public virtual Constructed
{
public:
    void destroy() override;
    void visit(ParserVisitor*, bool all) override;

    bool carriesClasses() const override;
    std::size_t minEncodedSize() const override;
    bool isVariableSize() const override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    TypePtr elementType() const;
    StringList elementMetadata() const;

protected:
    Sequence(const ContainerPtr&, const std::string&, const TypePtr&, const StringList&, bool isLocal);
    friend class Container;

    TypePtr _elementType;
    StringList _elementMetadata;
};

class Dictionary : public virtual Constructed
{
public:
    void destroy() override;
    void visit(ParserVisitor*, bool all) override;

    bool carriesClasses() const override;
    std::size_t minEncodedSize() const override;
    bool isVariableSize() const override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    TypePtr keyType() const;
    TypePtr valueType() const;
    StringList keyMetadata() const;
    StringList valueMetadata() const;

    // Whether the type may key a dictionary; sets sequenceSeen when a
    // sequence was met on the way (allowed, but deprecated).
    static bool isLegalKeyType(const TypePtr&, bool& sequenceSeen);

protected:
    Dictionary(const ContainerPtr&, const std::string&, const TypePtr&, const StringList&, const TypePtr&,
               const StringList&, bool isLocal);
    friend class Container;

    TypePtr _keyType;
    TypePtr _valueType;
    StringList _keyMetadata;
    StringList _valueMetadata;
};

class Enum : public virtual Constructed
{
public:
    void destroy() override;
    void visit(ParserVisitor*, bool all) override;

    bool carriesClasses() const override;
    std::size_t minEncodedSize() const override;
    bool isVariableSize() const override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    EnumeratorList enumerators() const;
    void setEnumerators(const EnumeratorList&);

protected:
    Enum(const ContainerPtr&, const std::string&, bool isLocal);
    friend class Container;

    EnumeratorList _enumerators;
};

class Enumerator : public virtual Contained
{
public:
    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    EnumPtr enumeration() const;

protected:
    Enumerator(const ContainerPtr&, const std::string&);
    friend class Container;
    friend class Enum;

    EnumPtr _enumeration;
};

class Const : public virtual Contained
{
public:
    void visit(ParserVisitor*, bool all) override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    TypePtr type() const;
    StringList typeMetadata() const;
    std::string value() const;
    std::string literal() const;

    // The type rules of constants; each reports and returns false on failure.
    static bool isLegalConstType(const std::string& name, const TypePtr& type, const UnitPtr& unit);
    static bool isCompatibleInitializer(const std::string& name, const TypePtr& type,
                                        const SyntaxTreeBasePtr& valueNode, const std::string& valueText,
                                        const UnitPtr& unit);
    static bool isInRange(const std::string& name, const TypePtr& type, const std::string& valueText,
                          const UnitPtr& unit);

protected:
    Const(const ContainerPtr&, const std::string&, const TypePtr&, const StringList&, const std::string&,
          const std::string&);
    friend class Container;

    TypePtr _type;
    StringList _typeMetadata;
    std::string _value;
    std::string _literal;
};

class Operation : public virtual Contained, public virtual Container
{
public:
    void visit(ParserVisitor*, bool all) override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    ParamDeclPtr addParameter(const std::string& name, const TypePtr& type, bool isOutParam);
    void setThrowsList(const ExceptionList&);

    TypePtr returnType() const;
    OperationMode mode() const;
    OperationMode effectiveMode() const;
    ParamDeclList parameters() const;
    ExceptionList throwsList() const;
    bool inParamsCarryClasses() const;
    bool outputsCarryClasses() const;
    bool hasOutputs() const;

protected:
    Operation(const ContainerPtr&, const std::string&, const TypePtr&, OperationMode);
    friend class ClassDef;

    TypePtr _returnType;
    ExceptionList _throws;
    OperationMode _mode;
};

class ParamDecl : public virtual Contained
{
public:
    void visit(ParserVisitor*, bool all) override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    TypePtr type() const;
    bool isOutParam() const;

protected:
    ParamDecl(const ContainerPtr&, const std::string&, const TypePtr&, bool isOutParam);
    friend class Operation;

    TypePtr _type;
    bool _isOutParam;
};

class DataMember : public virtual Contained
{
public:
    void visit(ParserVisitor*, bool all) override;

    KindCode kindCode() const override;
    bool references(const ContainedPtr&) const override;
    std::string kindName() const override;

    TypePtr type() const;

protected:
    DataMember(const ContainerPtr&, const std::string&, const TypePtr&);
    friend class ClassDef;
    friend class Exception;
    friend class Struct;

    TypePtr _type;
};

// ----------------------------------------------------------------------
// Unit: the root of the tree, its registry and the parse state.
// ----------------------------------------------------------------------

class Unit : public virtual Container
{
public:
    static UnitPtr create(bool allowReservedPrefix, bool caseSensitive);

    void destroy() override;
    void visit(ParserVisitor*, bool all) override;

    bool allowReservedPrefix() const;
    bool caseSensitive() const;

    // Registry of every named definition, keyed by scoped name (lowered
    // unless names are case sensitive).
    void registerContained(const ContainedPtr&);
    const ContainedList& findByScopedName(const std::string& scopedName) const;
    // findByScopedName of prefix + name, where the prefix is already in the
    // form of a registry key (a container's innerPrefixKey) and prefixHash
    // is keyPrefixHash of it; the name is not copied into a new string.
    const ContainedList& findInScope(const std::string& prefixKey, std::uint64_t prefixHash,
                                     const std::string& name) const;
    // The registry's hash of a key prefix, from which a lookup goes on over
    // the rest of the key; a container keeps the one of its inner prefix.
    static std::uint64_t keyPrefixHash(const std::string& prefixKey);
    // Makes room for this many registry keys at once.
    void reserveRegistry(std::size_t keys);

    // The names given to members of classes, interfaces and exceptions so
    // far, in every spelling. A new member whose name was never given can
    // clash with no inherited one, so the walk over the bases is skipped:
    // without it, every member added to a long chain of classes would walk
    // the whole chain.
    void noteMemberName(const std::string& name);
    bool memberNameSeen(const std::string& name) const;

    // Counts the changes that can alter a type's facts (a new definition or
    // member, an enumeration's list); cached facts older than it are stale.
    std::uint64_t treeVersion() const;
    void noteTreeChange();

    // The one node of each built-in kind, made on first request.
    BuiltinPtr builtin(BuiltinKind);

    StringList includedFiles() const;
    bool needsProxySupport() const;
    bool hasNonLocalTypes() const;

    // Parse state. parse is startParse, the grammar over the input, then
    // finishParse; the two steps are public so that the parse state can be
    // driven without the grammar.
    int parse(const std::string& fileName, std::FILE* input, bool debug);
    void startParse(const std::string& fileName);
    int finishParse(int grammarStatus);

    void error(const std::string& message);
    void error(const char* message);
    void warning(const std::string& message);
    void warning(const char* message);
    int errorCount() const;

    void advanceLine();
    void applyLineMarker(const std::string& text);
    void applyLineMarker(const char* text);
    int currentLineNumber() const;
    const std::string& currentFileName() const;
    // The current file name as a shared text; the same record as long as
    // the name stays the same.
    SharedTextPtr currentFileText();
    int currentIncludeDepth() const;

    void setPendingComment(const std::string& raw);
    std::string takePendingComment();

    void openContainer(const ContainerPtr&);
    void closeContainer();
    ContainerPtr activeContainer() const;

    void openDefinitionContext();
    void closeDefinitionContext();
    DefinitionContextPtr activeDefinitionContext() const;
    void markDefinitionSeen();
    void appendGlobalMetadata(const StringList&);

    std::string mainFile() const;

    // Where diagnostics go; standard output unless redirected (tests).
    void setDiagnosticStream(std::ostream&);

private:
    Unit(bool allowReservedPrefix, bool caseSensitive);

    // One key of the registry: the definitions registered under it, never
    // none. The key is the scoped name of the first, lowered unless names are
    // case sensitive; it is not kept apart.
    struct RegistryEntry
    {
        std::uint64_t hash;
        ContainedList definitions;
    };
    // The slot of the key prefix + name (name lowered unless names are case
    // sensitive) among _registrySlots: the one that holds it, or the empty
    // one where it would go.
    std::size_t registrySlot(std::uint64_t hash, const std::string& prefix, const std::string& name) const;
    void resizeRegistry(std::size_t slots);
    void writeDiagnostic(const char* kind, const std::string& message);
    std::string normalizeMarkerName(const std::string& written, bool firstLine);

    bool _allowReservedPrefix;
    bool _caseSensitive;
    // Hashed: every name lookup and every new definition goes through it, and
    // nothing walks it in an order that shows. Most lookups find nothing (a
    // new name, or a scope on the way out from where a type is used), so
    // the table is open: a slot holds the high half of its key's hash and
    // the place of its entry, and a lookup that finds nothing reads only
    // slots, most often one cache line of them. The entries stay where
    // they were made (lookups hand out references to their lists), in the
    // order of their first registration.
    std::deque<RegistryEntry> _registryEntries;
    std::vector<std::uint64_t> _registrySlots;
    std::map<BuiltinKind, BuiltinPtr> _builtins;
    // Compared and hashed with letters lowered, so that a name is found in
    // every spelling without a lowered copy of it.
    struct CaseInsensitiveHash
    {
        std::size_t operator()(const std::string&) const;
    };
    struct CaseInsensitiveEqual
    {
        bool operator()(const std::string&, const std::string&) const;
    };
    std::unordered_set<std::string, CaseInsensitiveHash, CaseInsensitiveEqual> _memberNames;

    int _currentLine;
    int _currentIncludeDepth;
    std::string _pendingComment;
    int _errors;
    std::string _mainFile;
    std::map<std::string, std::string> _fullNameCache;
    SharedTextPtr _currentFileText;
    std::vector<DefinitionContextPtr> _definitionContextStack;
    // The name each open file was first given by a marker, as written, in
    // step with the context stack; returning markers repeat it.
    std::vector<std::string> _writtenNames;
    StringList _includedFiles;
    std::vector<ContainerPtr> _containerStack;
    std::ostream* _diagnostics;
    std::uint64_t _treeVersion;
};

} // namespace Morv

#endif
