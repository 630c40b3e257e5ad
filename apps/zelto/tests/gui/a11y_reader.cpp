#include "a11y_reader.hpp"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "gui_window_fixture.hpp"
#include "bus_daemon.hpp"
#include "process_guard.hpp"
#include "test_dir.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";

// The standard session bus starts the machine's services for names nobody owns yet. The first call for
// the accessibility bus could so start a second launcher, in the machine's environment, before this one
// owned its name: that one won, and every test doing the same at once shared its bus in the home folder
// (a test's reader then read another test's desktop, and lost it when that test ended). Without service
// folders only the launcher started here can answer.
constexpr const char* kSessionConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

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


}  // namespace

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        // Wakes on the next message of the reader's bus connection, or after a tenth of a second for
        // conditions that come from elsewhere, and asks again.
        GSource* tick = g_timeout_source_new(100);
        g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(tick);
        g_source_unref(tick);
    }
    return done();
}

PrivateBuses::PrivateBuses(const fs::path& dir) : dir_(dir) {
    const std::string daemon = find_program("dbus-daemon");
    if (daemon.empty() || ::access(kLauncher, X_OK) != 0) return;
    fs::create_directories(dir / "run");
    std::ofstream(dir / "session.conf") << kSessionConfig;
    test::BusDaemon bus(daemon, dir, dir / "session.conf");
    address_ = bus.address;
    bus_ = std::move(bus.process);
    if (address_.empty()) return;
    // The launcher reads the switch back from its settings, which would go to a settings service this bus
    // no longer starts: they stay in its memory.
    const std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=" + address_, "DISPLAY", "WAYLAND_DISPLAY",
                                       "XDG_RUNTIME_DIR=" + (dir / "run").string(), "HOME=" + dir.string(),
                                       "GSETTINGS_BACKEND=memory"};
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
    // The launcher's accessibility bus daemon is no child of this process: a test killed with its process
    // group would leave it running.
    test::end_with_this_process({bus_->pid(), launcher_->pid()});
}

PrivateBuses::~PrivateBuses() {
    if (bus_ && bus_->pid() > 0) ::kill(bus_->pid(), SIGTERM);
    if (launcher_) (void)launcher_->wait(std::chrono::seconds(10));
}

const PrivateBuses* reader_buses() {
    static test::TempDir dir;
    static PrivateBuses buses(dir.path / "bus");
    static const bool connected = [] {
        if (!buses.ready()) return false;
        // The programs started from here on inherit the bus; the reader library finds the
        // accessibility bus through it rather than through the X screen.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", buses.address().c_str(), 1);
        ::unsetenv("DISPLAY");
        if (atspi_init() < 0) return false;
        // The library gives a call 0.8 s (15 s while the answering process is new) and keeps what it got: a
        // registry that answered the first list of applications late left the reader an empty desktop for the
        // rest of the process. On a loaded machine the registry and the program answer late, not never; a
        // program that is gone still fails a call at once.
        atspi_set_timeout(20000, 60000);
        return true;
    }();
    return connected ? &buses : nullptr;
}

std::string name_of(AtspiAccessible* a) {
    gchar* n = atspi_accessible_get_name(a, nullptr);
    std::string s = n ? n : "";
    g_free(n);
    return s;
}

AtspiAccessible* find_under(AtspiAccessible* from, const std::function<bool(AtspiAccessible*)>& want, int depth) {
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

std::vector<Found> find_all_under(AtspiAccessible* from, const std::function<bool(AtspiAccessible*)>& want,
                                  int depth) {
    std::vector<Found> out;
    if (depth > 12) return out;
    const gint n = atspi_accessible_get_child_count(from, nullptr);
    for (gint i = 0; i < n; ++i) {
        Found c(atspi_accessible_get_child_at_index(from, i, nullptr));
        if (!c.node) continue;
        const bool hit = want(c.node);
        std::vector<Found> deeper = find_all_under(c.node, want, depth + 1);
        if (hit) out.push_back(std::move(c));
        for (Found& d : deeper) out.push_back(std::move(d));
    }
    return out;
}

std::string dump(AtspiAccessible* a, int depth) {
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

std::function<bool(AtspiAccessible*)> role_named(AtspiRole role, std::string name) {
    return [role, name](AtspiAccessible* a) {
        return atspi_accessible_get_role(a, nullptr) == role && (name.empty() || name_of(a) == name);
    };
}

Found find_application(std::chrono::milliseconds limit) {
    Found app;
    (void)wait_until(
        [&] {
            AtspiAccessible* desktop = atspi_get_desktop(0);
            app.node = find_under(desktop, role_named(ATSPI_ROLE_APPLICATION, "Zelto"), 11);
            g_object_unref(desktop);
            return app.node != nullptr;
        },
        limit);
    return app;
}

std::optional<WindowRect> window_rect_of(AtspiAccessible* a) {
    AtspiRect* box = atspi_component_get_extents(ATSPI_COMPONENT(a), ATSPI_COORD_TYPE_WINDOW, nullptr);
    if (!box) return std::nullopt;
    const WindowRect r{double(box->x), double(box->y), double(box->x + box->width), double(box->y + box->height)};
    g_free(box);
    return r;
}

bool reader_buses_ready() { return reader_buses() != nullptr; }

bool application_published() { return find_application(std::chrono::seconds(20)).node != nullptr; }

namespace {

std::function<bool(AtspiAccessible*)> widget_matcher(Role role, const std::string& name) {
    AtspiRole want = ATSPI_ROLE_PUSH_BUTTON;
    switch (role) {
    case Role::PageTab: want = ATSPI_ROLE_PAGE_TAB; break;
    case Role::TreeItem: want = ATSPI_ROLE_TREE_ITEM; break;
    case Role::ToggleButton: want = ATSPI_ROLE_TOGGLE_BUTTON; break;
    case Role::PushButton: want = ATSPI_ROLE_PUSH_BUTTON; break;
    case Role::Option: want = ATSPI_ROLE_LIST_ITEM; break;
    case Role::Entry: want = ATSPI_ROLE_ENTRY; break;
    case Role::ComboBox: want = ATSPI_ROLE_COMBO_BOX; break;
    case Role::CheckMenuItem: want = ATSPI_ROLE_CHECK_MENU_ITEM; break;
    case Role::ToolBar: want = ATSPI_ROLE_TOOL_BAR; break;
    case Role::SpinButton: want = ATSPI_ROLE_SPIN_BUTTON; break;
    case Role::Grouping: want = ATSPI_ROLE_GROUPING; break;
    case Role::MenuItem: want = ATSPI_ROLE_MENU_ITEM; break;
    case Role::Dialog: want = ATSPI_ROLE_DIALOG; break;
    case Role::CheckBox: want = ATSPI_ROLE_CHECK_BOX; break;
    case Role::RadioButton: want = ATSPI_ROLE_RADIO_BUTTON; break;
    case Role::StatusBar: want = ATSPI_ROLE_STATUS_BAR; break;
    case Role::Label: want = ATSPI_ROLE_LABEL; break;
    }
    return [want, name](AtspiAccessible* a) {
        if (atspi_accessible_get_role(a, nullptr) != want) return false;
        const std::string label = name_of(a);
        return name.empty() || label == name ||
               (label.size() > name.size() && label.starts_with(name) &&
                (label[name.size()] == ',' || label[name.size()] == ':'));
    };
}

std::vector<Box> boxes_under(AtspiAccessible* app, const std::function<bool(AtspiAccessible*)>& matches) {
    std::vector<Box> out;
    for (const Found& f : find_all_under(app, matches))
        if (auto r = window_rect_of(f.node); r && r->x1 > r->x0 && r->y1 > r->y0) out.push_back(Box{r->x0, r->y0, r->x1, r->y1});
    return out;
}

}  // namespace

std::vector<Box> published_widgets_now(Role role, const std::string& name) {
    const Found app = find_application(std::chrono::seconds(20));
    return app.node ? boxes_under(app.node, widget_matcher(role, name)) : std::vector<Box>{};
}

std::vector<Box> published_widgets(GuiProgram& program, Role role, const std::string& name, int frames) {
    const auto matches = widget_matcher(role, name);
    std::vector<Box> out;
    const Found app = find_application(std::chrono::seconds(20));
    if (!app.node) return out;
    // A widget shows in the tree once a frame has drawn it. Frames come fast in an optimised build, so the
    // looks also last a time in proportion, for what a busy machine's workers take to bring.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100) * frames;
    for (int look = 0; (look < frames || std::chrono::steady_clock::now() < end) && out.empty(); ++look) {
        out = boxes_under(app.node, matches);
        if (out.empty()) program.await_frames(1);
    }
    return out;
}

}  // namespace zelto::gui_test
