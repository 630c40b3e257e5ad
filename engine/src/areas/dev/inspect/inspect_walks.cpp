// The bounded walks the dev-mode panels run while they draw: the layers to hand over as files and
// the layers marked for handoff. Each keeps an explicit stack and stops at its limits without notice.
#include <span>
#include <unordered_set>

#include "core/engine_caches.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/inspect.hpp"
#include "areas/dev/dev_routines.hpp"

namespace zelto {
namespace {

// Walks the node tree for two lists: assets to export and layers with a handoff status.
// dev_collect_assets takes a layer's own export settings or else makes some up for small icons and
// image fills, using dev_is_icon_tree to recognise the icons. dev_status_list answers from the
// cached listing when its inputs match and otherwise runs status_walk. In both walks push_children
// stacks children in reverse, so a parent comes before its children and siblings keep their order.
bool has_image_or_pattern(const std::vector<Paint>& paints) {
    for (const Paint& p : paints)
        if (std::holds_alternative<ImagePaint>(p.kind) || std::holds_alternative<PatternPaint>(p.kind)) return true;
    return false;
}

// Hidden paints are ignored here but not in has_image_or_pattern, so a hidden image fill offers no
// image yet still keeps a layer from being an icon.
bool has_visible_image_fill(const Node& n) {
    for (const Paint& p : n.fills())
        if (p.visible && std::holds_alternative<ImagePaint>(p.kind)) return true;
    return false;
}

// Used for layers without export settings of their own: scale 1 and no suffix, with only the
// format chosen by the caller.
ExportSetting made_up_setting(ExportFormat format) {
    ExportSetting s;
    s.size = ExportScale{1};
    s.suffix.clear();
    s.format = format;
    s.print = PrintSettings{};
    s.contentsOnly = true;
    s.includeBoundingBox = false;
    s.svgOutlineText = true;
    s.svgIdAttribute = false;
    s.svgSimplifyStroke = true;
    return s;
}

void push_children(std::vector<NodeId>& stack, const Node& n) {
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back(*it);
}

}  // namespace

// found_vector is only ever set to true, so the caller must start it at false and test it along
// with the result. Plain rectangles in a frame return true but leave it false, and a tree that
// fails later may already have set it.
bool dev_is_icon_tree(const Document& doc, NodeId id, std::uint32_t depth, bool& found_vector) {
    const Node* n = doc_node(doc, id);
    if (!n) return false;
    // A hidden layer neither spoils the icon nor counts as a vector, and what is under it is not
    // looked at.
    if (!n->visible) return true;
    if (has_image_or_pattern(n->fills()) || has_image_or_pattern(n->strokes())) return false;
    // These kinds settle the answer at once; the operands of a boolean operation are not examined.
    if (n->is<PolygonKind>() || n->is<StarKind>() || n->is<LineKind>() || n->is<VectorKind>() ||
        n->is<BooleanOpKind>()) {
        found_vector = true;
        return true;
    }
    if (n->is<RectangleKind>() || n->is<EllipseKind>()) return true;
    if (n->is<FrameKind>() || n->is<GroupKind>() || n->is<ComponentKind>() || n->is<InstanceKind>()) {
        // The depth test bounds the recursion. An empty container fails, and with it every tree
        // that visibly contains it.
        if (depth >= kDevIconDepth || n->children.empty()) return false;
        for (NodeId c : n->children)
            if (!dev_is_icon_tree(doc, c, depth + 1, found_vector)) return false;
        return true;
    }
    return false;
}

std::vector<DevAssetFound> dev_collect_assets(const Document& doc, std::span<const NodeId> ids) {
    std::vector<DevAssetFound> out;
    // The given ids may overlap, for example a frame and a layer inside it, and the walk then
    // reaches that layer twice. Only the first find is kept.
    std::unordered_set<NodeId> listed;
    std::vector<NodeId> stack(ids.rbegin(), ids.rend());
    std::size_t visits = 0;
    NodeFinder finder;  // siblings come in ascending ids: most lookups stay in one leaf
    while (!stack.empty()) {
        // Checked before each pop. Missing and hidden nodes count as visits too, so the work stays
        // bounded even when nothing is found.
        if (out.size() >= kDevAssetLimit || visits >= kDevAssetVisits) break;
        const NodeId id = stack.back();
        stack.pop_back();
        ++visits;
        const Node* n = doc_nodes_get(doc.nodes, id, finder);
        if (!n) continue;
        // A page is only opened: it is not tested for visibility or considered as an asset itself.
        if (doc_is_page(*n)) {
            push_children(stack, *n);
            continue;
        }
        // Its children are not pushed, so the whole subtree under a hidden layer is left out.
        if (!n->visible) continue;
        std::optional<DevAssetFound> asset;
        bool icon = false;
        // Own export settings win over the icon and image guesses. Since icon stays false, the
        // children are still searched.
        if (!n->exports().empty()) {
            asset = DevAssetFound{{n->id, n->name, DevAssetKind::export_, dev_export_labels(n->exports())}, n->exports()};
        } else {
            bool vector = false;
            // The cheap size test runs first and spares large layers the recursion. vector must
            // stay last, as the call before it fills it in.
            if (n->width <= kDevIconSize && n->height <= kDevIconSize && dev_is_icon_tree(doc, id, 0, vector) &&
                vector) {
                icon = true;
                const std::vector<ExportSetting> s{made_up_setting(ExportFormat::svg)};
                asset = DevAssetFound{{n->id, n->name, DevAssetKind::icon, dev_export_labels(s)}, s};
            } else if (has_visible_image_fill(*n)) {
                const std::vector<ExportSetting> s{made_up_setting(ExportFormat::png)};
                asset = DevAssetFound{{n->id, n->name, DevAssetKind::image, dev_export_labels(s)}, s};
            }
        }
        if (asset && listed.insert(asset->asset.id).second) out.push_back(std::move(*asset));
        // An icon is handed over as one piece, so its parts are not listed separately.
        if (!icon) push_children(stack, *n);
    }
    return out;
}

namespace {

// Hidden layers are included here. The visit count runs on across pages, and reaching a limit
// returns what was found so far.
std::vector<HandoffItem> status_walk(const Document& doc, DevStatusFilter filter, bool one_page, NodeId page) {
    std::vector<HandoffItem> out;
    std::size_t visits = 0;
    std::vector<NodeId> stack;
    NodeFinder finder;
    for (NodeId p : doc.pages) {
        if (one_page && p != page) continue;
        stack.assign(1, p);
        while (!stack.empty()) {
            if (out.size() >= kDevStatusItems || visits >= kDevStatusVisits) return out;
            const NodeId id = stack.back();
            stack.pop_back();
            ++visits;
            const Node* n = doc_nodes_get(doc.nodes, id, finder);
            if (!n) continue;
            // Apart from any, the filter is compared by number, so the values of DevStatusFilter
            // and DevStatus must stay aligned.
            if (n->dev_status != DevStatus::none &&
                (filter == DevStatusFilter::any || static_cast<std::uint8_t>(filter) ==
                                                       static_cast<std::uint8_t>(n->dev_status)))
                out.push_back({n->id, n->name, p, n->dev_status});
            push_children(stack, *n);
        }
    }
    return out;
}

}  // namespace

// The engine's last listing with the node tree it was made from: the focus bar and the list ask for
// the same version every frame, which then costs no walk. Holding the tree keeps it from being
// reused, so the same tree is the same version.
struct DevStatusCache {
    NodeMap nodes;
    std::vector<NodeId> pages;
    DevStatusFilter filter = DevStatusFilter::any;
    bool one_page = false;
    NodeId page = 0;
    std::vector<HandoffItem> items;
    // Stays false until the first listing is stored, so the default fields cannot pass for a real
    // result.
    bool valid = false;
};

std::vector<HandoffItem> dev_status_list(const Document& doc, DevStatusFilter filter, bool one_page, NodeId page,
                                         EngineCaches* caches) {
    if (!caches) return status_walk(doc, filter, one_page, page);
    DevStatusCache& cache = caches->dev_status.get();
    // The page matters only when a single page was asked for; a listing of all pages is reused
    // whatever page is passed.
    if (cache.valid && cache.nodes.same_tree(doc.nodes) && cache.pages == doc.pages && cache.filter == filter &&
        cache.one_page == one_page && (!one_page || cache.page == page))
        return cache.items;
    // The cache holds one listing, so alternating between two filters walks the tree each time.
    std::vector<HandoffItem> items = status_walk(doc, filter, one_page, page);
    cache.nodes = doc.nodes;
    cache.pages = doc.pages;
    cache.filter = filter;
    cache.one_page = one_page;
    cache.page = page;
    cache.items = items;
    cache.valid = true;
    return items;
}

}  // namespace zelto
