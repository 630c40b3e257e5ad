#pragma once
// A page's top-level layers imported side by side in pieces, each piece into a document of its own
// whose nodes are renumbered as they join the page: the result is the walk in turn's, node ids,
// warnings and tables alike.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "rest/rest_children.hpp"
#include "rest/rest_tree.hpp"

namespace zelto {

// What the pieces of a page share: the import they belong to, and its images (a layer's image
// reference is looked up and stored once for all of them, under the lock).
struct RestPieceShare {
    RestImport& main;
    std::mutex images;
};

// Imports the layers of `layers` under the page as the walk in turn would, side by side. False,
// with nothing changed but the images looked up, when it can't be sure to give the same result (a
// layer limit within reach, a piece's warning list full, a layer id in two pieces): the caller then
// walks the layers in turn.
bool rest_import_layers_side_by_side(RestImport& im, const std::vector<FlatValue>& layers, const RestLayerPlace& place,
                                     RestJsonSource source);

}  // namespace zelto
