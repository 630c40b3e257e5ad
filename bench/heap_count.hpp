#pragma once
// Heap bytes in use and their high mark, counted by replacing the global allocation functions.
// Include it in one source file of a benchmark program. Defined ZELTO_BENCH_COUNT_MALLOC before it, the
// C allocation functions are replaced and counted instead, so memory that C libraries take with malloc
// (the shaper's, the font library's, the deflater's) counts too, as a heap profiler sees it.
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

#ifdef ZELTO_BENCH_COUNT_MALLOC
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zelto::bench::heap_detail {

// The allocator the program would have called (the one it links, or the C library's).
struct NextAllocator {
    void* (*malloc)(std::size_t) = nullptr;
    void (*free)(void*) = nullptr;
    void* (*calloc)(std::size_t, std::size_t) = nullptr;
    void* (*realloc)(void*, std::size_t) = nullptr;
    void* (*memalign)(std::size_t, std::size_t) = nullptr;
    std::size_t (*usable)(void*) = nullptr;
};

// The lookup itself may allocate: those few bytes come from here and are never freed.
alignas(std::max_align_t) inline char g_bootstrap[4096];
inline std::size_t g_bootstrap_used = 0;
inline bool g_resolving = false;

template <class F>
F next_symbol(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

inline const NextAllocator& next() {
    static const NextAllocator n = [] {
        g_resolving = true;
        NextAllocator a;
        a.malloc = next_symbol<decltype(a.malloc)>("malloc");
        a.free = next_symbol<decltype(a.free)>("free");
        a.calloc = next_symbol<decltype(a.calloc)>("calloc");
        a.realloc = next_symbol<decltype(a.realloc)>("realloc");
        a.memalign = next_symbol<decltype(a.memalign)>("memalign");
        a.usable = next_symbol<decltype(a.usable)>("malloc_usable_size");
        g_resolving = false;
        return a;
    }();
    return n;
}

inline void* bootstrap(std::size_t n) {
    n = (n + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    if (g_bootstrap_used + n > sizeof g_bootstrap) return nullptr;
    void* p = g_bootstrap + g_bootstrap_used;
    g_bootstrap_used += n;
    return p;
}
inline bool is_bootstrap(const void* p) {
    const char* c = static_cast<const char*>(p);
    return c >= g_bootstrap && c < g_bootstrap + sizeof g_bootstrap;
}
inline void* counted(void* p) {
    if (p) count_heap(static_cast<long long>(next().usable(p)));
    return p;
}

}  // namespace zelto::bench::heap_detail

extern "C" {
void* malloc(std::size_t n) noexcept {
    using namespace zelto::bench::heap_detail;
    if (g_resolving) return bootstrap(n);
    return counted(next().malloc(n));
}
void free(void* p) noexcept {
    using namespace zelto::bench::heap_detail;
    if (!p || is_bootstrap(p)) return;
    zelto::bench::count_heap(-static_cast<long long>(next().usable(p)));
    next().free(p);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    using namespace zelto::bench::heap_detail;
    if (g_resolving) {
        if (size && count > sizeof g_bootstrap / size) return nullptr;
        void* p = bootstrap(count * size);
        if (p) std::memset(p, 0, count * size);
        return p;
    }
    return counted(next().calloc(count, size));
}
void* realloc(void* p, std::size_t n) noexcept {
    using namespace zelto::bench::heap_detail;
    if (!p) return malloc(n);
    if (is_bootstrap(p)) {
        void* fresh = malloc(n);
        const std::size_t held = sizeof g_bootstrap - static_cast<std::size_t>(static_cast<char*>(p) - g_bootstrap);
        if (fresh) std::memcpy(fresh, p, std::min(n, held));
        return fresh;
    }
    const long long before = static_cast<long long>(next().usable(p));
    void* q = next().realloc(p, n);
    // A failed growth keeps the old block; a size of 0 may free it and give none.
    if (q) zelto::bench::count_heap(static_cast<long long>(next().usable(q)) - before);
    else if (n == 0) zelto::bench::count_heap(-before);
    return q;
}
void* memalign(std::size_t align, std::size_t n) noexcept {
    return zelto::bench::heap_detail::counted(zelto::bench::heap_detail::next().memalign(align, n));
}
void* aligned_alloc(std::size_t align, std::size_t n) noexcept { return memalign(align, n); }
int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

// The C++ forms take their memory from the counted malloc: an allocator that replaces them (Release links
// one) would otherwise serve them itself, uncounted.
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p) noexcept { std::free(p); }
#else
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
#endif
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
// The array forms too: an allocator that replaces the C++ ones (Release links one) would otherwise serve
// new[] itself and those bytes would go uncounted.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
