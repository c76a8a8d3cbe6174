#ifndef ZEQ_UTIL_OPTIONS_H
#define ZEQ_UTIL_OPTIONS_H

#include "support/Handle.h"
#include "support/Shared.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ZeqUtilInternal
{

// A command-line parser for options with a short name ("-x"), a long name
// ("--name") or both. Options are registered first, the argument vector is
// parsed once, and then the values are queried by either name, written
// without dashes.
//
// A wrong command line raises BadOptException; using the parser in the wrong
// order raises APIException, and a wrong argument to its interface raises
// ZeqUtil::IllegalArgumentException, so that a caller can catch only the
// first kind.
class Options
{
public:
    enum ArgumentMode
    {
        Required = 0,
        None = 1
    };
    enum Repetition
    {
        Repeatable = 0,
        Single = 1
    };
    enum NameKind
    {
        Short = 0,
        Long = 1
    };

    Options();
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    // A non-empty default (only for options that take an argument) is stored
    // as if it had been given on the command line, so the option counts as
    // given; for a Repeatable option the first real value replaces it.
    void addOption(const std::string& shortName, const std::string& longName, ArgumentMode mode = None,
                   const std::string& dflt = std::string(), Repetition rep = Single);

    // Returns the words that are neither options nor option arguments, in
    // order, followed by every word after "--" (or "-"). The first word is
    // the program name and is skipped. A failed parse keeps the values
    // stored before the failure.
    std::vector<std::string> parse(int argc, const char* const argv[]);
    std::vector<std::string> parse(const std::vector<std::string>& args);

    bool isGiven(const std::string& name) const;

    // The value of a Single option that takes an argument; empty when none.
    std::string optArg(const std::string& name) const;

    // The values of a Repeatable option that takes an argument, in order.
    std::vector<std::string> argVec(const std::string& name) const;

private:
    struct OptionDetails : public ZeqUtil::Shared
    {
        NameKind length;
        ArgumentMode arg;
        Repetition repeat;
        bool hasDefault;
    };
    typedef ZeqUtil::Handle<OptionDetails> OptionDetailsPtr;

    struct OptionValue : public ZeqUtil::Shared
    {
        std::string val;
    };
    typedef ZeqUtil::Handle<OptionValue> OptionValuePtr;

    struct OptionValueVector : public ZeqUtil::Shared
    {
        std::vector<std::string> vals;
    };
    typedef ZeqUtil::Handle<OptionValueVector> OptionValueVectorPtr;

    typedef std::map<std::string, OptionDetailsPtr> ValidOpts;
    typedef std::map<std::string, OptionValuePtr> Opts;
    typedef std::map<std::string, OptionValueVectorPtr> ROpts;
    typedef std::map<std::string, std::string> Synonyms;

    void addValidOpt(const std::string&, const std::string&, ArgumentMode, const std::string&, Repetition);
    OptionDetailsPtr checkOpt(const std::string&, NameKind) const;
    void markSeen(const std::string&, const std::string&, std::set<std::string>&) const;
    void setOpt(const std::string&, const std::string&, const std::string&, Repetition);
    void setNonRepeatingOpt(const std::string&, const std::string&, const std::string&);
    void setRepeatingOpt(const std::string&, const std::string&, const std::string&);
    ValidOpts::const_iterator checkOptIsValid(const std::string&) const;
    ValidOpts::const_iterator checkOptHasArg(const std::string&) const;
    std::string getSynonym(const std::string&) const;

    ValidOpts _validOpts;
    Opts _opts;
    ROpts _ropts;
    Synonyms _synonyms;
    bool _parseCalled = false;

    mutable std::recursive_mutex _m;
};

} // namespace ZeqUtilInternal

#endif
