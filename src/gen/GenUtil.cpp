#include "gen/GenUtil.h"
#include "cppmap/GeneratedNames.h"
#include "cppmap/Metadata.h"
#include "cppmap/MetadataKeys.h"
#include "cppmap/TypeNames.h"
#include "support/StringUtil.h"

using namespace std;
using namespace ZeqUtilInternal;

void Morv::writeDirective(Output& out, string_view directive)
{
    out << zi << nl << directive << ri;
}

void Morv::openNamespace(Output& out, const string& name)
{
    out << bl << nl << "namespace " << name << nl << "{";
}

void Morv::openModuleNamespace(Output& out, const ModulePtr& module)
{
    openNamespace(out, escapeName(module->name()));
}

void Morv::closeNamespace(Output& out)
{
    out << bl << nl << "}";
}

void Morv::writeIndentedDirective(Output& out, string_view directive)
{
    out << nl << directive;
}

namespace
{

struct FactoryRegistration
{
    Morv::ContainedPtr definition; // names the factory (GeneratedNames)
    string handleType;             // the handle's type, a runtime type
    string handle;                 // the static handle's name
    string accessorOwner;          // qualified class that declares zeq_factory
    string addStatement;           // adds the factory to the table
    string removeStatement;        // removes it again
};

void writeFactoryRegistration(Output& out, const FactoryRegistration& r)
{
    using namespace Morv;

    const string factory = factoryClass(r.definition);
    const string init = factoryInitClass(r.definition);

    out << bl << nl << "static " << r.handleType << " " << r.handle << " = new " << factory << ";";

    out << bl << nl << "const " << r.handleType << "&" << nl << r.accessorOwner << "::zeq_factory()" << sb;
    out << nl << "return " << r.handle << ";";
    out << eb;

    out << bl << nl << "class " << init << sb;
    out << dec << nl << "public:" << inc;
    out << bl << nl << init << "()" << sb;
    out << nl << r.addStatement;
    out << eb;
    out << bl << nl << "~" << init << "()" << sb;
    out << nl << r.removeStatement;
    out << eb;
    out << eb << ";";

    out << bl << nl << "static " << init << " " << factoryInitObject(r.definition) << ";";

    out << bl;
    writeIndentedDirective(out, "#ifdef __APPLE__");
    out << nl << "extern \"C\" { void " << factoryInitializer(r.definition) << "() {} }";
    writeIndentedDirective(out, "#endif");
}

} // namespace

void Morv::writeObjectFactoryRegistration(Output& out, const ClassDefPtr& cls)
{
    const string scoped = escapeName(cls->scopedName());
    const string id = scoped + "::zeq_staticId()";
    writeFactoryRegistration(
        out, {cls, "::Zeq::ObjectFactoryPtr", objectFactoryHandle(cls), withoutLeadingColons(scoped),
              "::ZeqInternal::factoryTable->addObjectFactory(" + id + ", " + scoped + "::zeq_factory());",
              "::ZeqInternal::factoryTable->removeObjectFactory(" + id + ");"});
}

void Morv::writeExceptionFactoryRegistration(Output& out, const ExceptionPtr& exception)
{
    const string scoped = escapeName(exception->scopedName());
    const string id = "\"" + exception->scopedName() + "\"";
    writeFactoryRegistration(
        out, {exception, "::ZeqInternal::UserExceptionFactoryPtr", exceptionFactoryHandle(exception),
              withoutLeadingColons(scoped),
              "::ZeqInternal::factoryTable->addExceptionFactory(" + id + ", " + scoped + "::zeq_factory());",
              "::ZeqInternal::factoryTable->removeExceptionFactory(" + id + ");"});
}

void Morv::writeGuardedCatchAll(Output& out)
{
    writeDirective(out, "#if defined(_MSC_VER) && defined(_M_ARM) // ARM bug.");
    out << nl << "catch(...)" << sb << nl << "throw;" << eb;
    writeDirective(out, "#endif");
}

string Morv::withoutLeadingColons(const string& name)
{
    // Takes off one "::" at most: ::M::C gives M::C, and a name without it comes back unchanged.
    return startsWith(name, "::") ? name.substr(2) : name;
}

string Morv::memberInTypeString(const DataMemberPtr& member)
{
    StringList metadata;
    for (const string& entry : member->metadata())
    {
        if (entry != MetadataEntry::array && entry != MetadataEntry::range &&
            !startsWith(entry, MetadataEntry::rangePrefix))
        {
            metadata.push_back(entry);
        }
    }
    return inTypeString(member->type(), wideStringDefaultOf(ContainedPtr::dynamicCast(member->container())), metadata);
}
