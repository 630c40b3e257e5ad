#pragma once
// How deep prototype actions nest: every walk over an interaction's actions (reading, checking, copying,
// drawing, playing, importing and exporting them) enters the blocks of a conditional that stands at depth
// kActionBlockDepth or less, the interaction's own list being depth 0, so lists down to depth
// kActionBlockDepth + 1 are read and deeper ones are left alone.
#include <cstdint>

namespace zelto {

inline constexpr std::uint32_t kActionBlockDepth = 15;

// Whether a walk enters the blocks of a conditional at `depth`.
constexpr bool doc_action_blocks_entered(std::uint64_t depth) { return depth <= kActionBlockDepth; }

}  // namespace zelto
