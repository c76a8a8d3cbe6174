#ifndef ZEQE_SCOPED_ARRAY_H
#define ZEQE_SCOPED_ARRAY_H

#include <ZeqE/Config.h>

namespace ZeqUtilInternal
{

// Owns an array made with new[]; the stream hands such arrays out when it
// reads a sequence into a pair of pointers.
template <typename T> class ScopedArray
{
public:
    explicit ScopedArray(T* p = 0) : _ptr(p) {}
    ScopedArray(const ScopedArray&) = delete;
    ScopedArray& operator=(const ScopedArray&) = delete;
    ~ScopedArray() { delete[] _ptr; }

    void reset(T* p = 0)
    {
        if (p != _ptr)
        {
            delete[] _ptr;
            _ptr = p;
        }
    }
    T* get() const { return _ptr; }
    T& operator[](::std::size_t i) const
    {
        assert(_ptr);
        return _ptr[i];
    }

private:
    T* _ptr;
};

} // namespace ZeqUtilInternal

#endif
