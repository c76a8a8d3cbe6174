#ifndef MORV_FUZZ_PROGRAM_BUILDER_H
#define MORV_FUZZ_PROGRAM_BUILDER_H

// Turns fuzz bytes into Morv text that is meant to be accepted: every byte
// picks among definitions, types, members and metadata that fit what was
// defined before. Mutated text is nearly always refused by the parser, so
// the generator sees little of it; built text reaches the generator with
// most inputs. The result is ordinary input of the text harness.

#include <cstddef>
#include <cstdint>
#include <string>

namespace MorvFuzz
{

std::string buildProgram(const std::uint8_t* data, std::size_t size);

} // namespace MorvFuzz

#endif
