#pragma once
// Heap bytes in use and their high mark, counted by replacing the global allocation functions.
// Include it in one source file of a benchmark program.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace zelto::bench {

inline std::atomic<long long> g_live_bytes{0};
inline std::atomic<long long> g_peak_bytes{0};

inline void count_heap(long long n) {
    long long now = g_live_bytes.fetch_add(n, std::memory_order_relaxed) + n;
    long long peak = g_peak_bytes.load(std::memory_order_relaxed);
    while (now > peak && !g_peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
}

// Starts a new high mark from what is in use now; gives that.
inline long long restart_heap_peak() {
    long long now = g_live_bytes.load();
    g_peak_bytes.store(now);
    return now;
}

}  // namespace zelto::bench

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    zelto::bench::count_heap(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
// Memory from the non-throwing form is released by the plain delete below, so it is counted too.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) zelto::bench::count_heap(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    zelto::bench::count_heap(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
// The array forms too: an allocator that replaces the C++ ones (Release links one) would otherwise serve
// new[] itself and those bytes would go uncounted.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
