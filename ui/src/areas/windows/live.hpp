#pragma once
// The live-session pump run per window: each window's frame pumps only the sessions whose documents
// belong to it, so a session is served once per round of frames and by the window that shows it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// A session the engine's pump steps over, with the tab its document is open in (none: no document).
struct PumpedSession {
    std::uint64_t id = 0;
    std::optional<std::uint64_t> tab;
};

// The engine's live-session pump, step by step.
class LiveSessionPump {
public:
    virtual ~LiveSessionPump() = default;
    virtual bool has_recovered_changes(const Engine& e) const = 0;
    virtual void recover(Engine& e) = 0;
    virtual bool any_session(const Engine& e) const = 0;
    virtual void bookkeeping(Engine& e) = 0;
    // The sessions that pass the engine pump's own session test, in its order.
    virtual std::vector<PumpedSession> pumped_sessions(const Engine& e) const = 0;
    virtual void receive(Engine& e, std::uint64_t session) = 0;
    // The tab the session's document is open in now (receiving may have closed it).
    virtual std::optional<std::uint64_t> session_tab(const Engine& e, std::uint64_t session) const = 0;
    virtual void send_local_changes(Engine& e, std::uint64_t tab, const std::optional<std::string>& label) = 0;
    virtual void after(Engine& e, std::uint64_t session) = 0;
};

// The engine's own pump: its sessions in id order, each step one of the engine's live passes.
class EngineLiveSessionPump final : public LiveSessionPump {
public:
    bool has_recovered_changes(const Engine& e) const override;
    void recover(Engine& e) override;
    bool any_session(const Engine& e) const override;
    void bookkeeping(Engine& e) override;
    std::vector<PumpedSession> pumped_sessions(const Engine& e) const override;
    void receive(Engine& e, std::uint64_t session) override;
    std::optional<std::uint64_t> session_tab(const Engine& e, std::uint64_t session) const override;
    void send_local_changes(Engine& e, std::uint64_t tab, const std::optional<std::string>& label) override;
    void after(Engine& e, std::uint64_t session) override;
};
EngineLiveSessionPump& engine_live_session_pump();

// The ids of the sessions whose document belongs to the window (0: the main one), in the pump's order.
std::vector<std::uint64_t> live_sessions_of_window(const UiState& ui, std::uint64_t window,
                                                   std::span<const PumpedSession> sessions);
// One window's share of the pump: recovery, bookkeeping, then receive, send and after-step for each
// of its sessions.
void shell_live_pump_window(UiState& ui, std::uint64_t window, LiveSessionPump& pump);

}  // namespace zelto::shell
