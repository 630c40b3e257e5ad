#include "zelto/engine/services.hpp"

namespace zelto {

// Modules add their functions here as they join the build.
const EngineServices& engine_build_services() {
    static const EngineServices kServices = [] {
        EngineServices s;
        return s;
    }();
    return kServices;
}

}  // namespace zelto
