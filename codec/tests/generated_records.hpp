/*
 * Builds random records from one seeded engine, for tests that write a value and read it back.
 * Small draws (a coin flip, an index, a number, an enumerator, a string) feed builders that nest:
 * text_data() calls text_style(), which calls line_height(). Each draw advances the shared engine,
 * so the order of calls decides the later values, and a fresh generator starts the same sequence
 * again. The records fill the ranges of their types without being meaningful documents: an index
 * may point past its list.
 */
#pragma once
// Random layout, guide, text and vector network records for the generated form tests.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "form_cases.hpp"

namespace zelto::test {

// Random values for every member, optional members set about half the time. Numbers are doubles
// of any size and sign (colours stay out: their 32-bit value form is not yet the double of its text).
struct RecordGen {
    // The fixed seed brings a failing record back on the next run. One draw added or removed
    // changes the records that follow it.
    std::mt19937_64 rng{0x5eed};

    bool flip() { return (rng() & 1) != 0; }
    // n must not be 0, as the remainder would divide by zero. The result lies in 0..n-1, so
    // below(5) gives 0 to 4.
    std::uint64_t below(std::uint64_t n) { return rng() % n; }
    // Four shapes, equally likely: a whole number from 0 to 199, a fraction up to a million either
    // way, a number scaled by 2^-100 to 2^99, and negative zero, whose sign == cannot see but the
    // written bytes can. None is infinite or NaN; a NaN would not even equal itself after the
    // trip.
    double number() {
        switch (below(4)) {
            case 0: return static_cast<double>(below(200));
            case 1: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
            // The cast comes before the subtraction: a draw of 30 must give -70, while in
            // std::uint64_t 30 - 100 would wrap to a huge number.
            case 2: return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), static_cast<int>(below(200)) - 100);
            default: return -0.0;
        }
    }
    template <class E>
    E pick() {
        // Holds only while E's enumerators are numbered from 0 without gaps, because the drawn
        // index becomes the value itself.
        return static_cast<E>(below(EnumNames<E>::count));
    }
    template <class V, class F>
    std::optional<V> maybe(F make) {
        // make runs only on a true flip, so an absent member costs one draw and a present one
        // costs the flip plus its own draws.
        return flip() ? std::optional<V>(make()) : std::nullopt;
    }
    // Joins zero to four pieces, so the empty string occurs too. The quote, backslash, newline and
    // \x01 have to be escaped in JSON.
    std::string text() {
        static constexpr std::string_view kPieces[] = {"a", "Inter", "\"", "\\", "\n", "é", "\x01", "/", " ", "S:1"};
        std::string out;
        // n-- > 0 tests before it decrements: a draw of 0 runs no pass, and the unsigned wrap that
        // follows is not read.
        for (std::uint64_t n = below(5); n-- > 0;) out += kPieces[below(std::size(kPieces))];
        return out;
    }

    ChildLayout child_layout() {
        ChildLayout c;
        c.sizing_h = pick<Sizing>();
        c.sizing_v = pick<Sizing>();
        c.absolute = flip();
        c.min_w = maybe<double>([&] { return number(); });
        c.max_w = maybe<double>([&] { return number(); });
        c.min_h = maybe<double>([&] { return number(); });
        c.max_h = maybe<double>([&] { return number(); });
        c.grid_column = maybe<std::uint32_t>([&] { return static_cast<std::uint32_t>(rng()); });
        c.grid_row = maybe<std::uint32_t>([&] { return static_cast<std::uint32_t>(below(9)); });
        c.grid_column_span = static_cast<std::uint32_t>(below(5));
        c.grid_row_span = static_cast<std::uint32_t>(rng());
        c.grid_align_h = maybe<CellAlign>([&] { return pick<CellAlign>(); });
        c.grid_align_v = maybe<CellAlign>([&] { return pick<CellAlign>(); });
        return c;
    }
    AutoLayout auto_layout() {
        AutoLayout a;
        a.mode = pick<LayoutMode>();
        a.wrap = flip();
        a.gap = number();
        a.cross_gap = number();
        for (double& x : a.padding) x = number();
        a.main_align = pick<MainAlign>();
        a.cross_align = pick<CrossAlign>();
        a.content_align = pick<ContentAlign>();
        a.grid_columns = static_cast<std::uint32_t>(rng());
        a.grid_rows = static_cast<std::uint32_t>(below(4));
        // Zero to two tracks, drawn apart from grid_columns and grid_rows, so the counts need not
        // agree.
        for (std::uint64_t n = below(3); n-- > 0;) a.column_tracks.push_back(GridTrack{pick<Sizing>(), number()});
        for (std::uint64_t n = below(3); n-- > 0;) a.row_tracks.push_back(GridTrack{pick<Sizing>(), number()});
        a.strokes_included = flip();
        a.reverse_z = flip();
        return a;
    }
    LineHeight line_height() {
        switch (below(3)) {
            case 0: return LineHeightAuto{};
            case 1: return LineHeightPixels{number()};
            default: return LineHeightPercent{number()};
        }
    }
    TextStyle text_style() {
        TextStyle s;
        s.font_family = text();
        s.font_style = text();
        s.font_size = number();
        s.line_height = line_height();
        s.letter_spacing = flip() ? LetterSpacing{LetterSpacingPixels{number()}} : LetterSpacing{LetterSpacingPercent{number()}};
        s.decoration = pick<TextDecoration>();
        s.decoration_look = maybe<DecorationLook>([&] {
            return DecorationLook{pick<DecorationStyle>(), line_height(), line_height(), flip(), std::nullopt};
        });
        s.case_ = pick<TextCase>();
        // Present but default-made, a state that must come back distinct from absent.
        if (flip()) s.fills.emplace();
        s.link = maybe<std::string>([&] { return text(); });
        // The number is drawn before the key, since an assignment evaluates its right side first.
        // Equal keys overwrite each other, so fewer entries than draws may remain.
        for (std::uint64_t n = below(3); n-- > 0;) s.variations[text()] = number();
        s.style_id = maybe<std::string>([&] { return text(); });
        return s;
    }
    TextData text_data() {
        TextData t;
        t.characters = text();
        t.style = text_style();
        for (std::uint64_t n = below(3); n-- > 0;) t.runs.push_back(StyleRun{rng(), below(9), text_style()});
        t.auto_resize = pick<AutoResize>();
        t.align_h = pick<TextAlignH>();
        t.align_v = pick<TextAlignV>();
        t.paragraph_spacing = flip() ? 0 : number();
        t.paragraph_indent = flip() ? 0 : number();
        t.list = pick<ListKind>();
        for (std::uint64_t n = below(3); n-- > 0;)
            t.paragraphs.push_back(ParaList{pick<ListKind>(), static_cast<std::uint8_t>(rng())});
        t.list_spacing = flip() ? 0 : number();
        t.hanging_punctuation = flip();
        t.hanging_list = flip();
        t.leading_trim = pick<LeadingTrim>();
        t.max_lines = flip() ? 0 : static_cast<std::uint32_t>(rng());
        for (std::uint64_t n = below(3); n-- > 0;) t.features[text()] = flip();
        t.path = maybe<TextPath>([&] { return TextPath{text(), number(), flip()}; });
        return t;
    }
    VectorNetwork network() {
        VectorNetwork n;
        for (std::uint64_t k = below(5); k-- > 0;)
            n.vertices.push_back(Vertex{number(), number(), number(),
                                        maybe<HandleMirroring>([&] { return pick<HandleMirroring>(); }),
                                        maybe<StrokeCap>([&] { return pick<StrokeCap>(); }),
                                        maybe<StrokeJoin>([&] { return pick<StrokeJoin>(); })});
        // Indices run from 0 to 5 while at most four vertices exist, and the second may be any
        // 64-bit number, so the trip has to carry an index that no vertex has.
        for (std::uint64_t k = below(5); k-- > 0;)
            n.segments.push_back(Segment{below(6), flip() ? rng() : below(6), {number(), number()}, {number(), number()}});
        for (std::uint64_t k = below(3); k-- > 0;) {
            Region r;
            r.winding = pick<WindingRule>();
            for (std::uint64_t l = below(3); l-- > 0;) {
                r.loops.emplace_back();
                // Zero to three entries, so a loop can be empty, just as a region can have no
                // loops.
                for (std::uint64_t e = below(4); e-- > 0;) r.loops.back().push_back(flip() ? below(6) : rng());
            }
            n.regions.push_back(std::move(r));
        }
        return n;
    }
};

}  // namespace zelto::test
