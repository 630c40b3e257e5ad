/*
 * Asks the desktop portal for a file or folder over D-Bus and turns its answer into a local path.
 * A pick opens a private connection, checks that the portal is there, subscribes to the answer's
 * signal, sends the call and polls until the signal comes, the bus drops or a stop is requested.
 * The call's own reply brings just a handle; the choice arrives later as a signal on that handle's
 * path. The path listened on is computed from the same token that the call carries.
 */
#include "portal_chooser.hpp"

#include <dbus/dbus.h>

#include <atomic>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "zelto/ui/a11y/bridge.hpp"

namespace zelto {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

// libdbus wants a private connection closed before its last reference is dropped, so the order of
// the two calls matters.
struct ConnectionClose {
    void operator()(DBusConnection* c) const {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;
struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using BusMessage = std::unique_ptr<DBusMessage, MessageUnref>;

// Whether the bus has the portal running or can start it.
bool portal_offered(DBusConnection* c) {
    DBusError err;
    dbus_error_init(&err);
    const bool running = dbus_bus_name_has_owner(c, kPortal, &err);
    dbus_error_free(&err);
    if (running) return true;
    BusMessage call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                              "ListActivatableNames"));
    if (!call) return false;
    dbus_error_init(&err);
    BusMessage reply(dbus_connection_send_with_reply_and_block(c, call.get(), 5000, &err));
    dbus_error_free(&err);
    if (!reply) return false;
    DBusMessageIter it, names;
    if (!dbus_message_iter_init(reply.get(), &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY) return false;
    dbus_message_iter_recurse(&it, &names);
    while (dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING) {
        const char* name = nullptr;
        dbus_message_iter_get_basic(&names, &name);
        if (name && std::string_view(name) == kPortal) return true;
        dbus_message_iter_next(&names);
    }
    return false;
}

void append_string(DBusMessageIter* it, const std::string& s) {
    const char* p = s.c_str();
    dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &p);
}

// One option of the a{sv} dictionary, its value written by `value` inside a variant of `signature`.
template <class F>
void option(DBusMessageIter* dict, const char* key, const char* signature, F&& value) {
    // Containers are closed innermost first, and an outer iterator must not be appended to while
    // an inner one is open. `value` has to append exactly one value that matches `signature`; for
    // "modal" that is one boolean under "b".
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    append_string(&entry, key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    value(&variant);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// Writes a path as raw bytes, since file names need not be the valid UTF-8 that D-Bus strings
// require. The terminator is part of the array: "/a" becomes 47, 97, 0.
void append_bytes_with_nul(DBusMessageIter* it, const std::string& s) {
    DBusMessageIter bytes;
    dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "y", &bytes);
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        dbus_message_iter_append_basic(&bytes, DBUS_TYPE_BYTE, &b);
    }
    const unsigned char nul = 0;
    dbus_message_iter_append_basic(&bytes, DBUS_TYPE_BYTE, &nul);
    dbus_message_iter_close_container(it, &bytes);
}

// Builds the call's three arguments in the order the portal expects: parent window, title,
// options. A null result means that the message couldn't be allocated. `token` must be the one
// that the caller's request path was made from, or the answer would come on another path than the
// one subscribed to beforehand.
BusMessage chooser_call(const PortalRequest& r, const std::string& token) {
    const bool save = r.kind == PortalRequest::Kind::save;
    BusMessage m(dbus_message_new_method_call(kPortal, kPortalPath, kChooser, save ? "SaveFile" : "OpenFile"));
    if (!m) return nullptr;
    DBusMessageIter it, dict;
    dbus_message_iter_init_append(m.get(), &it);
    append_string(&it, r.parent);  // the window it stands over, or none
    append_string(&it, r.title);
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
    option(&dict, "handle_token", "s", [&](DBusMessageIter* v) { append_string(v, token); });
    option(&dict, "modal", "b", [](DBusMessageIter* v) {
        // A D-Bus boolean is read as a 32-bit dbus_bool_t, so the address of a one-byte bool would
        // not do.
        const dbus_bool_t yes = TRUE;
        dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &yes);
    });
    if (r.kind == PortalRequest::Kind::folder)
        option(&dict, "directory", "b", [](DBusMessageIter* v) {
            const dbus_bool_t yes = TRUE;
            dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &yes);
        });
    if (save && !r.current_name.empty())
        option(&dict, "current_name", "s", [&](DBusMessageIter* v) { append_string(v, r.current_name); });
    if (r.folder) option(&dict, "current_folder", "ay", [&](DBusMessageIter* v) { append_bytes_with_nul(v, r.folder->string()); });
    if (!r.extensions.empty()) {
        // One filter of every pattern: [("Supported files", [(0, "*.png"), ...])].
        option(&dict, "filters", "a(sa(us))", [&](DBusMessageIter* v) {
            DBusMessageIter filters, filter, patterns;
            // For an array libdbus wants the signature of one element, so the outer "a" is left
            // off; a struct takes none and gets nullptr.
            dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
            dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
            append_string(&filter, "Supported files");
            dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
            for (const std::string& e : r.extensions) {
                DBusMessageIter pattern;
                dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
                const dbus_uint32_t glob = 0;
                dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &glob);
                append_string(&pattern, "*." + e);
                dbus_message_iter_close_container(&patterns, &pattern);
            }
            dbus_message_iter_close_container(&filter, &patterns);
            dbus_message_iter_close_container(&filters, &filter);
            dbus_message_iter_close_container(v, &filters);
        });
    }
    dbus_message_iter_close_container(&it, &dict);
    return m;
}

// The request object the portal will answer on: its path is made from our bus name and the token.
std::string request_path(std::string_view unique_name, std::string_view token) {
    // An object path element can't hold ':' or '.', so ":1.42" with the token "zelto1" ends in
    // "request/1_42/zelto1".
    std::string sender(unique_name.starts_with(':') ? unique_name.substr(1) : unique_name);
    for (char& ch : sender)
        if (ch == '.') ch = '_';
    return fmt::format("/org/freedesktop/portal/desktop/request/{}/{}", sender, token);
}

std::string match_rule(const std::string& path) {
    return fmt::format("type='signal',interface='{}',member='Response',path='{}'", kRequest, path);
}

// The first URI of the Response's results, read past every other entry.
std::optional<std::string> first_uri(DBusMessageIter* results) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(results, &entry);
    for (; dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entry)) {
        DBusMessageIter kv, variant, uris;
        dbus_message_iter_recurse(&entry, &kv);
        if (dbus_message_iter_get_arg_type(&kv) != DBUS_TYPE_STRING) continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&kv, &key);
        // The successful step to the next element also moves `kv` from the key to its variant,
        // which the recursion below relies on.
        if (!key || std::string_view(key) != "uris" || !dbus_message_iter_next(&kv)) continue;
        dbus_message_iter_recurse(&kv, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return std::nullopt;
        dbus_message_iter_recurse(&variant, &uris);
        // An empty list has no element to stand on, so it ends as no choice; of several URIs the
        // first is taken.
        if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return std::nullopt;
        const char* uri = nullptr;
        dbus_message_iter_get_basic(&uris, &uri);
        return uri ? std::optional<std::string>(uri) : std::nullopt;
    }
    return std::nullopt;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::atomic<unsigned> g_tokens{0};

}  // namespace

std::optional<std::filesystem::path> portal_uri_path(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (!uri.starts_with(kScheme)) return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    // Only this machine: an empty host or "localhost".
    if (rest.starts_with("localhost/")) rest.remove_prefix(9);
    if (!rest.starts_with('/')) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            out.push_back(rest[i]);
            continue;
        }
        // Both digits must lie inside the text: in "/a%2" the '%' is at 2 and the size is 4, so 2
        // + 2 < 4 fails and the URI is refused.
        const int hi = i + 2 < rest.size() ? hex_digit(rest[i + 1]) : -1, lo = i + 2 < rest.size() ? hex_digit(rest[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        // Escapes are decoded to bytes, not characters: "%C3" gives 12 * 16 + 3 = 195, and the
        // bytes of a longer UTF-8 character line up in `out`.
        const char byte = static_cast<char>(hi * 16 + lo);
        // A decoded NUL would cut the path short of what was chosen.
        if (byte == '\0') return std::nullopt;
        out.push_back(byte);
        // Together with the loop's own step this passes the whole escape, so decoded text isn't
        // decoded again: "%2541" gives "%41".
        i += 2;
    }
    return std::filesystem::path(out);
}

PortalAnswer portal_pick(const std::string& bus_address, const PortalRequest& request, std::stop_token stop) {
    PortalAnswer unavailable;
    if (bus_address.empty()) return unavailable;
    static const bool threads = dbus_threads_init_default() != 0;
    if (!threads) return unavailable;
    // The wait below takes whatever message is queued and drops what isn't its answer, which would
    // rob other users of a shared connection.
    Connection conn(bus_connect_private(bus_address));
    if (!conn || !portal_offered(conn.get())) return unavailable;
    const std::string token = fmt::format("zelto{}", g_tokens.fetch_add(1) + 1);
    std::string path = request_path(dbus_bus_get_unique_name(conn.get()), token);
    // Listening before asking: the answer may come before the call's reply.
    dbus_bus_add_match(conn.get(), match_rule(path).c_str(), nullptr);
    BusMessage call = chooser_call(request, token);
    if (!call) return unavailable;
    DBusError err;
    dbus_error_init(&err);
    BusMessage reply(dbus_connection_send_with_reply_and_block(conn.get(), call.get(), 30000, &err));
    dbus_error_free(&err);
    if (!reply) return unavailable;
    const char* handle = nullptr;
    dbus_error_init(&err);
    if (dbus_message_get_args(reply.get(), &err, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID) && handle &&
        path != handle) {
        // An older portal picks its own path.
        path = handle;
        dbus_bus_add_match(conn.get(), match_rule(path).c_str(), nullptr);
    }
    dbus_error_free(&err);
    PortalAnswer answer;
    // From here the portal has accepted the request, so a lost bus, a malformed answer or a stop
    // counts as cancelled, and `chosen` is set just once a local path is decoded.
    answer.outcome = PortalAnswer::Outcome::cancelled;
    while (!stop.stop_requested()) {
        // The 200 ms limit is how soon a stop request is noticed while the bus is quiet.
        if (!dbus_connection_read_write(conn.get(), 200)) return answer;  // the bus went away
        // Reading merely fills the queue, which may also hold an answer that came during the
        // blocking call, so it is emptied before the next wait.
        while (BusMessage m{dbus_connection_pop_message(conn.get())}) {
            if (!dbus_message_is_signal(m.get(), kRequest, "Response")) continue;
            const char* from = dbus_message_get_path(m.get());
            if (!from || path != from) continue;
            DBusMessageIter it;
            if (!dbus_message_iter_init(m.get(), &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32)
                return answer;
            dbus_uint32_t response = 2;
            dbus_message_iter_get_basic(&it, &response);
            if (response != 0 || !dbus_message_iter_next(&it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
                return answer;
            if (auto uri = first_uri(&it))
                if (auto chosen = portal_uri_path(*uri)) {
                    answer.outcome = PortalAnswer::Outcome::chosen;
                    answer.path = std::move(chosen);
                }
            return answer;
        }
    }
    return answer;
}

}  // namespace zelto
