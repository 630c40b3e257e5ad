#pragma once
// The colour popup's two rows of ready colours: the page's colours ("On this page", each with its hex
// code as hover text) and the recent colours ("Recent", at most 14). A click applies the colour to what
// the popup edits. The popup around them supplies the lists, the headings and the row layout.
#include <span>

#include "zelto/document/color.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

inline constexpr std::size_t kRecentSwatchesShown = 14;

// The swatch of a colour: the opaque colour, its alpha as the paint's opacity.
Paint color_swatch_paint(const Color& color);
// The colours a row shows: all of the page's, the first 14 recent ones.
std::span<const Color> color_swatch_row_colors(std::span<const Color> colors, bool recent);

void color_picker_doc_colors_row(WindowFrame wf, UiContext& ctx, std::span<const Color> colors, const Paint& edited,
                                 UiId stop_id);
void color_picker_recent_row(WindowFrame wf, UiContext& ctx, std::span<const Color> colors, const Paint& edited,
                             UiId stop_id);

}  // namespace zelto::shell
