// The presentation slides template: a five-slide season review with a numbered footer component.
#include "areas/templates/template_slides.hpp"

#include <fmt/format.h>

#include "areas/templates/template_builders.hpp"
#include "areas/templates/template_components.hpp"
#include "areas/templates/template_draw.hpp"
#include "areas/templates/template_try.hpp"

namespace zelto {

namespace {

// Builds a five-slide deck and the footer component that the middle three slides carry.
// tpl_build_slides sets the order: styles first, because fills and texts refer to them by name,
// then the Components page with the footer, then the slides, which take the footer's id. Each
// slide function starts with tpl_slide_frame, which places the slide on the grid and hands back
// its inner Content frame. The function then adjusts that frame's layout and fills it, so the
// padding and the footer stay the same from slide to slide.
constexpr TextStyleRow kSlideText[] = {
    {"Slide/Figure", "Bold", 260, 260}, {"Slide/Title", "Bold", 120, 128}, {"Slide/Heading", "Bold", 72, 84},
    {"Slide/Body", "Regular", 40, 58},  {"Slide/Label", "Medium", 26, 36},
};

// Values lie between 0 and 1 and must agree with the words typed in tpl_slide_chart. W8 is the
// highest at 0.95, which is the "week eight" of the heading; W9 and W10 keep 0.84 / 0.95 = 88 %
// and 0.77 / 0.95 = 81 % of it, which is the "held most of it".
constexpr ChartRow kWeeks[] = {{"W1", 0.3},  {"W2", 0.36}, {"W3", 0.44}, {"W4", 0.41}, {"W5", 0.55},
                               {"W6", 0.63}, {"W7", 0.72}, {"W8", 0.95}, {"W9", 0.84}, {"W10", 0.77}};

// A literal colour, where light slides name the style "Surface/Card": editing the styles does not
// recolour the dark slides.
constexpr std::string_view kDark = "#174F41";

// Adds to the wrapping properties; the callers pass only keys that those do not hold (opacity,
// maxWidth), so nothing is overridden.
Json wrap_with(Json more) { return tpl_merge_props(tpl_slides_wrap_props(), std::move(more)); }

}  // namespace

std::span<const TextStyleRow> tpl_slides_text_styles() { return kSlideText; }
std::span<const ChartRow> tpl_slides_chart_rows() { return kWeeks; }

// Steps are the slide size plus 160: 1920 + 160 = 2080 across and 1080 + 160 = 1240 down. Index 2
// lands at (4160, 0), index 3 at (0, 1240) and index 4 at (2080, 1240). There is no third row: an
// index of 6 or more runs on to the right in the second.
TplRect tpl_slide_rect(unsigned index) {
    const unsigned column = index < 3 ? index : index - 3;
    return {2080.0 * column, index < 3 ? 0.0 : 1240.0, 1920, 1080};
}

Json tpl_slides_wrap_props() { return Json{{"sizingH", "fill"}, {"textAutoResize", "height"}}; }

// The index decides both the place and the printed number, so index 3 gives the fourth slide and
// page "4". The number inside `name` is typed by each caller and has to be changed along with the
// index.
KitId tpl_slide_frame(TemplateKit& kit, NodeId page, std::string_view name, unsigned index, bool dark,
                      std::optional<NodeId> footer) {
    const TplRect at = tpl_slide_rect(index);
    TPL_LET(slide, tpl_auto_layout_frame(kit, "frame", page, name, "vertical", 40, Json::array({120, 120, 72, 120}),
                                         tpl_merge_props(tpl_fixed_frame_props(dark ? kDark : "Surface/Card", "Border/Default",
                                                                               at.width, at.height),
                                                         Json{{"x", at.x}, {"y", at.y}})));
    // Filling both directions gives Content the room the footer leaves, which holds the footer at
    // the slide's lower padding; without a footer Content takes the whole inner area. Its children
    // are centred along its main axis, so a short slide does not cling to one end.
    TPL_LET(content, tpl_auto_layout_frame(kit, "frame", slide, "Content", "vertical", 48, 0,
                                           Json{{"sizingH", "fill"}, {"sizingV", "fill"}, {"mainAlign", "center"}}));
    // "Page" must match the text property that tpl_slides_footer declares. The title and closing
    // slides pass no footer, so the printed numbers run from 2 to 4.
    if (footer)
        TPL_DO(tpl_instance(kit, *footer, slide, Json{{"Page", fmt::format("{}", index + 1)}}, Json{{"sizingH", "fill"}}));
    return content;
}

// The width is the slide's inner width, 1920 - 120 - 120 = 1680; instances on slides are set to
// fill instead. With two children, spaceBetween puts the logo at one end and the page number at
// the other.
KitId tpl_slides_footer(TemplateKit& kit, NodeId page) {
    TPL_LET(footer, tpl_auto_layout_frame(kit, "component", page, "Footer", "horizontal", 16, Json::array({28, 0, 0, 0}),
                                          Json{{"sizingH", "fixed"},
                                               {"width", 1680},
                                               {"mainAlign", "spaceBetween"},
                                               {"crossAlign", "center"},
                                               {"stroke", "Border/Default"},
                                               {"strokeSides", Json::array({1, 0, 0, 0})}}));
    TPL_LET(logo, tpl_auto_layout_frame(kit, "frame", footer, "Logo", "horizontal", 12, 0, Json{{"crossAlign", "center"}}));
    TPL_DO(tpl_icon(kit, "frame", logo, kMountainIcon, 0, 0, 32, "Brand/Primary"));
    TPL_DO(tpl_text_node(kit, logo, "Ridgeline Studio · Season review 2026", "Slide/Label", "Text/Secondary", Json::object()));
    // The text node has to exist before the property that drives it. Its "1" is the same as the
    // property's default, so the component itself shows what an instance without an override
    // would.
    TPL_LET(number, tpl_text_node(kit, footer, "1", "Slide/Label", "Text/Secondary", Json::object()));
    TPL_DO(tpl_component_text_prop(kit, footer, "Page", "1", number));
    return footer;
}

CmdStatus tpl_slide_title(TemplateKit& kit, NodeId page) {
    TPL_LET(content, tpl_slide_frame(kit, page, "1 Title", 0, true, std::nullopt));
    // Turns the vertical Content from tpl_slide_frame into a row of words and picture. Words fills
    // what the fixed picture leaves: 1680 - 640 - 96 = 944.
    TPL_DO(tpl_node_set(kit, content, Json{{"layout", "horizontal"}, {"gap", 96}, {"crossAlign", "center"}}));
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", content, "Words", "vertical", 32, 0, Json{{"sizingH", "fill"}}));
    TPL_DO(tpl_text_node(kit, words, "SEASON REVIEW · 2026", "Slide/Label", "Brand/Accent", Json::object()));
    TPL_DO(tpl_text_node(kit, words, "A summer on the ridge", "Slide/Title", "Text/On brand", tpl_slides_wrap_props()));
    TPL_DO(tpl_text_node(kit, words, "What 4,200 clubs walked, and what we learned from them", "Slide/Body",
                         "Text/On brand", wrap_with(Json{{"opacity", 0.8}})));
    TPL_DO(tpl_landscape_picture(kit, content, "Picture", 640, 720, Json{{"cornerRadius", 48}}));
    return {};
}

CmdStatus tpl_slide_agenda(TemplateKit& kit, NodeId page, NodeId footer) {
    TPL_LET(content, tpl_slide_frame(kit, page, "2 Agenda", 1, false, footer));
    TPL_DO(tpl_text_node(kit, content, "Today", "Slide/Heading", "Text/Primary", Json::object()));
    TPL_LET(list, tpl_auto_layout_frame(kit, "frame", content, "List", "vertical", 0, 0, Json{{"sizingH", "fill"}}));
    // Each string serves twice, as the row's layer name and as its visible text.
    static constexpr std::string_view kItems[] = {"The season in numbers", "What walkers asked for",
                                                  "What we are building next", "Questions"};
    // The list has no gap of its own: the 28 px paddings space the rows, and each row's border
    // separates it from its neighbour. A one-line row is 28 + 58 + 28 = 114 high.
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        TPL_LET(row, tpl_auto_layout_frame(kit, "frame", list, kItems[i], "horizontal", 48, Json::array({28, 0, 28, 0}),
                                           Json{{"sizingH", "fill"},
                                                {"crossAlign", "center"},
                                                {"stroke", "Border/Default"},
                                                {"strokeSides", Json::array({0, 0, 1, 0})}}));
        // Counts from one and pads to two digits, so i = 0 gives "01".
        TPL_DO(tpl_text_node(kit, row, fmt::format("{:02}", i + 1), "Slide/Body", "Brand/Primary", Json::object()));
        TPL_DO(tpl_text_node(kit, row, kItems[i], "Slide/Body", "Text/Primary", Json{{"sizingH", "fill"}}));
    }
    return {};
}

CmdStatus tpl_slide_figure(TemplateKit& kit, NodeId page, NodeId footer) {
    TPL_LET(content, tpl_slide_frame(kit, page, "3 Figure", 2, false, footer));
    // Narrows the gap from the 48 set by tpl_slide_frame, so the figure and its sentence read as
    // one block.
    TPL_DO(tpl_node_set(kit, content, Json{{"gap", 8}}));
    TPL_DO(tpl_text_node(kit, content, "38,000", "Slide/Figure", "Brand/Primary", Json::object()));
    // The text fills the width but stops at 1100 of the 1680 available, which keeps the lines
    // short under the figure.
    TPL_DO(tpl_text_node(kit, content, "routes shared between June and September: three times as many as last summer",
                         "Slide/Body", "Text/Secondary", wrap_with(Json{{"maxWidth", 1100}})));
    return {};
}

CmdStatus tpl_slide_chart(TemplateKit& kit, NodeId page, NodeId footer) {
    TPL_LET(content, tpl_slide_frame(kit, page, "4 Chart", 3, false, footer));
    TPL_DO(tpl_node_set(kit, content, Json{{"layout", "horizontal"}, {"gap", 96}, {"crossAlign", "center"}}));
    // The words keep a fixed width so that the card beside them, which is set to fill, takes the
    // remainder of the row.
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", content, "Words", "vertical", 32, 0,
                                         Json{{"sizingH", "fixed"}, {"width", 620}}));
    TPL_DO(tpl_text_node(kit, words, "Walks peaked in week eight", "Slide/Heading", "Text/Primary", tpl_slides_wrap_props()));
    TPL_DO(tpl_text_node(kit, words, "The long weekend filled every guided walk. Weeks nine and ten held most of it.",
                         "Slide/Body", "Text/Secondary", tpl_slides_wrap_props()));
    TPL_LET(card, tpl_auto_layout_frame(kit, "frame", content, "Walks per week", "vertical", 24, 48,
                                        Json{{"fill", "Surface/Page"},
                                             {"cornerRadius", 40},
                                             {"sizingH", "fill"},
                                             {"sizingV", "fixed"},
                                             {"height", 640}}));
    TPL_DO(tpl_text_node(kit, card, "Walks per week", "Slide/Label", "Text/Primary", Json::object()));
    return tpl_bar_chart(kit, card, 900, 440, kWeeks, "Slide/Label");
}

CmdStatus tpl_slide_closing(TemplateKit& kit, NodeId page) {
    TPL_LET(content, tpl_slide_frame(kit, page, "5 Closing", 4, true, std::nullopt));
    // Content stays vertical here, unlike on the title slide; only its gap changes, from 48 to 24.
    TPL_DO(tpl_node_set(kit, content, Json{{"gap", 24}}));
    TPL_DO(tpl_icon(kit, "frame", content, kMountainIcon, 0, 0, 96, "Brand/Accent"));
    TPL_DO(tpl_text_node(kit, content, "Thank you", "Slide/Title", "Text/On brand", Json::object()));
    TPL_DO(tpl_text_node(kit, content, "Questions and routes to hello@ridgeline.example.org", "Slide/Body", "Text/On brand",
                         Json{{"opacity", 0.8}}));
    return {};
}

// Stops at the first step that fails and returns its error; what was made before stays in the
// document.
CmdStatus tpl_build_slides(TemplateKit& kit) {
    TPL_DO(tpl_standard_styles(kit));
    TPL_DO(tpl_text_style(kit, kSlideText));
    TPL_DO(tpl_rename_page(kit, "Slides"));
    // The id is taken before the second page is added, so the slides go to this page whichever
    // page is current afterwards.
    TPL_LET(slides, kit_current_page(kit));
    TPL_LET(components, tpl_add_page(kit, "Components"));
    // Must come before the agenda, figure and chart slides, which place instances of this
    // component by its id.
    TPL_LET(footer, tpl_slides_footer(kit, components));
    TPL_DO(tpl_slide_title(kit, slides));
    TPL_DO(tpl_slide_agenda(kit, slides, footer));
    TPL_DO(tpl_slide_figure(kit, slides, footer));
    TPL_DO(tpl_slide_chart(kit, slides, footer));
    return tpl_slide_closing(kit, slides);
}

}  // namespace zelto
