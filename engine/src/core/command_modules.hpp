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

}  // namespace zelto
