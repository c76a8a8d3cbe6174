/*
 * Writes findings and the rule table to a stream. A finding carries just its rule id, so the text
 * and JSON forms look up the name, and JSON also the category, in the rule table. The functions do
 * not check the stream; the caller does after the last write.
 */
#include "compat/Render.h"

#include <cstdio>

namespace Morv
{
namespace Compat
{

namespace
{

// Schema names and messages are bytes from the input: quotes, backslashes
// and control characters are escaped, everything else (UTF-8 included)
// passes as it is.
void jsonString(std::ostream& out, const std::string& s)
{
    out << '"';
    // Unsigned, because a UTF-8 byte such as 0xC3 would be negative as a signed char and pass the
    // test for control characters.
    for (unsigned char c : s)
    {
        switch (c)
        {
        case '"':
            out << "\\\"";
            break;
        case '\\':
            out << "\\\\";
            break;
        case '\n':
            out << "\\n";
            break;
        case '\t':
            out << "\\t";
            break;
        case '\r':
            out << "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7f)
            {
                char buf[8];
                std::snprintf(buf, sizeof(buf), "\\u%04x", c);
                out << buf;
            }
            else
            {
                out << static_cast<char>(c);
            }
        }
    }
    out << '"';
}

} // namespace

void renderText(std::ostream& out, const FindingList& findings)
{
    for (const Finding& f : findings)
    {
        out << f.file << ':' << f.line << ": " << rule(f.rule).name << ": " << f.message << '\n';
    }
}

void renderJson(std::ostream& out, const FindingList& findings)
{
    out << "{\"findings\":[";
    // The comma goes before each finding but the first, so an empty list gives `{"findings":[]}`.
    bool first = true;
    for (const Finding& f : findings)
    {
        const Rule& r = rule(f.rule);
        out << (first ? "" : ",") << "{\"file\":";
        jsonString(out, f.file);
        out << ",\"line\":" << f.line << ",\"rule\":";
        jsonString(out, r.name);
        out << ",\"category\":";
        jsonString(out, categoryName(r.category));
        out << ",\"definition\":";
        jsonString(out, f.definition);
        out << ",\"message\":";
        jsonString(out, f.message);
        out << '}';
        first = false;
    }
    out << "]}\n";
}

void renderRules(std::ostream& out)
{
    for (const Rule& r : allRules())
    {
        out << r.name << '\t' << categoryName(r.category) << '\t' << r.reason << '\n';
    }
}

} // namespace Compat
} // namespace Morv
