/*
 * Marks a window's keyboard as held by stamping the toolkit's frame number in a slot of that
 * window; the mark lapses by itself on the next frame, and a query sees it only after the dialog
 * has been drawn.
 */
#include "keyboard/dialog_keys.hpp"

#include <imgui.h>

#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/store.hpp"

namespace zelto::shell {

namespace {

struct DialogKeysFrame {
    // Matches no frame count, so a new slot reads as not held.
    int frame = -1;
};

UiId dialog_keys_slot(UiContext& ctx) { return ui_id("dialog_keys_held", ctx.current_window()); }

}  // namespace

void dialog_keys_hold(UiContext& ctx) {
    if (!ImGui::GetCurrentContext()) return;
    ctx.store().get_or_create<DialogKeysFrame>(dialog_keys_slot(ctx)).frame = ImGui::GetFrameCount();
}

bool dialog_keys_held(UiContext& ctx) {
    // Without a toolkit frame no dialog was drawn.
    if (!ImGui::GetCurrentContext()) return false;
    const DialogKeysFrame* f = ctx.store().find<DialogKeysFrame>(dialog_keys_slot(ctx));
    return f && f->frame == ImGui::GetFrameCount();
}

}  // namespace zelto::shell
