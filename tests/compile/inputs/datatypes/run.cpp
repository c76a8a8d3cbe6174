// Values of the generated types survive a trip through the stream: what
// the generated __write functions put in is what the generated __read
// functions take out, for every member kind of the schema.

#include <Types.h>
#include <ZeqE/BasicStream.h>

#include <cstdio>

namespace
{

int failures = 0;

template <typename T> void roundTrip(const char* what, const T& value)
{
    ::ZeqInternal::BasicStream out;
    value.__write(&out);
    ::ZeqInternal::BasicStream in;
    in.b() = out.b();
    T copy;
    copy.__read(&in);
    if (!(copy == value))
    {
        std::fprintf(stderr, "%s changed on the way\n", what);
        ++failures;
    }
}

} // namespace

int main()
{
    Data::Point p;
    p.x = 3;
    p.y = -4;

    Data::Everything e;
    e.b = true;
    e.y = 200;
    e.s = -32768;
    e.i = 2147483647;
    e.l = ZEQ_INT64(-9000000000);
    e.f = 1.5f;
    e.d = 2.25e100;
    e.str = std::string(300, 'x');
    e.c = Data::blue;
    e.p = p;
    e.ps.assign(3, p);
    e.raw.push_back(0);
    e.raw.push_back(255);
    e.flags.push_back(true);
    e.flags.push_back(false);
    e.words.push_back("one");
    e.words.push_back("");
    e.named["here"] = p;
    e.list.push_back(7);
    e.list.push_back(8);
    e.pointChain.push_back(p);
    roundTrip("a structure with every member kind", e);
    roundTrip("a structure of default values", Data::Everything());

    Data::Inner::Deepest::Leaf leaf;
    leaf.content.corner = p;
    leaf.content.extent = Data::Inner::huge;
    leaf.content.colors.push_back(Data::green);
    leaf.more.push_back(leaf.content);
    roundTrip("a structure of nested modules", leaf);

    // The free stream functions of dictionaries and custom containers, and
    // an enumeration that travels as a short.
    Data::EverythingByName byName;
    byName["a"] = e;
    byName["b"] = Data::Everything();
    Data::StringDeque deque;
    deque.push_back("front");
    deque.push_back("back");
    Data::Many many = Data::e129;
    ::ZeqInternal::BasicStream out;
    Data::__writeEverythingByName(&out, byName);
    Data::__writeStringDeque(&out, deque);
    Data::__write(&out, many);
    ::ZeqInternal::BasicStream in;
    in.b() = out.b();
    Data::EverythingByName byNameCopy;
    Data::StringDeque dequeCopy;
    Data::Many manyCopy = Data::e0;
    Data::__readEverythingByName(&in, byNameCopy);
    Data::__readStringDeque(&in, dequeCopy);
    Data::__read(&in, manyCopy);
    if (byNameCopy != byName || dequeCopy != deque || manyCopy != many)
    {
        std::fprintf(stderr, "a dictionary, a deque or an enumerator changed on the way\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
