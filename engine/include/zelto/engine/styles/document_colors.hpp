#pragma once
// The solid colours the layers under a node paint with, most used first.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

struct CountedColor {
    std::array<std::uint8_t, 4> key{};  // red, green, blue, alpha as bytes
    Color color;                        // the first paint's channels, with the paint's alpha
    std::uint64_t count = 0;
};

// The walk stops after this many ids taken from its stack.
inline constexpr std::uint64_t kDocumentColorsWalkLimit = 200'000;

std::vector<CountedColor> style_document_colors(const NodeMap& nodes, NodeId start);

// The same counts kept from one document version to the next, so that following an edit costs in
// proportion to what it changed: only the layers that differ (and those that moved in or out with
// them) are counted again. It holds the nodes it counted.
inline constexpr std::uint64_t kTallyChangeLimit = 10'000;
class DocumentColorTally {
public:
    // From scratch, as `style_document_colors` counts.
    void recount(const NodeMap& nodes, NodeId start);
    // Follows the nodes to their new version. Another start, more than `kTallyChangeLimit` changed
    // layers or a tree past the walk limit (which a walk counts only in part) count from scratch.
    void update(const NodeMap& nodes, NodeId start);
    // Most used first, then by key; the colour of each is the first paint counted with its key.
    std::vector<CountedColor> sorted() const;

private:
    struct Entry {
        Color first;
        std::int64_t count = 0;
    };
    void add_node(const Node& n, std::int64_t sign);
    NodeMap nodes_;
    NodeId start_ = 0;
    std::unordered_map<std::uint32_t, Entry> counts_;
    std::int64_t layers_ = 0;
    bool exact_ = false;
};

}  // namespace zelto
