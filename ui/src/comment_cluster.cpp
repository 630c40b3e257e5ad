/*
 * Works out how comment pins look and where they sit, without drawing or keeping state between
 * calls. comment_pin_layout_of passes the pin centres to cluster_points, which returns groups of
 * indexes, and turns each group into a single pin or a bubble. The rectangle helpers then give the
 * screen area of either kind from its anchor, the bottom-left corner.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "zelto/ui/comment_pins.hpp"

namespace zelto::shell {
namespace {

// Zero counts as one digit, so the result is at least 1 and the caller can subtract 1 from it.
std::size_t decimal_digits(std::size_t n) {
    std::size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

}  // namespace

// A hash of the name's bytes picks the colour, so the same name gets the same one in every
// session. The sum wraps in 32 bits by design. For "a", (5381 * 33) ^ 97 leaves remainder 4 and
// picks the fifth entry.
UiColor comment_avatar_color(std::string_view name) {
    static constexpr std::array<std::uint32_t, 8> kPalette = {0x0D99FF, 0x9747FF, 0x14AE5C, 0xF24822,
                                                              0xD9730D, 0xE83E8C, 0x00A3A3, 0x665CE0};
    // The remainder must match the palette's size, and a new palette size or order gives existing
    // names other colours.
    std::uint32_t h = 5381;
    for (unsigned char b : name) h = (h * 33u) ^ b;
    return ui_rgb(kPalette[h % 8]);
}

// Takes the first letter of up to two words separated by spaces or tabs: "red fox" gives "RF" and
// "red" gives "R". Only ASCII letters are raised to capitals.
std::string comment_initials(std::string_view name) {
    std::string out;
    bool word_start = true;
    for (std::size_t i = 0; i < name.size() && out.size() < 2; ++i) {
        const char ch = name[i];
        if (ch == ' ' || ch == '\t') {
            word_start = true;
            continue;
        }
        if (word_start) {
            // A letter beyond ASCII is kept whole.
            std::size_t len = 1;
            // The lead byte of a UTF-8 sequence tells its length. The bytes that follow are
            // skipped because word_start is false by then.
            const auto lead = static_cast<unsigned char>(ch);
            if (lead >= 0xF0) len = 4;
            else if (lead >= 0xE0) len = 3;
            else if (lead >= 0xC0) len = 2;
            if (len == 1) out.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
            else out.append(name.substr(i, len));
            // The size counts bytes, so a first letter of two or more bytes already fills the
            // result and stands alone.
            if (len > 1 && out.size() >= 2) break;
        }
        word_start = false;
    }
    return out;
}

// One greedy pass: each point joins a cluster whose centroid is near or starts a new one, so the
// result depends on the input order. With threshold 10 and x values 0, 8 and 16, the second joins
// the first and moves the centroid to 4. The third is then 12 away and starts its own group.
std::vector<std::vector<std::size_t>> cluster_points(std::span<const UiVec2> points, float threshold) {
    struct Cluster {
        double sx = 0, sy = 0;
        std::uint64_t cell = 0;
        bool placed = false;
        std::vector<std::size_t> members;
    };
    // Centroids are kept in a grid of threshold-sized cells, so a point looks only at the 3 x 3 cells
    // around it: every centroid closer than the threshold lies there. Among those the first created
    // one that is close enough wins, as if all were tried in order.
    const double size = threshold > 0 && std::isfinite(threshold) ? threshold : 1;
    // The clamp keeps the conversion to an integer defined for very large coordinates.
    const auto cell_of = [&](double v) {
        return static_cast<std::int64_t>(std::clamp(std::floor(v / size), -1e15, 1e15));
    };
    // Only the low 32 bits of each cell number survive, so distant cells can share a key. That
    // merely adds candidates, since the distance is still tested.
    const auto key = [](std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
    };
    const double limit = static_cast<double>(threshold) * threshold;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid;
    grid.reserve(points.size());
    std::vector<Cluster> clusters;
    clusters.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const UiVec2 p = points[i];
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y);
        // The cluster count stands for "none found". As home falls, it also lets later candidates
        // with a higher index be skipped.
        std::size_t home = clusters.size();
        if (finite) {
            const std::int64_t cx = cell_of(p.x), cy = cell_of(p.y);
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    const auto it = grid.find(key(cx + dx, cy + dy));
                    if (it == grid.end()) continue;
                    for (std::size_t c : it->second) {
                        if (c >= home) continue;
                        const Cluster& k = clusters[c];
                        const double n = static_cast<double>(k.members.size());
                        const double ex = k.sx / n - p.x, ey = k.sy / n - p.y;
                        if (ex * ex + ey * ey < limit) home = c;
                    }
                }
        }
        if (home == clusters.size()) clusters.emplace_back();
        Cluster& k = clusters[home];
        k.sx += p.x;
        k.sy += p.y;
        k.members.push_back(i);
        const double n = static_cast<double>(k.members.size());
        const double mx = k.sx / n, my = k.sy / n;
        // A point that is not finite gets a cluster of its own that never enters the grid, so no
        // other point can join it.
        if (!std::isfinite(mx) || !std::isfinite(my)) continue;
        const std::uint64_t cell = key(cell_of(mx), cell_of(my));
        if (k.placed && k.cell == cell) continue;
        // Joining moves the centroid, so the cluster has to leave its old cell or it would be
        // listed under both.
        if (k.placed) std::erase(grid[k.cell], home);
        grid[cell].push_back(home);
        k.cell = cell;
        k.placed = true;
    }
    std::vector<std::vector<std::size_t>> out;
    out.reserve(clusters.size());
    for (Cluster& c : clusters) out.push_back(std::move(c.members));
    return out;
}

// A bubble is as wide as a pin for one digit and grows by 7 px for each further one, so a count of
// 12 adds 7 px.
UiRect cluster_bubble_rect(UiVec2 anchor, std::size_t count) {
    const float extra = 7.0f * static_cast<float>(decimal_digits(count) - 1);
    return {anchor.x, anchor.y - kPinSize, anchor.x + kPinSize + extra, anchor.y};
}

UiRect comment_pin_rect(UiVec2 anchor) { return {anchor.x, anchor.y - kPinSize, anchor.x + kPinSize, anchor.y}; }

// The open and the held pin are kept out of clustering, so neither vanishes into a bubble. They
// come last in the result, after the groups.
std::vector<PinItem> comment_pin_layout_of(std::span<const CommentPin> pins, std::optional<std::uint64_t> open,
                                           std::optional<std::uint64_t> held) {
    std::vector<const CommentPin*> gather, apart;
    for (const CommentPin& p : pins) (p.id == open || p.id == held ? apart : gather).push_back(&p);
    std::vector<UiVec2> centres;
    centres.reserve(gather.size());
    // Distances are measured between the pins' centres, half a pin right of and above the anchor.
    for (const CommentPin* p : gather) centres.push_back({p->anchor.x + kPinSize / 2, p->anchor.y - kPinSize / 2});
    std::vector<PinItem> out;
    for (const auto& members : cluster_points(centres, kPinClusterDistance)) {
        PinItem item;
        if (members.size() == 1) {
            item.pin = *gather[members[0]];
            item.anchor = item.pin->anchor;
        } else {
            double sx = 0, sy = 0;
            for (std::size_t i : members) {
                item.members.push_back(gather[i]->id);
                sx += gather[i]->anchor.x;
                sy += gather[i]->anchor.y;
            }
            const double n = static_cast<double>(members.size());
            // A bubble sits at the mean of its pins' anchors, and its item has no pin, which tells
            // it apart from a single one.
            item.anchor = {static_cast<float>(sx / n), static_cast<float>(sy / n)};
        }
        out.push_back(std::move(item));
    }
    for (const CommentPin* p : apart) out.push_back(PinItem{*p, {}, p->anchor});
    return out;
}

}  // namespace zelto::shell
