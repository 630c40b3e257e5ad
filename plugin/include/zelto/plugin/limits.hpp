#pragma once
// The limits of one plugin instance and its runs, and the sandbox's error.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace zelto {

// The most memory one plugin instance's module may grow to.
inline constexpr std::uint64_t kPluginMaxMemoryBytes = 64ull << 20;

struct PluginLimits {
    std::uint64_t fuel = 1'000'000'000;
    std::uint64_t host_call_fuel = 10'000;
    std::uint64_t max_memory_bytes = kPluginMaxMemoryBytes;
    std::uint64_t max_module_bytes = 16'777'216;
    std::uint32_t max_host_calls = 100'000;
    std::uint64_t max_string_bytes = 16'777'216;
    std::uint64_t max_log_lines = 1000;
    std::uint64_t max_log_line_bytes = 8192;
    std::uint64_t max_log_bytes = 1'048'576;
    // Wall-clock time of one run, looked at between host calls and every million instructions: the
    // fuel alone lets an endless loop hold the engine for seconds.
    std::chrono::milliseconds max_run_time{3000};
    // What one run may add through host calls: layers in the open documents, and bytes of command
    // arguments and results. Past them it ends and its changes are undone.
    std::uint64_t max_added_nodes = 200'000;
    std::uint64_t max_call_bytes = 256ULL << 20;
};

// The run-time limit the program's runs get: `max_run_time` unless the program's controller set another for
// the process (window tests on shared cores, which stretch a run's slices past it before a click lands).
std::chrono::milliseconds plugin_run_time_limit();
// From 1 ms to 10 minutes (false outside); none goes back to `max_run_time`.
bool plugin_set_run_time_limit(std::optional<std::chrono::milliseconds> limit);

// A caller's fuel budget: at least 1000 and never above the default, so a caller can only lower it. A number
// that is not finite leaves the default.
std::uint64_t plugin_fuel_budget(double requested);

enum class SandboxErrorKind : std::uint8_t { InvalidModule, OutOfFuel, OutOfMemory, Crashed, OverLimit, Failed };

struct SandboxError {
    SandboxErrorKind kind = SandboxErrorKind::InvalidModule;
    std::string text;  // InvalidModule, Crashed, OverLimit and Failed

    static SandboxError invalid_module(std::string t) { return {SandboxErrorKind::InvalidModule, std::move(t)}; }
    static SandboxError out_of_fuel() { return {SandboxErrorKind::OutOfFuel, {}}; }
    static SandboxError out_of_memory() { return {SandboxErrorKind::OutOfMemory, {}}; }
    static SandboxError crashed(std::string t) { return {SandboxErrorKind::Crashed, std::move(t)}; }
    static SandboxError over_limit(std::string t) { return {SandboxErrorKind::OverLimit, std::move(t)}; }
    static SandboxError failed(std::string t) { return {SandboxErrorKind::Failed, std::move(t)}; }

    // The text shown to the user, after the plugin's name.
    std::string display() const;
    bool operator==(const SandboxError&) const = default;
};

}  // namespace zelto
