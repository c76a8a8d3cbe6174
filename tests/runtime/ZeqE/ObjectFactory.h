#ifndef ZEQE_OBJECT_FACTORY_H
#define ZEQE_OBJECT_FACTORY_H

#include <ZeqE/ObjectF.h>

namespace Zeq
{

// Makes empty instances of one class for the stream to read into.
class ObjectFactory : public ::ZeqUtil::Shared
{
public:
    virtual ObjectPtr create(const ::std::string& type) = 0;
    virtual void destroy() = 0;
};

} // namespace Zeq

#endif
