#ifndef MORV_GEN_H
#define MORV_GEN_H

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>
#include <vector>

namespace Morv
{

// The generator for one parsed input file. Construction names and opens the
// header and the source file (and with the sample flag the two sample
// files) and writes their prologues; generate() writes the include lines,
// the version check and the export block, then runs the visitors over the
// definitions of the main file; destruction writes the epilogues.
class Gen
{
public:
    Gen(const std::string& programName, const std::string& base, const std::string& headerExtension,
        const std::string& sourceExtension, const std::vector<std::string>& extraHeaders,
        const std::string& includeDirectory, const std::vector<std::string>& includePaths,
        const std::string& exportSymbol, const std::string& outputDirectory, bool sampleFlag, bool reservedPrefixFlag);
    ~Gen();

    Gen(const Gen&) = delete;
    Gen& operator=(const Gen&) = delete;

    bool failedToOpen() const;
    void generate(const UnitPtr& unit);

private:
    void writeExtraHeaders(ZeqUtilInternal::Output& out);
    std::string headerGuardName(const std::string& fileName) const;
    static void writeVersionCheck(ZeqUtilInternal::Output& out);
    static void writeExportMacroBlock(ZeqUtilInternal::Output& out, const std::string& symbol);

    ZeqUtilInternal::Output H;
    ZeqUtilInternal::Output C;
    ZeqUtilInternal::Output implH;
    ZeqUtilInternal::Output implC;

    std::string _base;
    std::string _headerExtension;
    std::string _sourceExtension;
    std::vector<std::string> _extraHeaders;
    std::string _include;
    std::vector<std::string> _includePaths;
    std::string _dllExport;
    bool _impl;
    bool _zeq;
};

} // namespace Morv

#endif
