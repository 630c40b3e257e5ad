#pragma once
// The document's and the layer's records by name only, for headers that pass them by reference or
// pointer, or name them in a declaration; the files that build, read or copy one include document.hpp.

namespace zelto {

struct Document;
struct Node;

}  // namespace zelto
