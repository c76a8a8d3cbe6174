// The morv-compat command: which changes between two versions of a schema
// break deployed peers or the C++ written against them.

#include "compat/CompatCommand.h"
#include "support/Exception.h"

#include <exception>
#include <iostream>
#include <new>

int main(int argc, char* argv[])
{
    // An exception that escapes is an internal error; it ends the run with
    // a message and the status of a failed run instead of an abort.
    const char* program = argc > 0 && argv[0] ? argv[0] : "morv-compat";
    try
    {
        return Morv::Compat::runCompat(argc, argv);
    }
    catch (const ZeqUtil::Exception& e)
    {
        std::cerr << program << ": internal error: " << e.what() << std::endl;
    }
    catch (const std::bad_alloc&)
    {
        std::cerr << program << ": out of memory" << std::endl;
    }
    catch (const std::exception& e)
    {
        std::cerr << program << ": internal error: " << e.what() << std::endl;
    }
    catch (...)
    {
        std::cerr << program << ": internal error" << std::endl;
    }
    return 2;
}
