#ifndef ZEQE_ITERATOR_H
#define ZEQE_ITERATOR_H

#include <ZeqE/Config.h>

namespace ZeqUtilInternal
{

// The distance between two iterators of any container, as the marshalling
// code of range parameters needs it.
template <typename ForwardIterator>
typename ::std::iterator_traits<ForwardIterator>::difference_type distance(ForwardIterator first, ForwardIterator last)
{
    return ::std::distance(first, last);
}

} // namespace ZeqUtilInternal

#endif
