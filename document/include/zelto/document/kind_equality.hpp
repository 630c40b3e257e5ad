#pragma once
// Layer payloads compared as == compares them, a vector's network in the order its parts most often
// differ in: an edit of its fills (regions) or of its segments is told apart without reading every point.
#include "zelto/document/node.hpp"

namespace zelto {

bool doc_network_eq(const VectorNetwork& a, const VectorNetwork& b);
bool doc_kind_eq(const NodeKind& a, const NodeKind& b);

}  // namespace zelto
