#include "zelto/base/lasting_alloc.hpp"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace zelto {

namespace {

// The tables and texts a server or an app makes come to about 200 KB; the rest of the area is never
// touched, so it costs no memory.
constexpr std::size_t kLastingArea = std::size_t{1} << 20;
constexpr std::size_t kLastingAlign = 64;

alignas(kLastingAlign) unsigned char g_lasting_area[kLastingArea];
std::atomic<std::size_t> g_lasting_used{0};

}  // namespace

void* lasting_allocate(std::size_t bytes, std::size_t align) {
    if (align <= kLastingAlign && bytes <= kLastingArea) {
        // Rounded to the alignment asked, so each block's start keeps it.
        const std::size_t step = align < alignof(std::max_align_t) ? alignof(std::max_align_t) : align;
        const std::size_t size = (bytes + step - 1) / step * step;
        std::size_t at = g_lasting_used.load(std::memory_order_relaxed);
        for (;;) {
            const std::size_t start = (at + step - 1) / step * step;
            if (start > kLastingArea || size > kLastingArea - start) break;
            if (g_lasting_used.compare_exchange_weak(at, start + size, std::memory_order_relaxed))
                return g_lasting_area + start;
        }
    }
    if (align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes);
    return ::operator new(bytes, std::align_val_t{align});
}

void lasting_deallocate(void* p, std::size_t bytes, std::size_t align) noexcept {
    if (p == nullptr || lasting_in_area(p)) return;
    (void)bytes;
    if (align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(p);
    else
        ::operator delete(p, std::align_val_t{align});
}

std::string_view lasting_copy(std::string_view text) {
    if (text.empty()) return {};
    auto* p = static_cast<char*>(lasting_allocate(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
}

bool lasting_in_area(const void* p) noexcept {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto start = reinterpret_cast<std::uintptr_t>(g_lasting_area);
    return at >= start && at < start + kLastingArea;
}

}  // namespace zelto
