// A text layer's fields: its base style, layout, the fixed fields every text carries and the text
// data, with one style id per UTF-16 unit of the written characters.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "zelto/base/utf8.hpp"
#include "zelto/document/text_style_hash.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

// Builds a text layer's fields: base style and layout first, then the text data. fig_write_text
// numbers the distinct run styles, then walks the characters once, writing each with the number of
// the style span it falls in. The numbers must agree in three places: span_ids, the ids beside the
// characters and the override table. The line records come from line_records, and warn_left_out
// reports features that aren't written. This limit counts decoded characters of the source, not
// bytes.
constexpr std::uint64_t kMaxTextChars = 1'048'576;

using fig_value_forms::en;

const char* align_h_name(TextAlignH a) {
    switch (a) {
        case TextAlignH::center: return "CENTER";
        case TextAlignH::right: return "RIGHT";
        case TextAlignH::justified: return "JUSTIFIED";
        case TextAlignH::left: break;
    }
    return "LEFT";
}

const char* align_v_name(TextAlignV a) {
    switch (a) {
        case TextAlignV::middle: return "CENTER";
        case TextAlignV::bottom: return "BOTTOM";
        case TextAlignV::top: break;
    }
    return "TOP";
}

// Truncate has no resize name of its own and shares NONE with fixed boxes; fig_write_text tells
// the two apart by adding textTruncation.
const char* auto_resize_name(AutoResize r) {
    switch (r) {
        case AutoResize::widthAndHeight: return "WIDTH_AND_HEIGHT";
        case AutoResize::height: return "HEIGHT";
        case AutoResize::none:
        case AutoResize::truncate: break;
    }
    return "NONE";
}

const char* line_type_name(ListKind k) {
    switch (k) {
        case ListKind::bulleted: return "UNORDERED_LIST";
        case ListKind::numbered: return "ORDERED_LIST";
        case ListKind::none: break;
    }
    return "PLAIN";
}

// Tells whether a style holds settings that aren't written. warn_left_out asks it for the base
// style and the runs.
bool style_has_left_out_looks(const TextStyle& s) { return s.decoration_look.has_value() || !s.variations.empty(); }

void warn_left_out(FigWriter& w, const TextData& text) {
    // The answers are combined into one flag before warning, so a text with many such runs adds
    // one to the warning's count.
    bool looks = style_has_left_out_looks(text.style);
    for (const StyleRun& r : text.runs) looks = looks || style_has_left_out_looks(r.style);
    if (looks) fig_warn(w, "text decoration looks and variable font settings were left out");
    if (text.path) fig_warn(w, "text on a path was written as plain text");
    if (!(text.list_spacing == 0) || text.hanging_punctuation || text.hanging_list ||
        text.leading_trim != LeadingTrim::none || !text.features.empty())
        fig_warn(w, "list spacing, hanging punctuation, leading trim and OpenType features were left out");
}

// Makes one record per line of the text. A line with an entry in paragraphs takes its list kind
// from there; the lines after the last entry use the text's own kind.
std::vector<KiwiValue> line_records(FigWriter& w, const TextData& text) {
    const std::uint64_t count = doc_text_line_count(text);
    std::vector<KiwiValue> lines;
    lines.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxTextChars + 1)));
    // Starts empty rather than as none, and follows the kind of the line before. Kinds of
    // bulleted, bulleted, numbered mark the first and third lines as the start of a list; a plain
    // line in between also makes the next list line a first one.
    std::optional<ListKind> previous;
    for (std::uint64_t i = 0; i < count; ++i) {
        ListKind kind = text.list;
        if (i < text.paragraphs.size()) {
            kind = text.paragraphs[i].list;
            if (text.paragraphs[i].indent != 0) fig_warn(w, "nested list levels were written as the first level");
        }
        const bool list = kind != ListKind::none;
        // List lines are written at level 1 and plain lines at level 0, whatever indent the
        // paragraph has. The warning above covers the levels lost this way.
        lines.push_back(KiwiValue::object({{"lineType", en(line_type_name(kind))},
                                           {"styleId", KiwiValue::integer(0)},
                                           {"indentationLevel", KiwiValue::integer(list ? 1 : 0)},
                                           {"sourceDirectionality", en("AUTO")},
                                           {"listStartOffset", KiwiValue::integer(0)},
                                           {"isFirstLineOfList", KiwiValue::boolean(list && previous != kind)}}));
        previous = kind;
    }
    return lines;
}

}  // namespace

// Appends to f and expects the caller to have its other fields there already or to add them later.
// The layer's fills are used just for runs that need them spelled out in the override table.
void fig_write_text(FigWriter& w, const TextData& text, const std::vector<Paint>& layer_fills, FigFields& f) {
    fig_write_text_style(text.style, f);
    f.push_back({"textAlignHorizontal", en(align_h_name(text.align_h))});
    f.push_back({"textAlignVertical", en(align_v_name(text.align_v))});
    f.push_back({"textAutoResize", en(auto_resize_name(text.auto_resize))});
    f.push_back({"paragraphSpacing", KiwiValue::float32(fig_float(text.paragraph_spacing))});
    f.push_back({"paragraphIndent", KiwiValue::float32(fig_float(text.paragraph_indent))});
    f.push_back({"autoRename", KiwiValue::boolean(false)});
    f.push_back({"fontVariantCommonLigatures", KiwiValue::boolean(true)});
    f.push_back({"fontVariantContextualLigatures", KiwiValue::boolean(true)});
    f.push_back({"fontVersion", KiwiValue::str("")});
    f.push_back({"textUserLayoutVersion", KiwiValue::uint(5)});
    f.push_back({"textExplicitLayoutVersion", KiwiValue::uint(1)});
    f.push_back({"textBidiVersion", KiwiValue::uint(1)});
    f.push_back({"textTracking", KiwiValue::float32(0)});
    f.push_back({"textDecorationSkipInk", KiwiValue::boolean(true)});
    f.push_back({"emojiImageSet", en("APPLE")});
    if (text.auto_resize == AutoResize::truncate) f.push_back({"textTruncation", en("ENDING")});
    // Zero stands for no limit and writes no field. Larger values are held to the greatest 32-bit
    // signed number.
    if (text.max_lines != 0)
        f.push_back({"maxLines", KiwiValue::integer(std::min<std::int64_t>(text.max_lines, 2'147'483'647))});
    warn_left_out(w, text);

    // Style ids per span: 0 for the base style, then 1, 2, ... in order of first appearance.
    const std::vector<TextStyleSpan> spans = doc_text_style_spans(text);
    // Distinct styles are found through buckets of equal hashes, so a text of a million different runs
    // costs one pass, not a comparison of each run with every style found before it.
    std::vector<const TextStyle*> distinct;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> by_hash;
    std::vector<std::uint32_t> span_ids;
    span_ids.reserve(spans.size());
    for (const TextStyleSpan& s : spans) {
        // A run that looks like the base style gets id 0 and no table entry. If this holds for all
        // the spans, distinct stays empty and both the ids and the table are omitted.
        if (!s.style || *s.style == text.style) {
            span_ids.push_back(0);
            continue;
        }
        std::vector<std::uint32_t>& bucket = by_hash[doc_text_style_hash(*s.style)];
        std::uint32_t id = 0;
        // Equal hashes don't prove equal styles, so the styles themselves are compared. Ids start
        // at 1 because 0 is the base style, hence the k - 1.
        for (const std::uint32_t k : bucket) {
            if (*distinct[k - 1] == *s.style) {
                id = k;
                break;
            }
        }
        // Zero still means not found here, as no id in a bucket is zero. Spans styled A, B, A,
        // base get the ids 1, 2, 1, 0. The pointer is kept without a copy, so the styles must
        // outlive the table written below.
        if (id == 0) {
            distinct.push_back(s.style);
            id = static_cast<std::uint32_t>(distinct.size());
            bucket.push_back(id);
        }
        span_ids.push_back(id);
    }

    std::string characters;
    // The source length is in bytes, and a character takes at most 4 bytes in UTF-8 and 2 units in
    // UTF-16. The minimum keeps the reservation of a very long text near what can be written
    // before the cut.
    characters.reserve(std::min<std::size_t>(text.characters.size(), 4 * kMaxTextChars));
    std::vector<KiwiValue> ids;
    if (!distinct.empty()) ids.reserve(std::min<std::size_t>(text.characters.size(), 2 * kMaxTextChars));
    std::size_t span = 0;
    std::uint64_t position = 0;
    // Two counters run together: at is a byte offset, position a count of characters as used by
    // the spans. Position moves in the loop header, so the continue statements below can't leave
    // it behind.
    for (std::size_t at = 0; at < text.characters.size(); ++position) {
        if (position >= kMaxTextChars) {
            fig_warn(w, "text longer than 1,048,576 characters was cut");
            break;
        }
        char32_t c = 0;
        at += utf8_decode_at(text.characters, at, c);
        while (span < spans.size() && spans[span].end <= position) ++span;
        // The span index only moves forward, which relies on the spans being in order. A position
        // in a gap before the next span, or after the last one, takes the base style.
        const std::uint32_t id = span < spans.size() && spans[span].start <= position ? span_ids[span] : 0;
        // Zero characters are dropped along with their id. They still count as a position, so the
        // spans after them stay lined up with the source.
        if (c == 0) continue;
        utf8_append(characters, c);
        if (distinct.empty()) continue;
        ids.push_back(KiwiValue::uint(id));
        // A character above U+FFFF is a surrogate pair in UTF-16 and needs its id twice. For "a",
        // an emoji in style 1 and "b", the ids are 0, 1, 1, 0; with one id for the emoji, the
        // styles after it would shift by a unit.
        if (c > 0xFFFF) ids.push_back(KiwiValue::uint(id));
    }

    FigFields data;
    data.reserve(4);
    data.push_back({"characters", KiwiValue::str(std::move(characters))});
    if (!distinct.empty()) {
        data.push_back({"characterStyleIDs", KiwiValue::array(std::move(ids))});
        std::vector<KiwiValue> table;
        table.reserve(distinct.size());
        for (std::size_t k = 0; k < distinct.size(); ++k) {
            FigFields entry;
            entry.reserve(9);  // the id, the style's seven fields and the fills
            // The entry's place plus one, the same number that was given out when the style was
            // first met. The table must therefore keep the order of distinct.
            entry.push_back({"styleID", KiwiValue::uint(k + 1)});
            fig_write_text_style(*distinct[k], entry);
            // The style's own fills come first. A run without any, in a text whose base style has
            // fills, gets the layer's fills written out. The empty bindings mean that no variables
            // are attached to these paints.
            if (distinct[k]->fills)
                entry.push_back({"fillPaints", fig_paints_value(w, *distinct[k]->fills, FigPaintList::fills, {})});
            else if (text.style.fills)
                entry.push_back({"fillPaints", fig_paints_value(w, layer_fills, FigPaintList::fills, {})});
            table.push_back(KiwiValue::object(std::move(entry)));
        }
        data.push_back({"styleOverrideTable", KiwiValue::array(std::move(table))});
    }
    data.push_back({"lines", KiwiValue::array(line_records(w, text))});
    f.push_back({"textData", KiwiValue::object(std::move(data))});
}

}  // namespace zelto
