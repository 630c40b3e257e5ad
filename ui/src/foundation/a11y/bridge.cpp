/*
 * Serves published window trees to screen readers over D-Bus, in the AT-SPI protocol. The
 * interface thread publishes a tree per window, which also queues the changes as events, and
 * collects the presses that readers asked for. A thread of the bridge's own polls the session bus
 * for the accessibility switches, joins or leaves the accessibility bus accordingly, sends the
 * queued events and answers method calls. The two threads meet only in a few members under a
 * mutex, in atomics and in the stop flag; published trees are never changed afterwards, so an
 * answer can read one without a lock. A press goes back as a request, which ui_a11y_activate()
 * turns into focus and an Enter key.
 */
#include "zelto/ui/a11y/bridge.hpp"

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <fmt/format.h>

#include "a11y/bus_message.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "a11y/events.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/host/input.hpp"

namespace zelto {
namespace {

using namespace a11y_bus;

// This path also begins with kObjectPrefix, so the handler registered for the prefix receives
// calls for it too.
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kObjectPrefix = "/org/a11y/atspi/accessible";
// AT-SPI's way to say "no object": this path together with an empty bus name.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
// Lies outside kObjectPrefix, which is why join() registers it separately.
constexpr const char* kCachePath = "/org/a11y/atspi/cache";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kValue = "org.a11y.atspi.Value";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kEventObject = "org.a11y.atspi.Event.Object";
constexpr const char* kEventWindow = "org.a11y.atspi.Event.Window";
constexpr const char* kEventFocus = "org.a11y.atspi.Event.Focus";

// The interface language as a locale name readers choose their voice by.
std::string reader_locale() {
    const auto langs = ui_languages();
    const std::uint8_t lang = ui_current_language();
    // An index beyond the list falls back to English, so a locale is given in any case.
    std::string code(lang < langs.size() ? langs[lang].code : std::string_view("en"));
    // This code names a script and not a region, so swapping the dash would give "zh_Hans", which
    // is no usual locale name. The others only need the dash changed: "pt-BR" becomes "pt_BR".
    if (code == "zh-Hans") return "zh_CN";
    for (char& c : code)
        if (c == '-') c = '_';
    return code;
}

// An event ready for the bus: its source's path and the signal's interface and member.
struct Outgoing {
    // The window id is carried along because an event's source is a widget id, and node_path()
    // needs both to build a path.
    std::uint32_t window = 0;
    A11yEvent event;
};

// Pairs each event type with its interface and member. The strings are literals, so the pointers
// stay valid for good. The return after the switch serves values outside the enum.
std::pair<const char*, const char*> signal_of(A11yEventType t) {
    switch (t) {
    case A11yEventType::Focus: return {kEventFocus, "Focus"};
    case A11yEventType::StateChanged: return {kEventObject, "StateChanged"};
    case A11yEventType::WindowActivate: return {kEventWindow, "Activate"};
    case A11yEventType::WindowDeactivate: return {kEventWindow, "Deactivate"};
    case A11yEventType::PropertyChange: return {kEventObject, "PropertyChange"};
    case A11yEventType::TextChanged: return {kEventObject, "TextChanged"};
    case A11yEventType::ChildrenChanged: return {kEventObject, "ChildrenChanged"};
    case A11yEventType::ActiveDescendantChanged: return {kEventObject, "ActiveDescendantChanged"};
    case A11yEventType::Announcement: return {kEventObject, "Announcement"};
    }
    return {kEventObject, "PropertyChange"};
}

// One window's tree as the bridge's thread sees it. It is filled in publish() and then shared as
// const; an update replaces the whole object.
struct WindowTree {
    A11yPublished tree;
    // From widget id to position in tree.nodes. Node 0, the window itself, is left out, as paths
    // address it without a widget id.
    std::unordered_map<UiId, int> index;
    // Where the window lies on the screen, added when a reader asks for screen coordinates.
    int screen_x = 0, screen_y = 0;
};

// What a bus path names: the application, a window's own node, or a widget's node in a window.
struct Target {
    bool root = false;
    std::uint32_t window = 0;
    UiId widget = 0;  // 0: the window's node
};

// The inverse of window_path() and node_path(). ".../w12_1f" gives window 12 (1, then 1 * 10 + 2)
// and widget 31 (1, then 1 * 16 + 15). The path comes from another process, so anything not of
// this form yields nullopt instead of a guess.
std::optional<Target> parse_path(std::string_view path) {
    if (path == kRootPath) return Target{true, 0, 0};
    const std::string_view prefix = "/org/a11y/atspi/accessible/w";
    if (!path.starts_with(prefix)) return std::nullopt;
    path.remove_prefix(prefix.size());
    Target t;
    const auto sep = path.find('_');
    const std::string_view win = path.substr(0, sep);
    // Nine digits reach 999999999, which fits in 32 bits, so the sum in the loop cannot overflow.
    if (win.empty() || win.size() > 9) return std::nullopt;
    for (char c : win) {
        if (c < '0' || c > '9') return std::nullopt;
        t.window = t.window * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // No separator: the path names the window's own node, and widget stays 0.
    if (sep == std::string_view::npos) return t;
    const std::string_view hex = path.substr(sep + 1);
    // Sixteen hex digits are 64 bits, the widest id accepted here.
    if (hex.empty() || hex.size() > 16) return std::nullopt;
    for (char c : hex) {
        // Lower case only, as fmt's {:x} writes it; an upper-case digit makes the path unknown.
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return std::nullopt;
        t.widget = t.widget << 4 | static_cast<UiId>(d);
    }
    // Widget 0 is reserved for the window, whose path has no suffix, so "w3_0" is refused rather
    // than treated as a second name for "w3".
    return t.widget == 0 ? std::nullopt : std::optional<Target>(t);
}

// The format is shared with parse_path(); a change here has to be made there too.
std::string window_path(std::uint32_t window) { return fmt::format("{}/w{}", kObjectPrefix, window); }
std::string node_path(std::uint32_t window, UiId id) {
    return id == 0 ? window_path(window) : fmt::format("{}/w{}_{:x}", kObjectPrefix, window, id);
}

// English names for the protocol's role numbers. Both GetRoleName and GetLocalizedRoleName answer
// with them, and a role not listed reads "unknown".
std::string_view role_name(std::uint32_t role) {
    using namespace atspi;
    switch (role) {
    case kRoleCanvas: return "canvas";
    case kRoleCheckBox: return "check box";
    case kRoleCheckMenuItem: return "check menu item";
    case kRoleComboBox: return "combo box";
    case kRoleDialog: return "dialog";
    case kRoleFrame: return "frame";
    case kRoleLabel: return "label";
    case kRoleHeading: return "heading";
    case kRoleListItem: return "list item";
    case kRoleMenuItem: return "menu item";
    case kRolePageTab: return "page tab";
    case kRolePanel: return "panel";
    case kRolePushButton: return "push button";
    case kRoleRadioButton: return "radio button";
    case kRoleSlider: return "slider";
    case kRoleSpinButton: return "spin button";
    case kRoleStatusBar: return "status bar";
    case kRoleToggleButton: return "toggle button";
    case kRoleToolBar: return "tool bar";
    case kRoleApplication: return "application";
    case kRoleEntry: return "entry";
    case kRoleLink: return "link";
    case kRoleTreeItem: return "tree item";
    case kRoleGrouping: return "grouping";
    case kRoleLandmark: return "landmark";
    default: return "unknown";
    }
}

// Joins the two threads' work. publish(), withdraw() and take_requests() are the program's side;
// run() and what it calls are the bridge thread's side, including on_message(), which libdbus
// calls from within the dispatch in run(). The D-Bus connections are opened, used and closed on
// that thread alone.
class DbusBridge final : public A11yBridge {
public:
    // The thread is started in the body, after the initialisers of all members have run, so run()
    // never meets a member that is not yet built, even those declared after thread_.
    DbusBridge(std::string session, std::string app_name, std::string version)
        : session_address_(std::move(session)), app_name_(std::move(app_name)), version_(std::move(version)) {
        // No thread, or one that failed (logged and counted by its guard): the program runs unread.
        auto started = spawn_owned("zelto-a11y", [this] { run(); }, [this](const ThreadFailure&) {
            enabled_ = false;
            reader_ = false;
        });
        if (started) thread_ = std::move(*started);
    }
    ~DbusBridge() override {
        {
            // The flag is set under the lock that the waiting thread holds while testing it.
            // Otherwise the notification could fall between its test and its sleep, and be missed.
            std::lock_guard lock(wait_mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        // The thread uses `this`, so it must have ended before the members are destroyed. A D-Bus
        // call in progress can hold this up until it returns or times out.
        if (thread_.joinable()) thread_.join();
    }

    bool enabled() const override { return enabled_.load(); }
    bool screen_reader_active() const override { return reader_.load(); }

    // The tree and its index are prepared before the lock is taken; events are derived and the
    // tree swapped under it. The swap replaces a pointer, so an answer still reading the old tree
    // keeps it alive through its own shared_ptr.
    void publish(A11yPublished tree, int screen_x, int screen_y) override {
        WindowTree w;
        w.index.reserve(tree.nodes.size());
        // Starts at 1 to skip the window's node. If an id occurs twice, emplace keeps the first
        // position. This has to be done before `tree` is moved from below.
        for (std::size_t i = 1; i < tree.nodes.size(); ++i) w.index.emplace(tree.nodes[i].id, static_cast<int>(i));
        w.tree = std::move(tree);
        w.screen_x = screen_x;
        w.screen_y = screen_y;
        // Takes the texts of the whole process, so they go out with the first window that
        // publishes after they were made. They are taken even while no reader is connected, so old
        // texts do not pile up for a later one.
        w.tree.announcements = ui_a11y_announcements_take();
        std::lock_guard lock(mutex_);
        const std::uint32_t id = w.tree.window;
        // A null slot means that this window has no tree yet; a11y_events() is then given a null
        // previous tree.
        auto& slot = trees_[id];
        // Once a frame, and only what changed since the window's last tree.
        if (enabled_.load())
            for (A11yEvent& e : a11y_events(slot ? &slot->tree : nullptr, w.tree))
                outgoing_.push_back({id, std::move(e)});
        slot = std::make_shared<const WindowTree>(std::move(w));
    }
    // Calls for the window get "no such window" from now on. An answer already under way finishes
    // with the tree it holds.
    void withdraw(std::uint32_t window) override {
        std::lock_guard lock(mutex_);
        trees_.erase(window);
    }
    // Hands over the queued presses and leaves an empty list behind, so that each is delivered
    // once.
    std::vector<A11yActionRequest> take_requests() override {
        std::lock_guard lock(mutex_);
        return std::exchange(requests_, {});
    }

private:
    // ---- The bridge's thread

    void run() {
        session_ = connect(session_address_);
        // Without a session bus connection the thread ends here, and enabled_ stays false.
        if (!session_) return;
        // Starting from the clock's epoch makes the first pass of the loop check the switches at
        // once instead of a second later.
        auto last_check = std::chrono::steady_clock::time_point{};
        while (!stopping()) {
            const auto now = std::chrono::steady_clock::now();
            if (now - last_check >= std::chrono::seconds(1)) {
                last_check = now;
                check_status();
            }
            // While joined, the loop is paced by the 20 ms wait for bus traffic, so a queued event
            // waits about that long at most when no call is blocking. While not joined there is
            // nothing to serve, and it sleeps for up to 200 ms, but wakes at once on shutdown.
            if (a11y_) {
                send_events();
                // Reads, writes and dispatches; method calls reach on_message() from in here.
                // False means that the connection is gone. After leave(), the next status check
                // can join again.
                if (!dbus_connection_read_write_dispatch(a11y_, 20)) leave();
            } else {
                std::unique_lock lock(wait_mutex_);
                wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; });
            }
        }
        leave();
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(session_);
        dbus_connection_unref(session_);
    }

    bool stopping() {
        std::lock_guard lock(wait_mutex_);
        return stop_;
    }

    static DBusConnection* connect(const std::string& address) { return bus_connect_private(address); }

    // The desktop's switches, read from the session bus's accessibility service.
    void check_status() {
        const bool on = bus_flag("IsEnabled");
        const bool reader = bus_flag("ScreenReaderEnabled");
        reader_ = reader;
        if ((on || reader) && !a11y_) join();
        else if (!(on || reader) && a11y_) leave();
        enabled_ = a11y_ != nullptr;
    }

    // Reads one boolean property. Properties.Get answers with a variant, so the value sits one
    // level down. A timeout, an error or an unexpected type counts as "off".
    bool bus_flag(const char* name) {
        Message call(dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", kProperties, "Get"));
        const char* iface = "org.a11y.Status";
        dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
        Message reply = call_blocking(session_, call.get(), 1000);
        if (!reply) return false;
        // Each level's type is tested before it is read, as libdbus does not convert and a wrong
        // read would misuse the memory.
        DBusMessageIter it, v;
        if (!dbus_message_iter_init(reply.get(), &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_VARIANT)
            return false;
        dbus_message_iter_recurse(&it, &v);
        if (dbus_message_iter_get_arg_type(&v) != DBUS_TYPE_BOOLEAN) return false;
        dbus_bool_t b = false;
        dbus_message_iter_get_basic(&v, &b);
        return b;
    }

    // Asks the session bus where the accessibility bus is, connects, registers the handlers and
    // then announces the program to the registry. Any failure before the connection exists leaves
    // a11y_ null. A failed announcement does not undo the connection; it only leaves the desktop
    // reference empty.
    void join() {
        Message call(dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        Message reply = call_blocking(session_, call.get(), 2000);
        // Points into the reply's own memory, so `reply` has to live until the connection has been
        // made.
        const char* address = nullptr;
        if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID))
            return;
        a11y_ = connect(address);
        if (!a11y_) return;
        static const DBusObjectPathVTable vtable{nullptr, &DbusBridge::on_message, nullptr, nullptr, nullptr, nullptr};
        // A fallback handler covers the whole subtree, so windows and widgets can come and go
        // without being registered one by one; parse_path() decides which paths exist. Both
        // registrations come before Embed, since the registry may call back as soon as it knows
        // the program.
        dbus_connection_register_fallback(a11y_, kObjectPrefix, &vtable, this);
        dbus_connection_register_object_path(a11y_, kCachePath, &vtable, this);
        unique_name_ = dbus_bus_get_unique_name(a11y_);
        // The registry adopts the application as a child of the desktop and answers the desktop's reference.
        Message embed(dbus_message_new_method_call("org.a11y.atspi.Registry", kRootPath, "org.a11y.atspi.Socket", "Embed"));
        DBusMessageIter it;
        dbus_message_iter_init_append(embed.get(), &it);
        append_ref(&it, unique_name_.c_str(), kRootPath);
        Message answer = call_blocking(a11y_, embed.get(), 2000);
        // Reset first, so that a rejoin whose Embed fails does not keep the desktop reference of
        // an earlier connection.
        desktop_ = {"", kNullPath};
        if (answer) {
            DBusMessageIter r;
            if (dbus_message_iter_init(answer.get(), &r)) desktop_ = read_ref(&r);
        }
    }

    // The events the interface thread queued, sent from this thread, which owns the connection.
    void send_events() {
        std::vector<Outgoing> batch;
        {
            std::lock_guard lock(mutex_);
            // The queue is emptied in one step and the lock released before any D-Bus work, so
            // building messages does not hold up the interface thread in publish(). Events keep
            // their order.
            batch = std::exchange(outgoing_, {});
        }
        for (const Outgoing& o : batch) {
            const A11yEvent& e = o.event;
            const auto [iface, member] = signal_of(e.type);
            const std::string path = node_path(o.window, e.source);
            Message sig(dbus_message_new_signal(path.c_str(), iface, member));
            // No message could be made for this event, so it is dropped and the rest still go out.
            if (!sig) continue;
            DBusMessageIter it, v, props;
            dbus_message_iter_init_append(sig.get(), &it);
            // An AT-SPI event body has a fixed shape: a string, two integers, a variant and a
            // dictionary of properties. The appends must follow this order.
            append_string(&it, e.detail);
            append_int(&it, e.detail1);
            append_int(&it, e.detail2);
            // Picks the variant's content: a reference to a node if there is one, else a number,
            // else the integer 0 for state and focus events, which say all they need in the detail
            // fields, else the text. The signature given when opening the container must match
            // what is appended.
            if (e.node) {
                dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "(so)", &v);
                append_ref(&v, unique_name_.c_str(), node_path(o.window, *e.node).c_str());
            } else if (e.number) {
                dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "d", &v);
                append_double(&v, *e.number);
            } else if (e.type == A11yEventType::StateChanged || e.type == A11yEventType::Focus) {
                dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "i", &v);
                append_int(&v, 0);
            } else {
                dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "s", &v);
                append_string(&v, e.text);
            }
            dbus_message_iter_close_container(&it, &v);
            // The dictionary is part of the signature, so it is sent even though it is empty.
            dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &props);
            dbus_message_iter_close_container(&it, &props);
            // This only puts the signal in the connection's outgoing queue; libdbus keeps its own
            // reference, so `sig` may go out of scope.
            dbus_connection_send(a11y_, sig.get(), nullptr);
        }
    }

    // Can be called when not joined, as run() does at its end. Setting a11y_ to null is what sends
    // the loop back to waiting and lets check_status() join again.
    void leave() {
        if (!a11y_) return;
        dbus_connection_close(a11y_);
        dbus_connection_unref(a11y_);
        a11y_ = nullptr;
        enabled_ = false;
    }

    // The static entry for libdbus; `self` is the bridge given at registration. Messages other
    // than method calls are declined, so that libdbus can pass them on. Method calls count as
    // handled even when no reply could be made.
    static DBusHandlerResult on_message(DBusConnection* c, DBusMessage* m, void* self) {
        if (dbus_message_get_type(m) != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        Message reply = static_cast<DbusBridge*>(self)->answer(m);
        if (reply) dbus_connection_send(c, reply.get(), nullptr);
        return DBUS_HANDLER_RESULT_HANDLED;
    }

    // ---- Answers

    std::shared_ptr<const WindowTree> tree_of(std::uint32_t window) {
        std::lock_guard lock(mutex_);
        auto it = trees_.find(window);
        return it == trees_.end() ? nullptr : it->second;
    }
    // In ascending order of id, because trees_ is a std::map. Child indices of the application
    // rest on this order, here and in GetIndexInParent.
    std::vector<std::uint32_t> windows() {
        std::lock_guard lock(mutex_);
        std::vector<std::uint32_t> out;
        for (const auto& [id, _] : trees_) out.push_back(id);
        return out;
    }

    // Routes a call by its path: first the cache, then the application, then a window's tree and
    // the node within it. A path that leads nowhere gets UnknownObject, which is also what a
    // reader sees when it asks for a widget that has since gone.
    Message answer(DBusMessage* m) {
        const char* path = dbus_message_get_path(m);
        // D-Bus lets a call omit its interface, and a string_view must not be built from null. The
        // empty string is later treated like the Accessible interface.
        const std::string_view iface = dbus_message_get_interface(m) ? dbus_message_get_interface(m) : "";
        const std::string_view member = dbus_message_get_member(m) ? dbus_message_get_member(m) : "";
        // Readers walk the tree on demand; the cache they may ask for first is empty.
        if (path && std::string_view(path) == kCachePath) {
            if (member != "GetItems") return unknown(m);
            Message r(dbus_message_new_method_return(m));
            DBusMessageIter it, arr;
            dbus_message_iter_init_append(r.get(), &it);
            dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)", &arr);
            dbus_message_iter_close_container(&it, &arr);
            return r;
        }
        auto target = parse_path(path ? path : "");
        if (!target) return error(m, "org.freedesktop.DBus.Error.UnknownObject", "no such object");
        if (target->root) return answer_root(m, iface, member);
        auto tree = tree_of(target->window);
        if (!tree) return error(m, "org.freedesktop.DBus.Error.UnknownObject", "no such window");
        // Index 0 is the window's node, the right one when the path names no widget.
        int index = 0;
        if (target->widget != 0) {
            auto it = tree->index.find(target->widget);
            if (it == tree->index.end()) return error(m, "org.freedesktop.DBus.Error.UnknownObject", "no such node");
            index = it->second;
        }
        return answer_node(m, *tree, index, iface, member);
    }

    // A negative index stands for the application, the parent of the windows.
    void append_node_ref(DBusMessageIter* it, const WindowTree& t, int index) {
        if (index < 0) append_ref(it, unique_name_.c_str(), kRootPath);
        else append_ref(it, unique_name_.c_str(), node_path(t.tree.window, t.tree.nodes[std::size_t(index)].id).c_str());
    }

    Message answer_root(DBusMessage* m, std::string_view iface, std::string_view member) {
        // One snapshot for the whole call, so the count and the children in an answer agree even
        // if a window is published meanwhile.
        const auto wins = windows();
        if (iface == kProperties) {
            const char* want_iface = nullptr;
            const char* prop = nullptr;
            // The one property that can be written is the application's Id, so Set has its own
            // path before the reading ones.
            if (member == "Set") return set_app_id(m);
            if (member == "GetAll") {
                return properties_all(m, [&](Dict& d, std::string_view i) {
                    if (i == kAccessible) root_properties(d, wins);
                    else if (i == kApplication) app_properties(d);
                });
            }
            if (member != "Get" || !dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &want_iface, DBUS_TYPE_STRING,
                                                           &prop, DBUS_TYPE_INVALID))
                return error(m, "org.freedesktop.DBus.Error.InvalidArgs", "bad property request");
            return property_one(m, want_iface, prop, [&](Dict& d, std::string_view i) {
                if (i == kAccessible) root_properties(d, wins);
                else if (i == kApplication) app_properties(d);
            });
        }
        if (iface == kApplication && member == "GetLocale") return reply_string(m, reader_locale());
        if (iface != kAccessible && !iface.empty()) return unknown(m);
        Message r(dbus_message_new_method_return(m));
        DBusMessageIter it;
        dbus_message_iter_init_append(r.get(), &it);
        if (member == "GetChildren") {
            DBusMessageIter arr;
            dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "(so)", &arr);
            for (std::uint32_t w : wins) append_ref(&arr, unique_name_.c_str(), window_path(w).c_str());
            dbus_message_iter_close_container(&it, &arr);
        } else if (member == "GetChildAtIndex") {
            // Stays -1 if the argument is missing or of another type, which then fails the range
            // check and gives the null reference.
            std::int32_t i = -1;
            dbus_message_get_args(m, nullptr, DBUS_TYPE_INT32, &i, DBUS_TYPE_INVALID);
            if (i >= 0 && std::size_t(i) < wins.size())
                append_ref(&it, unique_name_.c_str(), window_path(wins[std::size_t(i)]).c_str());
            else append_ref(&it, "", kNullPath);
        } else if (member == "GetIndexInParent") {
            append_int(&it, -1);
        } else if (member == "GetRole") {
            append_uint(&it, atspi::kRoleApplication);
        } else if (member == "GetRoleName" || member == "GetLocalizedRoleName") {
            append_string(&it, "application");
        } else if (member == "GetState") {
            append_states(&it, {});
        } else if (member == "GetAttributes") {
            append_attributes(&it, {{"toolkit", "zelto"}});
        } else if (member == "GetRelationSet") {
            append_empty_relations(&it);
        } else if (member == "GetApplication") {
            append_ref(&it, unique_name_.c_str(), kRootPath);
        } else if (member == "GetInterfaces") {
            append_strings(&it, {kAccessible, kApplication});
        } else {
            return unknown(m);
        }
        return r;
    }

    void root_properties(Dict& d, const std::vector<std::uint32_t>& wins) {
        d.string("Name", app_name_);
        d.string("Description", "");
        // The reference the registry returned from Embed, or the null path if it gave none.
        d.ref("Parent", desktop_.first, desktop_.second);
        d.int32("ChildCount", static_cast<std::int32_t>(wins.size()));
        d.string("Locale", reader_locale());
        d.string("AccessibleId", "");
        d.string("HelpText", "");
    }
    void app_properties(Dict& d) {
        d.string("ToolkitName", "zelto");
        d.string("Version", version_);
        d.string("AtspiVersion", "2.1");
        // 0 until it is written through set_app_id().
        d.int32("Id", app_id_);
    }

    // Set carries an interface, a property name and a variant. Each part is checked for its type
    // before it is read, and whatever is not Application.Id with a 32-bit integer drops through to
    // the read-only error.
    Message set_app_id(DBusMessage* m) {
        DBusMessageIter it, v;
        const char* iface = nullptr;
        const char* prop = nullptr;
        if (dbus_message_iter_init(m, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&it, &iface);
            dbus_message_iter_next(&it);
            if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
                dbus_message_iter_get_basic(&it, &prop);
                dbus_message_iter_next(&it);
                if (std::string_view(iface) == kApplication && std::string_view(prop) == "Id" &&
                    dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
                    dbus_message_iter_recurse(&it, &v);
                    if (dbus_message_iter_get_arg_type(&v) == DBUS_TYPE_INT32) {
                        dbus_message_iter_get_basic(&v, &app_id_);
                        return Message(dbus_message_new_method_return(m));
                    }
                }
            }
        }
        return error(m, "org.freedesktop.DBus.Error.PropertyReadOnly", "read-only property");
    }

    // The optional interfaces hang on the same fields that answer_node() and node_properties()
    // test. Keep them in step, or a node offers an interface whose calls then fail.
    std::vector<const char*> interfaces_of(const A11yPubNode& n) {
        std::vector<const char*> out{kAccessible, kComponent};
        if (n.actionable) out.push_back(kAction);
        if (n.has_number) out.push_back(kValue);
        if (n.text) out.push_back(kText);
        return out;
    }

    // Adds the properties of one interface and is used for both Get and GetAll, so the two cannot
    // differ. An interface that the node does not have adds nothing.
    void node_properties(Dict& d, const WindowTree& t, int index, std::string_view iface) {
        const A11yPubNode& n = t.tree.nodes[std::size_t(index)];
        if (iface == kAccessible) {
            d.string("Name", n.name);
            d.string("Description", n.description);
            // Only a node without a parent in the tree hangs from the application; the others name
            // their parent's path in the same window.
            if (n.parent < 0) d.ref("Parent", unique_name_, kRootPath);
            else d.ref("Parent", unique_name_, node_path(t.tree.window, t.tree.nodes[std::size_t(n.parent)].id));
            d.int32("ChildCount", static_cast<std::int32_t>(n.children.size()));
            d.string("Locale", reader_locale());
            // The same hex form as in the node's path; the window's own node has an empty one.
            d.string("AccessibleId", n.id == 0 ? std::string() : fmt::format("{:x}", n.id));
            d.string("HelpText", "");
        } else if (iface == kAction && n.actionable) {
            d.int32("NActions", 1);
        } else if (iface == kValue && n.has_number) {
            d.dbl("MinimumValue", n.minimum);
            d.dbl("MaximumValue", n.maximum);
            d.dbl("MinimumIncrement", 0);
            d.dbl("CurrentValue", n.number);
            d.string("Text", n.value);
        } else if (iface == kText && n.text) {
            // Counted through utf8_length() and not by size(), because AT-SPI text offsets are in
            // characters, while the string is UTF-8 bytes.
            d.int32("CharacterCount", utf8_length(n.value));
            d.int32("CaretOffset", 0);
        }
    }

    // Answers from one tree that does not change during the call. The reply is started up front
    // and each branch appends its value; an unknown member abandons it and returns an error
    // instead.
    Message answer_node(DBusMessage* m, const WindowTree& t, int index, std::string_view iface,
                        std::string_view member) {
        const A11yPubNode& n = t.tree.nodes[std::size_t(index)];
        if (iface == kProperties) {
            if (member == "GetAll")
                return properties_all(m, [&](Dict& d, std::string_view i) { node_properties(d, t, index, i); });
            const char* want_iface = nullptr;
            const char* prop = nullptr;
            if (member != "Get" || !dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &want_iface, DBUS_TYPE_STRING,
                                                           &prop, DBUS_TYPE_INVALID))
                return error(m, "org.freedesktop.DBus.Error.InvalidArgs", "bad property request");
            return property_one(m, want_iface, prop,
                                [&](Dict& d, std::string_view i) { node_properties(d, t, index, i); });
        }
        Message r(dbus_message_new_method_return(m));
        DBusMessageIter it;
        dbus_message_iter_init_append(r.get(), &it);
        // A node without bounds is treated as an empty rectangle at 0, 0, so size and position
        // still get an answer.
        const double ox = n.has_bounds ? n.bounds.x0 : 0, oy = n.has_bounds ? n.bounds.y0 : 0;
        const double w = n.has_bounds ? n.bounds.width() : 0, h = n.has_bounds ? n.bounds.height() : 0;
        // Window points to the asked coordinates: the screen, the window, or the parent's corner.
        auto origin = [&](std::uint32_t coord) -> std::pair<double, double> {
            // AT-SPI numbers the systems 0 for screen, 1 for window and 2 for parent. Take a
            // widget at x 40 in a panel at x 30, with the window's node at 0 and screen_x 100: the
            // screen answer is 140, the window answer 40 and the parent answer 10.
            if (coord == 0) {
                const double wx = index == 0 ? 0 : t.tree.nodes[0].bounds.x0, wy = index == 0 ? 0 : t.tree.nodes[0].bounds.y0;
                return {ox - wx + t.screen_x, oy - wy + t.screen_y};
            }
            // A parent index of 0 is the window itself, so that case falls through to the window's
            // coordinates, which are measured from the same corner.
            if (coord == 2 && n.parent > 0) {
                const A11yPubNode& p = t.tree.nodes[std::size_t(n.parent)];
                return {ox - p.bounds.x0, oy - p.bounds.y0};
            }
            // The window relative to itself is at 0, 0; anything not 0 or 2 is answered this way.
            return {index == 0 ? 0 : ox - t.tree.nodes[0].bounds.x0, index == 0 ? 0 : oy - t.tree.nodes[0].bounds.y0};
        };
        if (iface == kAccessible || iface.empty()) {
            if (member == "GetChildren") {
                DBusMessageIter arr;
                dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "(so)", &arr);
                for (int c : n.children) append_node_ref(&arr, t, c);
                dbus_message_iter_close_container(&it, &arr);
            } else if (member == "GetChildAtIndex") {
                std::int32_t i = -1;
                dbus_message_get_args(m, nullptr, DBUS_TYPE_INT32, &i, DBUS_TYPE_INVALID);
                if (i >= 0 && std::size_t(i) < n.children.size()) append_node_ref(&it, t, n.children[std::size_t(i)]);
                else append_ref(&it, "", kNullPath);
            } else if (member == "GetIndexInParent") {
                std::int32_t at = 0;
                // Within a tree the index is the place among the parent's children. A window has
                // no parent in its tree, so its place is looked up in the list that the
                // application's GetChildren uses.
                if (n.parent >= 0) {
                    const auto& sib = t.tree.nodes[std::size_t(n.parent)].children;
                    at = static_cast<std::int32_t>(std::find(sib.begin(), sib.end(), index) - sib.begin());
                } else {
                    const auto wins = windows();
                    at = static_cast<std::int32_t>(std::find(wins.begin(), wins.end(), t.tree.window) - wins.begin());
                }
                append_int(&it, at);
            } else if (member == "GetRole") {
                // The numeric role as published; the name that goes with it comes from
                // role_name().
                append_uint(&it, n.role);
            } else if (member == "GetRoleName" || member == "GetLocalizedRoleName") {
                append_string(&it, role_name(n.role));
            } else if (member == "GetState") {
                append_states(&it, n.states);
            } else if (member == "GetAttributes") {
                // A tree row says how deep it sits, as screen readers read rows of a tree.
                if (n.level > 0 && n.position > 0)
                    append_attributes(&it, {{"level", std::to_string(n.level)},
                                            {"posinset", std::to_string(n.position)},
                                            {"setsize", std::to_string(n.set_size)}});
                else if (n.level > 0) append_attributes(&it, {{"level", std::to_string(n.level)}});
                else append_attributes(&it, {});
            } else if (member == "GetRelationSet") {
                append_empty_relations(&it);
            } else if (member == "GetApplication") {
                append_ref(&it, unique_name_.c_str(), kRootPath);
            } else if (member == "GetInterfaces") {
                append_strings(&it, interfaces_of(n));
            } else {
                return unknown(m);
            }
            return r;
        }
        if (iface == kComponent) {
            std::uint32_t coord = 0;
            if (member == "GetExtents" || member == "GetPosition") {
                dbus_message_get_args(m, nullptr, DBUS_TYPE_UINT32, &coord, DBUS_TYPE_INVALID);
                const auto [x, y] = origin(coord);
                if (member == "GetExtents") append_extents(&it, x, y, w, h);
                else append_pair(&it, x, y);
            } else if (member == "GetSize") {
                append_pair(&it, w, h);
            } else if (member == "Contains") {
                std::int32_t px = 0, py = 0;
                dbus_message_get_args(m, nullptr, DBUS_TYPE_INT32, &px, DBUS_TYPE_INT32, &py, DBUS_TYPE_UINT32, &coord,
                                      DBUS_TYPE_INVALID);
                const auto [x, y] = origin(coord);
                // The right and bottom edges are outside: with x 10 and width 20, points 10 to 29
                // hit and 30 does not, so neighbours that touch never both claim a point. A node
                // without bounds contains nothing.
                append_bool(&it, n.has_bounds && px >= x && py >= y && px < x + w && py < y + h);
            } else if (member == "GetAccessibleAtPoint") {
                std::int32_t px = 0, py = 0;
                dbus_message_get_args(m, nullptr, DBUS_TYPE_INT32, &px, DBUS_TYPE_INT32, &py, DBUS_TYPE_UINT32, &coord,
                                      DBUS_TYPE_INVALID);
                int found = -1;
                // Looks at direct children only and does not stop at the first hit, so where
                // children overlap the last one wins.
                for (int c : n.children) {
                    const A11yPubNode& k = t.tree.nodes[std::size_t(c)];
                    if (!k.has_bounds) continue;
                    // The child's offset from this node is the same in each coordinate system, so
                    // it can be added to this node's origin. With the node at 40 and the child at
                    // 55, dx is 15.
                    const double dx = k.bounds.x0 - ox, dy = k.bounds.y0 - oy;
                    const auto [x, y] = origin(coord);
                    if (px >= x + dx && py >= y + dy && px < x + dx + k.bounds.width() && py < y + dy + k.bounds.height())
                        found = c;
                }
                if (found >= 0) append_node_ref(&it, t, found);
                else append_ref(&it, "", kNullPath);
            } else if (member == "GetLayer") {
                append_uint(&it, index == 0 ? 7 : 3);  // window layer; widget layer
            } else if (member == "GetMDIZOrder") {
                append_int16(&it, 0);
            } else if (member == "GrabFocus") {
                append_bool(&it, queue(t.tree.window, n, false));
            } else if (member == "GetAlpha") {
                append_double(&it, 1.0);
            } else {
                return unknown(m);
            }
            return r;
        }
        if (iface == kAction && n.actionable) {
            if (member == "GetActions") {
                append_actions(&it);
            } else if (member == "GetName" || member == "GetLocalizedName") {
                append_string(&it, "click");
            } else if (member == "GetDescription") {
                append_string(&it, "");
            } else if (member == "GetKeyBinding") {
                // The shortcut that the widget's builder gave, such as a button's "Ctrl+K"; it can
                // be empty.
                append_string(&it, n.shortcut);
            } else if (member == "DoAction") {
                std::int32_t i = -1;
                dbus_message_get_args(m, nullptr, DBUS_TYPE_INT32, &i, DBUS_TYPE_INVALID);
                // Each actionable node has exactly one action, number 0, in line with NActions. A
                // missing argument leaves i at -1 and is refused without queuing anything. True
                // means that the press was queued, not that it has been carried out.
                append_bool(&it, i == 0 && queue(t.tree.window, n, true));
            } else {
                return unknown(m);
            }
            return r;
        }
        if (iface == kText && n.text && member == "GetText") {
            // The defaults ask for the whole text, with -1 as the end in AT-SPI's sense, if the
            // arguments cannot be read.
            std::int32_t from = 0, to = -1;
            dbus_message_get_args(m, nullptr, DBUS_TYPE_INT32, &from, DBUS_TYPE_INT32, &to, DBUS_TYPE_INVALID);
            append_string(&it, utf8_slice(n.value, from, to));
            return r;
        }
        return unknown(m);
    }

    // A reader's press or focus: the interface thread does it in the window's next frame.
    bool queue(std::uint32_t window, const A11yPubNode& n, bool press) {
        // The window's own node has id 0 and cannot be pressed, and a node without the sensitive
        // state, as when disabled, takes no press either.
        if (n.id == 0 || !n.has(atspi::kSensitive)) return false;
        {
            std::lock_guard lock(mutex_);
            if (press) requests_.push_back({window, n.id});
        }
        return press;
    }

    std::string session_address_, app_name_, version_;
    std::thread thread_;
    // Guards stop_ only. It is separate from mutex_ so that waiting and stopping never mix with
    // the exchange of trees.
    std::mutex wait_mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    // Atomic because the bridge's thread writes them while the program asks enabled() and
    // screen_reader_active() without a lock.
    std::atomic<bool> enabled_{false}, reader_{false};
    // Guards trees_, requests_ and outgoing_, the members both threads use. Hold it briefly:
    // publish() takes it on the interface thread, so D-Bus calls do not belong under it.
    std::mutex mutex_;
    std::map<std::uint32_t, std::shared_ptr<const WindowTree>> trees_;
    std::vector<A11yActionRequest> requests_;
    std::vector<Outgoing> outgoing_;
    // Only the bridge's thread touches these.
    DBusConnection* session_ = nullptr;
    DBusConnection* a11y_ = nullptr;
    std::string unique_name_;
    std::pair<std::string, std::string> desktop_{"", kNullPath};
    std::int32_t app_id_ = 0;
};

}  // namespace

// Opens a connection that is not shared with other users of libdbus in the process, so the caller
// owns it and must close it before dropping the reference. Any failure gives null, and the error
// text is freed and not passed on.
DBusConnection* bus_connect_private(const std::string& address) {
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* c = dbus_connection_open_private(address.c_str(), &err);
    if (!c) {
        dbus_error_free(&err);
        return nullptr;
    }
    // Registering says hello to the bus and obtains the unique name; a bus takes no other traffic
    // before that. On failure the open connection has to be closed here, as nobody else knows of
    // it.
    if (!dbus_bus_register(c, &err)) {
        dbus_error_free(&err);
        dbus_connection_close(c);
        dbus_connection_unref(c);
        return nullptr;
    }
    // With this setting on, libdbus ends the process when the bus goes away. Losing accessibility
    // must not take the program down.
    dbus_connection_set_exit_on_disconnect(c, false);
    return c;
}

// The environment variable wins if it is set and not empty. Otherwise the usual socket in the
// runtime directory is tried: XDG_RUNTIME_DIR "/run/u" gives "unix:path=/run/u/bus", but only if
// that is really a socket. An empty result means that no bus was found.
std::string a11y_session_bus_address() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::filesystem::path bus = std::filesystem::path(run) / "bus";
        std::error_code ec;
        // The overload with an error code does not throw, so a missing or unreadable path simply
        // counts as no socket.
        if (std::filesystem::is_socket(bus, ec)) return "unix:path=" + bus.string();
    }
    return {};
}

// Null means that there is no bus to talk to, or that libdbus could not set up its locks; callers
// must be ready for it. A non-null bridge may still be idle, since connecting happens later on its
// own thread.
std::unique_ptr<A11yBridge> a11y_bridge_start(std::string app_name, std::string toolkit_version) {
    std::string address = a11y_session_bus_address();
    if (address.empty()) return nullptr;
    // Being static, this runs once, however many bridges are started, and before the first of them
    // uses libdbus from its thread.
    static const bool threads = dbus_threads_init_default() != 0;
    if (!threads) return nullptr;
    return std::make_unique<DbusBridge>(std::move(address), std::move(app_name), std::move(toolkit_version));
}

// Carries out a request from take_requests() by imitating the keyboard: it focuses the widget and
// sends Enter down and up. A widget therefore reacts to a reader as it does to the key, and needs
// no second code path. This touches the context and its event queue, so the bridge's thread does
// not call it.
void ui_a11y_activate(UiContext& ctx, const A11yActionRequest& request) {
    const std::uint32_t was = ctx.current_window();
    // ui_focus_request() is given no window, so the request's window is made current for that call
    // and the former one put back afterwards. The events below name their window themselves.
    ctx.set_current_window(request.window);
    ui_focus_request(ctx, request.widget);
    ctx.set_current_window(was);
    UiEvent down;
    down.kind = UiEventKind::key;
    down.key = "Enter";
    down.physical = "Enter";
    down.pressed = true;
    ui_push_event(ctx, request.window, down);
    // The release is a copy of the press with one field changed, so both name the same key and no
    // key is left held down.
    UiEvent up = down;
    up.pressed = false;
    ui_push_event(ctx, request.window, up);
}

}  // namespace zelto
