// Writes a random schema that the translator must accept and whose generated
// code must compile: several files that include each other, modules nested
// and reopened across them, every kind of definition, the "cpp:" metadata
// where it is allowed, string marks, local definitions, hierarchies of
// classes, interfaces and exceptions across files, every parameter form,
// asynchronous and deprecated operations, names that the C++ side must
// escape, and a random set of translator options.
//
// usage: morv_schema_gen SEED DIR        writes the schema folder DIR
//        morv_schema_gen --summary A B   counts the constructs of seeds A..B
//
// The folder has the layout compile-schema.sh reads (translate, options,
// cflags). The same seed writes the same bytes on every machine: the choices
// come from a fixed generator, not from the standard library's
// distributions, whose results differ between libraries.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// Deterministic source of the choices made by Generator. The state moves on by a fixed odd
// constant and a shift-multiply mix turns it into the output. Only unsigned 64-bit arithmetic is
// used, whose wraparound C++ defines, so a seed yields the same numbers with any compiler.
// Inserting, removing or reordering a draw anywhere changes what existing seeds produce from that
// point on.
class Random
{
public:
    explicit Random(std::uint64_t seed) : _state(seed * 0x9e3779b97f4a7c15ULL + 0x2545f4914f6cdd1dULL) {}

    std::uint64_t next()
    {
        // The stored state is just the advancing counter; the mixing below works on the copy z, so
        // the scrambled value is never fed back into the next step.
        std::uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // For n of 0 or 1 the answer is 0 and no number is drawn, so such a call does not move the
    // stream. Otherwise one draw is reduced modulo n, giving 0 to n - 1.
    unsigned below(std::size_t n) { return n <= 1 ? 0 : static_cast<unsigned>(next() % n); }
    // True about once in n calls. oneIn(1) is always true and, through below(), costs no draw.
    bool oneIn(unsigned n) { return below(n) == 0; }
    // The vector must not be empty: below(0) gives 0 and v[0] would then be read out of bounds.
    // The result refers into v, so a caller passing a temporary vector has to copy the string
    // within the same expression, as literal() does by returning by value.
    template <class T> const T& among(const std::vector<T>& v) { return v[below(v.size())]; }

private:
    std::uint64_t _state;
};

// Families of types. Builtin is the kind that spell() writes exactly as stored, and it covers
// "Object*" too; Proxy is the kind whose stored name ends in an asterisk that spell() has to take
// off and put back.
enum class Kind
{
    Builtin,
    Enum,
    Struct,
    Sequence,
    Dictionary,
    Class,
    Proxy
};

// Which set of literals can initialise a constant of a type. None marks types for which constant()
// writes no constants, such as structures, containers, classes and proxies.
enum class Lit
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

// One type that later definitions may refer to. Generator appends an entry when a definition has
// been written (for classes, as soon as the name is known) and picks from the entries with
// usable() as the filter.
struct TypeInfo
{
    std::string morv;  // absolute Morv spelling, or the built-in keyword
    std::string scope; // absolute Morv scope of a user type ("" for built-ins)
    std::string cpp;   // C++ value spelling; strings are narrow here
    Kind kind;
    // Set for local types: usable() then admits the type only inside local definitions, while a
    // local definition may also use non-local types.
    bool local = false;
    bool key = false;       // legal dictionary key
    // Such a type is offered to dictionary() but not by pickKeyType(). The flag spreads: a
    // sequence of a key type gets it, and so does a structure that has such a sequence as a
    // member.
    bool keyViaSeq = false; // legal only through a sequence (deprecated)
    bool isString = false;  // the built-in string
    bool variable = false;  // not usable as a cpp:array element when bool
    std::string elementCpp; // sequences: C++ element spelling ("" when it depends on wide strings)
    // Makes container() give the vector form a double share, so that ::std::vector<bool> comes up
    // often enough.
    bool elementIsBool = false;
    Lit lit = Lit::None;
    // Enumerators belong to the scope around the enum, not to the enum itself: for an enum in ::M1
    // an entry reads ::M1::e5.
    std::vector<std::string> enumerators; // absolute Morv names
    // For a class this stays the file of its first declaration, even when the definition follows
    // in a later file, since a declared class can already be used as a type.
    int file = -1;                        // defining file, -1 for built-ins
};

// A class or interface that has been declared or defined. Forward declarations enter with defined
// false; classDef() may pick them up later, and only defined entries can serve as bases.
struct ClassInfo
{
    std::string morv; // absolute
    // Without a backslash even for keywords, unlike morv and scope, which keep the spelling as
    // written.
    std::string name;
    std::string scope;
    bool interface;
    bool local;
    bool defined;
    bool abstractClass; // abstract once defined
    bool implBase;      // its sample header is <nameI.h>: usable as an abstract base with --impl
    // First the declaring file; classDef() moves it to the defining file, because deriving needs
    // the definition to be visible and not just the declaration.
    int file;
};

struct ExceptionInfo
{
    std::string morv;
    bool local;
    int file;
};

// One level of the stack of open modules. The innermost frame supplies the scope for new names and
// the default string width for sequences of strings.
struct ModuleFrame
{
    std::string scope; // absolute, "::A::B"
    bool wide;         // the wide-string default inside it
};

// One schema file. Its text is assembled at the end of Generator::file(), after the body has shown
// which C++ headers its metadata needs.
struct FileInfo
{
    std::string name; // without .zeq
    std::string text;
    std::set<int> visible; // files whose definitions this one sees (itself included)
    // C++ headers needed by the containers named in the metadata. Being a sorted set, it gives one
    // entry per header in a fixed order, whatever the order in which they were asked for.
    std::set<std::string> globalIncludes;
};

// The order matters: the constructor copies the names to the front of _types, and later code
// reaches bool, int and string there by the positions 1, 3 and 7. New names belong at the end.
const char* const builtinNames[] = {"byte",   "bool",   "short",  "int",     "long",       "float",
                                    "double", "string", "Object", "Object*", "LocalObject"};

// Morv keywords, written with a backslash when used as names.
const std::vector<std::string> morvKeywords = {
    "module", "class",   "interface",  "exception",   "struct",    "sequence", "dictionary",  "enum",
    "out",    "extends", "implements", "throws",      "void",      "byte",     "bool",        "short",
    "int",    "long",    "float",      "double",      "string",    "Object",   "LocalObject", "local",
    "const",  "false",   "true",       "nonmutating", "idempotent"};

// C++ keywords that are plain Morv identifiers (those with an underscore are
// not identifiers in Morv).
const std::vector<std::string> cppKeywords = {
    "and",      "asm",      "auto",     "bitand",    "bitor",    "break",    "case",      "catch",  "char",
    "compl",    "continue", "default",  "delete",    "do",       "else",     "explicit",  "export", "extern",
    "for",      "friend",   "goto",     "if",        "inline",   "mutable",  "namespace", "new",    "not",
    "operator", "or",       "private",  "protected", "public",   "register", "return",    "signed", "sizeof",
    "static",   "switch",   "template", "this",      "throw",    "try",      "typedef",   "typeid", "typename",
    "union",    "unsigned", "using",    "virtual",   "volatile", "while",    "xor"};

// Names the generated code itself declares or relies on next to the user's
// names.
const std::vector<std::string> riskyNames = {
    "ProxyType", "PointerType", "toString", "std",   "current", "Current", "ids",   "id",    "clone",
    "name",      "what",        "staticId", "value", "os",      "is",      "swap",  "begin", "end",
    "size",      "result",      "ex",       "Byte",  "Int",     "Long",    "Object"};

// Morv source text with its own quotes, pasted unchanged after "const ... =". Escapes are
// therefore doubled here: \\t in this list reaches the schema as the two characters \t, which
// leaves the interpretation to the translator.
const std::vector<std::string> stringLiterals = {
    "\"\"",
    "\"plain text\"",
    "\"tab\\t quote\\\" backslash\\\\ apostrophe\\' \\a\\b\\f\\n\\r\\v\"",
    "\"octal \\101\\60\\377 hex \\x42\\xe9\\x7F\"",
    "\"hex then digits \\x41BC and octal then digit \\1019\"",
    // Trigraphs in the Morv text; "?\?" keeps them out of this source.
    "\"?\?=\"",
    "\"trigraphs ?\?( ?\?) ?\?< ?\?> ?\?! ?\?- ?\?' ?\?/ ?\?\?=\"",
    "\"question \\? marks ?\\?\?=\"",
    "\"comment /* inside */ and // too\"",
    "\"unknown \\q escape and \\8\"",
    "\"utf-8 \\303\\251t\\303\\251\"",
    "\"ends with a backslash \\\\\"",
};

// Builds one schema in memory and then writes it out. run() fixes the options and generates the
// files in order; modules call definition(), which adds one construct to _out and records the new
// name in _types, _classes or _exceptions. Later definitions choose from those tables, so
// references point at something already declared. Call run() once, then write() or counts().
// Entries picked by reference or pointer stay valid only until their table grows, so code that
// adds to a table copies what it picked or appends after the last use.
class Generator
{
public:
    explicit Generator(std::uint64_t seed) : _r(seed)
    {
        for (const char* b : builtinNames)
        {
            TypeInfo t;
            t.morv = b;
            t.kind = Kind::Builtin;
            const std::string n = b;
            t.local = n == "LocalObject";
            // Floating-point types and the object types are left out, so a structure with such a
            // member loses its standing as a key in members().
            t.key = n == "byte" || n == "bool" || n == "short" || n == "int" || n == "long" || n == "string";
            t.isString = n == "string";
            t.variable = n == "string" || n == "Object" || n == "Object*";
            // Looked up with at(), which throws for an absent name: a name added to builtinNames
            // needs a row here as well.
            static const std::map<std::string, std::pair<std::string, Lit>> spell = {
                {"byte", {"::Zeq::Byte", Lit::Byte}},
                {"bool", {"bool", Lit::Bool}},
                {"short", {"::Zeq::Short", Lit::Short}},
                {"int", {"::Zeq::Int", Lit::Int}},
                {"long", {"::Zeq::Long", Lit::Long}},
                {"float", {"::Zeq::Float", Lit::Float}},
                {"double", {"::Zeq::Double", Lit::Double}},
                {"string", {"::std::string", Lit::String}},
                {"Object", {"::Zeq::ObjectPtr", Lit::None}},
                {"Object*", {"::Zeq::ObjectPrx", Lit::None}},
                {"LocalObject", {"::Zeq::LocalObjectPtr", Lit::None}},
            };
            t.cpp = spell.at(n).first;
            t.lit = spell.at(n).second;
            _types.push_back(t);
        }
    }

    // The options are drawn before any file because _impl restricts which bases classDef() may
    // choose. There are one to four files, and the last one is treated apart: no other file
    // includes it.
    void run()
    {
        _impl = _r.oneIn(3);
        _dllExport = _r.oneIn(3);
        _includeDir = _r.oneIn(4);
        _subdir = _r.oneIn(3);
        const unsigned files = 1 + _r.below(4);
        for (unsigned f = 0; f < files; ++f)
        {
            file(static_cast<int>(f), f + 1 == files);
        }
        // The draw above is made in any case, and the choice is dropped for a single file, which
        // would leave the include folder empty. With three files, files 0 and 1 go to include/ and
        // file 2 stays at the top.
        _subdir = _subdir && files > 1;
        count(_impl ? "option --impl" : "option (no --impl)");
        count(_dllExport ? "option --dll-export" : "option (no --dll-export)");
        count(_includeDir ? "option --include-dir" : "option (no --include-dir)");
    }

    // Needs a finished run(). The translate list follows the order of generation, so a file comes
    // after the files it includes. The cflags file is written only if some operation is affected
    // by a deprecation mark.
    void write(const std::string& dir) const
    {
        makeDir(dir);
        if (_subdir)
        {
            makeDir(dir + "/include");
        }
        std::string translate;
        for (std::size_t i = 0; i < _files.size(); ++i)
        {
            const std::string path = filePath(static_cast<int>(i));
            writeFile(dir + "/" + path, _files[i].text);
            translate += path + "\n";
        }
        writeFile(dir + "/translate", translate);
        // Include lines name files without a folder, so the search path has to point to where the
        // included files lie: the include folder, or the schema folder itself when there is no
        // subfolder.
        std::string options = _subdir ? "-Iinclude" : "-I.";
        if (_impl)
        {
            options += " --impl";
        }
        if (_dllExport)
        {
            options += " --dll-export FUZZAPI";
        }
        if (_includeDir)
        {
            options += " --include-dir gen";
        }
        writeFile(dir + "/options", options + "\n");
        if (_deprecated)
        {
            // A deprecated operation is called by its own dispatch code.
            writeFile(dir + "/cflags", "-Wno-deprecated-declarations\n");
        }
    }

    const std::map<std::string, unsigned>& counts() const { return _counts; }

private:
    // ---- files -----------------------------------------------------------

    std::string filePath(int f) const
    {
        const bool last = f + 1 == static_cast<int>(_files.size());
        return (_subdir && !last ? "include/" : "") + _files[f].name + ".zeq";
    }

    // Generates file f: first the include lines, then the modules into _out, then the file's name
    // and guard around them. The name can come last because only files generated later refer to
    // it.
    void file(int f, bool last)
    {
        _files.emplace_back();
        _file = f;
        _out.clear();
        FileInfo& info = _files.back();
        info.visible.insert(f);
        // Candidates are collected by classDef() for the current file alone; an index left from
        // the file before would name this file after a class defined elsewhere.
        _implCandidate.clear();

        std::vector<int> includes;
        for (int g = 0; g < f; ++g)
        {
            // The file just before is included every time, older ones half the time. Since
            // visibility is passed on through includes, file f sees all earlier files: file 2
            // includes file 1, which includes file 0, even when file 2 does not name file 0
            // itself.
            if (g + 1 == f || _r.oneIn(2))
            {
                includes.push_back(g);
            }
        }
        const bool pragmaOnce = _r.oneIn(2);
        std::string head = "// seed file " + std::to_string(f) + "\n";
        for (int g : includes)
        {
            for (int v : _files[g].visible)
            {
                _files[f].visible.insert(v);
            }
            // The same file twice: the guard must hold.
            const unsigned times = _r.oneIn(6) ? 2 : 1;
            // The angle or quote form is drawn anew for each copy, so a repeated include may
            // appear once in both forms.
            for (unsigned t = 0; t < times; ++t)
            {
                head += (_r.oneIn(2) ? "#include <" + _files[g].name + ".zeq>\n"
                                     : "#include \"" + _files[g].name + ".zeq\"\n");
            }
            count("file includes another");
        }

        do
        {
            // At least one module per file, and another after each with a chance of one half.
            module(0);
        } while (_r.oneIn(2));

        std::string global;
        if (_r.oneIn(8))
        {
            // A header that no metadata here calls for, so that cpp:include is also tried without
            // a container type.
            _files[f].globalIncludes.insert("cstddef");
        }
        if (!_files[f].globalIncludes.empty())
        {
            std::string list;
            std::set<std::string> inc = _files[f].globalIncludes;
            for (const std::string& h : inc)
            {
                list += (list.empty() ? "" : ", ") + ("\"cpp:include:" + h + "\"");
            }
            global = "[[" + list + "]]\n";
            count("global metadata cpp:include");
        }

        // A file whose first abstract class or interface names it: with
        // --impl, classes may derive from that one, since the sample header
        // of a derived class includes <BaseI.h>.
        std::string name;
        // Only a file that later ones can include is worth naming this way. implBase is set after
        // the body is complete, so under --impl the class becomes available as a base from the
        // next file on, not within its own file.
        if (!_implCandidate.empty() && !last && _r.oneIn(2))
        {
            name = _classes[_implCandidate.front()].name;
            _classes[_implCandidate.front()].implBase = true;
            count("file named after its interface");
        }
        else
        {
            // The file number keeps these names distinct within a schema, whatever the random part
            // is.
            name = "F" + std::to_string(f) + "s" + std::to_string(_r.below(1000));
        }
        _files[f].name = name;

        // Every file has a guard, since a file may be included twice.
        const std::string guardName = "FUZZ_" + std::to_string(f) + "_ZEQ";
        std::string text;
        if (pragmaOnce)
        {
            // The global metadata stands inside the guard and before the includes, ahead of any
            // definition.
            text = "#pragma once\n" + global + head + _out;
            count("guard #pragma once");
        }
        else
        {
            text = "#ifndef " + guardName + "\n#define " + guardName + "\n" + global + head + _out + "#endif\n";
            count("guard #ifndef");
        }
        _files[f].text = text;
    }

    // ---- output and names ----------------------------------------------

    void line(const std::string& text) { _out += std::string(_indent * 4, ' ') + text + "\n"; }

    // Tallies constructs for --summary. The text is the key, so two calls share a row only if
    // their wording is identical.
    void count(const std::string& what) { ++_counts[what]; }

    // Both spellings of a new name. The Morv text and the scoped names use the first; name
    // comparisons and file names need the second.
    struct Name
    {
        std::string morv; // as written in Morv (with a backslash for keywords)
        std::string name; // the name itself
    };

    // A fresh name; now and then one that the C++ side must escape or that
    // meets a name of the generated code. Each special name is used once,
    // so no two definitions clash whatever their scope.
    Name fresh(const char* prefix, bool plainOnly = false)
    {
        if (!plainOnly && _r.oneIn(10))
        {
            const unsigned pool = _r.below(3);
            const std::vector<std::string>& list = pool == 0 ? morvKeywords : pool == 1 ? cppKeywords : riskyNames;
            const std::string& n = _r.among(list);
            std::string lower = n;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            // refusedName() is asked first, so a name refused for one kind remains free for
            // another. Uniqueness is kept on the lower-case form: once "int" has been used, "Int"
            // from the risky names is turned down as well.
            if (!refusedName(prefix, n) && _usedSpecial.insert(lower).second && lower.compare(0, 3, "zeq") != 0)
            {
                // Tested by content and not by list, since some risky names are keywords too when
                // case is ignored: "Int" has to be written \Int.
                const bool keyword = isMorvKeyword(n);
                count(pool == 0 ? "name Morv keyword (escaped)" : pool == 1 ? "name C++ keyword" : "name risky");
                if (!keyword && _r.oneIn(4))
                {
                    count("name escaped without need");
                    return {"\\" + n, n};
                }
                return {keyword ? "\\" + n : n, n};
            }
        }
        const std::string n = prefix + std::to_string(_next++);
        return {n, n};
    }

    // Names the translator refuses for a kind of definition, because C++
    // cannot take them there: a class or interface named like the member
    // types its C++ class declares, and a module named like a function of
    // the C library (refused at file level; never chosen for modules).
    static bool refusedName(const std::string& prefix, const std::string& n)
    {
        if (prefix == "I" || prefix == "C")
        {
            return n == "ProxyType" || n == "PointerType";
        }
        return prefix == "M" && n == "clone";
    }

    // Keywords are recognised without regard to case.
    static bool isMorvKeyword(const std::string& n)
    {
        for (const std::string& k : morvKeywords)
        {
            if (k.size() == n.size() && std::equal(k.begin(), k.end(), n.begin(),
                                                   [](char x, char y) { return std::tolower(x) == std::tolower(y); }))
            {
                return true;
            }
        }
        return false;
    }

    // A name made by fresh() from a prefix and the counter.
    static bool isCounterName(const std::string& n)
    {
        return n.size() > 1 && std::isalpha(static_cast<unsigned char>(n[0])) &&
               n.find_first_not_of("0123456789", 1) == std::string::npos;
    }

    // Also lists words that the pool of C++ names lacks, such as "class" and "int": they are Morv
    // keywords, reach C++ after losing their backslash, and need escaping there.
    static bool isCppKeyword(const std::string& n)
    {
        static const std::set<std::string> all = {
            "and",       "and_eq",  "asm",          "auto",     "bitand",   "bitor",
            "bool",      "break",   "case",         "catch",    "char",     "class",
            "compl",     "const",   "const_cast",   "continue", "default",  "delete",
            "do",        "double",  "dynamic_cast", "else",     "enum",     "explicit",
            "export",    "extern",  "false",        "float",    "for",      "friend",
            "goto",      "if",      "inline",       "int",      "long",     "mutable",
            "namespace", "new",     "not",          "not_eq",   "operator", "or",
            "or_eq",     "private", "protected",    "public",   "register", "reinterpret_cast",
            "return",    "short",   "signed",       "sizeof",   "static",   "static_cast",
            "struct",    "switch",  "template",     "this",     "throw",    "true",
            "try",       "typedef", "typeid",       "typename", "union",    "unsigned",
            "using",     "virtual", "void",         "volatile", "wchar_t",  "while",
            "xor",       "xor_eq"};
        return all.count(n) != 0;
    }

    // The C++ spelling of an absolute Morv name with a suffix on its last
    // component, as the generated code escapes it.
    static std::string cppName(const std::string& morvScoped, const std::string& suffix = "")
    {
        std::string out;
        std::size_t pos = 0;
        std::string s = morvScoped + suffix;
        while (pos < s.size())
        {
            // From the second round on, pos stands on the "::" before the next component, which is
            // skipped here.
            std::size_t start = s.compare(pos, 2, "::") == 0 ? pos + 2 : pos;
            std::size_t end = s.find("::", start);
            std::string comp = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!comp.empty() && comp[0] == '\\')
            {
                comp = comp.substr(1);
            }
            out += "::" + (isCppKeyword(comp) ? "_cpp_" + comp : comp);
            if (end == std::string::npos)
            {
                break;
            }
            pos = end;
        }
        return out;
    }

    // How a type is written at the current place: absolute, or relative
    // when it lives in an enclosing scope.
    std::string spell(const TypeInfo& t)
    {
        if (t.kind == Kind::Builtin)
        {
            return t.morv;
        }
        std::string base = t.morv;
        bool proxy = t.kind == Kind::Proxy;
        if (proxy)
        {
            // The asterisk is no part of the name: "::M1::C4*" is shortened to "C4" and then
            // written "C4*".
            base = base.substr(0, base.size() - 1);
        }
        const std::string cur = currentScope();
        // The scope is compared together with its trailing "::"; otherwise a type of ::M1 would
        // seem to be enclosing for code in ::M12. A relative name cannot be caught by an inner
        // definition, because fresh() gives no name twice.
        if (!t.scope.empty() && (cur == t.scope || cur.compare(0, t.scope.size() + 2, t.scope + "::") == 0) &&
            _r.oneIn(3))
        {
            // A simple name that spells a built-in type (written \int) is
            // that built-in type, so those stay absolute.
            std::string relative = base.substr(t.scope.size() + 2);
            const std::string bare = relative[0] == '\\' ? relative.substr(1) : relative;
            if (std::find(std::begin(builtinNames), std::end(builtinNames), bare) == std::end(builtinNames))
            {
                count("relative name");
                base = relative;
            }
        }
        return proxy ? base + "*" : base;
    }

    std::string currentScope() const { return _modules.empty() ? "" : _modules.back().scope; }
    // False outside modules, so narrow strings are the default until a module is marked otherwise.
    bool currentWide() const { return !_modules.empty() && _modules.back().wide; }

    // The two conditions on any reference: a non-local definition must not mention a local type,
    // and the type's file must be seen from the current one. Built-in types carry -1 and need no
    // include.
    bool usable(const TypeInfo& t, bool local) const
    {
        if (t.local && !local)
        {
            return false;
        }
        return t.file < 0 || _files[_file].visible.count(t.file) != 0;
    }

    // A type for a member, parameter or result: sequences now and then on
    // purpose, since most of the metadata applies only to them.
    const TypeInfo& pickUseType(bool local)
    {
        if (_r.oneIn(4))
        {
            std::vector<const TypeInfo*> sequences;
            for (const TypeInfo& t : _types)
            {
                if (t.kind == Kind::Sequence && usable(t, local))
                {
                    sequences.push_back(&t);
                }
            }
            if (!sequences.empty())
            {
                return *sequences[_r.below(sequences.size())];
            }
        }
        return pickType(local);
    }

    // The list cannot be empty, as the non-local built-in keys such as int are usable everywhere.
    // Types that are keys only through a sequence are not offered.
    const TypeInfo& pickKeyType(bool local)
    {
        std::vector<const TypeInfo*> keys;
        for (const TypeInfo& t : _types)
        {
            if (t.key && usable(t, local))
            {
                keys.push_back(&t);
            }
        }
        return *keys[_r.below(keys.size())];
    }

    // Draws from the whole table and tries again on an unusable type, so usable types are equally
    // likely. The limit bounds the search; int, which is usable in any place, is the fallback.
    const TypeInfo& pickType(bool local)
    {
        for (int tries = 0; tries < 100; ++tries)
        {
            const TypeInfo& t = _types[_r.below(_types.size())];
            if (usable(t, local))
            {
                return t;
            }
        }
        return _types[3]; // int
    }

    // Builds the bracketed list with a space after it, or nothing at all, so callers can put it
    // straight before what it applies to: two entries give ["a", "b"] and the space.
    std::string metaList(const std::vector<std::string>& entries)
    {
        if (entries.empty())
        {
            return "";
        }
        std::string m = "[";
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            m += (i ? ", \"" : "\"") + entries[i] + "\"";
        }
        return m + "] ";
    }

    std::string stringMark()
    {
        if (_r.oneIn(2))
        {
            count("string mark cpp:type:wstring");
            return "cpp:type:wstring";
        }
        count("string mark cpp:type:string");
        return "cpp:type:string";
    }

    // A container for a sequence whose elements are spelled `element` in C++.
    std::string container(const std::string& element, bool isBool, const char* what)
    {
        // The space keeps "<" and ":" apart: "<::" begins with the digraph "<:", which C++98 reads
        // as "[".
        const std::string e = element[0] == ':' ? " " + element : element;
        // Draws 2 and 3 both end in the default branch, so vector gets two shares of four for bool
        // and one of three otherwise.
        switch (_r.below(isBool ? 4 : 3))
        {
        case 0:
            _files[_file].globalIncludes.insert("list");
            count(std::string(what) + " ::std::list");
            return "::std::list<" + e + ">";
        case 1:
            _files[_file].globalIncludes.insert("deque");
            count(std::string(what) + " ::std::deque");
            return "::std::deque<" + e + ">";
        default:
            count(std::string(what) + (isBool ? " ::std::vector<bool>" : " ::std::vector"));
            return "::std::vector<" + e + ">";
        }
    }

    // Metadata for a use of type t (member, parameter, result); inParam
    // when the array and range forms apply there.
    std::vector<std::string> useMetadata(const TypeInfo& t, bool inParam, const char* where)
    {
        std::vector<std::string> m;
        if (t.isString && _r.oneIn(3))
        {
            m.push_back(stringMark());
        }
        if (t.kind == Kind::Sequence && _r.oneIn(10))
        {
            // Accepted there and meant to change nothing; alone, since the
            // first "cpp:type:" entry decides.
            m.push_back(stringMark());
            count(std::string("string mark on a sequence ") + where);
        }
        else if (t.kind == Kind::Sequence && _r.oneIn(2))
        {
            // The plain array form, the one most used, has two shares.
            const unsigned choice = _r.below(inParam ? 6 : 1);
            const std::string w = where;
            switch (choice)
            {
            case 0:
                // Sequences of strings have no element spelling, so this choice leaves them
                // without metadata.
                if (!t.elementCpp.empty())
                {
                    m.push_back("cpp:type:" + container(t.elementCpp, t.elementIsBool, ("cpp:type on " + w).c_str()));
                }
                break;
            case 1:
            case 5:
                m.push_back("cpp:array");
                count("cpp:array on " + w);
                break;
            case 2:
                m.push_back("cpp:range");
                count("cpp:range on " + w);
                break;
            case 3:
                m.push_back("cpp:range:array");
                count("cpp:range:array on " + w);
                break;
            case 4:
                if (!t.elementCpp.empty())
                {
                    m.push_back("cpp:range:" +
                                container(t.elementCpp, t.elementIsBool, ("cpp:range:<type> on " + w).c_str()));
                }
                break;
            }
        }
        return m;
    }

    void docComment()
    {
        if (_r.oneIn(10))
        {
            line("/** Documented. @param a the first @return nothing much @throws X when it fails */");
            count("doc comment");
        }
    }

    // ---- modules and definitions ---------------------------------------

    void module(int depth)
    {
        // Reopen a module of this scope (written in any file), or a new one.
        const std::string cur = currentScope();
        std::vector<std::string> here;
        // Modules of earlier files are found too, which is how one module comes to spread over
        // several files.
        for (const auto& m : _moduleNames)
        {
            if (m.first == cur)
            {
                here.push_back(m.second);
            }
        }
        std::string written;
        if (!here.empty() && _r.oneIn(2))
        {
            written = _r.among(here);
            count("module reopened");
        }
        else
        {
            written = fresh("M").morv;
            // Only new modules are entered; entering reopened ones again would make them ever more
            // likely to be drawn.
            _moduleNames.insert({cur, written});
            count("module");
        }
        if (depth > 0)
        {
            count("module nested");
        }
        std::vector<std::string> meta;
        bool wide = currentWide();
        if (_r.oneIn(5))
        {
            meta.push_back(stringMark());
            // A mark on this module replaces the default inherited from the enclosing one, in
            // either direction. Reopening starts again from the enclosing default, not from an
            // earlier mark on the same module.
            wide = meta.back() == "cpp:type:wstring";
            count("string mark on module");
        }
        docComment();
        line(metaList(meta) + "module " + written);
        line("{");
        ++_indent;
        // Pushed after the header is written and popped before the closing brace, so that the
        // definitions in between, and nothing else, take this scope.
        _modules.push_back({cur + "::" + written, wide});
        const unsigned n = 1 + _r.below(7);
        for (unsigned i = 0; i < n; ++i)
        {
            definition(depth);
        }
        _modules.pop_back();
        --_indent;
        line("};");
    }

    // Writes one definition. The number of cases is the weight: sequences, classes, interfaces and
    // forward declarations have two shares of fourteen, the rest one.
    void definition(int depth)
    {
        docComment();
        switch (_r.below(14))
        {
        case 0:
            // Bounds the recursion: module() starts at depth 0, so modules are at most four deep,
            // and at depth 3 this share goes to enumerations.
            if (depth < 3)
            {
                module(depth + 1);
                return;
            }
            enumeration();
            return;
        case 1:
            enumeration();
            return;
        case 2:
            constant();
            return;
        case 3:
            structure();
            return;
        case 4:
        case 5:
            sequence();
            return;
        case 6:
            dictionary();
            return;
        case 7:
            exception();
            return;
        case 8:
        case 9:
            classDef(false);
            return;
        case 10:
        case 11:
            classDef(true);
            return;
        default:
            forward();
            return;
        }
    }

    // One definition in six is local. Being local widens what a definition may refer to and
    // narrows who may refer to it.
    bool pickLocal()
    {
        if (_r.oneIn(6))
        {
            return true;
        }
        return false;
    }

    void enumeration()
    {
        const Name n = fresh("N");
        TypeInfo t;
        t.morv = currentScope() + "::" + n.morv;
        t.scope = currentScope();
        t.cpp = cppName(t.morv);
        t.kind = Kind::Enum;
        t.key = true;
        t.lit = Lit::Enum;
        t.local = pickLocal();
        t.file = _file;
        std::string body;
        // The trailing underscore keeps the variable from hiding the method count(), which is
        // called below.
        const unsigned count_ = 1 + _r.below(4);
        for (unsigned i = 0; i < count_; ++i)
        {
            const Name e = fresh("e");
            body += (i ? ", " : "") + e.morv;
            // Recorded as a name of the enclosing scope, which is how literal() has to write it.
            t.enumerators.push_back(currentScope() + "::" + e.morv);
        }
        if (_r.oneIn(4))
        {
            body += ",";
            count("enum trailing comma");
        }
        line(std::string(t.local ? "local " : "") + "enum " + n.morv + " { " + body + " };");
        count("enum");
        _types.push_back(t);
    }

    // Picks an initialiser that fits the type, with weight on the ends of the ranges and on
    // unusual notations: short has -32768 and 32767, and byte has 255 as well as octal and
    // hexadecimal forms.
    std::string literal(const TypeInfo& t)
    {
        switch (t.lit)
        {
        case Lit::Byte:
            return _r.among(std::vector<std::string>{"0", "255", "0x7f", "017", "+1"});
        case Lit::Bool:
            return _r.oneIn(2) ? "true" : "false";
        case Lit::Short:
            return _r.among(std::vector<std::string>{"-32768", "32767", "0x7fff", "-1"});
        case Lit::Int:
            return _r.among(std::vector<std::string>{"-2147483648", "2147483647", "0x7fffffff", "0"});
        case Lit::Long:
            return _r.among(std::vector<std::string>{"-9223372036854775808", "9223372036854775807",
                                                     "0x7fffffffffffffff", "4294967296", "-0"});
        case Lit::Float:
            return _r.among(std::vector<std::string>{"1.5", "-.5e3", "3.25f", "1e10", "0.", "1E-5F", "3.1415927"});
        case Lit::Double:
            return _r.among(std::vector<std::string>{"1e308", "-2.5", "0.0001", "1.5e-300", ".5", "12345678.9"});
        case Lit::String:
            return _r.among(stringLiterals);
        case Lit::Enum:
        {
            std::string e = _r.among(t.enumerators);
            const std::string cur = currentScope();
            // Strips the current scope also when the enumerator lies deeper: in ::M1 the name
            // ::M1::M2::e7 becomes M2::e7. Enumerators of an outer scope do not match and stay
            // absolute.
            if (e.compare(0, cur.size() + 2, cur + "::") == 0 && _r.oneIn(2))
            {
                e = e.substr(cur.size() + 2);
            }
            return e;
        }
        case Lit::None:
            break;
        }
        return "0";
    }

    void constant()
    {
        std::vector<const TypeInfo*> candidates;
        for (const TypeInfo& t : _types)
        {
            // Asks as if for a local definition, so local enumerations count as well. Built-in
            // types with literals keep the list from being empty.
            if (t.lit != Lit::None && usable(t, true))
            {
                candidates.push_back(&t);
            }
        }
        const TypeInfo& t = *candidates[_r.below(candidates.size())];
        const std::string value = literal(t);
        // One statement per draw: the order in which the operands of + are
        // evaluated differs between compilers, and the schema of a seed
        // must not.
        const std::string type = spell(t);
        const std::string name = fresh("K").morv;
        line("const " + type + " " + name + " = " + value + ";");
        count("const of " + std::string(t.kind == Kind::Builtin ? t.morv : "an enumeration"));
    }

    // Members of a structure, exception or class; returns whether the
    // struct can be a dictionary key (and whether only through sequences).
    void members(bool local, unsigned atLeast, bool inClass, bool* key, bool* keyViaSeq, const char* where,
                 bool keyOnly = false)
    {
        // Gives atLeast to atLeast + 3 members. Callers pass 1 for structures and classes and 0
        // for exceptions, which may therefore be empty.
        const unsigned n = atLeast + _r.below(4);
        for (unsigned i = 0; i < n; ++i)
        {
            // key may be null, for exceptions and classes, where nobody asks about dictionary
            // keys. With keyOnly the members come from pickKeyType(), so the structure is sure to
            // end up as a key.
            const TypeInfo& t = key && *key && keyOnly ? pickKeyType(local) : pickUseType(local);
            std::vector<std::string> meta = useMetadata(t, false, where);
            if (inClass && _r.oneIn(5))
            {
                meta.push_back("protected");
                count("protected data member");
            }
            if (key)
            {
                // A key through a sequence member is legal but deprecated.
                *key = *key && (t.key || t.keyViaSeq);
                *keyViaSeq = *keyViaSeq || t.keyViaSeq;
            }
            const std::string type = spell(t);
            const std::string name = fresh("m").morv;
            line(metaList(meta) + type + " " + name + ";");
            count(std::string("data member in ") + where);
        }
    }

    // A string mark for a whole definition, used by structures, exceptions, classes and
    // interfaces. It does not change currentWide(), which follows modules alone.
    std::vector<std::string> containerMarks()
    {
        std::vector<std::string> meta;
        if (_r.oneIn(4))
        {
            meta.push_back(stringMark());
        }
        return meta;
    }

    void structure()
    {
        const bool local = pickLocal();
        const Name n = fresh("S");
        std::vector<std::string> meta = containerMarks();
        line(metaList(meta) + (local ? "local " : "") + "struct " + n.morv);
        line("{");
        ++_indent;
        bool key = true, viaSeq = false;
        // Some structures are made to be dictionary keys.
        const bool keyOnly = _r.oneIn(4);
        members(local, 1, false, &key, &viaSeq, "struct", keyOnly);
        --_indent;
        line("};");
        // Entered after the members have been written, so a structure cannot contain itself,
        // directly or through a sequence.
        TypeInfo t;
        t.morv = currentScope() + "::" + n.morv;
        t.scope = currentScope();
        t.cpp = cppName(t.morv);
        t.kind = Kind::Struct;
        t.local = local;
        // Exactly one of the two flags is set if the structure can be a key. With key true and
        // viaSeq true it is a key only by way of a sequence; with key false it is neither.
        t.key = key && !viaSeq;
        t.keyViaSeq = key && viaSeq;
        t.file = _file;
        _types.push_back(t);
        count(local ? "local struct" : "struct");
    }

    void sequence()
    {
        const bool local = pickLocal();
        // Sequences of bool take their own share: their container form reads
        // through a proxy reference, which no other element type does.
        const TypeInfo e = _r.oneIn(8) ? _types[1] : pickType(local); // a copy: _types grows below
        const Name n = fresh("Q");
        std::vector<std::string> elementMeta;
        std::string elementCpp = e.cpp;
        if (e.isString)
        {
            // Starts from the innermost module's default, and a mark on the element overrides it.
            // The result matters for the container in the sequence's own metadata, which has to
            // spell the element type out.
            bool wide = currentWide();
            if (_r.oneIn(3))
            {
                elementMeta.push_back(stringMark());
                wide = elementMeta.back() == "cpp:type:wstring";
                count("string mark on sequence element");
            }
            elementCpp = wide ? "::Zeq::Wstring" : "::std::string";
        }
        else if (e.kind == Kind::Sequence && !e.elementCpp.empty() && _r.oneIn(4))
        {
            // The element keeps the type of its own definition in the
            // typedef and the stream functions, so elementCpp stays.
            elementMeta.push_back("cpp:type:" +
                                  container(e.elementCpp, e.elementIsBool, "cpp:type on sequence element"));
        }
        std::vector<std::string> meta;
        if (_r.oneIn(3))
        {
            meta.push_back("cpp:type:" + container(elementCpp, e.morv == "bool", "cpp:type on sequence"));
        }
        line(metaList(meta) + (local ? "local " : "") + "sequence<" + metaList(elementMeta) + spell(e) + "> " + n.morv +
             ";");
        TypeInfo t;
        t.morv = currentScope() + "::" + n.morv;
        t.scope = currentScope();
        t.cpp = cppName(t.morv);
        t.kind = Kind::Sequence;
        t.local = local;
        // A sequence is a key only in the deprecated way, and only if its elements can be keys.
        // This passes through levels: a sequence of a sequence of int has the flag, a sequence of
        // float has not.
        t.keyViaSeq = e.key || e.keyViaSeq;
        t.file = _file;
        // The element spelling inside custom containers of uses; strings
        // depend on the wide-string default there, so none is offered.
        t.elementCpp = e.isString ? "" : elementCpp;
        t.elementIsBool = e.morv == "bool";
        _types.push_back(t);
        count(local ? "local sequence" : "sequence");
        count("sequence of " + kindWord(e));
    }

    static std::string kindWord(const TypeInfo& t)
    {
        switch (t.kind)
        {
        case Kind::Builtin:
            return t.morv;
        case Kind::Enum:
            return "enum";
        case Kind::Struct:
            return "struct";
        case Kind::Sequence:
            return "sequence";
        case Kind::Dictionary:
            return "dictionary";
        case Kind::Class:
            return "class";
        case Kind::Proxy:
            return "proxy";
        }
        return "?";
    }

    void dictionary()
    {
        const bool local = pickLocal();
        // Built-in keys are always there; structures and sequences that can
        // be keys are rarer, so they are taken first half of the time.
        std::vector<const TypeInfo*> keys, userKeys;
        for (const TypeInfo& t : _types)
        {
            if ((t.key || t.keyViaSeq) && usable(t, local))
            {
                keys.push_back(&t);
                if (t.kind == Kind::Struct || t.kind == Kind::Sequence)
                {
                    userKeys.push_back(&t);
                }
            }
        }
        // Strings, the keys users write most, would come up too seldom among
        // all the key types, so they get a share of their own.
        const unsigned choice = _r.below(6);
        // Choices 0 to 2 take structures and sequences, 3 takes string, 4 and 5 any key. While no
        // structure or sequence qualifies, 0 to 2 draw from the full list too.
        if (!userKeys.empty() && choice < 3)
        {
            keys = userKeys;
        }
        else if (choice == 3)
        {
            keys = {&_types[7]}; // string
        }
        const TypeInfo k = *keys[_r.below(keys.size())]; // copies: _types grows below
        const TypeInfo v = pickType(local);
        std::vector<std::string> km, vm;
        if (k.isString && _r.oneIn(4))
        {
            km.push_back(stringMark());
        }
        if (v.isString && _r.oneIn(4))
        {
            vm.push_back(stringMark());
        }
        const Name n = fresh("D");
        const std::string keyType = spell(k);
        const std::string valueType = spell(v);
        line(std::string(local ? "local " : "") + "dictionary<" + metaList(km) + keyType + ", " + metaList(vm) +
             valueType + "> " + n.morv + ";");
        TypeInfo t;
        // The key flags stay false here, so a dictionary is never chosen as a key and makes a
        // structure holding it unfit as one.
        t.morv = currentScope() + "::" + n.morv;
        t.scope = currentScope();
        t.cpp = cppName(t.morv);
        t.kind = Kind::Dictionary;
        t.local = local;
        t.file = _file;
        _types.push_back(t);
        count(local ? "local dictionary" : "dictionary");
        count("dictionary key " + kindWord(k));
        count("dictionary value " + kindWord(v));
    }

    void exception()
    {
        const bool local = pickLocal();
        const Name n = fresh("X");
        // Pointers into _exceptions, valid because the new exception is appended only at the end.
        // For the same reason it cannot be picked as its own base.
        std::vector<const ExceptionInfo*> bases;
        for (const ExceptionInfo& e : _exceptions)
        {
            // A local exception may derive from a non-local one, not the
            // other way round.
            if ((local || !e.local) && _files[_file].visible.count(e.file))
            {
                bases.push_back(&e);
            }
        }
        std::string head = metaList(containerMarks()) + (local ? "local " : "") + "exception " + n.morv;
        // Local exceptions are few; most of them derive, mostly from a
        // non-local base.
        if (!bases.empty() && (local ? !_r.oneIn(4) : _r.oneIn(2)))
        {
            const ExceptionInfo* b = bases[_r.below(bases.size())];
            // A local base is drawn a second time, which favours non-local ones. With two
            // candidates of each sort a local base remains in one case out of four.
            if (local && b->local)
            {
                b = bases[_r.below(bases.size())];
            }
            head += " extends " + b->morv;
            count(b->file != _file ? "exception extends one of another file" : "exception extends");
            if (local && !b->local)
            {
                count("local exception extends non-local");
            }
        }
        line(head);
        line("{");
        ++_indent;
        members(local, 0, false, nullptr, nullptr, "exception");
        --_indent;
        line("};");
        _exceptions.push_back({currentScope() + "::" + n.morv, local, _file});
        count(local ? "local exception" : "exception");
    }

    // Makes a class usable as a type. A non-local class gives a pointer type and a proxy type, a
    // non-local interface or a local class just one of them, and a local interface neither.
    void addClassTypes(std::size_t index)
    {
        const ClassInfo& c = _classes[index];
        if (!c.interface)
        {
            TypeInfo t;
            t.morv = c.morv;
            t.scope = c.scope;
            t.cpp = cppName(c.morv, "Ptr");
            t.kind = Kind::Class;
            t.local = c.local;
            t.variable = true;
            t.file = c.file;
            _types.push_back(t);
        }
        if (!c.local)
        {
            TypeInfo t;
            // The asterisk is part of the stored name, and spell() depends on finding it at the
            // end of a Proxy.
            t.morv = c.morv + "*";
            t.scope = c.scope;
            t.cpp = cppName(c.morv, "Prx");
            t.kind = Kind::Proxy;
            t.variable = true;
            t.file = c.file;
            _types.push_back(t);
        }
    }

    void forward()
    {
        const bool interface = _r.oneIn(2);
        const bool local = pickLocal();
        const Name n = fresh(interface ? "I" : "C");
        line(std::string(local ? "local " : "") + (interface ? "interface " : "class ") + n.morv + ";");
        // Not defined yet, so it cannot be a base, but its types can be used from here on. Whether
        // a definition follows is left to later calls of classDef() in the same scope.
        _classes.push_back(
            {currentScope() + "::" + n.morv, n.name, currentScope(), interface, local, false, false, false, _file});
        addClassTypes(_classes.size() - 1);
        count(interface ? "interface declaration" : "class declaration");
    }

    // Writes one operation of c, which refers into _classes; nothing called here adds to that
    // table. classAsync and classDeprecated carry over what the metadata of the whole class means
    // for its operations.
    void operation(const ClassInfo& c, bool classAsync, bool classDeprecated)
    {
        std::vector<std::string> meta;
        bool async = classAsync;
        if (!c.local && _r.oneIn(6))
        {
            meta.push_back(_r.oneIn(2) ? "ami" : "amd");
            // The metadata gives an asynchronous form, in which results and out parameters may
            // also take the array and range forms; async passes that on to useMetadata().
            count("operation " + meta.back());
            async = true;
        }
        if (_r.oneIn(12))
        {
            meta.push_back(_r.oneIn(2) ? "deprecate" : "deprecate:use another");
            // Holds for the whole schema: one such operation makes write() add the cflags file.
            _deprecated = true;
            count("operation deprecate");
        }
        if (classDeprecated)
        {
            _deprecated = true;
        }
        if (_r.oneIn(8))
        {
            meta.push_back("cpp:const");
            count("operation cpp:const");
        }
        std::string mode;
        switch (_r.below(8))
        {
        case 0:
            mode = "idempotent ";
            count("operation idempotent");
            if (_r.oneIn(3))
            {
                meta.push_back("nonmutating");
                count("operation idempotent [nonmutating]");
            }
            break;
        case 1:
            if (_r.oneIn(3))
            {
                // Reached in one operation out of 24, a third of one share in eight.
                mode = "nonmutating ";
                count("operation nonmutating");
            }
            break;
        default:
            break;
        }
        std::string result = "void";
        if (!_r.oneIn(3))
        {
            const TypeInfo& t = pickUseType(c.local);
            const std::vector<std::string> m = useMetadata(t, async, "result");
            meta.insert(meta.end(), m.begin(), m.end());
            result = spell(t);
            count("operation result");
        }
        else
        {
            count("operation void");
        }
        const Name n = fresh("op");
        std::string text = metaList(meta) + mode + result + " " + n.morv + "(";
        const unsigned params = _r.below(5);
        bool out = false;
        for (unsigned i = 0; i < params; ++i)
        {
            // Once true it stays true, so out parameters come after the in parameters, as in (in,
            // in, out, out). No number is drawn after the switch.
            out = out || _r.oneIn(3);
            const TypeInfo& t = pickUseType(c.local);
            // In parameters may take the array and range forms in any case, out parameters only
            // with asynchronous forms.
            const std::vector<std::string> m = useMetadata(t, async || !out, out ? "out parameter" : "in parameter");
            const std::string type = spell(t);
            const std::string name = fresh("p").morv;
            text += std::string(i ? ", " : "") + (out ? "out " : "") + metaList(m) + type + " " + name;
            count(out ? "out parameter" : "in parameter");
        }
        text += ")";
        std::vector<const ExceptionInfo*> throwable;
        for (const ExceptionInfo& e : _exceptions)
        {
            // Local exceptions may be thrown by local classes and interfaces alone, following the
            // same rule as usable() for types.
            if ((c.local || !e.local) && _files[_file].visible.count(e.file))
            {
                throwable.push_back(&e);
            }
        }
        if (!throwable.empty() && _r.oneIn(2))
        {
            std::set<std::string> listed;
            const unsigned k = 1 + _r.below(3);
            for (unsigned i = 0; i < k; ++i)
            {
                const std::string& e = throwable[_r.below(throwable.size())]->morv;
                // A repeated draw is skipped, so up to three draws may list fewer exceptions. The
                // first insertion always succeeds and leaves the set at size 1, which puts the
                // keyword "throws" there once.
                if (listed.insert(e).second)
                {
                    text += (listed.size() == 1 ? " throws " : ", ") + e;
                }
            }
            count("operation throws");
        }
        line(text + ";");
        count(c.interface ? "interface operation" : "class operation");
    }

    // Defines a class or interface, either new or declared earlier. The order is: choose the
    // entry, choose bases among defined ones, write the header, make the class known, write the
    // body, then mark it defined. As a base must already be defined, inheritance cannot form a
    // cycle.
    void classDef(bool interface)
    {
        bool local = pickLocal();
        // A class declared in this scope (in any file seen here) may get its
        // definition now.
        std::size_t index = _classes.size();
        for (std::size_t i = 0; i < _classes.size(); ++i)
        {
            const ClassInfo& c = _classes[i];
            if (!c.defined && c.interface == interface && c.scope == currentScope() &&
                _files[_file].visible.count(c.file) && _r.oneIn(2))
            {
                index = i;
                // The declaration decides; the value drawn at the start is dropped, since the two
                // must agree on being local.
                local = c.local;
                count(c.file == _file ? "class defined after its declaration"
                                      : "class defined after its declaration in another file");
                break;
            }
        }
        std::string name;
        if (index == _classes.size())
        {
            const Name n = fresh(interface ? "I" : "C", false);
            name = n.morv;
        }
        else
        {
            // The entry holds the plain name, so the backslash is put back only for keywords. A
            // name escaped without need in its declaration appears here without the backslash.
            name = _classes[index].name;
            if (isMorvKeyword(name))
            {
                name = "\\" + name;
            }
        }

        std::vector<std::size_t> classes, interfaces;
        for (std::size_t i = 0; i < _classes.size(); ++i)
        {
            const ClassInfo& c = _classes[i];
            // Bases must be as local as the class itself, in contrast to exceptions, where a local
            // one may extend a non-local one.
            if (i == index || !c.defined || c.local != local || !_files[_file].visible.count(c.file))
            {
                continue;
            }
            // The sample of a class derived from an abstract one includes
            // the sample header named after the base.
            if (_impl && c.abstractClass && !c.implBase)
            {
                continue;
            }
            (c.interface ? interfaces : classes).push_back(i);
        }
        std::vector<std::size_t> bases;
        std::string head;
        bool abstract = interface;
        if (!interface && !classes.empty() && _r.oneIn(2))
        {
            const std::size_t b = classes[_r.below(classes.size())];
            bases.push_back(b);
            head += " extends " + _classes[b].morv;
            abstract = abstract || _classes[b].abstractClass;
            count(_classes[b].file != _file ? "class extends a class of another file" : "class extends");
        }
        if (!interfaces.empty() && _r.oneIn(2))
        {
            const unsigned k = 1 + _r.below(3);
            std::set<std::size_t> listed;
            for (unsigned i = 0; i < k; ++i)
            {
                const std::size_t b = interfaces[_r.below(interfaces.size())];
                if (listed.insert(b).second)
                {
                    // The set has size 1 just after the first base, which then gets the keyword;
                    // later ones get a comma. Interfaces say "extends" here and classes
                    // "implements".
                    head += (listed.size() == 1 ? (interface ? " extends " : " implements ") : ", ") + _classes[b].morv;
                    bases.push_back(b);
                }
            }
            if (listed.size() > 1)
            {
                count(interface ? "interface with several bases" : "class implements several interfaces");
            }
            else
            {
                count(interface ? "interface extends" : "class implements");
            }
        }
        if (bases.size() > 1)
        {
            abstract = true;
        }

        std::vector<std::string> meta = containerMarks();
        bool async = false, deprecated = false;
        if (!local && _r.oneIn(6))
        {
            meta.push_back(_r.oneIn(2) ? "ami" : "amd");
            async = true;
            count(std::string(interface ? "interface " : "class ") + meta.back());
        }
        if (_r.oneIn(15))
        {
            meta.push_back("deprecate");
            deprecated = true;
            count("class or interface deprecate");
        }
        if (!interface && _r.oneIn(10))
        {
            meta.push_back("protected");
            count("class protected");
        }

        if (index == _classes.size())
        {
            std::string plain = name[0] == '\\' ? name.substr(1) : name;
            // Entered before the body is written, so members and operations can use the class's
            // own pointer or proxy type. A class declared earlier has its entries already and must
            // not get them twice.
            _classes.push_back(
                {currentScope() + "::" + name, plain, currentScope(), interface, local, false, false, false, _file});
            addClassTypes(index);
        }
        line(metaList(meta) + (local ? "local " : "") + (interface ? "interface " : "class ") + name + head);
        line("{");
        ++_indent;
        const unsigned n = _r.below(5);
        bool ops = false;
        for (unsigned i = 0; i < n; ++i)
        {
            // Interfaces have operations only; classes mix them with groups of one to four data
            // members. With n of 0 the body is empty.
            if (interface || _r.oneIn(2))
            {
                operation(_classes[index], async, deprecated);
                ops = true;
            }
            else
            {
                members(local, 1, true, nullptr, nullptr, "class");
            }
        }
        --_indent;
        line("};");
        // Set after the body, when it is known whether there were operations. The reference is
        // taken here and not earlier, after the possible push_back into _classes.
        ClassInfo& c = _classes[index];
        c.defined = true;
        c.abstractClass = abstract || ops;
        c.file = _file;
        // file() names the file after the first entry collected here, so a special name, which
        // might be a keyword, is kept out.
        if (c.abstractClass && !local && isCounterName(c.name))
        {
            _implCandidate.push_back(index);
        }
        count(local ? (interface ? "local interface" : "local class") : (interface ? "interface" : "class"));
    }

    static void makeDir(const std::string& dir)
    {
        // An existing folder is accepted, so a seed can be written to the same place again.
        // Parents are not created; any other error ends the program with status 1.
        if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
        {
            std::perror(dir.c_str());
            std::exit(1);
        }
    }

    static void writeFile(const std::string& path, const std::string& text)
    {
        // Binary mode keeps line ends as they are, without which the bytes would differ on systems
        // that translate them.
        std::ofstream out(path, std::ios::binary);
        out << text;
        // Checks opening and writing at once: a stream that failed to open stays in the failed
        // state, and the flush brings out errors that buffering would hide.
        if (!out.flush())
        {
            std::cerr << "morv_schema_gen: cannot write " << path << "\n";
            std::exit(1);
        }
    }

    Random _r;
    bool _impl = false;
    bool _dllExport = false;
    bool _includeDir = false;
    bool _subdir = false;
    // Set by operation() and read by write(); it is never cleared, so it speaks for the schema as
    // a whole.
    bool _deprecated = false;
    int _file = 0;
    std::string _out;
    unsigned _indent = 0;
    // Counts over the whole schema and not per file, which keeps names distinct across files that
    // include each other.
    unsigned _next = 1;
    std::vector<FileInfo> _files;
    std::vector<ModuleFrame> _modules;
    std::multimap<std::string, std::string> _moduleNames; // enclosing scope -> name as written
    // Special names already given out, in lower case.
    std::set<std::string> _usedSpecial;
    std::vector<TypeInfo> _types;
    std::vector<ClassInfo> _classes;
    std::vector<ExceptionInfo> _exceptions;
    // Indexes into _classes, in the order of definition, for the current file.
    std::vector<std::size_t> _implCandidate;
    std::map<std::string, unsigned> _counts;
};

// Accepts a decimal number that fills the whole text; "", "12x" and values beyond 64 bits give
// false and leave seed as it was.
bool parseSeed(const char* text, std::uint64_t& seed)
{
    char* end = nullptr;
    // strtoull() sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for a new one.
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // The leading minus needs its own test, because strtoull() accepts it and negates the value in
    // unsigned arithmetic: "-1" would become the largest seed.
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-')
    {
        return false;
    }
    seed = v;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t a = 0, b = 0;
    // The parsing happens inside the condition, so a bad number or a reversed range falls through
    // to the usage text and status 2.
    if (argc == 4 && std::strcmp(argv[1], "--summary") == 0 && parseSeed(argv[2], a) && parseSeed(argv[3], b) && a <= b)
    {
        std::map<std::string, unsigned> total;
        std::map<std::string, unsigned> seeds;
        for (std::uint64_t s = a; s <= b; ++s)
        {
            // A fresh generator per seed, as tables, counters and used names must not carry over.
            // Nothing is written to disk in this mode.
            Generator g(s);
            g.run();
            for (const auto& c : g.counts())
            {
                total[c.first] += c.second;
                // A generator has one row per construct, so this counts the seeds that contain it.
                // If "enum" occurs three times for one seed, not at all for the next and twice for
                // a third, the row shows 5 and 2.
                ++seeds[c.first];
            }
        }
        std::printf("%-55s %8s %8s\n", "construct", "count", "seeds");
        for (const auto& c : total)
        {
            std::printf("%-55s %8u %8u\n", c.first.c_str(), c.second, seeds[c.first]);
        }
        return 0;
    }
    if (argc == 3 && parseSeed(argv[1], a))
    {
        Generator g(a);
        g.run();
        g.write(argv[2]);
        return 0;
    }
    std::cerr << "usage: " << argv[0] << " SEED DIR\n       " << argv[0] << " --summary FIRST LAST\n";
    return 2;
}
