/*
 * Draws rows of clickable colour wells and applies the clicked colour to the popup's target. Both
 * public row functions pick their colours through color_swatch_row_colors and share one drawing
 * loop; only the page's row asks for hover text. A click works on a copy of the edited paint, and
 * nothing is applied once the popup's target is gone.
 */
#include "colorpicker/swatches.hpp"

#include "zelto/ui/colorpicker/host.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"

namespace zelto::shell {

namespace {

constexpr float kSwatchSize = 14;

void row(WindowFrame wf, UiContext& ctx, std::span<const Color> colors, const Paint& edited, UiId stop_id, bool hex_hover) {
    for (const Color& c : colors) {
        const UiResult r = ui_color_well(ctx, color_swatch_paint(c), kSwatchSize);
        if (hex_hover) ui_hover_text(r, doc_color_hex6(c));
        if (r.clicked && wf.win.pickers.color_popup) {
            // Copied, so the target does not refer into the picker's state while the apply call
            // works on the same window.
            const ColorTarget target = *wf.win.pickers.color_popup;
            Paint next = edited;
            (void)ui_color_apply_swatch(wf, ctx, target, next, c, stop_id);
        }
    }
}

}  // namespace

Paint color_swatch_paint(const Color& color) { return ui_color_solid_paint(color); }

std::span<const Color> color_swatch_row_colors(std::span<const Color> colors, bool recent) {
    // `first` requires a count within the span, so a shorter recent list is shown whole.
    return recent ? colors.first(std::min(colors.size(), kRecentSwatchesShown)) : colors;
}

void color_picker_doc_colors_row(WindowFrame wf, UiContext& ctx, std::span<const Color> colors, const Paint& edited,
                                 UiId stop_id) {
    row(wf, ctx, color_swatch_row_colors(colors, false), edited, stop_id, true);
}

void color_picker_recent_row(WindowFrame wf, UiContext& ctx, std::span<const Color> colors, const Paint& edited,
                             UiId stop_id) {
    row(wf, ctx, color_swatch_row_colors(colors, true), edited, stop_id, false);
}

}  // namespace zelto::shell
