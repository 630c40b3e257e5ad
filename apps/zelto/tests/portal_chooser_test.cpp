// The desktop portal's file chooser: URIs back to paths, and a whole exchange with a stand-in portal on
// a session bus of the test's own.
#include "portal_chooser.hpp"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>

#include "bus_daemon.hpp"
#include "test_dir.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

TEST(PortalChooser, FileUrisBecomePathsAndNothingElseDoes) {
    struct Case {
        const char* uri;
        // Empty where the URI must be refused.
        std::optional<std::string> path;
    };
    // Escapes become single bytes: %20 is a space, %C3%A9 the two UTF-8 bytes of one letter, and
    // %2f, in lower case, a slash that splits the name. An escape cut short is refused, and so is
    // %00, which would end the path early for any C call.
    const Case cases[] = {
        {"file:///home/u/My%20Plan.zelto", "/home/u/My Plan.zelto"},
        {"file://localhost/tmp/a.png", "/tmp/a.png"},
        {"file:///tmp/caf%C3%A9%2f.svg", "/tmp/caf\xC3\xA9/.svg"},
        {"file://server/share/a.png", std::nullopt},  // another machine
        {"https://example.org/a.png", std::nullopt},
        {"file:///tmp/bad%2", std::nullopt},
        {"file:///tmp/cut%00here", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = portal_uri_path(c.uri);
        // Both sides are optional strings, so one comparison covers a wrong path, a missing one
        // and one that should have been refused.
        EXPECT_EQ(got ? std::optional<std::string>(got->string()) : std::nullopt, c.path) << c.uri;
    }
}

// A session bus of the test's own, from the system's bus daemon.
struct PrivateBus {
    // Declared before the daemon, so it is destroyed after it: the folder handed to the daemon
    // outlasts the process handle.
    test::TempDir dir;
    std::unique_ptr<testkit::ChildProcess> daemon;
    std::string address;
    PrivateBus() {
        test::BusDaemon bus("dbus-daemon", dir.path);
        // The helper is local to this constructor, so its process is moved out to live as long as
        // this object. The address stays empty when no bus came up, which the test checks first.
        daemon = std::move(bus.process);
        address = bus.address;
    }
    ~PrivateBus() {
        // A pid of zero or below would make kill signal a whole process group, the test's own
        // included.
        if (daemon && daemon->pid() > 0) ::kill(daemon->pid(), SIGTERM);
    }
};

// Owns the portal's name and answers each chooser call with `response` and `uri`, as the real one does:
// the call's reply names the request object, then that object sends its Response.
class StandInPortal {
public:
    // Connects, registers, takes the name and then starts the serving thread. A step that fails
    // returns early with no thread, which is what ready() reports.
    StandInPortal(const std::string& address, std::uint32_t response, std::string uri)
        : response_(response), uri_(std::move(uri)) {
        DBusError err;
        dbus_error_init(&err);
        // A private connection may be closed by its owner, as the destructor does; libdbus forbids
        // that for a shared one.
        conn_ = dbus_connection_open_private(address.c_str(), &err);
        // Registering gives the connection its unique name, without which the bus accepts no
        // request for another name.
        if (!conn_ || !dbus_bus_register(conn_, &err)) {
            dbus_error_free(&err);
            return;
        }
        // Queued behind an earlier stand-in's name until the bus has seen it leave: the bus says so.
        const int got = dbus_bus_request_name(conn_, "org.freedesktop.portal.Desktop", 0, &err);
        dbus_error_free(&err);
        // Any reply but primary owner means waiting for the NameAcquired signal. If it does not
        // come in time, no thread is started.
        if (got != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER && !wait_for_name()) return;
        // Started last: from here until the join in the destructor, the connection is used by the
        // serving thread alone.
        thread_ = std::thread([this] { serve(); });
    }
    ~StandInPortal() {
        stop_ = true;
        // Joining a thread that was never started throws, hence the check for a constructor that
        // returned early.
        if (thread_.joinable()) thread_.join();
        if (conn_) {
            dbus_connection_close(conn_);
            dbus_connection_unref(conn_);
        }
    }
    bool ready() const { return thread_.joinable(); }
    // What one call carried. The options hold only the keys, in the order sent; the values kept
    // are the title, the current name and the folder.
    struct Seen {
        std::string member, title, current_name, folder;
        std::vector<std::string> options;
    };
    // Gives a copy made under the lock, as the serving thread may append while the test reads.
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    // Reads in steps of 100 ms until the name arrives or five seconds pass. A false from the read
    // means the connection was lost, so waiting longer is useless.
    bool wait_for_name() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (!dbus_connection_read_write(conn_, 100)) return false;
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                const char* name = nullptr;
                // The bus also announces the connection's own unique name.
                const bool ours = dbus_message_is_signal(m, DBUS_INTERFACE_DBUS, "NameAcquired") &&
                                  dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) &&
                                  std::string_view(name) == "org.freedesktop.portal.Desktop";
                // Released only after the comparison, because the name points into the message.
                dbus_message_unref(m);
                if (ours) return true;
            }
        }
        return false;
    }
    // Wakes at least every 50 ms to look at the stop flag, then empties the queue. Messages other
    // than calls on the chooser's interface are dropped without an answer.
    void serve() {
        while (!stop_) {
            dbus_connection_read_write(conn_, 50);
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                // The interface is optional in a method call, and a string_view must not be built
                // from null.
                if (dbus_message_get_type(m) == DBUS_MESSAGE_TYPE_METHOD_CALL &&
                    std::string_view(dbus_message_get_interface(m) ? dbus_message_get_interface(m) : "") ==
                        "org.freedesktop.portal.FileChooser")
                    answer(m);
                dbus_message_unref(m);
            }
        }
    }
    // The iterator must stand on a string. The pointer it yields belongs to the message, so the
    // text is copied out.
    static std::string text(DBusMessageIter* it) {
        const char* s = nullptr;
        dbus_message_iter_get_basic(it, &s);
        return s ? s : "";
    }
    // Reads the arguments in their fixed order (parent window, title, options), records them, then
    // sends the reply followed by the Response signal.
    void answer(DBusMessage* call) {
        Seen seen;
        seen.member = dbus_message_get_member(call);
        std::string token;
        DBusMessageIter it, dict;
        dbus_message_iter_init(call, &it);
        dbus_message_iter_next(&it);  // the parent window
        seen.title = text(&it);
        dbus_message_iter_next(&it);
        dbus_message_iter_recurse(&it, &dict);
        // Each entry is a string key followed by a variant, so one recursion opens the entry and a
        // second opens the value. The loop ends when the iterator has no further entry.
        for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
            DBusMessageIter kv, v;
            dbus_message_iter_recurse(&dict, &kv);
            const std::string key = text(&kv);
            seen.options.push_back(key);
            dbus_message_iter_next(&kv);
            dbus_message_iter_recurse(&kv, &v);
            // The caller picks this token, and it becomes the last part of the request's path
            // below, so the caller can know the path before the reply comes.
            if (key == "handle_token") token = text(&v);
            if (key == "current_name") seen.current_name = text(&v);
            // The folder travels as an array of bytes, not a string, and ends in a zero byte.
            // Dropping it lets the test compare with plain "/work".
            if (key == "current_folder") {
                DBusMessageIter bytes;
                dbus_message_iter_recurse(&v, &bytes);
                for (; dbus_message_iter_get_arg_type(&bytes) == DBUS_TYPE_BYTE; dbus_message_iter_next(&bytes)) {
                    unsigned char b = 0;
                    dbus_message_iter_get_basic(&bytes, &b);
                    if (b != 0) seen.folder.push_back(static_cast<char>(b));
                }
            }
        }
        {
            // Recorded before anything is sent, so a caller that has its answer will find its call
            // in seen().
            std::lock_guard lock(mutex_);
            seen_.push_back(seen);
        }
        // The path uses the caller's unique name without the colon and with dots made underscores:
        // ":1.42" gives "1_42", and the path ends in "/1_42/" and the token.
        std::string sender = dbus_message_get_sender(call) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        DBusMessage* reply = dbus_message_new_method_return(call);
        const char* p = path.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
        // Sent ahead of the signal on the same connection, so the caller learns the request's path
        // before its Response arrives.
        dbus_connection_send(conn_, reply, nullptr);
        dbus_message_unref(reply);
        // No destination is set, so the bus hands the signal only to connections that asked for it
        // with a match rule.
        DBusMessage* signal = dbus_message_new_signal(p, "org.freedesktop.portal.Request", "Response");
        DBusMessageIter out, results, entry, variant, uris;
        dbus_message_iter_init_append(signal, &out);
        // The signal's body is a number and a dictionary. The test expects 0 to read as a choice
        // and 1 as a closed chooser.
        dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &response_);
        dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
        dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        const char* key = "uris";
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
        // The URI goes out whatever the response is, so a cancelled answer also carries one that
        // must be ignored.
        const char* u = uri_.c_str();
        dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &u);
        // Containers close from the inside out; libdbus requires the nesting to unwind in exactly
        // the reverse order.
        dbus_message_iter_close_container(&variant, &uris);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&results, &entry);
        dbus_message_iter_close_container(&out, &results);
        dbus_connection_send(conn_, signal, nullptr);
        // Sending only queues; the flush writes the reply and signal out now, not at the loop's
        // next read.
        dbus_connection_flush(conn_);
        dbus_message_unref(signal);
    }

    DBusConnection* conn_ = nullptr;
    std::thread thread_;
    // Atomic because the destructor sets it while the serving thread reads it.
    std::atomic<bool> stop_{false};
    std::uint32_t response_;
    std::string uri_;
    // Guards the list of recorded calls, the one thing both threads touch while the loop runs.
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

TEST(PortalChooser, AsksTheSessionsPortalAndReadsItsAnswer) {
    PrivateBus bus;
    ZELTO_REQUIRE_INSTALLED(!bus.address.empty(), "no session bus could be started");
    // Nothing on the bus offers a chooser yet.
    const PortalRequest open{PortalRequest::Kind::open, "Open", {}, std::filesystem::path("/home/u/Documents"), {"png"}, {}};
    // A bus without the portal and an address that leads nowhere give the same outcome, so a
    // caller can treat both as having no portal.
    EXPECT_EQ(portal_pick(bus.address, open, {}).outcome, PortalAnswer::Outcome::unavailable);
    EXPECT_EQ(portal_pick("unix:path=/nonexistent/bus", open, {}).outcome, PortalAnswer::Outcome::unavailable);
    {
        StandInPortal portal(bus.address, 0, "file:///home/u/My%20Plan.png");
        ASSERT_TRUE(portal.ready());
        const PortalAnswer a = portal_pick(bus.address, open, {});
        EXPECT_EQ(a.outcome, PortalAnswer::Outcome::chosen);
        EXPECT_EQ(a.path, std::filesystem::path("/home/u/My Plan.png"));
        const PortalRequest save{PortalRequest::Kind::save, "Save as", "Plan.zelto", std::filesystem::path("/work"), {"zelto"}, {}};
        EXPECT_EQ(portal_pick(bus.address, save, {}).outcome, PortalAnswer::Outcome::chosen);
        const auto seen = portal.seen();
        // Both calls have been answered, so both are recorded, in the order made.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].member, "OpenFile");
        EXPECT_EQ(seen[0].title, "Open");
        EXPECT_EQ(seen[0].folder, "/home/u/Documents");
        EXPECT_NE(std::ranges::find(seen[0].options, "filters"), seen[0].options.end());
        EXPECT_EQ(seen[1].member, "SaveFile");
        EXPECT_EQ(seen[1].current_name, "Plan.zelto");
        EXPECT_EQ(seen[1].folder, "/work");
    }
    {
        // Same bus and same request; only the response number differs, and the URI sent along must
        // not turn up as a path.
        StandInPortal closed(bus.address, 1, "file:///ignored");
        ASSERT_TRUE(closed.ready());
        const PortalAnswer a = portal_pick(bus.address, open, {});
        EXPECT_EQ(a.outcome, PortalAnswer::Outcome::cancelled) << "closing the chooser is no reason to ask another";
        EXPECT_FALSE(a.path);
    }
}

}  // namespace
}  // namespace zelto
