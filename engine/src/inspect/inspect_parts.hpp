#pragma once
// Pieces of the layer description shared by its files.
#include "zelto/base/json.hpp"
#include "zelto/doc/document.hpp"

namespace zelto {

// A measure: null when not finite, +0 for either zero.
Json inspect_num(double v);
// The same, rounded to 2 decimals first.
Json inspect_num2(double v);
Json inspect_uint(std::uint64_t v);

// The keys only some kinds carry (text, shapes, vectors, booleans, components, instances).
void inspect_kind_keys(const Document& doc, const Node& n, Json& out);
// The page's own keys: background and flows.
void inspect_page_keys(const Node& n, Json& out);

}  // namespace zelto
