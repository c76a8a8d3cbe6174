#ifndef ZEQ_UTIL_OUTPUT_UTIL_H
#define ZEQ_UTIL_OUTPUT_UTIL_H

#include <charconv>
#include <fstream>
#include <sstream>
#include <stack>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ZeqUtilInternal
{

// A file writer that tracks the current column and indentation. Text is
// written as it is; only newLine() (and the block operations built on it)
// starts a line at the current indentation. Nothing is ever thrown: a file
// that failed to open or to write drops further output, and failed() says
// so. The text is collected in a buffer of its own and handed to the file in
// large pieces: a generated file has millions of short pieces, and a
// system call or a stream sentry for each would cost more than the rest of
// the translation.
class OutputBase
{
public:
    OutputBase();
    virtual ~OutputBase();

    OutputBase(const OutputBase&) = delete;
    OutputBase& operator=(const OutputBase&) = delete;

    // Creates or truncates the file. A writer that was open is closed first.
    void open(const std::string& path);
    // Writes into memory instead of a file (tests, and callers that decide
    // later where the text goes); contents() returns what was written.
    void openInMemory();
    std::string contents() const;
    // Writes out what is buffered and closes the file; false when a write or
    // the close failed (a full disk shows only here). In memory it only
    // reports failed().
    bool close();
    bool isOpen() const;
    // A failed write shows once the buffer is written out: at the latest in
    // close().
    bool failed() const;

    virtual void write(std::string_view);

    // A line feed, then the indentation.
    virtual void newLine();

    // A line feed without indentation, unless a block was just opened: no
    // empty line follows an opening brace.
    void blankLine();

    void incIndent();
    void decIndent();

    // Save the indentation and indent from the current column (alignIndent)
    // or from column 0 (zeroIndent) until the matching restoreIndent.
    void alignIndent();
    void zeroIndent();
    void restoreIndent();

    int currIndent() const { return _indent; }
    int currColumn() const;

protected:
    // Clears the flag that lets blankLine() write.
    void clearSeparator() { _separator = false; }

private:
    // Hands the buffer to the file; a stream that failed drops it.
    void flushBuffer();
    // Makes room for n more bytes: in a file by handing the buffer over, in
    // memory by growing it.
    void makeRoom(std::size_t n);

    std::ofstream _file;
    // Its first _used bytes are the text not yet handed to the file; in
    // memory, all the text. Pieces are copied in without the checks and
    // calls of a string append.
    std::string _buffer;
    std::size_t _used = 0;
    bool _inMemory = false;
    // In memory or with a file open: writes have somewhere to go.
    bool _writable = false;
    // The errno of the first failed write, for close() to report.
    int _error = 0;
    // The column at the start of the buffer: where the text handed to the
    // file so far left off.
    int _flushedColumn = 0;
    int _indent = 0;
    const int _indentSize = 4;
    std::stack<int> _indentSave;
    bool _separator = true;
};

// The writer used for generated C++: adds braces on lines of their own and
// comma-separated parameter lists, in which every piece written is one
// parameter.
class Output : public OutputBase
{
public:
    Output();

    void write(std::string_view) override;

    void startBlock();
    void endBlock();

    void openParams();
    void closeParams();

private:
    const std::string _blockStart = "{";
    const std::string _blockEnd = "}";
    int _par = -1;
};

// Manipulators. They are functions rather than objects so that a file that
// also uses the standard namespace can write `out << dec` without an
// ambiguity: std::dec and this dec form one overload set, and the stream
// operator's parameter type picks the right one.
OutputBase& nl(OutputBase&);
OutputBase& bl(OutputBase&);
OutputBase& inc(OutputBase&);
OutputBase& dec(OutputBase&);
OutputBase& ai(OutputBase&);
OutputBase& zi(OutputBase&);
OutputBase& ri(OutputBase&);
Output& sb(Output&);
Output& eb(Output&);
Output& spar(Output&);
Output& epar(Output&);

template <typename O> using IfOutputBase = std::enable_if_t<std::is_base_of<OutputBase, O>::value, int>;
template <typename O> using IfOutput = std::enable_if_t<std::is_base_of<Output, O>::value, int>;

// The stream operators return the writer's own type, so that a chain started
// on an Output may use the Output-only manipulators anywhere in it.
template <typename O, IfOutputBase<O> = 0> O& operator<<(O& out, OutputBase& (*manip)(OutputBase&))
{
    manip(out);
    return out;
}

template <typename O, IfOutput<O> = 0> O& operator<<(O& out, Output& (*manip)(Output&))
{
    manip(out);
    return out;
}

template <typename O, IfOutputBase<O> = 0> O& operator<<(O& out, const std::string& s)
{
    out.write(s);
    return out;
}

template <typename O, IfOutputBase<O> = 0> O& operator<<(O& out, std::string_view s)
{
    out.write(s);
    return out;
}

// A null pointer writes nothing.
template <typename O, IfOutputBase<O> = 0> O& operator<<(O& out, const char* s)
{
    if (s)
    {
        out.write(s);
    }
    return out;
}

// Characters, integers (and any other arithmetic value) as a default-state
// standard stream formats them, handed over as one piece. Characters and
// integers, by far the most frequent, are formatted without a stream.
template <typename O, typename T, IfOutputBase<O> = 0, std::enable_if_t<std::is_arithmetic<T>::value, int> = 0>
O& operator<<(O& out, T value)
{
    if constexpr (std::is_same<T, char>::value || std::is_same<T, signed char>::value ||
                  std::is_same<T, unsigned char>::value)
    {
        const char c = static_cast<char>(value);
        out.write(std::string_view(&c, 1));
    }
    else if constexpr (std::is_same<T, bool>::value)
    {
        out.write(value ? "1" : "0");
    }
    else if constexpr (std::is_same<T, short>::value || std::is_same<T, unsigned short>::value ||
                       std::is_same<T, int>::value || std::is_same<T, unsigned>::value ||
                       std::is_same<T, long>::value || std::is_same<T, unsigned long>::value ||
                       std::is_same<T, long long>::value || std::is_same<T, unsigned long long>::value)
    {
        char digits[24];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
        out.write(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
    }
    else
    {
        std::ostringstream os;
        os << value;
        out.write(os.str());
    }
    return out;
}

// One piece per element (one parameter each inside a parameter list).
template <typename O, IfOutputBase<O> = 0> O& operator<<(O& out, const std::vector<std::string>& v)
{
    for (const std::string& s : v)
    {
        out.write(s);
    }
    return out;
}

} // namespace ZeqUtilInternal

#endif
