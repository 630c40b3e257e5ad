#pragma once
// The broadcast workload the app's hub and the collaboration server are timed on alike: a page of
// 100 mixed layers and 1,000 batches of 10 renames spread over them.
#include <cstddef>
#include <string>
#include <vector>

#include "mixed_layers.hpp"
#include "zelto/codec/change_codec.hpp"

namespace zelto::bench {

inline constexpr std::size_t kBroadcastLayers = 100;
inline constexpr std::size_t kBroadcastBatches = 1000;
inline constexpr std::size_t kBroadcastPerBatch = 10;

inline Document broadcast_document() {
    Document d = doc_new_document("Bench");
    const NodeId page = d.pages.at(0);
    Node page_record = *doc_node(d, page);
    NodeId id = 2;
    for (std::size_t i = 0; i < kBroadcastLayers; ++i, ++id) {
        doc_nodes_insert(d.nodes, id, NodeRef::make(mixed_layer(id, page)));
        page_record.children.push_back(id);
    }
    doc_nodes_insert(d.nodes, page, NodeRef::make(std::move(page_record)));
    d.next_id = id;
    return d;
}

// Renames spread over the layers, ten a batch.
inline std::vector<std::vector<ChangeOp>> broadcast_batches() {
    std::vector<std::vector<ChangeOp>> out(kBroadcastBatches);
    for (std::size_t b = 0; b < kBroadcastBatches; ++b)
        for (std::size_t i = 0; i < kBroadcastPerBatch; ++i) {
            const NodeId id = 2 + (b * kBroadcastPerBatch + i) % kBroadcastLayers;
            out[b].push_back(ChangeSet{id, NodeProp::name, Json("Layer " + std::to_string(b) + "." + std::to_string(i))});
        }
    return out;
}

}  // namespace zelto::bench
