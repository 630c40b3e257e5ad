/*
 * Fills the one table through which the engine reaches the library, component, style, variable,
 * vector, text, branch, inspect and comment code. Many entries are a module's function assigned as
 * it stands, while a few are small lambdas that forward the call or reshape its result. Callers
 * get the table by const reference, so they share one set of entries and can't replace any of them
 * through it.
 */
#include "zelto/engine/services.hpp"
#include "wiring/build_parts.hpp"

#include "areas/proto/proto.hpp"

#include "areas/components/comp_locks.hpp"
#include "areas/components/comp_sync.hpp"
#include "areas/library/library_guard.hpp"
#include "areas/library/library_merge.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "areas/styles/style_sync.hpp"
#include "areas/variables/var_apply.hpp"
#include "zelto/engine/branches.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/vector/edit_args.hpp"

namespace zelto {

// Each module's functions; an entry left null is a step the engine skips.
const EngineServices& engine_area_services() {
    // The lambda runs on the first call and its result lives until the program ends, so the
    // returned reference stays valid. C++ runs this initialisation once even when several threads
    // arrive together.
    static const EngineServices kServices = [] {
        EngineServices s;
        s.lib_check_protected_edit = lib_guard_library_copies;
        s.lib_merge_imported_libraries = lib_merge_imported_libraries;
        s.lib_paste_from_document = lib_paste_from_document;
        s.comp_check_instance_structure = comp_check_instance_structure;
        s.comp_check_instance_overrides = comp_check_locked_properties;
        s.comp_unchecked_layers = comp_unchecked_layers;
        s.comp_sync_instances = comp_sync_instances;
        s.comp_settled_layers = comp_settled_layers;
        s.doc_prepare_open = style_prepare_open;
        s.vec_session_settle = vec_session_settle;
        s.text_edit_settle = text_edit_settle;
        s.style_apply_to_node = style_apply_to_node;
        s.branch_close_tabs = branch_close_tabs;
        s.inspect_sections = [](const Document& d, NodeId id) { return dev_inspect_sections(d, id); };
        s.inspect_asset_exports = [](const Document& d, std::span<const NodeId> ids) {
            std::vector<std::pair<NodeId, std::vector<ExportSetting>>> out;
            // Turns each found asset into a pair of its id and its settings, in the order found.
            // The settings are moved out, so found must not be read after this.
            for (DevAssetFound& found : dev_collect_assets(d, ids)) out.emplace_back(found.asset.id, std::move(found.settings));
            return out;
        };
        s.style_refresh_bound_styles = style_refresh_bound_styles;
        // The table comes in as an argument and is passed on, so the variable code gets the other
        // entries from its caller.
        s.var_apply_bound_values = [](Document& d, const Document* previous, const std::vector<NodeId>* scope,
                                      const EngineServices& services, EngineCaches& caches) {
            var_apply_bound_values(d, previous, scope, services, caches);
        };
        s.style_apply_to_layers = style_apply_to_layers;
        s.style_reapply_by_ids = [](Document& d, std::span<const std::string> ids, EngineCaches& caches) {
            style_refresh_layers_of(d, ids, caches);
        };
        s.style_detach_edited_links = style_detach_edited_layers;
        s.style_sync_text_layers = style_sync_text_links;
        s.proto_comments_follow_layers = proto_flows_and_comments_follow_layers;
        return s;
    }();
    return kServices;
}

}  // namespace zelto
