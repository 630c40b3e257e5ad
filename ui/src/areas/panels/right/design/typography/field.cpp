// The typography rows' compact value field: a small glyph and the value, turned into a one-line
// editor by a click.
#include <imgui.h>

#include <algorithm>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

void line(float x0, float y0, float x1, float y1, UiColor c) {
    widget::painter()->AddLine(ImVec2(x0, y0), ImVec2(x1, y1), widget::col(c), 1);
}

// Variant 0 draws an A between lines above and below, variant 1 an A between lines at its sides,
// and any other value four horizontal lines with a gap in the middle. The centre lies 12 from the
// left edge, which leaves room for the value text starting at 26.
void glyph(const UiRect& box, std::uint8_t variant, UiColor c) {
    const float cx = box.x0 + 12, cy = (box.y0 + box.y1) / 2;
    const UiRect a = widget::square_at(cx, cy, 9.5f);
    switch (variant) {
        case 0:
            line(cx - 5, cy - 6, cx + 5, cy - 6, c);
            line(cx - 5, cy + 6, cx + 5, cy + 6, c);
            widget::text_centred(a, "A", 9.5f, c);
            break;
        case 1:
            line(cx - 6, cy - 5, cx - 6, cy + 5, c);
            line(cx + 6, cy - 5, cx + 6, cy + 5, c);
            widget::text_centred(a, "A", 9.5f, c);
            break;
        default:
            for (float dy : {-5.0f, -2.5f, 2.5f, 5.0f}) line(cx - 5, cy + dy, cx + 5, cy + dy, c);
            break;
    }
}

}  // namespace

// Returns text only in the frame in which an edit is committed, and nullopt otherwise. The field
// is in edit mode exactly while a draft is stored under `draft_id`, so removing the draft is what
// closes the editor.
std::optional<std::string> ty_compact_field(UiContext& ctx, UiId id, std::uint8_t variant, std::string_view value,
                                            float width, std::string_view tooltip, float trailing) {
    const Tokens t = widget::tokens(ctx);
    const UiRect box = widget::alloc(width, 24);
    // Remembered because the editor is later placed at a position of its own; restoring this
    // afterwards keeps the following widgets where the plain field would have put them.
    const UiVec2 after = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
    const UiId draft_id = ui_id_child(id, slot::kEditing);
    const UiId te = ui_id_child(id, slot::kTextEdit);
    std::optional<std::string> draft = ui_mem_get_string(ctx, draft_id);
    const bool found = draft.has_value();
    // The strip of width `trailing` takes no clicks, leaving it to a control of the caller's. A
    // 100 wide field with trailing 20 reacts on its first 80. The max prevents a negative width
    // when the strip is wider than the field.
    const UiRect sensed{box.x0, box.y0, std::max(box.x0, box.x1 - trailing), box.y1};
    const UiResult click = widget::interact(ctx, ui_id_child(id, "click"), sensed, {true, false, true});
    ui_hover_text(click, tooltip);
    ui_a11y_text_input(ctx, click.id, box, tooltip, value);
    const bool mixed = value == ui_tr_text("Mixed");
    widget::fill(box, t.field_bg, 5);
    if (found) widget::outline(box, t.accent, 5);
    else if (click.hovered) widget::outline(box, t.border_hover, 5);
    glyph(box, variant, t.icon);
    if (!found) {
        if (!click.clicked) {
            const UiRect clip{box.x0 + 26, box.y0, sensed.x1 - 4, box.y1};
            widget::text_clipped(clip, box.x0 + 26, (box.y0 + box.y1) / 2 - 11.0f / 2, value, 11,
                                 mixed ? t.text_tertiary : t.text);
            return std::nullopt;
        }
        // "Mixed" is a label and not a value, so editing starts from an empty draft instead of
        // that word.
        draft = mixed ? std::string() : std::string(value);
        ui_focus_request(ctx, te);
    }
    // The kit's editor keeps 8 from either side: the box it gets puts it 24 past the glyph's edge and 6
    // before the right end.
    const UiRect area{box.x0 + 16, box.y0, box.x1 + 2, box.y1};
    const UiResult edit = ui_text_edit_in_rect(ctx, area, te, *draft, {});
    ImGui::SetCursorScreenPos(widget::iv(after));
    if (edit.has_focus) ui_a11y_focus_id(ctx, te);
    // In the opening frame the earlier request came before the editor was drawn, so the focus is
    // asked for again if it has not arrived yet.
    if (!found && !edit.has_focus) ui_focus_request(ctx, te);
    // Checked before the commit, so an Escape that also takes the focus away discards the draft
    // instead of returning it.
    if (ui_escape_pressed(ctx)) {
        ui_slot_remove<std::string>(ctx, draft_id);
        if (ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
        return std::nullopt;
    }
    // Both ways to commit need a draft from an earlier frame. Without that, the frame that opens
    // the editor, where it may not have the focus yet, could close it again. The draft is returned
    // even if it is empty or unchanged.
    if (const bool enter = found && ui_enter_pressed(ctx); enter || (found && edit.lost_focus)) {
        ui_slot_remove<std::string>(ctx, draft_id);
        if (enter && ui_has_focus_id(ctx, te)) ui_focus_request(ctx, click.id);  // keeps the keyboard
        else if (ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
        return draft;
    }
    // Storing the draft puts the next frame in edit mode and carries the typed text over to it.
    ui_mem_set_string(ctx, draft_id, std::move(*draft));
    return std::nullopt;
}

}  // namespace zelto::shell
