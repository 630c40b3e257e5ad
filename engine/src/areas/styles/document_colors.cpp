// Counting the solid colours under a node: keyed by their 8-bit RGBA, ordered by count, then by
// hexadecimal text, then by key.
#include "zelto/engine/styles/document_colors.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "zelto/base/saturate.hpp"

namespace zelto {
namespace {

std::uint8_t to_byte(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::uint8_t>(std::clamp(saturating_round<int>(std::clamp(v, 0.0, 1.0) * 255.0), 0, 255));
}

// Red, green, blue, alpha from the high byte down, so that the numbers order like the keys.
std::uint32_t pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return std::uint32_t{r} << 24 | std::uint32_t{g} << 16 | std::uint32_t{b} << 8 | a;
}

std::array<std::uint8_t, 4> key_bytes(std::uint32_t key);
bool count_order(const CountedColor& a, const CountedColor& b);

// Open addressing from a packed key to its entry: a page uses few colours, so the table stays small
// and each paint costs one hash and, mostly, one probe.
class ColorCounts {
public:
    ColorCounts() : slots_(64) {}

    void add(std::uint32_t key, const Color& first) {
        std::size_t i = home(key);
        while (slots_[i].entry != 0) {
            if (slots_[i].key == key) {
                ++colors_[slots_[i].entry - 1].count;
                return;
            }
            i = (i + 1) & (slots_.size() - 1);
        }
        colors_.push_back(CountedColor{key_bytes(key), first, 1});
        slots_[i] = Slot{key, static_cast<std::uint32_t>(colors_.size())};
        if (colors_.size() * 2 > slots_.size()) grow();
    }

    // Keys are unique, so "higher count, then key order" is a total order: no stable sort needed.
    // The hexadecimal text of the red, green and blue bytes orders like the bytes themselves
    // (upper-case digits sort before letters in both), so the key order settles equal counts.
    std::vector<CountedColor> take_sorted() {
        std::sort(colors_.begin(), colors_.end(), count_order);
        return std::move(colors_);
    }

private:
    struct Slot {
        std::uint32_t key = 0;
        std::uint32_t entry = 0;  // index in colors_ plus one; 0: free
    };

    std::size_t home(std::uint32_t key) const {
        // The top bits of a Fibonacci hash: neighbouring keys land far apart.
        return static_cast<std::size_t>((key * 0x9E3779B1u) >> shift_);
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        --shift_;
        for (const Slot& s : old) {
            if (s.entry == 0) continue;
            std::size_t i = home(s.key);
            while (slots_[i].entry != 0) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    int shift_ = 26;  // 32 minus the bits of the table's size
    std::vector<CountedColor> colors_;
};

// Calls f(key, colour) for each visible solid paint: the key packs its 8-bit red, green, blue and
// alpha (colour alpha times opacity), the colour keeps the paint's channels with that alpha.
template <class F>
void for_each_solid(const std::vector<Paint>& paints, F&& f) {
    for (const Paint& p : paints) {
        const auto* solid = std::get_if<SolidPaint>(&p.kind);
        if (!p.visible || !solid) continue;
        const Color& c = solid->color;
        double alpha = static_cast<double>(c.a) * static_cast<double>(p.opacity);
        alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0;
        const auto alpha_byte = static_cast<std::uint8_t>(std::clamp(saturating_round<int>(alpha * 255.0), 0, 255));
        f(pack(to_byte(c.r), to_byte(c.g), to_byte(c.b), alpha_byte), Color{c.r, c.g, c.b, static_cast<float>(alpha)});
    }
}

void count_paints(const std::vector<Paint>& paints, ColorCounts& counted) {
    for_each_solid(paints, [&](std::uint32_t key, const Color& c) { counted.add(key, c); });
}

std::array<std::uint8_t, 4> key_bytes(std::uint32_t key) {
    return {static_cast<std::uint8_t>(key >> 24), static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
            static_cast<std::uint8_t>(key)};
}

bool count_order(const CountedColor& a, const CountedColor& b) {
    return a.count != b.count ? a.count > b.count : a.key < b.key;
}

// The walk is bound by memory latency: each layer is a record, a paint list and its paints, each
// likely far from the last. Records are fetched some visits ahead and paint lists some visits
// behind, so that several fetches are in flight at once.
constexpr std::size_t kAhead = 8;  // stack entries whose records are fetched before their visit
constexpr std::size_t kLag = 16;   // visited records waiting for their paints (a power of two)

void prefetch(const void* p) { __builtin_prefetch(p); }

// Every line of the record: its children and its paint fields lie lines apart.
void prefetch_record(const Node* n) {
    const auto* p = reinterpret_cast<const char*>(n);
    for (std::size_t at = 0; at < sizeof(Node); at += 64) prefetch(p + at);
    prefetch(p + sizeof(Node) - 1);
}

void prefetch_paints(const std::vector<Paint>& paints) {
    if (paints.empty()) return;
    prefetch(paints.data());
    prefetch(reinterpret_cast<const char*>(paints.data()) + sizeof(Paint) - 1);
}

void count_node(const Node* n, ColorCounts& counted) {
    count_paints(n->fills(), counted);
    count_paints(n->strokes(), counted);
}

}  // namespace

std::vector<CountedColor> style_document_colors(const NodeMap& nodes, NodeId start) {
    ColorCounts counted;
    // Records are looked up as they are pushed (null: an id without a node, which still counts
    // towards the limit). Siblings sit side by side in the map, so the finder mostly answers
    // from the last leaf.
    NodeFinder finder;
    std::vector<const Node*> stack{doc_nodes_get(nodes, start, finder)};
    // Visited records in visit order; the one visited kLag steps ago is counted.
    std::array<const Node*, kLag> visited{};
    std::size_t seen = 0;
    std::uint64_t taken = 0;
    while (!stack.empty() && taken < kDocumentColorsWalkLimit) {
        const Node* n = stack.back();
        stack.pop_back();
        ++taken;
        if (stack.size() > kAhead)
            if (const Node* ahead = stack[stack.size() - 1 - kAhead]) prefetch_record(ahead);
        if (!n) continue;
        for (NodeId child : n->children) stack.push_back(doc_nodes_get(nodes, child, finder));
        const std::size_t pushed = std::min(n->children.size(), kAhead);
        for (std::size_t i = stack.size() - pushed; i < stack.size(); ++i)
            if (stack[i]) prefetch_record(stack[i]);
        prefetch(&n->fills());
        prefetch(&n->strokes());
        if (seen >= kLag / 2) {
            const Node* half = visited[(seen - kLag / 2) % kLag];
            prefetch_paints(half->fills());
            prefetch_paints(half->strokes());
        }
        const Node*& slot = visited[seen % kLag];
        if (seen >= kLag) count_node(slot, counted);
        slot = n;
        ++seen;
    }
    for (std::size_t i = seen > kLag ? seen - kLag : 0; i < seen; ++i) count_node(visited[i % kLag], counted);
    return counted.take_sorted();
}

namespace {

// Whether the node lies under `start` (or is it); a chain longer than the walk limit or broken by a
// missing node is not.
bool lies_under(const NodeMap& nodes, NodeId id, NodeId start) {
    for (std::uint64_t steps = 0; steps < kDocumentColorsWalkLimit; ++steps) {
        if (id == start) return true;
        const Node* n = doc_nodes_get(nodes, id);
        if (!n || !n->parent) return false;
        id = *n->parent;
    }
    return false;
}

}  // namespace

void DocumentColorTally::add_node(const Node& n, std::int64_t sign) {
    const auto apply = [&](std::uint32_t key, const Color& c) {
        auto [it, added] = counts_.try_emplace(key, Entry{c, 0});
        it->second.count += sign;
        if (it->second.count <= 0) counts_.erase(it);
    };
    for_each_solid(n.fills(), apply);
    for_each_solid(n.strokes(), apply);
    layers_ += sign;
}

void DocumentColorTally::recount(const NodeMap& nodes, NodeId start) {
    counts_.clear();
    layers_ = 0;
    nodes_ = nodes;
    start_ = start;
    std::vector<NodeId> stack{start};
    std::uint64_t taken = 0;
    while (!stack.empty() && taken < kDocumentColorsWalkLimit) {
        const NodeId id = stack.back();
        stack.pop_back();
        ++taken;
        const Node* n = doc_nodes_get(nodes, id);
        if (!n) continue;
        stack.insert(stack.end(), n->children.begin(), n->children.end());
        add_node(*n, 1);
    }
    // A walk that stopped at the limit counted only part of the page: later versions are counted
    // from scratch too, as that walk would count them.
    exact_ = stack.empty();
}

void DocumentColorTally::update(const NodeMap& nodes, NodeId start) {
    if (!exact_ || start != start_) {
        recount(nodes, start);
        return;
    }
    const auto changed = nodes_.diff(nodes, kTallyChangeLimit, [](const NodeRef& a, const NodeRef& b) { return a.get() == b.get(); });
    if (!changed) {
        recount(nodes, start);
        return;
    }
    const std::unordered_set<NodeId> touched(changed->begin(), changed->end());
    // The unchanged layers under a changed one that moved into or out of the counted tree: their
    // chain up to it is the same in both versions, so they move with it.
    const auto carry = [&](const NodeMap& map, const Node& from, std::int64_t sign) {
        std::vector<NodeId> stack(from.children.begin(), from.children.end());
        while (!stack.empty()) {
            const NodeId id = stack.back();
            stack.pop_back();
            if (touched.contains(id)) continue;  // counted as a change of its own
            const Node* n = doc_nodes_get(map, id);
            if (!n) continue;
            stack.insert(stack.end(), n->children.begin(), n->children.end());
            add_node(*n, sign);
        }
    };
    for (NodeId id : *changed) {
        const Node* before = doc_nodes_get(nodes_, id);
        const Node* after = doc_nodes_get(nodes, id);
        const bool was = before && lies_under(nodes_, id, start);
        const bool is = after && lies_under(nodes, id, start);
        if (was) add_node(*before, -1);
        if (is) add_node(*after, 1);
        if (was && !is) carry(nodes_, *before, -1);
        if (is && !was) carry(nodes, *after, 1);
    }
    nodes_ = nodes;
    // Grown past what a walk visits: the walk's part of it is counted instead.
    if (layers_ > static_cast<std::int64_t>(kDocumentColorsWalkLimit)) recount(nodes, start);
}

std::vector<CountedColor> DocumentColorTally::sorted() const {
    std::vector<CountedColor> out;
    out.reserve(counts_.size());
    for (const auto& [key, e] : counts_) out.push_back({key_bytes(key), e.first, static_cast<std::uint64_t>(e.count)});
    std::sort(out.begin(), out.end(), count_order);
    return out;
}

}  // namespace zelto
