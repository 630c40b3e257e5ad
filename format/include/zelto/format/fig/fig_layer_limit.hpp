#pragma once
#include <cstdint>

namespace zelto {

// The most layers a .fig file may hold, read or written: one figure for both directions.
inline constexpr std::uint64_t kFigMaxLayers = 200'000;

}  // namespace zelto
