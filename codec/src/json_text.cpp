/*
 * Parses or checks one JSON text per call, through a reader that lives only for that call. The
 * parse functions build a tree, while codec_check_json() walks the text and hands out slices of
 * it. In both cases finish() must run after the value, since it is what judges the rest of the
 * text.
 */
#include "zelto/codec/json_text.hpp"

#include "zelto/base/json.hpp"
#include "zelto/codec/json_reader.hpp"

namespace zelto {

CodecResult<Json> codec_parse_json(std::string_view text, bool refuse_duplicates) {
    JsonReader r(text);
    auto v = r.value_tree(refuse_duplicates);
    if (!v) return v;
    if (auto end = r.finish(); !end) return std::unexpected(end.error());
    return v;
}

CodecResult<Json> codec_parse_json_nested(std::string_view text, int max_open) {
    // The reader fails on the container that reaches its limit, hence the extra one: with max_open
    // 2, [[1]] passes and [[[1]]] fails.
    JsonReader r(text, max_open + 1);
    auto v = r.value_tree(false);
    if (!v) return v;
    if (auto end = r.finish(); !end) return std::unexpected(end.error());
    return v;
}

CodecResult<Json> codec_parse_json_deferring(std::string_view text, int max_open, std::string_view key,
                                             std::vector<std::string_view>& parts) {
    JsonReader r(text, max_open + 1);
    auto v = r.value_tree_deferring({key, &parts});
    if (!v) return v;
    if (auto end = r.finish(); !end) return std::unexpected(end.error());
    return v;
}

CodecResult<void> codec_check_json(std::string_view text, const JsonMemberVisit& member) {
    JsonReader r(text);
    if (!member || r.peek() != '{') {
        if (auto s = r.skip(true); !s) return s;
        return r.finish();
    }
    // The top-level members are shown to the caller; everything below them is only checked.
    if (auto b = r.begin_object(); !b) return b;
    for (bool first = true;;) {
        std::string_view k;
        auto more = r.next_key(first, k);
        if (!more) return std::unexpected(more.error());
        if (!*more) break;
        // Copied before the reader moves on, so the visitor's key doesn't depend on what k views
        // after skip().
        std::string key(k);
        if (auto c = r.colon(); !c) return c;
        // Called to pass the blanks before the value, so the slice starts at its first byte.
        r.peek();
        const std::size_t start = r.offset();
        if (auto s = r.skip(true); !s) return s;
        member(key, text.substr(start, r.offset() - start));
    }
    return r.finish();
}

}  // namespace zelto
