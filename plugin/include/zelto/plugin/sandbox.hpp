#pragma once
// Instantiating a plugin module with the host functions of `zelto`, and running its `zelto_run` under the
// instance's limits. Requests for the engine are served by the run loop through `PluginHost`, between
// interpreter steps.
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/plugin/host.hpp"
#include "zelto/plugin/limits.hpp"
#include "zelto/plugin/widget.hpp"

namespace zelto {

class WasmExecution;
class WasmInstance;
struct PluginSandboxState;
class PluginRunning;

// What a run produced.
struct RunOutput {
    std::optional<WidgetRender> widget;
    std::string output;
    std::vector<std::string> logs;
    PanelState panel = PanelUntouched{};
    std::uint64_t fuel = 0;   // the fuel the run used
    std::uint32_t calls = 0;  // host calls
};

// One instance and its sandbox state; used by one run at a time.
class PluginInstance {
public:
    PluginInstance(PluginInstance&&) noexcept;
    PluginInstance& operator=(PluginInstance&&) noexcept;
    ~PluginInstance();

private:
    PluginInstance();
    friend std::expected<PluginInstance, SandboxError> plugin_sandbox_instantiate(std::span<const std::uint8_t>,
                                                                                  const PluginLimits&);
    friend std::expected<PluginRunning, SandboxError> plugin_sandbox_start(PluginInstance&, std::span<const std::uint8_t>);
    std::unique_ptr<WasmInstance> wasm_;
    std::unique_ptr<PluginSandboxState> state_;
    std::uint32_t run_func_ = 0;
};

// A run kept between the slices of fuel it is given, so that a long one can go on a frame's worth at a
// time while the window stays live: begun by plugin_sandbox_start, driven by plugin_sandbox_step until it
// ends. Its instance runs nothing else meanwhile and must outlive it (moving the instance is fine).
// Dropping a run that has not ended cancels it. The run's time limit counts only the time spent in its
// steps, not the time between them.
class PluginRunning {
public:
    PluginRunning(PluginRunning&&) noexcept;
    PluginRunning& operator=(PluginRunning&&) noexcept;
    ~PluginRunning();

    // The fuel spent so far, and all the run may spend.
    std::uint64_t fuel_used() const;
    std::uint64_t fuel_budget() const { return budget_; }
    bool ended() const { return exec_ == nullptr; }

private:
    PluginRunning();
    friend std::expected<PluginRunning, SandboxError> plugin_sandbox_start(PluginInstance&, std::span<const std::uint8_t>);
    friend std::optional<std::expected<RunOutput, SandboxError>> plugin_sandbox_step(PluginRunning&, std::uint64_t,
                                                                                     PluginHost&);
    PluginSandboxState* state_ = nullptr;
    std::unique_ptr<WasmExecution> exec_;
    std::uint64_t budget_ = 0;
    std::chrono::nanoseconds spent_{};
};

[[nodiscard]] std::expected<PluginInstance, SandboxError> plugin_sandbox_instantiate(std::span<const std::uint8_t> bytes,
                                                                                   const PluginLimits& limits);
// A whole run at once.
[[nodiscard]] std::expected<RunOutput, SandboxError> plugin_sandbox_run(PluginInstance& instance,
                                                                      std::span<const std::uint8_t> input,
                                                                      PluginHost& host);
// A run begun with the instance's whole budget and `input`; nothing of it runs yet.
[[nodiscard]] std::expected<PluginRunning, SandboxError> plugin_sandbox_start(PluginInstance& instance,
                                                                        std::span<const std::uint8_t> input);
// Runs about `fuel` more instructions of `run`, serving its host calls on the way: none while it goes on,
// else how it ended. An ended run answers that it was cancelled.
[[nodiscard]] std::optional<std::expected<RunOutput, SandboxError>> plugin_sandbox_step(PluginRunning& run,
                                                                                      std::uint64_t fuel,
                                                                                      PluginHost& host);

}  // namespace zelto
