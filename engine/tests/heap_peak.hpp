#pragma once
// The most heap a stretch of code held at once, from the address sanitizer's allocation hooks (the
// tests run under it); not measurable in other builds.
#include <atomic>
#include <cstddef>

#include "zelto/base/sanitizers.hpp"

#if defined(ZELTO_ASAN)
// The sanitizer runtime's allocator interface (g++ ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace zelto::test {

class HeapPeak {
public:
    static bool measurable() {
#if defined(ZELTO_ASAN)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
        return installed;
#else
        return false;
#endif
    }

    HeapPeak() {
        live().store(0);
        peak_bytes().store(0);
        on().store(measurable());
    }
    ~HeapPeak() { on().store(false); }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    // Bytes above what was held when measuring started.
    std::size_t peak() const { return static_cast<std::size_t>(peak_bytes().load()); }

private:
    static std::atomic<long long>& live() {
        static std::atomic<long long> v{0};
        return v;
    }
    static std::atomic<long long>& peak_bytes() {
        static std::atomic<long long> v{0};
        return v;
    }
    static std::atomic<bool>& on() {
        static std::atomic<bool> v{false};
        return v;
    }
#if defined(ZELTO_ASAN)
    static void on_malloc(const volatile void*, std::size_t n) {
        if (!on().load(std::memory_order_relaxed)) return;
        long long now = live().fetch_add(static_cast<long long>(n)) + static_cast<long long>(n);
        long long p = peak_bytes().load();
        while (now > p && !peak_bytes().compare_exchange_weak(p, now)) {}
    }
    static void on_free(const volatile void* ptr) {
        if (!ptr || !on().load(std::memory_order_relaxed)) return;
        live().fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(ptr)));
    }
#endif
};

}  // namespace zelto::test
