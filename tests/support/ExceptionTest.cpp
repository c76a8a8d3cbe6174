/*
 * Checks the exception classes' printed text, copying, rethrowing and place in the hierarchy. One
 * table pairs a factory for each case with its expected text, and two tests walk that table: one
 * compares stream output with what(), the other sends every object through clone() and rethrow().
 * The remaining tests cover the lifetime of the what() text, the accessors and which catch clauses
 * match.
 */
#include "support/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <typeinfo>

using namespace ZeqUtil;
using ZeqUtilInternal::APIException;
using ZeqUtilInternal::BadOptException;

namespace
{

std::string printed(const Exception& e)
{
    std::ostringstream os;
    os << e;
    return os.str();
}

struct Case
{
    const char* label;
    // Returns a new object that the caller owns; each test wraps it in a unique_ptr.
    std::function<Exception*()> make;
    const char* text;
};

const Case cases[] = {
    {"root", [] { return new Exception("F", 799); }, "F:799: ZeqUtil::Exception"},
    {"root without position", [] { return new Exception(); }, "ZeqUtil::Exception"},
    {"line 0 hides the position", [] { return new Exception("F", 0); }, "ZeqUtil::Exception"},
    {"null file hides the position", [] { return new Exception(nullptr, 12); }, "ZeqUtil::Exception"},
    {"null handle", [] { return new NullHandleException("H.h", 3); }, "H.h:3: ZeqUtil::NullHandleException"},
    {"illegal argument", [] { return new IllegalArgumentException("F", 799, "R"); },
     "F:799: ZeqUtil::IllegalArgumentException: R"},
    {"illegal argument, empty reason", [] { return new IllegalArgumentException("F", 1, ""); },
     "F:1: ZeqUtil::IllegalArgumentException: "},
    {"interrupt handler", [] { return new CtrlCHandlerException("C.cpp", 40); },
     "C.cpp:40: ZeqUtil::CtrlCHandlerException"},
    {"partial character", [] { return new UTFConversionException("U", 5, partialCharacter); },
     "U:5: ZeqUtil::UTFConversionException: partial character"},
    {"bad encoding", [] { return new UTFConversionException("U", 6, badEncoding); },
     "U:6: ZeqUtil::UTFConversionException: bad encoding"},
    {"bad option", [] { return new BadOptException("O", 7, "invalid option: `-q'"); },
     "O:7: ZeqUtilInternal::BadOptException: invalid option: `-q'"},
    {"bad option, empty reason", [] { return new BadOptException("O", 8, ""); },
     "O:8: ZeqUtilInternal::BadOptException"},
    {"API misuse", [] { return new APIException("O", 9, "cannot lookup options before calling parse()"); },
     "O:9: ZeqUtilInternal::APIException: cannot lookup options before calling parse()"},
    {"API misuse, empty reason", [] { return new APIException("O", 10, ""); }, "O:10: ZeqUtilInternal::APIException"},
};

TEST(Exception, PrintedForms)
{
    for (const Case& c : cases)
    {
        std::unique_ptr<Exception> e(c.make());
        EXPECT_EQ(printed(*e), c.text) << c.label;
        EXPECT_STREQ(e->what(), c.text) << c.label;
    }
}

TEST(Exception, WhatIsCachedAndStable)
{
    IllegalArgumentException e("F", 2, "R");
    const char* first = e.what();
    // Compares the pointers, not the characters: the second call must return the same buffer, so a
    // pointer kept from the first call still reads correctly.
    EXPECT_EQ(first, e.what());
    EXPECT_STREQ(first, "F:2: ZeqUtil::IllegalArgumentException: R");
}

TEST(Exception, CloneAndRethrowKeepTheClass)
{
    for (const Case& c : cases)
    {
        std::unique_ptr<Exception> e(c.make());
        // typeid on a reference to a polymorphic object gives its dynamic class; on the pointers
        // it would give the same type for every case and prove nothing.
        const Exception& original = *e;
        std::unique_ptr<Exception> copy(e->clone());
        const Exception& cloned = *copy;
        EXPECT_EQ(typeid(cloned), typeid(original)) << c.label;
        EXPECT_EQ(printed(*copy), c.text) << c.label;

        try
        {
            e->rethrow();
            // Reached only if rethrow() returns; the failure is recorded and the loop goes on to
            // the next case.
            ADD_FAILURE() << c.label << ": rethrow returned";
        }
        catch (const Exception& thrown)
        {
            // Catching by reference avoids slicing, so a rethrow() that threw only the base part
            // would show up here as a different class.
            EXPECT_EQ(typeid(thrown), typeid(original)) << c.label;
            EXPECT_EQ(printed(thrown), c.text) << c.label;
        }
    }
}

TEST(Exception, FieldsAndHierarchy)
{
    IllegalArgumentException illegal("F", 3, "why");
    EXPECT_EQ(illegal.reason(), "why");
    EXPECT_STREQ(illegal.file(), "F");
    EXPECT_EQ(illegal.line(), 3);
    EXPECT_EQ(UTFConversionException("U", 1, badEncoding).conversionError(), badEncoding);
    // Pins the numeric values, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(partialCharacter), 0);
    EXPECT_EQ(static_cast<int>(badEncoding), 1);

    // A caller that catches only the bad command line must not swallow the
    // parser's misuse errors, and every one is a standard exception.
    EXPECT_THROW(throw BadOptException("O", 1, "x"), std::exception);
    // EXPECT_THROW also accepts classes derived from the named one, which is how these lines test
    // inheritance.
    EXPECT_THROW(throw APIException("O", 1, "x"), Exception);
    bool caughtAsBadOpt = false;
    try
    {
        // The inner handler would catch the APIException first if that class derived from
        // BadOptException. As unrelated classes they let it pass to the outer handler, and the
        // flag stays false.
        try
        {
            throw APIException("O", 1, "x");
        }
        catch (const BadOptException&)
        {
            caughtAsBadOpt = true;
        }
    }
    catch (const APIException&)
    {
    }
    EXPECT_FALSE(caughtAsBadOpt);
}

} // namespace
