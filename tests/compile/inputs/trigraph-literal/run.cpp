// The constants keep the values the schema gives them when the generated
// header is compiled in an ISO mode that replaces trigraphs. The expected
// values are spelled character by character, so that this file holds no
// trigraph of its own.

#include <Literals.h>

#include <cstdio>
#include <string>

namespace
{

int failures = 0;

void expect(const char* name, const ::std::string& value, const ::std::string& expected)
{
    if (value != expected)
    {
        std::fprintf(stderr, "%s is \"%s\", not \"%s\"\n", name, value.c_str(), expected.c_str());
        ++failures;
    }
}

// The text with every '!' read as a question mark.
::std::string q(const char* text)
{
    ::std::string s(text);
    for (char& c : s)
    {
        if (c == '!')
        {
            c = '?';
        }
    }
    return s;
}

} // namespace

int main()
{
    expect("Pattern", M::Pattern, q("!!="));
    expect("Every", M::Every, q("!!=!!/!!'!!(!!)!!") + "!" + q("!!<!!>!!-"));
    expect("Run", M::Run, q("a!!!=b!c"));
    return failures == 0 ? 0 : 1;
}
