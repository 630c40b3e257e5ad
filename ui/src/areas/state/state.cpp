/*
 * Builds the interface state around an engine and gives the panels narrow access to that engine's
 * live session data. A UiState starts with its engine moved in, then gets its window state, host
 * and failure record. Live lookups go from a window to its tab and on to a session, with the idle
 * session as the fallback. The openers only set form state and focus flags in `ui.live`; they run
 * no command themselves.
 */
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/state_with_document.hpp"

#include <utility>

#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/collab_net/link/network_link.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "host/worker_failures.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/plugin_form.hpp"

namespace zelto::shell {

UiState new_ui_state(Engine engine, std::unique_ptr<ShellHost> host) {
    UiState ui;
    ui.engine = std::move(engine);
    // The interface runs a widget's click as it runs every plugin: a slice a frame.
    engine_set_widget_clicks_sliced(ui.engine, true);
    ui.main_window = window_state_default();
    // A null host is replaced here, so code calling through `ui.host` finds an object even when no
    // platform host was given.
    ui.host = host ? std::move(host) : std::make_unique<ShellHostUnavailable>();
    ui.worker_failures = std::make_shared<WorkerFailures>();
    return ui;
}

UiState new_ui_state(Document doc, std::unique_ptr<ShellHost> host) {
    return new_ui_state(engine_new_with_document(std::move(doc)), std::move(host));
}

// `engine` is a reference into `engine_box`, so the box has to be declared before it: members are
// initialised in declaration order.
UiEngineHold::UiEngineHold() : engine_box(std::make_unique<Engine>()), engine(*engine_box) {}
// The engine's value moves into a new box. `other` keeps its own box, so its reference still names
// an Engine.
UiEngineHold::UiEngineHold(UiEngineHold&& other) noexcept
    : engine_box(std::make_unique<Engine>(std::move(other.engine))), engine(*engine_box) {}
UiEngineHold& UiEngineHold::operator=(UiEngineHold&& other) noexcept {
    // A reference can't be rebound, so the engine is moved into the existing box and its address
    // stays the same.
    if (this != &other) engine = std::move(other.engine);
    return *this;
}
UiEngineHold::~UiEngineHold() = default;

Engine& ui_engine(UiState& ui) { return ui.engine; }
const Engine& ui_engine(const UiState& ui) { return ui.engine; }

UiState::UiState() = default;
UiState::UiState(UiState&&) noexcept = default;
UiState& UiState::operator=(UiState&&) noexcept = default;
UiState::~UiState() = default;

// ---- The live parts: which session a window shows, and the openers the effects and menu actions call.

const zelto::LiveState& live_state_of(const UiState& ui) { return ui.engine.live_state(); }
void live_set_cursor(UiState& ui, std::uint64_t session, std::optional<std::pair<double, double>> at) {
    ui.engine.set_live_cursor(session, at);
}
const zelto::Prefs& live_prefs_of(const UiState& ui) { return ui.engine.prefs(); }
std::optional<std::string> live_notice_take(UiState& ui) { return ui.engine.take_notice(); }
// On the drawn window's tab, as the window's other commands: a chat or join from a second window is that
// window's, not the main window's.
zelto::CmdResult live_execute(UiState& ui, std::uint64_t window, std::string_view id, const Json& args) {
    return shell::shell_execute(ui, window, id, args);
}


// A tab may still map to a session id that the engine no longer holds. The second check turns that
// case into nullopt, which is what lets live_open_session call at() without it throwing.
std::optional<std::uint64_t> live_open_session_id(const UiState& ui, std::uint64_t window) {
    const DocTab* tab = window_tab(ui, window);
    const auto id = live_session_of_tab(ui.engine.live_state(), tab ? std::optional<std::uint64_t>(tab->id) : std::nullopt);
    if (!id || !ui.engine.live_state().sessions.contains(*id)) return std::nullopt;
    return id;
}

const zelto::LiveSession& live_open_session(const UiState& ui, std::uint64_t window) {
    const auto id = live_open_session_id(ui, window);
    return id ? ui.engine.live_state().sessions.at(*id) : ui.engine.live_state().idle_session;
}

void live_chat_box_open(WindowFrame wf) {
    UiState& ui = wf.app;
    // A box already being edited is kept, so opening again doesn't replace what the user is
    // typing.
    if (ui.live.chat_box && ui.live.chat_box->editing) return;
    ui.live.chat_box = CursorChatBox{std::nullopt, live_open_session(ui, wf.window).own_chat, true};
    ui.live.chat_box_focus = true;
}

void live_join_dialog_open(UiState& ui, std::string text) {
    ui.live.join_dialog_text = std::move(text);
    ui.live.join_dialog_focus = true;
    // A host left from an earlier opening must not carry over to the new text.
    ui.live.join_dialog_host.reset();
}

bool live_publish_form_open(WindowFrame wf) {
    UiState& ui = wf.app;
    // Without an available link the form is left untouched, and false tells the caller that
    // nothing opened.
    if (!ui.engine.live_state().link || !ui.engine.live_state().link->is_available()) return false;
    const DocTab* tab = wf.tab();
    ui.live.publish_form = PublishForm{wf.win.live.publish_server_last, tab ? tab->document->name : std::string(), std::nullopt, false, false, {}};
    ui.live.publish_dialog_opened = true;
    return true;
}

}  // namespace zelto::shell
