#pragma once
// Steps of walks over a document's node map in ascending id order. Each step returns the first
// matching node whose id is `from` or above, or none at the end of the map; a caller that wants
// every match continues from the returned id + 1, so one walk serves a whole list.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// A node that lies on no page, or not on `page`; every node when no page is given.
std::optional<NodeId> doc_next_node_off_page(const Document& doc, NodeId from, std::optional<NodeId> page);
std::optional<NodeId> doc_next_node_with_annotation_category(const Document& doc, NodeId from,
                                                             std::string_view category);
// A node whose explicit modes choose `mode` for `collection`.
std::optional<NodeId> var_next_node_using_mode(const Document& doc, NodeId from, std::string_view collection,
                                               std::string_view mode);
// A node whose explicit modes name `collection`.
std::optional<NodeId> var_next_node_with_mode_for(const Document& doc, NodeId from, std::string_view collection);
// A component set or a component outside a set, not under a hidden library store page and not
// nested in an instance.
std::optional<NodeId> lib_next_listed_component(const Document& doc, NodeId from);

// An instance (off `page`, not nested in an instance) whose main component lies in a component or
// set of the library's document: the node and that outermost component or set.
struct UsedAsset {
    NodeId node = 0;
    NodeId asset = 0;
    friend bool operator==(const UsedAsset&, const UsedAsset&) = default;
};
std::optional<UsedAsset> lib_swap_next_used_asset(const Document& doc, NodeId from, std::optional<NodeId> page,
                                                  const Document& library);
// An instance (off `page`, not nested in an instance) whose main component is a key of the map:
// the instance and the replacement.
std::optional<std::pair<NodeId, NodeId>> lib_swap_next_instance(const Document& doc, NodeId from,
                                                                std::optional<NodeId> page,
                                                                const std::map<NodeId, NodeId>& replacements);
// An instance whose interaction list must change while a prototype plays: the node and its list.
std::optional<std::pair<NodeId, std::vector<Interaction>>> proto_next_instance_play_interactions(const Document& doc,
                                                                                                 NodeId from);

}  // namespace zelto
