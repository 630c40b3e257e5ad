#pragma once
// The presentation slides template's pieces: its text styles, the slide frame, the footer component
// and the five slides.
#include <optional>
#include <span>

#include "areas/templates/template_blocks.hpp"
#include "areas/templates/template_styles.hpp"

namespace zelto {

std::span<const TextStyleRow> tpl_slides_text_styles();
std::span<const ChartRow> tpl_slides_chart_rows();
// A slide's place in the deck's grid: three in the first row, the rest in the second.
TplRect tpl_slide_rect(unsigned index);
// The slide frame at its index, its "Content" and, given a footer, the footer's instance numbered
// index + 1: the "Content" frame.
KitId tpl_slide_frame(TemplateKit& kit, NodeId page, std::string_view name, unsigned index, bool dark,
                      std::optional<NodeId> footer);
// Fills its auto-layout parent's width and grows in height.
Json tpl_slides_wrap_props();
KitId tpl_slides_footer(TemplateKit& kit, NodeId page);

[[nodiscard]] CmdStatus tpl_slide_title(TemplateKit& kit, NodeId page);
[[nodiscard]] CmdStatus tpl_slide_agenda(TemplateKit& kit, NodeId page, NodeId footer);
[[nodiscard]] CmdStatus tpl_slide_figure(TemplateKit& kit, NodeId page, NodeId footer);
[[nodiscard]] CmdStatus tpl_slide_chart(TemplateKit& kit, NodeId page, NodeId footer);
[[nodiscard]] CmdStatus tpl_slide_closing(TemplateKit& kit, NodeId page);

}  // namespace zelto
