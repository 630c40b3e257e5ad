#pragma once
// Named loggers of the engine ("zelto_engine::guard", "zelto_engine::cmd"), created on first use
// with the default logger's sinks and level.
#include <memory>
#include <string>

#include <spdlog/spdlog.h>

namespace zelto {

inline std::shared_ptr<spdlog::logger> engine_logger(const std::string& name) {
    if (auto l = spdlog::get(name)) return l;
    auto l = spdlog::default_logger()->clone(name);
    try {
        spdlog::register_logger(l);
    } catch (const spdlog::spdlog_ex&) {
        // Registered meanwhile by another caller: use that one.
        if (auto existing = spdlog::get(name)) return existing;
    }
    return l;
}

}  // namespace zelto
