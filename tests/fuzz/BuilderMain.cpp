// A libFuzzer harness that builds Morv text from its input (ProgramBuilder)
// and translates it as the text harness does. With MORV_FUZZ_WRITE set to a
// file name, the text of each input is also written there: run it on one
// reproducer to get the input of the text harness that shows the same fault.

#include "FuzzHarness.h"
#include "ProgramBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MorvFuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    std::string text = MorvFuzz::buildProgram(data + 1, size - 1);
    // The text harness takes the options from the length of its input; the
    // padding makes the length carry the options the first byte chose.
    while ((text.size() & 15) != (data[0] & 15u))
    {
        text += ' ';
    }
    if (const char* path = std::getenv("MORV_FUZZ_WRITE"))
    {
        std::FILE* f = std::fopen(path, "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        {
            std::perror(path);
            std::abort();
        }
    }
    MorvFuzz::translateText(text);
    return 0;
}
