#include "support/OutputUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace std;

namespace
{

// The buffer is handed to the file when it holds this much: large enough
// that the system calls do not count, small enough to stay in the cache.
const std::size_t flushSize = 64 * 1024;

} // namespace

ZeqUtilInternal::OutputBase::OutputBase() = default;

ZeqUtilInternal::OutputBase::~OutputBase()
{
    // A writer destroyed without close() still leaves its whole text in the
    // file, as a stream does.
    if (_file.is_open())
    {
        flushBuffer();
    }
}

void ZeqUtilInternal::OutputBase::open(const string& path)
{
    // The column carries over to the new file, as it always has.
    _flushedColumn = currColumn();
    if (_file.is_open())
    {
        flushBuffer();
        _file.close();
    }
    _file.clear();
    _buffer.assign(flushSize, '\0');
    _used = 0;
    _inMemory = false;
    _error = 0;
    _file.open(path, ios::out | ios::trunc);
    _writable = _file.is_open();
}

void ZeqUtilInternal::OutputBase::openInMemory()
{
    _flushedColumn = currColumn();
    if (_file.is_open())
    {
        flushBuffer();
        _file.close();
    }
    _file.clear();
    _buffer.clear();
    _used = 0;
    _inMemory = true;
    _writable = true;
}

string ZeqUtilInternal::OutputBase::contents() const
{
    return _inMemory ? _buffer.substr(0, _used) : string();
}

bool ZeqUtilInternal::OutputBase::close()
{
    if (_inMemory)
    {
        return true;
    }
    if (!_file.is_open())
    {
        return !_file.fail();
    }
    flushBuffer();
    _file.flush();
    _file.close();
    _writable = false;
    // The caller reads the reason from errno; the write that failed may have
    // been an earlier one.
    if (_file.fail() && _error != 0)
    {
        errno = _error;
    }
    return !_file.fail();
}

bool ZeqUtilInternal::OutputBase::isOpen() const
{
    return _inMemory || _file.is_open();
}

bool ZeqUtilInternal::OutputBase::failed() const
{
    return !_inMemory && _file.fail();
}

void ZeqUtilInternal::OutputBase::flushBuffer()
{
    _flushedColumn = currColumn();
    if (_used > 0 && _file.good())
    {
        errno = 0;
        _file.write(_buffer.data(), static_cast<streamsize>(_used));
        if (_file.fail())
        {
            _error = errno;
        }
    }
    _used = 0;
}

void ZeqUtilInternal::OutputBase::makeRoom(size_t n)
{
    if (_inMemory)
    {
        _buffer.resize(max({_buffer.size() * 2, _used + n, flushSize}));
        return;
    }
    flushBuffer();
    if (n > _buffer.size())
    {
        _buffer.resize(n);
    }
}

void ZeqUtilInternal::OutputBase::write(string_view s)
{
    // An empty piece changes nothing, not even for a writer without a file.
    if (s.empty())
    {
        return;
    }
    if (!_writable)
    {
        // As a stream does when it has no file.
        _file.setstate(ios::badbit);
    }
    if (_used + s.size() > _buffer.size())
    {
        makeRoom(s.size());
    }
    memcpy(&_buffer[_used], s.data(), s.size());
    _used += s.size();
}

// Worked out when asked, from the buffer: scanning every piece for a line
// feed as it is written cost more than all the asking.
int ZeqUtilInternal::OutputBase::currColumn() const
{
    const void* lastFeed = _used > 0 ? memrchr(_buffer.data(), '\n', _used) : nullptr;
    if (!lastFeed)
    {
        return _flushedColumn + static_cast<int>(_used);
    }
    return static_cast<int>(_buffer.data() + _used - static_cast<const char*>(lastFeed) - 1);
}

void ZeqUtilInternal::OutputBase::newLine()
{
    if (!_writable)
    {
        _file.setstate(ios::badbit);
    }
    // Below zero is a caller error; the line then simply has no indentation.
    const size_t spaces = _indent > 0 ? static_cast<size_t>(_indent) : 0;
    if (_used + 1 + spaces > _buffer.size())
    {
        makeRoom(1 + spaces);
    }
    _buffer[_used] = '\n';
    memset(&_buffer[_used + 1], ' ', spaces);
    _used += 1 + spaces;
    _separator = true;
}

void ZeqUtilInternal::OutputBase::blankLine()
{
    if (_separator)
    {
        if (!_writable)
        {
            _file.setstate(ios::badbit);
        }
        if (_used + 1 > _buffer.size())
        {
            makeRoom(1);
        }
        _buffer[_used++] = '\n';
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
    _indentSave.push(_indent);
    _indent = currColumn();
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

void ZeqUtilInternal::Output::write(string_view s)
{
    if (_par >= 0)
    {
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
