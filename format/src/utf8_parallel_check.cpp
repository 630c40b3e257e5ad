#include "utf8_parallel_check.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <atomic>
#include <cstddef>

#include "zelto/base/utf8.hpp"

namespace zelto {

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first byte at or after `at` that can begin a character. Both ends of neighbouring pieces move
// alike, so the pieces still cover the text once.
std::size_t piece_edge(std::string_view t, std::size_t at) {
    while (at < t.size() && continuation(t[at])) ++at;
    return at;
}

}  // namespace

std::optional<std::string> utf8_error_text_parallel(std::string_view text, std::size_t piece_bytes) {
    const std::size_t pieces = text.size() / piece_bytes;
    if (pieces < 2) return utf8_error_text(text);
    // Pieces that each begin at a character's first byte and are whole make a whole text; where
    // one is not, the one-pass check names the first fault.
    std::atomic<bool> bad{false};
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, pieces, 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t k = range.begin(); k != range.end(); ++k) {
                const std::size_t from = k == 0 ? 0 : piece_edge(text, k * piece_bytes);
                const std::size_t to = k + 1 == pieces ? text.size() : piece_edge(text, (k + 1) * piece_bytes);
                if (from < to && utf8_error_text(text.substr(from, to - from)))
                    bad.store(true, std::memory_order_relaxed);
            }
        },
        tbb::simple_partitioner());
    return bad.load() ? utf8_error_text(text) : std::nullopt;
}

}  // namespace zelto
