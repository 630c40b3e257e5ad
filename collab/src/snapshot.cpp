#include "zelto/base/json.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

void append_subtree(const CollabDoc& store, NodeId root, std::vector<ChangeOp>& out) {
    for (NodeId id : doc_subtree_ids(store.doc, root)) {
        const Node* node = doc_node(store.doc, id);
        if (!node) continue;
        const std::string* key = store.positions.find(id);
        out.push_back(collab_create_op(*node, key ? *key : std::string()));
    }
}

}  // namespace

std::expected<std::vector<ChangeOp>, CollabError> collab_snapshot_changes(const CollabDoc& store) {
    std::vector<ChangeOp> out;
    std::set<NodeId> pages(store.doc.pages.begin(), store.doc.pages.end());
    for (NodeId page : store.doc.pages) append_subtree(store, page, out);
    // Layers no page holds (a library's components among them) are part of the file too.
    for (auto [id, ref] : store.doc.nodes)
        if (!ref->parent && !pages.contains(id)) append_subtree(store, id, out);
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
