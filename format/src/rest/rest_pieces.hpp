#pragma once
// A page's top-level layers imported side by side in pieces, each piece into a document of its own
// whose nodes are renumbered as they join the page: the result is the walk in turn's, node ids,
// warnings and tables alike.
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "rest/rest_children.hpp"
#include "rest/rest_tree.hpp"

namespace zelto {

// What the pieces of a page share: the import they belong to, and its images (a layer's image
// reference is looked up and stored once for all of them, under the lock). The layers they make are
// told every so many: once past the room the page had, the walk in turn would have met the layer
// limit, and the pieces stop (their work is dropped).
struct RestPieceShare {
    RestImport& main;
    std::mutex images;
    std::uint64_t first = 0;  // the import's layer count before the page
    std::uint64_t room = 0;
    std::atomic<std::uint64_t> made{0};
    std::atomic<bool> over{false};
};
inline constexpr std::uint64_t kRestPieceTells = 64;

// Whether a piece's next layer may be made: false once the pieces together made more than the room.
inline bool rest_piece_may_make(const RestImport& im) {
    return !im.share || !im.share->over.load(std::memory_order_relaxed);
}
// A layer made: a piece tells its layers to the share every so many.
void rest_piece_made(RestImport& im);

// Imports the layers of `layers` under the page as the walk in turn would, side by side. False,
// with nothing changed but the images looked up, when it can't be sure to give the same result (a
// layer limit met, a piece's warning list full, a layer id in two pieces): the caller then walks the
// layers in turn.
bool rest_import_layers_side_by_side(RestImport& im, const std::vector<FlatValue>& layers, const RestLayerPlace& place,
                                     RestJsonSource source);

}  // namespace zelto
