#include "gui_program.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <signal.h>

#include <fmt/format.h>

#include "zelto/app/control.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/document/color.hpp"
#include "zelto/render/image_decode.hpp"
#include "reported_port.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kLongestWait{10};
// A wait ends at its time only after this many looks: on a loaded machine one frame can take longer than the
// whole time, and the state asked for comes a frame or two after the request that brings it.
constexpr int kFewestLooks = 5;

}  // namespace

GuiProgram::GuiProgram(const std::string& display, const std::string& state) {
    const fs::path appdata = dir_.path / "appdata";
    test::write(appdata / "Zelto" / "state.json", state);
    start(display, appdata, dir_.path / "data");
}

GuiProgram::GuiProgram(const std::string& display, const std::string& state, const fs::path& appdata) {
    if (!fs::exists(appdata / "Zelto" / "state.json")) test::write(appdata / "Zelto" / "state.json", state);
    // The data folder outlives the program too: the key of what it kept protected is there.
    start(display, appdata, appdata / "data-home");
}

GuiProgram::GuiProgram(const std::string& display, const std::string& state,
                       const std::function<void(const fs::path& home)>& prepare) {
    const fs::path appdata = dir_.path / "appdata";
    test::write(appdata / "Zelto" / "state.json", state);
    prepare(dir_.path);
    start(display, appdata, dir_.path / "data");
}

GuiProgram::GuiProgram(const std::string& display, const std::vector<std::string>& files, bool held_reads) {
    const fs::path appdata = dir_.path / "appdata";
    test::write(appdata / "Zelto" / "state.json", kTermsAcceptedState);
    start(display, appdata, dir_.path / "data", files, held_reads);
}

void GuiProgram::start(const std::string& display, const fs::path& appdata, const fs::path& data_home,
                       const std::vector<std::string>& files, bool held_reads) {
    const fs::path err = dir_.path / "stderr.txt";
    std::vector<std::string> env{"DISPLAY=" + display, "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "LIBGL_ALWAYS_SOFTWARE=1",
                                 "APPDATA=" + appdata.string(), "HOME=" + dir_.path.string(),
                                 "XDG_DATA_HOME=" + data_home.string(),
                                 "XDG_CONFIG_HOME=" + (dir_.path / "config").string(),
                                 std::string("ZELTO_CONTROL_TOKEN=") + kToken, "ASAN_OPTIONS=detect_leaks=0"};
    // Programs the test puts in its own bin folder (a recording link opener) come before the system's.
    const char* path = std::getenv("PATH");
    env.push_back("PATH=" + (dir_.path / "bin").string() + ":" + (path && *path ? path : "/usr/bin:/bin"));
    // The files named at start are read before the control port answers: only a hold set as it starts reaches them.
    env.push_back(held_reads ? "ZELTO_HOLD_FILE_READS=1" : "ZELTO_HOLD_FILE_READS");
    // Without a session bus the bus library would fork a launcher of its own from inside a program of
    // many threads; a sanitizer build can hang in such a child. A test without a bus names one that
    // is not there, which fails at once.
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); !bus || !*bus)
        env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_.path / "no-session-bus").string());
    std::vector<std::string> args{"--control", "0"};
    args.insert(args.end(), files.begin(), files.end());
    process_ = std::make_unique<testkit::ChildProcess>(ZELTO_APP_PATH, args, env, err);
    if (!process_->started()) return;
    const std::optional<std::uint16_t> port = test::await_control_port(err);
    if (!port) return;
    auto conn = std::make_unique<testkit::LineConnection>(*port, 300, std::chrono::milliseconds(50));
    if (!conn->connected()) return;
    conn_ = std::move(conn);
    port_ = *port;
    last_asked_ = std::chrono::steady_clock::now();
}

Json GuiProgram::reply(const std::string& method, const Json& params) {
    if (!conn_) return Json();
    cpu_at_ask_ = process_ && process_->pid() > 0 ? testkit::process_cpu_secs(process_->pid()) : 0;
    // The program closes a connection that stays silent for its limit, as a test does while its screen
    // reader waits for a late registry: a client that paused that long asks on a new one. A connection
    // closed sooner is the program's fault and stays a failed call.
    const auto now = std::chrono::steady_clock::now();
    if (now - last_asked_ >= kControlTimeout && conn_->closed_by_server()) {
        auto again = std::make_unique<testkit::LineConnection>(port_, 1, std::chrono::milliseconds(0));
        if (again->connected()) conn_ = std::move(again);
    }
    last_asked_ = now;
    const int id = next_id_++;
    Json line{{"id", id}, {"method", method}, {"params", params}, {"token", kToken}};
    if (!conn_->send(line.dump() + "\n")) return Json();
    const auto end = std::chrono::steady_clock::now() + reply_wait_;
    for (;;) {
        auto text = conn_->read_line(end);
        if (!text) return Json();
        Json r = json_parse_or_discarded(*text);
        // The program answers every request in turn, so an answer to an earlier id is one a call gave up
        // on (a request parked past the wait): it answers nothing asked now.
        if (r.is_object() && r.contains("id") && r["id"].is_number_integer() && r["id"].get<int>() < id) continue;
        return r;
    }
}

// The end of what the program wrote to stderr, to show with a failed call.
std::string GuiProgram::stderr_tail() const {
    std::ifstream in(dir_.path / "stderr.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    constexpr std::size_t kTail = 4000;
    return text.size() > kTail ? text.substr(text.size() - kTail) : text;
}

Json GuiProgram::call(const std::string& method, const Json& params, std::source_location where) {
    Json r = reply(method, params);
    if (r.is_object() && r.value("ok", false)) {
        Json result = r.contains("result") ? std::move(r["result"]) : Json();
        if (method == "ui.inspect" && result.is_object() && result.contains("framesDrawn") &&
            result["framesDrawn"].is_number_unsigned())
            last_frames_ = result["framesDrawn"].get<std::uint64_t>();
        return result;
    }
    const std::string asked = method + " " + params.dump();
    // No answer in time, or the program's own time-out: what kept it is the question.
    const bool stalled = !r.is_object() || r.value("error", "").starts_with("timed out waiting for the UI");
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << asked << " -> " << (r.is_null() ? std::string("no answer") : r.dump())
        << (stalled ? "\n" + stall_report() : std::string()) << "\nprogram's stderr:\n" << stderr_tail();
    throw CallFailed("the call " + asked + " failed (reported above)");
}

Json GuiProgram::execute(const std::string& command, const Json& params, std::source_location where) {
    return call("engine.execute", Json{{"command", command}, {"params", params}}, where);
}

std::string GuiProgram::stall_report() {
    std::string out;
    const pid_t pid = process_ ? process_->pid() : 0;
    const std::string proc = "/proc/" + std::to_string(pid);
    const char state = pid > 0 ? testkit::process_state(pid) : '\0';
    if (state == '\0' || state == 'Z') {
        out = "the program has ended";
    } else {
        const double cpu = testkit::process_cpu_secs(pid);
        std::ifstream status(proc + "/status");
        std::uint64_t rss_kb = 0;
        for (std::string l; std::getline(status, l);)
            if (l.starts_with("VmRSS:")) rss_kb = std::strtoull(l.c_str() + 6, nullptr, 10);
        out = fmt::format("the program (pid {}) lives, state {} ({}), {:.1f} s of CPU, {:.1f} s of it since the request, "
                          "{} MiB resident",
                          pid, state,
                          state == 'D'                  ? "waiting on the disk or for memory"
                          : state == 'R'                ? "running"
                          : state == 'T' || state == 't' ? "stopped"
                                                         : "asleep",
                          cpu, cpu - cpu_at_ask_, rss_kb / 1024);
        // The frame counter, asked on a connection of its own for a short while: a window that still
        // draws frames answers.
        testkit::LineConnection other(port_, 1, std::chrono::milliseconds(0), std::chrono::seconds(10));
        const Json look{{"id", 1}, {"method", "ui.inspect"}, {"params", Json::object()}, {"token", kToken}};
        std::optional<std::string> text = other.connected() ? other.ask(look.dump()) : std::nullopt;
        const Json seen = text ? json_parse_or_discarded(*text) : Json();
        const Json frames = seen.is_object() && seen.contains("result") ? seen["result"].value("framesDrawn", Json()) : Json();
        const std::string before = last_frames_ ? std::to_string(*last_frames_) : std::string("unknown");
        if (frames.is_number_unsigned())
            out += fmt::format("; frames drawn: {} at the last look, {} now ({})", before, frames.get<std::uint64_t>(),
                               last_frames_ && frames.get<std::uint64_t>() == *last_frames_ ? "still" : "moving");
        else
            out += fmt::format("; frames drawn: {} at the last look, and no look answered within 10 s (still)", before);
    }
    std::ifstream meminfo("/proc/meminfo");
    std::uint64_t total_kb = 0, available_kb = 0;
    for (std::string l; std::getline(meminfo, l);) {
        if (l.starts_with("MemTotal:")) total_kb = std::strtoull(l.c_str() + 9, nullptr, 10);
        if (l.starts_with("MemAvailable:")) available_kb = std::strtoull(l.c_str() + 13, nullptr, 10);
    }
    std::ifstream loadavg("/proc/loadavg");
    double load = 0;
    loadavg >> load;
    return out + fmt::format("; memory available {} MiB of {} MiB; load {:.1f}", available_kb / 1024, total_kb / 1024, load);
}

std::optional<Pixmap> GuiProgram::screenshot(const std::string& name, std::optional<std::uint64_t> window) {
    const fs::path path = dir_.path / (name + ".png");
    Json params{{"path", path.string()}};
    if (window) params["window"] = *window;
    Json r = call("ui.screenshot", params);
    if (!r.is_object()) return std::nullopt;
    // Kept for a person to look at when ZELTO_GUI_SHOTS names a folder.
    if (const char* keep = std::getenv("ZELTO_GUI_SHOTS")) {
        std::error_code ec;
        fs::copy_file(path, fs::path(keep) / path.filename(), fs::copy_options::overwrite_existing, ec);
    }
    // Read whole, not a byte at a time: a window's image is megabytes.
    const auto bytes = file_read(path.string());
    if (!bytes) return std::nullopt;
    auto decoded = render_decode_image(*bytes, ColorProfile::srgb);
    if (!decoded) return std::nullopt;
    return std::move(decoded->pixmap);
}

std::uint64_t GuiProgram::frames_drawn() {
    const Json s = call("ui.inspect");
    return s.is_object() && s["framesDrawn"].is_number_unsigned() ? s["framesDrawn"].get<std::uint64_t>() : 0;
}

bool GuiProgram::closed_by_program() { return conn_ && conn_->closed_by_server(); }

// Every look is answered in a frame of its own, so these loops pace themselves by the window's frames.
Json GuiProgram::inspect_until(const std::function<bool(const Json&)>& ok) {
    return inspect_until(ok, kLongestWait);
}

Json GuiProgram::inspect_until(const std::function<bool(const Json&)>& ok, std::chrono::milliseconds longest,
                               std::atomic<bool>* looking) {
    const auto end = std::chrono::steady_clock::now() + longest;
    if (looking) looking->store(true);
    Json s;
    for (int look = 1; ready(); ++look) {
        s = call("ui.inspect");
        if (s.is_object() && ok(s)) return s;
        if (std::chrono::steady_clock::now() > end && (look >= kFewestLooks || !s.is_object())) break;
    }
    ADD_FAILURE() << "the interface never reached the state asked for: " << s.dump();
    return s;
}

Json newest_toast(const Json& snapshot) {
    const Json& recent = snapshot.is_object() && snapshot.contains("toasts") ? snapshot["toasts"]["recent"] : Json();
    return recent.is_array() && !recent.empty() ? recent.back() : Json(nullptr);
}

bool live_in_front(const Json& snapshot) {
    if (!snapshot.is_object() || !snapshot.contains("live") || !snapshot.contains("tabs")) return false;
    const Json& tabs = snapshot["tabs"];
    return snapshot["live"].value("status", "") == "live" && tabs.is_array() && !tabs.empty() &&
           tabs.back().value("live", Json()).is_string();
}

std::vector<std::string> toasts_since(const Json& snapshot, std::uint64_t before) {
    std::vector<std::string> out;
    if (!snapshot.is_object() || !snapshot.contains("toasts")) return out;
    const Json& log = snapshot["toasts"];
    const std::uint64_t count = log["count"].get<std::uint64_t>();
    const Json& recent = log["recent"];
    const std::uint64_t fresh = std::min<std::uint64_t>(count > before ? count - before : 0, recent.size());
    for (std::size_t i = recent.size() - fresh; i < recent.size(); ++i) out.push_back(recent[i].get<std::string>());
    return out;
}

std::uint64_t GuiProgram::toasts_set() {
    const Json s = call("ui.inspect");
    return s.is_object() && s.contains("toasts") ? s["toasts"]["count"].get<std::uint64_t>() : 0;
}

std::string GuiProgram::toast_after(std::uint64_t before) {
    const Json s = inspect_until([&](const Json& j) { return !toasts_since(j, before).empty(); });
    const std::vector<std::string> fresh = toasts_since(s, before);
    return fresh.empty() ? std::string() : fresh.back();
}

void GuiProgram::await_frames(std::uint64_t count) {
    const std::uint64_t want = frames_drawn() + count;
    inspect_until([&](const Json& s) { return s["framesDrawn"].get<std::uint64_t>() >= want; });
}

bool GuiProgram::frames_until(const std::function<bool()>& ok, std::chrono::milliseconds longest, int fewest,
                              std::uint64_t step) {
    const auto end = std::chrono::steady_clock::now() + longest;
    for (int look = 1; ready(); ++look) {
        if (ok()) return true;
        if (look >= fewest && std::chrono::steady_clock::now() > end) break;
        await_frames(step);
    }
    return false;
}

void GuiProgram::settle() {
    await_frames(2);
    // A repaint asked within this long is part of what was sent (a fade, a picture on its way); a
    // caret's blink or the autosave timer is not. A window that asks for every frame (a drag that
    // scrolls, a running animation) has drawn what was sent once a few more frames went by.
    constexpr double kSoon = 0.3;
    constexpr int kLooks = 30;
    // The canvas's image comes from its render worker, which a busy machine can hold up for many frames;
    // while the window asks for nothing else, a look that finds the worker still on it is not counted.
    const auto worker_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int look = 0; look < kLooks && ready(); ++look) {
        const Json s = call("ui.inspect");
        if (!s.is_object()) return;
        const Json& ask = s["repaint"];
        if (ask["now"] == true || (ask["after"].is_number() && ask["after"].get<double>() < kSoon)) continue;
        if (s["canvas"]["rendering"] != true || std::chrono::steady_clock::now() > worker_end) return;
        --look;
    }
}

int GuiProgram::wait_exit(std::chrono::seconds limit) {
    conn_.reset();
    return process_->wait(limit);
}

int GuiProgram::pid() const { return process_ ? static_cast<int>(process_->pid()) : 0; }

void GuiProgram::kill() {
    conn_.reset();
    if (!process_ || process_->pid() <= 0) return;
    ::kill(process_->pid(), SIGKILL);
    (void)process_->wait(std::chrono::seconds(60));
}

Rgb pixel_at(const Pixmap& image, double x, double y) {
    const auto px = static_cast<std::int64_t>(std::floor(x)), py = static_cast<std::int64_t>(std::floor(y));
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return {};
    const std::uint8_t* p = image.pixel(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py));
    return {p[0], p[1], p[2]};
}

bool any_near(const Pixmap& shot, double x0, double y0, double x1, double y1, std::uint32_t colour) {
    for (double y = y0; y < y1; y += 1)
        for (double x = x0; x < x1; x += 1)
            if (color_near(shot, x, y, colour, 24)) return true;
    return false;
}

ColourCheck color_near(const Pixmap& image, double x, double y, std::uint32_t expected, int tolerance) {
    const Rgb got = pixel_at(image, x, y), want = rgb(expected);
    const bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                    std::abs(got.b - want.b) <= tolerance;
    return ColourCheck{ok, x, y, got, expected};
}

ColourCheck::operator ::testing::AssertionResult() const {
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fmt::format("at ({}, {}): #{:02X}{:02X}{:02X}, expected #{:06X}", x, y, got.r,
                                                        got.g, got.b, expected);
}

}  // namespace zelto::gui_test
