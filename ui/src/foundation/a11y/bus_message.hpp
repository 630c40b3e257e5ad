/*
 * Wraps libdbus so that a message is owned by a smart pointer and its body is built through append
 * iterators. The append functions each add one typed value at the iterator they are given, and
 * those writing a container open a child iterator, fill it and close it before returning, because
 * the parent may not be used while a child is open. Property replies go through Dict: a Fill
 * callback records names, signatures and writers for an interface, and properties_all or
 * property_one then turns those entries into variants. Text offsets are counted in UTF-8
 * characters, not bytes.
 */
#pragma once
// Small writers and readers of bus messages for the screen-reader bridge.
#include <dbus/dbus.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto::a11y_bus {

// Drops one reference and does not free outright, so a message that libdbus still holds in a queue
// outlives the pointer. unique_ptr skips the deleter for null, which dbus_message_unref would not
// accept.
struct Unref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, Unref>;

// The reply to a call, or null when it failed or timed out.
inline Message call_blocking(DBusConnection* c, DBusMessage* call, int timeout_ms) {
    // The caller keeps its own reference to call; nothing here releases it. The thread waits until
    // the reply arrives or timeout_ms runs out.
    if (!c || !call) return nullptr;
    DBusError err;
    dbus_error_init(&err);
    DBusMessage* r = dbus_connection_send_with_reply_and_block(c, call, timeout_ms, &err);
    // The error's name and text are dropped, so callers see the same null for a timeout, a lost
    // connection and an error reply from the peer.
    dbus_error_free(&err);
    return Message(r);
}

// The reply takes its destination and reply serial from m, so m must be the method call being
// answered.
inline Message error(DBusMessage* m, const char* name, const char* text) {
    return Message(dbus_message_new_error(m, name, text));
}
inline Message unknown(DBusMessage* m) { return error(m, "org.freedesktop.DBus.Error.UnknownMethod", "unknown method"); }

inline void append_string(DBusMessageIter* it, std::string_view s) {
    // A string_view need not end in a zero byte, but libdbus reads a C string. The append copies
    // the bytes into the message, so this local may die right after.
    const std::string copy(s);
    const char* p = copy.c_str();
    dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &p);
}
inline void append_int(DBusMessageIter* it, std::int32_t v) { dbus_message_iter_append_basic(it, DBUS_TYPE_INT32, &v); }
inline void append_int16(DBusMessageIter* it, std::int16_t v) { dbus_message_iter_append_basic(it, DBUS_TYPE_INT16, &v); }
inline void append_uint(DBusMessageIter* it, std::uint32_t v) { dbus_message_iter_append_basic(it, DBUS_TYPE_UINT32, &v); }
inline void append_bool(DBusMessageIter* it, bool v) {
    // libdbus reads a 32-bit dbus_bool_t through the pointer; the address of a one-byte bool would
    // make it read past the variable.
    dbus_bool_t b = v;
    dbus_message_iter_append_basic(it, DBUS_TYPE_BOOLEAN, &b);
}
inline void append_double(DBusMessageIter* it, double v) { dbus_message_iter_append_basic(it, DBUS_TYPE_DOUBLE, &v); }

// A reference to an object: the bus name that serves it and its path.
inline void append_ref(DBusMessageIter* it, const char* bus, const char* path) {
    // Writes the struct (so), so the string must come before the path. The path has to be a valid
    // object path, as libdbus checks values of that type.
    DBusMessageIter s;
    dbus_message_iter_open_container(it, DBUS_TYPE_STRUCT, nullptr, &s);
    dbus_message_iter_append_basic(&s, DBUS_TYPE_STRING, &bus);
    dbus_message_iter_append_basic(&s, DBUS_TYPE_OBJECT_PATH, &path);
    dbus_message_iter_close_container(it, &s);
}
// Reads what append_ref writes. Anything but a struct gives an empty bus name and the null path,
// and a field of the wrong type keeps its default while the other is still read. The iterator
// passed in is not advanced.
inline std::pair<std::string, std::string> read_ref(DBusMessageIter* it) {
    if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_STRUCT) return {"", "/org/a11y/atspi/null"};
    DBusMessageIter s;
    dbus_message_iter_recurse(it, &s);
    const char* bus = "";
    const char* path = "/org/a11y/atspi/null";
    if (dbus_message_iter_get_arg_type(&s) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&s, &bus);
    dbus_message_iter_next(&s);
    if (dbus_message_iter_get_arg_type(&s) == DBUS_TYPE_OBJECT_PATH) dbus_message_iter_get_basic(&s, &path);
    // The pointers refer to memory inside the message; building the strings here copies them, so
    // the result may outlive it.
    return {bus, path};
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. NaN and infinities become 0, and
// the clamp to two billion either way stays within 32 bits, so the cast cannot overflow.
inline std::int32_t to_int(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(v, -2e9, 2e9)));
}
inline void append_extents(DBusMessageIter* it, double x, double y, double w, double h) {
    DBusMessageIter s;
    dbus_message_iter_open_container(it, DBUS_TYPE_STRUCT, nullptr, &s);
    for (double v : {x, y, w, h}) append_int(&s, to_int(v));
    dbus_message_iter_close_container(it, &s);
}
// Two separate integers with no struct around them, unlike append_extents; the two shapes have
// different signatures and cannot be swapped.
inline void append_pair(DBusMessageIter* it, double a, double b) {
    append_int(it, to_int(a));
    append_int(it, to_int(b));
}
inline void append_states(DBusMessageIter* it, std::array<std::uint32_t, 2> words) {
    DBusMessageIter arr;
    dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "u", &arr);
    for (std::uint32_t w : words) append_uint(&arr, w);
    dbus_message_iter_close_container(it, &arr);
}
inline void append_strings(DBusMessageIter* it, const std::vector<const char*>& list) {
    DBusMessageIter arr;
    dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "s", &arr);
    for (const char* s : list) dbus_message_iter_append_basic(&arr, DBUS_TYPE_STRING, &s);
    dbus_message_iter_close_container(it, &arr);
}
// Writes a{ss} in the order given, without removing duplicate keys. An empty list still yields a
// typed, empty array.
inline void append_attributes(DBusMessageIter* it, const std::vector<std::pair<std::string, std::string>>& attrs) {
    DBusMessageIter arr;
    dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "{ss}", &arr);
    for (const auto& [k, v] : attrs) {
        DBusMessageIter e;
        dbus_message_iter_open_container(&arr, DBUS_TYPE_DICT_ENTRY, nullptr, &e);
        append_string(&e, k);
        append_string(&e, v);
        dbus_message_iter_close_container(&arr, &e);
    }
    dbus_message_iter_close_container(it, &arr);
}
inline void append_empty_relations(DBusMessageIter* it) {
    DBusMessageIter arr;
    // An array carries its element signature even with no elements, so the full type must be
    // spelled out here.
    dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "(ua(so))", &arr);
    dbus_message_iter_close_container(it, &arr);
}
// The one action every pressable node has.
inline void append_actions(DBusMessageIter* it) {
    DBusMessageIter arr, s;
    dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "(sss)", &arr);
    dbus_message_iter_open_container(&arr, DBUS_TYPE_STRUCT, nullptr, &s);
    // The struct was declared as (sss), so all three strings have to be written even where one is
    // empty.
    append_string(&s, "click");
    append_string(&s, "");
    append_string(&s, "");
    dbus_message_iter_close_container(&arr, &s);
    dbus_message_iter_close_container(it, &arr);
}
inline Message reply_string(DBusMessage* m, std::string_view s) {
    Message r(dbus_message_new_method_return(m));
    DBusMessageIter it;
    dbus_message_iter_init_append(r.get(), &it);
    append_string(&it, s);
    return r;
}

// The properties of one interface, each with its type and a writer of its value.
class Dict {
public:
    void string(const char* name, std::string value) {
        // The writer owns its copy of the value, since it runs later, once the reply is being
        // built.
        add(name, "s", [v = std::move(value)](DBusMessageIter* it) { append_string(it, v); });
    }
    void int32(const char* name, std::int32_t value) {
        add(name, "i", [value](DBusMessageIter* it) { append_int(it, value); });
    }
    void dbl(const char* name, double value) {
        add(name, "d", [value](DBusMessageIter* it) { append_double(it, value); });
    }
    void ref(const char* name, std::string bus, std::string path) {
        add(name, "(so)", [b = std::move(bus), p = std::move(path)](DBusMessageIter* it) {
            append_ref(it, b.c_str(), p.c_str());
        });
    }
    // The name and signature are borrowed pointers and must outlive the Dict, as string literals
    // do. The signature must describe exactly what write appends.
    struct Entry {
        const char* name;
        const char* signature;
        std::function<void(DBusMessageIter*)> write;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void add(const char* name, const char* sig, std::function<void(DBusMessageIter*)> w) {
        entries_.push_back({name, sig, std::move(w)});
    }
    std::vector<Entry> entries_;
};

// A variant states its type before its content, which is why an entry keeps the signature next to
// the writer.
inline void append_variant(DBusMessageIter* it, const Dict::Entry& e) {
    DBusMessageIter v;
    dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, e.signature, &v);
    e.write(&v);
    dbus_message_iter_close_container(it, &v);
}

using Fill = std::function<void(Dict&, std::string_view)>;

inline Message properties_all(DBusMessage* m, const Fill& fill) {
    const char* iface = "";
    dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &iface, DBUS_TYPE_INVALID);
    Dict d;
    // An argument that cannot be read as a string leaves iface empty, and fill is called all the
    // same. An interface for which it adds nothing gets an empty a{sv}, not an error.
    fill(d, iface);
    Message r(dbus_message_new_method_return(m));
    DBusMessageIter it, arr;
    dbus_message_iter_init_append(r.get(), &it);
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &arr);
    for (const auto& e : d.entries()) {
        DBusMessageIter entry;
        dbus_message_iter_open_container(&arr, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &e.name);
        append_variant(&entry, e);
        dbus_message_iter_close_container(&arr, &entry);
    }
    dbus_message_iter_close_container(&it, &arr);
    return r;
}

// Runs the same fill as properties_all and picks one entry, so both answer alike. The first entry
// with a matching name wins, and the value goes out as a bare variant.
inline Message property_one(DBusMessage* m, const char* iface, const char* prop, const Fill& fill) {
    Dict d;
    fill(d, iface);
    for (const auto& e : d.entries()) {
        if (std::string_view(e.name) != prop) continue;
        Message r(dbus_message_new_method_return(m));
        DBusMessageIter it;
        dbus_message_iter_init_append(r.get(), &it);
        append_variant(&it, e);
        return r;
    }
    return error(m, "org.freedesktop.DBus.Error.UnknownProperty", "unknown property");
}

// Characters of UTF-8 text, and a slice by character offsets (an end below zero: to the end).
inline std::int32_t utf8_length(std::string_view s) {
    std::int32_t n = 0;
    // Continuation bytes look like 10xxxxxx and are skipped, so the two bytes of "é" count as one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
inline std::string utf8_slice(std::string_view s, std::int32_t from, std::int32_t to) {
    std::size_t begin = s.size(), end = s.size();
    std::int32_t k = 0;
    // k is the number of the character starting at byte i. For "aéb" from 1 to 2, begin becomes 1,
    // byte 2 is skipped as a continuation, and k reaches 2 at byte 3, giving bytes 1 to 3, "é". A
    // negative from counts as 0, and an end past the text stops at its last byte.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (k == std::max(from, 0) && begin == s.size()) begin = i;
        if (to >= 0 && k == to) {
            end = i;
            break;
        }
        ++k;
    }
    // Covers a start beyond the text, an empty range and a range whose end comes before its start.
    if (begin >= end) return {};
    return std::string(s.substr(begin, end - begin));
}

}  // namespace zelto::a11y_bus
