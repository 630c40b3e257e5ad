// The text keys of a text layer: characters, paragraph settings, lists, features and, over the
// range given by `start` and `end`, the character styles.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/props/prop_values.hpp"
#include "zelto/engine/props/text_props.hpp"

#include "prop_families.hpp"

namespace zelto {

namespace {

// The keys passed on to `cmd_text_range_style`. Keep this list in step with the branches of
// `change_of`: a key listed only here would be accepted and change nothing, and one handled only
// there would be answered with nullopt.
constexpr std::string_view kStyleKeys[] = {
    "fontFamily", "fontStyle", "fontWeight", "fontSize", "lineHeight", "letterSpacing", "textCase",
    "textDecoration", "textDecorationStyle", "textDecorationColor", "textDecorationOffset",
    "textDecorationThickness", "textDecorationSkipInk", "hyperlink", "textFills", "fontVariations",
    "variationSettings"};

// The keys that act on the whole layer and ignore `start` and `end`. Each needs its own branch in
// `apply_paragraph_key`, because that function's last `else` writes `max_lines` for whatever
// reaches it.
constexpr std::string_view kParagraphKeys[] = {
    "characters", "text", "textAlign", "textAlignHorizontal", "textAlignVertical", "textAutoResize",
    "paragraphSpacing", "paragraphIndent", "listSpacing", "hangingPunctuation", "hangingList", "leadingTrim",
    "maxLines", "features", "textFeatures", "fontFeatures", "openTypeFeatures"};

template <std::size_t N>
bool among(const std::string_view (&keys)[N], std::string_view k) {
    return std::find(std::begin(keys), std::end(keys), k) != std::end(keys);
}

// Character positions, not bytes; `end` is exclusive when character styles are applied.
struct Range {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// `start` and `end` of the props object, cut to the text; a missing or unreadable one is the text's edge.
Range range_of(const Json& props, const TextData& t) {
    // The length stays a double so that clamping happens before the cast to an unsigned type. In a
    // text of 10 characters, a start of -3 becomes 0 and an end of 25 becomes 10. The two are not
    // ordered against each other here.
    const double n = static_cast<double>(doc_text_char_count(t));
    auto read = [&](std::string_view key, double dflt) {
        const Json* v = props.is_object() ? cmd_arg_value_opt(props, key) : nullptr;
        auto x = v ? cmd_json_number(*v) : std::nullopt;
        return saturating_cast<std::uint64_t>(x ? std::clamp(*x, 0.0, n) : dflt);
    };
    return {read("start", 0), read("end", n)};
}

// Drops the per-line records when every line is a level-0 line of one kind, which becomes the default.
void collapse_paragraphs(TextData& t) {
    // Without records `t.list` already speaks for every line, and `front()` needs at least one
    // element.
    if (t.paragraphs.empty()) return;
    const ListKind kind = t.paragraphs.front().list;
    // Two bulleted lines at level 0 collapse into `t.list` = bulleted with no records. If one of
    // them is at level 1 or is numbered, all the records stay.
    if (!std::all_of(t.paragraphs.begin(), t.paragraphs.end(),
                     [&](const ParaList& p) { return p.indent == 0 && p.list == kind; }))
        return;
    t.paragraphs.clear();
    t.list = kind;
}

// Lines touched by the range, with one paragraph record per line.
template <class F>
void for_touched_lines(TextData& t, Range r, F&& f) {
    // `last` is inclusive, hence `<=` in the loop, and `count` keeps the index inside the records.
    // The records are filled in before `f` runs because a collapsed text has none to edit;
    // collapsing comes last, once the edits can have made the lines alike.
    const auto [first, last] = doc_text_lines_of_range(t, r.start, r.end);
    const std::uint64_t count = doc_text_fill_paragraphs(t);
    for (std::uint64_t i = first; i <= last && i < count; ++i) f(t.paragraphs[i]);
    collapse_paragraphs(t);
}

// Stores an enumeration value in the `TextData` member that `field` points to. The value is read
// before the layer is fetched, so a bad word is reported even when the node is not text.
template <class E>
[[nodiscard]] CmdStatus set_text_enum(std::string_view cmd, Document& doc, NodeId id, const Json& v, E TextData::*field,
                        std::string_view msg) {
    auto e = prop_enum<E>(v);
    if (!e) return std::unexpected(prop_bad(cmd, std::string(msg)));
    auto t = cmd_node_text_mut(cmd, doc, id);
    if (!t) return std::unexpected(t.error());
    (*t)->*field = *e;
    return {};
}

[[nodiscard]] CmdStatus apply_paragraph_key(std::string_view cmd, Document& doc, NodeId id, const std::string& key,
                              const Json& v) {
    if (key == "characters" || key == "text") {
        auto chars = prop_text_or_number(v);
        if (!chars) return std::unexpected(prop_bad(cmd, "`characters` must be a string"));
        // The limit is tested on characters rather than bytes, and before the layer is fetched for
        // writing, so a text that is too long changes nothing.
        if (auto err = doc_text_length_error(utf8_count(*chars))) return std::unexpected(prop_bad(cmd, *err));
        auto t = cmd_node_text_mut(cmd, doc, id);
        if (!t) return std::unexpected(t.error());
        // Replaces the whole content through the range editor instead of assigning a string, from
        // 0 to the current character count.
        doc_text_replace_range(**t, 0, doc_text_char_count(**t), *chars);
        // The override is recorded as `characters` even when the key was `text`. The node can be
        // dereferenced directly because the fetch above has already found it.
        doc_node_mut_opt(doc, id)->overrides_mut().insert("characters");
        return {};
    }
    if (key == "textAlign" || key == "textAlignHorizontal")
        return set_text_enum(cmd, doc, id, v, &TextData::align_h, "textAlign: left|center|right|justified");
    if (key == "textAlignVertical")
        return set_text_enum(cmd, doc, id, v, &TextData::align_v, "textAlignVertical: top|middle|bottom");
    if (key == "textAutoResize")
        return set_text_enum(cmd, doc, id, v, &TextData::auto_resize,
                             "textAutoResize: widthAndHeight|height|none|truncate");
    if (key == "leadingTrim")
        return set_text_enum(cmd, doc, id, v, &TextData::leading_trim, "leadingTrim: none|capHeight");
    if (key == "hangingPunctuation" || key == "hangingList") {
        if (!v.is_boolean()) return std::unexpected(prop_bad(cmd, fmt::format("`{}` must be true or false", key)));
        auto t = cmd_node_text_mut(cmd, doc, id);
        if (!t) return std::unexpected(t.error());
        (key == "hangingList" ? (*t)->hanging_list : (*t)->hanging_punctuation) = v.get<bool>();
        return {};
    }
    if (key == "features" || key == "textFeatures" || key == "fontFeatures" || key == "openTypeFeatures") {
        // The list is read in full before the old features are cleared, so a refused list leaves
        // them in place.
        auto list = cmd_json_features(cmd, v);
        if (!list) return std::unexpected(list.error());
        auto t = cmd_node_text_mut(cmd, doc, id);
        if (!t) return std::unexpected(t.error());
        (*t)->features.clear();
        // The new list replaces the old one rather than merging with it. An entry with no `on`
        // value is left out, and for a repeated tag the last entry with a value wins.
        for (const auto& f : *list)
            if (f.on) (*t)->features[f.tag] = *f.on;
        return {};
    }
    // The numeric paragraph settings never refuse a value: an unreadable one counts as 0.
    const double x = cmd_json_number(v).value_or(0.0);
    auto t = cmd_node_text_mut(cmd, doc, id);
    if (!t) return std::unexpected(t.error());
    // Negative spacing and indent become 0. `listSpacing` and `maxLines` also stop at 10'000, so
    // 20'000 is stored as 10'000.
    if (key == "paragraphSpacing") (*t)->paragraph_spacing = std::max(x, 0.0);
    else if (key == "paragraphIndent") (*t)->paragraph_indent = std::max(x, 0.0);
    else if (key == "listSpacing") (*t)->list_spacing = std::clamp(x, 0.0, 10'000.0);
    else (*t)->max_lines = saturating_cast<std::uint32_t>(std::clamp(x, 0.0, 10'000.0));
    return {};
}

}  // namespace

std::optional<CmdStatus> apply_text_key(std::string_view cmd, Document& doc, NodeId id, const Json& props,
                                        const std::string& key, const Json& value) {
    // Paragraph keys leave here, before `start` and `end` are looked at; the keys below are the
    // ones that use the range.
    if (among(kParagraphKeys, key)) return apply_paragraph_key(cmd, doc, id, key, value);
    const bool list_key = key == "listStyle" || key == "indentation";
    if (!list_key && !among(kStyleKeys, key)) return std::nullopt;
    // These check the layer before the value.
    auto t = cmd_node_text_mut(cmd, doc, id);
    if (!t) return std::unexpected(t.error());
    TextData& text = **t;
    const Range r = range_of(props, text);
    if (key == "listStyle") {
        auto kind = prop_enum<ListKind>(value);
        if (!kind) return std::unexpected(prop_bad(cmd, "listStyle: none|bulleted|numbered"));
        for_touched_lines(text, r, [&](ParaList& p) {
            p.list = *kind;
            // A line that leaves its list loses its level too; otherwise a leftover level would
            // stop `collapse_paragraphs` from dropping the records.
            if (*kind == ListKind::none) p.indent = 0;
            p.indent = std::min<std::uint8_t>(p.indent, 8);
        });
        return CmdStatus{};
    }
    if (key == "indentation") {
        auto x = cmd_json_number(value);
        if (!x) return std::unexpected(prop_bad(cmd, "indentation: a list level 0-8"));
        const auto level = saturating_cast<std::uint8_t>(std::clamp(*x, 0.0, 8.0));
        // Lines outside a list stay at level 0 whatever was asked. With level 2 over a bulleted
        // and a plain line, the first gets 2 and the second 0.
        for_touched_lines(text, r, [&](ParaList& p) { p.indent = p.list == ListKind::none ? 0 : level; });
        return CmdStatus{};
    }
    return cmd_text_range_style(cmd, text, r.start, r.end, key, value);
}

}  // namespace zelto
