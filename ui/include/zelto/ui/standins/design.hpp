#pragma once
// Stand-ins for the Design tab's neighbours that are built later: variables, styles, components,
// vector editing and the sections of paint, effects, layout and text. Each is named as such; the
// sections draw one placeholder line, and actions that need a missing window say so.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/num_field.hpp"

namespace zelto::shell {

struct UiState;

// The operation of the selection's boolean groups from the layers' kinds, none when there is no single one.
std::optional<BoolOp> vec_selection_bool_op_stand_in(const Document& doc, std::span<const NodeId> ids);
// A row of the developer-mode interface not built yet: a placeholder line `height` high.
void dev_row_stand_in(UiState& ui, UiContext& ctx, std::string_view name, float height);
// The developer note every found layer shares, none when no id is found or the notes differ.
std::optional<std::string> ui_dev_last_change_note_stand_in(const Document& doc, std::span<const NodeId> ids);
// A section of another part of the panel not built yet: one placeholder line under its name.
void design_section_stand_in(UiState& ui, UiContext& ctx, std::string_view name);

}  // namespace zelto::shell
