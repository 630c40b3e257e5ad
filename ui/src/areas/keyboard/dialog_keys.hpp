#pragma once
// Whether a dialog holds the window's keyboard this frame: while one does, keys go to it alone (or close
// it) and never reach the canvas or the panels behind it.
namespace zelto {
class UiContext;
}

namespace zelto::shell {

// The dialog host, for each dialog it draws whose window has the keyboard.
void dialog_keys_hold(UiContext& ctx);
// True when a dialog drawn in this frame of the current window holds the keyboard.
bool dialog_keys_held(UiContext& ctx);

}  // namespace zelto::shell
