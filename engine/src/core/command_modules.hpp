#pragma once
// The command areas and the catalogue's gathering groups. The rows live in the area files (one per
// id word, in the area folder of engine/src/areas/ that the word names); each row's rank says its
// group and its place in it.
#include <cstdint>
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


// The gathering groups: the thousands of a row's rank name its group.
enum class CatalogueGroup : std::uint32_t {
    node = 1,
    edit,
    move,
    arrange,
    structure,
    section,
    track,
    file,
    page,
    view,
    text,
    style,
    image,
    variable,
    variable_io,
    component,
    proto,
    proto_action,
    comment,
    vector_edit,
    inspect,
    annotation,
    dev,
    branch,
    plugin,
    collab,
    online,
    library,
};

// The groups in catalogue order: a row's group decides its place, then its rank within the group. The
// library commands follow the component commands, though their group's number is the last.
inline constexpr CatalogueGroup kCatalogueOrder[] = {
    CatalogueGroup::node, CatalogueGroup::edit, CatalogueGroup::move, CatalogueGroup::arrange,
    CatalogueGroup::structure, CatalogueGroup::section, CatalogueGroup::track, CatalogueGroup::file,
    CatalogueGroup::page, CatalogueGroup::view, CatalogueGroup::text, CatalogueGroup::style, CatalogueGroup::image,
    CatalogueGroup::variable, CatalogueGroup::variable_io, CatalogueGroup::component, CatalogueGroup::library,
    CatalogueGroup::proto, CatalogueGroup::proto_action, CatalogueGroup::comment, CatalogueGroup::vector_edit,
    CatalogueGroup::inspect, CatalogueGroup::annotation, CatalogueGroup::dev, CatalogueGroup::branch,
    CatalogueGroup::plugin, CatalogueGroup::collab, CatalogueGroup::online};

// The catalogue's rows of one group, in catalogue order.
std::vector<CommandSpec> catalogue_group_rows(CatalogueGroup group);

// The groups' list functions, as engine_command_sources() names them.
inline std::vector<CommandSpec> node_commands() { return catalogue_group_rows(CatalogueGroup::node); }
inline std::vector<CommandSpec> edit_commands() { return catalogue_group_rows(CatalogueGroup::edit); }
inline std::vector<CommandSpec> catalogue_move_rows() { return catalogue_group_rows(CatalogueGroup::move); }
inline std::vector<CommandSpec> arrange_commands() { return catalogue_group_rows(CatalogueGroup::arrange); }
inline std::vector<CommandSpec> cmd_structure_list() { return catalogue_group_rows(CatalogueGroup::structure); }
inline std::vector<CommandSpec> section_commands() { return catalogue_group_rows(CatalogueGroup::section); }
inline std::vector<CommandSpec> catalogue_track_rows() { return catalogue_group_rows(CatalogueGroup::track); }
inline std::vector<CommandSpec> file_commands() { return catalogue_group_rows(CatalogueGroup::file); }
inline std::vector<CommandSpec> page_commands() { return catalogue_group_rows(CatalogueGroup::page); }
inline std::vector<CommandSpec> view_commands() { return catalogue_group_rows(CatalogueGroup::view); }
inline std::vector<CommandSpec> text_commands() { return catalogue_group_rows(CatalogueGroup::text); }
inline std::vector<CommandSpec> style_commands() { return catalogue_group_rows(CatalogueGroup::style); }
inline std::vector<CommandSpec> catalogue_image_rows() { return catalogue_group_rows(CatalogueGroup::image); }
inline std::vector<CommandSpec> variable_commands() { return catalogue_group_rows(CatalogueGroup::variable); }
inline std::vector<CommandSpec> catalogue_variable_rows() { return catalogue_group_rows(CatalogueGroup::variable_io); }
inline std::vector<CommandSpec> component_commands() { return catalogue_group_rows(CatalogueGroup::component); }
inline std::vector<CommandSpec> proto_commands() { return catalogue_group_rows(CatalogueGroup::proto); }
inline std::vector<CommandSpec> proto_action_commands() { return catalogue_group_rows(CatalogueGroup::proto_action); }
inline std::vector<CommandSpec> comment_commands() { return catalogue_group_rows(CatalogueGroup::comment); }
inline std::vector<CommandSpec> vector_edit_commands() { return catalogue_group_rows(CatalogueGroup::vector_edit); }
inline std::vector<CommandSpec> catalogue_inspect_rows() { return catalogue_group_rows(CatalogueGroup::inspect); }
inline std::vector<CommandSpec> annotation_commands() { return catalogue_group_rows(CatalogueGroup::annotation); }
inline std::vector<CommandSpec> catalogue_dev_rows() { return catalogue_group_rows(CatalogueGroup::dev); }
inline std::vector<CommandSpec> branch_commands() { return catalogue_group_rows(CatalogueGroup::branch); }
inline std::vector<CommandSpec> catalogue_plugin_rows() { return catalogue_group_rows(CatalogueGroup::plugin); }
inline std::vector<CommandSpec> collab_commands() { return catalogue_group_rows(CatalogueGroup::collab); }
inline std::vector<CommandSpec> catalogue_online_rows() { return catalogue_group_rows(CatalogueGroup::online); }
inline std::vector<CommandSpec> library_commands() { return catalogue_group_rows(CatalogueGroup::library); }

}  // namespace zelto
