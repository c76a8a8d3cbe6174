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
// The position of the class's own scoped name in typeIdList; the second
// form takes the list a caller already has.
std::size_t ownTypeIdIndex(const ClassDefPtr& cls);
std::size_t ownTypeIdIndex(const ClassDefPtr& cls, const std::vector<std::string>& ids);

// The exceptions an operation declares, in the order their handlers are
// written: each once, and every derived exception before its bases (so
// that a handler never hides a more derived one). Derivation orders only
// related exceptions, so ties are broken by scoped name: each place takes
// the first exception by scoped name among those whose derived exceptions
// in the list are all placed already. Unrelated exceptions therefore keep
// their name order, and E2 derived from E1 comes first whichever of the
// two was declared first. Proxy handlers and servant handlers both use this
// order.
ExceptionList sortedThrows(const OperationPtr& operation);

// The names a servant dispatches: all operations, own and inherited, and
// "zeq_id", "zeq_ids", "zeq_isA", "zeq_ping", in byte order without
// duplicates. The dispatch table's binary search relies on the order.
std::vector<std::string> dispatchOperationNames(const ClassDefPtr& cls);
// The same from the class's allOperations, for a caller that has them.
std::vector<std::string> dispatchOperationNames(const OperationList& allOperations);

} // namespace Morv

#endif
