#pragma once
// The export's named loggers ("zelto_pdf", "zelto_pdf::text"), made on first use with the default
// logger's sinks and level.
#include <memory>
#include <string>

#include <spdlog/spdlog.h>

namespace zelto {

inline std::shared_ptr<spdlog::logger> pdf_logger(const std::string& name) {
    if (auto l = spdlog::get(name)) return l;
    auto l = spdlog::default_logger()->clone(name);
    try {
        spdlog::register_logger(l);
    } catch (const spdlog::spdlog_ex&) {
        if (auto existing = spdlog::get(name)) return existing;
    }
    return l;
}

}  // namespace zelto
