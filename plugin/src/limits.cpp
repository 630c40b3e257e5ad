#include "zelto/plugin/limits.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "zelto/base/saturate.hpp"

namespace zelto {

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
    return text;
}

}  // namespace zelto
