// Uses a type of every generated header, so that each header's includes
// must resolve where morv2cppe_generate put the files.
#include <Catalog.h>
#include <Other.h>
#include <shop/Common.h>
#include <shop/Orders.h>

int main()
{
    Catalog::Entry entry;
    entry.line.price.cents = 250;
    entry.related.push_back(entry.line);
    Other::Point point;
    point.x = 1;
    return entry.related.size() == 1 && entry.related[0].price.cents == 250 && point.x == 1 ? 0 : 1;
}
