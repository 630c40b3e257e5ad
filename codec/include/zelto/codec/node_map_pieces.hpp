#pragma once
// How a large node map's text is cut for the thread pool. The defaults are the reader's own; tests
// shrink them so that a small map is cut as a large one is.
#include <cstddef>
#include <memory>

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

// The pieces of a document's node map read on the pool while the document's text still arrives
// into one buffer that holds still. The cuts come from the text's stated size; each piece reads
// only the bytes there when it started, and what it could not finish in them is left to the
// document's reader, so the map, its errors and their places are those of the whole text.
class NodeMapEarlyRead {
public:
    explicit NodeMapEarlyRead(NodeMapPieces sizes = {});
    NodeMapEarlyRead(const NodeMapEarlyRead&) = delete;
    NodeMapEarlyRead& operator=(const NodeMapEarlyRead&) = delete;
    // Waits for the pieces still running.
    ~NodeMapEarlyRead();

    // The first `bytes` of the `stated` that `data` is to hold are in place and stay; `whole`: the
    // text is complete and `bytes` is its size. Starts the pieces whose text is there.
    void arrived(const char* data, std::size_t bytes, std::size_t stated, bool whole);
    // The buffer is about to move or go: the pieces are waited for and forgotten.
    void drop();

    struct Impl;

private:
    friend class NodeMapEarlyUse;
    std::unique_ptr<Impl> impl_;
};

// While it stands, the node map read of the early read's whole text on this thread (a document's
// `nodes`) takes its pieces.
class NodeMapEarlyUse {
public:
    explicit NodeMapEarlyUse(NodeMapEarlyRead& early);
    NodeMapEarlyUse(const NodeMapEarlyUse&) = delete;
    NodeMapEarlyUse& operator=(const NodeMapEarlyUse&) = delete;
    ~NodeMapEarlyUse();

private:
    NodeMapEarlyRead::Impl* outer_;
};

}  // namespace zelto
