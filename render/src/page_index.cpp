#include "page_index.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "zelto/base/cache.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/painter.hpp"

namespace zelto {

namespace {

constexpr std::size_t kCachedVersions = 8;
// Changed records beyond this many make a fresh build cheaper than finding what they touch.
constexpr std::uint64_t kUpdateLimit = 4096;
// A layer spanning more cells than this is kept apart and looked at by every query.
constexpr std::uint64_t kMaxCellsPerEntry = 64;
constexpr std::size_t kMaxGridSide = 512;

struct Entry {
    NodeId id = 0;
    Rect box;             // page units, effect margin included
    bool always = false;  // no bounds to trust: visited by every render
};

}  // namespace

// The entries of a version of the page, its grid, and where each child is among them: shared by the
// later versions that keep the page's children as they are.
struct PageGrid {
    std::vector<Entry> entries;  // one per child of the page, in its order
    // The grid over the extent of the bounded entries: entry positions per cell.
    Rect extent;
    std::size_t cols = 0, rows = 0;
    double cell_w = 1, cell_h = 1;
    std::vector<std::vector<std::uint32_t>> cells;
    std::vector<std::uint32_t> apart;  // always, or too large for the grid
    // Where each child is among the entries: made by the first version derived from this one (a page
    // only drawn pays nothing for it).
    mutable std::once_flag position_once;
    mutable std::unordered_map<NodeId, std::uint32_t> position;
    const std::unordered_map<NodeId, std::uint32_t>& positions() const {
        std::call_once(position_once, [&] {
            position.reserve(entries.size());
            for (std::uint32_t i = 0; i < entries.size(); ++i) position.emplace(entries[i].id, i);
        });
        return position;
    }
};

struct PageIndex {
    NodeMap nodes;  // the version the index was made from; held so its chunks can't be reused
    NodeId page = 0;
    std::shared_ptr<const PageGrid> grid;
    // Children measured again since the grid was made, by position, ascending: a version that changes
    // a few layers derives from the last without copying the page's entries.
    std::vector<std::pair<std::uint32_t, Entry>> since;
    Rect extent;  // the grid's, and the bounded boxes of `since`
    std::size_t measured = 0;
};

namespace {

// Whether the subtree holds text: its ink depends on the fonts at hand, not on the records alone,
// so its bounds can't be kept for a version.
bool holds_text(const Document& doc, const Node& node, std::uint64_t depth) {
    if (node.is<TextData>()) return true;
    if (depth >= 64) return true;
    for (NodeId c : node.children)
        if (const Node* n = doc_node(doc, c); n && holds_text(doc, *n, depth + 1)) return true;
    return false;
}

// What render_draw_node could reach of the child, in page units; `always` where it can't be told.
Entry measure(const Document& doc, NodeId id) {
    Entry e{id, {}, true};
    const Node* n = doc_node(doc, id);
    // Hidden, masking and see-through layers return early in the painter, outlines of hidden ones
    // included: visiting them is cheap.
    if (!n || !n->visible || n->is_mask || !(n->opacity > 0)) return e;
    if (holds_text(doc, *n, 0)) return e;
    const Rect own = render_node_cull_bounds(doc, *n, 0, std::nullopt);
    const Rect box = own.transformed(n->transform);
    const double m = render_node_effect_margin(*n);
    if (!box.is_finite() || !std::isfinite(m)) return e;
    // A box of no width or height is never culled by the painter.
    if (!(box.width() > 0) || !(box.height() > 0)) return e;
    e.box = box.inflate(m);
    e.always = false;
    return e;
}

void build_grid(PageGrid& index) {
    index.cells.clear();
    index.apart.clear();
    Rect ext{NAN, NAN, NAN, NAN};
    std::size_t bounded = 0;
    for (const Entry& e : index.entries)
        if (!e.always) {
            ext = ext.union_with(e.box);  // the NaN start is ignored
            ++bounded;
        }
    index.extent = ext;
    if (bounded == 0 || !ext.is_finite()) {
        for (std::uint32_t i = 0; i < index.entries.size(); ++i) index.apart.push_back(i);
        index.cols = index.rows = 0;
        return;
    }
    const std::size_t side =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(double(bounded)) / 2), 1, kMaxGridSide);
    index.cols = index.rows = side;
    index.cell_w = std::max(ext.width() / double(side), 1e-9);
    index.cell_h = std::max(ext.height() / double(side), 1e-9);
    index.cells.assign(side * side, {});
    for (std::uint32_t i = 0; i < index.entries.size(); ++i) {
        const Entry& e = index.entries[i];
        if (e.always) {
            index.apart.push_back(i);
            continue;
        }
        auto col = [&](double x) {
            return std::clamp<std::size_t>(static_cast<std::size_t>(std::max((x - ext.x0) / index.cell_w, 0.0)), 0,
                                           side - 1);
        };
        auto row = [&](double y) {
            return std::clamp<std::size_t>(static_cast<std::size_t>(std::max((y - ext.y0) / index.cell_h, 0.0)), 0,
                                           side - 1);
        };
        const std::size_t c0 = col(e.box.x0), c1 = col(e.box.x1), r0 = row(e.box.y0), r1 = row(e.box.y1);
        if (std::uint64_t(c1 - c0 + 1) * std::uint64_t(r1 - r0 + 1) > kMaxCellsPerEntry) {
            index.apart.push_back(i);
            continue;
        }
        for (std::size_t r = r0; r <= r1; ++r)
            for (std::size_t c = c0; c <= c1; ++c) index.cells[r * side + c].push_back(i);
    }
}

// Changes past this many since the grid make the next version build its own.
constexpr std::size_t kSinceLimit = 1024;

std::shared_ptr<const PageGrid> make_grid(std::vector<Entry> entries) {
    auto grid = std::make_shared<PageGrid>();
    grid->entries = std::move(entries);
    build_grid(*grid);
    return grid;
}

std::shared_ptr<PageIndex> index_of(const Document& doc, NodeId page, std::shared_ptr<const PageGrid> grid) {
    auto index = std::make_shared<PageIndex>();
    index->nodes = doc.nodes;
    index->page = page;
    index->extent = grid->extent;
    index->grid = std::move(grid);
    return index;
}

std::shared_ptr<const PageIndex> build(const Document& doc, NodeId page) {
    std::vector<Entry> entries;
    if (const Node* p = doc_node(doc, page)) {
        entries.reserve(p->children.size());
        for (NodeId c : p->children) entries.push_back(measure(doc, c));
    }
    const std::size_t measured = entries.size();
    auto index = index_of(doc, page, make_grid(std::move(entries)));
    index->measured = measured;
    return index;
}

// The child of the page whose subtree holds `id` in this version of the map.
std::optional<NodeId> top_child(const NodeMap& nodes, NodeId id, NodeId page) {
    NodeId cur = id;
    for (std::size_t steps = 0; steps < kWalkUpLimit; ++steps) {
        const Node* n = doc_nodes_get(nodes, cur);
        if (!n || !n->parent) return std::nullopt;
        if (*n->parent == page) return cur;
        cur = *n->parent;
    }
    return std::nullopt;
}

// The entry at a position of an index: measured since its grid, or the grid's.
const Entry& entry_at(const PageIndex& index, std::uint32_t at) {
    const auto it = std::ranges::lower_bound(index.since, at, {}, &std::pair<std::uint32_t, Entry>::first);
    if (it != index.since.end() && it->first == at) return it->second;
    return index.grid->entries[at];
}

// A newer version's index from an older one: children whose subtrees hold changed records, and
// children new to the page, are measured again; the rest keep their entries. While the page keeps
// its children, the new version shares the older one's grid and notes only what it measured again.
// None when too much changed, so the caller builds afresh.
std::shared_ptr<const PageIndex> update(const PageIndex& prev, const Document& doc, NodeId page) {
    const Node* p = doc_node(doc, page);
    if (!p) return nullptr;
    auto changed = prev.nodes.diff(doc.nodes, kUpdateLimit,
                                   [](const NodeRef& a, const NodeRef& b) { return a.get() == b.get(); });
    if (!changed) return nullptr;
    std::unordered_set<NodeId> dirty;
    for (NodeId id : *changed)
        for (const NodeMap* nodes : {&doc.nodes, &prev.nodes})
            if (auto top = top_child(*nodes, id, page)) dirty.insert(*top);
    const PageGrid& grid = *prev.grid;
    const auto& position = grid.positions();
    const Node* was = doc_nodes_get(prev.nodes, page);
    const bool same_children = was && (was == p || was->children == p->children) &&
                               p->children.size() == grid.entries.size();
    if (same_children && prev.since.size() + dirty.size() <= kSinceLimit) {
        std::vector<std::pair<std::uint32_t, Entry>> measured;
        measured.reserve(dirty.size());
        bool found = true;
        for (NodeId c : dirty) {
            const auto it = position.find(c);
            if (it == position.end()) {
                found = false;  // not a child after all: left to the full update below
                break;
            }
            measured.emplace_back(it->second, measure(doc, c));
        }
        if (found) {
            std::ranges::sort(measured, {}, &std::pair<std::uint32_t, Entry>::first);
            auto index = index_of(doc, page, prev.grid);
            index->measured = measured.size();
            index->since.reserve(prev.since.size() + measured.size());
            std::ranges::set_union(measured, prev.since, std::back_inserter(index->since),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [at, e] : index->since)
                if (!e.always) index->extent = index->extent.union_with(e.box);
            return index;
        }
    }
    std::vector<Entry> entries;
    entries.reserve(p->children.size());
    std::size_t measured = 0;
    for (NodeId c : p->children) {
        const auto it = position.find(c);
        if (it != position.end() && !dirty.contains(c)) {
            entries.push_back(entry_at(prev, it->second));
            continue;
        }
        entries.push_back(measure(doc, c));
        ++measured;
    }
    auto index = index_of(doc, page, make_grid(std::move(entries)));
    index->measured = measured;
    return index;
}

struct IndexKey {
    NodeMap nodes;
    NodeId page = 0;
};
struct IndexKeyHash {
    std::uint64_t operator()(const IndexKey& k) const {
        return (std::uint64_t(k.page) * 0x9e3779b97f4a7c15ull) ^ std::uint64_t(k.nodes.size());
    }
};
struct IndexKeyEqual {
    bool operator()(const IndexKey& a, const IndexKey& b) const {
        return a.page == b.page && a.nodes.same_tree(b.nodes);
    }
};

// Process-wide: every thread that draws pages (the canvas's worker, exports, thumbnails) shares the
// indexes of the versions it draws.
struct Store {
    Cache<IndexKey, std::shared_ptr<const PageIndex>, IndexKeyHash, IndexKeyEqual> cache{
        {.bytes = std::size_t(64) << 20, .entries = kCachedVersions}};
    std::mutex last_mu;
    std::unordered_map<NodeId, std::shared_ptr<const PageIndex>> last;  // per page: the next derives from it
};

Store& store() {
    static Store s;
    return s;
}

}  // namespace

std::shared_ptr<const PageIndex> render_page_index(const Document& doc, NodeId page) {
    Store& s = store();
    auto index = s.cache.get_or_build(IndexKey{doc.nodes, page}, [&] {
        std::shared_ptr<const PageIndex> prev;
        {
            std::lock_guard lock(s.last_mu);
            if (auto it = s.last.find(page); it != s.last.end()) prev = it->second;
        }
        auto made = prev ? update(*prev, doc, page) : nullptr;
        if (!made) made = build(doc, page);
        // A grid shared with an earlier version is counted there.
        std::size_t bytes = sizeof(PageIndex) + made->since.size() * sizeof(made->since[0]);
        if (!prev || made->grid != prev->grid)
            bytes += made->grid->entries.size() * (sizeof(Entry) + 2 * sizeof(std::uint32_t) + 4 * sizeof(void*));
        return std::pair{made, bytes};
    });
    std::lock_guard lock(s.last_mu);
    if (s.last.size() >= kCachedVersions * 4 && !s.last.contains(page)) s.last.clear();
    s.last[page] = index;
    return index;
}

std::vector<NodeId> render_page_index_query(const PageIndex& index, const Rect& area) {
    std::vector<NodeId> out;
    const PageGrid& grid = *index.grid;
    const Rect& ext = index.extent;
    const bool covers = grid.cols == 0 || !area.is_finite() ||
                        (area.x0 <= ext.x0 && area.y0 <= ext.y0 && area.x1 >= ext.x1 && area.y1 >= ext.y1);
    if (covers) {
        out.reserve(grid.entries.size());
        for (const Entry& e : grid.entries) out.push_back(e.id);
        return out;
    }
    // Closed intervals: a box that only touches the area is kept, the painter decides on it.
    auto meets = [&](const Rect& b) { return b.x0 <= area.x1 && b.x1 >= area.x0 && b.y0 <= area.y1 && b.y1 >= area.y0; };
    std::vector<std::uint32_t> hits;
    for (std::uint32_t i : grid.apart)
        if (grid.entries[i].always || meets(grid.entries[i].box)) hits.push_back(i);
    const Rect& gext = grid.extent;
    if (area.x0 <= gext.x1 && area.x1 >= gext.x0 && area.y0 <= gext.y1 && area.y1 >= gext.y0) {
        auto cell = [](double v, double origin, double size, std::size_t n) {
            return std::clamp<std::size_t>(static_cast<std::size_t>(std::max((v - origin) / size, 0.0)), 0, n - 1);
        };
        const std::size_t c0 = cell(area.x0, gext.x0, grid.cell_w, grid.cols);
        const std::size_t c1 = cell(area.x1, gext.x0, grid.cell_w, grid.cols);
        const std::size_t r0 = cell(area.y0, gext.y0, grid.cell_h, grid.rows);
        const std::size_t r1 = cell(area.y1, gext.y0, grid.cell_h, grid.rows);
        for (std::size_t r = r0; r <= r1; ++r)
            for (std::size_t c = c0; c <= c1; ++c)
                for (std::uint32_t i : grid.cells[r * grid.cols + c])
                    if (meets(grid.entries[i].box)) hits.push_back(i);
    }
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    // The children measured since the grid decide by their new boxes, wherever the grid had them.
    out.reserve(hits.size());
    std::size_t h = 0;
    for (const auto& [at, e] : index.since) {
        for (; h < hits.size() && hits[h] < at; ++h) out.push_back(grid.entries[hits[h]].id);
        if (h < hits.size() && hits[h] == at) ++h;
        if (e.always || meets(e.box)) out.push_back(e.id);
    }
    for (; h < hits.size(); ++h) out.push_back(grid.entries[hits[h]].id);
    return out;
}

std::size_t render_page_index_measured(const PageIndex& index) { return index.measured; }

}  // namespace zelto
