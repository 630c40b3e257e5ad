#pragma once
// The gradient stop bar's pieces: the kept selection, where a pointer falls on a bar, the handles, a stop
// added by a click, and the binding path of the selected stop's colour.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/paint.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto {

inline constexpr int kStopBarSegments = 24;
inline constexpr float kStopHandleWidth = 12;
inline constexpr float kStopHandleHeight = 18;
// The width of the selected stop's binding row.
inline constexpr float kStopBindingRowWidth = 208;

// The stored selection lowered into the list (0 for an empty list or none stored).
std::size_t cp_stop_selection(std::optional<std::size_t> stored, std::size_t count);
// Where x falls along the bar, 0..1; a bar without width or a pointer without a number gives 0.
float cp_bar_fraction(const UiRect& bar, float x);
// The 12 x 18 handle of a stop at `position`, centred on the bar's middle.
UiRect cp_stop_handle_rect(const UiRect& bar, float position);
// The stop whose handle holds the point: of overlapping handles the one drawn last (later in the
// list) wins, as it is on top; none over the bare bar.
std::optional<std::size_t> cp_stop_at(const UiRect& bar, const Gradient& g, UiVec2 point);
// The colour of segment i of the bar's preview.
Color cp_stop_bar_color(const Gradient& g, int segment);
// Appends a stop at t with the colour the gradient has there; its index.
std::size_t cp_add_stop(Gradient& g, float t);
// "fills/0/stops/1/color": the path a variable binds the selected stop's colour under.
std::string cp_stop_binding_path(bool fills, std::size_t paint_index, std::size_t stop);

}  // namespace zelto
