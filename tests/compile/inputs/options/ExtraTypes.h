#ifndef EXTRA_TYPES_H
#define EXTRA_TYPES_H

// Reached through a global cpp:include entry of Exported.zeq.
// The container that the sequence Exported::Bag is mapped to.
namespace Extra
{
typedef ::std::list<int> Bag;
}

#endif
