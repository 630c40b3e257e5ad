/*
 * Assembles a new interface state and defines how the engine inside it survives moves.
 */
#include "zelto/ui/state/state.hpp"

#include <utility>

#include "zelto/engine/engine.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/host/worker_failures.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/versions.hpp"

namespace zelto::shell {

UiState new_ui_state(Engine engine, std::unique_ptr<ShellHost> host) {
    UiState ui;
    ui.engine = std::move(engine);
    ui.main_window = window_state_default();
    // A null host is replaced by ShellHostUnavailable, so the new state starts with a host object.
    ui.host = host ? std::move(host) : std::make_unique<ShellHostUnavailable>();
    ui.worker_failures = std::make_shared<WorkerFailures>();
    return ui;
}

UiEngineHold::UiEngineHold() : engine_box(std::make_unique<Engine>()), engine(*engine_box) {}
// The engine member is a reference bound to this object's own box, so the contents move into a new
// box and the source keeps its box.
UiEngineHold::UiEngineHold(UiEngineHold&& other) noexcept
    : engine_box(std::make_unique<Engine>(std::move(other.engine))), engine(*engine_box) {}
UiEngineHold& UiEngineHold::operator=(UiEngineHold&& other) noexcept {
    // A reference can't be rebound, so assignment moves the engine's contents and both boxes stay
    // put.
    if (this != &other) engine = std::move(other.engine);
    return *this;
}
UiEngineHold::~UiEngineHold() = default;

UiState::UiState() = default;
UiState::UiState(UiState&&) noexcept = default;
UiState& UiState::operator=(UiState&&) noexcept = default;
UiState::~UiState() = default;

}  // namespace zelto::shell
