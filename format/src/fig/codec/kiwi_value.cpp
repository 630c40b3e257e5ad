/*
 * Implements one dynamic value, a kind tag over a small union, with its construction, copying,
 * release, lookup, comparison and debug text. The payload sits in the union itself, on the heap
 * under the value's ownership, or, in the Lent form, in storage that belongs to somebody else. The
 * factories choose the form, the accessors hide it from lookup, comparison and printing, and a
 * copy turns Lent into owned storage. The kind, form and length must agree with the union member
 * in use, because copying relies on them to pick it.
 */
#include "zelto/format/fig/kiwi_value.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include <fmt/format.h>

#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/quote_text.hpp"

namespace zelto {

KiwiValue KiwiValue::boolean(bool v) noexcept {
    KiwiValue r;
    r.p_.u = 0;
    r.p_.b = v;
    return r;
}
KiwiValue KiwiValue::integer(std::int64_t v) noexcept {
    KiwiValue r;
    r.kind_ = Kind::Int;
    r.p_.i = v;
    return r;
}
KiwiValue KiwiValue::uint(std::uint64_t v) noexcept {
    KiwiValue r;
    r.kind_ = Kind::Uint;
    r.p_.u = v;
    return r;
}
KiwiValue KiwiValue::float32(float v) noexcept {
    KiwiValue r;
    r.kind_ = Kind::Float;
    r.p_.f = v;
    return r;
}
KiwiValue KiwiValue::str(std::string&& v) {
    // Short text is copied into the value itself and needs no allocation; only longer text takes
    // over the string's buffer.
    if (v.size() <= kPlacedText) return text(v);
    KiwiValue r;
    // The allocation comes before the kind is set, so if it throws, the value does not yet claim a
    // pointer to free.
    r.p_.str = new std::string(std::move(v));
    r.form_ = Form::Boxed;
    r.kind_ = Kind::Str;
    return r;
}
KiwiValue KiwiValue::text(std::string_view v) {
    KiwiValue r;
    if (v.size() <= kPlacedText) {
        // The copy constructor copies the whole buffer whatever the length, so the unused tail is
        // given defined bytes. The length is kept in aux_.
        std::memset(r.p_.chars, 0, kPlacedText);
        if (!v.empty()) std::memcpy(r.p_.chars, v.data(), v.size());
        r.aux_ = static_cast<std::uint32_t>(v.size());
    } else {
        r.p_.str = new std::string(v);
        r.form_ = Form::Boxed;
    }
    r.kind_ = Kind::Str;
    return r;
}
KiwiValue KiwiValue::bytes(std::vector<std::uint8_t> v) {
    KiwiValue r;
    r.p_.bytes = new std::vector<std::uint8_t>(std::move(v));
    r.kind_ = Kind::Bytes;
    return r;
}
// Only the pointer and length are stored, so the name's text must outlive this value and its
// copies.
KiwiValue KiwiValue::enumeration(std::string_view name) noexcept {
    KiwiValue r;
    r.kind_ = Kind::Enum;
    r.p_.name = name.data();
    r.aux_ = static_cast<std::uint32_t>(name.size());
    return r;
}
KiwiValue KiwiValue::array(std::vector<KiwiValue> v) {
    KiwiValue r;
    r.p_.array = new std::vector<KiwiValue>(std::move(v));
    r.kind_ = Kind::Array;
    return r;
}
KiwiValue KiwiValue::object(std::vector<KiwiEntry> v) {
    KiwiValue r;
    r.p_.object = new std::vector<KiwiEntry>(std::move(v));
    r.kind_ = Kind::Object;
    return r;
}

// Nothing is copied: the items must stay alive and in place while this value is used. The size is
// kept in 32 bits and must fit them. The same holds for the other lent factories.
KiwiValue KiwiValue::lent_array(const KiwiValue* items, std::size_t size) noexcept {
    KiwiValue r;
    r.kind_ = Kind::Array;
    r.form_ = Form::Lent;
    r.aux_ = static_cast<std::uint32_t>(size);
    r.p_.lent.items = items;
    return r;
}
KiwiValue KiwiValue::lent_object(const KiwiEntry* entries, std::size_t size) noexcept {
    KiwiValue r;
    r.kind_ = Kind::Object;
    r.form_ = Form::Lent;
    r.aux_ = static_cast<std::uint32_t>(size);
    r.p_.lent.entries = entries;
    return r;
}
KiwiValue KiwiValue::lent_bytes(const std::uint8_t* bytes, std::size_t size) noexcept {
    KiwiValue r;
    r.kind_ = Kind::Bytes;
    r.form_ = Form::Lent;
    r.aux_ = static_cast<std::uint32_t>(size);
    r.p_.lent.bytes = bytes;
    return r;
}
KiwiValue KiwiValue::lent_text(const char* chars, std::size_t size) noexcept {
    KiwiValue r;
    r.kind_ = Kind::Str;
    r.form_ = Form::Lent;
    r.aux_ = static_cast<std::uint32_t>(size);
    r.p_.lent.chars = chars;
    return r;
}

// The copy is complete before it replaces the old content, so lent storage is still read while it
// is needed.
void KiwiValue::own() { *this = KiwiValue(static_cast<const KiwiValue&>(*this)); }

// The kind stays Bool until the new storage exists. Copying a vector runs this constructor on its
// elements, so Lent values inside an owned array become owned as well.
KiwiValue::KiwiValue(const KiwiValue& o) : kind_(Kind::Bool), aux_(o.aux_) {
    if (o.form_ == Form::Lent) {
        // For Lent, aux_ was the element count. The new vector knows its own size, and text() sets
        // the length again for a string.
        aux_ = 0;
        switch (o.kind_) {
            case Kind::Str: *this = text(o.as_str()); return;
            case Kind::Bytes: {
                const auto b = o.as_bytes();
                p_.bytes = new std::vector<std::uint8_t>(b.begin(), b.end());
                break;
            }
            case Kind::Array: {
                const auto v = o.items();
                p_.array = new std::vector<KiwiValue>(v.begin(), v.end());
                break;
            }
            case Kind::Object: {
                const auto v = o.entries();
                p_.object = new std::vector<KiwiEntry>(v.begin(), v.end());
                break;
            }
            default: p_.u = o.p_.u; break;
        }
        kind_ = o.kind_;
        return;
    }
    switch (o.kind_) {
        case Kind::Str:
            if (o.form_ == Form::Boxed) {
                p_.str = new std::string(*o.p_.str);
                form_ = Form::Boxed;
            } else {
                std::memcpy(p_.chars, o.p_.chars, kPlacedText);
            }
            break;
        case Kind::Bytes: p_.bytes = new std::vector<std::uint8_t>(*o.p_.bytes); break;
        case Kind::Array: p_.array = new std::vector<KiwiValue>(*o.p_.array); break;
        case Kind::Object: p_.object = new std::vector<KiwiEntry>(*o.p_.object); break;
        // Bool, Int, Uint, Float and Enum have no storage of their own, so copying the union's
        // bits is enough. An Enum copy points to the same name text.
        default: p_.u = o.p_.u; break;
    }
    kind_ = o.kind_;
}

KiwiValue& KiwiValue::operator=(const KiwiValue& o) {
    // The copy is made first and then moved in, so a failed allocation leaves the old value whole,
    // and o may even be an item inside this value.
    if (this != &o) *this = KiwiValue(o);
    return *this;
}

void KiwiValue::release() noexcept {
    switch (kind_) {
        case Kind::Str:
            if (form_ == Form::Boxed) delete p_.str;
            break;
        case Kind::Bytes: delete p_.bytes; break;
        case Kind::Array: delete p_.array; break;
        case Kind::Object: delete p_.object; break;
        default: break;
    }
    // The reset to an empty Bool means a second release finds nothing to free.
    kind_ = Kind::Bool;
    form_ = Form::Held;
    aux_ = 0;
    p_.u = 0;
}

std::ostream& operator<<(std::ostream& out, KiwiName n) { return out << n.view(); }

// Returns the first entry of that name, or null when there is none or the value is not an object.
// The pointer leads into the entries and lasts only as long as they do.
const KiwiValue* KiwiValue::find(std::string_view name) const noexcept {
    if (kind_ != Kind::Object) return nullptr;
    // Most names of a record differ in length or first letter: test those before comparing the bytes.
    const std::size_t n = name.size();
    // An empty name has no first letter to read, so it is handled apart.
    if (n == 0) {
        for (const auto& e : entries())
            if (e.name.empty()) return &e.value;
        return nullptr;
    }
    // A search for "color" skips "opacity" by its length and "width" by its first letter, without
    // comparing the rest.
    const char first = name[0];
    for (const auto& e : entries())
        if (e.name.size() == n && e.name[0] == first && json_same_bytes(e.name.data(), name.data(), n)) return &e.value;
    return nullptr;
}

bool operator==(const KiwiValue& a, const KiwiValue& b) noexcept {
    // Kinds must match exactly, so Int 1 differs from Uint 1, and a Str from an Enum with the same
    // text. The form does not count: a lent array equals an owned one with equal items.
    if (a.kind_ != b.kind_) return false;
    using K = KiwiValue::Kind;
    switch (a.kind_) {
        case K::Bool: return a.p_.b == b.p_.b;
        case K::Int: return a.p_.i == b.p_.i;
        case K::Uint: return a.p_.u == b.p_.u;
        // Ordinary float comparison: NaN is unequal even to itself, and 0.0 equals -0.0.
        case K::Float: return a.p_.f == b.p_.f;
        case K::Str: return a.as_str() == b.as_str();
        case K::Bytes: return std::ranges::equal(a.as_bytes(), b.as_bytes());
        case K::Enum: return a.enum_name() == b.enum_name();
        case K::Array: return std::ranges::equal(a.items(), b.items());
        // Entries are compared in order, so the same fields in another order make unequal objects.
        case K::Object: return std::ranges::equal(a.entries(), b.entries());
    }
    return false;
}

namespace {

void debug_text(std::string& out, std::string_view s) { out += codec_quote_text(s); }

void debug_float(std::string& out, float f) {
    if (std::isnan(f)) {
        out += "NaN";
        return;
    }
    if (std::isinf(f)) {
        out += f < 0 ? "-inf" : "inf";
        return;
    }
    std::string t = fmt::format("{}", f);
    // Keeps whole floats recognisable as floats: 1 becomes 1.0, while 0.5 and 1e+20 already show
    // it.
    if (t.find_first_of(".e") == std::string::npos) t += ".0";
    out += t;
}

// Appends to one shared string through the recursion, so nested values build no strings to join. A
// list prints like Array([Int(1), Float(2.0)]).
void debug_value(std::string& out, const KiwiValue& v) {
    using K = KiwiValue::Kind;
    switch (v.kind()) {
        case K::Bool: out += v.as_bool() ? "Bool(true)" : "Bool(false)"; return;
        case K::Int: out += fmt::format("Int({})", v.as_int()); return;
        case K::Uint: out += fmt::format("Uint({})", v.as_uint()); return;
        case K::Float:
            out += "Float(";
            debug_float(out, v.as_float());
            out += ')';
            return;
        case K::Str:
            out += "Str(";
            debug_text(out, v.as_str());
            out += ')';
            return;
        case K::Bytes: out += fmt::format("Bytes([{}])", fmt::join(v.as_bytes(), ", ")); return;
        case K::Enum:
            out += "Enum(";
            debug_text(out, v.enum_name());
            out += ')';
            return;
        case K::Array: {
            out += "Array([";
            bool first = true;
            for (const auto& e : v.items()) {
                if (!first) out += ", ";
                first = false;
                debug_value(out, e);
            }
            out += "])";
            return;
        }
        case K::Object: {
            out += "Object([";
            bool first = true;
            for (const auto& e : v.entries()) {
                if (!first) out += ", ";
                first = false;
                out += '(';
                debug_text(out, e.name);
                out += ", ";
                debug_value(out, e.value);
                out += ')';
            }
            out += "])";
            return;
        }
    }
}

}  // namespace

std::string kiwi_value_debug(const KiwiValue& v) {
    std::string out;
    debug_value(out, v);
    return out;
}

// Gives a copy of the list for comparison, in the same order. Anything but an array gives an empty
// result, the same as an empty list.
std::vector<KiwiValue> fig_paints_for_compare(const KiwiValue& v) {
    std::vector<KiwiValue> out;
    if (!v.is(KiwiValue::Kind::Array)) return out;
    out.reserve(v.items().size());
    for (const auto& e : v.items()) {
        // An item with a colorVar entry, whatever its value, loses its color entry, so two items
        // that differ only in color compare equal when both have the same colorVar. Items without
        // one are copied whole and their color still counts.
        if (e.is(KiwiValue::Kind::Object) && e.find("colorVar")) {
            std::vector<KiwiEntry> kept;
            for (const auto& f : e.entries())
                if (f.name != "color") kept.push_back(f);
            out.push_back(KiwiValue::object(std::move(kept)));
        } else {
            out.push_back(e);
        }
    }
    return out;
}

}  // namespace zelto
