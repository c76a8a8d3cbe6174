// A program outside the shared library: it makes proxies of the library's
// classes, calls through them, catches the user exceptions the library
// throws, passes class instances both ways, serves a callback of its own
// and takes asynchronous answers through the library's callback classes.

#include "Servants.h"

#include <RunCheck.h>

#include <cstdio>

using namespace RunCheck;

namespace
{

// Runs the library's catalog through five groups of checks and turns the failure count into the
// exit status. main gets the catalog proxy from ShopLibrary::serve and passes it to each group,
// and callback also needs the adapter, to register a servant of its own. The expected values
// mirror what the library's servants compute, so a change there has to be matched here.
class Visitor : public ::Shop::Named
{
public:
    // Answers with the identity it was called under, so the greeting shows which servant the
    // library reached.
    virtual ::std::string name(const ::Zeq::Current& current) { return current.id.name; }
};

// Records what find_async delivers. The separate counters let a test see that exactly one of the
// two methods ran, and ran once.
class FindCallback : public ::Shop::AMI_Catalog_find
{
public:
    virtual void zeq_response(const ::Shop::ItemPtr& item)
    {
        ++responses;
        found = item;
    }
    virtual void zeq_exception(const ::Zeq::Exception& ex)
    {
        ++exceptions;
        const ::Shop::OutOfStock* out = dynamic_cast<const ::Shop::OutOfStock*>(&ex);
        // The exception arrives as the runtime's base type, so the cast tells whether its real
        // type survived. -1 marks some other exception, while 0 means that none came.
        wanted = out ? out->wanted : -1;
    }
    int responses = 0;
    int exceptions = 0;
    int wanted = 0;
    ::Shop::ItemPtr found;
};

// Each block tries one pairing of thrown type and handler type. The check(false) after a call
// reports a call that returned instead of throwing.
void exceptions(const ::Shop::CatalogPrx& catalog)
{
    try
    {
        catalog->find("missing");
        check(false, "find(missing) returned");
    }
    catch (const ::Shop::OutOfStock& ex)
    {
        check(ex.wanted == 3 && ex.reason == "sold out", "OutOfStock by its own type carries its members");
    }
    try
    {
        catalog->fail(7);
        check(false, "fail(7) returned");
    }
    catch (const ::Shop::Failure& ex)
    {
        // Caught by reference, so the object keeps its derived part and the cast can reach wanted,
        // which is the 7 passed to fail.
        const ::Shop::OutOfStock* derived = dynamic_cast<const ::Shop::OutOfStock*>(&ex);
        check(derived && derived->wanted == 7 && ex.reason == "derived", "OutOfStock caught by its base");
    }
    try
    {
        catalog->fail(1);
        check(false, "fail(1) returned");
    }
    catch (const ::Shop::OutOfStock&)
    {
        // This handler has to stand before the one for Failure: OutOfStock derives from Failure,
        // so the base handler would otherwise take both and hide a wrong type.
        check(false, "a Failure arrived as OutOfStock");
    }
    catch (const ::Shop::Failure& ex)
    {
        check(ex.reason == "plain" && ex.zeq_name() == "Shop::Failure", "Failure by its own type");
    }
    try
    {
        catalog->find("");
        check(false, "find() returned");
    }
    catch (const ::Zeq::UserException& ex)
    {
        check(dynamic_cast<const ::Shop::Failure*>(&ex) != 0, "Failure caught as a runtime user exception");
    }
}

// Sends class instances in both directions and checks type, members and identity after the
// crossing.
void instances(const ::Shop::CatalogPrx& catalog)
{
    ::Shop::ItemPtr found = catalog->find("novel");
    ::Shop::BookPtr book = ::Shop::BookPtr::dynamicCast(found);
    check(book && book->name == "novel" && book->author == "anonymous" && book->hue == ::Shop::blue &&
              book->cost.cents == 1250,
          "a Book made in the library arrives as a Book");

    ::Shop::Price price;
    price.cents = 5;
    price.currency = "USD";
    ::Shop::BookPtr mine = new ::Shop::Book("mine", price, ::Shop::red, 0, "me");
    ::Shop::ItemPtr copy;
    ::Shop::ItemPtr made = catalog->echo(mine, copy);
    // echo writes "book by " only when its cast to Book succeeds, so this text proves the library
    // saw the derived class and its author.
    check(made && made->name == "book by me", "a Book made in the program arrives in the library as a Book");
    ::Shop::BookPtr back = ::Shop::BookPtr::dynamicCast(copy);
    check(back && back->author == "me" && back->cost == price, "the program's Book comes back");
    // Compares addresses, not contents: echo set both handles to the one instance it received, and
    // two equal copies would fail here.
    check(made && made->next.get() == copy.get(), "a shared instance keeps its identity");

    ::Shop::ItemPtr first = new ::Shop::Item("a", price, ::Shop::green, new ::Shop::Item("b", price, ::Shop::red, 0));
    ::Shop::Items items = catalog->chain(first);
    // The last comparison checks that the link inside the first item leads to the same instance as
    // the second element.
    check(items.size() == 2 && items[0]->name == "a" && items[1]->name == "b" && items[0]->next == items[1],
          "a chain of instances");

    check(::Shop::Item::zeq_factory() && ::Shop::Item::zeq_staticId() == "::Shop::Item",
          "the class's statics are reachable");
    // The runtime has one factory table in the process, filled by the
    // library's registrations.
    check(::ZeqInternal::factoryTable->getObjectFactory("::Shop::Book") &&
              ::ZeqInternal::factoryTable->getExceptionFactory("::Shop::OutOfStock"),
          "the program's runtime finds the library's factories");
}

void values(const ::Shop::CatalogPrx& catalog)
{
    ::Shop::Prices list(2);
    list[0].cents = 100;
    list[0].currency = "EUR";
    list[1].cents = 30;
    list[1].currency = "EUR";
    ::Shop::Counts quantities;
    quantities.push_back(2);
    quantities.push_back(5);
    ::Shop::Color favourite = ::Shop::red;
    ::Shop::PriceList sums = catalog->total(list, quantities, favourite);
    // Both prices are in EUR, so they fold into one entry: 100 * 2 + 30 * 5 = 350. favourite
    // started as red, so green shows that the out parameter was written.
    check(sums.size() == 1 && sums["EUR"].cents == 350 && favourite == ::Shop::green, "structures, sequences, maps");

    ::Shop::Stock::Entries entries;
    entries["k"].key = "k";
    entries["k"].amounts.push_back(9);
    ::Shop::Stock::Entries out = catalog->inventory(entries);
    ::Shop::Stock::Entry expected = entries["k"];
    // inventory appends the number of amounts it found, here 1, and adds "+" to the key.
    expected.amounts.push_back(1);
    check(out.size() == 1 && out["k+"] == expected, "a dictionary of structures of a nested module");

    ::Shop::Stock::ShelfPrx shelf = catalog->findShelf();
    // The shelf is built with 42 and count takes 2 off, hence 40.
    check(shelf && shelf->count() == 40, "a proxy of a class with data members and operations");
    check(catalog->name() == "catalog", "an inherited operation");
    check(::Shop::CatalogPrx(catalog->zeq_twoway())->name() == "catalog", "a typed factory operation");
}

void callback(::ZeqInternal::ObjectAdapter& adapter, const ::Shop::CatalogPrx& catalog)
{
    ::Shop::NamedPrx visitor = bind<::ZeqProxy::Shop::Named>(adapter.add(new Visitor, "visitor"));
    check(catalog->greet(visitor) == ::Shop::Greeting + ", visitor", "the library calls a servant of the program");
}

// The counters are read straight after find_async with no wait, so these checks hold only if the
// callback has run by the time the call returns.
void asynchronous(const ::Shop::CatalogPrx& catalog)
{
    ::ZeqUtil::Handle<FindCallback> ok = new FindCallback;
    catalog->find_async(ok, "poem");
    check(ok->responses == 1 && ok->exceptions == 0 && ok->found && ok->found->name == "poem",
          "an asynchronous answer");
    ::ZeqUtil::Handle<FindCallback> failed = new FindCallback;
    catalog->find_async(failed, "missing");
    // The 3 is the wanted value find puts into OutOfStock for the title "missing".
    check(failed->responses == 0 && failed->exceptions == 1 && failed->wanted == 3,
          "an asynchronous user exception by its own type");
}

} // namespace

// The adapter is declared before the proxy and so is destroyed after it. serve has to come first,
// since every group calls through the proxy it returns.
int main()
{
    ::ZeqInternal::ObjectAdapter adapter;
    ::Shop::CatalogPrx catalog = ShopLibrary::serve(adapter);
    exceptions(catalog);
    instances(catalog);
    values(catalog);
    callback(adapter, catalog);
    asynchronous(catalog);
    if (failures == 0)
    {
        std::printf("shared library: all checks passed\n");
    }
    return failures == 0 ? 0 : 1;
}
