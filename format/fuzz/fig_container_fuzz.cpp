// Random bytes as an exchange file: the package or bare container, the chunk framing, inflating and
// the decoders, with the chunk cap and the budgets lowered so one input stays small.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zelto/format/fig/fig_read.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)is_fig_file(bytes);
    FigReadLimits limits;
    limits.chunk = 16 << 20;
    limits.kiwi = KiwiLimits{200'000, 1'000'000};
    if (auto file = fig_read_file(bytes, limits)) (void)fig_image_loader(*file, "00ff");
    return 0;
}
