#include "cppmap/StreamCode.h"

#include "cppmap/GeneratedNames.h"
#include "cppmap/MetadataKeys.h"
#include "cppmap/TypeDispatch.h"
#include "cppmap/TypeNames.h"
#include "support/StringUtil.h"

#include <cctype>
#include <cstring>

using namespace std;
using namespace Morv;
using namespace ZeqUtilInternal;

namespace
{

// The pieces every statement of one writeStreamCode call is made of.
struct Pieces
{
    string p; // the value's expression, escaped
    string s; // the stream variable
    string d; // how the stream's members are reached
    string f; // the stream member that moves the value
    string a; // how the stream is handed to a generated stream function
    bool marshal;

    Pieces(const string& param, bool marshal, const string& streamName, bool pointer)
        : p(escapeName(param)), s(streamName.empty() ? (marshal ? "__os" : "__is") : streamName),
          d(pointer ? "->" : "."), f(marshal ? "write(" : "read("), a(pointer ? "" : "&"), marshal(marshal)
    {
    }

    // S D, the start of every call on the stream.
    string stream() const { return s + d; }
};

// The generated stream function of a dictionary or sequence: scope prefix,
// "__write" or "__read", own name.
string streamFunction(const ContainedPtr& definition, const Pieces& x)
{
    return escapeName(definition->scopePrefix()) + (x.marshal ? writeFunction(definition) : readFunction(definition)) +
           "(";
}

// The temporary a byte sequence is read into: the value's expression with
// its dereference, index or map access taken off, so that the elements of a
// sequence or the values of a dictionary each get a local of their own.
// An expression that leaves no identifier behind (the const_cast through
// which a dictionary key is read) has every other character replaced by an
// underscore, so the local can still be declared.
string byteTemporary(const string& p)
{
    string x = p;
    if (startsWith(p, "(*"))
    {
        x = p.substr(2, p.size() - 3);
    }
    else if (p.find("[i]") != string::npos)
    {
        x = p.substr(0, p.size() - 3);
    }
    else if (p.find("->second") != string::npos)
    {
        x = p.substr(0, p.size() - 8);
    }
    for (char& c : x)
    {
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_')
        {
            c = '_';
        }
    }
    return "___" + x;
}

void writeSequenceMarshal(Output& out, const SequencePtr& seq, const Pieces& x, const string& v, bool ownContainer)
{
    const TypePtr e = seq->elementType();
    BuiltinKind kind = BuiltinKind::Byte;
    const bool plain = plainBuiltin(e, kind);
    const string& p = x.p;

    if (v == MetadataValue::array || v == MetadataValue::rangeArray)
    {
        if (plain)
        {
            out << nl << x.stream() << x.f << p << ".first, " << p << ".second);";
        }
        else if (ownContainer)
        {
            // The container form of the stream functions takes the
            // container, not a pair of pointers: write element by element.
            out << nl << "::Zeq::Int __sz_" << p << " = static_cast< ::Zeq::Int>(" << p << ".second - " << p
                << ".first);";
            out << nl << x.stream() << "writeSize(__sz_" << p << ");";
            out << nl << "for(int __i_" << p << " = 0; __i_" << p << " < __sz_" << p << "; ++__i_" << p << ")";
            out << sb;
            writeStreamCode(out, StreamDirection::Marshal, {e, p + ".first[__i_" + p + "]"});
            out << eb;
        }
        else
        {
            out << nl << streamFunction(seq, x) << x.a << x.s << ", " << p << ".first, " << p << ".second);";
        }
        return;
    }

    if (startsWith(v, MetadataValue::range))
    {
        string t;
        StringList elementMetadata;
        if (startsWith(v, MetadataValue::rangePrefix))
        {
            t = v.substr(MetadataValue::rangePrefix.size());
            elementMetadata.push_back(MetadataEntry::cppPrefix + t);
        }
        else
        {
            t = escapeName(seq->scopedName());
        }
        out << nl << x.stream() << "writeSize(static_cast< ::Zeq::Int>(ZeqUtilInternal::distance(" << p << ".first, "
            << p << ".second)));";
        out << nl << "for(" << t << "::const_iterator ___" << p << " = " << p << ".first; ___" << p << " != " << p
            << ".second; ++___" << p << ")";
        out << sb;
        writeStreamCode(out, StreamDirection::Marshal, {e, "(*___" + p + ")", elementMetadata});
        out << eb;
        return;
    }

    if (!v.empty())
    {
        out << nl << x.stream() << "writeSize(static_cast< ::Zeq::Int>(" << p << ".size()));";
        out << nl << v << "::const_iterator __p_" << p << ";";
        out << nl << "for(__p_" << p << " = " << p << ".begin(); __p_" << p << " != " << p << ".end(); ++__p_" << p
            << ")";
        out << sb;
        writeStreamCode(out, StreamDirection::Marshal, {e, "(*__p_" + p + ")"});
        out << eb;
        return;
    }

    if (ownContainer)
    {
        out << nl << streamFunction(seq, x) << x.a << x.s << ", " << p << ");";
        return;
    }
    if (plain && kind == BuiltinKind::Bool)
    {
        // A vector<bool> has no element array to point into.
        out << nl << x.stream() << x.f << p << ");";
        return;
    }
    out << nl << "if(" << p << ".size() == 0)";
    out << sb;
    out << nl << x.stream() << "writeSize(0);";
    out << eb;
    out << nl << "else";
    out << sb;
    if (plain)
    {
        out << nl << x.stream() << x.f << "&" << p << "[0], &" << p << "[0] + " << p << ".size());";
    }
    else
    {
        out << nl << streamFunction(seq, x) << x.a << x.s << ", &" << p << "[0], &" << p << "[0] + " << p
            << ".size());";
    }
    out << eb;
}

void writeSequenceUnmarshal(Output& out, const SequencePtr& seq, const Pieces& x, const string& v, bool ownContainer)
{
    const TypePtr e = seq->elementType();
    BuiltinKind kind = BuiltinKind::Byte;
    const bool plain = plainBuiltin(e, kind);
    const string& p = x.p;

    if (v == MetadataValue::array || v == MetadataValue::rangeArray)
    {
        if (plain && kind == BuiltinKind::Byte)
        {
            out << nl << x.stream() << x.f << p << ");";
            return;
        }
        if (plain && kind == BuiltinKind::String)
        {
            const string w = typeString(e, inWideStringModule(seq), seq->elementMetadata(), true);
            out << nl << "::std::vector< " << w << "> ___" << p << ";";
            out << nl << x.stream() << x.f << "___" << p << ");";
        }
        else if (plain)
        {
            string w = typeString(e, false, StringList(), true);
            if (!w.empty() && w[0] == ':')
            {
                w = " " + w;
            }
            out << nl << "::ZeqUtilInternal::ScopedArray<" << w << "> ___" << p << "(" << x.stream() << x.f << p
                << "));";
            return;
        }
        else if (ownContainer)
        {
            const string vec = "::std::vector< " + typeString(e, false, StringList(), true) + ">";
            out << nl << vec << " ___" << p << ";";
            writeStreamCode(out, StreamDirection::Unmarshal, {seq, "___" + p, {MetadataEntry::typePrefix + vec}});
        }
        else
        {
            out << nl << typeString(seq, false, StringList(), true) << " ___" << p << ";";
            out << nl << streamFunction(seq, x) << x.a << x.s << ", ___" << p << ");";
        }
        // data(), not &___P[0]: an empty sequence has no element 0 to take
        // the address of.
        out << nl << p << ".first"
            << " = ___" << p << ".data();";
        out << nl << p << ".second"
            << " = " << p << ".first + "
            << "___" << p << ".size();";
        return;
    }

    if (startsWith(v, MetadataValue::range))
    {
        StringList md;
        if (startsWith(v, MetadataValue::rangePrefix))
        {
            md.push_back(MetadataEntry::typePrefix + v.substr(MetadataValue::rangePrefix.size()));
        }
        writeStreamCode(out, StreamDirection::Unmarshal, {seq, "___" + p, md});
        out << nl << p << ".first = ___" << p << ".begin();";
        out << nl << p << ".second = ___" << p << ".end();";
        return;
    }

    if (!v.empty())
    {
        SequenceReadLoop loop;
        loop.stream = x.stream();
        loop.size = "__sz_" + p;
        loop.element = e;
        loop.prepare = {v + "(" + loop.size + ").swap(" + p + ");", v + "::iterator __p_" + p + ";"};
        loop.loopHead = "for(__p_" + p + " = " + p + ".begin(); __p_" + p + " != " + p + ".end(); ++__p_" + p + ")";
        loop.elementExpression = "(*__p_" + p + ")";
        writeSequenceReadLoop(out, loop);
        return;
    }

    if (ownContainer || !plain)
    {
        out << nl << streamFunction(seq, x) << x.a << x.s << ", " << p << ");";
        return;
    }
    if (kind == BuiltinKind::Byte)
    {
        const string name = byteTemporary(p);
        out << nl << typeString(seq, false, StringList{MetadataEntry::array}, true) << " " << name << ";";
        out << nl << x.stream() << x.f << name << ");";
        out << nl << "::std::vector< ::Zeq::Byte>(" << name << ".first, " << name << ".second).swap(" << p << ");";
        return;
    }
    out << nl << x.stream() << x.f << p << ");";
}

void writeParams(Output& out, const ParamDeclList& params, const TypePtr& returnType, const StringList& returnMetadata,
                 bool inParam, StreamDirection direction)
{
    for (const ParamDeclPtr& param : params)
    {
        writeStreamCode(out, direction, {param->type(), param->name(), param->metadata(), inParam});
    }
    if (returnType)
    {
        writeStreamCode(out, direction, {returnType, "__ret", returnMetadata});
    }
}

} // namespace

void Morv::writeStreamCode(Output& out, const TypePtr& type, const string& param, bool marshal,
                           const string& streamName, bool pointer, const StringList& metadata, bool inParam)
{
    const Pieces x(param, marshal, streamName, pointer);

    visitType(type,
              Overloaded{
                  [&](const BuiltinPtr& builtin)
                  {
                      if (builtin->kind() == BuiltinKind::Object && !marshal)
                      {
                          out << nl << x.stream() << x.f << objectPatchFunction() << ", &" << x.p << ");";
                      }
                      else
                      {
                          out << nl << x.stream() << x.f << x.p << ");";
                      }
                  },
                  [&](const ClassDeclPtr& cl)
                  {
                      if (marshal)
                      {
                          out << nl << x.stream() << "write(::Zeq::ObjectPtr(::ZeqInternal::upCast(" << x.p
                              << ".get())));";
                      }
                      else
                      {
                          out << nl << x.stream() << "read(" << escapeName(cl->scopePrefix()) << patchFunction(cl)
                              << ", &" << x.p << ");";
                      }
                  },
                  [&](const ProxyPtr& proxy)
                  {
                      if (marshal)
                      {
                          out << nl << x.stream() << "write(::Zeq::ObjectPrx(::ZeqInternal::upCast(" << x.p
                              << ".get())));";
                      }
                      else
                      {
                          out << nl << escapeName(proxy->classDecl()->scopePrefix()) << "__read(" << x.a << x.s << ", "
                              << x.p << ");";
                      }
                  },
                  // Always the plain structure: "cpp:class" is ignored by the
                  // mapping.
                  [&](const StructPtr&) { out << nl << x.p << ".__" << x.f << x.a << x.s << ");"; },
                  [&](const SequencePtr& seq)
                  {
                      const string v = sequenceMetadataValue(metadata, inParam);
                      const bool ownContainer = streamedAsContainer(seq);
                      if (marshal)
                      {
                          writeSequenceMarshal(out, seq, x, v, ownContainer);
                      }
                      else
                      {
                          writeSequenceUnmarshal(out, seq, x, v, ownContainer);
                      }
                  },
                  [&](const DictionaryPtr& dict)
                  { out << nl << streamFunction(dict, x) << x.a << x.s << ", " << x.p << ");"; },
                  [&](const EnumPtr& en)
                  { out << nl << escapeName(en->scopePrefix()) << "__" << x.f << x.a << x.s << ", " << x.p << ");"; },
                  [](nullptr_t) {},
              });
}

void Morv::writeStreamCode(Output& out, StreamDirection direction, const StreamedValue& value)
{
    writeStreamCode(out, value.type, value.expression, direction == StreamDirection::Marshal, "", true, value.metadata,
                    value.inParam);
}

void Morv::writeElementUnmarshal(Output& out, const TypePtr& type, const string& element)
{
    BuiltinKind kind = BuiltinKind::Byte;
    if (plainBuiltin(type, kind) && kind == BuiltinKind::Bool)
    {
        out << nl << "bool ___elem;";
        out << nl << "__is->read(___elem);";
        out << nl << element << " = ___elem;";
        return;
    }
    writeStreamCode(out, StreamDirection::Unmarshal, {type, element});
}

void Morv::writeSequenceReadLoop(Output& out, const SequenceReadLoop& loop)
{
    const bool variable = loop.element->isVariableSize();
    out << nl << "::Zeq::Int " << loop.size << ";";
    out << nl << loop.stream << "readSize(" << loop.size << ");";
    out << nl << loop.stream << (variable ? "startSeq(" : "checkFixedSeq(") << loop.size << ", "
        << loop.element->minEncodedSize() << ");";
    for (const string& line : loop.prepare)
    {
        out << nl << line;
    }
    out << nl << loop.loopHead << sb;
    writeElementUnmarshal(out, loop.element, loop.elementExpression);
    // A nested sequence is no checked element of its own.
    if (variable)
    {
        if (typeKind(loop.element) != TypeKind::Sequence)
        {
            out << nl << loop.stream << "checkSeq();";
        }
        out << nl << loop.stream << "endElement();";
    }
    out << eb;
    if (variable)
    {
        out << nl << loop.stream << "endSeq(" << loop.size << ");";
    }
}

void Morv::writeParamsMarshal(Output& out, const ParamDeclList& params, const TypePtr& returnType,
                              const StringList& returnMetadata, bool inParam)
{
    writeParams(out, params, returnType, returnMetadata, inParam, StreamDirection::Marshal);
}

void Morv::writeParamsUnmarshal(Output& out, const ParamDeclList& params, const TypePtr& returnType,
                                const StringList& returnMetadata, bool inParam)
{
    writeParams(out, params, returnType, returnMetadata, inParam, StreamDirection::Unmarshal);
}

void Morv::writeLocalDeclarations(Output& out, const ParamDeclList& params, const TypePtr& returnType,
                                  const StringList& returnMetadata, bool useWide, bool inParam)
{
    // A structure is declared as a plain local: "cpp:class" is ignored by
    // the mapping, so no local is ever allocated with new.
    for (const ParamDeclPtr& param : params)
    {
        const string name = escapeName(param->name());
        out << nl << typeString(param->type(), useWide, param->metadata(), inParam) << " " << name << ";";
        writeRangeTemporary(param->metadata(), out, param->type(), name, inParam);
    }
    if (returnType)
    {
        out << nl << typeString(returnType, useWide, returnMetadata, inParam) << " __ret;";
        writeRangeTemporary(returnMetadata, out, returnType, "__ret", inParam);
    }
}

void Morv::writeRangeTemporary(const StringList& metadata, Output& out, const TypePtr& type, const string& name,
                               bool inParam)
{
    SequencePtr seq = SequencePtr::dynamicCast(type);
    if (!inParam || !seq)
    {
        return;
    }
    const string v = sequenceMetadataValue(metadata, true);
    if (!startsWith(v, MetadataValue::range) || v == MetadataValue::rangeArray)
    {
        return;
    }
    StringList md;
    if (startsWith(v, MetadataValue::rangePrefix))
    {
        md.push_back(MetadataEntry::typePrefix + v.substr(MetadataValue::rangePrefix.size()));
    }
    out << nl << typeString(seq, false, md, false) << " ___" << name << ";";
}

SequenceFunctions Morv::sequenceFunctions(const SequencePtr& sequence)
{
    if (!sequenceMetadataValue(sequence->metadata(), true).empty())
    {
        return SequenceFunctions::Container;
    }
    BuiltinKind kind = BuiltinKind::Byte;
    return plainBuiltin(sequence->elementType(), kind) ? SequenceFunctions::None : SequenceFunctions::PointerRange;
}

bool Morv::streamedAsContainer(const SequencePtr& sequence)
{
    if (sequenceFunctions(sequence) != SequenceFunctions::Container)
    {
        return false;
    }
    BuiltinKind kind = BuiltinKind::Byte;
    return !sequenceMetadataValue(sequence->metadata(), false).empty() || !plainBuiltin(sequence->elementType(), kind);
}

bool Morv::plainBuiltin(const TypePtr& type, BuiltinKind& kind)
{
    return builtinKind(type, kind) && kind != BuiltinKind::Object && kind != BuiltinKind::ObjectProxy;
}
