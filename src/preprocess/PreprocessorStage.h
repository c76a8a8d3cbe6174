#ifndef MORV_PREPROCESSOR_STAGE_H
#define MORV_PREPROCESSOR_STAGE_H

#include <cstdio>
#include <string>
#include <vector>

namespace Morv
{

// Runs the preprocessor over one input file. The preprocessed text is kept in
// a temporary file that this object creates exclusively and hands out as a
// stream; the file's name is removed as soon as the stream is open, and the
// stream is closed by closeOutput or destruction.
class PreprocessorStage
{
public:
    PreprocessorStage(const std::string& programName, const std::string& fileName,
                      const std::vector<std::string>& preprocessorArgs);
    ~PreprocessorStage();

    PreprocessorStage(const PreprocessorStage&) = delete;
    PreprocessorStage& operator=(const PreprocessorStage&) = delete;

    // Checks the ".zeq" extension (case-insensitively), that the file is a
    // regular file that can be read, and that its name fits in a line
    // marker; prints the reason on failure.
    bool validateInput() const;

    // Returns the preprocessed text rewound to its start, or null after a
    // message. The stream stays owned by this object.
    std::FILE* runPreprocessor();

    // Closes the stream and removes the temporary file; false only when the
    // close itself failed (the file is removed anyway).
    bool closeOutput();

    // Prints one makefile rule for the input on standard output.
    bool printMakeDependencies(const std::vector<std::string>& includeDirs);

    // The input and every file it includes, named as the printed rule names
    // them but unescaped, and the rule's target (the C++ source named after
    // the input's base name); false after a message.
    bool dependencies(const std::vector<std::string>& includeDirs, std::string& target,
                      std::vector<std::string>& names);

    // The input file name without its last extension (directories kept).
    std::string inputBaseName() const;
    // The same for any input file name, before a stage is made for it.
    static std::string baseNameOf(const std::string& fileName);

    static std::string normalizeIncludeDir(const std::string& path);

    // The preprocessor's arguments from the -D, -U and -I values as written:
    // every definition, then every removal, then every include folder
    // normalized. All definitions therefore reach the preprocessor before
    // all removals, whatever their order on the command line.
    static std::vector<std::string> argumentsFor(const std::vector<std::string>& defines,
                                                 const std::vector<std::string>& undefines,
                                                 const std::vector<std::string>& includeDirs);

private:
    // Runs the preprocessor with the given extra arguments before the file
    // name and passes its diagnostics to standard error. True with its
    // output when it succeeded; false after its (or our) message otherwise.
    bool runMcpp(const std::vector<std::string>& extraArgs, std::string& output);

    // Refuses files the preprocessor would mishandle (a NUL byte, a line
    // too long for it), naming the file and the line.
    bool checkText(const std::vector<std::string>& files) const;

    // Opens an empty temporary file for reading and writing; name receives
    // the last name tried.
    bool openTemporaryFile(std::string& name);
    // Takes over a freshly created file (fd < 0: creation failed).
    void adoptTemporaryFile(const std::string& name, int fd);

    std::string _programName;
    std::string _fileName;
    std::vector<std::string> _args;
    std::string _tmpName; // a temporary file of ours still exists under this name
    std::FILE* _tmpStream = nullptr;
};

} // namespace Morv

#endif
