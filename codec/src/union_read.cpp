/*
 * Finds which variant of a union the input names, from text or from a buffered Content tree, and
 * turns Json into Content within the depth limit. A bare string names a variant without content,
 * while an object names it by its key and holds the content in the value. Reading text takes two
 * calls: codec_text_external_tag stops after the colon, the caller reads the content, then
 * codec_text_external_close takes the closing brace.
 */
#include "zelto/codec/union_read.hpp"

#include <algorithm>
#include <vector>

namespace zelto {

CodecResult<ExternalTag> codec_text_external_tag(JsonReader& r, std::span<const std::string_view> names) {
    const int c = r.peek();
    if (c == '"') {
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        auto i = codec_match_name(tok->s, names);
        if (!i) return std::unexpected(r.error_taken(i.error()));
        return ExternalTag{*i, false};
    }
    if (c != '{') {
        // The character was only peeked at here, so r.error is used; failures after a token or key
        // has been read go through error_taken.
        if (c < 0) return std::unexpected(r.error(JsonSyntax::eof_value));
        return std::unexpected(r.error(JsonSyntax::expected_value));
    }
    if (auto b = r.begin_object(); !b) return std::unexpected(std::move(b.error()));
    bool first = true;
    std::string_view key;
    auto more = r.next_key(first, key);
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) return std::unexpected(r.error_taken(json_syntax_text(JsonSyntax::expected_value)));
    // Matched before the colon is read, so an unknown name is reported ahead of a missing colon.
    auto i = codec_match_name(key, names);
    if (!i) return std::unexpected(r.error_taken(i.error()));
    if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
    // The object is still open; true tells the caller that content follows and the close call is
    // due.
    return ExternalTag{*i, true};
}

CodecResult<void> codec_text_external_close(JsonReader& r) { return r.close_object(); }

CodecResult<ExternalContent> codec_content_external_tag(const Content& c, std::span<const std::string_view> names) {
    if (c.kind == Content::Kind::string) {
        auto i = codec_match_name(c.s, names);
        if (!i) return std::unexpected(std::move(i.error()));
        return ExternalContent{*i, nullptr};
    }
    if (c.is_object()) {
        if (c.entries.size() != 1) return std::unexpected(codec_invalid_value_text("map", "map with a single key"));
        auto i = codec_match_name(c.entries[0].first, names);
        if (!i) return std::unexpected(std::move(i.error()));
        // Points into c, so c must outlive the result and keep its entries unchanged.
        return ExternalContent{*i, &c.entries[0].second};
    }
    return std::unexpected(codec_invalid_type(codec_found(c), "string or map"));
}

CodecResult<std::size_t> codec_content_adjacent_tag(const Content& c, std::span<const std::string_view> names) {
    if (c.kind == Content::Kind::u64) return codec_content_variant_id(c, names, true);
    return codec_content_unit_variant(c, names);
}

std::optional<CodecError> codec_check_free_depth(const Json& v, const ReadCtx& ctx) {
    // Each container of the value takes a level, as the record and list reads do.
    const int left = kJsonMaxDepth - ctx.depth;
    // An explicit stack replaces recursion, so deep input cannot exhaust the call stack.
    std::vector<std::pair<const Json*, int>> todo{{&v, 0}};
    while (!todo.empty()) {
        // Copied out, since pop_back would leave a reference dangling.
        auto [j, level] = todo.back();
        todo.pop_back();
        if (!j->is_array() && !j->is_object()) continue;
        if (level >= left) return codec_too_deep();
        for (const auto& e : *j) todo.emplace_back(&e, level + 1);
    }
    return std::nullopt;
}

namespace {

// content_from_json and the depth check in one walk: false where a container stands at `left` levels
// or deeper (the recursion is held to that bound).
bool content_within(const Json& v, int level, int left, Content& c) {
    switch (v.type()) {
        case Json::value_t::array:
            if (level >= left) return false;
            c.kind = Content::Kind::array;
            // The cap bounds the memory taken up front: 100000 elements reserve 32768 slots and
            // the vector grows for the rest.
            c.items.reserve(std::min<std::size_t>(v.size(), 32768));
            for (const auto& e : v) {
                // The child is filled in place; the recursion grows the child's own vectors and
                // not c.items, so the reference from back() stays valid.
                c.items.emplace_back();
                if (!content_within(e, level + 1, left, c.items.back())) return false;
            }
            return true;
        case Json::value_t::object:
            if (level >= left) return false;
            c.kind = Content::Kind::object;
            c.entries.reserve(std::min<std::size_t>(v.size(), 16384));
            for (auto it = v.begin(); it != v.end(); ++it) {
                c.entries.push_back(ContentEntry{it.key(), Content{}});
                if (!content_within(it.value(), level + 1, left, c.entries.back().second)) return false;
            }
            return true;
        default: c = content_from_json(v); return true;
    }
}

}  // namespace

CodecResult<Content> codec_tree_content(const Json& v, const ReadCtx& ctx) {
    Content c;
    // On failure c is only partly filled and is dropped here.
    if (!content_within(v, 0, kJsonMaxDepth - ctx.depth, c)) return std::unexpected(codec_too_deep());
    return c;
}

CodecResult<Content> json_value_to_content(const Json& v) { return codec_tree_content(v, ReadCtx{}); }

}  // namespace zelto
