#ifndef MORV_COMPAT_RENDER_H
#define MORV_COMPAT_RENDER_H

#include "compat/Finding.h"

#include <ostream>

namespace Morv
{
namespace Compat
{

// One line per finding: file:line: RULE_ID: message.
void renderText(std::ostream&, const FindingList&);

// One JSON object, {"findings":[...]}, the findings in the order of the
// text lines, followed by a line end.
void renderJson(std::ostream&, const FindingList&);

// One line per rule: RULE_ID, a tab, wire or source, a tab, the reason.
void renderRules(std::ostream&);

} // namespace Compat
} // namespace Morv

#endif
