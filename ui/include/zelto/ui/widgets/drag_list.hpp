#pragma once
// Rows reordered by dragging: the list is opened for the frame, each row registers its index and
// rectangle, and finishing draws the drop line and the floating label and returns the move on release.
// Only the dragged row's index survives between frames (host store, list id + "dragging").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/widgets/response.hpp"

namespace zelto {

struct DragListRow {
    std::size_t index = 0;
    UiRect rect;
};

struct DragList {
    std::optional<std::size_t> dragging;
    std::vector<DragListRow> rows;
    std::optional<std::string> ghost_label;
    UiId list_id = 0;
    bool reversed = false;
};

struct DragMove {
    std::size_t from = 0;
    std::size_t to = 0;
    friend bool operator==(const DragMove&, const DragMove&) = default;
};

DragList ui_drag_list_begin(UiContext& ctx, std::string_view salt);
DragList ui_drag_list_begin_keyed(UiContext& ctx, std::uint64_t key);
DragList ui_drag_list_begin_id(UiContext& ctx, UiId list_id, bool reversed);

// A row with a grip at its left edge; the label is made only while this row is dragged.
template <class LabelFn>
void ui_drag_row_grip(DragList& list, UiContext& ctx, std::size_t index, UiRect row, LabelFn&& label);
void ui_drag_row_grip_style(DragList& list, UiContext& ctx, std::size_t index, UiRect row, std::string_view style_name);
// A row dragged by itself (pages): its interaction result says when the drag starts.
void ui_drag_row_page(DragList& list, UiContext& ctx, const UiResult& row_result, std::size_t index, UiRect row,
                      bool divider, std::string_view page_name);

// The drop target for the pointer, and where the line goes: pure, for the finishing step and tests.
struct DragListTarget {
    std::optional<std::size_t> to;
    std::optional<float> line_y;
    float line_x0 = 0, line_x1 = 0;
};
DragListTarget ui_drag_list_target(const DragList& list, UiVec2 pointer);

std::optional<DragMove> ui_drag_list_finish(DragList&& list, UiContext& ctx);

// Shared part of the grip rows: true when this row is (now) the dragged one.
bool ui_drag_row_grip_core(DragList& list, UiContext& ctx, std::size_t index, UiRect row);

template <class LabelFn>
void ui_drag_row_grip(DragList& list, UiContext& ctx, std::size_t index, UiRect row, LabelFn&& label) {
    if (ui_drag_row_grip_core(list, ctx, index, row)) list.ghost_label = std::string(label());
    list.rows.push_back({index, row});
}

}  // namespace zelto
