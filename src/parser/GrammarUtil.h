#ifndef MORV_GRAMMAR_UTIL_H
#define MORV_GRAMMAR_UTIL_H

// The token value records: the semantic values of grammar symbols that are
// not tree nodes. They carry what the scanner read or what an action
// collects before a node can be made, and never enter the tree.

#include "parser/SyntaxTree.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Morv
{

class BoolTok : public GrammarBase
{
public:
    BoolTok() : value(false) {}
    bool value;
};

class StringTok : public GrammarBase
{
public:
    StringTok() {}
    std::string value;
    std::string text;
};

class StringListTok : public GrammarBase
{
public:
    StringListTok() {}
    StringList value;
};

class TypeStringTok : public GrammarBase
{
public:
    TypeStringTok() {}
    std::pair<TypePtr, std::string> value;
};

class IntegerTok : public GrammarBase
{
public:
    IntegerTok() : value(0) {}
    std::int64_t value;
    std::string text;
};

class FloatingTok : public GrammarBase
{
public:
    FloatingTok() : value(0) {}
    double value;
    std::string text;
};

class ExceptionListTok : public GrammarBase
{
public:
    ExceptionListTok() {}
    ExceptionList value;
};

class ClassListTok : public GrammarBase
{
public:
    ClassListTok() {}
    ClassDefList value;
};

class EnumeratorListTok : public GrammarBase
{
public:
    EnumeratorListTok() {}
    EnumeratorList value;
};

class ConstDefTok : public GrammarBase
{
public:
    ConstDefTok() {}
    SyntaxTreeBasePtr valueNode;
    std::string valueText;
    std::string literalText;
};

typedef ZeqUtil::Handle<BoolTok> BoolTokPtr;
typedef ZeqUtil::Handle<StringTok> StringTokPtr;
typedef ZeqUtil::Handle<StringListTok> StringListTokPtr;
typedef ZeqUtil::Handle<TypeStringTok> TypeStringTokPtr;
typedef ZeqUtil::Handle<IntegerTok> IntegerTokPtr;
typedef ZeqUtil::Handle<FloatingTok> FloatingTokPtr;
typedef ZeqUtil::Handle<ExceptionListTok> ExceptionListTokPtr;
typedef ZeqUtil::Handle<ClassListTok> ClassListTokPtr;
typedef ZeqUtil::Handle<EnumeratorListTok> EnumeratorListTokPtr;
typedef ZeqUtil::Handle<ConstDefTok> ConstDefTokPtr;

} // namespace Morv

#endif
