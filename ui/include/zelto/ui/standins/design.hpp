#pragma once
// Stand-ins for the Design tab's neighbours that are built later: the developer-mode rows and the
// developer note. Each is named as such; a row draws one placeholder line.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/num_field.hpp"

namespace zelto::shell {

struct UiState;

// A row of the developer-mode interface not built yet: a placeholder line `height` high.
void dev_row_stand_in(UiState& ui, UiContext& ctx, std::string_view name, float height);
// The developer note every found layer shares, none when no id is found or the notes differ.
std::optional<std::string> ui_dev_last_change_note_stand_in(const Document& doc, std::span<const NodeId> ids);

}  // namespace zelto::shell
