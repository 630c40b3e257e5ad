#pragma once
// The list functions of the command modules and the catalogue's own row groups; the catalogue
// gathers them in the order of engine_command_sources(). A list function of a built module takes
// its rows from the area files (one per id word, in the area folder of engine/src/areas/ that the word
// names) in a fixed order.
#include <span>
#include <string_view>
#include <vector>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// One built command area: the rows of the commands whose id starts with `word`, held with their
// handlers in a file of the word's area folder.
struct CommandArea {
    std::string_view word;
    std::span<const CommandSpec> (*rows)();
};

// Every built area; each of its rows appears once in the catalogue, through one list function.
std::span<const CommandArea> engine_command_areas();

// Command modules.
std::vector<CommandSpec> node_commands();
std::vector<CommandSpec> edit_commands();
std::vector<CommandSpec> arrange_commands();
std::vector<CommandSpec> cmd_structure_list();
std::vector<CommandSpec> section_commands();
std::vector<CommandSpec> file_commands();
std::vector<CommandSpec> page_commands();
std::vector<CommandSpec> view_commands();
std::vector<CommandSpec> text_commands();
std::vector<CommandSpec> style_commands();
std::vector<CommandSpec> variable_commands();
std::vector<CommandSpec> component_commands();
std::vector<CommandSpec> library_commands();
std::vector<CommandSpec> proto_commands();
std::vector<CommandSpec> proto_action_commands();
std::vector<CommandSpec> comment_commands();
std::vector<CommandSpec> vector_edit_commands();
std::vector<CommandSpec> annotation_commands();
std::vector<CommandSpec> branch_commands();
std::vector<CommandSpec> plugin_commands();
std::vector<CommandSpec> collab_commands();

// The catalogue's own rows, in the groups where they are gathered.
std::vector<CommandSpec> catalogue_move_rows();      // fill.move … grid.move
std::vector<CommandSpec> catalogue_track_rows();     // layout.setTrack
std::vector<CommandSpec> catalogue_image_rows();     // image.adjust … image.presets
std::vector<CommandSpec> catalogue_variable_rows();  // variable.export, variable.import
std::vector<CommandSpec> catalogue_inspect_rows();   // shapeBuilder.regions … codeConnect.import
std::vector<CommandSpec> catalogue_dev_rows();       // devResource.add … collab.diff
std::vector<CommandSpec> catalogue_plugin_rows();    // plugin.directory.list … widget.list
std::vector<CommandSpec> catalogue_online_rows();    // collab.files … file.newFromTemplate

}  // namespace zelto
