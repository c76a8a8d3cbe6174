#ifndef MORV_COMPAT_SCHEMA_VERSION_H
#define MORV_COMPAT_SCHEMA_VERSION_H

#include "parser/SyntaxTree.h"

#include <string>
#include <vector>

namespace Morv
{
namespace Compat
{

// One input file of a version and its parsed tree.
struct SchemaFile
{
    std::string path;     // as handed to the preprocessor
    std::string shown;    // as findings name it
    std::string relative; // under the version's folder; the file name for a single file
    UnitPtr unit;
};

// One version of a schema: a single .zeq file, or every .zeq file under a
// folder, each run through the preprocessor and the parser exactly as the
// translator runs them. The trees live as long as this object.
class SchemaVersion
{
public:
    SchemaVersion() = default;
    ~SchemaVersion();
    SchemaVersion(const SchemaVersion&) = delete;
    SchemaVersion& operator=(const SchemaVersion&) = delete;

    // Parses path (a file or a folder; a folder is also the first include
    // folder of its files). Files are shown as shownRoot followed by their
    // path under path, so that a version read from a scratch copy names the
    // user's files. False after diagnostics: the parser's on standard
    // output, file problems on standard error.
    bool load(const std::string& programName, const std::string& path, const std::vector<std::string>& preprocessorArgs,
              const std::string& shownRoot);

    bool isFolder() const { return _folder; }
    const std::vector<SchemaFile>& files() const { return _files; }

private:
    bool _folder = false;
    std::vector<SchemaFile> _files;
};

} // namespace Compat
} // namespace Morv

#endif
