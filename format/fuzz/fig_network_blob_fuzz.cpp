// Random bytes as a vector network blob: every index read back lies inside its list.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zelto/format/fig/fig_map_parts.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FigNetwork n = fig_network_blob(std::span<const std::uint8_t>(data, size));
    if (n.damaged) return 0;
    for (const auto& s : n.segments) {
        if (s.a >= n.vertices.size() || s.b >= n.vertices.size()) __builtin_trap();
    }
    for (const auto& r : n.regions) {
        for (const auto& loop : r.loops) {
            for (const auto i : loop) {
                if (i >= n.segments.size()) __builtin_trap();
            }
        }
    }
    return 0;
}
