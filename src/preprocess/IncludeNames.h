#ifndef MORV_INCLUDE_NAMES_H
#define MORV_INCLUDE_NAMES_H

#include <string>
#include <vector>

namespace Morv
{

// The preprocessor library reads the right file for a quoted include, but the
// name it writes into the line marker of that file is the include as written
// joined to the folder its includer was found in through -I (or to nothing,
// for the files reached from the main file), not to the includer's own
// folder. So `#include "C.zeq"` in inc/a/B.zeq (found through -Iinc as
// a/B.zeq) is marked as inc/C.zeq, and the same include in sub/X.zeq (reached
// from the main file as "sub/X.zeq") as C.zeq, relative to nothing.
//
// correctIncludeNames follows the markers of the preprocessed text as a stack
// of files, finds for every file entered the include directive of its
// includer that the library resolved, and writes the name of the file that
// was actually read into every marker of it. A marker whose name already
// names that file, seen from the current folder, is left as it is, and so is
// any marker no directive accounts for (a #line of the user's, a computed
// include). includeDirs are the -I folders in search order, as the
// preprocessor received them.
std::string correctIncludeNames(const std::string& text, const std::vector<std::string>& includeDirs);

} // namespace Morv

#endif
