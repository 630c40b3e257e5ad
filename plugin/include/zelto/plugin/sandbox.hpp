#pragma once
// Instantiating a plugin module with the host functions of `zelto`, and running its `zelto_run` under the
// instance's limits. Requests for the engine are served by the run loop through `PluginHost`, between
// interpreter steps.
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

class WasmInstance;
struct PluginSandboxState;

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
    friend std::expected<RunOutput, SandboxError> plugin_sandbox_run(PluginInstance&, std::span<const std::uint8_t>,
                                                                     PluginHost&);
    std::unique_ptr<WasmInstance> wasm_;
    std::unique_ptr<PluginSandboxState> state_;
    std::uint32_t run_func_ = 0;
};

[[nodiscard]] std::expected<PluginInstance, SandboxError> plugin_sandbox_instantiate(std::span<const std::uint8_t> bytes,
                                                                                   const PluginLimits& limits);
[[nodiscard]] std::expected<RunOutput, SandboxError> plugin_sandbox_run(PluginInstance& instance,
                                                                      std::span<const std::uint8_t> input,
                                                                      PluginHost& host);

}  // namespace zelto
