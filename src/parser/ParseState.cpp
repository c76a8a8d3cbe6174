// The front end's share of the Unit: diagnostics, the current position,
// line markers and the files they enter and leave, documentation comments,
// definition contexts with their global metadata, and the container stack.

#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ostream>

using namespace std;
using namespace Morv;

Unit* Morv::currentUnit = nullptr;

namespace
{

const char* const markerBlanks = " \t\r";

string trimMarker(const string& s)
{
    string::size_type b = s.find_first_not_of(markerBlanks);
    if (b == string::npos)
    {
        return string();
    }
    string::size_type e = s.find_last_not_of(markerBlanks);
    return s.substr(b, e - b + 1);
}

string folderOf(const string& path)
{
    string::size_type pos = path.rfind('/');
    return pos == string::npos ? string() : path.substr(0, pos);
}

} // namespace

// ----------------------------------------------------------------------
// The frame of one parse
// ----------------------------------------------------------------------

void Unit::startParse(const string& fileName)
{
    _pendingComment.clear();
    _currentLine = 1;
    _currentIncludeDepth = 0;
    _mainFile = ZeqUtilInternal::absolutePath(fileName);
    _fullNameCache[fileName] = _mainFile;

    openContainer(this);
    openDefinitionContext();
    _writtenNames.back() = fileName;
}

int Unit::finishParse(int grammarStatus)
{
    // Clearing rather than popping one entry each: markers that entered files
    // without leaving them must not leave contexts behind either.
    _containerStack.clear();
    _definitionContextStack.clear();
    _writtenNames.clear();
    return (grammarStatus != 0 || _errors != 0) ? 1 : 0;
}

// ----------------------------------------------------------------------
// Diagnostics
// ----------------------------------------------------------------------

void Unit::setDiagnosticStream(ostream& os)
{
    _diagnostics = &os;
}

void Unit::writeDiagnostic(const char* kind, const string& message)
{
    const string file = currentFileName();
    if (!file.empty())
    {
        *_diagnostics << file << ':' << _currentLine << ": ";
    }
    if (kind)
    {
        *_diagnostics << kind;
    }
    *_diagnostics << message << '\n';
    _diagnostics->flush();
}

void Unit::error(const string& message)
{
    writeDiagnostic(nullptr, message);
    ++_errors;
}

void Unit::error(const char* message)
{
    error(string(message ? message : ""));
}

void Unit::warning(const string& message)
{
    writeDiagnostic("warning: ", message);
}

void Unit::warning(const char* message)
{
    warning(string(message ? message : ""));
}

int Unit::errorCount() const
{
    return _errors;
}

// ----------------------------------------------------------------------
// Position and line markers
// ----------------------------------------------------------------------

void Unit::advanceLine()
{
    // A marker may set the largest line number; counting past it must not
    // overflow.
    if (_currentLine < INT_MAX)
    {
        ++_currentLine;
    }
}

int Unit::currentLineNumber() const
{
    return _currentLine;
}

const string& Unit::currentFileName() const
{
    static const string none;
    return _definitionContextStack.empty() ? none : _definitionContextStack.back()->fileName();
}

SharedTextPtr Unit::currentFileText()
{
    const string& name = currentFileName();
    if (!_currentFileText || _currentFileText->text != name)
    {
        _currentFileText = new SharedText(name);
    }
    return _currentFileText;
}

int Unit::currentIncludeDepth() const
{
    return _currentIncludeDepth;
}

string Unit::mainFile() const
{
    return _mainFile;
}

void Unit::applyLineMarker(const char* text)
{
    applyLineMarker(string(text ? text : ""));
}

void Unit::applyLineMarker(const string& text)
{
    string line = trimMarker(text.empty() ? string() : text.substr(1));
    if (line.compare(0, 4, "line") == 0)
    {
        line = trimMarker(line.substr(4));
    }

    // The marker's own newline is counted afterwards, so the next line gets
    // the marker's number. The number is clamped so that neither the
    // conversion nor the subtraction can overflow.
    long long number = strtoll(line.c_str(), nullptr, 10);
    number = max<long long>(INT_MIN + 1LL, min<long long>(INT_MAX, number));
    _currentLine = static_cast<int>(number) - 1;
    const bool firstLine = _currentLine == 0;

    // A marker that is only a number names no file at all: the rest of the
    // text after the number is the name part, not the number itself.
    string::size_type blank = line.find_first_of(markerBlanks);
    line = blank == string::npos ? string() : trimMarker(line.substr(blank));

    string name;
    if (!line.empty())
    {
        if (line[0] == '"')
        {
            string::size_type last = line.rfind('"');
            name = last > 0 ? line.substr(1, last - 1) : line.substr(1);
        }
        else
        {
            name = line;
        }
    }

    // Without a name the marker only moves the position in the current
    // file; resolving an empty name would make it name the current folder.
    if (name.empty())
    {
        return;
    }

    const string written = name;
    name = normalizeMarkerName(written, firstLine);

    DefinitionContextPtr active = activeDefinitionContext();
    if (firstLine && name != _mainFile)
    {
        ++_currentIncludeDepth;
        if (_currentIncludeDepth == 1 &&
            find(_includedFiles.begin(), _includedFiles.end(), name) == _includedFiles.end())
        {
            _includedFiles.push_back(name);
        }
        openDefinitionContext();
        _writtenNames.back() = written;
        _pendingComment.clear();
    }
    else if (!firstLine && active && !active->fileName().empty() && active->fileName() != name)
    {
        // Only a file that was entered can be left: a marker that names
        // another file while the main file is the only one open (a line
        // directive written by hand) just moves the position, so the main
        // file's context stays and the depth never goes below 0.
        if (_currentIncludeDepth > 0 && _definitionContextStack.size() > 1)
        {
            --_currentIncludeDepth;
            closeDefinitionContext();
            _pendingComment.clear();
        }
    }

    active = activeDefinitionContext();
    if (active)
    {
        if (active->fileName().empty() && _writtenNames.back().empty())
        {
            _writtenNames.back() = written;
        }
        active->setFileName(name);
    }
}

// Turns a file name as a marker writes it into the full name of the file.
// The preprocessor writes a file found next to the file that includes it
// with the name relative to that file's folder, and names a file it returns
// to exactly as it named it on entry; everything else is absolute.
string Unit::normalizeMarkerName(const string& written, bool firstLine)
{
    string key = written;
    if (!ZeqUtilInternal::isAbsolute(written))
    {
        // Leaving a file: the name is the one an enclosing file was given
        // when it was entered (the current file's own name counts too, for a
        // marker that stays in it).
        if (!firstLine)
        {
            for (size_t i = _writtenNames.size(); i-- > 0;)
            {
                if (_writtenNames[i] == written && !_definitionContextStack[i]->fileName().empty())
                {
                    return _definitionContextStack[i]->fileName();
                }
            }
        }
        const string current = currentFileName();
        if (!current.empty())
        {
            key = folderOf(current) + "/" + written;
        }
    }

    auto it = _fullNameCache.find(key);
    if (it != _fullNameCache.end())
    {
        return it->second;
    }
    const string full = ZeqUtilInternal::absolutePath(key);
    _fullNameCache[key] = full;
    return full;
}

// ----------------------------------------------------------------------
// Documentation comments
// ----------------------------------------------------------------------

void Unit::setPendingComment(const string& raw)
{
    static const char* const skipped = " \t\r\n*";
    _pendingComment.clear();

    string::size_type b = raw.find_first_not_of(skipped);
    while (b != string::npos)
    {
        string::size_type e = raw.find('\n', b);
        if (e == string::npos)
        {
            e = raw.find_last_not_of(skipped);
            if (e != string::npos && e >= b)
            {
                _pendingComment += raw.substr(b, e - b + 1);
            }
            return;
        }
        _pendingComment += raw.substr(b, e - b + 1);
        b = raw.find_first_not_of(skipped, e);
    }
}

string Unit::takePendingComment()
{
    string comment;
    comment.swap(_pendingComment);
    return comment;
}

// ----------------------------------------------------------------------
// Containers and definition contexts
// ----------------------------------------------------------------------

void Unit::openContainer(const ContainerPtr& container)
{
    _containerStack.push_back(container);
}

void Unit::closeContainer()
{
    if (!_containerStack.empty())
    {
        _containerStack.pop_back();
    }
}

ContainerPtr Unit::activeContainer() const
{
    return _containerStack.empty() ? ContainerPtr() : _containerStack.back();
}

void Unit::openDefinitionContext()
{
    _definitionContextStack.push_back(new DefinitionContext(_currentIncludeDepth));
    _writtenNames.push_back(string());
}

void Unit::closeDefinitionContext()
{
    if (!_definitionContextStack.empty())
    {
        _definitionContextStack.pop_back();
        _writtenNames.pop_back();
    }
}

DefinitionContextPtr Unit::activeDefinitionContext() const
{
    return _definitionContextStack.empty() ? DefinitionContextPtr() : _definitionContextStack.back();
}

void Unit::markDefinitionSeen()
{
    DefinitionContextPtr dc = activeDefinitionContext();
    if (dc)
    {
        dc->markDefinitionSeen();
    }
}

void Unit::appendGlobalMetadata(const StringList& metadata)
{
    DefinitionContextPtr dc = activeDefinitionContext();
    if (!dc)
    {
        return;
    }
    if (dc->definitionSeen())
    {
        error("global metadata must appear before any definitions");
        return;
    }
    dc->appendGlobalMetadata(metadata);
}
