// Uses a type of each top-level header, so that the headers of the schemas
// they include must resolve where the recipe put them.
#include <Store.h>
#include <util/Point.h>

int main()
{
    Shop::Item item;
    item.name = "tea";
    item.price.cents = 250;
    Shop::Items items(1, item);
    Util::Point point;
    point.x = 1;
    return items.size() == 1 && items[0].price.cents == 250 && point.x == 1 ? 0 : 1;
}
