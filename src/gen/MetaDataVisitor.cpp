#include "gen/MetaDataVisitor.h"
#include "cppmap/MetadataKeys.h"
#include "support/StringUtil.h"

#include <ostream>

using namespace std;
using ZeqUtilInternal::startsWith;

namespace
{

string fileOf(const Morv::SyntaxTreeBasePtr& node)
{
    Morv::DefinitionContextPtr dc = node->definitionContext();
    // A node without a definition context gives an empty file name, so its warning starts at the
    // colon.
    return dc ? dc->fileName() : string();
}

} // namespace

Morv::MetaDataVisitor::MetaDataVisitor(ostream& diagnostics) : _out(diagnostics) {}

bool Morv::MetaDataVisitor::enterUnit(const UnitPtr&)
{
    return true;
}

bool Morv::MetaDataVisitor::enterModule(const ModulePtr& m)
{
    checkGlobal(m);
    checkDefinition(m);
    return true;
}

void Morv::MetaDataVisitor::onClassDecl(const ClassDeclPtr& c)
{
    checkDefinition(c);
}

bool Morv::MetaDataVisitor::enterClassDef(const ClassDefPtr& c)
{
    checkDefinition(c);
    return true;
}

bool Morv::MetaDataVisitor::enterException(const ExceptionPtr& e)
{
    checkDefinition(e);
    return true;
}

bool Morv::MetaDataVisitor::enterStruct(const StructPtr& s)
{
    checkDefinition(s);
    return true;
}

void Morv::MetaDataVisitor::onOperation(const OperationPtr& p)
{
    const string file = fileOf(p);
    ClassDefPtr c = ClassDefPtr::dynamicCast(p->container());

    // Asynchronous invocation hands even out parameters and results over as
    // in parameters of a callback, so array and range mappings apply there.
    const bool async = (c && c->hasMetadataEntry(MetadataEntry::ami)) || p->hasMetadataEntry(MetadataEntry::ami) ||
                       (c && c->hasMetadataEntry(MetadataEntry::amd)) || p->hasMetadataEntry(MetadataEntry::amd);

    StringList metadata;
    for (const string& s : p->metadata())
    {
        if (s != MetadataEntry::constOperation)
        {
            metadata.push_back(s);
        }
    }

    if (!metadata.empty())
    {
        if (p->returnType())
        {
            check(p->returnType(), metadata, file, p->line(), async, false);
        }
        else
        {
            for (const string& s : metadata)
            {
                if (startsWith(s, MetadataEntry::typePrefix) || startsWith(s, MetadataEntry::array) ||
                    startsWith(s, MetadataEntry::range))
                {
                    _out << file << ":" << p->line() << ": warning: invalid metadata for operation" << endl;
                    break;
                }
            }
        }
    }

    for (const ParamDeclPtr& q : p->parameters())
    {
        check(q->type(), q->metadata(), file, q->line(), async || !q->isOutParam(), false);
    }
}

void Morv::MetaDataVisitor::onDataMember(const DataMemberPtr& d)
{
    check(d->type(), d->metadata(), fileOf(d), d->line(), false, false);
}

void Morv::MetaDataVisitor::onSequence(const SequencePtr& s)
{
    checkDefinition(s);
}

void Morv::MetaDataVisitor::onDictionary(const DictionaryPtr& d)
{
    checkDefinition(d);
}

void Morv::MetaDataVisitor::onEnum(const EnumPtr& e)
{
    checkDefinition(e);
}

void Morv::MetaDataVisitor::onConst(const ConstPtr& c)
{
    checkDefinition(c);
}

// Runs at every module, as each opening may stand in another file; the
// settled set keeps a file's entries from being reported again.
void Morv::MetaDataVisitor::checkGlobal(const ModulePtr& m)
{
    DefinitionContextPtr dc = m->definitionContext();
    if (!dc)
    {
        return;
    }
    const string file = dc->fileName();
    for (const string& s : dc->globalMetadata())
    {
        if (_settled.count(s))
        {
            continue;
        }
        if (!startsWith(s, MetadataEntry::cppPrefix))
        {
            _settled.insert(s);
        }
        else if (!startsWith(s, MetadataEntry::includePrefix))
        {
            _out << file << ": warning: ignoring invalid global metadata `" << s << "'" << endl;
            _settled.insert(s);
        }
    }
}

void Morv::MetaDataVisitor::checkDefinition(const ContainedPtr& c)
{
    check(c, c->metadata(), fileOf(c), c->line(), false, true);
}

void Morv::MetaDataVisitor::check(const SyntaxTreeBasePtr& subject, const StringList& metadata, const string& file,
                                  const string& line, bool inParam, bool definition)
{
    for (const string& s : metadata)
    {
        if (_settled.count(s))
        {
            continue;
        }
        if (!startsWith(s, MetadataEntry::cppPrefix))
        {
            _settled.insert(s);
            continue;
        }

        // Any entry that starts like a string directive counts as one, so a
        // longer entry with that beginning is accepted where they are.
        if (startsWith(s, MetadataEntry::narrowString) || startsWith(s, MetadataEntry::wideString))
        {
            BuiltinPtr b = BuiltinPtr::dynamicCast(subject);
            if ((b && b->kind() == BuiltinKind::String) || ModulePtr::dynamicCast(subject) ||
                ClassDefPtr::dynamicCast(subject) || StructPtr::dynamicCast(subject) ||
                ExceptionPtr::dynamicCast(subject))
            {
                continue;
            }
        }

        // A string mark names no container: on a sequence definition the
        // mapping ignores it (the elements follow the module's marks), so
        // it is reported like any other entry out of place.
        if (SequencePtr::dynamicCast(subject))
        {
            const bool stringMark = s == MetadataEntry::narrowString || s == MetadataEntry::wideString;
            if ((startsWith(s, MetadataEntry::typePrefix) && !(definition && stringMark)) ||
                (inParam && (s == MetadataEntry::array || startsWith(s, MetadataEntry::range))))
            {
                continue;
            }
        }

        _out << file << ":" << line << ": warning: ignoring invalid metadata `" << s << "'" << endl;
        _settled.insert(s);
    }
}
