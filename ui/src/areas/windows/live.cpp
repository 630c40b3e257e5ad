// The live-session pump per window, over the engine's own live passes.
#include "windows/live.hpp"

#include <algorithm>

#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"

namespace zelto::shell {

namespace {

// A tab id can outlast its tab, so the pump asks this before it uses one.
bool tab_open(const Engine& e, std::uint64_t tab) {
    return std::ranges::any_of(e.tabs(), [&](const DocTab& t) { return t.id == tab; });
}

}  // namespace

bool EngineLiveSessionPump::has_recovered_changes(const Engine& e) const { return live_has_recoveries(e); }

// Recovery copies whose online file has come back from its server go in now.
void EngineLiveSessionPump::recover(Engine& e) { live_recover_pending(e); }

bool EngineLiveSessionPump::any_session(const Engine& e) const { return !e.live_state().sessions.empty(); }

void EngineLiveSessionPump::bookkeeping(Engine& e) { live_prune_sessions(e); }

std::vector<PumpedSession> EngineLiveSessionPump::pumped_sessions(const Engine& e) const {
    std::vector<PumpedSession> out;
    // Copied out in the map's order, so the caller can loop over the result while receiving adds
    // or drops sessions in the engine.
    for (const auto& [id, s] : e.live_state().sessions) out.push_back({id, s.tab});
    return out;
}

void EngineLiveSessionPump::receive(Engine& e, std::uint64_t session) { live_apply_incoming(e, session); }

std::optional<std::uint64_t> EngineLiveSessionPump::session_tab(const Engine& e, std::uint64_t session) const {
    const auto it = e.live_state().sessions.find(session);
    // A session that is gone and a session without a document give the same answer, none.
    return it == e.live_state().sessions.end() ? std::nullopt : it->second.tab;
}

void EngineLiveSessionPump::send_local_changes(Engine& e, std::uint64_t tab, const std::optional<std::string>& label) {
    live_send_local_changes(e, tab, label);
}

void EngineLiveSessionPump::after(Engine& e, std::uint64_t session) { live_send_presence(e, session); }

EngineLiveSessionPump& engine_live_session_pump() {
    // Stateless: one instance serves every window.
    static EngineLiveSessionPump pump;
    return pump;
}

std::vector<std::uint64_t> live_sessions_of_window(const UiState& ui, std::uint64_t window,
                                                   std::span<const PumpedSession> sessions) {
    std::vector<std::uint64_t> out;
    // The order of the tests matters: the tab is read only once it is known to be set, and its
    // window is asked for only while it is still open.
    for (const PumpedSession& s : sessions)
        if (s.tab && tab_open(ui_engine(ui), *s.tab) && window_of_tab(ui, *s.tab) == window) out.push_back(s.id);
    return out;
}

void shell_live_pump_window(UiState& ui, std::uint64_t window, LiveSessionPump& pump) {
    Engine& e = ui_engine(ui);
    // Comes before the session test, so recovered changes go in even when no session is left.
    if (pump.has_recovered_changes(e)) pump.recover(e);
    if (!pump.any_session(e)) return;
    pump.bookkeeping(e);
    // Listed after the bookkeeping, so that sessions pruned there are not served.
    const std::vector<PumpedSession> sessions = pump.pumped_sessions(e);
    // The ids are fixed before the first receive. A session that ends during the loop still gets
    // its turn, which is why its tab is looked up again below.
    for (std::uint64_t id : live_sessions_of_window(ui, window, sessions)) {
        pump.receive(e, id);
        // Receiving can end the session's document (a reload, a removal): nothing to send then.
        if (const auto tab = pump.session_tab(e, id); tab && tab_open(e, *tab)) pump.send_local_changes(e, *tab, std::nullopt);
        // Runs for every session served, also when its document has just closed and nothing was
        // sent.
        pump.after(e, id);
    }
}

}  // namespace zelto::shell
