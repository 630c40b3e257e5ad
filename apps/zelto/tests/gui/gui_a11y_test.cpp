// What a screen reader sees of the program's window: on a private session bus with the desktop's
// accessibility bus started on it, a reader client finds the application, the tool bar with the
// pressed Move button, and the canvas; pressing a tool through the reader chooses it.
#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "gui_program.hpp"
#include "test_dir.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A session bus of the test's own with the accessibility bus launcher on it, switched on.
class PrivateBuses {
public:
    explicit PrivateBuses(const fs::path& dir) {
        const std::string daemon = find_program("dbus-daemon");
        if (daemon.empty() || ::access(kLauncher, X_OK) != 0) return;
        fs::create_directories(dir / "run");
        const fs::path addr = dir / "bus-address.txt";
        bus_ = std::make_unique<testkit::ChildProcess>(
            "/bin/sh",
            std::vector<std::string>{"-c", "exec " + daemon + " --session --nofork --address=unix:dir=" + dir.string() +
                                               " --print-address=1 > " + addr.string()},
            std::vector<std::string>{}, dir / "bus-err.txt");
        wait_until([&] { return read_all(addr).find('\n') != std::string::npos; }, std::chrono::seconds(10));
        address_ = read_all(addr);
        if (auto nl = address_.find('\n'); nl != std::string::npos) address_.resize(nl);
        if (address_.empty()) return;
        const std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=" + address_, "DISPLAY", "WAYLAND_DISPLAY",
                                           "XDG_RUNTIME_DIR=" + (dir / "run").string(), "HOME=" + dir.string()};
        launcher_ = std::make_unique<testkit::ChildProcess>(kLauncher, std::vector<std::string>{"--launch-immediately"},
                                                            env, dir / "launcher-err.txt");
        const std::string send = find_program("dbus-send");
        if (send.empty()) return;
        // Assistive technologies on, as a desktop setting would have them.
        enabled_ = wait_until(
            [&] {
                testkit::ChildProcess set("/bin/sh",
                                          {"-c", send + " --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                                                        "org.freedesktop.DBus.Properties.Set string:org.a11y.Status "
                                                        "string:IsEnabled variant:boolean:true > /dev/null"},
                                          env, dir / "send-err.txt");
                return set.wait(std::chrono::seconds(5)) == 0;
            },
            std::chrono::seconds(10));
    }
    // The session bus goes first: the launcher notices, ends and takes the accessibility bus with it.
    ~PrivateBuses() {
        if (bus_ && bus_->pid() > 0) ::kill(bus_->pid(), SIGTERM);
        if (launcher_) (void)launcher_->wait(std::chrono::seconds(10));
    }
    PrivateBuses(const PrivateBuses&) = delete;
    PrivateBuses& operator=(const PrivateBuses&) = delete;

    bool ready() const { return enabled_; }
    const std::string& address() const { return address_; }

private:
    std::unique_ptr<testkit::ChildProcess> bus_, launcher_;
    std::string address_;
    bool enabled_ = false;
};

struct Found {
    AtspiAccessible* node = nullptr;
    ~Found() {
        if (node) g_object_unref(node);
    }
};

std::string name_of(AtspiAccessible* a) {
    gchar* n = atspi_accessible_get_name(a, nullptr);
    std::string s = n ? n : "";
    g_free(n);
    return s;
}

// The first node under `from`, depth first, that satisfies `want`; a new reference or null.
AtspiAccessible* find_under(AtspiAccessible* from, const std::function<bool(AtspiAccessible*)>& want, int depth = 0) {
    if (depth > 12) return nullptr;
    const gint n = atspi_accessible_get_child_count(from, nullptr);
    for (gint i = 0; i < n; ++i) {
        AtspiAccessible* c = atspi_accessible_get_child_at_index(from, i, nullptr);
        if (!c) continue;
        if (want(c)) return c;
        AtspiAccessible* deeper = find_under(c, want, depth + 1);
        g_object_unref(c);
        if (deeper) return deeper;
    }
    return nullptr;
}

// The tree under a node, one line per node, for a failure's message.
std::string dump(AtspiAccessible* a, int depth = 0) {
    std::string out;
    const gint n = atspi_accessible_get_child_count(a, nullptr);
    for (gint i = 0; i < n && depth < 8; ++i) {
        AtspiAccessible* c = atspi_accessible_get_child_at_index(a, i, nullptr);
        if (!c) continue;
        gchar* role = atspi_accessible_get_role_name(c, nullptr);
        out += std::string(std::size_t(depth) * 2, ' ') + (role ? role : "?") + " \"" + name_of(c) + "\"\n";
        g_free(role);
        out += dump(c, depth + 1);
        g_object_unref(c);
    }
    return out;
}

bool has_state(AtspiAccessible* a, AtspiStateType s) {
    AtspiStateSet* set = atspi_accessible_get_state_set(a);
    const bool has = set && atspi_state_set_contains(set, s);
    if (set) g_object_unref(set);
    return has;
}

auto role_named(AtspiRole role, std::string name) {
    return [role, name](AtspiAccessible* a) {
        return atspi_accessible_get_role(a, nullptr) == role && (name.empty() || name_of(a) == name);
    };
}

TEST(ScreenReader, FindsToolbarPressedMoveAndCanvasAndPressesATool) {
    test::TempDir dir;
    PrivateBuses buses(dir.path / "bus");
    if (!buses.ready()) GTEST_SKIP() << "no private accessibility bus could be started";
    VirtualScreen screen(1280, 800, 24);
    ZELTO_REQUIRE_SCREEN(screen.display());

    ::setenv("DBUS_SESSION_BUS_ADDRESS", buses.address().c_str(), 1);
    ::unsetenv("DISPLAY");
    GuiProgram program(screen.display());
    ASSERT_TRUE(program.ready()) << "the program did not report its control port";
    ASSERT_EQ(atspi_init(), 0);

    Found app;
    ASSERT_TRUE(wait_until(
        [&] {
            AtspiAccessible* desktop = atspi_get_desktop(0);
            app.node = find_under(desktop, role_named(ATSPI_ROLE_APPLICATION, "Zelto"));
            g_object_unref(desktop);
            return app.node != nullptr;
        },
        std::chrono::seconds(20)))
        << "no application named Zelto on the accessibility bus\n"
        << program.stderr_tail();

    Found bar, move, canvas;
    ASSERT_TRUE(wait_until(
        [&] {
            if (!bar.node) bar.node = find_under(app.node, role_named(ATSPI_ROLE_TOOL_BAR, "Tools"));
            return bar.node != nullptr;
        },
        std::chrono::seconds(10)))
        << "no tool bar named Tools";
    move.node = find_under(bar.node, role_named(ATSPI_ROLE_TOGGLE_BUTTON, "Move"));
    ASSERT_NE(move.node, nullptr) << "the Move button is not inside the tool bar:\n" << dump(app.node);
    EXPECT_TRUE(has_state(move.node, ATSPI_STATE_PRESSED));
    EXPECT_TRUE(has_state(move.node, ATSPI_STATE_SENSITIVE));
    gchar* keys = atspi_action_get_key_binding(ATSPI_ACTION(move.node), 0, nullptr);
    EXPECT_STREQ(keys, "V");
    g_free(keys);
    AtspiRect* box = atspi_component_get_extents(ATSPI_COMPONENT(move.node), ATSPI_COORD_TYPE_WINDOW, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->width, 0);
    EXPECT_GT(box->height, 0);
    g_free(box);

    canvas.node = find_under(app.node, role_named(ATSPI_ROLE_CANVAS, ""));
    ASSERT_NE(canvas.node, nullptr) << "no canvas";

    // A reader presses the Rectangle tool: the program chooses it, and the tree follows.
    Found rect;
    rect.node = find_under(bar.node, [](AtspiAccessible* a) {
        return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_TOGGLE_BUTTON && name_of(a) == "Rectangle";
    });
    ASSERT_NE(rect.node, nullptr) << "no Rectangle button in the tool bar";
    EXPECT_FALSE(has_state(rect.node, ATSPI_STATE_PRESSED));
    ASSERT_TRUE(atspi_action_do_action(ATSPI_ACTION(rect.node), 0, nullptr));
    EXPECT_TRUE(wait_until(
        [&] {
            const Json tool = program.call("ui.inspect")["tool"];
            return tool.is_object() && tool.value("tool", "") == "rectangle";
        },
        std::chrono::seconds(10)))
        << program.call("ui.inspect")["tool"].dump();
    EXPECT_TRUE(wait_until([&] { return !has_state(move.node, ATSPI_STATE_PRESSED); }, std::chrono::seconds(5)));

    EXPECT_EQ(program.call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(program.wait_exit(), 0);
}

}  // namespace
}  // namespace zelto::gui_test
