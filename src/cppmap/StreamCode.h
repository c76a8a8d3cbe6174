#ifndef MORV_CPPMAP_STREAM_CODE_H
#define MORV_CPPMAP_STREAM_CODE_H

// The statements that move one value, or a whole parameter list, to and
// from the runtime's stream. Every generator unit marshals through these;
// none writes stream calls for values itself.

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>
#include <vector>

namespace Morv
{

// Writes (marshal) or reads (!marshal) the value denoted by the C++
// expression param. An empty streamName means "__os" or "__is"; pointer
// says whether the stream variable is a pointer. Every statement starts
// with a newLine.
//
// Locals that the statements declare are named after param ("__sz_",
// "__i_", "__p_" or "___" followed by the escaped expression), so nested
// values get distinct names without numbering. A structure is always
// streamed as a plain structure: "cpp:class" is ignored by the mapping.
// Whether a sequence is streamed through its container-form functions is
// streamedAsContainer's answer, for every place of use.
void writeStreamCode(ZeqUtilInternal::Output& out, const TypePtr& type, const std::string& param, bool marshal,
                     const std::string& streamName, bool pointer, const StringList& metadata, bool inParam);

enum class StreamDirection
{
    Marshal,
    Unmarshal
};

// One value to stream, and what its place of use says about it.
struct StreamedValue
{
    StreamedValue(const TypePtr& t, const std::string& e, const StringList& m = StringList(), bool in = false)
        : type(t), expression(e), metadata(m), inParam(in)
    {
    }

    TypePtr type;
    std::string expression; // the C++ expression that denotes the value
    StringList metadata;    // of the place of use: parameter, member, element
    bool inParam;           // an operation's in parameter: array and range mappings apply
};

// writeStreamCode through the pointer "__os" or "__is", the stream every
// generated function and stub has at hand.
void writeStreamCode(ZeqUtilInternal::Output& out, StreamDirection direction, const StreamedValue& value);

// Whether the runtime streams this type itself, as a value and as a whole
// sequence (with its kind): every built-in but Object and Object*, which are
// streamed as classes and proxies. A sequence of such elements gets no
// generated stream functions.
bool plainBuiltin(const TypePtr& type, BuiltinKind& kind);

// The stream functions the definition of a non-local sequence has: none
// for elements the runtime streams itself, a pair taking element pointers
// (the vector form), or a pair taking the whole container. A container
// named by "cpp:type:" takes the container form, and so does a definition
// that carries an array or range entry, although those entries only mean
// something on in parameters.
enum class SequenceFunctions
{
    None,
    PointerRange,
    Container
};
SequenceFunctions sequenceFunctions(const SequencePtr& sequence);

// Whether the values of the sequence, wherever they are used (members,
// parameters, results, elements, dictionary values), are streamed through
// its container-form functions. The sequence's own metadata is read as
// for a value, not an in parameter, so only a container named by
// "cpp:type:" counts, and an ignored array or range entry leaves the plain
// vector code. The one exception: elements that the runtime does not
// stream itself, whose definition then has no pointer-range function for
// the vector code to call, so the container-form function it does have is
// called.
bool streamedAsContainer(const SequencePtr& sequence);

// Reads one element of a container through the iterator expression
// element ("(*p)"). Elements are read in place, except bool elements: a
// bool container may hand out proxies instead of bool& (vector<bool> does),
// so a bool is read into a local and assigned through the iterator. Class
// elements must stay in place, as their addresses are handed to the
// stream for patching.
void writeElementUnmarshal(ZeqUtilInternal::Output& out, const TypePtr& type, const std::string& element);

// A loop that reads a sequence's elements into a container, as the
// generated stream functions of a sequence and the inline statements for a
// container named at the place of use both read one. The size is read and
// checked against the data before the container is built, so a lying size
// cannot make the reader allocate more than a small multiple of what was
// sent; each variable-size element, and then the whole sequence, is closed
// on the stream.
struct SequenceReadLoop
{
    std::string stream;               // reaches the stream's members: "__is->"
    std::string size;                 // the name of the size local
    TypePtr element;                  // the element type
    std::vector<std::string> prepare; // lines that build the container, after the check
    std::string loopHead;             // opens the loop, before its block
    std::string elementExpression;    // the element each pass reads ("(*p)")
};
void writeSequenceReadLoop(ZeqUtilInternal::Output& out, const SequenceReadLoop& loop);

// Each parameter in order, then "__ret" when returnType is not null.
void writeParamsMarshal(ZeqUtilInternal::Output& out, const ParamDeclList& params, const TypePtr& returnType,
                        const StringList& returnMetadata, bool inParam);
void writeParamsUnmarshal(ZeqUtilInternal::Output& out, const ParamDeclList& params, const TypePtr& returnType,
                          const StringList& returnMetadata, bool inParam);

// One local per parameter and "__ret" for a result, with the containers
// that back range parameters. Structures are plain locals, never
// allocated with new (see writeStreamCode).
void writeLocalDeclarations(ZeqUtilInternal::Output& out, const ParamDeclList& params, const TypePtr& returnType,
                            const StringList& returnMetadata, bool useWide, bool inParam);

// Declares "___" + name, the container a "cpp:range" in parameter points
// into; nothing for any other parameter.
void writeRangeTemporary(const StringList& metadata, ZeqUtilInternal::Output& out, const TypePtr& type,
                         const std::string& name, bool inParam);

} // namespace Morv

#endif
