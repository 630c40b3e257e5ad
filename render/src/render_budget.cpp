/*
 * Counts the bytes an export holds against a fixed limit, using atomics and no lock. A reservation
 * either fits whole or is refused, and a refusal stays recorded in a flag. The limit itself is
 * derived from the image size, and the text for the user quotes it in MiB.
 */
#include "zelto/render/render_budget.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace zelto {

bool RenderBudget::take(std::uint64_t bytes) {
    std::uint64_t before = held.load();
    for (;;) {
        // Testing bytes first keeps limit - bytes from wrapping below zero, and before + bytes is
        // formed only once it is known to fit.
        if (bytes > limit || before > limit - bytes) {
            exceeded.store(true);
            return false;
        }
        // A failed exchange reloads before, so the limit is tested again on the fresh value.
        if (held.compare_exchange_weak(before, before + bytes)) return true;
    }
}

std::uint64_t render_budget_for(std::uint64_t width, std::uint64_t height) {
    constexpr std::uint64_t kFloor = std::uint64_t{256} << 20;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // Both products saturate at the largest value instead of wrapping to a small budget. A zero
    // height skips the division.
    const std::uint64_t pixels = height != 0 && width > kMax / height ? kMax : width * height;
    const std::uint64_t bytes = pixels > kMax / 64 ? kMax : pixels * 64;  // 16 times 4 bytes a pixel
    // A 1000 by 1000 image needs 64,000,000 bytes, below the floor of 268,435,456, so it gets the
    // floor.
    return std::max(bytes, kFloor);
}

std::string render_budget_text(const RenderBudget& budget) {
    return fmt::format("the export's effects and groups need more than {} MiB of memory at once: export it at a "
                       "smaller scale or fewer layers at a time",
                       budget.limit >> 20);
}

}  // namespace zelto
