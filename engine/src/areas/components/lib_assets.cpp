// Components as library assets.
#include "zelto/engine/components/lib_assets.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

// Derives where a component belongs among library assets, which library it came from and how its
// name looks when hidden or shown. Folders come from the names of its ancestors up to the page,
// outermost first, followed by the parts of its own name before each slash: "Icons/Arrow/Left" on
// the page "Main" gives the folders Main, Icons, Arrow and the name Left.
LibAssetPlace lib_asset_place(const Document& doc, NodeId id) {
    LibAssetPlace out;
    const Node* n = doc_node(doc, id);
    if (!n) return out;
    // Stops at the page, at a missing parent or at the limit, which also ends the walk if parents
    // formed a loop.
    for (const Node* up = n; up->parent && out.folders.size() < kWalkUpLimit;) {
        up = doc_node(doc, *up->parent);
        if (!up) break;
        out.folders.emplace_back(unicode_trim(up->name));
        if (doc_is_page(*up)) {
            out.page = up->id;
            break;
        }
    }
    // Must happen before the name's own parts are added, as those are already in outer to inner
    // order.
    std::ranges::reverse(out.folders);
    std::string_view rest = n->name;
    for (std::size_t slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
        out.folders.emplace_back(rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
    }
    out.name = std::string(rest);
    return out;
}

std::pair<std::vector<std::string>, std::string> lib_asset_path(const Document& doc, NodeId id) {
    LibAssetPlace p = lib_asset_place(doc, id);
    return {std::move(p.folders), std::move(p.name)};
}

std::optional<std::string> lib_component_library_id(const Document& doc, NodeId id) {
    if (!doc_is_in_library_store(doc, id)) return std::nullopt;
    const auto root = lib_asset_root(doc, id);
    if (!root) return std::nullopt;
    // Compares the import's root and not `id`, so a layer deeper in the import finds its library
    // too.
    for (const ImportedComponent& c : doc.libraries->components)
        if (c.root == *root) return c.library;
    return std::nullopt;
}

// Hiding turns "Icon" into ".Icon" and leaves "_Icon" alone; showing turns "._ Icon" into "Icon".
std::string lib_hidden_asset_name(std::string_view name, bool hide) {
    const bool marked = name.starts_with('.') || name.starts_with('_');
    if (hide) return marked ? std::string(name) : "." + std::string(name);
    if (!marked) return std::string(name);
    const std::size_t start = name.find_first_not_of("._");
    std::string_view rest = start == std::string_view::npos ? std::string_view() : name.substr(start);
    // Leading white space only: a trimmed view tells where the text begins.
    const std::string_view t = unicode_trim(rest);
    if (t.empty()) return "Component";
    // The distance between the two views is the length of the leading white space, so spaces at
    // the end are kept.
    return std::string(rest.substr(static_cast<std::size_t>(t.data() - rest.data())));
}

}  // namespace zelto
