#include "zelto/text/layout_cache.hpp"

#include <atomic>

namespace zelto {
namespace {
std::atomic<std::uint64_t> g_font_generation{0};
}  // namespace

std::uint64_t text_font_generation() { return g_font_generation.load(); }

void text_layout_cache_reset() { g_font_generation.fetch_add(1); }

}  // namespace zelto
