#pragma once
// The keyboard of the main window: every frame's key presses, clipboard and input-method events
// turned into actions on the canvas or on the text being edited. Chords come from the engine's
// action table; this module owns only what the table cannot say (the keyboard selection box, arrow
// nudging and panning, clipboard events, digit keys and the keys of a text-editing session).
#include <optional>
#include <span>
#include <string_view>

#include "zelto/engine/app_actions.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/event.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// The frame's input as the dispatcher sees it, copied out of the toolkit.
struct KeyFrame {
    std::span<const UiEvent> events;  // in arrival order
    double time = 0;                  // the input clock, seconds
    bool mac = false;                 // the program runs on a Mac
    bool triple_click = false;        // the primary button was triple-clicked this frame
    std::optional<UiVec2> pointer;
    UiContext* ctx = nullptr;         // the window's memory, for the colour popup's selected stop
};

// The chord of a pressed key: cmd is Command or the Mac's Cmd key, and shift is dropped for a
// punctuation key that the layout needs shift to type (the physical key differs from the logical).
PressedMods key_chord_mods(const UiEvent& e);

// The whole dispatcher for one of the window's frames. `skip`: keyboard focus left the
// accessibility anchor for another widget (the main layout works it out); only the action table's
// chords (Ctrl, Cmd or Alt held) are then dispatched, and none while a field is being edited.
void handle_keyboard_shortcuts(WindowFrame wf, UiContext& ctx, bool skip);
// The home screen's keys: the action table's chords for actions that need no document (Preferences,
// opening a file), unless a dialog, a popup or a field being typed in holds the keyboard.
void handle_home_shortcuts(WindowFrame wf, UiContext& ctx);
// The part after the focus checks, on input already copied out of the toolkit.
void keyboard_dispatch(WindowFrame wf, const KeyFrame& frame);

// Runs one action id of the action table, handling Escape, Delete and Enter itself.
void shell_run_key_action(WindowFrame wf, std::string_view id);
// A digit key sets the selection's opacity; two digits within 0.6 s set a percentage. True when used.
bool handle_number_key(WindowFrame wf, std::string_view key, double time);

// Seconds within which a second digit joins the first.
inline constexpr double kNumberKeyPairSeconds = 0.6;

}  // namespace zelto::shell

namespace zelto::shell {

// A tool operation waiting to be finished (a pen path being drawn).
bool tool_operation_pending(const Engine& e);
// Finishes it on the window's tab as the pen tool does (Enter).
[[nodiscard]] CmdStatus tool_finish_pending(Engine& e, TabId tab);

}  // namespace zelto::shell
