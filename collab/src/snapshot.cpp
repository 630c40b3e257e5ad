#include "zelto/base/parallel_loop.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

// Below this many layers a snapshot is made on the caller's thread alone.
constexpr std::size_t kParallelLayers = 4096;
constexpr std::size_t kLayersPerTask = 1024;

void append_subtree(const CollabDoc& store, NodeId root, std::vector<const Node*>& out) {
    for (NodeId id : doc_subtree_ids(store.doc, root))
        if (const Node* node = doc_node(store.doc, id)) out.push_back(node);
}

}  // namespace

std::expected<std::vector<ChangeOp>, CollabError> collab_snapshot_changes(const CollabDoc& store) {
    std::vector<const Node*> layers;
    std::set<NodeId> pages(store.doc.pages.begin(), store.doc.pages.end());
    for (NodeId page : store.doc.pages) append_subtree(store, page, layers);
    // Layers no page holds (a library's components among them) are part of the file too.
    for (auto [id, ref] : store.doc.nodes)
        if (!ref->parent && !pages.contains(id)) append_subtree(store, id, layers);
    // Each layer's create is its own: writing their property texts was most of a large file's
    // snapshot, so they are made side by side, each in its place.
    std::vector<ChangeOp> out(layers.size());
    const auto make = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const std::string* key = store.positions.find(layers[i]->id);
            out[i] = collab_create_op_wire_text(*layers[i], key ? *key : std::string());
        }
    };
    if (layers.size() < kParallelLayers)
        make(0, layers.size());
    else
        parallel_for_pieces(layers.size(), kLayersPerTask, make, "zelto-snapshot");
    collab_diff_doc_entries(Document{}, store.doc, out);
    return out;
}

std::expected<CollabDoc, CollabError> collab_doc_from_snapshot(const std::vector<ChangeOp>& changes) {
    CollabDoc store = collab_doc_from_document(Document{});
    auto applied = collab_apply_changes(store, changes, false);
    if (!applied) return std::unexpected(applied.error());
    if (store.doc.pages.empty()) return std::unexpected(CollabMessage{"a snapshot needs a page"});
    return store;
}

}  // namespace zelto
