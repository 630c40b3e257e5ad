#pragma once
// What a screen reader sees of the program: a session bus of the test process's own with the
// accessibility bus on it, the application found there, and its widgets found by role and name with
// the rectangles the program publishes for them.
#include <atspi/atspi.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/testkit/process.hpp"

namespace zelto::gui_test {

// A session bus with the accessibility bus launcher on it, assistive technologies switched on.
class PrivateBuses {
public:
    explicit PrivateBuses(const std::filesystem::path& dir);
    // The session bus goes first: the launcher notices, ends and takes the accessibility bus with it.
    ~PrivateBuses();
    PrivateBuses(const PrivateBuses&) = delete;
    PrivateBuses& operator=(const PrivateBuses&) = delete;

    bool ready() const { return enabled_; }
    const std::string& address() const { return address_; }
    // The folder the buses keep their sockets in.
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::unique_ptr<testkit::ChildProcess> bus_, launcher_;
    std::filesystem::path dir_;
    std::string address_;
    bool enabled_ = false;
};

// The buses of this test process, started on first use and kept to its end with the reader library
// connected to them (the library connects once per process): every program started afterwards
// publishes its tree there. Null when they could not be started.
const PrivateBuses* reader_buses();

// A node reference of the reader library, given up when it goes.
struct Found {
    AtspiAccessible* node = nullptr;
    Found() = default;
    explicit Found(AtspiAccessible* a) : node(a) {}
    Found(Found&& o) noexcept : node(std::exchange(o.node, nullptr)) {}
    Found& operator=(Found&& o) noexcept {
        std::swap(node, o.node);
        return *this;
    }
    Found(const Found&) = delete;
    Found& operator=(const Found&) = delete;
    ~Found() {
        if (node) g_object_unref(node);
    }
};

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
std::string name_of(AtspiAccessible* a);
// The first node under `from`, depth first, that satisfies `want`; a new reference or null.
AtspiAccessible* find_under(AtspiAccessible* from, const std::function<bool(AtspiAccessible*)>& want, int depth = 0);
// Every node under `from` that satisfies `want`, depth first.
std::vector<Found> find_all_under(AtspiAccessible* from, const std::function<bool(AtspiAccessible*)>& want,
                                  int depth = 0);
// The tree under a node, one line per node, for a failure's message.
std::string dump(AtspiAccessible* a, int depth = 0);
bool has_state(AtspiAccessible* a, AtspiStateType s);
// A node of this role with this name (any name when empty).
std::function<bool(AtspiAccessible*)> role_named(AtspiRole role, std::string name);
// The application named Zelto on the reader buses, looked for until `limit`.
Found find_application(std::chrono::milliseconds limit);

// A node's rectangle in the points of its window: x0, y0, x1, y1.
struct WindowRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
std::optional<WindowRect> window_rect_of(AtspiAccessible* a);

}  // namespace zelto::gui_test
