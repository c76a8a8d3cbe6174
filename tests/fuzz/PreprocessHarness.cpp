// A libFuzzer harness over the whole pipeline as the driver runs it: the
// input is written to a .zeq file, run through the preprocessor stage, and
// the stage's output is translated as by the in-process harness. The stage
// forks for every run, so this harness is slow; it is meant for short runs.

#include "FuzzHarness.h"

#include "preprocess/PreprocessorStage.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

std::string inputFolder;
std::string inputFile;

void removeInputFolder()
{
    unlink(inputFile.c_str());
    rmdir(inputFolder.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MorvFuzz::initialize();

    // An include of /dev/stdin must not wait for a terminal or take the
    // fuzzer's own input.
    int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0)
    {
        std::perror("fuzz harness: /dev/null");
        std::abort();
    }
    close(null);

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morv-fuzz-input-XXXXXX";
    if (!mkdtemp(&pattern[0]))
    {
        std::perror("fuzz harness: mkdtemp");
        std::abort();
    }
    inputFolder = pattern;
    inputFile = inputFolder + "/Input.zeq";
    std::atexit(removeInputFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(inputFile.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
    {
        std::fprintf(stderr, "fuzz harness: cannot write %s: %s\n", inputFile.c_str(), std::strerror(errno));
        std::abort();
    }

    // The include folder is the input's own, so that an include of the input
    // itself (recursion) is reachable by a short name.
    Morv::PreprocessorStage stage("morv_fuzz_preprocess", inputFile, {"-I" + inputFolder});
    if (stage.validateInput())
    {
        if (std::FILE* text = stage.runPreprocessor())
        {
            MorvFuzz::translate(text, inputFile, size);
            stage.closeOutput();
        }
    }
    return 0;
}
