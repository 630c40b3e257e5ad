/*
 * Makes an engine's cache set, paired with the deleter that frees it, and raises the wrong-thread
 * error for slots.
 */
#include "core/engine_caches.hpp"

#include "zelto/base/internal_error.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {

void engine_cache_off_thread() { throw InternalError("an engine cache was reached off the thread that owns it"); }

EngineCachesPtr engine_caches_new() {
    return EngineCachesPtr(new EngineCaches, [](EngineCaches* c) { delete c; });
}

}  // namespace zelto
