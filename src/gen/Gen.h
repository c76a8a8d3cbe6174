#ifndef MORV_GEN_H
#define MORV_GEN_H

#include "parser/SyntaxTree.h"

#include <string>
#include <vector>

namespace Morv
{

// Generator for one parsed input file. The file frame and the visitors that
// write the header and the source file plug in here; for now the generator
// accepts the tree and writes nothing.
class Gen
{
public:
    Gen(const std::string& programName, const std::string& base, const std::string& headerExtension,
        const std::string& sourceExtension, const std::vector<std::string>& extraHeaders,
        const std::string& includeDirectory, const std::vector<std::string>& includePaths,
        const std::string& exportSymbol, const std::string& outputDirectory, bool sampleFlag,
        bool reservedPrefixFlag);
    ~Gen();

    Gen(const Gen&) = delete;
    Gen& operator=(const Gen&) = delete;

    bool failedToOpen() const;
    void generate(const UnitPtr& unit);

private:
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
