/*
 * Changes list settings and decoration looks of text, and builds small text values. List edits
 * share one helper: it fills in a record for each line, edits those the character range touches,
 * and collapses them to a single layer setting when they agree.
 */
#include "zelto/engine/routines/text_routines.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/text_plain.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

namespace {

// An automatic height holds no number, so neither branch applies and it stays automatic.
void scale_line_height(LineHeight& h, double f) {
    if (auto* p = std::get_if<LineHeightPixels>(&h)) p->value *= f;
    if (auto* p = std::get_if<LineHeightPercent>(&h)) p->value *= f;
}

bool is_auto(const LineHeight& h) { return std::holds_alternative<LineHeightAuto>(h); }

// One indented line or a second kind keeps every record, because the layer setting can express
// neither.
void collapse_paragraphs(TextData& t) {
    if (t.paragraphs.empty()) return;
    const ListKind first = t.paragraphs.front().list;
    for (const ParaList& p : t.paragraphs)
        if (p.indent != 0 || p.list != first) return;
    t.paragraphs.clear();
    t.list = first;
}

// The range is in characters, while `f` receives the records of the lines it touches, the last one
// included. Filling precedes the loop because `f` needs records to change.
template <class F>
void for_lines(TextData& t, std::uint64_t start, std::uint64_t end, F&& f) {
    doc_text_fill_paragraphs(t);
    auto [first, last] = doc_text_lines_of_range(t, start, end);
    for (std::uint64_t i = first; i <= last && i < t.paragraphs.size(); ++i) f(t.paragraphs[i]);
    collapse_paragraphs(t);
}

}  // namespace

void text_scale_decoration_look(TextStyle& style, double factor) {
    if (!style.decoration_look) return;
    DecorationLook& look = *style.decoration_look;
    // A look with nothing but plain settings has no number to scale, so it is removed instead of
    // being kept as a redundant record.
    if (look.style == DecorationStyle::solid && !look.skip_ink && is_auto(look.thickness) && is_auto(look.offset) &&
        !look.color) {
        style.decoration_look.reset();
        return;
    }
    scale_line_height(look.thickness, factor);
    scale_line_height(look.offset, factor);
}

void text_set_list_style(TextData& text, std::uint64_t start, std::uint64_t end, ListKind kind) {
    for_lines(text, start, end, [&](ParaList& p) {
        p.list = kind;
        // Leaving a list clears the indent, which also lets the records collapse; other kinds keep
        // theirs up to 8.
        p.indent = kind == ListKind::none ? 0 : std::min<std::uint8_t>(p.indent, 8);
    });
}

void text_set_list_indent(TextData& text, std::uint64_t start, std::uint64_t end, double level) {
    // NaN and both infinities count as 0, so infinity does not become 8. Otherwise -2 gives 0, 3.7
    // gives 3 and 12 gives 8.
    const double clamped = std::min(std::max(std::isfinite(level) ? level : 0.0, 0.0), 8.0);
    const auto indent = static_cast<std::uint8_t>(std::trunc(clamped));  // 0..8: exact
    // Lines outside a list stay at 0 even when the range covers them.
    for_lines(text, start, end, [&](ParaList& p) { p.indent = p.list == ListKind::none ? 0 : indent; });
}

Json text_variations_json(const std::vector<FontAxis>& axes, const std::vector<double>& coords) {
    Json o = Json::object();
    const std::size_t n = std::min(axes.size(), coords.size());
    // JSON has no NaN or infinity, so such a coordinate is written as null and its tag is kept.
    for (std::size_t i = 0; i < n; ++i) o[axes[i].tag] = std::isfinite(coords[i]) ? Json(coords[i]) : Json(nullptr);
    return o;
}

TextData text_data_default() { return doc_text_data_plain(""); }

}  // namespace zelto
