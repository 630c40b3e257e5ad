#pragma once
// The solid colours the layers under a node paint with, most used first.
#include <array>
#include <cstdint>
#include <vector>

#include "zelto/doc/color.hpp"
#include "zelto/doc/document.hpp"

namespace zelto {

struct CountedColor {
    std::array<std::uint8_t, 4> key{};  // red, green, blue, alpha as bytes
    Color color;                        // the first paint's channels, with the paint's alpha
    std::uint64_t count = 0;
};

// The walk stops after this many ids taken from its stack.
inline constexpr std::uint64_t kDocumentColorsWalkLimit = 200'000;

std::vector<CountedColor> style_document_colors(const NodeMap& nodes, NodeId start);

}  // namespace zelto
