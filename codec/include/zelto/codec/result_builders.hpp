#pragma once
// Small result lists that query commands build by hand: developer links, document colours, the
// pinned properties of an annotation and comment threads.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/value_codec.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

// A developer link of a layer: its own (with `index`) or inherited (with `from`).
struct LinkRecord {
    std::optional<std::uint64_t> index;
    std::optional<NodeId> from;
    std::string url;
    std::string name;
};

struct ColorCount {
    Color color;
    std::uint64_t count = 0;
};
// Less-than for a stable sort of document colours: more uses first, then the smaller six-digit hex
// text (alpha ignored), so colours that read the same keep their order.
bool document_color_order(const ColorCount& a, const ColorCount& b);

struct AnnotationPropertyValue {
    std::string property;
    std::string label;
    std::optional<std::string> value;
    std::optional<std::string> token;
    std::optional<std::string> color;
};

// One {name, url[, index][, from]} object per link, in order.
Json json_link_entries(const std::vector<LinkRecord>& links);
// The `limit` argument: read as an argument number (numbers, true 1, false 0, numeric texts such as
// "50" or "12px"), clamped to 1..500 and truncated; missing, null or unreadable gives 21.
std::size_t json_document_colors_limit(const Json* limit);
// The same from a number already read by the argument reader (none: not given or unreadable).
std::size_t json_document_colors_limit_of(std::optional<double> limit);
// {"colors": [{color: "RRGGBB", count}...]} with at most `limit` entries.
Json json_document_color_entries(const std::vector<ColorCount>& counts, std::size_t limit);
// {property, label, value (or null)[, token][, color]}; token and colour only with a value.
Json json_annotation_property_entries(const std::vector<AnnotationPropertyValue>& values);
// The frame a thread belongs to, as the comment code finds it.
using CommentFrameFn = std::function<std::optional<NodeId>(const Document&, const Comment&)>;
// The thread JSON of each thread, in the order given, for `user` (read state and own threads).
Json json_comment_thread_list(const Document& doc, std::span<const Comment* const> threads, std::string_view user,
                              const CommentFrameFn& frame_of);

}  // namespace zelto
