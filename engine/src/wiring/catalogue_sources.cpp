/*
 * Lists the command sources of the engine as one fixed table, pairing the name of each source with
 * the source itself, and hands it out as a read-only view; no source is called here, so whoever
 * walks the table decides when the rows are gathered.
 */
#include "core/command_modules.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// Gathering order of the catalogue: the groups of the rows' ranks in kCatalogueOrder's order (the
// thousands of a row's rank name its group).
std::span<const CommandSource> engine_command_sources() {
    // The table is static because the returned span only points at it: a local array would be gone
    // when the function returns. A source left out of this list is not reachable through this
    // function.
    static const CommandSource kSources[] = {
        {"node_commands", node_commands},
        {"edit_commands", edit_commands},
        {"catalogue_move_rows", catalogue_move_rows},
        {"arrange_commands", arrange_commands},
        {"cmd_structure_list", cmd_structure_list},
        {"section_commands", section_commands},
        {"catalogue_track_rows", catalogue_track_rows},
        {"file_commands", file_commands},
        {"page_commands", page_commands},
        {"view_commands", view_commands},
        {"text_commands", text_commands},
        {"style_commands", style_commands},
        {"catalogue_image_rows", catalogue_image_rows},
        {"variable_commands", variable_commands},
        {"catalogue_variable_rows", catalogue_variable_rows},
        {"component_commands", component_commands},
        {"library_commands", library_commands},
        {"proto_commands", proto_commands},
        {"proto_action_commands", proto_action_commands},
        {"comment_commands", comment_commands},
        {"vector_edit_commands", vector_edit_commands},
        {"catalogue_inspect_rows", catalogue_inspect_rows},
        {"annotation_commands", annotation_commands},
        {"catalogue_dev_rows", catalogue_dev_rows},
        {"branch_commands", branch_commands},
        {"catalogue_plugin_rows", catalogue_plugin_rows},
        {"collab_commands", collab_commands},
        {"catalogue_online_rows", catalogue_online_rows},
    };
    // The array converts to a span that takes its length from the array, so a new entry needs no
    // count changed.
    return kSources;
}

}  // namespace zelto
