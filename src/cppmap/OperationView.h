#ifndef MORV_CPPMAP_OPERATION_VIEW_H
#define MORV_CPPMAP_OPERATION_VIEW_H

// Everything the proxy, servant, callback and sample writers need to know
// about one operation, worked out once for the wide-string default of the
// place where it is written: the parameters with their escaped names and
// both C++ forms, the in and out lists, the result, and whether the
// operation is asynchronous, const and deprecated. The writers then only
// arrange this text.

#include "parser/SyntaxTree.h"

#include <string>
#include <vector>

namespace Morv
{

struct ParameterView
{
    ParamDeclPtr decl;
    std::string name;    // escaped
    std::string inType;  // as an in parameter (inTypeString)
    std::string outType; // as an out parameter (outTypeString)
    bool isOut = false;

    // The type in the operation's own signature: the out form for an out
    // parameter, the in form otherwise.
    const std::string& signatureType() const { return isOut ? outType : inType; }
    // Type, blank, name.
    std::string signatureDeclaration() const;
};

// Whether the servant's functions for the operation are const: its mode as
// written is nonmutating (the "nonmutating" metadata changes only what goes
// on the wire), or it carries "cpp:const".
bool isConstOperation(const OperationPtr& operation);

class OperationView
{
public:
    // What a view holds beyond what every view has (the class, the names,
    // the in and out lists, the result spelling, the signature types, the
    // argument names, the exceptions and the flags). A writer asks only for
    // what it writes; the members of the parts left out stay empty.
    enum Parts : unsigned
    {
        // parameters
        parameterViews = 1,
        // signatureDeclarations
        declarations = 2,
        // resultInType, inTypes, inDeclarations, inArgumentNames,
        // responseTypes, responseArgumentNames
        asynchronousParts = 4,
        allParts = parameterViews | declarations | asynchronousParts
    };

    OperationView(const OperationPtr& operation, bool useWide, unsigned parts = allParts);

    // What isAsynchronous of a view of the operation says, without a view.
    static bool isAsynchronousOperation(const OperationPtr& operation);

    OperationPtr operation;
    // The class or interface that defines the operation; may be null.
    ClassDefPtr cls;
    // As the member functions are named (escapeMemberName).
    std::string escapedName;

    // In declaration order, and split by direction.
    std::vector<ParameterView> parameters;
    ParamDeclList inParams;
    ParamDeclList outParams;

    // Null for an operation without result.
    TypePtr returnType;
    // "void", or the result's value spelling (returnTypeString).
    std::string resultType;
    // The result as the callback of an asynchronous call receives it (its
    // in-parameter form); empty without result.
    std::string resultInType;

    // Asynchronous stubs and a callback class exist: the operation or its
    // class carries "ami", and the class is not local (a local object is
    // never called through a proxy).
    bool isAsynchronous = false;
    bool isConst = false;
    // "ZEQ_DEPRECATED_API " or empty (deprecationPrefix).
    std::string deprecation;
    // The exceptions it may throw, as the handlers catch them
    // (sortedThrows).
    ExceptionList throws;

    // Pieces of parameter lists, one element per parameter.
    std::vector<std::string> signatureTypes;
    std::vector<std::string> signatureDeclarations;
    std::vector<std::string> argumentNames;
    // The in parameters only, in their in form: what an asynchronous call
    // sends.
    std::vector<std::string> inTypes;
    std::vector<std::string> inDeclarations;
    std::vector<std::string> inArgumentNames;
    // The values handed to an asynchronous callback, each in its in form:
    // the result first ("__ret"), then the out parameters.
    std::vector<std::string> responseTypes;
    std::vector<std::string> responseArgumentNames;
};

} // namespace Morv

#endif
