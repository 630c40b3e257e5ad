#pragma once
// The program's log targets; spdlog stays behind this header.
#include <memory>
#include <string_view>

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
// Any target by name ("zelto_ui", "zelto_ui::render_worker"), made on first use.
std::shared_ptr<spdlog::logger> log_target(std::string_view name);

}  // namespace zelto
