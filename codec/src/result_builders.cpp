/*
 * Builds the JSON lists given back for links, document colours, annotation properties and comment
 * threads, and works out how many colours to list. A limit goes from a loose JSON argument through
 * argument_number to a clamped count, which json_document_color_entries then applies. That
 * function cuts the list as it stands and does not sort, so the counts have to be put in
 * document_color_order beforehand if the most used are to be kept.
 */
#include "zelto/codec/result_builders.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "zelto/base/ascii.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/codec/comment_codec.hpp"

namespace zelto {

Json json_link_entries(const std::vector<LinkRecord>& links) {
    Json out = Json::array();
    for (const auto& l : links) {
        Json o = Json::object();
        o["name"] = l.name;
        o["url"] = l.url;
        if (l.index) o["index"] = json_u64(*l.index);
        if (l.from) o["from"] = json_u64(*l.from);
        out.push_back(std::move(o));
    }
    return out;
}

namespace {

// An argument number: finite numbers, booleans as 1 and 0, and trimmed texts without trailing
// "px" and "%" that parse as a finite decimal.
std::optional<double> argument_number(const Json& v) {
    if (v.is_number()) {
        auto d = codec_read_f64(v);
        if (!d) return std::nullopt;
        return *d;
    }
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (!v.is_string()) return std::nullopt;
    // Units come off in one fixed order, "px" first and "%" after: "12%px" gives 12, while "12px%"
    // keeps its "px" and fails the parse below.
    std::string_view s = ascii_trim(v.get_ref<const std::string&>());
    while (s.size() >= 2 && s.substr(s.size() - 2) == "px") s.remove_suffix(2);
    while (!s.empty() && s.back() == '%') s.remove_suffix(1);
    // "12 px" is left as "12 " by the loops, hence the second trim.
    s = ascii_trim(s);
    // from_chars takes no leading plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // from_chars would also read "inf" and "nan". The first character rules those out here, and
    // "-inf" is caught by the isfinite test after the parse.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '-' || s.front() == '.'))
        return std::nullopt;
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

// Without a finite limit the count is 21. Others are clamped and lose their fraction: 0 gives 1,
// 7.9 gives 7 and 1000 gives 500.
std::size_t json_document_colors_limit_of(std::optional<double> limit) {
    if (!limit || !std::isfinite(*limit)) return 21;
    double clamped = std::clamp(*limit, 1.0, 500.0);
    return static_cast<std::size_t>(saturating_cast<std::int64_t>(std::trunc(clamped)));
}

std::size_t json_document_colors_limit(const Json* limit) {
    return json_document_colors_limit_of(limit ? argument_number(*limit) : std::nullopt);
}

// Higher counts come first, and equal counts go by hex text so that ties have a settled order.
bool document_color_order(const ColorCount& a, const ColorCount& b) {
    if (a.count != b.count) return a.count > b.count;
    return doc_color_hex6(a.color) < doc_color_hex6(b.color);
}

Json json_document_color_entries(const std::vector<ColorCount>& counts, std::size_t limit) {
    Json colors = Json::array();
    for (std::size_t i = 0; i < counts.size() && i < limit; ++i) {
        Json o = Json::object();
        o["color"] = doc_color_hex6(counts[i].color);
        o["count"] = json_u64(counts[i].count);
        colors.push_back(std::move(o));
    }
    Json out = Json::object();
    out["colors"] = std::move(colors);
    return out;
}

Json json_annotation_property_entries(const std::vector<AnnotationPropertyValue>& values) {
    Json out = Json::array();
    for (const auto& v : values) {
        Json o = Json::object();
        o["property"] = v.property;
        o["label"] = v.label;
        // `value` is written even when absent, as null; `token` and `color` go out only beside a
        // value.
        o["value"] = v.value ? Json(*v.value) : Json(nullptr);
        if (v.value && v.token) o["token"] = *v.token;
        if (v.value && v.color) o["color"] = *v.color;
        out.push_back(std::move(o));
    }
    return out;
}

Json json_comment_thread_list(const Document& doc, std::span<const Comment* const> threads, std::string_view user,
                              const CommentFrameFn& frame_of) {
    Json out = Json::array();
    for (const Comment* thread : threads) {
        // Null threads are dropped, so the list can be shorter than `threads`.
        if (!thread) continue;
        std::optional<NodeId> frame = frame_of ? frame_of(doc, *thread) : std::nullopt;
        out.push_back(cmd_comment_thread_json(doc, *thread, user, frame));
    }
    return out;
}

}  // namespace zelto
