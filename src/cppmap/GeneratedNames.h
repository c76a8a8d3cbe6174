#ifndef MORV_CPPMAP_GENERATED_NAMES_H
#define MORV_CPPMAP_GENERATED_NAMES_H

// The names of the helper symbols the generated code defines in one place
// and refers to in another, often from another visitor or another file.
// Each is spelled here and nowhere else, so a definition and its uses
// cannot drift apart.
//
// Unless a function says otherwise, the name is built from the definition's
// names as written, not escaped: the reserved-looking prefixes and suffixes
// keep a keyword from standing alone, and every use spells it the same way.

#include "parser/SyntaxTree.h"

#include <string>

namespace Morv
{

// "<flat scope><name>_name": the file-level constant that holds the name of
// an operation (passed to the runtime with every request) or the scoped
// name of an exception (returned by zeq_name).
std::string nameConstant(const ContainedPtr& definition);

// "<flat scope><name>_ids": the sorted type-id array of a class, which the
// servant searches and the proxy's zeq_staticId indexes.
std::string typeIdArray(const ContainedPtr& cls);

// "<flat scope><name>_all": the sorted array of the names a servant
// dispatches.
std::string dispatchNameArray(const ContainedPtr& cls);

// "___<name>": the servant member that unmarshals the arguments of one
// operation and calls it. Takes the operation's name, as the dispatch
// table holds names, not operations.
std::string dispatchFunction(const std::string& operationName);

// "__F<flat scope><name>": the factory class of a concrete class or of a
// non-local exception, and the names derived from it for its handle, its
// registration class, the static registration object and the symbol that
// keeps the registration linked in.
std::string factoryClass(const ContainedPtr& definition);
std::string objectFactoryHandle(const ContainedPtr& cls);
std::string exceptionFactoryHandle(const ContainedPtr& exception);
std::string factoryInitClass(const ContainedPtr& definition);
std::string factoryInitObject(const ContainedPtr& definition);
std::string factoryInitializer(const ContainedPtr& definition);

// "__<name>_init": the static exception object in the header that makes
// every unit including it link the file's factory registrations.
std::string exceptionAnchor(const ContainedPtr& exception);

// "<name>Ptr" and "<name>Prx": the handle typedefs of a class. The name may
// be a scoped name; the caller escapes the result when it needs to.
std::string classHandle(const std::string& nameOrScopedName);
std::string proxyHandle(const std::string& nameOrScopedName);

// "__patch__<name>Ptr": the function through which the runtime stores an
// unmarshalled object into a class handle, declared with the handles and
// defined with the servant; the stream code names it qualified by the
// escaped scope prefix of the class.
std::string patchFunction(const ContainedPtr& cls);
// The patch function of the built-in Object, which the runtime defines.
std::string objectPatchFunction();

// "AMI_<class>_<operation>": the callback class of an asynchronous
// invocation, and "AMI_<class>_<operation>Ptr", its handle.
std::string amiCallbackClass(const ContainedPtr& cls, const ContainedPtr& operation);
std::string amiCallbackHandle(const ContainedPtr& cls, const ContainedPtr& operation);

// "::ZeqProxy<scoped name>": the client-side proxy class of a class, from
// the class's escaped scoped name.
std::string proxyClass(const std::string& escapedScopedName);

// "<name>I": the sample implementation class of a class (--impl), and the
// base name of the sample files of an input file of that base name.
std::string sampleClass(const std::string& name);
std::string sampleFileBase(const std::string& base);

// "<operation>_async": the proxy's asynchronous stubs.
std::string asyncStub(const ContainedPtr& operation);

// "__write<N>" and "__read<N>", N the escaped own name: the stream functions
// of a sequence or dictionary, written with the type and called by the
// marshalling code of every value of the type.
std::string writeFunction(const ContainedPtr& definition);
std::string readFunction(const ContainedPtr& definition);

// "__zeq_<member>": the constructor parameter that initializes a data
// member of an exception or a class.
std::string memberParameter(const ContainedPtr& member);

} // namespace Morv

#endif
