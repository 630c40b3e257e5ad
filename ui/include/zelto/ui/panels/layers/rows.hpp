#pragma once
// The layers list as one flat row sequence: the tree walk over the expanded set, the search walk,
// the expanded set's digest and each layer's icon. Both walks keep their own stack, so a tree of
// any depth is walked without deep recursion.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/theme/icons.hpp"

namespace zelto {

struct LayerRow {
    NodeId id = 0;
    std::uint64_t depth = 0;        // 0 for the page's own children and for every search result
    bool has_children = false;      // a child, or a boolean group; never in search results
    bool hidden_by_ancestor = false;
    bool locked_by_ancestor = false;
    friend bool operator==(const LayerRow&, const LayerRow&) = default;
};

// Rows deeper than this are not listed; a search stops descending once this many rows exist.
inline constexpr std::uint64_t kLayerDepthLimit = 64;
inline constexpr std::size_t kLayerSearchLimit = 5000;

// The English type name shown for a layer without a name ("Frame", "Union", "Component set", ...).
std::string_view layer_type_name(const Node& node);
// The name shown in the list: the layer's name, or its English type name when empty.
std::string_view layer_display_name(const Node& node);

// Appends the rows of `parent`'s children, top-most first, descending into expanded layers.
void ui_layer_rows(const Document& doc, NodeId parent, std::uint64_t depth, bool parent_hidden, bool parent_locked,
                   const std::set<NodeId>& expanded, std::vector<LayerRow>& out);
// Appends a row for every layer below `parent` whose shown name contains `query` (already trimmed
// and lower-cased).
void ui_layer_rows_search(const Document& doc, NodeId parent, std::string_view query, std::vector<LayerRow>& out);
// The query the list searches for: trimmed and lower-cased.
std::string layer_query(std::string_view search);
// The rows the list shows for a page: the search walk when the query is set, else the tree walk.
std::vector<LayerRow> layer_rows_for(const Document& doc, NodeId page, std::string_view query,
                                     const std::set<NodeId>& expanded);

// SipHash-1-3 (zero keys) of the set's length and then its ids in order.
std::uint64_t layer_expanded_digest(const std::set<NodeId>& expanded);

// `root` and every layer below it, parents before children.
std::vector<NodeId> layer_subtree_ids(const Document& doc, NodeId root);

// The icon of a layer in the list (a rectangle for a layer that is not found).
Icon layer_icon_of(const Document& doc, NodeId id);

// Component kinds: components, component sets and instances.
bool layer_is_component_kind(const Node& node);

// Index of the row showing `id`, or none.
std::optional<std::size_t> layer_row_index(const std::vector<LayerRow>& rows, NodeId id);

}  // namespace zelto
