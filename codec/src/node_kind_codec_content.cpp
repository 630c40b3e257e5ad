// The layer kind from buffered content (and from value trees by way of their content): the kind alone
// and the kind's members set aside from a layer's.
#include "zelto/codec/union_read.hpp"
#include "zelto/codec/node_kind_codec.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "node_kind_tables.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/flat_union.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_text.hpp"

namespace zelto {

using namespace node_codec;

namespace {

CodecResult<NodeKind> kind_from_content(const Content& c, const ReadCtx& ctx) {
    if (c.is_object()) {
        const Content* tag = nullptr;
        std::size_t index = 0;
        for (const auto& [k, v] : c.entries) {
            if (k != "type") continue;
            if (tag) return std::unexpected(codec_duplicate_field("type"));
            tag = &v;
            auto i = codec_content_variant_id(v, kKindNames, false);
            if (!i) return std::unexpected(std::move(i.error()));
            index = *i;
        }
        if (!tag) return std::unexpected(codec_missing_field("type"));
        auto inner = codec_enter(ctx);
        if (!inner) return std::unexpected(inner.error());
        const ReadCtx body = inner->as_buffered();
        return make_kind(index, [&](const auto& d, std::string_view) { return codec_read_record_entries(d, c.entries, body, "type"); });
    }
    if (c.is_array()) {
        if (c.items.empty()) return std::unexpected(codec_missing_field("type"));
        auto i = codec_content_variant_id(c.items[0], kKindNames, false);
        if (!i) return std::unexpected(std::move(i.error()));
        auto inner = codec_enter(ctx);
        if (!inner) return std::unexpected(inner.error());
        const ReadCtx body = inner->as_buffered();
        auto rest = std::span<const Content>(c.items).subspan(1);
        return make_kind(*i, [&](const auto& d, std::string_view ident) {
            return codec_read_record_items(
                d, rest, body, codec_struct_len_text(fmt::format("struct variant NodeKind::{}", ident), d.fields.size()));
        });
    }
    return std::unexpected(codec_invalid_type(codec_found(c), "internally tagged enum NodeKind"));
}

}  // namespace

CodecResult<NodeKind> json_de_node_kind_entries(const std::vector<ContentEntry>& entries, const ReadCtx& ctx) {
    const Content* tag = nullptr;
    std::size_t index = 0;
    for (const auto& [k, v] : entries) {
        if (k != "type") continue;
        if (tag) return std::unexpected(codec_duplicate_field("type"));
        tag = &v;
        auto i = codec_content_variant_id(v, kKindNames, true);
        if (!i) return std::unexpected(std::move(i.error()));
        index = *i;
    }
    if (!tag) return std::unexpected(codec_missing_field("type"));
    const ReadCtx body = ctx.as_buffered();
    return make_kind(index, [&](const auto& d, std::string_view) { return codec_read_record_entries(d, entries, body, "type"); });
}

namespace {

// The kind the text's last `"type":"…"` names, a guess: it may stand inside another member's value.
std::optional<std::size_t> kind_text_tag_guess(std::string_view text) {
    constexpr std::string_view kTag = "\"type\":\"";
    const std::size_t at = text.rfind(kTag);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t from = at + kTag.size();
    const std::size_t end = text.find('"', from);
    if (end == std::string_view::npos) return std::nullopt;
    auto i = codec_match_name(text.substr(from, end - from), kKindNames);
    if (!i) return std::nullopt;
    return *i;
}

std::optional<NodeKind> kind_text_one_road(std::string_view text, const ReadCtx& ctx) {
    // No deeper than the value tree's reader goes, which decides what is refused.
    JsonReader r(text);
    if (r.peek() != '{') return std::nullopt;
    const auto start = r.mark();
    auto inner = codec_enter(ctx);
    if (!inner) return std::nullopt;
    const ReadCtx body = inner->as_buffered();
    // The written form keeps its keys in order, so the tag comes last: the kind it guesses is read
    // with the members it doesn't know set aside, and holds when they are the one tag naming it.
    if (const auto guess = kind_text_tag_guess(text)) {
        Leftover rest;
        auto k = make_kind(*guess, [&](const auto& d, std::string_view) { return codec_read_record_text(d, r, body, &rest); });
        const auto tags = std::ranges::count_if(rest, [](const ContentEntry& e) { return e.first == "type"; });
        const auto named = [&](const ContentEntry& e) {
            if (e.first != "type" || e.second.kind != Content::Kind::string) return false;
            auto i = codec_match_name(e.second.s, kKindNames);
            return i && *i == *guess;
        };
        if (k && tags == 1 && std::ranges::any_of(rest, named) && r.finish()) return std::move(*k);
        r.rewind(start);
    }
    const auto index = codec_detail::flat_text_tag(text, start.at, start.depth, kKindNames);
    if (!index) return std::nullopt;
    // The tag is no member of any kind's record, so the record's reader passes over it (checked as a
    // value; the scan found it the one tag, naming this kind).
    auto k = make_kind(*index, [&](const auto& d, std::string_view) { return codec_read_record_text(d, r, body); });
    if (!k || !r.finish()) return std::nullopt;
    return std::move(*k);
}

}  // namespace

CodecResult<NodeKind> json_de_node_kind_text(std::string_view text, const ReadCtx& ctx) {
    if (auto k = kind_text_one_road(text, ctx)) return std::move(*k);
    auto tree = codec_parse_json(text);
    if (!tree) return std::unexpected(std::move(tree.error()));
    return ValueCodec<NodeKind>::read(*tree, ctx);
}

CodecResult<NodeKind> ValueCodec<NodeKind>::read(const Json& v, const ReadCtx& ctx) {
    auto c = codec_tree_content(v, ctx);
    if (!c) return std::unexpected(std::move(c.error()));
    return kind_from_content(*c, ctx);
}
CodecResult<NodeKind> ValueCodec<NodeKind>::read_content(const Content& c, const ReadCtx& ctx) {
    return kind_from_content(c, ctx);
}

}  // namespace zelto
