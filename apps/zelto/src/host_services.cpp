#include "zelto/app/host_services.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include <SDL.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "beside_jobs.hpp"
#include "dialog_over.hpp"
#include "dialog_parent.hpp"
#include "x11_clipboard.hpp"
#include "game_controllers.hpp"
#include "logging.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "portal_chooser.hpp"
#include "zelto/ui/a11y/bridge.hpp"
#include "zelto/app/control.hpp"
#include "zelto/app/prefs_file.hpp"
#include "zelto/app/recovery.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/svg_import.hpp"

extern char** environ;

namespace zelto {
namespace {

constexpr const char* kNoXdgOpen = "couldn't start xdg-open (is xdg-utils installed?)";

std::vector<char*> argv_of(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Writes `input` to the child's standard input and closes it. A child that exits before reading it all
// makes the write fail, not the program end: the signal is held on the writing thread.
void feed_child(int in_fd, const std::string& input) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    std::size_t off = 0;
    while (off < input.size()) {
        ssize_t n = ::write(in_fd, input.data() + off, input.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        off += static_cast<std::size_t>(n);
    }
    ::close(in_fd);
}

// Feeds `input` (or nothing) to the child's standard input and reads its output to the end; closes both.
std::string exchange_with_child(int in_fd, int out_fd, const std::string* input) {
    std::thread writer;
    if (input) {
        auto started = spawn_owned("zelto-child-in", [in_fd, input] { feed_child(in_fd, *input); });
        if (started) writer = std::move(*started);
        else ::close(in_fd);  // the child reads an empty input
    } else {
        ::close(in_fd);
    }
    std::string out;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(out_fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out_fd);
    if (writer.joinable()) writer.join();
    return out;
}

// `while_running` is given the child's pid once it started; what it gives back is held until the child ended.
std::optional<ProcessResult> run_process(const std::vector<std::string>& argv, const std::string* input,
                                         const std::stop_token& stop,
                                         const std::function<std::shared_ptr<void>(pid_t)>& while_running = {}) {
    if (argv.empty()) return std::nullopt;
    int out_pipe[2], in_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return std::nullopt;
    if (::pipe2(in_pipe, O_CLOEXEC) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    pid_t pid = 0;
    auto args = argv_of(argv);
    int rc = ::posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out_pipe[1]);
    ::close(in_pipe[0]);
    if (rc != 0) {
        ::close(out_pipe[0]);
        ::close(in_pipe[1]);
        return std::nullopt;
    }
    ProcessResult r;
    const std::shared_ptr<void> held = while_running ? while_running(pid) : nullptr;
    {
        // A stop ends the child, which ends its output and so the read.
        std::stop_callback end_child(stop, [pid] { ::kill(pid, SIGKILL); });
        r.out = exchange_with_child(in_pipe[1], out_pipe[0], input);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Starts argv with `input` on its standard input and its output on /dev/null; its pid, none when it could
// not start. The input is written before this returns: a clipboard tool reads it all before serving it.
std::optional<pid_t> start_fed(const std::vector<std::string>& argv, const std::string& input) {
    if (argv.empty()) return std::nullopt;
    int in_pipe[2];
    if (::pipe2(in_pipe, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    auto args = argv_of(argv);
    int rc = ::posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in_pipe[0]);
    if (rc != 0) {
        ::close(in_pipe[1]);
        return std::nullopt;
    }
    feed_child(in_pipe[1], input);
    return pid;
}

// The clipboard tool serving this program's last copied image, run in the foreground so that it is ours
// to end: a newer copy ends it, and so does the end of the program, rather than leaving it behind. A tool
// that ends on its own (another program took the clipboard) is reaped as it ends.
class ClipboardServer {
public:
    ClipboardServer() = default;
    ClipboardServer(const ClipboardServer&) = delete;
    ClipboardServer& operator=(const ClipboardServer&) = delete;
    ~ClipboardServer() {
        std::vector<Reaper> reapers;
        {
            std::lock_guard lock(m_);
            end(std::exchange(current_, 0));
            reapers = std::move(reapers_);
        }
        for (Reaper& r : reapers) r.thread.join();
    }

    bool serve(const std::vector<std::string>& argv, const std::string& input) {
        std::lock_guard lock(m_);
        const std::optional<pid_t> pid = start_fed(argv, input);
        if (!pid) return false;
        // The newer tool has taken the selection from the older one, which ends on its own; it is ended anyway.
        end(current_);
        current_ = *pid;
        // Reapers whose tool has ended have nothing left to do but return.
        std::erase_if(reapers_, [](Reaper& r) {
            if (!r.done->load()) return false;
            r.thread.join();
            return true;
        });
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto started = spawn_owned(
            "zelto-clip-reap", [this, pid = *pid, done] { reap_when_ended(pid, *done); }, [done](const ThreadFailure&) { *done = true; });
        if (started) reapers_.push_back(Reaper{std::move(*started), std::move(done)});
        return true;
    }

private:
    struct Reaper {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    static void end(pid_t pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }

    // Waits for the tool to end without reaping it, so that a newer copy or the end, which reap the
    // tool they end themselves, never signal a process id the system has handed on.
    void reap_when_ended(pid_t pid, std::atomic<bool>& done) {
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
        {
            std::lock_guard lock(m_);
            if (current_ == pid) {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
                current_ = 0;
            }
        }
        done = true;
    }

    std::mutex m_;
    pid_t current_ = 0;             // under m_
    std::vector<Reaper> reapers_;  // under m_
};

// The programs started to run on their own (a browser, a file manager), each waited for by a
// "zelto-reveal" thread so it leaves no zombie. The waits end with their owner: the threads stop
// looking and are joined, and a program still running is left to the system, which takes it over
// once this process has ended.
class ChildWaits {
public:
    ChildWaits() = default;
    ChildWaits(const ChildWaits&) = delete;
    ChildWaits& operator=(const ChildWaits&) = delete;
    ~ChildWaits() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        for (Wait& w : waits_) w.thread.join();
    }

    // `on_exit`, when given, hears the program's exit status (-1 for a signal) on the waiting thread.
    void wait_for(pid_t pid, std::function<void(int)> on_exit = {}) {
        std::lock_guard lock(m_);
        // Waits that have ended are joined here; their thread has nothing left to do but return.
        for (auto it = waits_.begin(); it != waits_.end();) {
            if (!it->done) {
                ++it;
                continue;
            }
            it->thread.join();
            it = waits_.erase(it);
        }
        Wait& w = waits_.emplace_back();
        auto started = spawn_owned(
            "zelto-reveal", [this, pid, &w, on_exit = std::move(on_exit)] { run(pid, w, on_exit); },
            [this, &w](const ThreadFailure&) {
                std::lock_guard failed(m_);
                w.done = true;
            });
        if (started) w.thread = std::move(*started);
        else waits_.pop_back();  // nothing to release but the zombie, which the system takes when we exit
    }

private:
    struct Wait {
        std::thread thread;
        bool done = false;  // under m_
    };

    void run(pid_t pid, Wait& w, const std::function<void(int)>& on_exit) {
        std::unique_lock lock(m_);
        while (!stop_) {
            lock.unlock();
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            const int err = errno;
            if (r == pid && on_exit) on_exit(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            lock.lock();
            if (r == pid || (r < 0 && err != EINTR)) break;
            cv_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; });
        }
        w.done = true;
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::list<Wait> waits_;
    bool stop_ = false;
};

bool spawn_process(const std::vector<std::string>& argv, ChildWaits& waits, std::function<void(int)> on_exit = {}) {
    if (argv.empty()) return false;
    pid_t pid = 0;
    auto args = argv_of(argv);
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    waits.wait_for(pid, std::move(on_exit));
    return true;
}

std::string filter_globs(const std::vector<std::string>& exts) {
    std::string out;
    for (const auto& e : exts) {
        if (!out.empty()) out += ' ';
        out += "*." + e;
    }
    return out;
}

std::string trim_line(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

std::string percent_encode_path(std::string_view p) {
    std::string out;
    for (unsigned char c : p) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') out.push_back(static_cast<char>(c));
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

// A folder named in the user-dirs file: `XDG_DOCUMENTS_DIR="$HOME/Documents"`.
std::optional<std::filesystem::path> user_dirs_entry(const std::filesystem::path& file, std::string_view key,
                                                     const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with(key) || line.size() < key.size() + 3 || line[key.size()] != '=') continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
        value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        if (value.empty() || value.front() != '/') return std::nullopt;
        return std::filesystem::path(value);
    }
    return std::nullopt;
}

class LinuxHostServices final : public HostServices {
public:
    LinuxHostServices(HostContents c, Platform p) : c_(std::move(c)), p_(std::move(p)) {}

    std::optional<std::filesystem::path> pick_open_file(const std::string& title,
                                                        const std::vector<std::string>& exts) override {
        return open_dialog(title, exts, documents_folder(p_));
    }
    std::optional<std::filesystem::path> pick_open_file_in(const std::string& title, const std::vector<std::string>& exts,
                                                           const std::filesystem::path& folder) override {
        // A folder that is gone (or was never one) starts where a plain open dialog does.
        std::error_code ec;
        if (!folder.is_absolute() || !std::filesystem::is_directory(folder, ec)) return pick_open_file(title, exts);
        return open_dialog(title, exts, folder);
    }
    std::optional<std::filesystem::path> pick_save_file(const std::string& title, const std::string& suggested,
                                                        const std::vector<std::string>& exts) override {
        // A bare name is proposed in the user's documents folder; a path stays where it points.
        std::string proposed = suggested;
        if (const auto start = documents_folder(p_); start && std::filesystem::path(suggested).is_relative())
            proposed = (*start / suggested).string();
        const std::filesystem::path where(proposed);
        PortalRequest portal{PortalRequest::Kind::save, title, where.filename().string(), {}, exts, {}};
        if (where.has_parent_path()) portal.folder = where.parent_path();
        return dialog(portal, {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--title=" + title,
                       "--filename=" + proposed, "--file-filter=File | " + filter_globs(exts)},
                      {"kdialog", "--title", title, "--getsavefilename", proposed, filter_globs(exts) + "|File"});
    }
    std::optional<std::filesystem::path> pick_folder(const std::string& title) override {
        const auto start = documents_folder(p_);
        std::vector<std::string> zenity{"zenity", "--file-selection", "--directory", "--title=" + title};
        if (start) zenity.push_back("--filename=" + start->string() + "/");
        return dialog({PortalRequest::Kind::folder, title, {}, start, {}, {}}, zenity,
                      {"kdialog", "--title", title, "--getexistingdirectory", start ? start->string() : "."});
    }
    bool file_chooser_missing() const override { return chooser_missing_; }
    void set_clipboard_text(const std::string& text) override {
        if (p_.clipboard_set) p_.clipboard_set(text);
    }
    void set_clipboard_svg(const std::string& svg) override {
        // Programs that take vector art ask for the SVG type; text editors for text.
        std::vector<std::pair<std::string, std::string>> types;
        for (const char* type : {"image/svg+xml", "UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"})
            types.emplace_back(type, svg);
        if (p_.clipboard_offer && p_.clipboard_offer(std::move(types))) return;
        set_clipboard_text(svg);
    }
    std::optional<std::string> clipboard_text() override {
        return p_.clipboard_get ? p_.clipboard_get() : std::nullopt;
    }
    void set_clipboard_image(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& rgba) override {
        // Offered as PNG, which every program that takes images asks for; encoded beside the frame loop and
        // served by the program's own clipboard owner, else handed to the desktop's clipboard tool.
        if (static_cast<std::uint64_t>(w) * h * 4 != rgba.size() || (!p_.serve && !p_.clipboard_offer)) return;
        jobs_.post([this, w, h, rgba] {
            const auto pixmap = render_premultiply_rgba(rgba, w, h);
            const auto png = pixmap ? render_encode_png(*pixmap) : std::unexpected(std::string("no picture"));
            if (!png) {
                log_services()->warn("copy image: couldn't encode the PNG: {}", png.error());
                return;
            }
            std::string bytes(png->begin(), png->end());
            // Owned here, no tool process is left to reap once another program takes the clipboard.
            if (p_.clipboard_offer && p_.clipboard_offer({{"image/png", bytes}})) return;
            if (!p_.serve) return log_services()->warn("copy image: no clipboard tool found (install wl-clipboard or xclip)");
            if (p_.serve({"wl-copy", "--foreground", "--type", "image/png"}, bytes)) return;
            if (p_.serve({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i"}, bytes)) return;
            log_services()->warn("copy image: no clipboard tool found (install wl-clipboard or xclip)");
        });
    }
    std::optional<ClipboardImage> clipboard_image() override {
        if (!p_.run) return std::nullopt;
        // A clipboard tool that owns the selection may answer any type with what it holds: the bytes
        // say what they are.
        if (auto png = clipboard_bytes("image/png")) {
            if (auto picture = clipboard_picture(*png)) return picture;
            if (svg_is_svg_text(*png)) return ClipboardImage{0, 0, {}, std::move(*png)};
        }
        // Other design tools and browsers offer vector art as SVG markup.
        if (auto svg = clipboard_bytes("image/svg+xml"); svg && svg_is_svg_text(*svg))
            return ClipboardImage{0, 0, {}, std::move(*svg)};
        return std::nullopt;
    }
    void open_url(const std::string& url) override { open_url_then(url, {}); }
    void open_url_then(const std::string& url, std::function<void()> failed) override {
        if (!url_allowed(url)) return;
        // xdg-open ends with a failing status when no browser takes the address.
        auto on_exit = [url, failed](int status) {
            if (status == 0) return;
            log_services()->warn("open URL: xdg-open ended with status {}", status);
            if (failed) failed();
        };
        const bool started = p_.spawn_watched ? p_.spawn_watched({"xdg-open", url}, on_exit)
                             : p_.spawn       ? p_.spawn({"xdg-open", url})
                                              : false;
        if (started) return;
        log_services()->warn("open URL: {}", kNoXdgOpen);
        if (failed) failed();
    }
    void show_in_folder(const std::string& path) override {
        // The bus call waits for the file manager's answer: beside the frame loop.
        jobs_.post([this, path] { reveal(path); });
    }
    void reveal(const std::string& path) {
        std::string uri = "file://" + percent_encode_path(path);
        if (p_.run) {
            auto r = p_.run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                             "--type=method_call", "/org/freedesktop/FileManager1",
                             "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"},
                            nullptr);
            if (r && r->status == 0) return;
        }
        std::string folder = std::filesystem::path(path).parent_path().string();
        if (!p_.spawn || !p_.spawn({"xdg-open", folder.empty() ? "." : folder}))
            log_services()->warn("show in folder: {}: {}", path, kNoXdgOpen);
    }
    bool system_reduce_motion() override { return c_.reduce_motion && c_.reduce_motion->load(); }
    void snapshot_now(Engine& engine) override {
        if (c_.recovery) c_.recovery->write_now(engine);
    }
    void save_prefs(const Prefs& prefs) override {
        if (c_.config_dir) prefs_save(*c_.config_dir, prefs);
    }
    std::optional<std::string> system_languages() override { return c_.languages; }
    std::uint32_t gamepad_buttons() override { return p_.gamepads ? gamepad_mask(p_.gamepads()) : 0; }

private:
    // The open dialog starting in `start`, or where the chooser likes without one.
    std::optional<std::filesystem::path> open_dialog(const std::string& title, const std::vector<std::string>& exts,
                                                     const std::optional<std::filesystem::path>& start) {
        std::vector<std::string> zenity{"zenity", "--file-selection", "--title=" + title};
        if (start) zenity.push_back("--filename=" + start->string() + "/");
        zenity.push_back("--file-filter=Supported files | " + filter_globs(exts));
        return dialog({PortalRequest::Kind::open, title, {}, start, exts, {}}, zenity,
                      {"kdialog", "--title", title, "--getopenfilename", start ? start->string() : ".",
                       filter_globs(exts) + "|Supported files"});
    }
    // The portal's chooser when the session offers one, else the first desktop tool that starts.
    std::optional<std::filesystem::path> dialog(PortalRequest portal, std::vector<std::string> zenity,
                                                std::vector<std::string> kdialog) {
        chooser_missing_ = false;
        // Transient for the window it was asked from, so a click there doesn't send it behind (zenity's
        // file chooser takes only the modal hint from these, its message dialogs the parent too: `run_dialog`
        // keeps it over the window).
        const std::optional<std::uint64_t> parent = p_.dialog_parent ? p_.dialog_parent() : std::nullopt;
        if (parent) {
            portal.parent = fmt::format("x11:{:x}", *parent);
            zenity.insert(zenity.begin() + 1, {"--modal", "--attach=" + std::to_string(*parent)});
            kdialog.insert(kdialog.begin() + 1, {"--attach", std::to_string(*parent)});
        }
        if (p_.portal) {
            PortalAnswer a = p_.portal(portal);
            if (a.outcome == PortalAnswer::Outcome::chosen) return std::move(a.path);
            if (a.outcome == PortalAnswer::Outcome::cancelled) return std::nullopt;
        }
        if (!p_.run) return std::nullopt;
        for (const auto* argv : {&zenity, &kdialog}) {
            auto r = parent && p_.run_dialog ? p_.run_dialog(*argv, *parent) : p_.run(*argv, nullptr);
            if (!r) continue;  // not installed
            if (r->status != 0) return std::nullopt;  // cancelled
            std::string chosen = trim_line(r->out);
            if (chosen.empty()) return std::nullopt;
            return std::filesystem::path(chosen);
        }
        chooser_missing_ = true;
        log_services()->warn("file dialog: no desktop file chooser found (install zenity or kdialog)");
        return std::nullopt;
    }

    // What the clipboard holds as `type`, through the first desktop tool that has it; none when none does.
    std::optional<std::string> clipboard_bytes(const std::string& type) {
        auto r = p_.run({"wl-paste", "--type", type}, nullptr);
        if (!r || r->status != 0) r = p_.run({"xclip", "-selection", "clipboard", "-t", type, "-o"}, nullptr);
        if (!r || r->status != 0) return std::nullopt;
        return std::move(r->out);
    }
    // A PNG (or the raw PAM an earlier copy offered) as straight RGBA.
    static std::optional<ClipboardImage> clipboard_picture(const std::string& data) {
        if (data.starts_with("P7\n")) return parse_pam(data);
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        if (render_detect_image_format(bytes) == ImageFormat::unknown) return std::nullopt;
        auto decoded = render_decode_image(bytes, ColorProfile::srgb);
        if (!decoded) return std::nullopt;
        return clipboard_image_checked(decoded->pixmap.width, decoded->pixmap.height,
                                       render_pixmap_to_rgba(decoded->pixmap));
    }
    static std::optional<ClipboardImage> parse_pam(const std::string& data) {
        std::uint64_t w = 0, h = 0;
        std::size_t pos = 0;
        if (!data.starts_with("P7\n")) return std::nullopt;
        pos = 3;
        bool depth4 = false;
        for (;;) {
            auto nl = data.find('\n', pos);
            if (nl == std::string::npos) return std::nullopt;
            std::string line = data.substr(pos, nl - pos);
            pos = nl + 1;
            if (line == "ENDHDR") break;
            if (line.starts_with("WIDTH ")) w = std::strtoull(line.c_str() + 6, nullptr, 10);
            else if (line.starts_with("HEIGHT ")) h = std::strtoull(line.c_str() + 7, nullptr, 10);
            else if (line == "DEPTH 4") depth4 = true;
        }
        if (!depth4) return std::nullopt;
        return clipboard_image_checked(w, h, std::vector<std::uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(pos), data.end()));
    }

    HostContents c_;
    Platform p_;
    std::atomic<bool> chooser_missing_ = false;  // written by the chooser's thread
    BesideJobs jobs_{"zelto-desktop"};           // last: its jobs use the platform
};

}  // namespace

std::optional<std::filesystem::path> documents_folder(const Platform& p) {
    if (!p.getenv) return std::nullopt;
    const auto home = p.getenv("HOME");
    if (!home || home->empty() || home->front() != '/') return std::nullopt;
    std::error_code ec;
    const auto config = p.getenv("XDG_CONFIG_HOME");
    const std::filesystem::path dirs = (config && !config->empty() ? std::filesystem::path(*config)
                                                                   : std::filesystem::path(*home) / ".config") /
                                       "user-dirs.dirs";
    if (auto named = user_dirs_entry(dirs, "XDG_DOCUMENTS_DIR", *home); named && std::filesystem::is_directory(*named, ec))
        return named;
    if (const std::filesystem::path docs = std::filesystem::path(*home) / "Documents"; std::filesystem::is_directory(docs, ec))
        return docs;
    if (std::filesystem::is_directory(*home, ec)) return std::filesystem::path(*home);
    return std::nullopt;
}

std::uint32_t gamepad_mask(const std::vector<PadReading>& pads) {
    std::uint32_t m = 0;
    for (const auto& p : pads) {
        m |= p.buttons & ~(kPadLT | kPadRT) & 0xFFFFu;
        if (p.left_trigger > 0.5) m |= kPadLT;
        if (p.right_trigger > 0.5) m |= kPadRT;
    }
    return m;
}

std::optional<ClipboardImage> clipboard_image_checked(std::uint64_t width, std::uint64_t height,
                                                      std::vector<std::uint8_t> bytes) {
    if (width < 1 || height < 1 || width > 0xFFFFFFFFull || height > 0xFFFFFFFFull) return std::nullopt;
    if (width > 100'000'000ull / height) return std::nullopt;
    if (bytes.size() != width * height * 4) return std::nullopt;
    return ClipboardImage{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(bytes), {}};
}

bool url_allowed(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = ascii_lower(url.substr(0, colon));
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

Platform linux_platform(std::stop_token stop) {
    Platform p;
    p.portal = [stop](const PortalRequest& r) { return portal_pick(a11y_session_bus_address(), r, stop); };
    p.run = [stop](const std::vector<std::string>& argv, const std::string* input) {
        return run_process(argv, input, stop);
    };
    auto server = std::make_shared<ClipboardServer>();
    p.serve = [server](const std::vector<std::string>& argv, const std::string& input) { return server->serve(argv, input); };
    auto waits = std::make_shared<ChildWaits>();
    p.spawn = [waits](const std::vector<std::string>& argv) { return spawn_process(argv, *waits); };
    p.spawn_watched = [waits](const std::vector<std::string>& argv, std::function<void(int)> on_exit) {
        return spawn_process(argv, *waits, std::move(on_exit));
    };
    p.clipboard_get = []() -> std::optional<std::string> {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return std::nullopt;
        char* t = SDL_GetClipboardText();
        if (!t) return std::nullopt;
        std::string s = t;
        SDL_free(t);
        return s;
    };
    p.clipboard_set = [](const std::string& s) {
        return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(s.c_str()) == 0;
    };
    p.gamepads = sdl_game_controllers();
    p.dialog_parent = sdl_dialog_parent_x11;
    p.run_dialog = [stop](const std::vector<std::string>& argv, std::uint64_t parent) {
        return run_process(argv, nullptr, stop, [parent](pid_t pid) { return std::shared_ptr<void>(DialogOver::watch(parent, pid)); });
    };
    // The display connection of its own opens with the first offer.
    struct OwnClipboard {
        std::mutex m;
        bool tried = false;
        std::unique_ptr<X11Clipboard> owner;  // under m
    };
    auto own = std::make_shared<OwnClipboard>();
    p.clipboard_offer = [own](std::vector<std::pair<std::string, std::string>> types) {
        std::lock_guard lock(own->m);
        if (!std::exchange(own->tried, true)) own->owner = X11Clipboard::open();
        return own->owner && own->owner->offer(std::move(types));
    };
    p.getenv = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    return p;
}

std::unique_ptr<HostServices> make_host_services(HostContents contents, Platform platform) {
    return std::make_unique<LinuxHostServices>(std::move(contents), std::move(platform));
}

std::optional<std::string> read_system_languages(const Platform& p) {
    std::string list;
    if (auto lang = p.getenv ? p.getenv("LANGUAGE") : std::nullopt; lang && !lang->empty()) list = *lang;
    else if (auto l2 = p.getenv ? p.getenv("LANG") : std::nullopt; l2 && !l2->empty()) list = *l2;
    else return std::nullopt;
    std::string out;
    std::size_t start = 0;
    while (start <= list.size()) {
        auto end = list.find(':', start);
        std::string tag = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (auto dot = tag.find_first_of(".@"); dot != std::string::npos) tag.resize(dot);
        for (char& c : tag)
            if (c == '_') c = '-';
        if (!tag.empty() && tag != "C" && tag != "POSIX") {
            if (!out.empty()) out += ',';
            out += tag;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<bool> read_reduce_motion(const Platform& p) {
    if (!p.run) return std::nullopt;
    auto r = p.run({"gsettings", "get", "org.gnome.desktop.interface", "enable-animations"}, nullptr);
    if (!r || r->status != 0) return std::nullopt;
    std::string v = trim_line(r->out);
    if (v == "false") return true;
    if (v == "true") return false;
    return std::nullopt;
}

namespace {
namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

fs::path config_home(const Platform& p) {
    auto xdg = p.getenv ? p.getenv("XDG_CONFIG_HOME") : std::nullopt;
    if (xdg && !xdg->empty()) return *xdg;
    auto home = p.getenv ? p.getenv("HOME") : std::nullopt;
    return fs::path(home.value_or("")) / ".config";
}

}  // namespace

namespace {

std::optional<fs::path> applications_dir(const Platform& p) {
    auto data = p.getenv ? p.getenv("XDG_DATA_HOME") : std::nullopt;
    auto home = p.getenv ? p.getenv("HOME") : std::nullopt;
    if (data && !data->empty()) return fs::path(*data) / "applications";
    if (home && !home->empty()) return fs::path(*home) / ".local/share/applications";
    return std::nullopt;
}

constexpr const char* kHandlerFile = "zelto-url-handler.desktop";

}  // namespace

namespace {

// The Exec text the handler's entry carries for `executable`; none for a path that can't be written.
// Desktop-entry quoting: \, ", ` and $ are escaped inside double quotes and a percent sign doubled; a
// line break would end the entry's line.
std::expected<std::string, std::string> handler_exec(const std::filesystem::path& executable) {
    std::string exe;
    for (char c : executable.string()) {
        if (c == '\n' || c == '\r') return std::unexpected("the program's path holds a line break");
        if (c == '"' || c == '`' || c == '$' || c == '\\') exe += '\\';
        if (c == '%') exe += '%';
        exe += c;
    }
    return fmt::format("\"{}\" %u", exe);
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool link_auto_register_allowed(const std::filesystem::path& executable) {
    std::error_code ec;
    fs::path dir = fs::absolute(executable, ec).parent_path();
    if (ec) dir = executable.parent_path();
    for (;;) {
        // An entry that can't be examined counts as absent; a folder or link of that name doesn't count.
        std::error_code sec;
        if (fs::symlink_status(dir / "CACHEDIR.TAG", sec).type() == fs::file_type::regular) return false;
        if (!dir.has_parent_path() || dir.parent_path() == dir) return true;
        dir = dir.parent_path();
    }
}

bool url_scheme_registered(const Platform& p, const std::filesystem::path& executable) {
    auto apps = applications_dir(p);
    auto want = handler_exec(executable);
    if (!apps || !want) return false;
    const std::string entry = read_file(*apps / kHandlerFile);
    std::size_t at = 0;
    while (at < entry.size()) {
        std::size_t end = entry.find('\n', at);
        if (end == std::string::npos) end = entry.size();
        const std::string_view line = std::string_view(entry).substr(at, end - at);
        if (line.starts_with("Exec=")) return ascii_equal_ignoring_case(line.substr(5), *want);
        at = end + 1;
    }
    return false;
}

namespace {

// Writes the handler's desktop file; true when the desktop is still to be told it is the default, false
// when it knows already (no process started at every start-up).
std::expected<bool, std::string> write_url_handler(const Platform& p, const std::filesystem::path& executable) {
    auto apps = applications_dir(p);
    if (!apps) return std::unexpected("neither XDG_DATA_HOME nor HOME is set");
    std::error_code ec;
    std::filesystem::create_directories(*apps, ec);
    if (ec) return std::unexpected(fmt::format("can't create {}: {}", apps->string(), ec.message()));
    auto exec = handler_exec(executable);
    if (!exec) return std::unexpected(exec.error());
    std::string entry = fmt::format(
        "[Desktop Entry]\nType=Application\nName=Zelto\nExec={}\nNoDisplay=true\nMimeType=x-scheme-handler/zelto;\n",
        *exec);
    fs::path desktop = *apps / kHandlerFile;
    fs::path mimeapps = config_home(p) / "mimeapps.list";
    if (read_file(desktop) == entry &&
        read_file(mimeapps).find(fmt::format("x-scheme-handler/zelto={}", kHandlerFile)) != std::string::npos)
        return false;
    FILE* f = std::fopen(desktop.c_str(), "w");
    if (!f) return std::unexpected(fmt::format("can't write {}: {}", desktop.string(), std::strerror(errno)));
    std::fputs(entry.c_str(), f);
    std::fclose(f);
    return true;
}

// Tells the desktop the handler's file opens zelto links.
std::expected<void, std::string> make_url_handler_default(const Platform& p) {
    if (!p.run) return {};
    auto r = p.run({"xdg-mime", "default", kHandlerFile, "x-scheme-handler/zelto"}, nullptr);
    if (!r) return std::unexpected("couldn't start xdg-mime (is xdg-utils installed?)");
    if (r->status != 0) return std::unexpected(fmt::format("xdg-mime failed with status {}", r->status));
    return {};
}

}  // namespace

std::expected<void, std::string> register_url_scheme(const Platform& p, const std::filesystem::path& executable) {
    auto written = write_url_handler(p, executable);
    if (!written) return std::unexpected(written.error());
    if (!*written) return {};
    return make_url_handler_default(p);
}

std::expected<void, std::string> unregister_url_scheme(const Platform& p, const std::filesystem::path& executable) {
    // A handler that starts another copy of the program, or none, is left alone.
    if (!url_scheme_registered(p, executable)) return {};
    auto apps = applications_dir(p);
    if (!apps) return std::unexpected("neither XDG_DATA_HOME nor HOME is set");
    std::error_code ec;
    fs::remove(*apps / kHandlerFile, ec);
    if (ec) return std::unexpected(fmt::format("can't remove {}: {}", (*apps / kHandlerFile).string(), ec.message()));
    return {};
}

void sync_link_registration(const Platform& p, const std::filesystem::path& executable, std::optional<bool> choice) {
    if (choice == false) {
        if (auto r = unregister_url_scheme(p, executable); !r)
            log_services()->warn("link registration: couldn't unregister the zelto URL scheme: {}", r.error());
        return;
    }
    // Unasked, a copy run from a build or cache folder doesn't take the links over.
    if (!choice && !link_auto_register_allowed(executable)) return;
    if (auto r = register_url_scheme(p, executable); !r)
        log_services()->warn("link registration: couldn't register the zelto URL scheme: {}", r.error());
}

namespace {

// The registrar over the desktop's scheme registration above. The handler's file is written at once; the
// desktop's tool that makes it the default runs beside the frame loop, its failure logged.
class AppLinkRegistrar final : public LinkRegistrar {
public:
    AppLinkRegistrar(Platform platform, std::filesystem::path executable, std::stop_source stop)
        : platform_(std::move(platform)), executable_(std::move(executable)), stop_(std::move(stop)) {}
    AppLinkRegistrar(const AppLinkRegistrar&) = delete;
    AppLinkRegistrar& operator=(const AppLinkRegistrar&) = delete;
    // A tool still running ends through the platform's stop, then the thread is joined.
    ~AppLinkRegistrar() override { stop_.request_stop(); }
    bool link_is_registered() const override { return url_scheme_registered(platform_, executable_); }
    bool link_may_register() const override { return link_auto_register_allowed(executable_); }
    std::expected<void, std::string> register_url_scheme(bool on) override {
        if (!on) return unregister_url_scheme(platform_, executable_);
        auto written = write_url_handler(platform_, executable_);
        if (!written) return std::unexpected(written.error());
        if (*written)
            jobs_.post([this] {
                if (auto made = make_url_handler_default(platform_); !made)
                    log_services()->warn("link registration: couldn't register the zelto URL scheme: {}", made.error());
            });
        return {};
    }

private:
    Platform platform_;
    std::filesystem::path executable_;
    std::stop_source stop_;
    BesideJobs jobs_{"zelto-links"};  // last: its jobs use the platform
};

}  // namespace

std::shared_ptr<LinkRegistrar> app_link_registrar(Platform platform, std::filesystem::path executable,
                                                  std::stop_source stop) {
    return std::make_shared<AppLinkRegistrar>(std::move(platform), std::move(executable), std::move(stop));
}

}  // namespace zelto
