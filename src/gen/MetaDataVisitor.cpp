#include "gen/MetaDataVisitor.h"

#include <ostream>

Morv::MetaDataVisitor::MetaDataVisitor(std::ostream& diagnostics) : _out(diagnostics) {}
