// The caret of a text field as the toolkit stores it: placed after a mention is inserted, and the
// field's own copy of its text brought up to date with a text changed from outside.
#include <imgui.h>

#include <algorithm>
#include <climits>

#include "widgets/common.hpp"
#include "comments/text.hpp"
#include "zelto/ui/host/input.hpp"
#include "host/toolkit_state.hpp"

namespace zelto::shell {
namespace {

// The toolkit's id of the editor that a text field with host id `id` draws.
std::uint32_t field_im_id(UiId id) { return ui_toolkit_id_under(widget::im_id(id), "##te"); }

}  // namespace

void set_text_caret(UiContext& ctx, UiId id, std::size_t caret) {
    ImGuiContext* g = ctx.imgui();
    const std::uint32_t iid = field_im_id(id);
    bool fresh = false;
    if (!ui_toolkit_editor_claim(g, iid, &fresh)) return;
    // A fresh state holds no text yet: the toolkit loads the field's text when it takes the keyboard
    // and keeps the caret within it then.
    const std::size_t len = fresh ? std::size_t{INT_MAX} : ui_toolkit_editor_length(g, iid);
    const int at = static_cast<int>(std::min<std::size_t>(caret, len));
    ui_toolkit_editor_caret_set(g, iid, {at, at, at}, true);
}

std::optional<std::size_t> text_field_caret(UiContext& ctx, UiId id) {
    ImGuiContext* g = ctx.imgui();
    const std::uint32_t iid = field_im_id(id);
    if (ui_toolkit_active_id(g) != iid) return std::nullopt;
    const auto caret = ui_toolkit_editor_caret(g, iid);
    if (!caret || caret->select_start != caret->select_end) return std::nullopt;
    return static_cast<std::size_t>(std::max(0, caret->cursor));
}

void text_field_text_replaced(UiContext& ctx, UiId id, std::string_view text) {
    // The field copies its own text back over the caller's every frame while it is being edited.
    ui_toolkit_editor_text_set(ctx.imgui(), field_im_id(id), text);
}

void text_field_keep_caret_on_focus(UiContext& ctx, UiId id) {
    // Taking the keyboard back would otherwise select the whole text.
    ui_toolkit_editor_keep_caret(ctx.imgui(), field_im_id(id));
}

void focus_comment_reply(UiContext& ctx, std::uint64_t thread, std::size_t caret) {
    const UiId id = ui_id("comment_reply", thread);
    // The keyboard moves to the reply box: a field still being edited gives it up now, so the box's
    // stored caret is the one it starts with.
    if (ImGuiContext* g = ctx.imgui(); ui_toolkit_active_id(g) != field_im_id(id)) ui_toolkit_active_clear(g);
    set_text_caret(ctx, id, caret);
    text_field_keep_caret_on_focus(ctx, id);
    ui_focus_request(ctx, id);
}

}  // namespace zelto::shell
