// Random bytes as a path blob: the path or the damaged mark, never a read past the end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zelto/format/fig/fig_map_parts.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FigPath path = fig_path_decode(std::span<const std::uint8_t>(data, size));
    if (!path.path || (path.damaged && !path.path->empty())) __builtin_trap();
    return 0;
}
