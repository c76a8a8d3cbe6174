// Wide strings at work: a module whose strings are wide by default keeps
// them wide in constants, members, sequences, dictionary keys, exceptions,
// parameters and results, while a value marked narrow stays narrow; all of
// them cross the stream and a call through the generated proxy intact,
// characters beyond one byte included.

#include <RunCheck.h>
#include <Wide.h>
#include <ZeqE/BasicStream.h>
#include <ZeqE/Object.h>
#include <ZeqE/ObjectAdapter.h>

#include <cstdio>
#include <string>
#include <type_traits>

using namespace RunCheck;

namespace
{

// These hold at compile time, so a mapping that yields the wrong string type stops the build
// before any round trip runs.
static_assert(std::is_same<decltype(Wide::Entry::text), std::wstring>::value, "a member of the module is wide");
static_assert(std::is_same<decltype(Wide::Entry::tag), std::string>::value, "a member marked narrow is narrow");
static_assert(std::is_same<Wide::Words::value_type, std::wstring>::value, "sequence elements are wide");
static_assert(std::is_same<Wide::Counts::key_type, std::wstring>::value, "dictionary keys are wide");

// Servant behind the proxy in calls(). Its reflect, pass and narrowEcho return changed input, so
// an argument merely handed back would fail the checks.
class Mirror : public Wide::Mirror
{
public:
    virtual ::Zeq::Wstring reflect(const ::Zeq::Wstring& s, ::Zeq::Wstring& reversed, const ::Zeq::Current&)
    {
        // Reversal goes by wchar_t unit, so it suits only text where each character fits in one
        // unit.
        reversed.assign(s.rbegin(), s.rend());
        return s + s;
    }
    virtual ::Wide::Words split(const ::Zeq::Wstring& s, ::Wide::Counts& tally, const ::Zeq::Current&)
    {
        ::Wide::Words words;
        ::Zeq::Wstring word;
        // The added space ends the last word; without it, "a b" would yield only "a", since words
        // are stored only when a space is met.
        for (wchar_t c : s + L" ")
        {
            if (c == L' ')
            {
                // Leading, trailing or repeated spaces leave an empty word here, which is skipped,
                // so empty input gives no words.
                if (!word.empty())
                {
                    words.push_back(word);
                    // Counts add to whatever the tally already holds; a new word starts from zero.
                    ++tally[word];
                }
                word.clear();
            }
            else
            {
                word += c;
            }
        }
        return words;
    }
    virtual ::Wide::Entry pass(const ::Wide::Entry& e, const ::Zeq::Current&)
    {
        if (e.text.empty())
        {
            throw ::Wide::Refused(L"empty \u00e9ntry");
        }
        ::Wide::Entry out = e;
        out.text += L"\u20ac";
        out.tag += "!";
        return out;
    }
    virtual ::std::string narrowEcho(const ::std::string& s, const ::Zeq::Current&) { return s + "?"; }
};

void values()
{
    check(::Wide::greeting == L"hello \"wide\" world", "the constant is a wide literal with its quotes");

    ::Wide::Entry e;
    e.text = L"\u00e9t\u00e9 \u6f22\u5b57";
    e.tag = "narrow";
    e.list.push_back(L"\u03b1");
    // An empty element is written as a single zero size byte, the shortest form a string can take
    // in the stream.
    e.list.push_back(L"");
    ::ZeqInternal::BasicStream out;
    e.__write(&out);
    ::ZeqInternal::BasicStream in;
    // The bytes are copied into a fresh stream, whose read position starts at 0.
    in.b() = out.b();
    ::Wide::Entry back;
    back.__read(&in);
    check(back == e, "a structure of wide and narrow strings makes the round trip");
}

void calls()
{
    ::ZeqInternal::ObjectAdapter adapter;
    Wide::MirrorPrx m = bind<::ZeqProxy::Wide::Mirror>(adapter.add(new Mirror, "mirror"));

    ::Zeq::Wstring reversed;
    // The && makes the call finish before reversed is read.
    check(m->reflect(L"ab\u00e7", reversed) == L"ab\u00e7ab\u00e7" && reversed == L"\u00e7ba",
          "wide in, out and result values");

    ::Wide::Counts tally;
    ::Wide::Words words = m->split(L"\u4e00 two \u4e00", tally);
    check(words.size() == 3 && words[0] == L"\u4e00" && words[1] == L"two", "a wide sequence result");
    // The size is tested first because looking up a missing key would insert it. Three words with
    // one repeated leave two keys, counted 2 and 1.
    check(tally.size() == 2 && tally[L"\u4e00"] == 2 && tally[L"two"] == 1, "a dictionary with wide keys");

    ::Wide::Entry e;
    e.text = L"x";
    e.tag = "t";
    ::Wide::Entry r = m->pass(e);
    check(r.text == L"x\u20ac" && r.tag == "t!", "a structure of wide and narrow strings as argument and result");

    try
    {
        // A default Entry has empty text, which makes pass throw; the next line is reached only if
        // nothing was thrown.
        m->pass(::Wide::Entry());
        check(false, "the declared exception is thrown");
    }
    catch (const ::Wide::Refused& ex)
    {
        check(ex.why == L"empty \u00e9ntry", "the declared exception carries its wide member");
    }

    check(m->narrowEcho("n") == "n?", "values marked narrow stay narrow");
}

} // namespace

int main()
{
    try
    {
        values();
        calls();
    }
    catch (const ::Zeq::Exception& ex)
    {
        std::fprintf(stderr, "FAIL: unexpected exception %s\n", ex.zeq_name().c_str());
        // An escaped exception skips the remaining checks, so it counts as a failure itself to
        // keep the exit status nonzero.
        ++failures;
    }
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
