#include "zelto/base/named_logger.hpp"

#include <spdlog/spdlog.h>

namespace zelto {

std::shared_ptr<spdlog::logger> named_logger(const std::string& name) {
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
