// The live-session pump per window, and the pump's stand-in while the engine has no live sessions.
#include "zelto/ui/shell/windows/live.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zelto/base/internal_error.hpp"
#include "zelto/ui/shell/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto::shell {

namespace {

// Throws InternalError naming the step that was asked for. Being noreturn, it marks each caller
// below as ending there.
[[noreturn]] void no_session(std::string_view step) {
    throw InternalError(fmt::format("live-session pump stand-in: {} asked, but it has no sessions", step));
}

bool tab_open(const Engine& e, std::uint64_t tab) {
    return std::ranges::any_of(e.tabs, [&](const DocTab& t) { return t.id == tab; });
}

}  // namespace

void LiveSessionPumpStandIn::recover(Engine&) { no_session("recovery"); }
void LiveSessionPumpStandIn::bookkeeping(Engine&) { no_session("bookkeeping"); }
void LiveSessionPumpStandIn::receive(Engine&, std::uint64_t) { no_session("receive"); }
void LiveSessionPumpStandIn::send_local_changes(Engine&, std::uint64_t, const std::optional<std::string>&) {
    no_session("send");
}
void LiveSessionPumpStandIn::after(Engine&, std::uint64_t) { no_session("after-step"); }

LiveSessionPumpStandIn& live_session_pump_stand_in() {
    // Stateless: one instance serves every window.
    static LiveSessionPumpStandIn pump;
    return pump;
}

// Keeps the order of the sessions given. A session is left out if it has no tab, if its tab is no
// longer open, or if the tab belongs to another window.
std::vector<std::uint64_t> live_sessions_of_current_window(const UiState& ui, std::span<const PumpedSession> sessions) {
    std::vector<std::uint64_t> out;
    for (const PumpedSession& s : sessions)
        if (s.tab && tab_open(ui.engine, *s.tab) && tab_in_current_window(ui, *s.tab)) out.push_back(s.id);
    return out;
}

void shell_live_pump_window(UiState& ui, LiveSessionPump& pump) {
    Engine& e = ui.engine;
    // Comes before the session test, so recovered changes are handled even when no session is
    // left.
    if (pump.has_recovered_changes(e)) pump.recover(e);
    if (!pump.any_session(e)) return;
    pump.bookkeeping(e);
    // Listed after the bookkeeping and held locally, so the loop below keeps its own ids while
    // receive works on the engine.
    const std::vector<PumpedSession> sessions = pump.pumped_sessions(e);
    for (std::uint64_t id : live_sessions_of_current_window(ui, sessions)) {
        pump.receive(e, id);
        // Receiving can end the session's document (a reload, a removal): nothing to send then.
        if (const auto tab = pump.session_tab(e, id); tab && tab_open(e, *tab)) pump.send_local_changes(e, *tab, std::nullopt);
        // Runs even when the send was skipped because the document is gone.
        pump.after(e, id);
    }
}

}  // namespace zelto::shell
