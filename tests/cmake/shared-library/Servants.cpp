// Servants built into the library: everything they throw, make and return
// crosses the library boundary on its way to the program.

#include "Servants.h"

#include <RunCheck.h>

namespace
{

// Implements a shelf servant and a catalog servant, and registers both on the caller's adapter.
// serve adds the shelf first, because the catalog is constructed with the shelf's proxy and hands
// it out again from findShelf. That proxy is the catalog's only state: its other operations work
// from their arguments and fixed values, so calls can come in any order.
class Shelf : public ::Shop::Stock::Shelf
{
public:
    Shelf() : ::Shop::Stock::Shelf("top", 42) {}
    virtual ::Zeq::Int count(const ::Zeq::Current&) { return capacity - 2; }
};

class Catalog : public ::Shop::Catalog
{
public:
    explicit Catalog(const ::Shop::Stock::ShelfPrx& shelf) : _shelf(shelf) {}

    virtual ::std::string name(const ::Zeq::Current&) { return "catalog"; }

    // The title picks the outcome: "missing" throws the derived OutOfStock with wanted 3, an empty
    // title throws its base Failure, and any other text comes back as the name of a new Book.
    virtual ::Shop::ItemPtr find(const ::std::string& title, const ::Zeq::Current&)
    {
        if (title == "missing")
        {
            throw ::Shop::OutOfStock("sold out", 3);
        }
        if (title.empty())
        {
            throw ::Shop::Failure("no title");
        }
        ::Shop::Price price;
        price.cents = 1250;
        price.currency = "EUR";
        return new ::Shop::Book(title, price, ::Shop::blue, 0, "anonymous");
    }

    // The copy is the instance the program sent; the result is made here,
    // and says whether it arrived as the program's derived class.
    virtual ::Shop::ItemPtr echo(const ::Shop::ItemPtr& in1, ::Shop::ItemPtr& copy, const ::Zeq::Current&)
    {
        // Assigns the handle, not the object, so copy and made->next below refer to one instance
        // and the caller can test that they still do after the return trip.
        copy = in1;
        ::Shop::BookPtr book = ::Shop::BookPtr::dynamicCast(in1);
        ::Shop::ItemPtr made = new ::Shop::Item;
        made->name = book ? "book by " + book->author : "not a book";
        made->next = in1;
        return made;
    }

    virtual ::Shop::PriceList total(const ::Shop::Prices& list, const ::Shop::Counts& quantities,
                                    ::Shop::Color& favourite, const ::Zeq::Current&)
    {
        ::Shop::PriceList sums;
        // Stops at the shorter of the two sequences; surplus prices or quantities are ignored.
        for (::Shop::Prices::size_type i = 0; i < list.size() && i < quantities.size(); ++i)
        {
            ::Shop::Price& sum = sums[list[i].currency];
            sum.currency = list[i].currency;
            // Items of one currency add up in one entry: 100 times 2 plus 30 times 5 gives 350
            // under "EUR".
            sum.cents += list[i].cents * quantities[i];
        }
        favourite = ::Shop::green;
        return sums;
    }

    virtual ::Shop::Items chain(const ::Shop::ItemPtr& first, const ::Zeq::Current&)
    {
        ::Shop::Items items;
        // The size limit also ends the walk when the chain loops back on itself; a null first
        // gives an empty result.
        for (::Shop::ItemPtr p = first; p && items.size() < static_cast<size_t>(::Shop::MaxItems); p = p->next)
        {
            items.push_back(p);
        }
        return items;
    }

    virtual ::Shop::Stock::Entries inventory(const ::Shop::Stock::Entries& in1, const ::Zeq::Current&)
    {
        ::Shop::Stock::Entries out;
        for (::Shop::Stock::Entries::const_iterator p = in1.begin(); p != in1.end(); ++p)
        {
            ::Shop::Stock::Entry entry = p->second;
            // Appends the count held before the append, so amounts {9} becomes {9, 1}. entry is a
            // copy, which leaves in1 as it was.
            entry.amounts.push_back(static_cast<::Zeq::Int>(entry.amounts.size()));
            out[p->first + "+"] = entry;
        }
        return out;
    }

    virtual ::Shop::Stock::ShelfPrx findShelf(const ::Zeq::Current&) { return _shelf; }

    // Calls back into a servant of the program.
    virtual ::std::string greet(const ::Shop::NamedPrx& who, const ::Zeq::Current&)
    {
        return ::Shop::Greeting + ", " + who->name();
    }

    // Ends by throwing in every case: 1 gives the base Failure, any other number an OutOfStock
    // that carries it as wanted.
    virtual void fail(::Zeq::Int which, const ::Zeq::Current&)
    {
        if (which == 1)
        {
            throw ::Shop::Failure("plain");
        }
        throw ::Shop::OutOfStock("derived", which);
    }

private:
    ::Shop::Stock::ShelfPrx _shelf;
};

} // namespace

::Shop::CatalogPrx ShopLibrary::serve(::ZeqInternal::ObjectAdapter& adapter)
{
    ::Shop::Stock::ShelfPrx shelf = RunCheck::bind<::ZeqProxy::Shop::Stock::Shelf>(adapter.add(new Shelf, "shelf"));
    return RunCheck::bind<::ZeqProxy::Shop::Catalog>(adapter.add(new Catalog(shelf), "catalog"));
}
