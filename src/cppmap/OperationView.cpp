#include "cppmap/OperationView.h"

#include "cppmap/Metadata.h"
#include "cppmap/MetadataKeys.h"
#include "cppmap/RuntimeFacts.h"
#include "cppmap/TypeNames.h"

using namespace std;

namespace
{

// Type, blank, name, made in one allocation.
string declaration(const string& type, const string& name)
{
    string d;
    d.reserve(type.size() + 1 + name.size());
    d += type;
    d += ' ';
    d += name;
    return d;
}

} // namespace

string Morv::ParameterView::signatureDeclaration() const
{
    return declaration(signatureType(), name);
}

bool Morv::isConstOperation(const OperationPtr& operation)
{
    return operation->mode() == OperationMode::Nonmutating ||
           operation->hasMetadataEntry(MetadataEntry::constOperation);
}

Morv::OperationView::OperationView(const OperationPtr& op, bool useWide)
    : operation(op), cls(ClassDefPtr::dynamicCast(op->container())), escapedName(escapeMemberName(op)),
      returnType(op->returnType())
{
    const StringList& metadata = op->metadata();
    resultType = returnTypeString(returnType, useWide, metadata);
    if (returnType)
    {
        resultInType = inTypeString(returnType, useWide, metadata);
        responseTypes.push_back(resultInType);
        responseArgumentNames.push_back("__ret");
    }
    const ParamDeclList params = op->parameters();
    parameters.reserve(params.size());
    signatureTypes.reserve(params.size());
    signatureDeclarations.reserve(params.size());
    argumentNames.reserve(params.size());
    for (const ParamDeclPtr& p : params)
    {
        ParameterView v;
        v.decl = p;
        v.name = Morv::escapeName(p->name());
        v.inType = inTypeString(p->type(), useWide, p->metadata());
        v.outType = outTypeString(p->type(), useWide, p->metadata());
        v.isOut = p->isOutParam();

        signatureTypes.push_back(v.signatureType());
        signatureDeclarations.push_back(declaration(v.signatureType(), v.name));
        argumentNames.push_back(v.name);
        if (v.isOut)
        {
            outParams.push_back(p);
            responseTypes.push_back(v.inType);
            responseArgumentNames.push_back(v.name);
        }
        else
        {
            inParams.push_back(p);
            inTypes.push_back(v.inType);
            inDeclarations.push_back(declaration(v.inType, v.name));
            inArgumentNames.push_back(v.name);
        }
        parameters.push_back(std::move(v));
    }
    isAsynchronous = cls && !cls->isLocal() &&
                     (cls->hasMetadataEntry(MetadataEntry::ami) || op->hasMetadataEntry(MetadataEntry::ami));
    isConst = isConstOperation(op);
    deprecation = deprecationPrefix(op, cls);
    throws = sortedThrows(op);
}
