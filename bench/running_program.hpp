/*
 * Starts the app as a child process, keeps one connection to it and turns each request into a line
 * of JSON and its reply into a value. execute() wraps its command for call(), which sends it
 * through ask(). A missing or unreadable reply comes back as null, so callers check the value they
 * get. The folder, process and connection are set up in that order and taken down in reverse.
 */
#pragma once
// The real program in an offscreen window with its own empty config folder, reached through its
// control port.
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/testkit/loopback.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::bench {

struct RunningProgram {
    std::filesystem::path dir;
    // Optional, like the connection, so that the destructor can end each at a chosen moment.
    std::optional<testkit::ChildProcess> program;
    std::optional<testkit::LineConnection> conn;
    int next_id = 1;

    explicit RunningProgram(std::uint16_t port) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("zelto-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        // Each per-user folder variable points into `dir`, so the run neither reads nor changes
        // the user's own settings.
        program.emplace(ZELTO_APP_PATH, std::vector<std::string>{"--control", std::to_string(port)},
                        std::vector<std::string>{"SDL_VIDEODRIVER=offscreen", "APPDATA=" + (dir / "appdata").string(),
                                                 "HOME=" + dir.string(), "XDG_DATA_HOME=" + (dir / "data").string(),
                                                 "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                                 "ASAN_OPTIONS=detect_leaks=0"});
        conn.emplace(port, 20000, std::chrono::microseconds(500));
    }
    std::string ask(const std::string& line) { return conn->ask(line).value_or(""); }
    // A method's result; {error} or null when the request failed.
    Json call(const std::string& method, const Json& params = Json::object()) {
        const Json line{{"id", next_id++}, {"method", method}, {"params", params}};
        // With exceptions off, bad or empty text parses to a discarded value, which is not an
        // object and so ends as null below.
        const Json r = Json::parse(ask(line.dump()), nullptr, false);
        if (r.is_object() && r.value("ok", false) && r.contains("result")) return r["result"];
        return r.is_object() && r.contains("error") ? Json{{"error", r["error"]}} : Json();
    }
    Json execute(const std::string& command, const Json& params = Json::object()) {
        return call("engine.execute", Json{{"command", command}, {"params", params}});
    }
    // The quit request needs the connection, so it goes out before the reset. The folder goes
    // last, once the process can no longer write to it, and the error code keeps a failed removal
    // from throwing out of the destructor.
    ~RunningProgram() {
        if (conn->connected()) ask(R"({"method":"app.quit","params":{"force":true}})");
        conn.reset();
        program->wait(std::chrono::seconds(5));
        program.reset();  // killed if it did not quit in time
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace zelto::bench
