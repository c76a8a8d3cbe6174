/*
 * Tracks column and indentation while sending text to one current stream, either a file or a
 * memory buffer. Manipulators forward to the writer's methods and return it, so calls chain.
 * Writing updates the column, aligning copies that column into the indentation, and the next new
 * line turns the indentation into spaces. Parameter lists and blocks build on the base write,
 * which bypasses comma insertion.
 */
#include "support/OutputUtil.h"

using namespace std;

// The stream pointer is valid from the start; text written before an open fails on the closed file
// and is dropped.
ZeqUtilInternal::OutputBase::OutputBase() : _out(&_file) {}

ZeqUtilInternal::OutputBase::~OutputBase() = default;

void ZeqUtilInternal::OutputBase::open(const string& path)
{
    if (_file.is_open())
    {
        _file.close();
    }
    _file.clear();
    _inMemory = false;
    _out = &_file;
    _file.open(path, ios::out | ios::trunc);
}

void ZeqUtilInternal::OutputBase::openInMemory()
{
    if (_file.is_open())
    {
        _file.close();
    }
    _file.clear();
    // Resetting the text and the error flags separately is needed, since replacing the string
    // leaves a failed state in place.
    _memory.str("");
    _memory.clear();
    _inMemory = true;
    _out = &_memory;
}

string ZeqUtilInternal::OutputBase::contents() const
{
    return _memory.str();
}

bool ZeqUtilInternal::OutputBase::close()
{
    if (_inMemory)
    {
        return !_memory.fail();
    }
    if (!_file.is_open())
    {
        // Without an open file the result is the last known state: false after a failed open, true
        // after a successful close.
        return !_file.fail();
    }
    _file.flush();
    _file.close();
    return !_file.fail();
}

bool ZeqUtilInternal::OutputBase::isOpen() const
{
    return _inMemory || _file.is_open();
}

bool ZeqUtilInternal::OutputBase::failed() const
{
    return _inMemory ? _memory.fail() : _file.fail();
}

void ZeqUtilInternal::OutputBase::write(const string& s)
{
    *_out << s;
    const string::size_type lastFeed = s.rfind('\n');
    if (lastFeed == string::npos)
    {
        _pos += static_cast<int>(s.size());
    }
    else
    {
        // Only text after the last line feed counts: for "ab\ncde", 6 - 2 - 1 gives column 3.
        // Columns are bytes, not characters.
        _pos = static_cast<int>(s.size() - lastFeed - 1);
    }
}

void ZeqUtilInternal::OutputBase::newLine()
{
    *_out << '\n';
    int remaining = _indent;
    while (remaining >= 4)
    {
        *_out << "    ";
        remaining -= 4;
    }
    while (remaining > 0)
    {
        *_out << ' ';
        --remaining;
    }
    _out->flush();
    // Below zero is a caller error; the line then simply has no indentation.
    _pos = _indent > 0 ? _indent : 0;
    _separator = true;
}

void ZeqUtilInternal::OutputBase::blankLine()
{
    if (_separator)
    {
        *_out << '\n';
        _pos = 0;
    }
}

void ZeqUtilInternal::OutputBase::incIndent()
{
    _indent += _indentSize;
}

void ZeqUtilInternal::OutputBase::decIndent()
{
    _indent -= _indentSize;
}

void ZeqUtilInternal::OutputBase::alignIndent()
{
    // With indentation 4 and column 9, following lines start at column 9 until the restore brings
    // back 4, discarding any increments made in between.
    _indentSave.push(_indent);
    _indent = _pos;
}

void ZeqUtilInternal::OutputBase::zeroIndent()
{
    _indentSave.push(_indent);
    _indent = 0;
}

void ZeqUtilInternal::OutputBase::restoreIndent()
{
    // An unbalanced restore is a caller error; keeping the indentation is
    // the harmless answer to it.
    if (!_indentSave.empty())
    {
        _indent = _indentSave.top();
        _indentSave.pop();
    }
}

ZeqUtilInternal::Output::Output() = default;

void ZeqUtilInternal::Output::write(const string& s)
{
    if (_par >= 0)
    {
        // The counter is -1 outside a list and 0 just after the opening parenthesis. The first
        // piece makes it 1 and gets no comma; the second makes it 2, giving "(int a, int b)".
        if (++_par > 1)
        {
            OutputBase::write(", ");
        }
    }
    OutputBase::write(s);
}

void ZeqUtilInternal::Output::startBlock()
{
    newLine();
    OutputBase::write(_blockStart);
    incIndent();
    // Must follow newLine(), which sets the flag again.
    clearSeparator();
}

void ZeqUtilInternal::Output::endBlock()
{
    // Reduced before the line starts, so the closing brace lines up with its opening one.
    decIndent();
    newLine();
    OutputBase::write(_blockEnd);
}

void ZeqUtilInternal::Output::openParams()
{
    OutputBase::write("(");
    _par = 0;
}

void ZeqUtilInternal::Output::closeParams()
{
    OutputBase::write(")");
    _par = -1;
}

ZeqUtilInternal::OutputBase& ZeqUtilInternal::nl(OutputBase& out)
{
    out.newLine();
    return out;
}

ZeqUtilInternal::OutputBase& ZeqUtilInternal::bl(OutputBase& out)
{
    out.blankLine();
    return out;
}

ZeqUtilInternal::OutputBase& ZeqUtilInternal::inc(OutputBase& out)
{
    out.incIndent();
    return out;
}

ZeqUtilInternal::OutputBase& ZeqUtilInternal::dec(OutputBase& out)
{
    out.decIndent();
    return out;
}

ZeqUtilInternal::OutputBase& ZeqUtilInternal::ai(OutputBase& out)
{
    out.alignIndent();
    return out;
}

ZeqUtilInternal::OutputBase& ZeqUtilInternal::zi(OutputBase& out)
{
    out.zeroIndent();
    return out;
}

ZeqUtilInternal::OutputBase& ZeqUtilInternal::ri(OutputBase& out)
{
    out.restoreIndent();
    return out;
}

ZeqUtilInternal::Output& ZeqUtilInternal::sb(Output& out)
{
    out.startBlock();
    return out;
}

ZeqUtilInternal::Output& ZeqUtilInternal::eb(Output& out)
{
    out.endBlock();
    return out;
}

ZeqUtilInternal::Output& ZeqUtilInternal::spar(Output& out)
{
    out.openParams();
    return out;
}

ZeqUtilInternal::Output& ZeqUtilInternal::epar(Output& out)
{
    out.closeParams();
    return out;
}
