#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/codec_error.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/document/doc_repair.hpp"
#include "zelto/document/record_places.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/format/document_root.hpp"

namespace zelto {

namespace {

// The document's saved members, as read; moved into a `Document` after.
struct DocFields {
    std::string name;
    std::vector<NodeId> pages;
    NodeMap nodes;
    std::uint64_t next_id = 0;
    std::vector<Style> styles;
    Variables variables;
    std::optional<NodeId> current_page;
    std::vector<Color> document_colors;
    std::vector<Comment> comments;
    Libraries libraries;
    ColorProfile color_profile = ColorProfile::srgb;
    std::vector<ImagePreset> image_presets;
    std::optional<std::vector<AnnotationCategory>> annotation_categories;
    DevSnapshots dev_snapshots;
};

// The node map and the snapshots are read from document text; a value tree goes through its text.
template <class V, CodecResult<V> (*Read)(JsonReader&)>
struct TextOnly {
    [[nodiscard]] static CodecResult<V> read_text(JsonReader& r, const ReadCtx&) { return Read(r); }
    [[nodiscard]] static CodecResult<V> read(const Json& v, const ReadCtx&) {
        const std::string text = v.dump();
        JsonReader r(text);
        return Read(r);
    }
};
using NodeMapText = TextOnly<NodeMap, &json_de_node_map_f>;
using DevSnapshotsText = TextOnly<DevSnapshots, &json_de_dev_snapshots_f>;

template <auto M, class Codec = ValueCodec<member_value_t<M>>>
FieldDef<DocFields> text_field(std::string_view key, Absent absent = Absent::defaulted) {
    FieldDef<DocFields> f;
    f.key = key;
    f.absent = absent;
    f.read_text = &codec_field_read_text<DocFields, M, Codec>;
    return f;
}

const RecordDef<DocFields>& document_def() {
    using D = DocFields;
    static const RecordDef<D> d{"Document",
                                {text_field<&D::name>("name", Absent::required),
                                 text_field<&D::pages>("pages", Absent::required),
                                 text_field<&D::nodes, NodeMapText>("nodes", Absent::required),
                                 text_field<&D::next_id>("next_id", Absent::required),
                                 text_field<&D::styles>("styles"),
                                 text_field<&D::variables>("variables"),
                                 text_field<&D::current_page>("current_page"),
                                 text_field<&D::document_colors>("document_colors"),
                                 text_field<&D::comments>("comments"),
                                 text_field<&D::libraries>("libraries"),
                                 text_field<&D::color_profile>("color_profile"),
                                 text_field<&D::image_presets>("image_presets"),
                                 text_field<&D::annotation_categories>("annotation_categories"),
                                 text_field<&D::dev_snapshots, DevSnapshotsText>("dev_snapshots")},
                                {}};
    return d;
}

struct RootFacts {
    std::optional<std::uint64_t> version;
    std::optional<std::vector<std::string>> image_index;
};

std::unexpected<FormatError> invalid(const CodecError& e) { return std::unexpected(FormatError::invalid(e.text)); }

// Whether a layer lies more than `limit` levels below its page, counting the records a page reaches
// through children that name their parent back (those the repair keeps). A sound tree enters each
// record once without a set; with a child listed twice the entries could multiply, so past one entry
// per record the walk starts again with one.
bool nests_deeper_than(const NodeMap& nodes, std::size_t limit) {
    const RecordPlaces places(nodes);
    std::vector<char> seen;
    auto walk = [&](bool with_set) -> std::optional<bool> {
        if (with_set) seen.assign(places.size(), 0);
        std::vector<std::pair<std::size_t, std::size_t>> stack;
        std::size_t entered = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Node* rec = places.recs[i];
            if (!rec || !doc_is_page(*rec) || rec->parent || (with_set && std::exchange(seen[i], 1))) continue;
            stack.emplace_back(i, 0);
        }
        while (!stack.empty()) {
            const auto [i, depth] = stack.back();
            stack.pop_back();
            const Node* n = places.recs[i];
            if (!n) continue;
            std::size_t hint = kNoRecordPlace;
            for (NodeId c : n->children) {
                const std::size_t ci = places.at(c, hint);
                if (ci == kNoRecordPlace) continue;
                hint = ci;
                const Node* cn = places.recs[ci];
                if (!cn || cn->parent != places.keys[i] || (with_set && std::exchange(seen[ci], 1))) continue;
                if (depth + 1 > limit) return true;
                if (++entered > nodes.size()) return std::nullopt;
                stack.emplace_back(ci, depth + 1);
            }
        }
        return false;
    };
    if (std::optional<bool> plain = walk(false)) return *plain;
    return *walk(true);
}

// `version` or `imageIndex` as the root gives it; a later key of the same name wins.
void take_fact(RootFacts& facts, bool is_version, const Json& v) {
    if (is_version) {
        facts.version = v.is_number_unsigned() ? std::optional(v.get<std::uint64_t>()) : std::nullopt;
    } else if (!v.is_array()) {
        facts.image_index.reset();
    } else {
        std::vector<std::string> hashes;
        for (const auto& e : v)
            if (e.is_object())
                if (auto h = e.find("hash"); h != e.end() && h->is_string()) hashes.push_back(h->get<std::string>());
        std::sort(hashes.begin(), hashes.end());
        hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
        facts.image_index = std::move(hashes);
    }
}

// The first pass: every value checked, `version` and `imageIndex` taken, the rest skipped unread.
std::expected<RootFacts, FormatError> read_root_facts(std::string_view text) {
    JsonReader r(text);
    const int c = r.peek();
    if (c < 0) return invalid(r.error(JsonSyntax::eof_value));
    if (c != '{') {
        auto tok = r.token();
        if (!tok) return invalid(tok.error());
        return invalid(codec_detail::place(r, *tok, codec_invalid_type(*tok, "a Zelto document object")));
    }
    if (auto b = r.begin_object(); !b) return invalid(b.error());
    RootFacts facts;
    for (bool first = true;;) {
        std::string_view key;
        auto more = r.next_key(first, key);
        if (!more) return invalid(more.error());
        if (!*more) break;
        const bool is_version = key == "version";
        const bool is_index = key == "imageIndex";
        if (auto e = r.colon(); !e) return invalid(e.error());
        if (!is_version && !is_index) {
            if (auto e = r.skip(); !e) return invalid(e.error());
            continue;
        }
        auto v = r.value_tree();
        if (!v) return invalid(v.error());
        take_fact(facts, is_version, *v);
    }
    if (auto e = r.finish(); !e) return invalid(e.error());
    return facts;
}

struct OnePass {
    RootFacts facts;
    DocFields fields;
};

// The root read once, its facts taken on the way. A text read through to its end is valid in full,
// so the first pass would have found the same facts and nothing else; anything refused gives
// nothing, and the two passes find the refusal as they always did (a newer version among them).
std::optional<OnePass> read_in_one_pass(std::string_view text) {
    JsonReader r(text);
    if (r.peek() != '{') return std::nullopt;
    RootFacts facts;
    auto fields = codec_read_record_object_text(
        document_def(), r, ReadCtx{}, [&](std::string_view key, JsonReader& in) -> CodecResult<void> {
            const bool is_version = key == "version";
            if (!is_version && key != "imageIndex") return in.skip();
            auto v = in.value_tree();
            if (!v) return std::unexpected(std::move(v.error()));
            take_fact(facts, is_version, *v);
            // A newer document is refused by the passes, which read no further than its facts.
            if (facts.version && *facts.version >= 2) return std::unexpected(CodecError{});
            return {};
        });
    if (!fields || !r.finish()) return std::nullopt;
    return OnePass{std::move(facts), std::move(*fields)};
}

}  // namespace

std::expected<DocumentRead, FormatError> json_de_document_f(std::string_view text) {
    auto read = json_de_document_unchecked_f(text);
    if (read) document_read_check(*read);
    return read;
}

void document_read_check(DocumentRead& read) {
    read.problems = doc_validate(read.document);
    if (!read.problems.empty()) doc_normalize(read.document);
}

std::expected<DocumentRead, FormatError> json_de_document_unchecked_f(std::string_view text) {
    std::optional<RootFacts> facts;
    std::optional<DocFields> fields;
    if (auto once = read_in_one_pass(text)) {
        facts = std::move(once->facts);
        fields = std::move(once->fields);
    } else {
        auto checked = read_root_facts(text);
        if (!checked) return std::unexpected(checked.error());
        facts = std::move(*checked);
    }
    if (facts->version && *facts->version >= 2)
        return std::unexpected(FormatError::newer_version(static_cast<std::uint32_t>(
            std::min<std::uint64_t>(*facts->version, std::numeric_limits<std::uint32_t>::max()))));
    if (!fields) {
        JsonReader r(text);
        auto read = codec_read_record_text(document_def(), r, ReadCtx{});
        if (!read) return invalid(read.error());
        if (auto e = r.finish(); !e) return invalid(e.error());
        fields = std::move(*read);
    }

    // Refused before anything walks the tree: every later pass is at least linear in the depth.
    if (nests_deeper_than(fields->nodes, kDocTreeDepthLimit))
        return std::unexpected(FormatError::invalid(
            fmt::format("{}: layers nest more than {} levels deep", kCodecRecursionLimit, kDocTreeDepthLimit)));

    DocumentRead out;
    Document& doc = out.document;
    doc.name = std::move(fields->name);
    doc.pages = std::move(fields->pages);
    doc.nodes = std::move(fields->nodes);
    doc.next_id = fields->next_id;
    doc.styles = std::move(fields->styles);
    doc.variables = std::move(fields->variables);
    doc.current_page = fields->current_page;
    doc.document_colors = std::move(fields->document_colors);
    doc.comments = std::move(fields->comments);
    doc.libraries = std::move(fields->libraries);
    doc.color_profile = fields->color_profile;
    doc.image_presets = std::move(fields->image_presets);
    doc.annotation_categories = std::move(fields->annotation_categories);
    doc.dev_snapshots = std::move(fields->dev_snapshots);
    out.image_index = std::move(facts->image_index);
    return out;
}

}  // namespace zelto
