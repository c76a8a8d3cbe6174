/*
 * Turns a byte string into Morv text by letting each choice in a small grammar consume input
 * bytes. Builder writes one or more top-level modules and appends every definition to a single
 * output string. Along the way it records the types, classes and exceptions made so far, and later
 * definitions draw their members, bases and throws lists from those records. References therefore
 * point back to something already declared, by a full name such as "::Mod1::S2". An entry is
 * recorded only when it may be referred to, so the order of choosing, writing and recording
 * matters throughout.
 */
#include "ProgramBuilder.h"

#include <set>
#include <string>
#include <vector>

namespace
{

// Hands out choices from the input; once it is used up every choice is the
// first one, so building always ends.
class Reader
{
public:
    // The bytes are not copied, so they must outlive the Reader.
    Reader(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

    // Gives a number from 0 to range - 1, and at most 255 since one byte is used: byte 29 with
    // range 12 gives 5. A range of 0 or 1 uses no input.
    unsigned pick(unsigned range)
    {
        if (range <= 1 || _pos >= _size)
        {
            return 0;
        }
        return _data[_pos++] % range;
    }

    // True once in `in` choices; false when the input is used up.
    bool oneIn(unsigned in) { return !done() && pick(in) == 0; }

    // The list must not be empty: pick(0) gives 0, and list[0] would then be read past the end.
    template <class T> const T& among(const std::vector<T>& list) { return list[pick(list.size())]; }

    bool done() const { return _pos >= _size; }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _pos = 0;
};

// Selects the form of literal() for a constant of the type; None keeps the type out of constant().
enum class ConstKind
{
    None,
    Byte,
    Bool,
    Short,
    Int,
    Long,
    Float,
    Double,
    String,
    Enum
};

// A type that later definitions can name. Entries are added to _types as definitions are written,
// so a type is normally found only by what follows it.
struct TypeInfo
{
    std::string spelling; // as written where it is used
    // When set, only local definitions may use the type; type() enforces this.
    bool local;
    bool key;      // legal as a dictionary key
    bool sequence; // a user-defined sequence: the array and range metadata apply
    ConstKind constKind;
    std::vector<std::string> enumerators; // scoped, for enumeration constants
};

// A class or interface that was declared or defined, kept so that it can be completed later or
// serve as a base.
struct ClassInfo
{
    std::string scoped;
    bool interface;
    bool local;
    // False from a forward declaration until classDefinition() writes the body. Only defined
    // entries are taken as bases.
    bool defined;
    std::string scope; // the module it was declared in, for a later definition
};

// Exceptions are kept apart from _types because they are named only in extends and throws clauses,
// never as the type of a member.
struct ExceptionInfo
{
    std::string scoped;
    bool local;
};

// Directives are drawn without regard to whether they suit the definition they precede, so the
// text also exercises misplaced and incomplete metadata.
const std::vector<std::string> definitionMetadata = {
    "cpp:type:wstring",
    "cpp:type:string",
    "ami",
    "amd",
    "deprecate",
    "deprecate:use another",
    "protected",
    "cpp:class",
    "cpp:const",
    "cpp:",
    "cpp:type:",
    "cpp:include:wrong.h",
    "java:other",
    "cpp:type:::std::list< int>",
};

const std::vector<std::string> sequenceMetadata = {
    "cpp:array",
    "cpp:range",
    "cpp:range:array",
    "cpp:type:::std::list< ::Zeq::Int>",
    "cpp:range:::std::deque< ::Zeq::Int>",
    "cpp:type:wstring",
    "cpp:type:string",
};

// Names the generated C++ must escape; each is given at most once, so no
// two definitions clash.
const std::vector<std::string> cppKeywords = {
    "delete",   "new",     "auto",    "this",   "template", "operator", "namespace", "union", "friend", "register",
    "typename", "virtual", "private", "signed", "unsigned", "explicit", "mutable",   "and",   "xor",    "asm",
};

class Builder
{
public:
    // Seeds _types before any definition is built. This guarantees that constant() and
    // dictionary() find at least one candidate, since neither checks for an empty list.
    Builder(const std::uint8_t* data, std::size_t size) : _r(data, size)
    {
        const struct
        {
            const char* name;
            bool key;
            ConstKind kind;
        } builtins[] = {
            {"byte", true, ConstKind::Byte},      {"bool", true, ConstKind::Bool},
            {"short", true, ConstKind::Short},    {"int", true, ConstKind::Int},
            {"long", true, ConstKind::Long},      {"float", false, ConstKind::Float},
            {"double", false, ConstKind::Double}, {"string", true, ConstKind::String},
            {"Object", false, ConstKind::None},   {"Object*", false, ConstKind::None},
        };
        for (const auto& b : builtins)
        {
            // The order of the table matters: type() relies on "int" being at index 3.
            _types.push_back({b.name, false, b.key, false, b.kind, {}});
        }
        _types.push_back({"LocalObject", true, false, false, ConstKind::None, {}});
    }

    std::string build()
    {
        if (_r.oneIn(4))
        {
            line("[[\"cpp:include:extra.h\"]]");
        }
        // Runs once even for empty input, which gives "module Mod1" holding "sequence<int> Q2;".
        // The limit of 200 definitions bounds the text for long inputs, whatever the nesting.
        do
        {
            module(0);
        } while (!_r.done() && _definitions < 200);
        return _out;
    }

private:
    // The counter is shared by all prefixes, so no number is given twice and generated names
    // differ even if letter case is ignored. About one time in sixteen a C++ keyword is tried
    // instead; one already used falls back to a numbered name.
    std::string name(const char* prefix)
    {
        if (_r.oneIn(16))
        {
            const std::string& k = _r.among(cppKeywords);
            if (_usedKeywords.insert(k).second)
            {
                return k;
            }
        }
        return prefix + std::to_string(_next++);
    }

    void line(const std::string& text) { _out += std::string(_indent * 4, ' ') + text + "\n"; }

    // Returns an empty string, or one or two directives with a trailing space, such as ["ami",
    // "amd"] followed by a blank, so callers can put it straight before the definition. The two
    // may be equal.
    std::string metadata(const std::vector<std::string>& list)
    {
        if (!_r.oneIn(3))
        {
            return "";
        }
        std::string m = "[\"" + _r.among(list) + "\"";
        if (_r.oneIn(4))
        {
            m += ", \"" + _r.among(list) + "\"";
        }
        return m + "] ";
    }

    // The text is fixed, so the names in its tags need not match anything in the definition that
    // follows.
    void docComment()
    {
        if (_r.oneIn(6))
        {
            line("/** A comment. @param a1 the first @return what it gives @throws X2 when it fails @see T3 */");
        }
    }

    // A type usable by a definition of the given locality.
    const TypeInfo& type(bool local)
    {
        // Draws again while a non-local definition gets a local type. Each retry consumes a byte,
        // so the loop ends; if the last byte picked a local type, int is returned. The reference
        // points into _types and is valid only until the next push_back, so callers write their
        // text before recording a new type.
        for (;;)
        {
            const TypeInfo& t = _types[_r.pick(_types.size())];
            if (local || !t.local)
            {
                return t;
            }
            if (_r.done())
            {
                return _types[3]; // int
            }
        }
    }

    void module(int depth)
    {
        const std::string n = name("Mod");
        const std::string outer = _scope;
        line(metadata(definitionMetadata) + "module " + n);
        line("{");
        ++_indent;
        _scope += "::" + n;
        const unsigned count = 1 + _r.pick(8);
        // The limits are tested before each definition, nested ones included, so the total never
        // passes 200.
        for (unsigned i = 0; i < count && !_r.done() && _definitions < 200; ++i)
        {
            definition(depth);
        }
        // Holds only if the input ran out before the first definition, so the text contains at
        // least one. Later modules may stay empty.
        if (_definitions == 0)
        {
            line("sequence<int> " + name("Q") + ";");
        }
        // Restores the enclosing scope, so that definitions after a nested module get the right
        // full names.
        _scope = outer;
        --_indent;
        line("};");
    }

    void definition(int depth)
    {
        ++_definitions;
        docComment();
        switch (_r.pick(12))
        {
        case 0:
            // Modules nest at most four deep, depth 0 to 3; at depth 3 this choice becomes an
            // enumeration. Exhausted input also lands on case 0, but a module opened then stops at
            // once because its loop tests done().
            if (depth < 3)
            {
                module(depth + 1);
                break;
            }
            // fall through
        case 1:
            enumeration();
            break;
        case 2:
            constant();
            break;
        case 3:
            structure();
            break;
        case 4:
            sequence();
            break;
        case 5:
            dictionary();
            break;
        case 6:
            exception();
            break;
        case 7:
        case 8:
            classDefinition(false);
            break;
        case 9:
        case 10:
            classDefinition(true);
            break;
        default:
            forwardDeclaration();
            break;
        }
    }

    void enumeration()
    {
        const std::string n = name("N");
        // Enumerations are never local and may be dictionary keys.
        TypeInfo t{_scope + "::" + n, false, true, false, ConstKind::Enum, {}};
        std::string body;
        const unsigned count = 1 + _r.pick(5);
        for (unsigned i = 0; i < count; ++i)
        {
            const std::string e = name("en");
            body += (i ? ", " : "") + e;
            // Enumerators belong to the enclosing scope, not the enumeration.
            t.enumerators.push_back(_scope + "::" + e);
        }
        line(metadata(definitionMetadata) + "enum " + n + " { " + body + " };");
        _types.push_back(t);
    }

    // Favours edge forms: the limits of the integer types, hexadecimal and octal (017 is 15),
    // floats without a leading or trailing digit, and string escapes. When the input is used up
    // oneIn() is false, so the second form is taken. An enumeration has at least one enumerator,
    // so among() is safe to call.
    std::string literal(const TypeInfo& t)
    {
        switch (t.constKind)
        {
        case ConstKind::Byte:
            return std::to_string(_r.pick(256));
        case ConstKind::Bool:
            return _r.oneIn(2) ? "true" : "false";
        case ConstKind::Short:
            return _r.oneIn(2) ? "-32768" : "0x7fff";
        case ConstKind::Int:
            return _r.oneIn(2) ? "-2147483648" : "017";
        case ConstKind::Long:
            return _r.oneIn(2) ? "-9223372036854775808" : "9223372036854775807";
        case ConstKind::Float:
            return _r.oneIn(2) ? "1.5f" : "-.5e3";
        case ConstKind::Double:
            return _r.oneIn(2) ? "1e308" : "0.";
        case ConstKind::String:
            return _r.oneIn(2) ? "\"tab\\t quote\\\" \\101\\x42 \\? \\q\"" : "\"\"";
        case ConstKind::Enum:
            return _r.among(t.enumerators);
        case ConstKind::None:
            break;
        }
        return "0";
    }

    void constant()
    {
        // The pointers refer into _types, which does not grow until the constant is written.
        std::vector<const TypeInfo*> candidates;
        for (const TypeInfo& t : _types)
        {
            if (t.constKind != ConstKind::None)
            {
                candidates.push_back(&t);
            }
        }
        const TypeInfo& t = *candidates[_r.pick(candidates.size())];
        const std::string value = literal(t);
        const std::string meta = t.constKind == ConstKind::String ? metadata(sequenceMetadata) : "";
        line(meta + "const " + t.spelling + " " + name("K") + " = " + value + ";");
    }

    // Writes atLeast to atLeast + 3 members. Once the input is used up only the minimum is
    // written, so a structure still gets one member while an exception may have none.
    void dataMembers(bool local, unsigned atLeast)
    {
        const unsigned count = atLeast + _r.pick(4);
        for (unsigned i = 0; i < count; ++i)
        {
            const TypeInfo& t = type(local);
            line(metadata(t.sequence ? sequenceMetadata : definitionMetadata) + t.spelling + " " + name("f") + ";");
        }
    }

    void structure()
    {
        const bool local = _r.oneIn(5);
        const std::string n = name("S");
        line(metadata(definitionMetadata) + (local ? "local " : "") + "struct " + n);
        line("{");
        ++_indent;
        dataMembers(local, 1);
        --_indent;
        line("};");
        // Recorded after the body, so a structure cannot contain itself.
        _types.push_back({_scope + "::" + n, local, false, false, ConstKind::None, {}});
    }

    void sequence()
    {
        const bool local = _r.oneIn(5);
        const std::string n = name("Q");
        // Chosen before the new sequence is recorded, so it cannot be its own element. The
        // reference is last used in the line written below, ahead of the push_back.
        const TypeInfo& element = type(local);
        line(metadata(sequenceMetadata) + (local ? "local " : "") + "sequence<" + metadata(sequenceMetadata) +
             element.spelling + "> " + n + ";");
        _types.push_back({_scope + "::" + n, local, false, true, ConstKind::None, {}});
    }

    void dictionary()
    {
        const bool local = _r.oneIn(5);
        std::vector<const TypeInfo*> keys;
        for (const TypeInfo& t : _types)
        {
            // No locality test is needed: the types marked as keys are the built-in ones and
            // enumerations, none of them local.
            if (t.key)
            {
                keys.push_back(&t);
            }
        }
        const TypeInfo& key = *keys[_r.pick(keys.size())];
        const TypeInfo& value = type(local);
        const std::string n = name("D");
        line(metadata(definitionMetadata) + (local ? "local " : "") + "dictionary<" + key.spelling + ", " +
             value.spelling + "> " + n + ";");
        _types.push_back({_scope + "::" + n, local, false, false, ConstKind::None, {}});
    }

    void exception()
    {
        const bool local = _r.oneIn(5);
        const std::string n = name("X");
        std::string head = metadata(definitionMetadata) + (local ? "local " : "") + "exception " + n;
        std::vector<const ExceptionInfo*> bases;
        for (const ExceptionInfo& e : _exceptions)
        {
            // A base must have the same locality. The new exception is recorded only at the end,
            // so it cannot extend itself.
            if (e.local == local)
            {
                bases.push_back(&e);
            }
        }
        if (!bases.empty() && _r.oneIn(2))
        {
            head += " extends " + bases[_r.pick(bases.size())]->scoped;
        }
        line(head);
        line("{");
        ++_indent;
        dataMembers(local, 0);
        --_indent;
        line("};");
        _exceptions.push_back({_scope + "::" + n, local});
    }

    void forwardDeclaration()
    {
        const bool interface = _r.oneIn(2);
        const bool local = _r.oneIn(5);
        const std::string n = name(interface ? "I" : "C");
        line(std::string(local ? "local " : "") + (interface ? "interface " : "class ") + n + ";");
        // The module is stored because only a later definition in that same module may complete
        // the declaration. The name can be used as a type from here on, even if no body ever
        // follows.
        addClassTypes({_scope + "::" + n, interface, local, false, _scope});
    }

    // Records the class and the spellings it can be used by: a non-local class gives C and C*, a
    // local class only C, a non-local interface only I*, and a local interface none. It must run
    // once per class, so a definition that completes a declaration skips it.
    void addClassTypes(const ClassInfo& c)
    {
        _classes.push_back(c);
        if (!c.interface)
        {
            _types.push_back({c.scoped, c.local, false, false, ConstKind::None, {}});
        }
        // Local classes and interfaces have no proxies.
        if (!c.local)
        {
            _types.push_back({c.scoped + "*", false, false, false, ConstKind::None, {}});
        }
    }

    void operation(bool local)
    {
        std::string text = metadata(definitionMetadata);
        switch (_r.pick(4))
        {
        case 0:
            text += "idempotent ";
            break;
        case 1:
            if (_r.oneIn(4))
            {
                text += "nonmutating ";
            }
            break;
        default:
            break;
        }
        if (_r.oneIn(3))
        {
            text += "void ";
        }
        else
        {
            text += type(local).spelling + " ";
        }
        text += name("op") + "(";
        // Up to four parameters. Once one is drawn as out, the flag stays set and no further bytes
        // are spent on it.
        const unsigned params = _r.pick(5);
        bool out = false;
        for (unsigned i = 0; i < params; ++i)
        {
            // In parameters must all come before the out parameters.
            out = out || _r.oneIn(3);
            const TypeInfo& t = type(local);
            text += std::string(i ? ", " : "") + (out ? "out " : "") +
                    metadata(t.sequence ? sequenceMetadata : definitionMetadata) + t.spelling + " " + name("a");
        }
        text += ")";
        std::vector<const ExceptionInfo*> throwable;
        for (const ExceptionInfo& e : _exceptions)
        {
            // A non-local operation may throw only non-local exceptions; a local one may throw
            // both kinds.
            if (local || !e.local)
            {
                throwable.push_back(&e);
            }
        }
        if (!throwable.empty() && _r.oneIn(2))
        {
            std::set<std::string> listed;
            const unsigned count = 1 + _r.pick(3);
            for (unsigned i = 0; i < count; ++i)
            {
                const std::string& e = throwable[_r.pick(throwable.size())]->scoped;
                // Repeated picks are dropped. The first is always new, so "throws" is written
                // exactly once: picks X1, X1, X2 give "throws X1, X2".
                if (listed.insert(e).second)
                {
                    text += (i ? ", " : " throws ") + e;
                }
            }
        }
        line(text + ";");
    }

    // Writes a new class or interface, or the body of one declared earlier. Bases come only from
    // entries already defined, which rules out inheritance cycles.
    void classDefinition(bool interface)
    {
        bool local = _r.oneIn(5);
        std::string n;
        // A class declared earlier in this module may get its definition now.
        ClassInfo* declared = nullptr;
        for (ClassInfo& c : _classes)
        {
            if (!c.defined && c.interface == interface && c.scope == _scope && _r.oneIn(2))
            {
                declared = &c;
                break;
            }
        }
        if (declared)
        {
            // Marks the entry so that it is not defined a second time. The locality drawn above is
            // replaced, because the definition must agree with the declaration.
            declared->defined = true;
            local = declared->local;
            // Strips the scope and the "::" after it: with scope "::Mod1", "::Mod1::C2" loses 8
            // characters and leaves "C2".
            n = declared->scoped.substr(_scope.size() + 2);
        }
        else
        {
            n = name(interface ? "I" : "C");
        }

        std::string head =
            metadata(definitionMetadata) + (local ? "local " : "") + (interface ? "interface " : "class ") + n;
        std::vector<const ClassInfo*> interfaces;
        std::vector<const ClassInfo*> classes;
        for (const ClassInfo& c : _classes)
        {
            // The declared entry has just been marked as defined, so it has to be excluded here or
            // it could become its own base.
            if (c.defined && c.local == local && (!declared || &c != declared))
            {
                (c.interface ? interfaces : classes).push_back(&c);
            }
        }
        if (!interface && !classes.empty() && _r.oneIn(2))
        {
            head += " extends " + classes[_r.pick(classes.size())]->scoped;
        }
        if (!interfaces.empty() && _r.oneIn(2))
        {
            std::set<std::string> listed;
            const unsigned count = 1 + _r.pick(3);
            for (unsigned i = 0; i < count; ++i)
            {
                const std::string& b = interfaces[_r.pick(interfaces.size())]->scoped;
                if (listed.insert(b).second)
                {
                    head += (i ? ", " : (interface ? " extends " : " implements ")) + b;
                }
            }
        }
        // Must come after the bases are chosen: it grows _classes, which would invalidate the
        // collected pointers, and the new entry would itself qualify as a base.
        if (!declared)
        {
            // Known inside its own body, so members may refer to it.
            addClassTypes({_scope + "::" + n, interface, local, true, _scope});
        }
        line(head);
        line("{");
        ++_indent;
        const unsigned count = _r.pick(5);
        for (unsigned i = 0; i < count; ++i)
        {
            // Interfaces get operations only; classes mix operations with groups of one to four
            // data members.
            if (interface || _r.oneIn(2))
            {
                operation(local);
            }
            else
            {
                dataMembers(local, 1);
            }
        }
        --_indent;
        line("};");
    }

    Reader _r;
    std::string _out;
    std::string _scope;
    unsigned _indent = 0;
    unsigned _next = 1;
    unsigned _definitions = 0;
    std::set<std::string> _usedKeywords;
    std::vector<TypeInfo> _types;
    std::vector<ClassInfo> _classes;
    std::vector<ExceptionInfo> _exceptions;
};

} // namespace

std::string MorvFuzz::buildProgram(const std::uint8_t* data, std::size_t size)
{
    return Builder(data, size).build();
}
