// Annotation cards on the canvas. The annotated layers are listed once per change of the page; the
// cards are laid out and drawn every frame, culled against the clip before any text is laid out.
#include "zelto/ui/canvas/overlays/annotations.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "zelto/base/utf8.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/annotations.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "canvas/draw/painter_elide.hpp"
#include "canvas/overlays/focus_bar.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {

constexpr float kCardWidth = 220;
constexpr float kGrow = 3;
// Has to stay larger than kGrow. A card moved to kGap below another must no longer count as
// touching it, or AnnotationCardPlacer::place would find the same card again and never finish.
constexpr float kGap = 6;
constexpr float kRow = 18;

struct PinnedRow {
    std::string_view label;
    std::optional<PinnedValue> value;
};

// A key that names no known property is dropped. A known property without a value keeps its row,
// and draw_card shows placeholder text there.
std::vector<PinnedRow> pinned_rows(const Annotation& a, std::span<const InspectSection> sections) {
    std::vector<PinnedRow> out;
    for (const std::string& key : a.properties)
        if (auto property = cmd_annotation_property_find(key))
            out.push_back({property->label, cmd_annotation_pinned_value(sections, *property)});
    return out;
}

// One card's content and where it goes.
struct Card {
    const AnnotationCategory* category = nullptr;
    std::string chip;
    // Width of the whole category name, before shortening; draw_card caps it at 190.
    float chip_width = 0;
    // Borrowed from the cache's wrapped lines, so the cache entry has to outlive the drawing of
    // the card.
    std::span<const std::string> note;
    std::vector<PinnedRow> rows;
    float height = 0;
};

// All four channels shrink together, as premultiplied colours need: lowering alpha alone would
// leave the colour too bright. `f` is expected within 0 to 1, so the result fits a byte.
UiColor faded(UiColor c, float f) {
    const auto s = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) * f)); };
    return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

// The steps `y` takes here have to add up to the height worked out in annotation_canvas_overlay; a
// change to the spacing belongs in both places.
void draw_card(CanvasPainter& p, const Tokens& t, const Card& c, float L, float T, UiColor accent, UiColor border,
               float line_h) {
    const float B = T + c.height;
    // A soft shadow: three widening layers stand in for a blur.
    for (int k = 3; k >= 1; --k) {
        // The layers reach out 7.5, 5 and 2.5, widest first. They overlap, so the shadow is
        // darkest next to the card, and it sits 2 lower than the card.
        const float g = static_cast<float>(k) * 2.5f;
        p.rect_fill({L - g, T + 2 - g}, {L + kCardWidth + g, B + 2 + g}, faded(t.shadow, 0.34f), 6 + g);
    }
    p.rect_fill({L, T}, {L + kCardWidth, B}, t.panel_bg, 6);
    p.rect_stroke({L, T}, {L + kCardWidth, B}, 1, border, 6);
    p.rect_fill({L, T + 6}, {L + 3, B - 6}, accent, 2);
    float y = T + 8;
    if (c.category) {
        // The chip has 5 of padding at either side of its text: a name 60 wide fills L + 12 to L +
        // 82, with the text from L + 17.
        p.rect_fill({L + 12, y - 1}, {L + 12 + std::min(c.chip_width, 190.0f) + 10, y + 13}, accent, 4);
        const UiVec2 size = p.text_size(c.chip, 9, true);
        p.text({L + 17, y + 6 - size.y / 2}, c.chip, 9, true, kWhite);
        y += kRow;
    }
    if (!c.note.empty()) {
        for (const std::string& line : c.note) {
            p.text({L + 12, y}, line, 11, false, t.text);
            y += line_h;
        }
        if (!c.rows.empty()) y += 6;
    }
    for (const PinnedRow& r : c.rows) {
        const std::string_view label = ui_tr_text(r.label);
        const UiVec2 ls = p.text_size(label, 10, false);
        p.text({L + 12, y + 9 - ls.y / 2}, label, 10, false, t.text_secondary);
        float x = L + 96;
        std::string value = "\xE2\x80\x94";
        if (r.value) {
            // The swatch is drawn only when the value's colour parses. It is 10 wide with 5 after
            // it, which moves the text from L + 96 to L + 111.
            if (r.value->color)
                if (auto colour = doc_parse_color_hex(*r.value->color)) {
                    p.rect_fill({L + 96, y + 4}, {L + 106, y + 14}, annotation_screen_color(*colour), 2);
                    p.rect_stroke({L + 96, y + 4}, {L + 106, y + 14}, 1, t.border, 2);
                    x = L + 111;
                }
            // A token's name is preferred to the plain value when there is one.
            value = r.value->token ? *r.value->token : r.value->value;
        }
        // Text ends at L + 212, 8 short of the card's edge, so it has 116 of room, or 101 beside a
        // swatch.
        value = canvas_elided(p, value, 10, false, std::max(1.0f, L + 212 - x));
        const UiVec2 vs = p.text_size(value, 10, false);
        p.text({x, y + 9 - vs.y / 2}, value, 10, false, t.text);
        y += kRow;
    }
}

}  // namespace

UiColor annotation_screen_color(const Color& c) {
    const auto ch = [](float v) { return doc_channel_byte(v); };
    return ui_premultiply(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// Null covers two cases: no category set, and an id the list no longer has. The "none" filter
// therefore shows both.
const AnnotationCategory* annotation_category_in(std::span<const AnnotationCategory> categories, const Annotation& a) {
    if (!a.category) return nullptr;
    for (const AnnotationCategory& c : categories)
        if (c.id == *a.category) return &c;
    return nullptr;
}

bool annotation_filter_shows(std::string_view filter, const AnnotationCategory* found) {
    if (filter == "all") return true;
    if (filter == "none") return found == nullptr;
    return found && found->id == filter;
}

// Moves the card down past whatever it touches until it is free. With a card at 100 to 160 in the
// same column, one wanted at 120 goes to 166, and the next pass finds the first card ends above
// 163 and stops. `limit` bounds the top alone; the card's bottom may run past it.
std::optional<float> AnnotationCardPlacer::place(float left, float top, float height, float limit) const {
    float T = top;
    for (;;) {
        if (T > limit) return std::nullopt;
        const float B = T + height;
        // Only cards whose bottom reaches the grown top can touch; the lowest of them decides.
        const float from = T - kGrow;
        std::optional<float> lowest;
        // `placed_` is sorted by bottom edge, so the walk starts at the lowest card and can stop
        // at the first that ends too high. The first hit has the lowest bottom of those touching,
        // so one jump clears them all.
        for (auto it = placed_.rbegin(); it != placed_.rend() && it->y1 >= from; ++it) {
            const UiRect& r = *it;
            if (B + kGrow >= r.y0 && left + kCardWidth + kGrow >= r.x0 && r.x1 >= left - kGrow) {
                lowest = r.y1;
                break;
            }
        }
        if (!lowest) return T;
        T = *lowest + kGap;
    }
}

void AnnotationCardPlacer::add(UiRect card) {
    // Keeps the order by bottom edge that place() relies on; a card with an equal bottom goes
    // after the ones already there.
    const auto at = std::upper_bound(placed_.begin(), placed_.end(), card.y1,
                                     [](float bottom, const UiRect& r) { return bottom < r.y1; });
    placed_.insert(at, card);
}

// Wraps words to `width`, paragraph by paragraph, and marks a cut text with kEllipsis. With a
// limit of 2, "a\nb\nc" gathers three lines, drops the third and ends the second with the mark.
std::vector<std::string> annotation_note_lines(const CanvasPainter& p, std::string_view text, float size, float width,
                                               std::size_t max_lines) {
    std::vector<std::string> lines;
    if (max_lines == 0) return lines;
    const auto fits = [&](std::string_view s) { return p.text_size(s, size, false).x <= width; };
    // One line past the limit is enough to know that text was left out.
    const auto full = [&] { return lines.size() > max_lines; };
    std::size_t start = 0;
    // The `<=` lets empty text, or text ending in a newline, make a last empty paragraph. Trailing
    // empty lines are removed afterwards, but one line always stays.
    while (start <= text.size() && !full()) {
        const std::size_t stop = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, stop - start);
        std::string line;
        std::size_t i = 0;
        while (i < paragraph.size() && !full()) {
            char32_t c = 0;
            const std::size_t next = i + utf8_decode_at(paragraph, i, c);
            if (utf8_is_white_space(c)) {
                i = next;
                continue;
            }
            std::size_t end = i;
            while (end < paragraph.size()) {
                const std::size_t after = end + utf8_decode_at(paragraph, end, c);
                if (utf8_is_white_space(c)) break;
                end = after;
            }
            std::string word(paragraph.substr(i, end - i));
            i = end;
            // Words are joined by one space, so runs of white space collapse and leading white
            // space disappears.
            std::string joined = line.empty() ? word : line + " " + word;
            if (fits(joined)) {
                line = std::move(joined);
                continue;
            }
            if (!line.empty()) lines.push_back(std::move(line));
            // The line may just have been moved from, so it is cleared to a known state before it
            // is used again.
            line.clear();
            // A word wider than a line is cut between characters.
            while (!fits(word) && utf8_count(word) > 1 && !full()) {
                // At least one character goes on the line even if it is too wide by itself, so the
                // word gets shorter on each pass.
                std::size_t keep = 1;
                // Stops one short of the word's end, leaving something for the next line: "abcdef"
                // with room for four gives "abcd" and then "ef".
                while (keep + 1 < utf8_count(word) && fits(std::string_view(word).substr(0, utf8_offset(word, keep + 1))))
                    ++keep;
                const std::size_t bytes = utf8_offset(word, keep);
                lines.push_back(word.substr(0, bytes));
                word.erase(0, bytes);
            }
            // The rest of a cut word opens the next line, and following words may still join it.
            line = std::move(word);
        }
        // Runs for an empty paragraph too, which keeps blank lines inside a note.
        lines.push_back(std::move(line));
        start = stop + 1;
    }
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    if (lines.size() <= max_lines) return lines;
    lines.resize(max_lines);
    std::string& last = lines.back();
    std::string with = std::string(utf8_trim_white_space_end(last)) + std::string(kEllipsis);
    // Whole characters come off the end until the text and the mark fit. Once nothing is left the
    // mark stands alone, even if it is too wide.
    while (!fits(with) && !last.empty()) {
        last.resize(utf8_offset(last, utf8_count(last) - 1));
        with = std::string(utf8_trim_white_space_end(last)) + std::string(kEllipsis);
    }
    last = std::move(with);
    return lines;
}

void annotation_canvas_overlay(WindowFrame wf, CanvasPainter& p, const Tokens& t, UiRect clip) {
    if (wf.win.panels.right_tab != RightTab::Inspect || wf.win.present.presentation) return;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    const std::optional<CanvasMap> map = canvas_map_of(wf);
    if (!map) return;
    const Document& doc = *tab->document;
    DevUi& dev = *wf.win.dev;
    const DevViewKey key{tab->id, tab->revision, static_cast<std::uint64_t>(tab->page)};
    // A new tab, revision or page replaces the whole cache, so the inspected sections and wrapped
    // notes go with the old layer list.
    if (!dev.annotated_layers_cache || dev.annotated_layers_cache->key != key)
        dev.annotated_layers_cache = AnnotatedLayersCache{key, cmd_annotation_layers_of_page(doc, tab->page), {}, {}, 0};
    AnnotatedLayersCache& cache = *dev.annotated_layers_cache;
    // Cards point into this list, so it has to stay unchanged until the loop below is done.
    const std::vector<AnnotationCategory> categories = cmd_annotation_categories(doc);
    // A filter whose category is gone would hide all the cards, so it falls back to "all". This
    // comes before the view below is taken, since assigning could leave that view pointing at
    // freed text.
    if (dev.annotation_filter != "all" && dev.annotation_filter != "none" &&
        std::ranges::none_of(categories, [&](const AnnotationCategory& c) { return c.id == dev.annotation_filter; }))
        dev.annotation_filter = "all";
    const std::string_view filter = dev.annotation_filter;
    const std::optional<NodeId> focus = dev_focus_shown(*tab);
    const float line_h = p.text_size("Wg", 11, false).y;
    // The width of a fixed word stands for the font's present metrics. When it changes, the notes
    // were wrapped for other widths and are wrapped anew; a new cache starts at 0 and so records
    // it on its first frame.
    if (const float probe = p.text_size("Annotation", 11, false).x; probe != cache.probe) {
        cache.note_lines.clear();
        cache.probe = probe;
    }

    // One placer serves the whole frame, so cards of different layers keep clear of each other
    // too. Earlier layers get their place first.
    AnnotationCardPlacer placed;
    for (NodeId id : cache.layers) {
        if (placed.size() >= kAnnotationCardsPerFrame) break;
        const Node* n = doc_node(doc, id);
        if (!n || !n->visible) continue;
        if (focus && !doc_is_ancestor_or_self(doc, *focus, id)) continue;
        const std::optional<Rect> box = doc_node_world_bounds(doc, id);
        if (!box) continue;
        const UiVec2 a = map->to_screen(box->x0, box->y0), b = map->to_screen(box->x1, box->y1);
        // The layer's top right corner on screen, whichever way the two mapped corners fall.
        const UiVec2 anchor{std::max(a.x, b.x), std::min(a.y, b.y)};
        const float L = anchor.x + 24;
        // An anchor above the clip is not culled, because its cards hang downward and may still
        // reach into view.
        if (L > clip.x1 || L + kCardWidth < clip.x0 || anchor.y > clip.y1) continue;
        const bool selected = std::ranges::find(tab->selection, id) != tab->selection.end();
        const UiColor border = selected ? kAccent : t.border;
        float top = anchor.y;
        bool first = true;
        for (const Annotation& an : n->annotations()) {
            const AnnotationCategory* category = annotation_category_in(categories, an);
            if (!annotation_filter_shows(filter, category)) continue;
            // Later cards of this layer start no higher, so the first one past the clip ends the
            // layer.
            if (top > clip.y1 || placed.size() >= kAnnotationCardsPerFrame) break;
            Card card;
            card.category = category;
            if (!an.properties.empty()) {
                // Inspected on first need and kept per layer, so annotations of one layer share
                // the result and layers without pinned properties cost nothing.
                auto [it, fresh] = cache.sections.try_emplace(id);
                if (fresh) it->second = dev_inspect_sections(doc, id, ColorFormat::hex);
                card.rows = pinned_rows(an, it->second);
            }
            if (category) {
                card.chip = canvas_elided(p, category->name, 9, true, 190);
                card.chip_width = p.text_size(category->name, 9, true).x;
            }
            if (!utf8_trim_white_space(an.label).empty()) {
                // Keyed by the text, so equal notes are wrapped once. The 198 leaves 12 at the
                // card's left and 10 at its right.
                auto it = cache.note_lines.find(an.label);
                if (it == cache.note_lines.end())
                    it = cache.note_lines.emplace(an.label, annotation_note_lines(p, an.label, 11, 198, 6)).first;
                card.note = it->second;
            }
            const float note_h = static_cast<float>(card.note.size()) * line_h;
            // The 16 is 8 above and 8 below the content. A category, two lines of 14 and one row
            // give 16 + 18 + 28 + 6 + 18 = 86.
            card.height = 16 + (category ? kRow : 0) + note_h + (!card.note.empty() && !card.rows.empty() ? 6 : 0) +
                          kRow * static_cast<float>(card.rows.size());
            const std::optional<float> T = placed.place(L, top, card.height, clip.y1);
            if (!T) break;
            const UiColor accent = category ? annotation_screen_color(category->color) : kAccent;
            // The connector belongs to the first card that found a place, not the first
            // annotation, so a filtered one doesn't use it up. It meets the card 14 below its top.
            if (first) {
                p.segment(anchor, {L, *T + 14}, 1, accent);
                p.circle_fill(anchor, 3.5f, accent);
                first = false;
            }
            draw_card(p, t, card, L, *T, accent, border, line_h);
            // Added once its place is final, so the cards that follow are moved clear of it.
            placed.add({L, *T, L + kCardWidth, *T + card.height});
            top = *T + card.height + kGap;
        }
    }
}

void dev_annotation_overlays(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    CanvasPainter painter(ctx);
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    annotation_canvas_overlay(wf, painter, tokens, canvas);
    // With no toolkit context or nothing painted, the draw list is left untouched.
    if (!ImGui::GetCurrentContext() || painter.count() == 0) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(canvas.x0, canvas.y0), ImVec2(canvas.x1, canvas.y1), true);
    canvas_paint_flush(painter, draw);
    draw->PopClipRect();
}

}  // namespace zelto::shell
