#ifndef ZEQE_USER_EXCEPTION_FACTORY_H
#define ZEQE_USER_EXCEPTION_FACTORY_H

#include <ZeqE/Exception.h>
#include <ZeqE/Shared.h>

namespace ZeqInternal
{

// Throws a default-constructed user exception of one type; the stream then
// reads the exception's members into it while it unwinds.
class UserExceptionFactory : public ::ZeqUtil::Shared
{
public:
    virtual void createAndThrow() = 0;
};
typedef ::ZeqUtil::Handle<UserExceptionFactory> UserExceptionFactoryPtr;

} // namespace ZeqInternal

#endif
