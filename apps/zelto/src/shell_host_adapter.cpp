#include "zelto/app/shell_host_adapter.hpp"

#include <spdlog/spdlog.h>

#include <string_view>
#include <system_error>
#include <utility>

#include "logging.hpp"
#include "zelto/app/control.hpp"
#include "zelto/app/command_line.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/shell/theme.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/file_read_ahead.hpp"
#include "zelto/engine/live_resume.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

std::optional<std::filesystem::path> HostShellAdapter::picked(std::optional<std::filesystem::path> path) {
    // Without a chooser the user learns why nothing opened, not only the log.
    if (!path && services_ && services_->file_chooser_missing() && notice_)
        notice_(std::string(ui_tr_text("no file dialog is available: install zenity")));
    return path;
}

std::optional<std::filesystem::path> HostShellAdapter::pick_open_file(const std::string& title,
                                                                      const std::vector<std::string>& extensions) {
    if (!services_) return std::nullopt;
    return picked(services_->pick_open_file(title, extensions));
}

std::optional<std::filesystem::path> HostShellAdapter::pick_save_file(const std::string& title,
                                                                      const std::string& suggested,
                                                                      const std::vector<std::string>& extensions) {
    if (!services_) return std::nullopt;
    return picked(services_->pick_save_file(title, suggested, extensions));
}

std::optional<std::filesystem::path> HostShellAdapter::pick_open_file_in(const std::string& title,
                                                                         const std::vector<std::string>& extensions,
                                                                         const std::filesystem::path& folder) {
    if (!services_) return std::nullopt;
    return picked(services_->pick_open_file_in(title, extensions, folder));
}

std::optional<std::filesystem::path> HostShellAdapter::pick_folder(const std::string& title) {
    if (!services_) return std::nullopt;
    return picked(services_->pick_folder(title));
}

HostShellAdapter::~HostShellAdapter() {
    // The waits end, and a file still being read stops at its next layer; the threads are joined as their
    // members go, before the services.
    stop_.request_stop();
    file_read_stop_.request_stop();
}

std::optional<std::optional<std::filesystem::path>> HostShellAdapter::start_file_choice(const shell::FileChoice& choice) {
    if (!services_) return std::optional<std::filesystem::path>();
    std::string error;
    const bool started = chooser_.start(
        "zelto-chooser",
        [this, choice] {
            switch (choice.kind) {
                case shell::FileChoice::Kind::save:
                    return services_->pick_save_file(choice.title, choice.suggested, choice.extensions);
                case shell::FileChoice::Kind::folder: return services_->pick_folder(choice.title);
                case shell::FileChoice::Kind::open: break;
            }
            return choice.folder ? services_->pick_open_file_in(choice.title, choice.extensions, *choice.folder)
                                 : services_->pick_open_file(choice.title, choice.extensions);
        },
        waker_, &error);
    if (!started) {
        log_services()->warn("file dialog: couldn't start its thread: {}", error);
        return std::optional<std::filesystem::path>();
    }
    return std::nullopt;
}

std::optional<std::optional<std::filesystem::path>> HostShellAdapter::take_file_choice() {
    std::optional<std::optional<std::filesystem::path>> answer = chooser_.take();
    if (!answer) return std::nullopt;
    return picked(std::move(*answer));
}

void HostShellAdapter::set_notice(std::function<void(std::string)> notice) { notice_ = std::move(notice); }

void HostShellAdapter::open_url(const std::string& url) {
    if (!services_) return;
    services_->open_url_then(url, [failures = open_failures_, url, waker = waker_] {
        {
            std::lock_guard lock(failures->m);
            failures->urls.push_back(url);
        }
        if (waker) waker();
    });
}

std::optional<std::string> HostShellAdapter::take_open_failure() {
    std::lock_guard lock(open_failures_->m);
    if (open_failures_->urls.empty()) return std::nullopt;
    std::string url = std::move(open_failures_->urls.front());
    open_failures_->urls.erase(open_failures_->urls.begin());
    return url;
}

std::uint32_t HostShellAdapter::gamepad_buttons() { return services_ ? services_->gamepad_buttons() : 0; }

// The path goes to the file manager as one argument; no shell sees it.
void HostShellAdapter::show_in_folder(const std::string& path) {
    if (services_) services_->show_in_folder(path);
}

void HostShellAdapter::save_prefs(const Prefs& prefs) {
    if (services_) services_->save_prefs(prefs);
}

void HostShellAdapter::log_warning(std::string_view target, std::string_view line) {
    log_target(target)->warn("{}", line);
}

std::optional<bool> HostShellAdapter::system_dark() {
    const int v = dark_wish_ ? dark_wish_->load() : -1;
    if (v < 0) return std::nullopt;
    return v == 1;
}

bool HostShellAdapter::system_reduce_motion() { return services_ && services_->system_reduce_motion(); }

std::optional<std::string> HostShellAdapter::system_languages() {
    return services_ ? services_->system_languages() : std::nullopt;
}

std::string HostShellAdapter::program_version() { return kVersionNumber; }

std::function<void()> HostShellAdapter::repaint_waker() { return waker_; }

std::optional<std::string> HostShellAdapter::clipboard_text() {
    return services_ ? services_->clipboard_text() : std::nullopt;
}

void HostShellAdapter::set_clipboard_text(const std::string& text) {
    if (services_) services_->set_clipboard_text(text);
}

void HostShellAdapter::set_clipboard_svg(const std::string& svg) {
    if (services_) services_->set_clipboard_svg(svg);
}

std::optional<shell::HostClipboardImage> HostShellAdapter::clipboard_image() {
    if (!services_) return std::nullopt;
    auto img = services_->clipboard_image();
    if (!img) return std::nullopt;
    return shell::HostClipboardImage{img->width, img->height, std::move(img->rgba), std::move(img->svg)};
}

std::optional<std::optional<shell::HostClipboardImage>> HostShellAdapter::start_clipboard_image() {
    if (!services_) return std::optional<shell::HostClipboardImage>();
    std::string error;
    if (!paste_.start("zelto-paste", [this] { return clipboard_image(); }, waker_, &error)) {
        log_services()->warn("paste: couldn't start the clipboard's thread: {}", error);
        return std::optional<shell::HostClipboardImage>();
    }
    return std::nullopt;
}

std::optional<std::optional<shell::HostClipboardImage>> HostShellAdapter::take_clipboard_image() { return paste_.take(); }

void HostShellAdapter::set_clipboard_image(std::uint32_t width, std::uint32_t height,
                                           const std::vector<std::uint8_t>& rgba) {
    if (services_) services_->set_clipboard_image(width, height, rgba);
}

std::optional<FileReadAheadPtr> HostShellAdapter::start_file_read(std::function<FileReadAheadPtr(std::stop_token)> read) {
    std::string error;
    // Started beside the loop only when a thread can start: else read now, as before.
    const auto wake = [late = late_waker_] {
        std::function<void()> w;
        {
            std::lock_guard lock(late->m);
            w = late->wake;
        }
        if (w) w();
    };
    file_read_stop_ = std::stop_source();
    const auto work = [read, stop = file_read_stop_.get_token(), gate = read_gate_] {
        {
            std::unique_lock lock(gate->m);
            (void)gate->let_go.wait(lock, stop, [&] { return !gate->held; });
        }
        return read(stop);
    };
    // A read that fails past the engine's own guard still answers: a failed open, the program goes on.
    const auto failed = [](const ThreadFailure& f) { return file_read_ahead_failed(f.what); };
    if (file_read_.start("zelto-open", work, wake, &error, failed)) return std::nullopt;
    log_services()->warn("open: couldn't start the file's thread: {}", error);
    return read(std::stop_token());
}

void HostShellAdapter::stop_file_read() { file_read_stop_.request_stop(); }

void HostShellAdapter::hold_file_reads(bool held) {
    {
        std::lock_guard lock(read_gate_->m);
        read_gate_->held = held;
    }
    read_gate_->let_go.notify_all();
}

std::optional<FileReadAheadPtr> HostShellAdapter::take_file_read() { return file_read_.take(); }

void HostShellAdapter::set_repaint_waker(std::function<void()> waker) {
    {
        std::lock_guard lock(late_waker_->m);
        late_waker_->wake = waker;
    }
    waker_ = std::move(waker);
}

std::optional<bool> read_dark_wish(const Platform& p) {
    if (!p.run) return std::nullopt;
    auto r = p.run({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, nullptr);
    if (!r || r->status != 0) return std::nullopt;
    return shell::os_dark_from_color_scheme(r->out);
}

HostServices* app_host_services(shell::UiState& ui) {
    auto* adapter = dynamic_cast<HostShellAdapter*>(ui.host.get());
    return adapter ? adapter->services() : nullptr;
}

bool app_hold_file_reads(shell::UiState& ui, bool held) {
    auto* adapter = dynamic_cast<HostShellAdapter*>(ui.host.get());
    if (!adapter) return false;
    adapter->hold_file_reads(held);
    return true;
}

bool hold_file_reads_at_start(const char* value) { return value != nullptr && std::string_view(value) == "1"; }

void app_keep_hosted_before_link(shell::UiState& ui) {
    HostServices* host = app_host_services(ui);
    (void)live_keep_before_link(ui.engine, [&] {
        if (host) host->snapshot_now(ui.engine);
    });
}

}  // namespace zelto
