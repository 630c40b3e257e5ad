#pragma once
// The sandbox's data for one instance, shared by the run loop and the host functions.
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "zelto/plugin/host.hpp"
#include "zelto/plugin/limits.hpp"
#include "zelto/plugin/sandbox.hpp"
#include "zelto/plugin/wasm/instance.hpp"

namespace zelto {

struct PluginSandboxState {
    RunOutput output;
    std::optional<SandboxError> pending_error;
    std::optional<PendingRequest> pending;
    std::string reply;
    PluginLimits limits;
    std::uint64_t log_bytes = 0;
    std::uint64_t fuel = 0;  // the store's remaining fuel
    // The time the start function took, charged to the first run's time limit.
    std::chrono::nanoseconds start_spent{};
};

inline constexpr std::string_view kHostCalledOutsideRun = "a host function was called outside zelto_run";

// A host function's result: its one value or none, or the error that stops the call. A suspending function
// leaves its request in the state and fails with `kHostCalledOutsideRun`.
using PluginHostResult = std::expected<std::optional<WasmValue>, WasmError>;

// `fn` indexes the host function table.
PluginHostResult plugin_host_dispatch(PluginSandboxState& state, WasmInstance& instance, std::size_t fn,
                                      std::span<const WasmValue> args);

// The error a run or an instantiation ends with.
SandboxError plugin_error_from_trap(PluginSandboxState& state, const WasmError& error, bool at_instantiation);

// Replaces the reply buffer and answers its length.
std::int32_t plugin_set_reply(PluginSandboxState& state, std::string bytes);

}  // namespace zelto
