#ifndef ZEQ_UTIL_STRING_UTIL_H
#define ZEQ_UTIL_STRING_UTIL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZeqUtilInternal
{

// ASCII-only case folding: A to Z become a to z, every other byte (including
// the bytes of multi-byte UTF-8 characters) is left alone, whatever the
// process locale is.
std::string lowercase(const std::string&);

// That folding of one byte: the lookups that compare or hash names letter
// by letter use it in place of a folded copy.
inline char foldedChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same folding without making a copy: appends s folded to out, and
// compares two texts as lowercase would leave them.
void appendLowercase(std::string& out, const std::string& s);
bool equalIgnoringCase(const std::string& a, const std::string& b);

// Removes leading and trailing blanks, tabs, carriage returns and line feeds.
std::string trimSpace(const std::string&);

// Whether s begins with prefix (an empty prefix begins every text).
bool startsWith(const std::string& s, const std::string& prefix);

// Signed 64-bit conversion in automatic base (0x/0X hexadecimal, leading 0
// octal, otherwise decimal), after optional white space and sign. The value
// is stored in every case, clamped on overflow; the result is true when at
// least one character was converted and the value is in range. Text after
// the number is not examined.
bool parseInt64(const std::string&, std::int64_t& result);

// True for a path that starts (after white space) with a slash, with two
// backslashes, or with a drive letter, a colon and a slash or backslash.
bool isAbsolute(const std::string&);

// Slashes only, no doubled slashes, no "." segments, "x/.." pairs resolved
// where x is a plain segment preceded by a slash, no trailing slash (a lone
// slash stays).
std::string cleanPath(const std::string&);

// The cleaned path, made absolute against the current directory when it is
// relative; the cleaned path itself when the current directory is unknown.
std::string absolutePath(const std::string&);

// The name under which a file is included: its absolute path relative to the
// include directory that leaves the shortest remainder (the directories must
// be absolute and cleaned; only whole directory names match), or the cleaned
// path as given when none matches; without the file extension.
std::string stripIncludeDir(const std::string& path, const std::vector<std::string>& includeDirs);

} // namespace ZeqUtilInternal

namespace ZeqUtilInternal
{

// Writes all len bytes to the file descriptor, going on after a short write
// or an interrupted call. False on any other failure, with errno set.
bool writeAll(int fd, const void* data, std::size_t len);

} // namespace ZeqUtilInternal

namespace ZeqUtil
{

// A new random UUID as 36 characters of lowercase hexadecimal in groups of
// 8-4-4-4-12.
std::string makeUuid();

// UTF-8 to UTF-16. A sequence cut off at the end of the input raises
// UTFConversionException(partialCharacter); any ill-formed sequence (overlong
// forms, encoded surrogates, values beyond U+10FFFF, stray continuation
// bytes) raises UTFConversionException(badEncoding).
std::u16string utf8ToWide(const std::string&, bool lenient = true);

// UTF-16 to UTF-8. A high surrogate at the very end is a partial character.
// In lenient mode any other unpaired surrogate is encoded like an ordinary
// code unit; in strict mode it is a bad encoding.
std::string wideToUtf8(const std::u16string&, bool lenient = true);

} // namespace ZeqUtil

#endif
