#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "zelto/engine/live.hpp"
#include "zelto/ui/comments/pins.hpp"

namespace zelto::shell {
namespace {

std::size_t decimal_digits(std::size_t n) {
    std::size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

}  // namespace

UiColor comment_avatar_color(std::string_view name) {
    static constexpr std::array<std::uint32_t, 8> kPalette = {0x0D99FF, 0x9747FF, 0x14AE5C, 0xF24822,
                                                              0xD9730D, 0xE83E8C, 0x00A3A3, 0x665CE0};
    std::uint32_t h = 5381;
    for (unsigned char b : name) h = (h * 33u) ^ b;
    return ui_rgb(kPalette[h % 8]);
}

// The same initials as the people's avatars of a live session.
std::string comment_initials(std::string_view name) { return live_user_initials(name); }

std::vector<std::vector<std::size_t>> cluster_points(std::span<const UiVec2> points, float threshold) {
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Cluster {
        double sx = 0, sy = 0;
        std::uint64_t cell = 0;
        std::uint32_t count = 0;
        std::uint32_t next_in_cell = kNone;  // the cell's clusters form a list
        std::uint32_t first = kNone, last = kNone;  // members, linked through `member_next`
        bool placed = false;
    };
    // Centroids are kept in a grid of threshold-sized cells, so a point looks only at the 3 x 3 cells
    // around it: every centroid closer than the threshold lies there. Among those the first created
    // one that is close enough wins, as if all were tried in order. The cells live in one flat table
    // (open addressing), each holding the head of its clusters' list: no allocation per cell.
    const double size = threshold > 0 && std::isfinite(threshold) ? threshold : 1;
    const auto cell_of = [&](double v) {
        return static_cast<std::int64_t>(std::clamp(std::floor(v / size), -1e15, 1e15));
    };
    const auto key = [](std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
    };
    // Where the points lie, in cells: a grid no larger than a few cells per point is kept densely
    // (one list head per cell, small enough to stay in cache), any other in a flat hash table.
    std::int64_t min_x = 0, min_y = 0, max_x = -1, max_y = -1;
    for (const UiVec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        const std::int64_t cx = cell_of(p.x), cy = cell_of(p.y);
        if (max_x < min_x) {
            min_x = max_x = cx;
            min_y = max_y = cy;
            continue;
        }
        min_x = std::min(min_x, cx);
        max_x = std::max(max_x, cx);
        min_y = std::min(min_y, cy);
        max_y = std::max(max_y, cy);
    }
    // One cell of margin on each side: a centroid lies among its points, give or take a rounding.
    const double grid_w = static_cast<double>(max_x - min_x) + 3, grid_h = static_cast<double>(max_y - min_y) + 3;
    const bool dense = max_x >= min_x && grid_w * grid_h <= static_cast<double>(points.size()) * 4 + 4096;
    const std::int64_t width = dense ? static_cast<std::int64_t>(grid_w) : 0;
    std::vector<std::uint32_t> grid(dense ? static_cast<std::size_t>(grid_w * grid_h) : 0, kNone);
    // A point places its cluster at most once, so at most one new cell each: the table stays at most
    // half full.
    std::size_t capacity = 16;
    int bits = 4;
    while (!dense && capacity < points.size() * 2 + 16) {
        capacity *= 2;
        ++bits;
    }
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t head = kNone;
        bool used = false;
    };
    std::vector<Slot> table(dense ? 0 : capacity);
    const auto cell_key = [&](std::int64_t cx, std::int64_t cy) -> std::uint64_t {
        if (!dense) return key(cx, cy);
        const std::int64_t gx = std::clamp<std::int64_t>(cx - min_x + 1, 0, width - 1);
        const std::int64_t gy = std::clamp<std::int64_t>(cy - min_y + 1, 0, static_cast<std::int64_t>(grid_h) - 1);
        return static_cast<std::uint64_t>(gx + gy * width);
    };
    // The list head of a cell; none when the cell was never used and `add` is false.
    const auto head_of = [&](std::uint64_t k, bool add) -> std::uint32_t* {
        if (dense) return &grid[static_cast<std::size_t>(k)];
        // The product's top bits mix both halves of the key (cells side by side differ in either).
        std::size_t i = static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (table[i].used) {
            if (table[i].key == k) return &table[i].head;
            i = (i + 1) & (capacity - 1);
        }
        if (!add) return nullptr;
        table[i].used = true;
        table[i].key = k;
        return &table[i].head;
    };
    const double limit = static_cast<double>(threshold) * threshold;
    std::vector<Cluster> clusters;
    clusters.reserve(points.size());
    std::vector<std::uint32_t> member_next(points.size(), kNone);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const UiVec2 p = points[i];
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y);
        std::size_t home = clusters.size();
        if (finite) {
            const std::int64_t cx = cell_of(p.x), cy = cell_of(p.y);
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    const std::uint32_t* head = head_of(cell_key(cx + dx, cy + dy), false);
                    if (!head) continue;
                    for (std::uint32_t c = *head; c != kNone; c = clusters[c].next_in_cell) {
                        if (c >= home) continue;
                        const Cluster& k = clusters[c];
                        const double n = static_cast<double>(k.count);
                        const double ex = k.sx / n - p.x, ey = k.sy / n - p.y;
                        if (ex * ex + ey * ey < limit) home = c;
                    }
                }
        }
        if (home == clusters.size()) clusters.emplace_back();
        Cluster& k = clusters[home];
        k.sx += p.x;
        k.sy += p.y;
        ++k.count;
        const auto member = static_cast<std::uint32_t>(i);
        if (k.last == kNone) k.first = member;
        else member_next[k.last] = member;
        k.last = member;
        const double n = static_cast<double>(k.count);
        const double mx = k.sx / n, my = k.sy / n;
        if (!std::isfinite(mx) || !std::isfinite(my)) continue;
        const std::uint64_t cell = cell_key(cell_of(mx), cell_of(my));
        if (k.placed && k.cell == cell) continue;
        const auto id = static_cast<std::uint32_t>(home);
        if (k.placed) {
            // Out of its old cell's list.
            std::uint32_t* link = head_of(k.cell, false);
            while (*link != id) link = &clusters[*link].next_in_cell;
            *link = k.next_in_cell;
        }
        std::uint32_t* now = head_of(cell, true);
        k.next_in_cell = *now;
        *now = id;
        k.cell = cell;
        k.placed = true;
    }
    std::vector<std::vector<std::size_t>> out;
    out.reserve(clusters.size());
    for (const Cluster& c : clusters) {
        std::vector<std::size_t>& members = out.emplace_back();
        members.reserve(c.count);
        for (std::uint32_t m = c.first; m != kNone; m = member_next[m]) members.push_back(m);
    }
    return out;
}

UiRect cluster_bubble_rect(UiVec2 anchor, std::size_t count) {
    const float extra = 7.0f * static_cast<float>(decimal_digits(count) - 1);
    return {anchor.x, anchor.y - kPinSize, anchor.x + kPinSize + extra, anchor.y};
}

UiRect comment_pin_rect(UiVec2 anchor) { return {anchor.x, anchor.y - kPinSize, anchor.x + kPinSize, anchor.y}; }

namespace {

CommentPinSplit split_pins(std::span<const CommentPin> pins, std::optional<std::uint64_t> open,
                           std::optional<std::uint64_t> held) {
    CommentPinSplit out;
    for (const CommentPin& p : pins) (p.id == open || p.id == held ? out.single : out.groupable).push_back(&p);
    return out;
}

}  // namespace

CommentPinSplit comment_split_single_pins(std::span<const CommentPin> pins, const CommentsUi& cs) {
    std::optional<std::uint64_t> held;
    if (cs.drag.phase != PinDragPhase::none) held = cs.drag.id;
    return split_pins(pins, cs.open_thread, held);
}

std::vector<PinItem> comment_pin_layout_of(std::span<const CommentPin> pins, std::optional<std::uint64_t> open,
                                           std::optional<std::uint64_t> held) {
    auto [apart, gather] = split_pins(pins, open, held);
    std::vector<UiVec2> centres;
    centres.reserve(gather.size());
    for (const CommentPin* p : gather) centres.push_back({p->anchor.x + kPinSize / 2, p->anchor.y - kPinSize / 2});
    const std::vector<std::vector<std::size_t>> clusters = cluster_points(centres, kPinClusterDistance);
    std::vector<PinItem> out;
    out.reserve(clusters.size() + apart.size());
    for (const auto& members : clusters) {
        PinItem item;
        if (members.size() == 1) {
            item.pin = *gather[members[0]];
            item.anchor = item.pin->anchor;
        } else {
            double sx = 0, sy = 0;
            item.members.reserve(members.size());
            for (std::size_t i : members) {
                item.members.push_back(gather[i]->id);
                sx += gather[i]->anchor.x;
                sy += gather[i]->anchor.y;
            }
            const double n = static_cast<double>(members.size());
            item.anchor = {static_cast<float>(sx / n), static_cast<float>(sy / n)};
        }
        out.push_back(std::move(item));
    }
    for (const CommentPin* p : apart) out.push_back(PinItem{*p, {}, p->anchor});
    return out;
}

}  // namespace zelto::shell
