// What a screen reader sees of the program's window: on a private session bus with the desktop's
// accessibility bus started on it, a reader client finds the application, the tool bar with the
// pressed Move button, and the canvas; pressing a tool through the reader chooses it; a dialog by its title.
// The buses are the test's own, and a stopped registry stops neither the window nor the test's control channel.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "a11y_reader.hpp"
#include "gui_program.hpp"
#include "test_dir.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "x_display.hpp"
#include "zelto/app/control.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

TEST(ScreenReader, FindsToolbarPressedMoveAndCanvasAndPressesATool) {
    ZELTO_REQUIRE_INSTALLED(reader_buses(), "no private accessibility bus could be started");
    VirtualScreen screen(1280, 800, 24);
    ZELTO_REQUIRE_SCREEN(screen.display());

    GuiProgram program(screen.display());
    ASSERT_TRUE(program.ready()) << "the program did not report its control port";

    const Found app = find_application(std::chrono::seconds(20));
    ASSERT_NE(app.node, nullptr) << "no application named Zelto on the accessibility bus\n" << program.stderr_tail();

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

    // A button whose text carries its shortcut is named without it; the shortcut is its key binding.
    Found actions;
    actions.node = find_under(bar.node, role_named(ATSPI_ROLE_PUSH_BUTTON, "Actions"));
    ASSERT_NE(actions.node, nullptr) << "no button named Actions in the tool bar:\n" << dump(bar.node);
    gchar* actions_keys = atspi_action_get_key_binding(ATSPI_ACTION(actions.node), 0, nullptr);
    EXPECT_STREQ(actions_keys, "Ctrl+K");
    g_free(actions_keys);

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

    // A dialog is a dialog node named by its title, holding its controls; it goes when the dialog closes.
    EXPECT_EQ(program.call("ui.menu.invoke", Json{{"id", "app.preferences"}}).value("ok", false), true);
    Found prefs;
    ASSERT_TRUE(wait_until(
        [&] {
            prefs.node = find_under(app.node, role_named(ATSPI_ROLE_DIALOG, "Preferences"));
            return prefs.node != nullptr;
        },
        std::chrono::seconds(10)))
        << "no dialog named Preferences:\n" << dump(app.node);
    Found nudge;
    nudge.node = find_under(prefs.node, role_named(ATSPI_ROLE_SPIN_BUTTON, ""));
    EXPECT_NE(nudge.node, nullptr) << "the nudge fields are not inside the dialog:\n" << dump(prefs.node);
    Found outside;
    outside.node = find_under(prefs.node, role_named(ATSPI_ROLE_TOOL_BAR, "Tools"));
    EXPECT_EQ(outside.node, nullptr) << "the tool bar is inside the dialog";
    (void)program.call("ui.input", Json{{"events", Json::array({Json{{"key", "Escape"}}})}});
    EXPECT_TRUE(wait_until(
        [&] {
            Found gone;
            gone.node = find_under(app.node, role_named(ATSPI_ROLE_DIALOG, "Preferences"));
            return gone.node == nullptr;
        },
        std::chrono::seconds(10)))
        << "the dialog stayed after it closed:\n" << dump(app.node);

    // A window opened by window.new is a frame of its own on the bus, with a tree of its own.
    (void)program.call("window.new");
    auto frames = [&] {
        int n = 0;
        const gint count = atspi_accessible_get_child_count(app.node, nullptr);
        for (gint i = 0; i < count; ++i) {
            AtspiAccessible* c = atspi_accessible_get_child_at_index(app.node, i, nullptr);
            if (!c) continue;
            if (atspi_accessible_get_role(c, nullptr) == ATSPI_ROLE_FRAME && atspi_accessible_get_child_count(c, nullptr) > 0) ++n;
            g_object_unref(c);
        }
        return n;
    };
    EXPECT_TRUE(wait_until([&] { return frames() >= 2; }, std::chrono::seconds(10))) << dump(app.node);

    EXPECT_EQ(program.call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(program.wait_exit(), 0);
}

// What a bus call printed, or nothing when it failed.
std::string bus_call(const PrivateBuses& buses, const std::string& args) {
    const std::filesystem::path out = buses.dir() / "call-out.txt";
    const std::string line = "dbus-send --bus='" + buses.address() + "' --print-reply " + args + " > " + out.string();
    testkit::ChildProcess call("/bin/sh", {"-c", line}, {}, buses.dir() / "call-err.txt");
    return call.wait(std::chrono::seconds(20)) == 0 ? test::read(out) : std::string();
}

TEST(ReaderBuses, TheSessionBusStartsNothingAndHandsOutTheTestsOwnAccessibilityBus) {
    const PrivateBuses* buses = reader_buses();
    ZELTO_REQUIRE_INSTALLED(buses, "no private accessibility bus could be started");
    // A name nobody owns is refused at once instead of starting a program for it.
    const std::string names =
        bus_call(*buses, "--dest=org.freedesktop.DBus / org.freedesktop.DBus.ListActivatableNames");
    std::set<std::string> startable;
    for (std::size_t at = names.find("string \""); at != std::string::npos; at = names.find("string \"", at + 1)) {
        const std::size_t from = at + 8;
        startable.insert(names.substr(from, names.find('"', from) - from));
    }
    EXPECT_EQ(startable, (std::set<std::string>{"org.freedesktop.DBus"})) << names;
    // The accessibility bus is the one in the test's own folder, not one that another launcher keeps.
    const std::string address = bus_call(*buses, "--dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress");
    EXPECT_NE(address.find("\"unix:path=" + (buses->dir() / "run" / "at-spi" / "bus").string() + ","),
              std::string::npos)
        << address;
}

// The registry process of the test's own accessibility bus (started there on the first call for it), or 0.
int own_registry(const PrivateBuses& buses) {
    const std::string bus = "DBUS_STARTER_ADDRESS=unix:path=" + (buses.dir() / "run" / "at-spi" / "bus").string() + ",";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (test::read(entry.path() / "comm") != "at-spi2-registr\n") continue;
        const std::string env = test::read(entry.path() / "environ");
        if ((std::string(1, '\0') + env).find(std::string(1, '\0') + bus) != std::string::npos) return std::stoi(pid);
    }
    return 0;
}

TEST(ScreenReader, AStoppedRegistryLeavesTheProgramAnsweringAndATestThatWaitedOnItIsAnsweredAfter) {
    const PrivateBuses* buses = reader_buses();
    ZELTO_REQUIRE_INSTALLED(buses, "no private accessibility bus could be started");
    VirtualScreen screen(1280, 800, 24);
    ZELTO_REQUIRE_SCREEN(screen.display());
    GuiProgram program(screen.display());
    ASSERT_TRUE(program.ready()) << "the program did not report its control port";
    int registry = 0;
    ASSERT_TRUE(wait_until([&] { return (registry = own_registry(*buses)) > 0; }, std::chrono::seconds(30)))
        << "no registry on the test's accessibility bus";
    ASSERT_EQ(::kill(registry, SIGSTOP), 0);
    struct Resume {
        int pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{registry};
    // The bridge's calls wait on the registry on a thread of their own: the window goes on drawing and answering.
    const std::uint64_t before = program.frames_drawn();
    program.await_frames(10);
    EXPECT_GE(program.frames_drawn(), before + 10);
    program.execute("doc.home");
    // A test whose reader waits on the registry says nothing meanwhile, until the program closes the silent
    // connection at its limit; the test's next call asks on a new one.
    ASSERT_TRUE(testkit::wait_until([&] { return program.closed_by_program(); },
                                    kControlTimeout + std::chrono::seconds(30), std::chrono::milliseconds(200)))
        << "the program kept a silent connection past its limit";
    const Json s = program.call("ui.inspect");
    ASSERT_TRUE(s.is_object()) << program.stderr_tail();
    EXPECT_GT(s["framesDrawn"].get<std::uint64_t>(), before);
    EXPECT_EQ(program.call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(program.wait_exit(), 0) << program.stderr_tail();
}

}  // namespace
}  // namespace zelto::gui_test
