#pragma once
// The real program on a virtual X screen: started with its own folders and a control token, reached
// through the port it reports, looked at through its screenshots.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_dir.hpp"
#include "zelto/app/control.hpp"
#include "zelto/base/json.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/testkit/loopback.hpp"
#include "zelto/testkit/process.hpp"

namespace zelto::gui_test {

inline constexpr const char* kToken = "window-test-token";
// The stored state of a user who has accepted the terms.
inline constexpr const char* kTermsAcceptedState = R"({"prefs":{"eula_accepted":true}})";

// Thrown by a call that failed, once the failure (the request, the answer, and for one that got none
// in time what the program and the machine were doing) is reported: the test goes no further, and no
// later look reads into an answer that never came. GoogleTest reports it as the test's end.
struct CallFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How long a call waits for its answer: past the program's own wait for its window (kControlTimeout), so
// the program's "timed out" answer comes first. A request the window works on beside its loop (parked)
// may take longer; a call that gave up on one skips its late answer by its id.
inline constexpr std::chrono::milliseconds kReplyWait = 2 * kControlTimeout;

class GuiProgram {
public:
    // Starts the program on `display` and waits until its control port answers; `state` is the
    // stored state it finds (the terms already accepted unless a test says otherwise).
    explicit GuiProgram(const std::string& display, const std::string& state = kTermsAcceptedState);
    // The same, keeping its config folder in `appdata` (`state` is written there only when it has no
    // stored state yet) and its data folder inside it: a program started again on the folder finds what
    // the last one left, and can read what it kept protected.
    GuiProgram(const std::string& display, const std::string& state, const std::filesystem::path& appdata);
    // The same with `files` named on its command line, to open at start; `held_reads`: their reads wait
    // before they begin until the test lets them go (`ui.set {"holdFileReads": false}`).
    GuiProgram(const std::string& display, const std::vector<std::string>& files, bool held_reads = false);
    // The same after `prepare` has filled the home folder it is given (the user's own fonts, say).
    GuiProgram(const std::string& display, const std::string& state,
               const std::function<void(const std::filesystem::path& home)>& prepare);

    bool ready() const { return conn_ != nullptr; }
    // The control port, for a second client of the program's own.
    std::uint16_t port() const { return port_; }
    const std::filesystem::path& dir() const { return dir_.path; }
    std::string stderr_tail() const;
    // A method's result; a failed request fails the test where it was called and throws CallFailed.
    Json call(const std::string& method, const Json& params = Json::object(),
              std::source_location where = std::source_location::current());
    // The whole reply object to this request, for requests expected to fail; null when none came within
    // the reply wait (the answer of an earlier request given up on is never taken for it).
    Json reply(const std::string& method, const Json& params = Json::object());
    Json execute(const std::string& command, const Json& params = Json::object(),
                 std::source_location where = std::source_location::current());
    // For a test of the harness itself: how long a call waits from now on (kReplyWait till then).
    void set_reply_wait(std::chrono::milliseconds wait) { reply_wait_ = wait; }
    // What the program and the machine are doing, for a call that got no answer in time: whether the
    // program lives and spends CPU, whether its frame counter moves, and the memory free.
    std::string stall_report();
    // The window as it is now.
    std::optional<Pixmap> screenshot(const std::string& name, std::optional<std::uint64_t> window = std::nullopt);

    // The frames the main window has drawn so far (each look asks for one).
    std::uint64_t frames_drawn();
    // Returns once the window has drawn `count` frames more than when it was called.
    void await_frames(std::uint64_t count);
    // Looks frame by frame until `ok` holds: at least `fewest` frames and `longest` before giving up, as
    // what it waits for (another process, a worker) takes time however fast the frames go. Whether it held.
    bool frames_until(const std::function<bool()>& ok, std::chrono::milliseconds longest = std::chrono::seconds(30),
                      int fewest = 20, std::uint64_t step = 1);
    // Returns once the window has drawn what was sent so far: two frames at least, then until a frame
    // asks for no further repaint of its own soon (an animation, a thumbnail arriving) and the canvas
    // shows the last image it asked its worker for; thirty looks at most where the window asks for a
    // repaint, as a window that asks for every frame never stops asking.
    void settle();
    // Looks at the interface until `ok` holds for the snapshot (ten seconds at most, and five looks at
    // least); the last snapshot.
    Json inspect_until(const std::function<bool(const Json&)>& ok);
    // The same with its own longest time; `looking` is set once the wait has begun.
    Json inspect_until(const std::function<bool(const Json&)>& ok, std::chrono::milliseconds longest,
                       std::atomic<bool>* looking = nullptr);
    // Whether the program has closed the control connection (as it does after a silence past its limit).
    bool closed_by_program();
    // Toasts go 3 s after they first draw, so a slow frame or look can miss one in the window; these read
    // the program's log of them (`toasts` in the snapshot). How many toasts were set so far:
    std::uint64_t toasts_set();
    // Waits until more than `before` toasts were set; the newest text, empty when none came.
    std::string toast_after(std::uint64_t before);
    // Waits for the program to end; its exit code, -1 when it did not end within `limit`.
    int wait_exit(std::chrono::seconds limit = std::chrono::seconds(60));
    // The program's process id (0 once it has ended).
    int pid() const;
    // Ends the program at once by its process id, as a crash would: nothing of its own runs.
    void kill();

private:
    void start(const std::string& display, const std::filesystem::path& appdata, const std::filesystem::path& data_home,
               const std::vector<std::string>& files = {}, bool held_reads = false);

    test::TempDir dir_;
    std::unique_ptr<testkit::ChildProcess> process_;
    std::unique_ptr<testkit::LineConnection> conn_;
    std::uint16_t port_ = 0;
    std::chrono::steady_clock::time_point last_asked_;
    int next_id_ = 1;
    std::chrono::milliseconds reply_wait_ = kReplyWait;
    // The frame counter at the last look that answered, and the program's CPU seconds when the last
    // request went.
    std::optional<std::uint64_t> last_frames_;
    double cpu_at_ask_ = 0;
};

// The newest toast the snapshot's log holds, whether or not it still shows; null when none was set.
Json newest_toast(const Json& snapshot);
// The toasts set after the first `before`, oldest first (as far back as the log keeps them).
std::vector<std::string> toasts_since(const Json& snapshot, std::uint64_t before);
// Whether the snapshot's session is live in the tab in front: a joining program's status turns "live" as
// the host lets it in, and the file it joined comes as a later event, which can be a frame later.
bool live_in_front(const Json& snapshot);

struct Rgb {
    int r = 0, g = 0, b = 0;
};
inline Rgb rgb(std::uint32_t hex) {
    return {static_cast<int>(hex >> 16 & 0xFF), static_cast<int>(hex >> 8 & 0xFF), static_cast<int>(hex & 0xFF)};
}
// The pixel's colour; black outside the image.
Rgb pixel_at(const Pixmap& image, double x, double y);
// A pixel compared with a colour. Scans test millions of pixels, so the failure's words are written only
// when an assertion asks for them.
struct ColourCheck {
    bool ok = false;
    double x = 0, y = 0;
    Rgb got;
    std::uint32_t expected = 0;
    operator bool() const { return ok; }
    operator ::testing::AssertionResult() const;
};
// Each channel within `tolerance` of the expected colour.
ColourCheck color_near(const Pixmap& image, double x, double y, std::uint32_t expected, int tolerance = 10);
// Whether some pixel of the box is within 24 of the colour.
bool any_near(const Pixmap& shot, double x0, double y0, double x1, double y1, std::uint32_t colour);

}  // namespace zelto::gui_test
