#ifndef MORV_FUZZ_HARNESS_H
#define MORV_FUZZ_HARNESS_H

// One pass of the translator over text that stands for the preprocessor's
// output: scanner, grammar, tree rules, metadata validation and every
// visitor, all in this process. Shared by the libFuzzer entry point and by
// the replay test of the normal suite, so a reproducer fails in both the
// same way.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace MorvFuzz
{

// Once per process, before the first input: standard output goes to
// /dev/null (metadata validation warns there, and the fuzzer's own report
// must stay readable) and the folder for the generated files is made.
void initialize();

// Parses data as preprocessed text of the main file "/fuzz/Input.zeq" and,
// when the parse succeeds, generates code for it into the folder made by
// initialize(), then removes what was generated. The bits of the input's
// length choose the options, so that one corpus covers them all. True when
// the parse succeeded and the generator ran.
bool runOne(const std::uint8_t* data, std::size_t size);

// runOne for text already in a string.
bool translateText(std::string body);

// The part of runOne after the text is made: parses text (read from where
// it stands, left open) as the given main file and generates code for it
// when the parse succeeds; the bits of choice pick the options as those of
// the input's length do for runOne.
bool translate(std::FILE* text, const std::string& mainFile, std::size_t choice);

} // namespace MorvFuzz

#endif
