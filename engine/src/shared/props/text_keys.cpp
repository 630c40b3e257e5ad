// The text keys of a text layer: characters, paragraph settings, lists, features and, over the
// range given by `start` and `end`, the character styles.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_messages.hpp"
#include "shared/props/prop_values.hpp"
#include "zelto/engine/props/text_props.hpp"

#include "text_keys.hpp"
#include "text_style_readers.hpp"

namespace zelto {

namespace {

// Character positions within one text layer. With neither key given, the range runs from 0 to the
// character count, so a style or list key then covers the whole text.
struct Range {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// `start` and `end` of the props object, cut to the text; a missing one is the text's edge (an unreadable
// one is noted, and refuses the command).
Range range_of(const Json& props, const TextData& t) {
    // The count is held as a double so that JSON numbers can be clamped against it before the
    // cast. In a text of 5 characters, a `start` of -2 becomes 0 and an `end` of 99 becomes 5.
    const double n = static_cast<double>(doc_text_char_count(t));
    auto read = [&](std::string_view key, double dflt) {
        auto x = cmd_arg_number_opt(props, key);
        return saturating_cast<std::uint64_t>(x ? std::clamp(*x, 0.0, n) : dflt);
    };
    // Braced initialisers are evaluated left to right, so `start` is read before `end`.
    return {read("start", 0), read("end", n)};
}

// Drops the per-line records when every line is a level-0 line of one kind, which becomes the default.
void collapse_paragraphs(TextData& t) {
    // Without records the layer's default `list` already speaks for the lines, and front() below
    // needs at least one record.
    if (t.paragraphs.empty()) return;
    // Taken by value, because the records are cleared before it is stored as the default.
    const ListKind kind = t.paragraphs.front().list;
    // Three bulleted lines at level 0 lose their records and leave `list` bulleted. If one of them
    // sits at level 1, all three records stay, since the default holds a kind but no level.
    if (!std::all_of(t.paragraphs.begin(), t.paragraphs.end(),
                     [&](const ParaList& p) { return p.indent == 0 && p.list == kind; }))
        return;
    t.paragraphs.clear();
    t.list = kind;
}

// Lines touched by the range, with one paragraph record per line.
template <class F>
void for_touched_lines(TextData& t, Range r, F&& f) {
    // Both line numbers are inclusive, hence the `<=` in the loop below.
    const auto [first, last] = doc_text_lines_of_range(t, r.start, r.end);
    // The records may have been collapsed by an earlier edit, so they are filled in again before
    // the loop indexes them; the count also bounds the loop.
    const std::uint64_t count = doc_text_fill_paragraphs(t);
    for (std::uint64_t i = first; i <= last && i < count; ++i) f(t.paragraphs[i]);
    // Runs after the edits, so a text whose lines have become uniform returns to the short form,
    // while a mixed one keeps its records.
    collapse_paragraphs(t);
}

// Shared by the enumerated settings of the whole layer. The member pointer picks both the field to
// write and the enumeration the word is looked up in; `msg` is the error text that lists the
// accepted words.
template <class E>
[[nodiscard]] CmdStatus set_text_enum(std::string_view cmd, Document& doc, NodeId id, const Json& v, E TextData::*field,
                        std::string_view msg) {
    // The word is checked before the layer is taken for writing, so an unknown one is refused with
    // the document untouched.
    auto e = prop_enum<E>(v);
    if (!e) return std::unexpected(prop_bad(cmd, std::string(msg)));
    auto t = cmd_node_text_mut(cmd, doc, id);
    if (!t) return std::unexpected(t.error());
    (*t)->*field = *e;
    return {};
}

// The text layer taken for writing, then the range of `start` and `end`: list and style keys look
// at the layer before their value.
template <class F>
[[nodiscard]] CmdStatus on_text_range(const PropCall& c, F&& body) {
    // When both the layer and the value are bad, the error about the layer is the one reported,
    // because `body` has not run yet.
    auto t = cmd_node_text_mut(c.cmd, c.doc, c.id);
    if (!t) return std::unexpected(t.error());
    return body(**t, range_of(c.props, **t));
}

// The reader is a template argument rather than a parameter, so each style key gets a function
// that takes nothing but the PropCall, the shape PropApply requires.
template <TextStyleReader Read>
[[nodiscard]] CmdStatus range_style(const PropCall& c) {
    return on_text_range(c, [&](TextData& text, Range r) {
        // The key goes along as the caller spelled it, next to the range already cut to the text.
        return cmd_text_range_style_with(c.cmd, text, r.start, r.end, c.key, c.value, Read);
    });
}

// hangingPunctuation and hangingList.
template <bool TextData::*Field>
[[nodiscard]] CmdStatus text_switch(const PropCall& c) {
    // Only a JSON true or false is taken; 1 or the text "true" is refused before the layer is
    // touched.
    if (!c.value.is_boolean())
        return std::unexpected(cmd_error_not_bool(c.cmd, c.key));
    auto t = cmd_node_text_mut(c.cmd, c.doc, c.id);
    if (!t) return std::unexpected(t.error());
    (**t).*Field = c.value.get<bool>();
    return {};
}

// The numeric paragraph settings never refuse a value: an unreadable one counts as 0.
template <class F>
[[nodiscard]] CmdStatus text_number(const PropCall& c, F&& set) {
    // A word thus reaches `set` as 0 and goes through the same limits as a real number. The one
    // error this helper returns comes from taking the layer.
    const double x = cmd_json_number(c.value).value_or(0.0);
    auto t = cmd_node_text_mut(c.cmd, c.doc, c.id);
    if (!t) return std::unexpected(t.error());
    set(**t, x);
    return {};
}

}  // namespace

// Replaces the whole text whatever `start` and `end` say. A number is accepted too, so 42 becomes
// the text "42".
CmdStatus prop_apply_characters(const PropCall& c) {
    auto chars = prop_text_or_number(c.value);
    if (!chars) return std::unexpected(prop_bad(c.cmd, "`characters` must be a string"));
    // The length is tested on the new text before the layer is taken, so an overlong text leaves
    // the old one in place.
    if (auto err = doc_text_length_error(utf8_count(*chars))) return std::unexpected(prop_bad(c.cmd, *err));
    auto t = cmd_node_text_mut(c.cmd, c.doc, c.id);
    if (!t) return std::unexpected(t.error());
    // The range ends at the old text's character count, so nothing of it remains.
    doc_text_replace_range(**t, 0, doc_text_char_count(**t), *chars);
    // Recorded once the replacement is done, and under "characters" even when the caller used
    // another spelling. The pointer needs no check, since the same id has just given a text layer.
    doc_node_mut_opt(c.doc, c.id)->overrides_mut().insert("characters");
    return {};
}

CmdStatus prop_apply_text_align(const PropCall& c) {
    return set_text_enum(c.cmd, c.doc, c.id, c.value, &TextData::align_h, "textAlign: left|center|right|justified");
}
CmdStatus prop_apply_text_align_vertical(const PropCall& c) {
    return set_text_enum(c.cmd, c.doc, c.id, c.value, &TextData::align_v, "textAlignVertical: top|middle|bottom");
}
CmdStatus prop_apply_text_auto_resize(const PropCall& c) {
    return set_text_enum(c.cmd, c.doc, c.id, c.value, &TextData::auto_resize,
                         "textAutoResize: widthAndHeight|height|none|truncate");
}
CmdStatus prop_apply_leading_trim(const PropCall& c) {
    return set_text_enum(c.cmd, c.doc, c.id, c.value, &TextData::leading_trim, "leadingTrim: none|capHeight");
}
CmdStatus prop_apply_hanging_punctuation(const PropCall& c) { return text_switch<&TextData::hanging_punctuation>(c); }
CmdStatus prop_apply_hanging_list(const PropCall& c) { return text_switch<&TextData::hanging_list>(c); }

// The given list replaces the stored features instead of merging with them. It is parsed in full
// first, so a refused value leaves the old set intact.
CmdStatus prop_apply_features(const PropCall& c) {
    auto list = cmd_json_features(c.cmd, c.value);
    if (!list) return std::unexpected(list.error());
    auto t = cmd_node_text_mut(c.cmd, c.doc, c.id);
    if (!t) return std::unexpected(t.error());
    (*t)->features.clear();
    // An entry without an on/off value is not stored, and an empty list leaves no features set.
    // When a tag is repeated, the last entry that has a value wins.
    for (const auto& f : *list)
        if (f.on) (*t)->features[f.tag] = *f.on;
    return {};
}

// Negative spacing is raised to 0; there is no upper limit here, unlike for list spacing.
CmdStatus prop_apply_paragraph_spacing(const PropCall& c) {
    return text_number(c, [](TextData& t, double x) { t.paragraph_spacing = std::max(x, 0.0); });
}
CmdStatus prop_apply_paragraph_indent(const PropCall& c) {
    return text_number(c, [](TextData& t, double x) { t.paragraph_indent = std::max(x, 0.0); });
}
CmdStatus prop_apply_list_spacing(const PropCall& c) {
    return text_number(c, [](TextData& t, double x) { t.list_spacing = std::clamp(x, 0.0, 10'000.0); });
}
// Clamped before the cast to an unsigned count: -3 gives 0 and 12000 gives 10000.
CmdStatus prop_apply_max_lines(const PropCall& c) {
    return text_number(
        c, [](TextData& t, double x) { t.max_lines = saturating_cast<std::uint32_t>(std::clamp(x, 0.0, 10'000.0)); });
}

CmdStatus prop_apply_list_style(const PropCall& c) {
    return on_text_range(c, [&](TextData& text, Range r) -> CmdStatus {
        auto kind = prop_enum<ListKind>(c.value);
        if (!kind) return std::unexpected(prop_bad(c.cmd, "listStyle: none|bulleted|numbered"));
        // Whole lines change even if the range touches just part of them.
        for_touched_lines(text, r, [&](ParaList& p) {
            p.list = *kind;
            // A line outside a list keeps no level, which also lets collapse_paragraphs drop the
            // records once all lines are plain. A level 2 line turned from bulleted to numbered
            // stays at level 2.
            if (*kind == ListKind::none) p.indent = 0;
            p.indent = std::min<std::uint8_t>(p.indent, 8);
        });
        return {};
    });
}

CmdStatus prop_apply_indentation(const PropCall& c) {
    return on_text_range(c, [&](TextData& text, Range r) -> CmdStatus {
        auto x = cmd_json_number(c.value);
        if (!x) return std::unexpected(prop_bad(c.cmd, "indentation: a list level 0-8"));
        // Clamping keeps levels within 0 to 8, so 12 becomes 8 and -1 becomes 0.
        const auto level = saturating_cast<std::uint8_t>(std::clamp(*x, 0.0, 8.0));
        // Lines that are in no list stay at 0, so over a mixed range only the list lines move.
        for_touched_lines(text, r, [&](ParaList& p) { p.indent = p.list == ListKind::none ? 0 : level; });
        return {};
    });
}

// From here on each key differs only in its reader; taking the layer and cutting the range are
// left to range_style.
CmdStatus prop_apply_font_family(const PropCall& c) { return range_style<text_style_font_family>(c); }
CmdStatus prop_apply_font_style(const PropCall& c) { return range_style<text_style_font_style>(c); }
CmdStatus prop_apply_font_weight(const PropCall& c) { return range_style<text_style_font_weight>(c); }
CmdStatus prop_apply_font_size(const PropCall& c) { return range_style<text_style_font_size>(c); }
CmdStatus prop_apply_line_height(const PropCall& c) { return range_style<text_style_line_height>(c); }
CmdStatus prop_apply_letter_spacing(const PropCall& c) { return range_style<text_style_letter_spacing>(c); }
CmdStatus prop_apply_text_case(const PropCall& c) { return range_style<text_style_case>(c); }
CmdStatus prop_apply_text_decoration(const PropCall& c) { return range_style<text_style_decoration>(c); }
CmdStatus prop_apply_text_decoration_style(const PropCall& c) { return range_style<text_style_decoration_style>(c); }
CmdStatus prop_apply_text_decoration_color(const PropCall& c) { return range_style<text_style_decoration_color>(c); }
CmdStatus prop_apply_text_decoration_offset(const PropCall& c) {
    return range_style<text_style_decoration_offset>(c);
}
CmdStatus prop_apply_text_decoration_thickness(const PropCall& c) {
    return range_style<text_style_decoration_thickness>(c);
}
CmdStatus prop_apply_text_decoration_skip_ink(const PropCall& c) {
    return range_style<text_style_decoration_skip_ink>(c);
}
CmdStatus prop_apply_hyperlink(const PropCall& c) { return range_style<text_style_hyperlink>(c); }
CmdStatus prop_apply_text_fills(const PropCall& c) { return range_style<text_style_fills>(c); }
CmdStatus prop_apply_font_variations(const PropCall& c) { return range_style<text_style_variations>(c); }

}  // namespace zelto
