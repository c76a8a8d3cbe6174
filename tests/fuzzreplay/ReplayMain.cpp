// Runs the fuzz harness, without libFuzzer, over every file of the folders
// it is given: the regression inputs the fuzzer found and the seed corpus.
// A fault shows the way it showed under the fuzzer (a sanitizer report, an
// uncaught exception, a crash); the name of the input is printed first so
// that the report can be traced to it.

#include "FuzzHarness.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// Regular files only, sorted so that runs are repeatable; names starting
// with a dot and README files are the folder's own notes, not inputs.
bool listInputs(const std::string& folder, std::vector<std::string>& files)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        std::fprintf(stderr, "cannot read folder %s\n", folder.c_str());
        return false;
    }
    std::vector<std::string> found;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || name.compare(0, 6, "README") == 0)
        {
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        {
            found.push_back(path);
        }
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
    {
        if (!listInputs(argv[i], files))
        {
            return 1;
        }
    }
    if (files.empty())
    {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }

    MorvFuzz::initialize();
    for (const std::string& file : files)
    {
        std::fprintf(stderr, "%s: ", file.c_str());
        std::ifstream in(file, std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool generated = MorvFuzz::runOne(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        std::fprintf(stderr, "%s\n", generated ? "generated" : "refused");
    }
    std::fprintf(stderr, "%zu inputs replayed\n", files.size());
    return 0;
}
