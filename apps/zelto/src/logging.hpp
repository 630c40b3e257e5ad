#pragma once
// The program's log targets; spdlog stays behind this header.
#include <memory>

namespace spdlog {
class logger;
}

namespace zelto {

// Reads the filter from ZELTO_LOG (default "warn", "target=level" entries allowed) and the colour
// style from ZELTO_LOG_STYLE ("always", "never", else automatic). Records go to standard error.
void setup_logging();

std::shared_ptr<spdlog::logger> log_main();            // "zelto"
std::shared_ptr<spdlog::logger> log_services();        // "zelto::services"
std::shared_ptr<spdlog::logger> log_control();         // "zelto::control_server"
std::shared_ptr<spdlog::logger> log_window();          // "zelto::ui::window"

}  // namespace zelto
