#pragma once
// The colour picker's pointer widgets: the knob of a horizontal colour bar (hue, opacity), a square
// area the pointer drags in (saturation and brightness), and a row of the adjustment preset list.
#include <optional>
#include <string>
#include <utility>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto {

// Dragging: the value follows the pointer and the button is held. Finished: a click set the value or
// the drag was let go. Idle: nothing happened this frame.
enum class BarDrag : std::uint8_t { Idle, Dragging, Finished };

// The caller has painted the bar: this adds the knob and the interaction (over the bar grown by 4
// points) and gives the state with the new value, 0..1 along the bar. Readers know it as a slider named
// `name`, from 0 to 100 %.
std::pair<BarDrag, float> ui_color_bar_handle(UiContext& ctx, UiRect bar, float value, UiId id,
                                              std::string_view name = {});

// The pointer in an area, each axis 0..1 from its top-left corner, while it is clicked or dragged.
struct AreaDrag {
    BarDrag state = BarDrag::Idle;
    float x = 0, y = 0;
};
// Readers know it as a slider named `name` whose value `value_text` tells (both axes in words). Given
// its point (each axis 0..1), it takes the keyboard and the arrows move the point. A bar's knob takes
// the keyboard too: left and down lower its value, right and up raise it.
AreaDrag ui_color_area(UiContext& ctx, UiRect area, UiId id, std::string_view name = {},
                       std::string_view value_text = {}, std::optional<UiVec2> point = std::nullopt);

// Two unfilled rings at the centre: radius r with a 2-point white line, r + 1 with a faint black one.
void ui_color_knob(UiVec2 centre, float r);

struct PresetRowAction {
    enum class Kind : std::uint8_t { Apply, Delete } kind = Kind::Apply;
    std::string name;
    friend bool operator==(const PresetRowAction&, const PresetRowAction&) = default;
};
// One preset row (at least 180 × 26) with its delete button; a click on the button never applies.
std::optional<PresetRowAction> ui_preset_row(UiContext& ctx, const std::string& name);

}  // namespace zelto
