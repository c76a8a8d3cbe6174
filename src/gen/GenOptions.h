#ifndef MORV_GEN_OPTIONS_H
#define MORV_GEN_OPTIONS_H

#include <string>
#include <vector>

namespace Morv
{

// Everything the generator needs to know from the command line, filled in
// by the driver for each input file.
struct GenOptions
{
    // The program name as the process received it, for messages.
    std::string programName;
    // The input's base name (no ".zeq"); leading folders are dropped.
    std::string base;
    std::string headerExtension = "h";
    std::string sourceExtension = "cpp";
    // --add-header values in command-line order: "header" or "header,guard".
    std::vector<std::string> extraHeaders;
    // --include-dir: the folder the generated includes name, may be empty.
    std::string includeDirectory;
    // -I folders, as given; the generator makes them absolute.
    std::vector<std::string> includePaths;
    // --dll-export symbol, may be empty.
    std::string exportSymbol;
    // --output-dir, may be empty (the current folder).
    std::string outputDirectory;
    // --impl: also write the sample implementation files.
    bool sampleFlag = false;
    // --zeq: the reserved prefix is permitted.
    bool reservedPrefixFlag = false;
};

} // namespace Morv

#endif
