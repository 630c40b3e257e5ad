/*
 * Reads the binary wire form back into changes, moving one `WireReader` position forward through
 * the frame. Each function takes exactly one field and returns either its value or an error, and
 * the larger readers are sequences of those calls in the writer's order. After an error the
 * position may stand in the middle of a field, so the reader can't be resumed. Lengths, counts and
 * enum values are checked against the remaining bytes or their range before they are used. JSON
 * values are brought to their compact text unless the reader's mode leaves created layers to a
 * later typed reader.
 */
#include "zelto/codec/change_wire_read.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_text.hpp"

namespace zelto {

WireError wire_error(std::string_view text) { return WireError(text); }
std::string_view wire_error_text(const WireError& e) { return e.text; }

namespace {

std::unexpected<WireError> fail(std::string_view text) { return std::unexpected(wire_error(text)); }

// Varint of at most `max_bytes`, whose last allowed byte may hold only `last_max`.
WireResult<std::uint64_t> take_varint(WireReader& r, int max_bytes, std::uint8_t last_max) {
    std::uint64_t v = 0;
    for (int i = 0; i < max_bytes; ++i) {
        if (r.pos >= r.bytes.size()) return fail(kWireEndOfData);
        const std::uint8_t b = r.bytes[r.pos++];
        // The last allowed byte has no room for a continuation bit. Bounding it by `last_max`
        // rejects both a longer varint and bits that would be shifted out of the result.
        if (i == max_bytes - 1) {
            if (b > last_max) return fail(kWireBadVarint);
            return v | (std::uint64_t{b} << (7 * i));
        }
        v |= std::uint64_t{static_cast<std::uint8_t>(b & 0x7f)} << (7 * i);
        if ((b & 0x80) == 0) return v;
    }
    return fail(kWireBadVarint);
}

}  // namespace

// Nine bytes carry 63 bits, which leaves a single bit for the tenth.
WireResult<std::uint64_t> wire_take_varint_u64(WireReader& r) { return take_varint(r, 10, 0x01); }

WireResult<std::uint32_t> wire_take_varint_u32(WireReader& r) {
    // Four bytes carry 28 bits, so the fifth may hold four more, up to 0x0f; the narrowing below
    // then loses nothing.
    auto v = take_varint(r, 5, 0x0f);
    if (!v) return std::unexpected(std::move(v.error()));
    return static_cast<std::uint32_t>(*v);
}

WireResult<std::uint8_t> wire_take_byte(WireReader& r) {
    if (r.pos >= r.bytes.size()) return fail(kWireEndOfData);
    return r.bytes[r.pos++];
}

WireResult<bool> wire_take_bool(WireReader& r) {
    auto b = wire_take_byte(r);
    if (!b) return std::unexpected(std::move(b.error()));
    if (*b > 1) return fail(kWireBadBool);
    return *b == 1;
}

// Reads the same byte as `wire_take_bool` and differs only in the error; true means that the
// optional value follows.
WireResult<bool> wire_take_option(WireReader& r) {
    auto b = wire_take_byte(r);
    if (!b) return std::unexpected(std::move(b.error()));
    if (*b > 1) return fail(kWireBadOption);
    return *b == 1;
}

WireResult<double> wire_take_f64(WireReader& r) {
    if (r.left() < 8) return fail(kWireEndOfData);
    std::uint64_t bits = 0;
    // The bytes are little-endian: starting from the eighth puts the most significant one at the
    // top, whatever the byte order of the host.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | r.bytes[r.pos + static_cast<std::size_t>(i)];
    r.pos += 8;
    return std::bit_cast<double>(bits);
}

namespace {

// Returns a view into the frame's own bytes, not a copy, so it must not outlive them.
WireResult<std::string_view> take_span(WireReader& r) {
    auto n = wire_take_varint_u64(r);
    if (!n) return std::unexpected(std::move(n.error()));
    // Compared as 64-bit before the cast, so an oversized length can neither be truncated to a
    // smaller one nor move the position past the end.
    if (*n > r.left()) return fail(kWireEndOfData);
    const auto len = static_cast<std::size_t>(*n);
    const std::string_view s(reinterpret_cast<const char*>(r.bytes.data() + r.pos), len);
    r.pos += len;
    return s;
}

}  // namespace

WireResult<std::string> wire_take_text(WireReader& r) {
    auto s = take_span(r);
    if (!s) return std::unexpected(std::move(s.error()));
    if (!utf8_valid(*s)) return fail(kWireBadText);
    return std::string(*s);
}

WireResult<std::vector<std::uint8_t>> wire_take_bytes(WireReader& r) {
    auto s = take_span(r);
    if (!s) return std::unexpected(std::move(s.error()));
    return std::vector<std::uint8_t>(s->begin(), s->end());
}

WireResult<Json> wire_take_json(WireReader& r) {
    auto s = take_span(r);
    if (!s) return std::unexpected(std::move(s.error()));
    if (!utf8_valid(*s)) return fail(kWireBadText);
    // The text reader takes only the four blanks of JSON around a value and stops at 128 levels.
    auto v = codec_parse_json(*s);
    if (!v) return fail(kWireRejected);
    return std::move(*v);
}

namespace {

// A JSON value's text, checked as the reader that builds a tree checks it (without building one),
// with JSON's blanks around it dropped.
WireResult<std::string_view> take_checked_json_text(WireReader& r) {
    auto s = take_span(r);
    if (!s) return std::unexpected(std::move(s.error()));
    if (!utf8_valid(*s)) return fail(kWireBadText);
    if (!codec_check_json(*s)) return fail(kWireRejected);
    return ascii_trim(*s);
}

// A created layer's value as the frame holds it, for the typed reader to check (see
// WireReader::creates_read_by_type).
WireResult<std::string_view> take_text_for_typed_reader(WireReader& r) {
    auto s = take_span(r);
    if (!s) return std::unexpected(std::move(s.error()));
    if (!utf8_valid(*s)) return fail(kWireBadText);
    return *s;
}

}  // namespace

// Text that is already compact is copied as it stands and no tree stays behind. Otherwise, as with
// blanks inside an object, it is parsed into a tree that the writer later puts out compactly.
WireResult<CompactJson> wire_take_compact_json(WireReader& r) {
    auto checked = take_checked_json_text(r);
    if (!checked) return std::unexpected(std::move(checked.error()));
    const std::string_view text = *checked;
    if (json_text_is_compact(text)) return CompactJson::checked_text(std::string(text));
    // Peers only ever see the compact form: a value sent otherwise is read and written anew.
    auto tree = codec_parse_json(text);
    if (!tree) return fail(kWireRejected);
    return CompactJson(std::move(*tree));
}

WireResult<NodeProp> wire_take_node_prop(WireReader& r) {
    auto i = wire_take_varint_u32(r);
    if (!i) return std::unexpected(std::move(i.error()));
    // Checked before the cast, so no enum value outside the known range gets into the document.
    if (*i >= kWireNodePropCount) return fail(kWireRejected);
    return static_cast<NodeProp>(*i);
}

WireResult<DocKey> wire_take_doc_key(WireReader& r) {
    auto i = wire_take_varint_u32(r);
    if (!i) return std::unexpected(std::move(i.error()));
    if (*i >= kWireDocKeyCount) return fail(kWireRejected);
    return static_cast<DocKey>(*i);
}

WireResult<Entry> wire_take_entry(WireReader& r) {
    auto i = wire_take_varint_u32(r);
    if (!i) return std::unexpected(std::move(i.error()));
    // The entry type can't be deduced from an argument, so the lambda takes it as a template
    // parameter, and the calls below have to spell out `operator()`.
    const auto text_entry = [&]<class E>() -> WireResult<Entry> {
        auto t = wire_take_text(r);
        if (!t) return std::unexpected(std::move(t.error()));
        return Entry{E{std::move(*t)}};
    };
    const auto number_entry = [&]<class E>() -> WireResult<Entry> {
        auto n = wire_take_varint_u64(r);
        if (!n) return std::unexpected(std::move(n.error()));
        return Entry{E{*n}};
    };
    switch (*i) {
        case kWireEntryStyle: return text_entry.operator()<EntryStyle>();
        case kWireEntryComment: return number_entry.operator()<EntryComment>();
        case kWireEntryCollection: return text_entry.operator()<EntryCollection>();
        case kWireEntryVariable: return text_entry.operator()<EntryVariable>();
        case kWireEntryDevSnapshot: return number_entry.operator()<EntryDevSnapshot>();
        case kWireEntryImage: return text_entry.operator()<EntryImage>();
        // An unknown tag ends the reading, because the length of what follows can't be known.
        default: return fail(kWireRejected);
    }
}

namespace {

// Declares `var` and leaves the enclosing function with the error if the read failed. It expands
// to more than one statement, so it can't be the body of an `if` without braces.
#define ZELTO_WIRE_TAKE(var, expr)                                  \
    auto var = (expr);                                              \
    if (!var) return std::unexpected(std::move(var.error()))

// Has to agree with the loop that writes the varint, as the block is sized from it: 127 takes one
// byte, 128 takes two.
std::size_t varint_size(std::uint64_t v) {
    std::size_t n = 1;
    for (; v >= 0x80; v >>= 7) ++n;
    return n;
}

// A created layer's props: checked pair by pair in the list's order, then kept as one block of the
// pairs in their shortest form. A value sent in another form than the compact one makes the pairs
// a list of their own, each value in the compact form (see wire_take_compact_json).
WireResult<CreateProps> take_create_props(WireReader& r) {
    // Works in two passes over the same bytes: the first checks each pair and adds up the size,
    // the second fills a block of exactly that size. The count needs no bound of its own, since
    // each round consumes bytes or fails at the end of the data.
    ZELTO_WIRE_TAKE(count, wire_take_varint_u64(r));
    const std::size_t start = r.pos;
    std::uint64_t size = 0;
    bool compact = true;
    const bool typed = r.creates_read_by_type;
    for (std::uint64_t i = 0; i < *count; ++i) {
        ZELTO_WIRE_TAKE(p, wire_take_node_prop(r));
        ZELTO_WIRE_TAKE(text, typed ? take_text_for_typed_reader(r) : take_checked_json_text(r));
        // In typed mode the form of the text is not looked at, so only the size limits below can
        // lead to the list.
        compact = compact && (typed || json_text_is_compact(*text));
        // One byte for the property, the length as a varint, then the text: a value `true` adds 1
        // + 1 + 4 = 6.
        size += 1 + varint_size(text->size()) + text->size();
    }
    // No pair is longer than its bytes on the wire, so the block is never larger than they were.
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
    // A second reader goes back to the first pair, while `r` already stands behind the last one,
    // ready for the next field.
    WireReader again{r.bytes, start};
    if (compact && *count <= kMost && size <= kMost) {
        return CreateProps::from_wire(static_cast<std::uint32_t>(*count), static_cast<std::uint32_t>(size),
                                      [&](std::span<std::uint8_t> out) {
                                          std::uint8_t* at = out.data();
                                          for (std::uint64_t i = 0; i < *count; ++i) {
                                              // The results are used unchecked here because the
                                              // first pass has read these same bytes without an
                                              // error.
                                              const auto p = wire_take_node_prop(again);
                                              const std::string_view span = *take_span(again);
                                              // Has to trim exactly when the first pass did, or
                                              // the bytes written would no longer match the
                                              // computed size.
                                              const std::string_view t = typed ? span : ascii_trim(span);
                                              *at++ = static_cast<std::uint8_t>(*p);
                                              std::size_t n = t.size();
                                              // The length is written in its shortest form even if
                                              // the sender used a longer one; `size` counted it
                                              // that way.
                                              for (; n >= 0x80; n >>= 7) *at++ = static_cast<std::uint8_t>((n & 0x7f) | 0x80);
                                              *at++ = static_cast<std::uint8_t>(n);
                                              at = std::copy(t.begin(), t.end(), at);
                                          }
                                      });
    }
    // Reached when a value is not compact or the block would exceed 32-bit sizes. The pairs are
    // read once more, this time each into its own `CompactJson`.
    std::vector<std::pair<NodeProp, CompactJson>> pairs;
    pairs.reserve(wire_list_reserve(*count, again, sizeof(pairs[0])));
    for (std::uint64_t i = 0; i < *count; ++i) {
        ZELTO_WIRE_TAKE(p, wire_take_node_prop(again));
        ZELTO_WIRE_TAKE(v, wire_take_compact_json(again));
        pairs.emplace_back(*p, std::move(*v));
    }
    return CreateProps(std::move(pairs));
}

// The fields come in the order id, kind, parent, position, props, the same as the writer's.
WireResult<ChangeOp> take_create(WireReader& r) {
    ChangeCreate c;
    ZELTO_WIRE_TAKE(id, wire_take_varint_u64(r));
    c.id = *id;
    if (r.creates_read_by_type) {
        ZELTO_WIRE_TAKE(kind, take_text_for_typed_reader(r));
        c.kind = CompactJson::checked_text(std::string(*kind));
    } else {
        ZELTO_WIRE_TAKE(kind, wire_take_compact_json(r));
        c.kind = std::move(*kind);
    }
    ZELTO_WIRE_TAKE(has_parent, wire_take_option(r));
    if (*has_parent) {
        ZELTO_WIRE_TAKE(parent, wire_take_varint_u64(r));
        c.parent = *parent;
    }
    ZELTO_WIRE_TAKE(position, wire_take_text(r));
    c.position = std::move(*position);
    ZELTO_WIRE_TAKE(props, take_create_props(r));
    c.props = std::move(*props);
    return ChangeOp{std::move(c)};
}

}  // namespace

WireResult<ChangeOp> wire_take_change_op(WireReader& r) {
    // The fields are taken in separate statements and only then put together, which fixes the
    // order in which they leave the frame.
    ZELTO_WIRE_TAKE(i, wire_take_varint_u32(r));
    switch (*i) {
        case kWireChangeCreate: return take_create(r);
        case kWireChangeSet: {
            ZELTO_WIRE_TAKE(id, wire_take_varint_u64(r));
            ZELTO_WIRE_TAKE(p, wire_take_node_prop(r));
            ZELTO_WIRE_TAKE(v, wire_take_compact_json(r));
            return ChangeOp{ChangeSet{*id, *p, std::move(*v)}};
        }
        case kWireChangeDelete: {
            ZELTO_WIRE_TAKE(id, wire_take_varint_u64(r));
            return ChangeOp{ChangeDelete{*id}};
        }
        case kWireChangeSetDoc: {
            ZELTO_WIRE_TAKE(k, wire_take_doc_key(r));
            ZELTO_WIRE_TAKE(v, wire_take_compact_json(r));
            return ChangeOp{ChangeSetDoc{*k, std::move(*v)}};
        }
        case kWireChangePut: {
            ZELTO_WIRE_TAKE(e, wire_take_entry(r));
            ZELTO_WIRE_TAKE(v, wire_take_compact_json(r));
            return ChangeOp{ChangePut{std::move(*e), std::move(*v)}};
        }
        case kWireChangeRemove: {
            ZELTO_WIRE_TAKE(e, wire_take_entry(r));
            return ChangeOp{ChangeRemove{std::move(*e)}};
        }
        default: return fail(kWireRejected);
    }
}

#undef ZELTO_WIRE_TAKE

WireResult<std::vector<ChangeOp>> wire_take_change_list(WireReader& r) {
    return wire_take_list<ChangeOp>(r, [](WireReader& rr) { return wire_take_change_op(rr); });
}

// A reserve size for a count that the sender chose. An element takes at least one byte, so a count
// above the bytes left can't be met: nothing is reserved, and the reading itself reports the
// error. Otherwise memory is capped by the larger of the fixed allowance and the bytes left. If
// that is 6400 and an element has 64 bytes, a count of 500 reserves 100, and the list grows past
// that as elements really arrive.
std::size_t wire_list_reserve(std::uint64_t count, const WireReader& r, std::size_t elem_size) {
    if (count > r.left()) return 0;
    // A size of zero is treated as one to avoid dividing by zero.
    const std::size_t cap = std::max(kWireListReserveBytes, r.left()) / (elem_size == 0 ? 1 : elem_size);
    return count < cap ? static_cast<std::size_t>(count) : cap;
}

}  // namespace zelto
