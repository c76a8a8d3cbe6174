/*
 * Declares a class deriving virtually from Hello, with two virtual operations that take a
 * Zeq::Current.
 */
#ifndef __inputI_h__
#define __inputI_h__

#include <input.h>

namespace Demo
{

class HelloI : virtual public Hello
{
public:

    virtual ::std::string sayHello(const ::std::string&,
                                   const Zeq::Current&);

    virtual void shutdown(const Zeq::Current&);
};

}

#endif
