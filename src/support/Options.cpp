/*
 * Declares command-line options, parses the words once and answers lookups, strictly in that
 * order; a call out of turn raises APIException. addOption() records an option in _validOpts and
 * its pair of names in _synonyms, and stores a default as if it had been parsed. parse() checks
 * each option against these tables, stores values in _opts for single options and in _ropts for
 * repeatable ones, under both names, and returns the other words. This work is done under _m,
 * which the helpers do not lock themselves. Mistakes on the command line raise BadOptException,
 * wrong calls by the program IllegalArgumentException.
 */
#include "support/Options.h"
#include "support/Exception.h"

using namespace std;
using ZeqUtil::IllegalArgumentException;

namespace
{

// Unlike isspace, this ignores the locale and is defined for negative char values as well.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool containsBlank(const string& s)
{
    for (char c : s)
    {
        if (isBlank(c))
        {
            return true;
        }
    }
    return false;
}

} // namespace

ZeqUtilInternal::Options::Options() = default;

// The checks, including the duplicate test in addValidOpt, come before the first change, so a
// refused option leaves the tables as they were. One of the two names may be empty, but not both.
void ZeqUtilInternal::Options::addOption(const string& shortOpt, const string& longOpt, ArgumentMode mode,
                                         const string& dflt, Repetition rep)
{
    lock_guard<recursive_mutex> lock(_m);

    if (_parseCalled)
    {
        throw APIException(__FILE__, __LINE__, "cannot add options after parse() was called");
    }

    if (shortOpt.empty() && longOpt.empty())
    {
        throw IllegalArgumentException(__FILE__, __LINE__, "short and long option cannot both be empty");
    }
    if (!shortOpt.empty())
    {
        if (shortOpt.size() != 1)
        {
            throw IllegalArgumentException(__FILE__, __LINE__,
                                           "`" + shortOpt + "': a short option cannot specify more than one option");
        }
        if (isBlank(shortOpt[0]))
        {
            throw IllegalArgumentException(__FILE__, __LINE__,
                                           "`" + shortOpt + "': a short option cannot be whitespace");
        }
        // Given as an option it would read "--", which parse() takes as the end of the options.
        if (shortOpt[0] == '-')
        {
            throw IllegalArgumentException(__FILE__, __LINE__, "`" + shortOpt + "': a short option cannot be `-'");
        }
    }
    if (!longOpt.empty())
    {
        if (containsBlank(longOpt))
        {
            throw IllegalArgumentException(__FILE__, __LINE__,
                                           "`" + longOpt + "': a long option cannot contain whitespace");
        }
        // Names are registered without their dashes: "output", not "--output".
        if (longOpt[0] == '-')
        {
            throw IllegalArgumentException(__FILE__, __LINE__,
                                           "`" + longOpt + "': a long option must not contain a leading `-'");
        }
    }
    // A flag has no argument that a default could stand in for.
    if (mode == None && !dflt.empty())
    {
        throw IllegalArgumentException(__FILE__, __LINE__,
                                       "a default value can be specified only for options requiring an argument");
    }

    addValidOpt(shortOpt, longOpt, mode, dflt, rep);

    // Because the default goes into the same maps as parsed values, optArg() and argVec() need no
    // special case for it, and isGiven() finds it even when the command line does not name the
    // option.
    if (mode == Required && !dflt.empty())
    {
        // Stored under whichever name exists: storing under an empty name
        // does nothing, and a long-only option must keep its default too.
        if (shortOpt.empty())
        {
            setOpt(longOpt, "", dflt, rep);
        }
        else
        {
            setOpt(shortOpt, longOpt, dflt, rep);
        }
    }
}

vector<string> ZeqUtilInternal::Options::parse(int argc, const char* const argv[])
{
    vector<string> args;
    if (argv)
    {
        for (int i = 0; i < argc; ++i)
        {
            // A null entry would be undefined behaviour as a string; it
            // stands for an empty word instead.
            args.push_back(argv[i] ? argv[i] : "");
        }
    }
    return parse(args);
}

// The first word is skipped as the program name. With a flag v and an option o that requires an
// argument, the words prog, -v, -ofile, in.txt, --, -x store "1" for v and "file" for o, and
// return in.txt and -x.
vector<string> ZeqUtilInternal::Options::parse(const vector<string>& args)
{
    lock_guard<recursive_mutex> lock(_m);

    if (_parseCalled)
    {
        throw APIException(__FILE__, __LINE__, "cannot call parse() more than once on the same Option instance");
    }
    // Set before any word is read, so a parse that throws uses up the object too.
    _parseCalled = true;

    // Starts empty, so a default stored by addOption does not count as a first occurrence.
    set<string> seenNonRepeatableOpts;
    vector<string> result;

    vector<string>::size_type i = 1;
    for (; i < args.size(); ++i)
    {
        const string& arg = args[i];
        // Either word ends the options and is itself dropped. The increment is needed because
        // break skips the one in the loop header.
        if (arg == "-" || arg == "--")
        {
            ++i;
            break;
        }

        string opt;
        OptionDetailsPtr pd;
        // Stays false while the option named last in this word still waits for its value; opt and
        // pd then describe that option below the branches.
        bool argDone = false;

        if (arg.compare(0, 2, "--") == 0)
        {
            // Only the first equals sign separates, so "--name=a=b" gives the name "name" and the
            // value "a=b".
            const string::size_type eq = arg.find('=', 2);
            opt = eq == string::npos ? arg.substr(2) : arg.substr(2, eq - 2);
            pd = checkOpt(opt, Long);
            if (pd->repeat == Single)
            {
                if (seenNonRepeatableOpts.count(opt))
                {
                    throw BadOptException(__FILE__, __LINE__, "`--" + opt + ":' option cannot be repeated");
                }
                // Marks both names, so that "-o" after "--output" is refused when the two are
                // synonyms.
                markSeen(opt, getSynonym(opt), seenNonRepeatableOpts);
            }
            if (eq != string::npos)
            {
                // A flag may be followed by a bare equals sign, but not by text after it.
                if (pd->arg == None && eq != arg.size() - 1)
                {
                    throw BadOptException(__FILE__, __LINE__, "`" + arg + "': option does not take an argument");
                }
                setOpt(opt, getSynonym(opt), arg.substr(eq + 1), pd->repeat);
                argDone = true;
            }
        }
        else if (!arg.empty() && arg[0] == '-')
        {
            // Reads a cluster letter by letter. A lone "-" was handled above, so the loop runs at
            // least once and pd is set afterwards.
            for (string::size_type p = 1; p < arg.size(); ++p)
            {
                opt = arg.substr(p, 1);
                pd = checkOpt(opt, Short);
                if (pd->repeat == Single)
                {
                    if (seenNonRepeatableOpts.count(opt))
                    {
                        throw BadOptException(__FILE__, __LINE__, "`-" + opt + ":' option cannot be repeated");
                    }
                    markSeen(opt, getSynonym(opt), seenNonRepeatableOpts);
                }
                const bool last = p == arg.size() - 1;
                // The rest of the word is the argument, not more options: in "-vofile" the letter
                // o is at p = 2, and the value is the text from position 3, "file".
                if (pd->arg == Required && !last)
                {
                    setOpt(opt, getSynonym(opt), arg.substr(p + 1), pd->repeat);
                    argDone = true;
                    break;
                }
                if (pd->arg == None && !last)
                {
                    // Every flag of a cluster counts, not only the last one,
                    // which is set below like a flag on its own.
                    setOpt(opt, getSynonym(opt), "1", pd->repeat);
                }
            }
        }
        else
        {
            result.push_back(arg);
            argDone = true;
        }

        if (!argDone)
        {
            if (pd->arg == Required)
            {
                if (i + 1 >= args.size())
                {
                    throw BadOptException(__FILE__, __LINE__,
                                          "`-" + string(opt.size() > 1 ? "-" : "") + opt +
                                              "' option requires an argument");
                }
                // The next word is taken as it stands, even if it starts with a dash; advancing i
                // keeps the loop from reading it again as an option or a plain word.
                ++i;
                setOpt(opt, getSynonym(opt), args[i], pd->repeat);
            }
            else
            {
                setOpt(opt, getSynonym(opt), "1", pd->repeat);
            }
        }
    }

    // The pairs serve only to store a value under both names. That is finished now, and neither
    // addOption() nor parse() can run again.
    _synonyms.clear();

    // Copies what follows the end marker unexamined, dashes included. Without a marker, i has
    // already reached the end and nothing is added.
    for (; i < args.size(); ++i)
    {
        result.push_back(args[i]);
    }
    return result;
}

bool ZeqUtilInternal::Options::isGiven(const string& opt) const
{
    lock_guard<recursive_mutex> lock(_m);

    if (!_parseCalled)
    {
        throw APIException(__FILE__, __LINE__, "cannot lookup options before calling parse()");
    }
    ValidOpts::const_iterator pos = checkOptIsValid(opt);
    // Each option keeps its values in one of the two maps, chosen by its repetition, so the other
    // map would never have it.
    if (pos->second->repeat == Repeatable)
    {
        return _ropts.find(opt) != _ropts.end();
    }
    return _opts.find(opt) != _opts.end();
}

// Valid for options that take an argument and do not repeat; others raise
// IllegalArgumentException. Without a value the result is an empty string, which looks the same as
// an empty argument; isGiven() tells the two apart.
string ZeqUtilInternal::Options::optArg(const string& opt) const
{
    lock_guard<recursive_mutex> lock(_m);

    if (!_parseCalled)
    {
        throw APIException(__FILE__, __LINE__, "cannot lookup options before calling parse()");
    }
    ValidOpts::const_iterator pos = checkOptHasArg(opt);
    if (pos->second->repeat == Repeatable)
    {
        throw IllegalArgumentException(__FILE__, __LINE__,
                                       "`-" + string(pos->second->length == Long ? "-" : "") + opt +
                                           "': is a repeating option -- use argVec() to get its arguments");
    }
    Opts::const_iterator p = _opts.find(opt);
    return p == _opts.end() ? string() : p->second->val;
}

// The counterpart of optArg() for repeatable options. The arguments come in command-line order,
// and the vector is empty when there are none.
vector<string> ZeqUtilInternal::Options::argVec(const string& opt) const
{
    lock_guard<recursive_mutex> lock(_m);

    if (!_parseCalled)
    {
        throw APIException(__FILE__, __LINE__, "cannot lookup options before calling parse()");
    }
    ValidOpts::const_iterator pos = checkOptHasArg(opt);
    if (pos->second->repeat == Single)
    {
        throw IllegalArgumentException(__FILE__, __LINE__,
                                       "`-" + string(pos->second->length == Long ? "-" : "") + opt +
                                           "': is a non-repeating option -- use optArg() to get its argument");
    }
    ROpts::const_iterator p = _ropts.find(opt);
    return p == _ropts.end() ? vector<string>() : p->second->vals;
}

void ZeqUtilInternal::Options::addValidOpt(const string& shortOpt, const string& longOpt, ArgumentMode mode,
                                           const string& dflt, Repetition rep)
{
    // Both names are tested before either is entered, so a clash on the long name does not leave
    // the short one registered.
    if (!shortOpt.empty() && _validOpts.find(shortOpt) != _validOpts.end())
    {
        throw IllegalArgumentException(__FILE__, __LINE__, "`" + shortOpt + "': duplicate option");
    }
    if (!longOpt.empty() && _validOpts.find(longOpt) != _validOpts.end())
    {
        throw IllegalArgumentException(__FILE__, __LINE__, "`" + longOpt + "': duplicate option");
    }

    // One record serves both names, so a change made through one, such as clearing hasDefault, is
    // seen through the other.
    OptionDetailsPtr odp = new OptionDetails;
    odp->arg = mode;
    odp->repeat = rep;
    odp->hasDefault = !dflt.empty();

    if (!shortOpt.empty())
    {
        odp->length = Short;
        _validOpts[shortOpt] = odp;
    }
    if (!longOpt.empty())
    {
        odp->length = Long;
        _validOpts[longOpt] = odp;
    }

    if (!shortOpt.empty() && !longOpt.empty())
    {
        // Entered in both directions, so that getSynonym() works from whichever name the user
        // typed.
        _synonyms[shortOpt] = longOpt;
        _synonyms[longOpt] = shortOpt;
    }
}

// Looks up a name typed by the user, hence BadOptException; checkOptIsValid does the same for
// names passed in by the program.
ZeqUtilInternal::Options::OptionDetailsPtr ZeqUtilInternal::Options::checkOpt(const string& opt, NameKind kind) const
{
    ValidOpts::const_iterator pos = _validOpts.find(opt);
    if (pos == _validOpts.end())
    {
        throw BadOptException(__FILE__, __LINE__, "invalid option: `-" + string(kind == Long ? "-" : "") + opt + "'");
    }
    return pos->second;
}

void ZeqUtilInternal::Options::markSeen(const string& opt, const string& synonym, set<string>& seen) const
{
    seen.insert(opt);
    if (!synonym.empty())
    {
        seen.insert(synonym);
    }
}

void ZeqUtilInternal::Options::setOpt(const string& opt, const string& synonym, const string& val, Repetition rep)
{
    if (opt.empty())
    {
        // An empty name means that the option has no such name, so there is nothing to store.
        return;
    }
    if (rep == Single)
    {
        setNonRepeatingOpt(opt, synonym, val);
    }
    else
    {
        setRepeatingOpt(opt, synonym, val);
    }
}

void ZeqUtilInternal::Options::setNonRepeatingOpt(const string& opt, const string& synonym, const string& val)
{
    // A fresh record, so that a command-line value replaces a default under
    // both names at once.
    OptionValuePtr ovp = new OptionValue;
    ovp->val = val;
    // Both names point to the same record, so a lookup by either gives the same value.
    _opts[opt] = ovp;
    if (!synonym.empty())
    {
        _opts[synonym] = ovp;
    }
}

// Appends to the vector that both names share, creating it with the first value. A default is
// already in it by then and needs the special case below.
void ZeqUtilInternal::Options::setRepeatingOpt(const string& opt, const string& synonym, const string& val)
{
    ROpts::iterator pos = _ropts.find(opt);
    if (pos == _ropts.end() && !synonym.empty())
    {
        pos = _ropts.find(synonym);
    }
    if (pos != _ropts.end())
    {
        ValidOpts::const_iterator vpos = _validOpts.find(opt);
        OptionValueVectorPtr ovvp = pos->second;
        if (vpos != _validOpts.end() && vpos->second->hasDefault && ovvp->vals.size() == 1)
        {
            // The first real value displaces the default instead of joining it.
            ovvp->vals[0] = val;
            // Cleared so that only one value displaces the default: with default a and the values
            // b and c, the vector goes from [a] to [b] to [b, c]. Left set, c would replace b, as
            // the size is still 1.
            vpos->second->hasDefault = false;
        }
        else
        {
            ovvp->vals.push_back(val);
        }
        return;
    }

    OptionValueVectorPtr ovvp = new OptionValueVector;
    ovvp->vals.push_back(val);
    _ropts[opt] = ovvp;
    if (!synonym.empty())
    {
        _ropts[synonym] = ovvp;
    }
}

ZeqUtilInternal::Options::ValidOpts::const_iterator ZeqUtilInternal::Options::checkOptIsValid(const string& opt) const
{
    ValidOpts::const_iterator pos = _validOpts.find(opt);
    if (pos == _validOpts.end())
    {
        throw IllegalArgumentException(__FILE__, __LINE__, "`" + opt + "': invalid option");
    }
    return pos;
}

// Also refuses flags, whose stored "1" is only a marker and not an argument to hand out.
ZeqUtilInternal::Options::ValidOpts::const_iterator ZeqUtilInternal::Options::checkOptHasArg(const string& opt) const
{
    ValidOpts::const_iterator pos = checkOptIsValid(opt);
    if (pos->second->arg == None)
    {
        throw IllegalArgumentException(__FILE__, __LINE__,
                                       "`-" + string(pos->second->length == Long ? "-" : "") + opt +
                                           "': option does not take arguments");
    }
    return pos;
}

// Empty when the option has a single name; setOpt() and markSeen() then skip the second entry.
string ZeqUtilInternal::Options::getSynonym(const string& opt) const
{
    Synonyms::const_iterator pos = _synonyms.find(opt);
    return pos == _synonyms.end() ? string() : pos->second;
}
