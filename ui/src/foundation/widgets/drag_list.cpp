/*
 * Lets rows of a list be reordered by dragging, and answers with the move once the button is
 * released. Each frame the caller begins a list, passes its rows in order from top to bottom and
 * then finishes it. Only the dragged index outlives the frame, in a host memory slot derived from
 * the list's id; the row rectangles and ghost label are gathered anew and used by the finish step
 * to find the target and paint the feedback.
 */
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "widgets/common.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/drag_list.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"

namespace zelto {

using namespace widget;

namespace {

UiId dragging_slot(UiId list) { return ui_id_child(list, slot::kDragging); }

// A cancelled drag is cleared from both the slot and the returned list, so the rows drawn this
// frame already see no drag.
DragList open(UiContext& ctx, UiId list_id, bool reversed) {
    DragList l;
    l.list_id = list_id;
    l.reversed = reversed;
    l.dragging = ui_mem_get_index(ctx, dragging_slot(list_id));
    if (l.dragging && ui_drag_should_cancel(ctx, ctx.current_window())) {
        ui_slot_remove<std::size_t>(ctx, dragging_slot(list_id));
        l.dragging.reset();
    }
    return l;
}

// The slot carries the drag into the next frame, the list field into the rest of this one; both
// must be set.
void start_drag(DragList& list, UiContext& ctx, std::size_t index) {
    ui_mem_set_index(ctx, dragging_slot(list.list_id), index);
    list.dragging = index;
}

}  // namespace

DragList ui_drag_list_begin(UiContext& ctx, std::string_view salt) { return open(ctx, ui_id(slot::kListDrag, salt), false); }
DragList ui_drag_list_begin_keyed(UiContext& ctx, std::uint64_t key) { return open(ctx, ui_id(slot::kListDrag, key), false); }
DragList ui_drag_list_begin_id(UiContext& ctx, UiId list_id, bool reversed) { return open(ctx, list_id, reversed); }

bool ui_drag_row_grip_core(DragList& list, UiContext& ctx, std::size_t index, UiRect row) {
    const UiRect grip{row.x0, row.y0, row.x0 + 16, row.y1};
    // Xoring the index into the list id gives each row its own grip. It senses drags only, so a
    // plain click on it is not reported as clicked.
    const UiResult g = interact(ctx, ui_id_child(ui_id("grip", list.list_id ^ index), "w"), grip, {false, true, false});
    const bool over_row = ImGui::IsMouseHoveringRect(ImVec2(row.x0, row.y0), ImVec2(row.x1, row.y1));
    if (!list.dragging && g.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // A drag under way blocks a second one in the same list.
    if (g.drag_started && !list.dragging) start_drag(list, ctx, index);
    // Read after start_drag, so the row counts as dragged from its first frame.
    const bool is_dragged = list.dragging && *list.dragging == index;
    if ((!list.dragging && over_row) || is_dragged) {
        const std::optional<Tokens> t = ui_tokens(ctx);
        const UiRect sq = square_at(row.x0 + 8, (row.y0 + row.y1) / 2, 12);
        // The fill covers what was painted at the row's left end, so the row's content has to be
        // drawn before this for the handle to show clearly.
        fill(sq, t ? t->panel_bg : kWhite, 0);
        icon(sq, Icon::DragHandle, t ? t->icon_secondary : ui_rgb(0x757575));
    }
    return is_dragged;
}

void ui_drag_row_grip_style(DragList& list, UiContext& ctx, std::size_t index, UiRect row, std::string_view style_name) {
    ui_drag_row_grip(list, ctx, index, row, [&] { return ui_variable_short_name(style_name); });
}

void ui_drag_row_page(DragList& list, UiContext& ctx, const UiResult& r, std::size_t index, UiRect row, bool divider,
                      std::string_view page_name) {
    if (r.drag_started && !list.dragging) start_drag(list, ctx, index);
    if (list.dragging && *list.dragging == index)
        list.ghost_label = std::string(divider ? ui_tr_text("Divider") : page_name);
    // Every row is recorded, dragged or not, since the target is worked out from all their
    // rectangles.
    list.rows.push_back({index, row});
}

// Finds where the dragged row would land. Take four rows of height 20 from y = 0, the first one
// dragged and the pointer at y = 45: two row centres lie above it, so slot is 2, the target is 1
// and the line goes at y = 40. In a reversed list the target becomes 3 - 1 = 2.
DragListTarget ui_drag_list_target(const DragList& list, UiVec2 p) {
    DragListTarget out;
    if (!list.dragging || list.rows.empty()) return out;
    const auto& first = list.rows.front().rect;
    const auto& last = list.rows.back().rect;
    const float h = std::min(first.height(), last.height()) / 2;
    const float x0 = std::min(first.x0, last.x0), x1 = std::max(first.x1, last.x1);
    // Half a row of slack above and below lets the pointer overshoot and still reach either end.
    if (!(p.y >= first.y0 - h && p.y <= last.y1 + h && p.x >= x0 && p.x <= x1)) return out;
    std::optional<std::size_t> i;
    // The dragged index is the caller's number, which need not be the row's place on screen, so
    // that place is looked up. If the row was not passed this frame, there is no target.
    for (std::size_t k = 0; k < list.rows.size(); ++k)
        if (list.rows[k].index == *list.dragging) i = k;
    if (!i) return out;
    std::size_t slot = 0;
    for (const auto& r : list.rows)
        if ((r.rect.y0 + r.rect.y1) / 2 < p.y) ++slot;
    // The gaps just above and just below the dragged row both leave it where it is.
    if (slot == *i || slot == *i + 1) return out;
    const std::size_t n = list.rows.size();
    // Taking the row out moves the later ones up by one, so a slot past it is lowered.
    std::size_t v = slot > *i ? slot - 1 : slot;
    if (list.reversed) v = (n - 1) - v;
    out.to = v;
    if (slot == 0) out.line_y = first.y0;
    else if (slot == n) out.line_y = last.y1;
    else out.line_y = (list.rows[slot - 1].rect.y1 + list.rows[slot].rect.y0) / 2;
    out.line_x0 = x0 + 16;
    out.line_x1 = x1 - 16;
    return out;
}

// Call it after the last row, because the target needs them all. Without a known pointer position,
// a release ends the drag with no move.
std::optional<DragMove> ui_drag_list_finish(DragList&& list, UiContext& ctx) {
    if (!list.dragging) return std::nullopt;
    const bool released = ui_primary_released(ctx);
    std::optional<UiVec2> pointer;
    {
        pointer = ctx.current().pointer;
    }
    DragListTarget target;
    if (pointer) target = ui_drag_list_target(list, *pointer);
    if (target.line_y)
        ImGui::GetForegroundDrawList()->AddLine(ImVec2(target.line_x0, *target.line_y),
                                                ImVec2(target.line_x1, *target.line_y), col(kMenuBlue), 2);
    if (list.ghost_label && pointer) ui_drag_ghost(ctx, *pointer, *list.ghost_label);
    if (!released) return std::nullopt;
    // Cleared before the target is checked, so letting go outside the list also ends the drag.
    ui_slot_remove<std::size_t>(ctx, dragging_slot(list.list_id));
    if (target.to) return DragMove{*list.dragging, *target.to};
    return std::nullopt;
}

}  // namespace zelto
