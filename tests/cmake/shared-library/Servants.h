#ifndef SHOP_SERVANTS_H
#define SHOP_SERVANTS_H

// The library's own entry point: it adds its servants to the program's
// adapter and hands back the catalog's proxy.

#include <Shop.h>
#include <ZeqE/ObjectAdapter.h>

namespace ShopLibrary
{

SHOP_API ::Shop::CatalogPrx serve(::ZeqInternal::ObjectAdapter& adapter);

} // namespace ShopLibrary

#endif
