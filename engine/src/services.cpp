/*
 * Builds the table of function slots through which the engine reaches component and variable
 * routines. It is filled once, on the first call, and each caller gets a reference to that same
 * table.
 */
#include "zelto/engine/services.hpp"

#include "zelto/engine/components/comp_locks.hpp"
#include "zelto/engine/components/comp_sync.hpp"
#include "zelto/engine/variables/var_apply.hpp"

namespace zelto {

// Modules add their functions here as they join the build.
const EngineServices& engine_build_services() {
    static const EngineServices kServices = [] {
        EngineServices s;
        s.comp_check_instance_structure = comp_check_instance_structure;
        s.comp_check_instance_overrides = comp_check_locked_properties;
        s.comp_sync_instances = comp_sync_instances;
        // The lambda gives the slot a callable with exactly these three parameters and drops
        // whatever the call returns.
        s.var_apply_bound_values = [](Document& d, const Document* previous, const std::vector<NodeId>* scope) {
            var_apply_bound_values(d, previous, scope);
        };
        return s;
    }();
    return kServices;
}

}  // namespace zelto
