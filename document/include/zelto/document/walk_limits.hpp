#pragma once
// How far the tree's walks go, so a damaged tree with a cycle ends in bounded time: one number for each
// kind of walk, whoever walks.
#include <cstddef>

namespace zelto {

inline constexpr std::size_t kWalkUpLimit = 10'001;     // ancestors, world transforms
inline constexpr std::size_t kPageOfLimit = 10'000;     // page-of and library-store walks
inline constexpr std::size_t kSubtreeLimit = 5'000'001;  // subtree listings
inline constexpr int kSectionDepthLimit = 64;           // sections entered

}  // namespace zelto
