/*
 * Holds the process-wide run time limit, bounds the fuel a caller may ask for, and words sandbox
 * errors for display. The defaults come from a fresh PluginLimits, so changing them there changes
 * them here.
 */
#include "zelto/plugin/limits.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "zelto/base/saturate.hpp"

namespace zelto {

namespace {

constexpr std::chrono::milliseconds kPluginShippedRunTime = PluginLimits{}.max_run_time;
constexpr std::chrono::milliseconds kPluginLongestRunTime = std::chrono::minutes(10);
// Atomic so that threads can read it while another sets it. Relaxed order is enough because no
// other data is published with it.
std::atomic<std::int64_t> plugin_run_time_ms{kPluginShippedRunTime.count()};

}  // namespace

std::chrono::milliseconds plugin_run_time_limit() {
    return std::chrono::milliseconds(plugin_run_time_ms.load(std::memory_order_relaxed));
}

// No value restores the shipped limit. From 1 ms to 10 minutes inclusive is accepted; otherwise
// the old limit stays and the result is false.
bool plugin_set_run_time_limit(std::optional<std::chrono::milliseconds> limit) {
    const std::chrono::milliseconds value = limit.value_or(kPluginShippedRunTime);
    if (value < std::chrono::milliseconds(1) || value > kPluginLongestRunTime) return false;
    plugin_run_time_ms.store(value.count(), std::memory_order_relaxed);
    return true;
}

// The default is the ceiling as well as the fallback. A request of 5 or -1 is raised to 1000
// before the cap, and NaN or infinity gives the default.
std::uint64_t plugin_fuel_budget(double requested) {
    const std::uint64_t def = PluginLimits{}.fuel;
    if (!std::isfinite(requested)) return def;
    return std::min(saturating_cast<std::uint64_t>(std::max(requested, 1000.0)), def);
}

std::string SandboxError::display() const {
    switch (kind) {
        case SandboxErrorKind::InvalidModule: return fmt::format("not a valid plugin module: {}", text);
        case SandboxErrorKind::OutOfFuel: return "the plugin ran out of its instruction budget (an endless loop?)";
        case SandboxErrorKind::OutOfMemory: return "the plugin used more than its memory limit";
        case SandboxErrorKind::Crashed: return fmt::format("the plugin crashed: {}", text);
        case SandboxErrorKind::OverLimit: return fmt::format("the plugin went over a limit: {}", text);
        case SandboxErrorKind::Failed: return text;
    }
    // Reached for a kind outside the enumerators.
    return text;
}

}  // namespace zelto
