/*
 * Finds the .zeq files of one schema version and turns each into a parsed tree. A folder is walked
 * and sorted first, then every file found goes through its own preprocessor stage into its own
 * unit; a single file takes the same second half. Failures in that half are gathered in one flag,
 * whereas a missing path or an unreadable or empty folder ends the load before parsing starts. The
 * units stay in _files until the destructor destroys them.
 */
#include "compat/SchemaVersion.h"

#include "preprocess/PreprocessorStage.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Morv
{
namespace Compat
{

namespace
{

bool hasZeqExtension(const fs::path& p)
{
    std::string ext = p.extension().string();
    // A.ZEQ counts too, since the lower-cased copy is compared. The unsigned char parameter keeps
    // tolower defined for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".zeq";
}

// The .zeq files under a folder by their path under it, in byte order so
// that a run does not depend on the order the file system lists them in.
bool filesUnder(const std::string& programName, const std::string& folder, std::vector<std::string>& relative)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec))
    {
        // Kept apart from ec, so that an entry whose type cannot be read is passed over while ec
        // still reports only failures of the walk itself.
        std::error_code typeError;
        if (it->is_regular_file(typeError) && hasZeqExtension(it->path()))
        {
            relative.push_back(it->path().lexically_relative(folder).generic_string());
        }
    }
    if (ec)
    {
        std::cerr << programName << ": cannot read the folder `" << folder << "': " << ec.message() << std::endl;
        return false;
    }
    std::sort(relative.begin(), relative.end());
    return true;
}

// Root "api" or "api/" with "a/b.zeq" gives "api/a/b.zeq"; an empty root or "." gives just
// "a/b.zeq".
std::string joined(const std::string& root, const std::string& relative)
{
    if (root.empty() || root == ".")
    {
        return relative;
    }
    return root.back() == '/' ? root + relative : root + "/" + relative;
}

// Diagnostics name files by their full path; a version read from a scratch
// copy has them say the user's path instead.
void printDiagnostics(const std::string& text, const std::string& copyRoot, std::string shownRoot)
{
    // The text left after copyRoot is cut off brings its own slash, so "api/" is trimmed to "api";
    // a lone "/" is kept.
    while (shownRoot.size() > 1 && shownRoot.back() == '/')
    {
        shownRoot.pop_back();
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.compare(0, copyRoot.size(), copyRoot) == 0)
        {
            line = shownRoot + line.substr(copyRoot.size());
        }
        std::cout << line << '\n';
    }
    std::cout.flush();
}

} // namespace

SchemaVersion::~SchemaVersion()
{
    for (SchemaFile& f : _files)
    {
        // The unit is null for a file whose preprocessing failed.
        if (f.unit)
        {
            f.unit->destroy();
        }
    }
}

// Call this once per object: _files is appended to, not cleared, so a second call would parse the
// earlier files again.
bool SchemaVersion::load(const std::string& programName, const std::string& path,
                         const std::vector<std::string>& preprocessorArgs, const std::string& shownRoot)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
    {
        std::cerr << programName << ": `" << path << "' does not exist" << std::endl;
        return false;
    }
    std::vector<std::string> args = preprocessorArgs;
    _folder = fs::is_directory(status);
    if (_folder)
    {
        std::vector<std::string> relative;
        if (!filesUnder(programName, path, relative))
        {
            return false;
        }
        if (relative.empty())
        {
            std::cerr << programName << ": no .zeq file under `" << path << "'" << std::endl;
            return false;
        }
        args.insert(args.begin(), "-I" + PreprocessorStage::normalizeIncludeDir(path));
        for (const std::string& r : relative)
        {
            _files.push_back(SchemaFile{joined(path, r), joined(shownRoot, r), r, nullptr});
        }
    }
    else
    {
        _files.push_back(SchemaFile{path, shownRoot, fs::path(path).filename().string(), nullptr});
    }

    // Every file is parsed even after a failure, so that one run shows
    // every error of the version.
    const bool copy = shownRoot != path;
    // Made absolute and normal to match the full paths in diagnostics. For a single file this is
    // the file itself, so its whole path is replaced by shownRoot.
    const std::string copyRoot = fs::absolute(path, ec).lexically_normal().string();
    bool ok = true;
    for (SchemaFile& f : _files)
    {
        PreprocessorStage stage(programName, f.path, args);
        std::FILE* text = stage.runPreprocessor();
        if (!text)
        {
            ok = false;
            continue;
        }
        f.unit = Unit::create(false, false);
        std::ostringstream diagnostics;
        if (copy)
        {
            f.unit->setDiagnosticStream(diagnostics);
        }
        const int parseStatus = f.unit->parse(f.path, text, false);
        if (copy)
        {
            // The unit outlives the local string stream, so it is pointed back at standard output
            // before that stream goes away.
            f.unit->setDiagnosticStream(std::cout);
            printDiagnostics(diagnostics.str(), copyRoot, shownRoot);
        }
        // closeOutput stands first because the short circuit would otherwise skip it after a
        // failed parse.
        if (!stage.closeOutput() || parseStatus != 0)
        {
            ok = false;
        }
    }
    return ok;
}

} // namespace Compat
} // namespace Morv
