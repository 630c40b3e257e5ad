#pragma once
// The bars that take the main toolbar's place while the document can't be edited, while layers are
// edited as vectors and while the shape builder is the tool, each with what makes sense there and a
// "Done" button that leaves the situation.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct WindowFrame;

// The tools of the vector edit session, in bar order.
struct VectorToolInfo {
    std::string_view value;     // the command's value
    std::string_view label;     // English
    std::string_view shortcut;  // shortcut text; empty for Bend, which is held with the command key
    Icon icon;
};
inline constexpr std::array<VectorToolInfo, 8> kVectorTools{{
    {"move", "Move", "V", Icon::Move},
    {"pen", "Pen", "P", Icon::Pen},
    {"bend", "Bend", "", Icon::Bend},
    {"paint", "Paint bucket", "Shift+B", Icon::PaintBucket},
    {"lasso", "Lasso", "Q", Icon::Lasso},
    {"cut", "Cut", "X", Icon::Cut},
    {"eraser", "Eraser", "Shift+E", Icon::Eraser},
    {"width", "Variable width", "Shift+W", Icon::VariableWidth},
}};
inline constexpr std::uint8_t kVectorToolBend = 2;

// Which vector tool button shows selected: Bend while the session's tool is Bend or while Move is the
// tool and the command key is held; any other the session's tool when Bend is not held.
bool vector_tool_selected(std::uint8_t button, std::uint8_t current, bool command_held);

// The label of the view-only bar for a block reason.
std::string_view view_only_label(std::string_view reason);
// The shape builder's hint: regions found for the selection, in merge or remove mode, or none.
std::string shape_builder_hint(bool has_regions, bool remove_mode, std::string_view alt_key);

// A separator at x + 2 and the 56 × 28 accent "Done" pill from x + 12, centred on `cy`; true when clicked.
bool toolbar_done_button(UiContext& ctx, UiColor separator, UiColor hover_fill, float x, float cy,
                         std::string_view tooltip);

void show_view_only_bar(WindowFrame wf, UiContext& ctx, UiRect canvas);
void show_vector_edit_bar(WindowFrame wf, UiContext& ctx, UiRect canvas);
void show_shape_builder_bar(WindowFrame wf, UiContext& ctx, UiRect canvas);

}  // namespace zelto::shell
