#pragma once
// Stand-ins for the style picker and the applied-style row of the paint sections, until the assets
// panel's style picker exists. The row draws nothing; opening the picker gives the text saying it is not there.
#include <optional>
#include <span>
#include <string>

#include "zelto/doc/node_id.hpp"
#include "zelto/ui/host/context.hpp"

namespace zelto {
struct Document;
struct TextStyle;
}

namespace zelto::shell {

struct UiState;

void ui_style_row_stand_in(UiState& ui, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, bool fills);
// The status text the picker's opener shows until it exists.
std::string ui_style_picker_open_stand_in(std::span<const NodeId> ids, bool fills);
// The text style every one of the distinct styles comes from; none when some carry none or they differ.
std::optional<std::string> style_common_text_id_stand_in(std::span<const TextStyle> styles);

}  // namespace zelto::shell
