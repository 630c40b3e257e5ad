// The layer's own field table, joined from its three runs of fields (node_table_fields.hpp), and the
// field-by-field access through it (node_field_codec.hpp).
#include "node_table.hpp"

#include "node_table_fields.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_field_codec.hpp"

namespace zelto {

using namespace node_codec;

namespace {

// The order of the runs fixes each field's position, and NodeField holds that position, so moving
// a run renumbers the fields. The sizes are summed first so that the joined vector reserves its
// room once.
FieldTable<Node> joined_fields() {
    const auto runs = {node_shape_fields(), node_layout_fields(), node_dev_fields()};
    FieldTable<Node> out;
    std::size_t n = 0;
    for (const auto& run : runs) n += run.size();
    out.reserve(n);
    for (const auto& run : runs) out.insert(out.end(), run.begin(), run.end());
    return out;
}

}  // namespace

// The table is built on the first call and the same object is returned from then on, so references
// into it and positions taken from it stay good.
const RecordDef<Node>& node_codec::node_def() {
    static const RecordDef<Node> d{"Node", joined_fields(), {}};
    return d;
}

namespace {

// The table position of each store key, found once from the key's name ("childLayout" is the table's
// "child_layout"); the table's size where the store key names no member.
const std::array<std::uint8_t, EnumNames<NodeProp>::count>& prop_fields() {
    static const auto table = [] {
        const auto& d = node_def();
        // Positions are kept in one byte, so the table has to stay below 256 fields for the
        // not-found value, its size, to fit as well.
        std::array<std::uint8_t, EnumNames<NodeProp>::count> out{};
        for (std::size_t p = 0; p < out.size(); ++p) {
            std::string key;
            for (char c : change_node_prop_name(static_cast<NodeProp>(p))) {
                // An ASCII capital becomes an underscore and its small letter: for 'L', 'L' - 'A'
                // + 'a' gives 'l', so "_l" is added. Other characters pass unchanged.
                if (c >= 'A' && c <= 'Z') {
                    key += '_';
                    c = static_cast<char>(c - 'A' + 'a');
                }
                key += c;
            }
            out[p] = static_cast<std::uint8_t>(codec_detail::field_index(d, key));
        }
        return out;
    }();
    return table;
}

}  // namespace

std::optional<NodeField> node_field_of(NodeProp p) {
    const auto i = prop_fields().at(static_cast<std::size_t>(p));
    // A position equal to the table's size marks a store key with no member, and it must be caught
    // here because the accessors below index with at(), which throws past the end.
    if (i >= node_def().fields.size()) return std::nullopt;
    return NodeField{i};
}

std::optional<NodeField> node_field_named(std::string_view key) {
    const auto& d = node_def();
    const auto i = codec_detail::field_index(d, key);
    if (i >= d.fields.size()) return std::nullopt;
    return NodeField{static_cast<std::uint8_t>(i)};
}

std::string_view node_field_key(NodeField f) { return node_def().fields.at(f.index).key; }

std::size_t node_field_count() { return node_def().fields.size(); }

// The field writes itself into a temporary object under its own key, and the single value is then
// moved out. The field's skip test is not asked, so a value at its default is written too.
Json node_field_write(const Node& n, NodeField f) {
    const auto& field = node_def().fields.at(f.index);
    Json o = Json::object();
    field.write(n, o, field.key);
    return std::move(o.begin().value());
}

void node_field_write_text(const Node& n, NodeField f, std::string& out) {
    JsonSink sink(out);
    node_def().fields.at(f.index).write_text(n, sink);
}

std::expected<void, std::string> node_field_write_text(const Node& n, NodeField f, std::string& out,
                                                       const JsonTextForm& form) {
    JsonSink sink(out, form);
    node_def().fields.at(f.index).write_text(n, sink);
    return sink.finish();
}

std::optional<CodecError> node_field_read(Node& n, NodeField f, const Json& v, const ReadCtx& ctx) {
    const auto& field = node_def().fields.at(f.index);
    auto e = field.read(n, v, ctx);
    if (e) std::move(*e).within(field.key);
    return e;
}

// The text is first read straight into the member, and that counts as success just when the reader
// reports no error and finish() accepts what follows the value. Otherwise the whole text is parsed
// to a tree and read again, and that second result is the one returned, success included.
std::optional<CodecError> node_field_read_text(Node& n, NodeField f, std::string_view text, const ReadCtx& ctx) {
    const auto& field = node_def().fields.at(f.index);
    JsonReader r(text);
    if (!field.read_text(n, r, ctx) && r.finish()) return std::nullopt;
    // A refusal reads as the value tree's road gives it.
    auto tree = codec_parse_json(text);
    // Text that does not parse is refused with the parser's own error, without the field's key
    // around it.
    if (!tree) return std::move(tree.error());
    return node_field_read(n, f, *tree, ctx);
}

}  // namespace zelto
