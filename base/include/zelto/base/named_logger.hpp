#pragma once
// A named logger ("zelto_engine::cmd", "zelto_pdf", ...) made on first use with the default logger's
// sinks and level, so libraries log under their own names wherever the program sends its log.
#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace zelto {

std::shared_ptr<spdlog::logger> named_logger(const std::string& name);

}  // namespace zelto
