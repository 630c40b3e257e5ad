/*
 * Writes a document as JSON text, streamed piece by piece into one archive member. A single
 * function lays out the root object, both for the real write and for the search after a failed
 * one. The sinks made here refuse numbers that are not finite, so a write stops at the first such
 * number; the layers are then written again one at a time, so that the error can name the layer
 * and the field.
 */
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/image_value_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/document/library.hpp"
#include "zelto/format/document_root.hpp"

#include <fmt/format.h>

namespace zelto {

namespace {

constexpr JsonTextForm refusing_form() {
    JsonTextForm f;
    f.refuse_non_finite = true;
    return f;
}
// Shared by the archive write and the searches after it, so they stop at the same numbers.
constexpr JsonTextForm kRefusingForm = refusing_form();

// The key whose value the text stopped at: the last `"name":` of it.
std::string last_key(std::string_view text) {
    // For text cut off at `{"id":4,"opacity":` the last `":` closes `opacity`, and the quote
    // before it opens the name.
    const std::size_t colon = text.rfind("\":");
    if (colon == std::string_view::npos) return {};
    // With the colon match at 0 there is no opening quote: the search finds that same quote, and
    // the next test returns an empty name.
    const std::size_t open = text.rfind('"', colon == 0 ? 0 : colon - 1);
    if (open == std::string_view::npos || open >= colon) return {};
    return std::string(text.substr(open + 1, colon - open - 1));
}

// Only after a write stopped at a number that is not finite: which layer and field hold it, found
// by writing the layers one at a time, then the rest of the document without them.
std::string non_finite_text(const Document& doc) {
    std::string scratch;
    for (auto [id, ref] : doc.nodes)
        if (auto why = document_layer_non_finite(*ref, scratch)) return *why;
    // The nodes are dropped from a copy, as the loop has cleared them; what still stops the text
    // must be a root field.
    Document rest = doc;
    rest.nodes = NodeMap();
    std::string text;
    JsonSink s(text, kRefusingForm);
    json_text_document_root(s, rest);
    return fmt::format("the field `{}` of the document is not a finite number", last_key(text));
}

}  // namespace

// Empty result when the layer writes in full. `scratch` is cleared here and only lent, so a caller
// going through many layers can reuse one buffer.
std::optional<std::string> document_layer_non_finite(const Node& layer, std::string& scratch) {
    scratch.clear();
    JsonSink s(scratch, kRefusingForm);
    ValueCodec<Node>::write_text(s, layer);
    if (s.ok()) return std::nullopt;
    // The text stops at the number that failed.
    return fmt::format("layer {} \"{}\": the field `{}` is not a finite number", layer.id, layer.name,
                       last_key(scratch));
}

// The reader requires `name`, `pages`, `nodes` and `next_id`, so these are written even when
// empty. The last five keys are left out when they hold nothing beyond the default.
void json_text_document_root(JsonSink& s, const Document& doc) {
    auto o = JsonFrame::object(s);
    o.key("format").string("zelto");
    // The reader refuses 2 and above as a newer file.
    o.key("version").u64(1);
    {
        const auto& images = *doc.image_index;
        auto a = JsonFrame::array(o.key("imageIndex"), images.empty());
        for (const auto& [key, entry] : images)
            codec_write_text<ValueCodec<ImageValue>>(a.element(), ImageValue{key, entry.width, entry.height});
        a.close();
    }
    o.key("name").string(doc.name);
    codec_write_text<ValueCodec<std::vector<NodeId>>>(o.key("pages"), doc.pages);
    json_text_node_map(o.key("nodes"), doc.nodes);
    o.key("next_id").u64(doc.next_id);
    codec_write_text<ValueCodec<std::vector<Style>>>(o.key("styles"), *doc.styles);
    codec_write_text<ValueCodec<Variables>>(o.key("variables"), *doc.variables);
    codec_write_text<ValueCodec<std::optional<NodeId>>>(o.key("current_page"), doc.current_page);
    codec_write_text<ValueCodec<std::vector<Color>>>(o.key("document_colors"), *doc.document_colors);
    codec_write_text<ValueCodec<std::vector<Comment>>>(o.key("comments"), *doc.comments);
    // Decided on the whole record: one holding only `store` is still written.
    if (!doc_libraries_is_empty(*doc.libraries)) codec_write_text<ValueCodec<Libraries>>(o.key("libraries"), *doc.libraries);
    // sRGB is what the reader starts from when the key is absent.
    if (doc.color_profile != ColorProfile::srgb)
        codec_write_text<ValueCodec<ColorProfile>>(o.key("color_profile"), doc.color_profile);
    if (!doc.image_presets->empty())
        codec_write_text<ValueCodec<std::vector<ImagePreset>>>(o.key("image_presets"), *doc.image_presets);
    // Tests for presence, not for content: an empty list is still written, which keeps it distinct
    // from no list.
    if (doc.annotation_categories->has_value())
        codec_write_text<ValueCodec<std::vector<AnnotationCategory>>>(o.key("annotation_categories"),
                                                                      **doc.annotation_categories);
    if (!doc.dev_snapshots->empty()) json_text_dev_snapshots(o.key("dev_snapshots"), *doc.dev_snapshots);
    o.close();
}

// On an error after `begin_member` the member stays open, so `zip` refuses to begin another one.
std::expected<void, FormatError> write_document_json(ZipWriter& zip, std::string_view member, const Document& doc) {
    if (auto r = zip.begin_member(member, kJsonMemberSettings); !r) return r;
    // The sink's callback can pass on only a string, so the full archive error is kept here and
    // returned in place of the sink's.
    std::optional<FormatError> zip_error;
    JsonSink sink(
        [&](std::string_view piece) -> std::expected<void, std::string> {
            auto r = zip.write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
            if (r) return {};
            zip_error = r.error();
            return std::unexpected(r.error().text);
        },
        kRefusingForm);
    // Returns nothing itself; a failure on the way shows up in `finish`, which therefore has to
    // come before `end_member`.
    json_text_document_root(sink, doc);
    if (auto r = sink.finish(); !r) {
        if (zip_error) return std::unexpected(*zip_error);
        // Written as null it would make a file that no reader takes back.
        if (r.error() == kJsonNonFinite) return std::unexpected(FormatError::plain(non_finite_text(doc)));
        return std::unexpected(format_error_from_json(r.error(), 0, 0));
    }
    return zip.end_member();
}

}  // namespace zelto
