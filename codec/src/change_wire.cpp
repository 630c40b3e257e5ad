/*
 * Writes changes in the binary wire form: a varint tag for the alternative, then its fields in a
 * fixed order without names or separators. Texts and JSON values carry their byte length in front.
 * Because nothing in the bytes describes the fields, the order here has to match
 * `wire_take_change_op` and the functions it calls. Writers append to the caller's buffer and do
 * not roll back, so after an error it may end in a partial change. Errors collect their path from
 * the inside outward as they are returned.
 */
#include "zelto/codec/change_wire.hpp"

#include "zelto/base/overload.hpp"
#include "zelto/codec/json_sink.hpp"

namespace zelto {

namespace {

// Values built in memory can nest without the text reader's limit; the writer stops well before
// the stack would.
constexpr int kWireJsonMaxDepth = 512;

// The wire's JSON: exponents without a plus sign, values that have no text refused.
constexpr JsonTextForm kWireForm{.f32_shortest = true, .exponent_plus = false, .refuse_unwritable = true,
                                 .max_depth = kWireJsonMaxDepth};

}  // namespace

void wire_json_string(std::string& out, std::string_view s) {
    JsonSink sink(out, kWireForm);
    sink.string(s);
}

// The formatter fills the local buffer and returns the length used; the text is not
// null-terminated, so that length decides what is copied.
std::string wire_float_text(double v) {
    char b[kJsonNumberPlaces];
    return std::string(b, json_format_f64(b, v, kWireForm.exponent_plus));
}

// Differs from the wire form only in `f32_shortest`; the depth limit and the refusal of unwritable
// values stay the same.
JsonTextForm wire_tree_text_form() {
    JsonTextForm form = kWireForm;
    form.f32_shortest = false;
    return form;
}

// A failure is reported as too deep or as a bad value, depending on what stopped the sink. `out`
// should not be used after one, as part of the text may already be in it.
std::expected<void, WireError> wire_json_compact_text(std::string& out, const Json& v) {
    JsonSink sink(out, kWireForm);
    sink.value(v);
    auto done = sink.finish();
    if (done) return {};
    return std::unexpected(WireError(sink.too_deep() ? CodecErrorKind::too_deep : CodecErrorKind::bad_value, std::move(done.error())));
}

// Seven bits per byte, lowest first, with the top bit set on every byte but the last. 300 is
// 0b10'0101100, so it goes out as 0xAC 0x02. Zero still takes one byte.
void wire_write_varint_e(WireBytes& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length counts bytes, not characters: a two-byte UTF-8 letter is announced as 2.
void wire_write_text_e(WireBytes& out, std::string_view text) {
    wire_write_varint_e(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

// The reader takes this field as a varint, and one raw byte is the same thing only below 0x80. An
// enum value at or above that would announce a continuation byte and shift every field after it.
void wire_write_node_prop_e(WireBytes& out, NodeProp p) { out.push_back(static_cast<std::uint8_t>(p)); }
void wire_write_doc_key_e(WireBytes& out, DocKey k) { out.push_back(static_cast<std::uint8_t>(k)); }

namespace {

// One overload per alternative of `Entry` and `ChangeOp`. A new alternative without an overload
// fails to compile in the visits below, and its tag also needs a case in the reader's switch.
constexpr std::uint32_t wire_index(const EntryStyle&) { return kWireEntryStyle; }
constexpr std::uint32_t wire_index(const EntryComment&) { return kWireEntryComment; }
constexpr std::uint32_t wire_index(const EntryCollection&) { return kWireEntryCollection; }
constexpr std::uint32_t wire_index(const EntryVariable&) { return kWireEntryVariable; }
constexpr std::uint32_t wire_index(const EntryDevSnapshot&) { return kWireEntryDevSnapshot; }
constexpr std::uint32_t wire_index(const EntryImage&) { return kWireEntryImage; }
constexpr std::uint32_t wire_index(const ChangeCreate&) { return kWireChangeCreate; }
constexpr std::uint32_t wire_index(const ChangeSet&) { return kWireChangeSet; }
constexpr std::uint32_t wire_index(const ChangeDelete&) { return kWireChangeDelete; }
constexpr std::uint32_t wire_index(const ChangeSetDoc&) { return kWireChangeSetDoc; }
constexpr std::uint32_t wire_index(const ChangePut&) { return kWireChangePut; }
constexpr std::uint32_t wire_index(const ChangeRemove&) { return kWireChangeRemove; }

}  // namespace

void wire_write_entry_e(WireBytes& out, const Entry& e) {
    // The two typed lambdas win over the generic one for entries with a numeric id; the rest fall
    // through to it and write their id as text.
    std::visit(Overload{[&](const EntryComment& c) {
                            wire_write_varint_e(out, wire_index(c));
                            wire_write_varint_e(out, c.id);
                        },
                        [&](const EntryDevSnapshot& s) {
                            wire_write_varint_e(out, wire_index(s));
                            wire_write_varint_e(out, s.id);
                        },
                        [&](const auto& t) {
                            wire_write_varint_e(out, wire_index(t));
                            wire_write_text_e(out, t.id);
                        }},
               e);
}

std::expected<void, WireError> wire_write_json_value_e(WireBytes& out, const Json& v) {
    std::string text;
    return wire_write_json_value_e(out, v, text);
}

// The text is built in `scratch` first because its length has to precede it. `out` is therefore
// untouched when the value can't be written. Passing the same string for many values reuses its
// memory.
std::expected<void, WireError> wire_write_json_value_e(WireBytes& out, const Json& v, std::string& scratch) {
    scratch.clear();
    if (auto r = wire_json_compact_text(scratch, v); !r) return r;
    wire_write_text_e(out, scratch);
    return {};
}

namespace {

// A text that arrived goes out as it came; a tree is written as its compact text.
std::expected<void, WireError> write_value(WireBytes& out, const CompactJson& v, std::string& scratch) {
    // `tree()` is null when the value is held as text, and that text is sent without parsing it
    // again.
    if (const Json* t = v.tree()) return wire_write_json_value_e(out, *t, scratch);
    wire_write_text_e(out, v.text());
    return {};
}

}  // namespace

std::expected<void, WireError> wire_write_change_op_e(WireBytes& out, const ChangeOp& c) {
    std::string scratch;
    return wire_write_change_op_e(out, c, scratch);
}

std::expected<void, WireError> wire_write_change_op_e(WireBytes& out, const ChangeOp& c, std::string& scratch) {
    // The tag goes out before the fields, so it is already in `out` if a field then fails.
    std::visit([&](const auto& x) { wire_write_varint_e(out, wire_index(x)); }, c);
    // Shared by the changes that end in a single value; it adds `value` to the error's path.
    auto value = [&](const CompactJson& v) -> std::expected<void, WireError> {
        if (auto r = write_value(out, v, scratch); !r) return std::unexpected(std::move(r.error()).within("value"));
        return {};
    };
    return std::visit(
        Overload{[&](const ChangeCreate& x) -> std::expected<void, WireError> {
                     wire_write_varint_e(out, x.id);
                     if (auto r = write_value(out, x.kind, scratch); !r)
                         return std::unexpected(std::move(r.error()).within("kind"));
                     // The parent is optional: a byte 1 followed by the id, or a lone byte 0.
                     if (x.parent) {
                         out.push_back(1);
                         wire_write_varint_e(out, *x.parent);
                     } else {
                         out.push_back(0);
                     }
                     wire_write_text_e(out, x.position);
                     wire_write_varint_e(out, x.props.size());
                     // Received pairs are already in the form written here.
                     if (const auto bytes = x.props.wire_bytes(); !bytes.empty()) {
                         out.insert(out.end(), bytes.begin(), bytes.end());
                         return {};
                     }
                     // Also reached with no props at all, where the count of zero is already
                     // written and the loop adds nothing.
                     std::size_t i = 0;
                     for (const auto& [p, v] : x.props) {
                         wire_write_node_prop_e(out, p);
                         // The innermost step is added first, so the path reads `props`, then the
                         // index, then whatever the value reported.
                         if (auto r = write_value(out, v, scratch); !r)
                             return std::unexpected(std::move(r.error()).at_index(i).within("props"));
                         ++i;
                     }
                     return {};
                 },
                 [&](const ChangeSet& x) -> std::expected<void, WireError> {
                     wire_write_varint_e(out, x.id);
                     wire_write_node_prop_e(out, x.prop);
                     return value(x.value);
                 },
                 [&](const ChangeDelete& x) -> std::expected<void, WireError> {
                     wire_write_varint_e(out, x.id);
                     return {};
                 },
                 [&](const ChangeSetDoc& x) -> std::expected<void, WireError> {
                     wire_write_doc_key_e(out, x.prop);
                     return value(x.value);
                 },
                 [&](const ChangePut& x) -> std::expected<void, WireError> {
                     wire_write_entry_e(out, x.entry);
                     return value(x.value);
                 },
                 [&](const ChangeRemove& x) -> std::expected<void, WireError> {
                     wire_write_entry_e(out, x.entry);
                     return {};
                 }},
        c);
}

// A count, then the changes back to back. One scratch string serves the whole list, and an error
// carries the index of the change that caused it.
std::expected<void, WireError> wire_encode_change_list_e(WireBytes& out, const std::vector<ChangeOp>& list) {
    wire_write_varint_e(out, list.size());
    std::string scratch;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto r = wire_write_change_op_e(out, list[i], scratch); !r) return std::unexpected(std::move(r.error()).at_index(i));
    return {};
}

// Encodes the whole list into a temporary buffer just to count it, so it costs as much as sending
// and fails on the same values. The result is one more than the encoded bytes: an empty list
// encodes to the single count byte and gives 2.
std::expected<std::uint64_t, WireError> wire_change_list_size(const std::vector<ChangeOp>& list) {
    WireBytes bytes;
    if (auto r = wire_encode_change_list_e(bytes, list); !r) return std::unexpected(std::move(r.error()));
    return static_cast<std::uint64_t>(bytes.size()) + 1;
}

}  // namespace zelto
