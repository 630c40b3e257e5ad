/*
 * Builds the collaborative form of a document: the tree itself plus position keys that hold the
 * order of pages and children. It also turns collaboration errors into readable text, with one
 * wording for each error kind. Lists get their keys first, because a later pass looks for nodes
 * that still lack one.
 */
#include "zelto/collab/collab_doc.hpp"

#include <vector>

#include "zelto/collab/collab_error.hpp"
#include "zelto/collab/position_key.hpp"

namespace zelto {

namespace {

void assign_keys(PositionMap& positions, const std::vector<NodeId>& ids) {
    if (ids.empty()) return;
    auto keys = position_keys_between(std::nullopt, std::nullopt, ids.size());
    if (!keys) return;
    for (std::size_t i = 0; i < ids.size(); ++i) positions.insert(ids[i], std::move((*keys)[i]));
}

}  // namespace

CollabDoc collab_doc_from_document(Document doc) {
    CollabDoc out;
    assign_keys(out.positions, doc.pages);
    // The node map walks in ascending id order.
    for (auto [id, ref] : doc.nodes) assign_keys(out.positions, ref->children);
    // Parentless nodes still without a key, such as one missing from the page list. They share the
    // first key, as no list gives them an order among themselves.
    std::vector<NodeId> loose;
    for (auto [id, ref] : doc.nodes)
        if (!ref->parent && !out.positions.contains(id)) loose.push_back(id);
    for (NodeId id : loose) out.positions.insert(id, std::string(kFirstPositionKey));
    doc.changed.clear();
    doc.has_masks.reset();
    out.doc = std::move(doc);
    return out;
}

std::string collab_error_text(const CollabError& e) {
    struct Text {
        std::string operator()(const CollabNoSuchNode& x) const { return "no such node " + std::to_string(x.id); }
        std::string operator()(const CollabMessage& x) const { return x.text; }
        std::string operator()(const CollabEncode& x) const { return "can't encode: " + x.text; }
        std::string operator()(const CollabDecode& x) const { return "can't decode: " + x.text; }
        std::string operator()(const CollabProtocol& x) const { return "protocol error: " + x.text; }
    };
    return std::visit(Text{}, e);
}

CollabError collab_error_of(const PositionKeyError& e) { return CollabMessage{position_key_error_text(e)}; }

}  // namespace zelto
