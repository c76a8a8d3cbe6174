#ifndef MORV_GEN_H
#define MORV_GEN_H

#include "gen/GenOptions.h"
#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>
#include <vector>

namespace Morv
{

class ContentFactsTable;

// The generator for one parsed input file. Construction names and opens the
// header and the source file (and with the sample flag the two sample
// files) and writes their prologues; generate() writes the include lines,
// the version check and the export block, then runs the visitors over the
// definitions of the main file; finish() (or destruction) writes the
// epilogues and closes the files.
class Gen
{
public:
    explicit Gen(const GenOptions& options);
    ~Gen();

    Gen(const Gen&) = delete;
    Gen& operator=(const Gen&) = delete;

    // The files a generator with these options writes, named as it opens
    // them: header and source, and with the sample flag the sample header
    // and source (otherwise those two are empty).
    struct OutputNames
    {
        std::string header;
        std::string source;
        std::string sampleHeader;
        std::string sampleSource;
    };
    static OutputNames outputNames(const GenOptions& options);

    bool failedToOpen() const;
    void generate(const UnitPtr& unit);

    // Writes the epilogues and closes every file that was opened. False,
    // after a message on standard error, when any write failed; the files
    // of a failed write are removed so that no truncated output is taken
    // for a complete one. Runs at most once; destruction runs it if the
    // caller did not.
    bool finish();

private:
    void writeRuntimeIncludes(const UnitPtr& unit, ContentFactsTable& facts);
    void writeFrameBlocks(const UnitPtr& unit);
    void runVisitors(const UnitPtr& unit, const std::string& exportPrefix, ContentFactsTable& facts);
    template <class Visitor>
    void runVisitor(const UnitPtr& unit, const std::string& exportPrefix, ContentFactsTable& facts);
    void writeSampleFiles(const UnitPtr& unit, const std::string& exportPrefix);
    void writeInclude(ZeqUtilInternal::Output& out, const std::string& fileName);
    void writeExtraHeaders(ZeqUtilInternal::Output& out);
    std::string headerGuardName(const std::string& fileName) const;
    bool openFile(ZeqUtilInternal::Output& out, const std::string& name);
    static void writeVersionCheck(ZeqUtilInternal::Output& out);
    static void writeExportMacroBlock(ZeqUtilInternal::Output& out, const std::string& symbol);

    // The generated header: prologue and guard, runtime includes, includes
    // of the included files' headers, global "cpp:include:" lines, version
    // check, export block, then every visitor's declarations.
    ZeqUtilInternal::Output H;
    // The generated source: prologue, extra headers, include of the header,
    // runtime includes, version check, then every visitor's definitions.
    ZeqUtilInternal::Output C;
    // The sample implementation header (--impl): guard, include of the
    // generated header, then ImplVisitor's sample classes.
    ZeqUtilInternal::Output implH;
    // The sample implementation source (--impl): extra headers, include of
    // the sample header, then ImplVisitor's member definitions.
    ZeqUtilInternal::Output implC;

    std::string _programName;
    std::string _base;
    std::string _headerExtension;
    std::string _sourceExtension;
    std::vector<std::string> _extraHeaders;
    std::string _include;
    std::vector<std::string> _includePaths;
    std::string _dllExport;
    bool _impl;
    bool _zeq;

    // The names of the files opened, for the report of a failed write.
    std::string _hName;
    std::string _cName;
    std::string _implHName;
    std::string _implCName;
    bool _finished = false;
};

} // namespace Morv

#endif
