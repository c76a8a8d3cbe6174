#include "gen/GenUtil.h"
#include "cppmap/Metadata.h"
#include "cppmap/TypeNames.h"
#include "support/StringUtil.h"

using namespace std;
using namespace ZeqUtilInternal;

void Morv::writeDirective(Output& out, const string& directive)
{
    out << zi << nl << directive << ri;
}

void Morv::writeGuardedCatchAll(Output& out)
{
    writeDirective(out, "#if defined(_MSC_VER) && defined(_M_ARM) // ARM bug.");
    out << nl << "catch(...)" << sb << nl << "throw;" << eb;
    writeDirective(out, "#endif");
}

string Morv::withoutLeadingColons(const string& name)
{
    return startsWith(name, "::") ? name.substr(2) : name;
}

bool Morv::isConstOperation(const OperationPtr& operation)
{
    return operation->mode() == OperationMode::Nonmutating || operation->hasMetadataEntry("cpp:const");
}

string Morv::memberInTypeString(const DataMemberPtr& member)
{
    StringList metadata;
    for (const string& entry : member->metadata())
    {
        if (entry != "cpp:array" && entry != "cpp:range" && !startsWith(entry, "cpp:range:"))
        {
            metadata.push_back(entry);
        }
    }
    return inTypeString(member->type(), wideStringDefaultOf(ContainedPtr::dynamicCast(member->container())), metadata);
}
