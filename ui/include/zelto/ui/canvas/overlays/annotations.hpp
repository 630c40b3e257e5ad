#pragma once
// Annotation cards beside their layers on the canvas while the Inspect tab is open, and what the
// annotation panels share with them: category colours on screen and the canvas filter's rule.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/node.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct WindowFrame;

// A document colour as the painter takes it (premultiplied, channels rounded and clamped).
UiColor annotation_screen_color(const Color& c);

// The category an annotation names among the categories in effect (its id exactly), else none.
const AnnotationCategory* annotation_category_in(std::span<const AnnotationCategory> categories,
                                                 const Annotation& a);

// Whether the canvas filter ("all", "none" or a category id) shows an annotation of this category.
bool annotation_filter_shows(std::string_view filter, const AnnotationCategory* found);

// Cards placed so far in a frame, kept sorted by their bottoms so a new card only looks at those that
// can still reach it.
class AnnotationCardPlacer {
public:
    // The top of a card of this left edge and height, moved down until no placed card touches it grown
    // by 3 points (each time to 6 below the lowest touching bottom); none once its top passes `limit`.
    std::optional<float> place(float left, float top, float height, float limit) const;
    void add(UiRect card);
    std::size_t size() const { return placed_.size(); }

private:
    std::vector<UiRect> placed_;
};

// A frame draws at most this many cards, whatever the file holds.
inline constexpr std::size_t kAnnotationCardsPerFrame = 512;

// The note broken at spaces to lines no wider than `width`, at most `max_lines`; the last one ends in
// "…" when text was left out. A word wider than the line is cut between characters.
std::vector<std::string> annotation_note_lines(const CanvasPainter& p, std::string_view text, float size,
                                               float width, std::size_t max_lines);

// The active tab's cards, clipped to `clip` (the canvas's rectangle on screen).
void annotation_canvas_overlay(WindowFrame wf, CanvasPainter& p, const Tokens& t, UiRect clip);
// The canvas's hook: the cards drawn into the canvas's draw list.
void dev_annotation_overlays(WindowFrame wf, UiContext& ctx, UiRect canvas);

}  // namespace zelto::shell
