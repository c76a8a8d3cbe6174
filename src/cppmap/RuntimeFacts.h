#ifndef MORV_CPPMAP_RUNTIME_FACTS_H
#define MORV_CPPMAP_RUNTIME_FACTS_H

// Facts about the generated code that several generator units must agree
// on, because the runtime or the other side of a call depends on them.

#include "parser/SyntaxTree.h"

#include <string>
#include <vector>

namespace Morv
{

// The type ids of a class or interface: the scoped names of all its bases
// (transitively), its own scoped name and "::Zeq::Object", in byte order
// without duplicates. Proxies and servants index the same array.
std::vector<std::string> typeIdList(const ClassDefPtr& cls);
// The position of the class's own scoped name in typeIdList.
std::size_t ownTypeIdIndex(const ClassDefPtr& cls);

// The exceptions an operation declares, in the order their handlers are
// written: by scoped name, each once, and every derived exception before
// its bases (so that a handler never hides a more derived one).
ExceptionList sortedThrows(const OperationPtr& operation);

// The names a servant dispatches: all operations, own and inherited, and
// "zeq_id", "zeq_ids", "zeq_isA", "zeq_ping", in byte order without
// duplicates. The dispatch table's binary search relies on the order.
std::vector<std::string> dispatchOperationNames(const ClassDefPtr& cls);

} // namespace Morv

#endif
