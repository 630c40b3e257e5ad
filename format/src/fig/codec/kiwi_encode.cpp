/*
 * Turns a schema, and values that follow it, into kiwi bytes appended to a buffer. A value passes
 * through three functions that call each other: encode_message handles one definition,
 * encode_field tells a single value from a counted list, and encode_scalar writes one item or goes
 * back to encode_message for a nested definition. One KiwiEncoder travels with them and remembers
 * field lookups, while long lists of records are split among threads. A value that does not fit
 * its type ends the encoding with an error, and the buffer then still holds the bytes written
 * before it.
 */
#include "zelto/format/fig/kiwi_encode.hpp"

#include <cmath>
#include <optional>
#include <string_view>
#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "zelto/base/parallel_loop.hpp"
#include "zelto/base/saturate.hpp"

namespace zelto {

// The layout is the definition count, then for each definition its name, one kind byte, its field
// count and its fields. Order carries meaning: a nested type is written as the index of its
// definition in this list.
KiwiBytes encode_kiwi_schema(const KiwiSchema& schema) {
    KiwiBytes out;
    kiwi_write_varuint(out, static_cast<std::uint32_t>(schema.definitions.size()));
    for (const auto& def : schema.definitions) {
        kiwi_write_string(out, def.name);
        out.push_back(static_cast<std::uint8_t>(def.kind));
        kiwi_write_varuint(out, static_cast<std::uint32_t>(def.fields.size()));
        for (const auto& f : def.fields) {
            kiwi_write_string(out, f.name);
            // An untyped field gets id 0, which is also the id of the definition at index 0, so
            // the id alone does not tell the two apart.
            kiwi_write_varint(out, f.type ? kiwi_type_id(*f.type) : 0);
            out.push_back(f.is_array && f.type ? 1 : 0);
            kiwi_write_varuint(out, f.value);
        }
    }
    return out;
}

namespace {

using EncodeResult = std::expected<void, std::string>;

// The schema with each definition's fields by name, made for a definition the first time an
// encoding meets it: a message's entry finds its field without reading the whole field list.
class KiwiEncoder {
public:
    // by_name_ gets one empty slot per definition here and is not resized later, so a definition's
    // index is also its slot. The encoder holds a reference to the schema and pointers into its
    // fields, so the schema must outlive it unchanged.
    explicit KiwiEncoder(const KiwiSchema& s) : schema(s), by_name_(s.definitions.size()) {}

    // A value being encoded does not change, so within one encoding a name at the same place is the
    // same name: most names are a writer's literals, met once per layer, and are found by their place
    // without hashing their bytes.
    const KiwiField* field(std::uint32_t def, std::string_view name) {
        const auto place = reinterpret_cast<std::uintptr_t>(name.data());
        // A slot holds one name and a collision overwrites it, which costs a lookup by bytes but
        // gives the same answer. The definition takes part in both the slot and the test because
        // one name can be a different field in another definition.
        Seen& seen = seen_[(place >> 3 ^ place >> 11 ^ def * 0x9E37u) % kSeenSlots];
        // An unused slot has a null place, size 0 and definition 0, which an empty name without
        // storage would match; the test of the field pointer sends that case on to the real
        // lookup.
        if (seen.data == name.data() && seen.size == name.size() && seen.def == def && seen.field) return seen.field;
        const KiwiField* found = field_by_name(def, name);
        if (found) seen = {name.data(), name.size(), def, found};
        return found;
    }

    const KiwiSchema& schema;

private:
    struct Seen {
        const char* data = nullptr;
        std::size_t size = 0;
        std::uint32_t def = 0;
        const KiwiField* field = nullptr;
    };
    static constexpr std::size_t kSeenSlots = 512;

    // The index must already be checked against the schema, as encode_message does, since two
    // vectors are indexed with it directly. The map's keys are views of the schema's own names, so
    // no text is copied.
    const KiwiField* field_by_name(std::uint32_t def, std::string_view name) {
        auto& names = by_name_[def];
        if (!names) {
            names.emplace();
            const auto& fields = schema.definitions[def].fields;
            names->reserve(fields.size());
            // The first of two equal names, as a scan in order would find.
            for (const KiwiField& f : fields) names->try_emplace(f.name, &f);
        }
        const auto it = names->find(name);
        return it == names->end() ? nullptr : it->second;
    }

    std::array<Seen, kSeenSlots> seen_{};
    std::vector<std::optional<std::unordered_map<std::string_view, const KiwiField*>>> by_name_;
};

// Declared early because encode_scalar calls it for nested definitions, while it reaches
// encode_scalar through encode_field.
EncodeResult encode_message(KiwiEncoder& enc, std::uint32_t index, const KiwiValue& value, KiwiBytes& out,
                            std::uint32_t depth);
using ValueKind = KiwiValue::Kind;

using kiwi_detail::fail;

// Powers of two are exact as doubles, but 2^63 - 1 and 2^64 - 1 are not and would round up to the
// power itself. Float ranges therefore end just below the power, compared with < and not <=.
constexpr double kTwo31 = 2147483648.0;
constexpr double kTwo32 = 4294967296.0;
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// A value as an integer when the scalar rule counts it as a number: Bool 0 or 1, Int, Uint, or a
// finite whole Float. Kept apart by sign so every range compares exactly.
struct Number {
    bool negative = false;
    std::uint64_t magnitude = 0;  // |v| for integers; for floats the range is checked on `real`
    // When set, magnitude stays 0 and means nothing, so test this before reading it.
    bool is_real = false;
    double real = 0;
};

std::optional<Number> as_number(const KiwiValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool: return Number{false, v.as_bool() ? 1u : 0u, false, 0};
        case ValueKind::Int: {
            const std::int64_t i = v.as_int();
            // Subtracting in unsigned arithmetic also works for the lowest int64, whose positive
            // counterpart does not fit an int64: -5 gives 5, and -2^63 gives 2^63.
            if (i < 0) return Number{true, 0ull - static_cast<std::uint64_t>(i), false, 0};
            return Number{false, static_cast<std::uint64_t>(i), false, 0};
        }
        case ValueKind::Uint: return Number{false, v.as_uint(), false, 0};
        case ValueKind::Float: {
            const double d = v.as_float();
            // 3.0 counts as a number; 3.5, NaN and the infinities do not.
            if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
            return Number{d < 0, 0, true, d};
        }
        default: return std::nullopt;
    }
}

// Whether the number lies in [lo, hi_excl) for doubles, or [-neg_max, pos_max] for integers.
bool in_signed_range(const Number& n, double lo, double hi_excl, std::uint64_t neg_max, std::uint64_t pos_max) {
    // Both pairs of bounds must describe the same range. For a Byte, the integer -1 has magnitude
    // 1, above a neg_max of 0, and is refused; the float 255.0 passes because it is below 256.
    if (n.is_real) return n.real >= lo && n.real < hi_excl;
    return n.negative ? n.magnitude <= neg_max : n.magnitude <= pos_max;
}

std::int64_t signed_value(const Number& n) {
    if (n.is_real) return saturating_cast<std::int64_t>(n.real);
    // The unsigned subtraction wraps to the two's complement bits, so magnitude 2^63 comes back as
    // the lowest int64.
    return n.negative ? static_cast<std::int64_t>(0ull - n.magnitude) : static_cast<std::int64_t>(n.magnitude);
}

// The sign is dropped, so call this only after a range check that lets no negative number through.
std::uint64_t unsigned_value(const Number& n) {
    return n.is_real ? saturating_cast<std::uint64_t>(n.real) : n.magnitude;
}

std::unexpected<std::string> not_a(const KiwiValue& v, const KiwiType& t) {
    return fail(fmt::format("encode: {} is not a {}", kiwi_value_debug(v), kiwi_type_debug(t)));
}

// The range is checked before each narrowing cast, so an integer that does not fit is an error and
// is not cut down: 256 for a Byte fails where the bare cast would write 0.
EncodeResult encode_scalar(KiwiEncoder& enc, const KiwiType& type, const KiwiValue& v, KiwiBytes& out,
                           std::uint32_t depth) {
    using T = KiwiType::Tag;
    switch (type.tag) {
        case T::Bool:
            // A Bool field takes nothing but a Bool, though the numeric types accept a Bool as 0
            // or 1.
            if (!v.is(ValueKind::Bool)) return not_a(v, type);
            out.push_back(v.as_bool() ? 1 : 0);
            return {};
        case T::Byte: {
            auto n = as_number(v);
            if (!n || !in_signed_range(*n, 0, 256, 0, 255)) return not_a(v, type);
            out.push_back(static_cast<std::uint8_t>(unsigned_value(*n)));
            return {};
        }
        case T::Int: {
            auto n = as_number(v);
            if (!n || !in_signed_range(*n, -kTwo31, kTwo31, 0x80000000ull, 0x7FFFFFFFull)) return not_a(v, type);
            kiwi_write_varint(out, static_cast<std::int32_t>(signed_value(*n)));
            return {};
        }
        case T::Uint: {
            auto n = as_number(v);
            if (!n || !in_signed_range(*n, 0, kTwo32, 0, 0xFFFFFFFFull)) return not_a(v, type);
            kiwi_write_varuint(out, static_cast<std::uint32_t>(unsigned_value(*n)));
            return {};
        }
        case T::Float: {
            double d = 0;
            switch (v.kind()) {
                case ValueKind::Bool: d = v.as_bool() ? 1 : 0; break;
                case ValueKind::Int: d = static_cast<double>(v.as_int()); break;
                case ValueKind::Uint: d = static_cast<double>(v.as_uint()); break;
                case ValueKind::Float: d = v.as_float(); break;
                default: return not_a(v, type);
            }
            // Integers are rounded to the nearest float without an error, so 16777217 is written
            // as 16777216. NaN and the infinities are refused.
            const float f = static_cast<float>(d);
            if (!std::isfinite(d) || !std::isfinite(f)) return not_a(v, type);
            kiwi_write_float(out, f);
            return {};
        }
        case T::Str:
            if (v.is(ValueKind::Str)) {
                kiwi_write_string(out, v.as_str());
                return {};
            }
            if (v.is(ValueKind::Enum)) {
                kiwi_write_string(out, v.enum_name());
                return {};
            }
            return not_a(v, type);
        case T::Int64: {
            auto n = as_number(v);
            if (!n || !in_signed_range(*n, -kTwo63, kTwo63, 0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull))
                return not_a(v, type);
            kiwi_write_varint64(out, signed_value(*n));
            return {};
        }
        case T::Uint64: {
            auto n = as_number(v);
            if (!n || !in_signed_range(*n, 0, kTwo64, 0, ~0ull)) return not_a(v, type);
            kiwi_write_varuint64(out, unsigned_value(*n));
            return {};
        }
        // Depth rises only here, so each nested definition counts as one level and a list adds
        // none of its own.
        case T::Def: return encode_message(enc, type.def, v, out, depth + 1);
    }
    return not_a(v, type);
}

// A list of records this long is encoded in pieces side by side, each piece with its own encoder
// and bytes, joined in order: the bytes and the first fault are those of one pass.
constexpr std::size_t kSideBySideItems = 2048;

// The item count must already be in the buffer, as the pieces hold items only. For 10,000 items
// and 4 threads the grain is max(512, 10000 / 16) = 625, which makes 16 pieces; 2,048 items give a
// grain of 512 and 4 pieces.
EncodeResult encode_items_side_by_side(const KiwiSchema& schema, const KiwiType& type, std::span<const KiwiValue> items,
                                       KiwiBytes& out, std::uint32_t depth) {
    const std::size_t threads = parallel_loop_threads();
    const std::size_t grain = std::max<std::size_t>(512, items.size() / (4 * threads));
    const std::size_t count = (items.size() + grain - 1) / grain;
    std::vector<KiwiBytes> parts(count);
    std::vector<EncodeResult> results(count);
    parallel_for_pieces(
        count, 1,
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                // Looking up a field writes to the encoder's tables without a lock, so pieces
                // cannot share one. Slot k of parts and results belongs to piece k alone until the
                // loop has ended.
                KiwiEncoder piece(schema);
                const std::size_t last = std::min(items.size(), (k + 1) * grain);
                // A new result counts as success, so a piece runs until its own first fault. Other
                // pieces carry on, and the join below returns the earliest fault in list order.
                for (std::size_t i = k * grain; i < last && results[k]; ++i)
                    results[k] = encode_scalar(piece, type, items[i], parts[k], depth);
            }
        },
        "kiwi-encode", LoopWait::own_pieces);
    std::size_t total = out.size();
    for (const KiwiBytes& part : parts) total += part.size();
    out.reserve(total);
    for (std::size_t k = 0; k < count; ++k) {
        // A failing piece's bytes are added before its error is returned, since one pass would
        // have left them in the buffer too.
        out.insert(out.end(), parts[k].begin(), parts[k].end());
        if (!results[k]) return results[k];
    }
    return {};
}

// A list is its item count followed by the items with nothing between them; a single value has no
// count.
EncodeResult encode_field(KiwiEncoder& enc, const KiwiField& field, const KiwiValue& v, KiwiBytes& out,
                          std::uint32_t depth) {
    if (!field.type) return fail("encode: untyped field");
    if (!field.is_array) return encode_scalar(enc, *field.type, v, out, depth);
    // A Byte list may come as Bytes or as an Array of numbers. Both give the same output, but
    // Bytes are copied in one step without a check per item.
    if (field.type->tag == KiwiType::Tag::Byte && v.is(ValueKind::Bytes)) {
        const auto& b = v.as_bytes();
        if (b.size() > 0xFFFFFFFFull) return fail(fmt::format("encode: {} is too long", field.name));
        kiwi_write_varuint(out, static_cast<std::uint32_t>(b.size()));
        out.insert(out.end(), b.begin(), b.end());
        return {};
    }
    if (!v.is(ValueKind::Array)) return fail(fmt::format("encode: {} needs a list", field.name));
    const auto& items = v.items();
    if (items.size() > 0xFFFFFFFFull) return fail(fmt::format("encode: {} is too long", field.name));
    kiwi_write_varuint(out, static_cast<std::uint32_t>(items.size()));
    if (field.type->tag == KiwiType::Tag::Def && items.size() >= kSideBySideItems && parallel_loop_threads() > 1)
        return encode_items_side_by_side(enc.schema, *field.type, items, out, depth);
    for (const auto& item : items)
        if (auto r = encode_scalar(enc, *field.type, item, out, depth); !r) return r;
    return {};
}

EncodeResult encode_message(KiwiEncoder& enc, std::uint32_t index, const KiwiValue& value, KiwiBytes& out,
                            std::uint32_t depth) {
    const KiwiSchema& schema = enc.schema;
    // With a start at depth 0, levels 0 to 64 pass and the next one fails, which bounds the
    // recursion.
    if (depth > 64) return fail("encode: nested too deeply");
    if (index >= schema.definitions.size()) return fail("encode: missing definition");
    const auto& def = schema.definitions[index];
    switch (def.kind) {
        case KiwiKind::Enum: {
            // A Uint is written as it stands, without a look at the enum's fields. One above 32
            // bits falls through to the error below, as it is neither a Str nor an Enum.
            if (value.is(ValueKind::Uint) && value.as_uint() <= 0xFFFFFFFFull) {
                kiwi_write_varuint(out, static_cast<std::uint32_t>(value.as_uint()));
                return {};
            }
            std::string_view name;
            if (value.is(ValueKind::Str))
                name = value.as_str();
            else if (value.is(ValueKind::Enum))
                name = value.enum_name();
            else
                return fail(fmt::format("encode: {} is not a value of {}", kiwi_value_debug(value), def.name));
            if (const KiwiField* f = enc.field(index, name)) {
                kiwi_write_varuint(out, f->value);
                return {};
            }
            return fail(fmt::format("encode: {} is not a value of {}", kiwi_value_debug(value), def.name));
        }
        case KiwiKind::Struct: {
            // Nothing is written for an empty struct, and the value given for it is not looked at.
            if (def.fields.empty()) return {};
            if (!value.is(ValueKind::Object) || value.entries().empty())
                return fail(fmt::format("encode: {} needs field {}", def.name, def.fields.front().name));
            // Fields go out in schema order without their numbers, so each one must be present.
            // The order of the value's entries does not matter, and entries the schema does not
            // name are ignored.
            for (const auto& f : def.fields) {
                const KiwiValue* v = value.find(f.name);
                if (!v) return fail(fmt::format("encode: {} needs field {}", def.name, f.name));
                if (auto r = encode_field(enc, f, *v, out, depth); !r) return r;
            }
            return {};
        }
        case KiwiKind::Message: {
            if (!value.is(ValueKind::Object)) return fail(fmt::format("encode: {} needs an object", def.name));
            // Unlike a struct, a message follows the order of the value's entries and puts the
            // field number before each one. Absent fields are simply left out, but an unknown name
            // is an error.
            for (const auto& e : value.entries()) {
                const KiwiField* field = enc.field(index, e.name);
                if (!field) return fail(fmt::format("encode: {} has no field {}", def.name, e.name));
                kiwi_write_varuint(out, field->value);
                if (auto r = encode_field(enc, *field, e.value, out, depth); !r) return r;
            }
            // A zero where the next field number would stand ends the message, even one with no
            // entries.
            out.push_back(0);
            return {};
        }
    }
    return fail("encode: missing definition");
}

}  // namespace

// The encoder lives for one call, because its lookups by place hold only while the value's names
// stay where they are. A caller already inside nested data passes its own depth, so the limit
// covers the whole.
std::expected<void, std::string> encode_kiwi_message(const KiwiSchema& schema, std::uint32_t index,
                                                     const KiwiValue& value, KiwiBytes& out, std::uint32_t depth) {
    KiwiEncoder enc(schema);
    return encode_message(enc, index, value, out, depth);
}

}  // namespace zelto
