#pragma once
// How many columns or rows a grid layout keeps, and how many tracks a track list holds: counts and
// indexes come from outside (commands, files) and must not grow lists to billions of entries.
#include <cstdint>

namespace zelto {

inline constexpr std::uint32_t kMaxGridTracks = 1000;

}  // namespace zelto
