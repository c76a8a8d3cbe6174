/*
 * Gathers what the writers need to spell one operation: its types, names, declarations and flags.
 * The constructor makes one pass over the parameters and fills parallel lists, so that equal
 * indexes in a type list and its name list mean the same parameter. The parts mask decides which
 * optional lists are filled, and those not asked for stay empty. Constness, asynchrony and
 * deprecation are worked out whatever the mask says.
 */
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

namespace
{

// An "ami" entry on the class covers all its operations, one on the operation just that one. A
// local class, or a null one, gives false in either case.
bool asynchronous(const Morv::OperationPtr& op, const Morv::ClassDefPtr& cls)
{
    return cls && !cls->isLocal() &&
           (cls->hasMetadataEntry(Morv::MetadataEntry::ami) || op->hasMetadataEntry(Morv::MetadataEntry::ami));
}

} // namespace

bool Morv::OperationView::isAsynchronousOperation(const OperationPtr& op)
{
    return asynchronous(op, ClassDefPtr::dynamicCast(op->container()));
}

Morv::OperationView::OperationView(const OperationPtr& op, bool useWide, unsigned parts)
    : operation(op), cls(ClassDefPtr::dynamicCast(op->container())), escapedName(escapeMemberName(op)),
      returnType(op->returnType())
{
    const bool wantViews = (parts & parameterViews) != 0;
    const bool wantDeclarations = (parts & declarations) != 0;
    const bool wantAsynchronous = (parts & asynchronousParts) != 0;

    const StringList& metadata = op->metadata();
    resultType = returnTypeString(returnType, useWide, metadata);
    // The result leads the response lists, ahead of the out parameters. For an operation returning
    // int with an in parameter a and an out parameter b, responseArgumentNames becomes "__ret",
    // "b" and inArgumentNames becomes "a"; a void operation has no "__ret". The mask alone
    // controls this, not whether the operation is asynchronous.
    if (returnType && wantAsynchronous)
    {
        resultInType = inTypeString(returnType, useWide, metadata);
        responseTypes.push_back(resultInType);
        responseArgumentNames.push_back("__ret");
    }
    const ParamDeclList params = op->parameters();
    if (wantViews)
    {
        parameters.reserve(params.size());
    }
    signatureTypes.reserve(params.size());
    if (wantDeclarations)
    {
        signatureDeclarations.reserve(params.size());
    }
    argumentNames.reserve(params.size());
    for (const ParamDeclPtr& p : params)
    {
        string name = Morv::escapeName(p->name());
        const bool isOut = p->isOutParam();
        // Each spelling only where something written uses it.
        string inType;
        string outType;
        // With no optional parts, an in parameter needs only its in spelling and an out parameter
        // only its out spelling. Views hold both, and the response lists need the in spelling of
        // out parameters.
        if (!isOut || wantAsynchronous || wantViews)
        {
            inType = inTypeString(p->type(), useWide, p->metadata());
        }
        if (isOut || wantViews)
        {
            outType = outTypeString(p->type(), useWide, p->metadata());
        }
        // A reference into inType or outType, so it must not be read after those are moved into
        // the view below.
        const string& signatureType = isOut ? outType : inType;

        signatureTypes.push_back(signatureType);
        if (wantDeclarations)
        {
            signatureDeclarations.push_back(declaration(signatureType, name));
        }
        argumentNames.push_back(name);
        if (isOut)
        {
            outParams.push_back(p);
            if (wantAsynchronous)
            {
                // What the operation hands out is passed in to the response, hence the in
                // spelling.
                responseTypes.push_back(inType);
                responseArgumentNames.push_back(name);
            }
        }
        else
        {
            inParams.push_back(p);
            if (wantAsynchronous)
            {
                inTypes.push_back(inType);
                inDeclarations.push_back(declaration(inType, name));
                inArgumentNames.push_back(name);
            }
        }
        // Stays last in the loop body, because the moves empty name, inType and outType, which the
        // lists above copy from.
        if (wantViews)
        {
            ParameterView v;
            v.decl = p;
            v.name = std::move(name);
            v.inType = std::move(inType);
            v.outType = std::move(outType);
            v.isOut = isOut;
            parameters.push_back(std::move(v));
        }
    }
    isAsynchronous = asynchronous(op, cls);
    isConst = isConstOperation(op);
    deprecation = deprecationPrefix(op, cls);
    throws = sortedThrows(op);
}
