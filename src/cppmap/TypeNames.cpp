#include "cppmap/TypeNames.h"

// Placeholder bodies; the mapping rules are filled in next.

using namespace std;

namespace
{
Morv::FeatureProfile profile = Morv::FeatureProfile::Embedded;
}

void Morv::setFeatureProfile(FeatureProfile p)
{
    profile = p;
}
Morv::FeatureProfile Morv::featureProfile()
{
    return profile;
}
string Morv::escapeIdentifier(const string& name)
{
    return name;
}
vector<string> Morv::scopeComponents(const string&)
{
    return {};
}
string Morv::escapeName(const string& s)
{
    return s;
}
string Morv::cppMetadataValue(const StringList&, bool)
{
    return string();
}
bool Morv::inWideStringModule(const SequencePtr&)
{
    return false;
}
string Morv::typeString(const TypePtr&, bool, const StringList&, bool)
{
    return "???";
}
string Morv::inTypeString(const TypePtr&, bool, const StringList&)
{
    return "???";
}
string Morv::outTypeString(const TypePtr&, bool, const StringList&)
{
    return "???";
}
string Morv::returnTypeString(const TypePtr&, bool, const StringList&)
{
    return "void";
}
string Morv::operationModeString(OperationMode)
{
    return "???";
}
