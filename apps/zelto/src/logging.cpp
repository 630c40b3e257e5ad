/*
 * Hands out spdlog loggers by target name and keeps them in spdlog's own registry. The log_
 * functions go through one lookup that builds a logger on the first request, and the loggers it
 * builds share one sink, so the colour choice is read from the environment a single time. Setup
 * loads the level filter before it creates the four fixed targets.
 */
#include "logging.hpp"

#include <cstdlib>
#include <mutex>
#include <string>

#include <spdlog/cfg/helpers.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace zelto {
namespace {

std::once_flag g_setup;
spdlog::sink_ptr g_sink;

spdlog::sink_ptr sink() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto mode = spdlog::color_mode::automatic;
        if (const char* s = std::getenv("ZELTO_LOG_STYLE")) {
            std::string v = s;
            if (v == "always") mode = spdlog::color_mode::always;
            else if (v == "never") mode = spdlog::color_mode::never;
        }
        g_sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(mode);
    });
    return g_sink;
}

std::shared_ptr<spdlog::logger> named(const std::string& name) {
    static std::mutex m;
    // Lookup and creation are one step under this lock: two threads asking for a new name could
    // otherwise both register it, and spdlog throws on a name already registered.
    std::lock_guard lock(m);
    if (auto l = spdlog::get(name)) return l;
    auto l = std::make_shared<spdlog::logger>(name, sink());
    // Levels from the filter apply to loggers registered after it was loaded.
    spdlog::initialize_logger(l);
    if (auto existing = spdlog::get(name)) return existing;
    return l;
}

}  // namespace

void setup_logging() {
    std::call_once(g_setup, [] {
        // A filter such as "zelto=debug" names no global level, so the other targets stay at this
        // one.
        spdlog::set_level(spdlog::level::warn);
        const char* filter = std::getenv("ZELTO_LOG");
        spdlog::cfg::helpers::load_levels(filter && *filter ? filter : "warn");
        for (const char* n : {"zelto", "zelto::services", "zelto::control_server", "zelto::ui::window"}) named(n);
    });
}

std::shared_ptr<spdlog::logger> log_main() { return named("zelto"); }
std::shared_ptr<spdlog::logger> log_services() { return named("zelto::services"); }
std::shared_ptr<spdlog::logger> log_control() { return named("zelto::control_server"); }
std::shared_ptr<spdlog::logger> log_window() { return named("zelto::ui::window"); }
std::shared_ptr<spdlog::logger> log_target(std::string_view name) { return named(std::string(name)); }

}  // namespace zelto
