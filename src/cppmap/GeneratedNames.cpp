/*
 * Builds the names of generated helper symbols by plain concatenation, with no state and no check
 * for collisions. Some carry the flat scope prefix of their definition, while others use only its
 * own name and rely on the scope they are written in. Derived names call the function of their
 * base name, so a changed prefix or suffix reaches the whole family at once.
 */
#include "cppmap/GeneratedNames.h"

#include "cppmap/TypeNames.h"

using namespace std;

string Morv::nameConstant(const ContainedPtr& definition)
{
    return definition->flatScopePrefix() + definition->name() + "_name";
}

string Morv::typeIdArray(const ContainedPtr& cls)
{
    return cls->flatScopePrefix() + cls->name() + "_ids";
}

string Morv::dispatchNameArray(const ContainedPtr& cls)
{
    return cls->flatScopePrefix() + cls->name() + "_all";
}

string Morv::dispatchFunction(const string& operationName)
{
    return "___" + operationName;
}

string Morv::factoryClass(const ContainedPtr& definition)
{
    return "__F" + definition->flatScopePrefix() + definition->name();
}

string Morv::objectFactoryHandle(const ContainedPtr& cls)
{
    return factoryClass(cls) + "_Ptr";
}

// Two underscores before Ptr, against one in objectFactoryHandle, so the two are not
// interchangeable.
string Morv::exceptionFactoryHandle(const ContainedPtr& exception)
{
    return factoryClass(exception) + "__Ptr";
}

string Morv::factoryInitClass(const ContainedPtr& definition)
{
    return factoryClass(definition) + "__Init";
}

string Morv::factoryInitObject(const ContainedPtr& definition)
{
    return factoryClass(definition) + "__i";
}

string Morv::factoryInitializer(const ContainedPtr& definition)
{
    return factoryClass(definition) + "__initializer";
}

// Holds no scope, so exceptions of the same name in two modules get the same anchor name and only
// the enclosing scope tells them apart.
string Morv::exceptionAnchor(const ContainedPtr& exception)
{
    return "__" + exception->name() + "_init";
}

string Morv::classHandle(const string& nameOrScopedName)
{
    return nameOrScopedName + "Ptr";
}

string Morv::proxyHandle(const string& nameOrScopedName)
{
    return nameOrScopedName + "Prx";
}

// A class C gives "__patch__CPtr", without its scope.
string Morv::patchFunction(const ContainedPtr& cls)
{
    return "__patch__" + classHandle(cls->name());
}

string Morv::objectPatchFunction()
{
    return "::Zeq::__patch__ObjectPtr";
}

string Morv::amiCallbackClass(const ContainedPtr& cls, const ContainedPtr& operation)
{
    return "AMI_" + cls->name() + "_" + operation->name();
}

string Morv::amiCallbackHandle(const ContainedPtr& cls, const ContainedPtr& operation)
{
    return classHandle(amiCallbackClass(cls, operation));
}

// The argument is appended directly and must begin with "::", as in "::M::C", which gives
// "::ZeqProxy::M::C".
string Morv::proxyClass(const string& escapedScopedName)
{
    return "::ZeqProxy" + escapedScopedName;
}

string Morv::sampleClass(const string& name)
{
    return name + "I";
}

string Morv::sampleFileBase(const string& base)
{
    return base + "I";
}

string Morv::asyncStub(const ContainedPtr& operation)
{
    return operation->name() + "_async";
}

// The own name is escaped before the prefix is added, so callers must not build this from the raw
// name.
string Morv::writeFunction(const ContainedPtr& definition)
{
    return "__write" + escapeName(definition->name());
}

string Morv::readFunction(const ContainedPtr& definition)
{
    return "__read" + escapeName(definition->name());
}

string Morv::memberParameter(const ContainedPtr& member)
{
    return "__zeq_" + member->name();
}
