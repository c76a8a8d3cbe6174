#include "FuzzHarness.h"

#include "gen/Gen.h"
#include "parser/SyntaxTree.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

const char* const mainFile = "/fuzz/Input.zeq";

std::string outputDirectory;

void removeOutputFolder()
{
    if (!outputDirectory.empty())
    {
        // Whatever a run left behind is removed by the next run; only the
        // folder itself is left at exit.
        rmdir(outputDirectory.c_str());
    }
}

// Gen refuses to overwrite sample files that exist, so every run must start
// with an empty folder or the sample visitor would never run again.
void clearOutputFolder()
{
    DIR* dir = opendir(outputDirectory.c_str());
    if (!dir)
    {
        std::fprintf(stderr, "fuzz harness: cannot read %s: %s\n", outputDirectory.c_str(), std::strerror(errno));
        std::abort();
    }
    while (dirent* entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        {
            const std::string path = outputDirectory + "/" + entry->d_name;
            if (unlink(path.c_str()) != 0)
            {
                std::fprintf(stderr, "fuzz harness: cannot remove %s: %s\n", path.c_str(), std::strerror(errno));
                std::abort();
            }
        }
    }
    closedir(dir);
}

} // namespace

void MorvFuzz::initialize()
{
    std::fflush(stdout);
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0)
    {
        std::perror("fuzz harness: /dev/null");
        std::abort();
    }
    close(null);

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morv-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0]))
    {
        std::perror("fuzz harness: mkdtemp");
        std::abort();
    }
    outputDirectory = pattern;
    std::atexit(removeOutputFolder);
}

bool MorvFuzz::runOne(const std::uint8_t* data, std::size_t size)
{
    return translateText(std::string(reinterpret_cast<const char*>(data), size));
}

bool MorvFuzz::translateText(std::string body)
{
    // The marker gives every diagnostic a file, as the preprocessor's output
    // always does.
    std::string text = std::string("#line 1 \"") + mainFile + "\"\n" + body;
    std::FILE* input = fmemopen(&text[0], text.size(), "r");
    if (!input)
    {
        std::perror("fuzz harness: fmemopen");
        std::abort();
    }
    const bool generated = translate(input, mainFile, body.size());
    std::fclose(input);
    return generated;
}

bool MorvFuzz::translate(std::FILE* text, const std::string& mainFile, std::size_t choice)
{
    const bool sample = (choice & 1) != 0;
    const bool caseSensitive = (choice & 2) != 0;
    const bool reservedPrefix = (choice & 4) != 0;
    const bool exportSymbol = (choice & 8) != 0;

    std::ostringstream diagnostics;
    Morv::UnitPtr unit = Morv::Unit::create(reservedPrefix, caseSensitive);
    unit->setDiagnosticStream(diagnostics);
    const int status = unit->parse(mainFile, text, false);

    if (status == 0)
    {
        Morv::GenOptions options;
        options.programName = "morv_fuzz";
        options.base = "Input";
        options.outputDirectory = outputDirectory;
        options.sampleFlag = sample;
        options.reservedPrefixFlag = reservedPrefix;
        if (exportSymbol)
        {
            options.exportSymbol = "FUZZ_API";
        }
        // The folder is ours and empty, so failing to open or write a file
        // there is the harness's fault, not the input's: stop rather than
        // go on fuzzing without the generator.
        Morv::Gen gen(options);
        if (gen.failedToOpen())
        {
            std::fprintf(stderr, "fuzz harness: the generator cannot open its files in %s\n", outputDirectory.c_str());
            std::abort();
        }
        gen.generate(unit);
        if (!gen.finish())
        {
            std::fprintf(stderr, "fuzz harness: the generator cannot write its files in %s\n", outputDirectory.c_str());
            std::abort();
        }
        clearOutputFolder();
    }
    unit->destroy();
    return status == 0;
}
