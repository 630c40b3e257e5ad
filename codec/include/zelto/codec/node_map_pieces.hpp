#pragma once
// How a large node map's text is cut for the thread pool. The defaults are the reader's own; tests
// shrink them so that a small map is cut as a large one is.
#include <cstddef>

#include "zelto/codec/json_reader.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

struct NodeMapPieces {
    // Below this much text one reader beats waking the pool.
    std::size_t parallel_from = std::size_t{1} << 20;
    std::size_t piece_bytes = std::size_t{1} << 18;
};

// json_de_node_map_f with the text cut by `sizes`.
[[nodiscard]] CodecResult<NodeMap> json_de_node_map_f(JsonReader& r, const NodeMapPieces& sizes);

}  // namespace zelto
