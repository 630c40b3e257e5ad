#pragma once
// What the shell asks of the platform: the services the program hands the interface state.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/engine/file_read_ahead.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {

struct HostClipboardImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
    std::string svg;  // SVG markup offered as an image instead of pixels (no sides, no bytes)
};

// A file dialog to show: an open dialog (starting in `folder` when given), a save dialog proposing
// `suggested`, or a folder chooser.
struct FileChoice {
    enum class Kind : std::uint8_t { open, save, folder };
    Kind kind = Kind::open;
    std::string title;
    std::string suggested;
    std::vector<std::string> extensions;
    std::optional<std::filesystem::path> folder;
};

// What shell_host_pick_now answers: the dialog's pick through the host's synchronous calls.
class ShellHost;
std::optional<std::filesystem::path> shell_host_pick_now(ShellHost& host, const FileChoice& choice);

// What the shell asks of the platform (file dialogs, the browser, the preferences file, the log).
// The program passes its own services in; the shell never reaches the platform otherwise.
class ShellHost {
public:
    virtual ~ShellHost() = default;
    virtual std::optional<std::filesystem::path> pick_open_file(const std::string& title,
                                                                const std::vector<std::string>& extensions) = 0;
    virtual std::optional<std::filesystem::path> pick_save_file(const std::string& title, const std::string& suggested,
                                                                const std::vector<std::string>& extensions) = 0;
    // The open dialog starting in `folder` (the folder of the document's file). A host that cannot
    // choose where its dialog starts shows `pick_open_file`'s.
    virtual std::optional<std::filesystem::path> pick_open_file_in(const std::string& title,
                                                                   const std::vector<std::string>& extensions,
                                                                   const std::filesystem::path& /*folder*/) {
        return pick_open_file(title, extensions);
    }
    // A folder to write into. A host without a folder chooser picks none and says so.
    virtual std::optional<std::filesystem::path> pick_folder(const std::string& /*title*/) {
        log_warning("zelto_ui", "choosing a folder is not available");
        return std::nullopt;
    }
    // A file dialog shown beside the frame loop. A host whose dialogs answer at once gives the answer here
    // (the outer optional set); one that shows it on a thread of its own gives none and hands the answer
    // to `take_file_choice` in a later frame. One dialog at a time.
    virtual std::optional<std::optional<std::filesystem::path>> start_file_choice(const FileChoice& choice) {
        return shell_host_pick_now(*this, choice);
    }
    // The answer of the dialog started last once it has one (polled at the start of a frame), else none.
    virtual std::optional<std::optional<std::filesystem::path>> take_file_choice() { return std::nullopt; }
    virtual void open_url(const std::string& url) = 0;
    // An address given to `open_url` that no program took, once the host knows (polled each frame).
    virtual std::optional<std::string> take_open_failure() { return std::nullopt; }
    virtual void save_prefs(const Prefs& prefs) = 0;
    // Shows the file in the desktop's file manager. Until the program hands it over: a warning.
    virtual void show_in_folder(const std::string&) { log_warning("zelto_ui", "showing files in their folder is not available"); }
    // One line at warning level under `target` ("zelto_ui", "zelto_ui::render_worker", ...).
    virtual void log_warning(std::string_view target, std::string_view line) = 0;
    // The desktop's wishes, read by the program off the interface thread. Until it tells: no dark
    // preference known, no reduced motion, no language list.
    virtual std::optional<bool> system_dark() { return std::nullopt; }
    virtual bool system_reduce_motion() { return false; }
    virtual std::optional<std::string> system_languages() { return std::nullopt; }
    // The buttons held on the connected game controllers (bit 0 A … 16 Home); none until the program tells.
    virtual std::uint32_t gamepad_buttons() { return 0; }
    // The program's version number, shown by the about window; empty until the program tells.
    virtual std::string program_version() { return {}; }
    // A callable that asks the window loop for a frame; it is called from other threads (the render
    // worker) and may outlive this object. None: nothing wakes the loop.
    virtual std::function<void()> repaint_waker() { return {}; }
    // The system clipboard. Until the program hands it over: nothing to read, and a write leaves a
    // warning that the clipboard is not available.
    virtual std::optional<std::string> clipboard_text() { return std::nullopt; }
    virtual void set_clipboard_text(const std::string&) { log_warning("zelto_ui", "the clipboard is not available"); }
    // An SVG: offered as image/svg+xml and as text where one owner of the clipboard can offer both, else
    // as text.
    virtual void set_clipboard_svg(const std::string& svg) { set_clipboard_text(svg); }
    // An image as 8-bit RGBA rows; the buffer may be shorter than the size claims (outside input).
    virtual std::optional<HostClipboardImage> clipboard_image() { return std::nullopt; }
    // The image read beside the frame loop, as `start_file_choice` shows a dialog: a host that reads it at
    // once gives it here (the outer optional set), one that reads on a thread of its own gives none and hands
    // it to `take_clipboard_image` in a later frame. One read at a time.
    virtual std::optional<std::optional<HostClipboardImage>> start_clipboard_image() {
        return std::optional<std::optional<HostClipboardImage>>(std::in_place, clipboard_image());
    }
    virtual std::optional<std::optional<HostClipboardImage>> take_clipboard_image() { return std::nullopt; }
    // A file read and parsed beside the frame loop, as `start_file_choice` shows a dialog: a host that reads
    // at once gives the read here, one that reads on a thread of its own gives none and hands it to
    // `take_file_read` in a later frame. One read at a time. The read is handed the token `stop_file_read`
    // asks to stop.
    virtual std::optional<FileReadAheadPtr> start_file_read(std::function<FileReadAheadPtr(std::stop_token)> read) {
        return read(std::stop_token());
    }
    virtual std::optional<FileReadAheadPtr> take_file_read() { return std::nullopt; }
    // The read started last is no longer wanted: it ends at its readers' next layer or record, and what it
    // hands `take_file_read` is for dropping.
    virtual void stop_file_read() {}
    virtual void set_clipboard_image(std::uint32_t, std::uint32_t, const std::vector<std::uint8_t>&) {
        log_warning("zelto_ui", "the clipboard is not available");
    }
};

// Stand-in used until the program hands its services over: nothing is picked or saved, and every
// call leaves a warning naming what was not available.
class ShellHostUnavailable final : public ShellHost {
public:
    std::optional<std::filesystem::path> pick_open_file(const std::string&, const std::vector<std::string>&) override;
    std::optional<std::filesystem::path> pick_save_file(const std::string&, const std::string&,
                                                        const std::vector<std::string>&) override;
    void open_url(const std::string&) override;
    void save_prefs(const Prefs&) override;
    void log_warning(std::string_view target, std::string_view line) override;
    std::vector<std::string> warnings;  // what was asked for and refused, newest last
};

}  // namespace zelto::shell
