#pragma once
// The program's services as the shell sees them: file dialogs, the browser, the preferences file and
// the log, passed through to HostServices and spdlog.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

#include "zelto/app/beside_answer.hpp"
#include "zelto/app/host_services.hpp"
#include "zelto/ui/state/shell_host.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto {

class HostShellAdapter final : public shell::ShellHost {
public:
    // `dark_wish`: the desktop's dark preference as last read (-1 unknown, 0 light, 1 dark).
    // `stop` ends the waits of the services' platform (a chooser still open as the program ends).
    explicit HostShellAdapter(std::unique_ptr<HostServices> services,
                              std::shared_ptr<std::atomic<int>> dark_wish = nullptr, std::stop_source stop = {})
        : services_(std::move(services)), dark_wish_(std::move(dark_wish)), stop_(std::move(stop)) {}
    // A dialog or clipboard read still open is ended through `stop` and its thread joined before the services go.
    ~HostShellAdapter() override;
    HostShellAdapter(const HostShellAdapter&) = delete;
    HostShellAdapter& operator=(const HostShellAdapter&) = delete;

    std::optional<std::filesystem::path> pick_open_file(const std::string& title,
                                                        const std::vector<std::string>& extensions) override;
    std::optional<std::filesystem::path> pick_save_file(const std::string& title, const std::string& suggested,
                                                        const std::vector<std::string>& extensions) override;
    std::optional<std::filesystem::path> pick_open_file_in(const std::string& title,
                                                           const std::vector<std::string>& extensions,
                                                           const std::filesystem::path& folder) override;
    std::optional<std::filesystem::path> pick_folder(const std::string& title) override;
    // The services' dialog on a "zelto-chooser" thread; its answer wakes the window loop.
    std::optional<std::optional<std::filesystem::path>> start_file_choice(const shell::FileChoice& choice) override;
    std::optional<std::optional<std::filesystem::path>> take_file_choice() override;
    void open_url(const std::string& url) override;
    std::optional<std::string> take_open_failure() override;
    std::uint32_t gamepad_buttons() override;
    void show_in_folder(const std::string& path) override;
    void save_prefs(const Prefs& prefs) override;
    // A warning record on the logger named `target`.
    void log_warning(std::string_view target, std::string_view line) override;
    std::optional<bool> system_dark() override;
    bool system_reduce_motion() override;
    std::optional<std::string> system_languages() override;
    std::string program_version() override;
    // What wakes the window loop from other threads; the loop sets it once its window exists.
    std::function<void()> repaint_waker() override;
    std::optional<std::string> clipboard_text() override;
    void set_clipboard_text(const std::string& text) override;
    void set_clipboard_svg(const std::string& svg) override;
    std::optional<shell::HostClipboardImage> clipboard_image() override;
    // The clipboard tool read on a "zelto-paste" thread; its answer wakes the window loop.
    std::optional<std::optional<shell::HostClipboardImage>> start_clipboard_image() override;
    std::optional<std::optional<shell::HostClipboardImage>> take_clipboard_image() override;
    void set_clipboard_image(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) override;
    // The file read on a "zelto-open" thread; its answer wakes the window loop.
    std::optional<FileReadAheadPtr> start_file_read(std::function<FileReadAheadPtr(std::stop_token)> read) override;
    std::optional<FileReadAheadPtr> take_file_read() override;
    void stop_file_read() override;
    // For tests on a slow machine: while held, a file read waits before it begins, until let go or stopped.
    void hold_file_reads(bool held);
    void set_repaint_waker(std::function<void()> waker);
    // What shows a line to the user (the window's toast); set once the interface state exists.
    void set_notice(std::function<void(std::string)> notice);

    // None when the program was started without services (tests).
    HostServices* services() const { return services_.get(); }

private:
    std::unique_ptr<HostServices> services_;
    std::shared_ptr<std::atomic<int>> dark_wish_;
    std::function<void()> waker_;
    // The same waker for a file read that may start before the window loop sets it (a file named at start):
    // a read that ends before then is taken by the loop's first frames.
    struct LateWaker {
        std::mutex m;
        std::function<void()> wake;  // under m
    };
    std::shared_ptr<LateWaker> late_waker_ = std::make_shared<LateWaker>();
    std::function<void(std::string)> notice_;
    // The addresses no program took, told from the services' waiting threads.
    struct OpenFailures {
        std::mutex m;
        std::vector<std::string> urls;
    };
    std::shared_ptr<OpenFailures> open_failures_ = std::make_shared<OpenFailures>();
    std::stop_source stop_;
    // The dialog shown, the clipboard read and the file read, each on a thread of its own.
    BesideAnswer<std::optional<std::filesystem::path>> chooser_;
    BesideAnswer<std::optional<shell::HostClipboardImage>> paste_;
    BesideAnswer<FileReadAheadPtr> file_read_;
    std::stop_source file_read_stop_;  // the read started last's; asked as the adapter goes
    struct ReadGate {
        std::mutex m;
        std::condition_variable_any let_go;
        bool held = false;  // under m
    };
    std::shared_ptr<ReadGate> read_gate_ = std::make_shared<ReadGate>();

    std::optional<std::filesystem::path> picked(std::optional<std::filesystem::path> path);
};

// The desktop's dark preference from its colour-scheme setting; none when it can't be read.
std::optional<bool> read_dark_wish(const Platform& p);

// The program's services behind the shell's host; none when the shell runs on another host.
HostServices* app_host_services(shell::UiState& ui);
// Holds or lets go the file reads of the program's host (HostShellAdapter::hold_file_reads); false on another host.
bool app_hold_file_reads(shell::UiState& ui, bool held);
// Whether the start-up's file reads begin held, from the value of ZELTO_HOLD_FILE_READS: only "1" holds.
bool hold_file_reads_at_start(const char* value);
// A session this program just started hosting has its recovery copy and note written (blocking) before
// its link is shown or answered: killed from then on, it comes back as the same session.
void app_keep_hosted_before_link(shell::UiState& ui);

}  // namespace zelto
