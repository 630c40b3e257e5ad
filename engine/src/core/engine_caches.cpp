#include "core/engine_caches.hpp"

#include "zelto/engine/engine_context.hpp"

namespace zelto {

EngineCachesPtr engine_caches_new() {
    return EngineCachesPtr(new EngineCaches, [](EngineCaches* c) { delete c; });
}

}  // namespace zelto
