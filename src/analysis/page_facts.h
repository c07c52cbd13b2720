#pragma once
// The facts a product's page gives of the product (title, shop, brand, price, variants, attributes).
#include "core/kept_pages.h"
#include "core/product_facts.h"

namespace velkado {

// The facts of the product on `page` (its desktop or its phone page).
ProductFacts ReadProductFacts(const KeptPage& page);

}  // namespace velkado
