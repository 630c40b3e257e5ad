// The landing page template: a product page for walking clubs, on the desktop and on the phone.
#include "areas/templates/template_landing_page.hpp"

#include "areas/templates/template_blocks.hpp"
#include "areas/templates/template_builders.hpp"
#include "areas/templates/template_draw.hpp"
#include "areas/templates/template_styles.hpp"
#include "areas/templates/template_try.hpp"

namespace zelto {

namespace {

// Builds one walking-club product page as two frames, 1440 wide for the desktop and 390 wide for
// the phone, from the same band functions. tpl_build_landing_page registers the text styles first,
// since the bands refer to them by name, then runs tpl_landing_page_frame once per frame. That
// function adds seven bands in reading order to a vertical frame that grows with them. A band asks
// tpl_landing_section for a full-width strip and puts its content in the inner container it gets
// back, with the phone flag choosing direction, gaps and some sizes. Repeated content such as
// features and figures comes from the tables at the top.
constexpr TextStyleRow kDisplayXl[] = {{"Display/XL", "Bold", 64, 72}};
// The initials are typed by hand, not worked out from the name, so the two have to change
// together. tpl_landing_quote shows both.
constexpr std::string_view kLandingPerson = "Maren Holst", kLandingInitials = "MH";

struct LandingFeature {
    std::string_view title;
    IconRow icon;
    std::string_view body;
};

// One card per row, in this order. The sentence under the features heading says "Three things", so
// adding or removing a row means editing that text too.
constexpr LandingFeature kLandingFeatures[] = {
    {"Routes everyone can edit",
     {"Layers", "M12 4 L20 8.5 L12 13 L4 8.5 Z M4 12.5 L12 17 L20 12.5 M4 16.5 L12 21 L20 16.5"},
     "Draw a route once and let the whole club adjust it. Every change is kept, so nothing is lost."},
    {"Ready without signal",
     {"Download", "M12 4 V15 M7 10.5 L12 15.5 L17 10.5 M5 20 H19"},
     "Maps, notes and meeting points are saved to each phone before you leave the car park."},
    {"Plans that fit the day",
     {"Clock", "M4 12 a8 8 0 1 0 16 0 a8 8 0 1 0 -16 0 M12 7.5 V12 L15 14"},
     "Sunrise, daylight and pace are worked out for you, with a turnaround time you can trust."},
};

struct LandingFigure {
    std::string_view value, label;
};

// The label is used twice by tpl_landing_figures, as the visible caption and as the name of the
// column's layer.
constexpr LandingFigure kLandingFigures[] = {
    {"4,200", "Clubs planning together"}, {"38k", "Routes shared"}, {"96%", "Walks finished on time"}, {"12", "Languages"}};

// A one-sided rule: weights top, right, bottom, left.
Json rule(int top, int bottom) {
    // The navigation passes rule(0, 1), which gives [0, 0, 1, 0] and a line under the bar; the
    // footer passes rule(1, 0), which gives [1, 0, 0, 0] and a line above it.
    return Json{{"stroke", "Border/Default"}, {"strokeSides", Json::array({top, 0, bottom, 0})}};
}

// Centring works inside the text's own box, so the box has to fill its parent first; a box that
// hugged one line would leave nothing to centre in. The height then follows the wrapped lines.
Json centred_text() {
    return Json{{"sizingH", "fill"}, {"textAutoResize", "height"}, {"textAlign", "center"}};
}

CmdStatus navigation(TemplateKit& kit, NodeId frame, bool phone) {
    TPL_LET(c, tpl_landing_section(kit, frame, "Navigation", phone, "horizontal", {20, 20, 24}, rule(0, 1)));
    // These go on the container, not into the section call, because the props given to
    // tpl_landing_section land on the outer strip. With spaceBetween the phone's two children sit
    // at opposite edges, and the desktop's three share the free space equally between them.
    TPL_DO(tpl_node_set(kit, c, Json{{"mainAlign", "spaceBetween"}, {"crossAlign", "center"}}));
    TPL_DO(tpl_landing_logo(kit, c));
    // The phone bar ends here with the logo and a menu icon. Links and actions are added to the
    // desktop only, so anything both should show has to go above this test.
    if (phone) {
        TPL_DO(tpl_icon(kit, "frame", c, IconRow{"Menu", "M4 7 H20 M4 12 H20 M4 17 H20"}, 0, 0, 24, "Text/Primary"));
        return {};
    }
    TPL_LET(links, tpl_auto_layout_frame(kit, "frame", c, "Links", "horizontal", 36, 0, Json::object()));
    for (std::string_view link : {"Product", "Pricing", "Stories", "Help"})
        TPL_DO(tpl_text_node(kit, links, link, "Label/M", "Text/Secondary", Json::object()));
    TPL_LET(actions, tpl_auto_layout_frame(kit, "frame", c, "Actions", "horizontal", 20, 0, Json{{"crossAlign", "center"}}));
    TPL_DO(tpl_text_node(kit, actions, "Sign in", "Label/M", "Text/Primary", Json::object()));
    TPL_DO(tpl_label_pill(kit, actions, "Start free", "Label/M", "Text/On brand", "Brand/Primary", 10, 18, 12));
    return {};
}

CmdStatus hero(TemplateKit& kit, NodeId frame, bool phone) {
    // The gap is chosen here for each width because tpl_landing_section scales only the padding.
    // On the desktop the words fill what the picture leaves: 1120 - 72 - 520 = 528.
    TPL_LET(c, tpl_landing_section(kit, frame, "Hero", phone, phone ? "vertical" : "horizontal",
                                   {88, 88, phone ? 32.0 : 72.0}, Json::object()));
    TPL_DO(tpl_node_set(kit, c, Json{{"crossAlign", "center"}}));
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", c, "Words", "vertical", 24, 0, Json{{"sizingH", "fill"}}));
    TPL_DO(tpl_label_pill(kit, words, "New · Shared trail maps", "Label/S", "Brand/Primary", "Brand/Soft", 6, 12, 999));
    TPL_LET(headline, tpl_auto_layout_frame(kit, "frame", words, "Headline", "vertical", 16, 0, Json{{"sizingH", "fill"}}));
    // "Display/XL" is not part of this call: tpl_build_landing_page registers it from kDisplayXl
    // before any frame is built.
    TPL_DO(tpl_text_fill_width(kit, headline, "Plan every walk together", phone ? "Display" : "Display/XL", "Text/Primary"));
    TPL_DO(tpl_text_fill_width(kit, headline,
                               "Ridgeline Studio keeps your club's routes, maps and meeting points in one place, so the "
                               "only thing left to decide is who brings the flask.",
                               "Body/L", "Text/Secondary"));
    TPL_LET(actions, tpl_auto_layout_frame(kit, "frame", words, "Actions", "horizontal", 12, 0, Json::object()));
    TPL_DO(tpl_landing_button(kit, actions, "Start free", true));
    TPL_DO(tpl_landing_button(kit, actions, "Watch the tour", false));
    TPL_DO(tpl_text_node(kit, words, "Free for clubs of up to ten people", "Body/S", "Text/Secondary", Json::object()));
    // The phone picture starts at 350, which is the 390 frame less 20 on each side, and also fills
    // the width so it follows the column. The desktop picture has no fill, so it keeps its 520 and
    // the words take the rest.
    if (phone)
        TPL_DO(tpl_landscape_picture(kit, c, "Picture", 350, 260, Json{{"cornerRadius", 24}, {"sizingH", "fill"}}));
    else
        TPL_DO(tpl_landscape_picture(kit, c, "Picture", 520, 420, Json{{"cornerRadius", 32}}));
    return {};
}

CmdStatus features(TemplateKit& kit, NodeId frame, bool phone) {
    TPL_LET(c, tpl_landing_section(kit, frame, "Features", phone, "vertical", {88, 88, 48}, Json{{"fill", "Surface/Page"}}));
    TPL_DO(tpl_node_set(kit, c, Json{{"crossAlign", "center"}}));
    // The heading stops growing at 640, so the container's crossAlign is what centres it: on the
    // desktop (1120 - 640) / 2 = 240 stays free on each side. On the phone the container is 350
    // wide and the cap is never reached.
    TPL_LET(heading, tpl_auto_layout_frame(kit, "frame", c, "Heading", "vertical", 12, 0,
                                           Json{{"sizingH", "fill"}, {"maxWidth", 640}, {"crossAlign", "center"}}));
    TPL_DO(tpl_text_node(kit, heading, "Everything the day needs", "Heading/L", "Text/Primary", centred_text()));
    TPL_DO(tpl_text_node(kit, heading, "Three things walking clubs told us they were tired of doing by hand.", "Body/L",
                         "Text/Secondary", centred_text()));
    // Cards fill their share of the row. On the desktop that is (1120 - 2 * 24) / 3, about 357
    // each; stacked on the phone each takes the full 350.
    TPL_LET(cards, tpl_auto_layout_frame(kit, "frame", c, "Cards", phone ? "vertical" : "horizontal", 24, 0,
                                         Json{{"sizingH", "fill"}}));
    for (const LandingFeature& f : kLandingFeatures) {
        TPL_LET(card, tpl_auto_layout_frame(kit, "frame", cards, f.title, "vertical", 16, 28,
                                            Json{{"fill", "Surface/Card"}, {"cornerRadius", 24}, {"sizingH", "fill"},
                                                 {"effects", tpl_card_shadow()}}));
        TPL_LET(tile, tpl_placeholder_tile(kit, card, 48, 14));
        TPL_DO(tpl_icon(kit, "frame", tile, f.icon, 0, 0, 24, "Brand/Primary"));
        TPL_LET(words, tpl_auto_layout_frame(kit, "frame", card, "Words", "vertical", 8, 0, Json{{"sizingH", "fill"}}));
        TPL_DO(tpl_text_fill_width(kit, words, f.title, "Heading/S", "Text/Primary"));
        TPL_DO(tpl_text_fill_width(kit, words, f.body, "Body/M", "Text/Secondary"));
    }
    return {};
}

}  // namespace

// Two nested frames do the work: the outer strip carries the padding, fill and rule across the
// whole page, and the inner one holds the content. The returned id is the inner frame, so props
// reach the strip, while alignment of the content has to be set afterwards with tpl_node_set.
KitId tpl_landing_section(TemplateKit& kit, NodeId parent, std::string_view name, bool phone, std::string_view direction,
                          LandingSpacing spacing, Json props) {
    // Only top and bottom use scale. A band with {88, 88, 28} gets 44 above and below on the phone
    // but keeps its gap of 28.
    const double side = phone ? 20 : 40, scale = phone ? 0.5 : 1;
    // The crossAlign of center keeps the capped container in the middle: the desktop strip offers
    // 1440 - 2 * 40 = 1360, so 120 is left over on each side of the 1120. A strip given no fill
    // ends up with empty fills, and the page frame's own fill shows through.
    TPL_LET(section, tpl_auto_layout_frame(
                         kit, "frame", parent, name, "vertical", 0,
                         Json::array({tpl_num(spacing.top * scale), side, tpl_num(spacing.bottom * scale), side}),
                         tpl_merge_props(Json{{"sizingH", "fill"}, {"crossAlign", "center"}}, std::move(props))));
    return tpl_auto_layout_frame(kit, "frame", section, "Container", direction, spacing.gap, 0,
                                 Json{{"sizingH", "fill"}, {"maxWidth", 1120}});
}

// The navigation and the footer both call this, so a change here shows in four places across the
// two frames.
KitId tpl_landing_logo(TemplateKit& kit, NodeId parent) {
    TPL_LET(logo, tpl_auto_layout_frame(kit, "frame", parent, "Logo", "horizontal", 8, 0, Json{{"crossAlign", "center"}}));
    TPL_DO(tpl_icon(kit, "frame", logo, kMountainIcon, 0, 0, 24, "Brand/Primary"));
    TPL_DO(tpl_text_node(kit, logo, "Ridgeline Studio", "Heading/S", "Text/Primary", Json::object()));
    return logo;
}

// The flag changes only the two colours; the padding and shape numbers stay the same, so a primary
// and a secondary button match when placed side by side in the hero.
KitId tpl_landing_button(TemplateKit& kit, NodeId parent, std::string_view label, bool primary) {
    return tpl_label_pill(kit, parent, label, "Label/M", primary ? "Text/On brand" : "Text/Primary",
                          primary ? "Brand/Primary" : "Surface/Sunken", 14, 22, 14);
}

CmdStatus tpl_landing_figures(TemplateKit& kit, NodeId frame, bool phone) {
    TPL_LET(c, tpl_landing_section(kit, frame, "Figures", phone, phone ? "vertical" : "horizontal", {64, 64, 32},
                                   Json{{"fill", "Brand/Primary"}}));
    // The four columns share the desktop row evenly: (1120 - 3 * 32) / 4 = 256 each. A fifth row
    // in the table would narrow them to 198.4, while on the phone it only makes the stack longer.
    for (const LandingFigure& f : kLandingFigures) {
        TPL_LET(column, tpl_auto_layout_frame(kit, "frame", c, f.label, "vertical", 4, 0,
                                              Json{{"sizingH", "fill"}, {"crossAlign", "center"}}));
        TPL_DO(tpl_text_node(kit, column, f.value, "Display", "Text/On brand", Json::object()));
        TPL_DO(tpl_text_node(kit, column, f.label, "Body/M", "Text/On brand", Json{{"opacity", 0.8}}));
    }
    return {};
}

CmdStatus tpl_landing_quote(TemplateKit& kit, NodeId frame, bool phone) {
    TPL_LET(c, tpl_landing_section(kit, frame, "Quote", phone, "vertical", {88, 88, 28}, Json::object()));
    TPL_DO(tpl_node_set(kit, c, Json{{"crossAlign", "center"}}));
    // This repeats the settings of centred_text with a cap of 760 added, so a change to one does
    // not reach the other.
    TPL_DO(tpl_text_node(kit, c, kLandingQuote, "Heading/M", "Text/Primary",
                         Json{{"sizingH", "fill"}, {"maxWidth", 760}, {"textAutoResize", "height"}, {"textAlign", "center"}}));
    TPL_LET(person, tpl_auto_layout_frame(kit, "frame", c, "Person", "horizontal", 12, 0, Json{{"crossAlign", "center"}}));
    TPL_LET(avatar, tpl_placeholder_tile(kit, person, 44, 22));
    TPL_DO(tpl_text_node(kit, avatar, kLandingInitials, "Label/M", "Brand/Primary", Json::object()));
    TPL_LET(who, tpl_auto_layout_frame(kit, "frame", person, "Who", "vertical", 0, 0, Json::object()));
    TPL_DO(tpl_text_node(kit, who, kLandingPerson, "Label/M", "Text/Primary", Json::object()));
    TPL_DO(tpl_text_node(kit, who, "Walk leader, Harrow Fell Ramblers", "Body/S", "Text/Secondary", Json::object()));
    return {};
}

CmdStatus tpl_landing_call_to_action(TemplateKit& kit, NodeId frame, bool phone) {
    // The top padding is 0 because the quote band above already ends with 88, or 44 on the phone;
    // the card brings its own padding instead. The gap is 0 as the card is the container's only
    // child.
    TPL_LET(c, tpl_landing_section(kit, frame, "Call to action", phone, "vertical", {0, 88, 0}, Json::object()));
    // The tint sits on the card and not on the strip, so it is at most 1120 wide with the page
    // showing around it. Inside the padding the card leaves 1120 - 112 = 1008 on the desktop and
    // 350 - 56 = 294 on the phone.
    TPL_LET(card, tpl_auto_layout_frame(kit, "frame", c, "Card", phone ? "vertical" : "horizontal", 24, phone ? 28 : 56,
                                        Json{{"fill", "Brand/Soft"}, {"cornerRadius", 28}, {"sizingH", "fill"},
                                             {"mainAlign", "spaceBetween"}, {"crossAlign", phone ? "min" : "center"}}));
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", card, "Words", "vertical", 8, 0, Json{{"sizingH", "fill"}}));
    TPL_DO(tpl_text_fill_width(kit, words, "Take the next walk off the group chat", "Heading/L", "Text/Primary"));
    TPL_DO(tpl_text_fill_width(kit, words, "Set up your club in a couple of minutes. No card needed.", "Body/L",
                               "Text/Secondary"));
    TPL_DO(tpl_landing_button(kit, card, "Start free", true));
    return {};
}

CmdStatus tpl_landing_footer(TemplateKit& kit, NodeId frame, bool phone) {
    TPL_LET(c, tpl_landing_section(kit, frame, "Footer", phone, phone ? "vertical" : "horizontal", {32, 32, 12},
                                   rule(1, 0)));
    TPL_DO(tpl_node_set(kit, c, Json{{"mainAlign", "spaceBetween"}, {"crossAlign", phone ? "min" : "center"}}));
    TPL_DO(tpl_landing_logo(kit, c));
    TPL_DO(tpl_text_node(kit, c, "© 2026 Ridgeline Studio, an invented company", "Body/S", "Text/Secondary", Json::object()));
    return {};
}

CmdStatus tpl_landing_page_frame(TemplateKit& kit, NodeId page, std::string_view name, double x, double width, bool phone) {
    // The width is fixed but no sizingV is given, so the height keeps the hug default of
    // tpl_auto_layout_frame and follows the bands. The fixed width is what the bands' "fill" is
    // measured against.
    TPL_LET(frame, tpl_auto_layout_frame(kit, "frame", page, name, "vertical", 0, 0,
                                         Json{{"fill", "Surface/Card"}, {"stroke", "Border/Default"}, {"strokeWeight", 1},
                                              {"strokeAlign", "outside"}, {"clip", true}, {"sizingH", "fixed"},
                                              {"width", tpl_num(width)}, {"x", tpl_num(x)}}));
    // The frame is a vertical stack, so the order of these calls is the order of the bands on the
    // page.
    TPL_DO(navigation(kit, frame, phone));
    TPL_DO(hero(kit, frame, phone));
    TPL_DO(features(kit, frame, phone));
    TPL_DO(tpl_landing_figures(kit, frame, phone));
    TPL_DO(tpl_landing_quote(kit, frame, phone));
    TPL_DO(tpl_landing_call_to_action(kit, frame, phone));
    return tpl_landing_footer(kit, frame, phone);
}

CmdStatus tpl_build_landing_page(TemplateKit& kit) {
    TPL_DO(tpl_standard_styles(kit));
    // This has to come before the desktop frame, whose hero headline names "Display/XL".
    TPL_DO(tpl_text_style(kit, kDisplayXl));
    TPL_DO(tpl_rename_page(kit, "Landing page"));
    TPL_LET(page, kit_current_page(kit));
    TPL_DO(tpl_landing_page_frame(kit, page, "Desktop", 0, 1440, false));
    // The phone starts at 1540, which leaves 100 between it and the right edge of the desktop at
    // 1440.
    return tpl_landing_page_frame(kit, page, "Phone", 1540, 390, true);
}

}  // namespace zelto
