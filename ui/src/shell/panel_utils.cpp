/*
 * Small stateless helpers for the shell: they turn names into home screen choices, merge repaint
 * requests, build asset list entries and pick one of a node's style references. An asset entry is
 * built in two steps: the path is first split into folders and a last part, then joined into
 * display text. Unknown names give an empty result, and an unknown style target falls back to the
 * fill.
 */
#include "zelto/ui/shell/panel_utils.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/doc/tree_query.hpp"
#include "zelto/ui/shell/state.hpp"

namespace zelto::shell {

std::optional<HomeSection> home_section_from_name(std::string_view name) {
    if (name == "recents") return HomeSection::Recents;
    if (name == "online") return HomeSection::Online;
    if (name == "templates") return HomeSection::Templates;
    return std::nullopt;
}

std::optional<HomeView> home_view_from_name(std::string_view name) {
    if (name == "grid") return HomeView::grid;
    if (name == "list") return HomeView::list;
    return std::nullopt;
}

// Keeps the earliest request of the frame: with 5 seconds stored, asking for 2 stores 2, and
// asking for 9 afterwards changes nothing. Negative delays count as 0.
void ui_repaint_after_secs(RepaintAsk& repaint, double seconds) {
    if (!std::isfinite(seconds)) return;
    const double s = std::max(seconds, 0.0);
    repaint.after = std::min(repaint.after.value_or(s), s);
}

std::pair<std::vector<std::string>, std::string> asset_path_standin(const Document& doc, NodeId node,
                                                                    std::string_view name) {
    std::vector<std::string> folders;
    std::vector<NodeId> up = doc_ancestor_ids(doc, node);
    std::ranges::reverse(up);
    for (NodeId id : up) {
        // Page names stay out of the folder path.
        if (std::ranges::find(doc.pages, id) != doc.pages.end()) continue;
        if (const Node* n = doc_node(doc, id)) folders.push_back(n->name);
    }
    std::string_view rest = name;
    // Each slash moves the part before it into the folders: "Icons/Arrow/Left" adds "Icons" and
    // "Arrow" and leaves "Left". These follow the folders taken from the ancestors.
    for (std::size_t slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
        folders.emplace_back(rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
    }
    return {std::move(folders), std::string(rest)};
}

AssetEntry asset_entry_new(const Document& doc, NodeId node, std::string_view name, std::uint8_t kind) {
    auto [folders, asset] = asset_path_standin(doc, node, name);
    AssetEntry e;
    for (const std::string& f : folders) {
        if (!e.path.empty()) e.path += " / ";
        e.path += f;
    }
    e.full_name = std::string(name);
    // A name ending in a slash leaves an empty last part, so the full name is shown instead.
    e.name = asset.empty() ? std::string(name) : std::move(asset);
    e.node = node;
    e.kind = kind;
    // Tested on the whole name, folders included, so "_Drafts/Logo" counts as private.
    e.is_private = name.starts_with('.') || name.starts_with('_');
    return e;
}

std::optional<std::string> node_style_ref_for_target(std::uint8_t target, const Node& node) {
    const StyleRefs& s = node.styles();
    switch (target) {
        case 1: return s.stroke;
        case 2: return s.effect;
        case 3: return s.grid;
        case 4: return s.text;
        default: return s.fill;
    }
}

}  // namespace zelto::shell
