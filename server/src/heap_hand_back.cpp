#include "heap_hand_back.hpp"

#include <dlfcn.h>
#include <malloc.h>

#if __has_include(<mimalloc.h>)
#include <mimalloc.h>
#endif

// A sanitizer's allocator stands in for the C library's, whose trim then walks arenas it never made.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define ZELTO_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define ZELTO_SANITIZED_HEAP 1
#endif
#endif

namespace zelto::server {

// Looked up rather than linked: which allocator a build links is the program's choice.
void heap_hand_back_soon() {
#if __has_include(<mimalloc.h>)
    using Set = void (*)(mi_option_t, long);
    static const auto set = reinterpret_cast<Set>(::dlsym(RTLD_DEFAULT, "mi_option_set"));
    if (set == nullptr) return;
    set(mi_option_decommit_delay, 0);
    set(mi_option_segment_decommit_delay, 0);
#endif
}

void heap_hand_back_thread() {
    using Collect = void (*)(bool);
    static const auto collect = reinterpret_cast<Collect>(::dlsym(RTLD_DEFAULT, "mi_collect"));
    if (collect != nullptr) {
        collect(true);
        return;
    }
#ifndef ZELTO_SANITIZED_HEAP
    (void)::malloc_trim(0);
#endif
}

}  // namespace zelto::server
