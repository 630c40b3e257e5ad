#pragma once
// What the interface asks of the operating system and of the program's own services. The Linux ones
// sit behind small platform seams (process runner, clipboard, gamepads) so tests can swap them.
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/engine/link_registrar.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

struct RecoverySlot;
class Engine;

struct ClipboardImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
    std::string svg;  // SVG markup offered as an image instead of pixels (no sides, no bytes)
};

// Gamepad bits, standard layout order.
inline constexpr std::uint32_t kPadA = 1u << 0, kPadB = 1u << 1, kPadX = 1u << 2, kPadY = 1u << 3,
                               kPadLB = 1u << 4, kPadRB = 1u << 5, kPadLT = 1u << 6, kPadRT = 1u << 7,
                               kPadView = 1u << 8, kPadMenu = 1u << 9, kPadLS = 1u << 10, kPadRS = 1u << 11,
                               kPadUp = 1u << 12, kPadDown = 1u << 13, kPadLeft = 1u << 14, kPadRight = 1u << 15;

struct PadReading {
    std::uint32_t buttons = 0;  // every bit but the triggers
    double left_trigger = 0;    // 0..1
    double right_trigger = 0;
};
std::uint32_t gamepad_mask(const std::vector<PadReading>& pads);

// The image accepted from the clipboard: both sides >= 1, at most 100,000,000 pixels, exact byte count.
std::optional<ClipboardImage> clipboard_image_checked(std::uint64_t width, std::uint64_t height,
                                                      std::vector<std::uint8_t> bytes);

// Only these schemes reach the browser; a file: or custom-scheme URL could start local programs.
bool url_allowed(std::string_view url);

class HostServices {
public:
    virtual ~HostServices() = default;
    virtual std::optional<std::filesystem::path> pick_open_file(const std::string& title,
                                                                const std::vector<std::string>& extensions) = 0;
    virtual std::optional<std::filesystem::path> pick_save_file(const std::string& title, const std::string& suggested,
                                                                const std::vector<std::string>& extensions) = 0;
    virtual std::optional<std::filesystem::path> pick_folder(const std::string& title) = 0;
    // The open dialog starting in `folder`; a service that cannot choose its start shows `pick_open_file`'s.
    virtual std::optional<std::filesystem::path> pick_open_file_in(const std::string& title,
                                                                   const std::vector<std::string>& extensions,
                                                                   const std::filesystem::path& /*folder*/) {
        return pick_open_file(title, extensions);
    }
    // Whether the last file dialog asked for found no desktop file chooser to show.
    virtual bool file_chooser_missing() const { return false; }
    virtual void set_clipboard_text(const std::string& text) = 0;
    // An SVG as image/svg+xml and as text from one owner where the platform has one, else as text.
    virtual void set_clipboard_svg(const std::string& svg) { set_clipboard_text(svg); }
    virtual std::optional<std::string> clipboard_text() = 0;
    virtual void set_clipboard_image(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) = 0;
    virtual std::optional<ClipboardImage> clipboard_image() = 0;
    virtual void open_url(const std::string& url) = 0;
    // The same, calling `failed` (on another thread, maybe later) when no program took the address.
    virtual void open_url_then(const std::string& url, std::function<void()> /*failed*/) { open_url(url); }
    virtual void show_in_folder(const std::string& path) = 0;
    virtual bool system_reduce_motion() = 0;
    virtual void snapshot_now(Engine& engine) = 0;
    virtual void save_prefs(const Prefs& prefs) = 0;
    virtual std::optional<std::string> system_languages() = 0;
    virtual std::uint32_t gamepad_buttons() = 0;
};

// Starts a program with arguments (no shell) and waits for it; the exit status and its standard
// output, or none when it could not be started.
struct ProcessResult {
    int status = -1;
    std::string out;
};
// A question for the desktop portal's file chooser, and its answer.
struct PortalRequest {
    enum class Kind : std::uint8_t { open, save, folder };
    Kind kind = Kind::open;
    std::string title;
    std::string current_name;                      // the proposed name of a save
    std::optional<std::filesystem::path> folder;   // where it starts
    std::vector<std::string> extensions;           // none: every file
    std::string parent;                            // the window it belongs to, as the portal names one ("x11:<hex id>")
};
struct PortalAnswer {
    enum class Outcome : std::uint8_t { chosen, cancelled, unavailable };
    Outcome outcome = Outcome::unavailable;
    std::optional<std::filesystem::path> path;
};

struct Platform {
    // Runs argv[0] found on PATH; `input` goes to its standard input. None when it can't start.
    std::function<std::optional<ProcessResult>(const std::vector<std::string>& argv, const std::string* input)> run;
    // Starts argv with `input` on its standard input and its output on /dev/null, and leaves it running: a
    // clipboard tool serving the selection. The one served before is ended, and the last one ends with the
    // platform. False when it can't start.
    std::function<bool(const std::vector<std::string>& argv, const std::string& input)> serve;
    // Starts argv without waiting (a "zelto-reveal" thread reaps it); false when it can't start.
    std::function<bool(const std::vector<std::string>& argv)> spawn;
    // The same, telling `on_exit` the program's exit status from the waiting thread once it ends.
    std::function<bool(const std::vector<std::string>& argv, std::function<void(int)> on_exit)> spawn_watched;
    std::function<std::optional<std::string>()> clipboard_get;
    std::function<bool(const std::string&)> clipboard_set;
    // Owns the clipboard with several (type, bytes) at once; false where nothing can (the clipboard tools
    // serve one type each).
    std::function<bool(std::vector<std::pair<std::string, std::string>>)> clipboard_offer;
    std::function<std::vector<PadReading>()> gamepads;
    std::function<std::optional<std::string>(const char*)> getenv;
    // The desktop portal's file chooser; none where the platform has no session bus to ask.
    std::function<PortalAnswer(const PortalRequest&)> portal;
    // The X11 id of the window a file dialog belongs to (the one with the keyboard, else the main one),
    // which the chooser stands over as its transient; none off X11.
    std::function<std::optional<std::uint64_t>()> dialog_parent;
    // Runs a chooser program as `run` does (no input), keeping the windows it opens over the window
    // `parent` (from `dialog_parent`) while it runs; `run` serves where this is missing.
    std::function<std::optional<ProcessResult>(const std::vector<std::string>& argv, std::uint64_t parent)> run_dialog;
};

// The real platform: fork/exec without a shell, SDL clipboard and game controllers, getenv. A stop
// requested through `stop` ends the programs that `run` waits for.
Platform linux_platform(std::stop_token stop = {});

// Where file dialogs start: the documents folder of the user-dirs file, else ~/Documents, else the
// home folder; none without a home folder.
std::optional<std::filesystem::path> documents_folder(const Platform& p);

struct HostContents {
    std::optional<std::filesystem::path> config_dir;
    std::optional<std::string> languages;
    std::shared_ptr<std::atomic<bool>> reduce_motion;
    std::shared_ptr<RecoverySlot> recovery;
};

std::unique_ptr<HostServices> make_host_services(HostContents contents, Platform platform);

// The user's languages from LANGUAGE (colon list) or LANG, as tags joined with "," (de_DE.UTF-8 → de-DE).
std::optional<std::string> read_system_languages(const Platform& p);
// The desktop's reduce-motion wish (GNOME animations off), none when it can't be read.
std::optional<bool> read_reduce_motion(const Platform& p);

// Registers the zelto URL scheme for the current user: a .desktop file and the x-scheme-handler default
// (through xdg-mime). The reason when it could not.
[[nodiscard]] std::expected<void, std::string> register_url_scheme(const Platform& p, const std::filesystem::path& executable);
// Removes the handler's desktop file when it starts this executable, so the desktop no longer starts
// this program for zelto links; one that starts another copy is left as it is.
[[nodiscard]] std::expected<void, std::string> unregister_url_scheme(const Platform& p,
                                                                     const std::filesystem::path& executable);
// The handler's entry starts this executable (compared ignoring the case of ASCII letters).
bool url_scheme_registered(const Platform& p, const std::filesystem::path& executable);
// False when the executable's folder or one above it holds a regular file named CACHEDIR.TAG (a build
// or cache folder): such a copy registers only when the user asks.
bool link_auto_register_allowed(const std::filesystem::path& executable);
// The user's choice applied: true registers, false unregisters, unset registers unless the copy runs
// from a build or cache folder; a failure is logged as a warning.
void sync_link_registration(const Platform& p, const std::filesystem::path& executable, std::optional<bool> choice);
// The engine's registrar of the scheme (`collab.registerLinks`) over the functions above; `stop` ends the
// platform's waits (the desktop's tool still running) when the registrar goes.
std::shared_ptr<LinkRegistrar> app_link_registrar(Platform platform, std::filesystem::path executable,
                                                  std::stop_source stop = {});

}  // namespace zelto
