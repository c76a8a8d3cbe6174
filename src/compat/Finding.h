#ifndef MORV_COMPAT_FINDING_H
#define MORV_COMPAT_FINDING_H

#include "compat/Rules.h"

#include <string>
#include <vector>

namespace Morv
{
namespace Compat
{

// One change that a rule says breaks peers or C++: the data the renderers
// print. The place is in the new version for a changed or added definition
// and in the old one for a removed one.
struct Finding
{
    RuleId rule;
    std::string file;
    int line;
    // The scoped name of the definition the finding is about; for a member,
    // enumerator or parameter, the type or operation that holds it.
    std::string definition;
    std::string message;
};

typedef std::vector<Finding> FindingList;

// The findings of the selected category: a SOURCE selection takes every
// finding, since SOURCE includes every WIRE rule.
FindingList selectCategory(const FindingList&, Category);

} // namespace Compat
} // namespace Morv

#endif
