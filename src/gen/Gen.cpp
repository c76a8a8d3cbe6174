/*
 * Reduces the input's base path to a plain file name and keeps it with the other generation
 * settings, passing each include path through absolutePath first.
 */
#include "gen/Gen.h"
#include "support/StringUtil.h"

using namespace std;

Morv::Gen::Gen(const string& /*programName*/, const string& base, const string& headerExtension,
               const string& sourceExtension, const vector<string>& extraHeaders, const string& includeDirectory,
               const vector<string>& includePaths, const string& exportSymbol, const string& /*outputDirectory*/,
               bool sampleFlag, bool reservedPrefixFlag)
    : _base(base), _headerExtension(headerExtension), _sourceExtension(sourceExtension), _extraHeaders(extraHeaders),
      _include(includeDirectory), _dllExport(exportSymbol), _impl(sampleFlag), _zeq(reservedPrefixFlag)
{
    string::size_type pos = _base.find_last_of("/\\");
    if (pos != string::npos)
    {
        // For "src/a/Foo" the last separator is at 5, so six characters go and "Foo" remains; a
        // base ending in a separator becomes empty.
        _base.erase(0, pos + 1);
    }
    for (const string& p : includePaths)
    {
        // Entries keep the order of the argument, duplicates included.
        _includePaths.push_back(ZeqUtilInternal::absolutePath(p));
    }
}

Morv::Gen::~Gen() = default;

bool Morv::Gen::failedToOpen() const { return false; }

void Morv::Gen::generate(const UnitPtr& /*unit*/) {}
