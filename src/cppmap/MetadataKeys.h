#ifndef MORV_CPPMAP_METADATA_KEYS_H
#define MORV_CPPMAP_METADATA_KEYS_H

// The metadata the mapping understands, spelled once. Entries are compared
// whole or by their beginning, as each user says; values are what
// cppMetadataValue gives for an entry (the text after "cpp:type:", or after
// "cpp:" for the array, range and class entries).

#include <string>

namespace Morv
{

namespace MetadataEntry
{

inline const std::string cppPrefix = "cpp:";
inline const std::string typePrefix = "cpp:type:";
inline const std::string wideString = "cpp:type:wstring";
inline const std::string narrowString = "cpp:type:string";
inline const std::string array = "cpp:array";
inline const std::string range = "cpp:range";
inline const std::string rangePrefix = "cpp:range:";
inline const std::string classMapping = "cpp:class";
inline const std::string constOperation = "cpp:const";
inline const std::string includePrefix = "cpp:include:";
inline const std::string ami = "ami";
inline const std::string amd = "amd";
inline const std::string deprecatePrefix = "deprecate";
inline const std::string protectedMember = "protected";

} // namespace MetadataEntry

namespace MetadataValue
{

// The key between "cpp:" and the next colon that carries a type.
inline const std::string typeKey = "type";
inline const std::string array = "array";
inline const std::string range = "range";
inline const std::string rangePrefix = "range:";
inline const std::string rangeArray = "range:array";
inline const std::string narrowString = "string";
inline const std::string wideString = "wstring";
inline const std::string classMapping = "class";

} // namespace MetadataValue

} // namespace Morv

#endif
