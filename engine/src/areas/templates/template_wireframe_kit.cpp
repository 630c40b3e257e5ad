// The wireframe kit template: greyscale components and two example screens made of their instances.
#include "areas/templates/template_wireframe_kit.hpp"

#include "areas/templates/template_builders.hpp"
#include "areas/templates/template_components.hpp"
#include "areas/templates/template_draw.hpp"
#include "areas/templates/template_try.hpp"

namespace zelto {

namespace {

// The builders below name these colours in their `fill` and `stroke` props and in their text
// calls, so a renamed row has to be renamed there too. tpl_build_wireframe_kit registers the rows
// before it makes its first node.
constexpr PaintStyleRow kWirePaint[] = {
    {"Wire/Ink", "#2B2B2B"}, {"Wire/Mid", "#8A8A8A"}, {"Wire/Line", "#C4C4C4"}, {"Wire/Fill", "#EBEBEB"}, {"Wire/Paper", "#FFFFFF"},
};

}  // namespace

// The span views an array of static storage, so a caller may hold on to it.
std::span<const PaintStyleRow> tpl_wire_paint_styles() { return kWirePaint; }

Json tpl_fill_width_props() { return Json{{"sizingH", "fill"}}; }

// The spot lists its gap first: WireSpot{8, 300, 120} is a gap of 8 at x 300, y 120. The gap goes
// to the layout, while x and y become props that the caller's own are merged over.
KitId tpl_wire_component_frame(TemplateKit& kit, NodeId parent, std::string_view name, std::string_view direction,
                               WireSpot spot, Json padding, Json props) {
    return tpl_auto_layout_frame(kit, "component", parent, name, direction, spot.gap, std::move(padding),
                                 tpl_merge_props(Json{{"x", tpl_num(spot.x)}, {"y", tpl_num(spot.y)}}, std::move(props)));
}

// No gap and no padding, so the screen's children stack flush from edge to edge, and inner spacing
// is left to the content frame each screen adds. Only x is given, since the screens stand side by
// side on the page.
KitId tpl_wire_screen_frame(TemplateKit& kit, NodeId page, std::string_view name, double x, double width, double height) {
    return tpl_auto_layout_frame(kit, "frame", page, name, "vertical", 0, 0,
                                 tpl_merge_props(tpl_fixed_frame_props("Wire/Paper", "Wire/Line", width, height),
                                                 Json{{"x", tpl_num(x)}}));
}

// Starts as a 120 × 8 bar, and the caller's props are merged over that: {"width", 150} changes the
// length alone. A radius of 4 is half the height, which makes the ends round.
KitId tpl_wire_line(TemplateKit& kit, NodeId parent, Json props) {
    return tpl_sized_node(kit, "rectangle", parent, "Line", TplRect{0, 0, 120, 8},
                          tpl_merge_props(Json{{"fill", "Wire/Line"}, {"cornerRadius", 4}}, std::move(props)));
}

// Makes one component per kind, joins them into a variant set, then ties one "Label" property to
// the text of both. The set can only be made once its variants exist, and the property needs the
// set's id. The returned id is the set's, not that of either variant.
KitId tpl_wire_button_set(TemplateKit& kit, NodeId page) {
    struct Kind {
        std::string_view name, fill, text;
    };
    // The two kinds swap ink and paper between fill and text; the ink stroke is shared, so the
    // paper-filled button still shows an edge.
    static constexpr Kind kKinds[] = {{"Primary", "Wire/Ink", "Wire/Paper"}, {"Secondary", "Wire/Paper", "Wire/Ink"}};
    // Entry i of both arrays belongs to kKinds[i]. The size 2 is written here and in the loop
    // bound as well as implied by the table, so a third kind means changing all of them.
    NodeId variants[2] = {}, texts[2] = {};
    for (std::size_t i = 0; i < 2; ++i) {
        // The name has the form property=value: "Kind=Secondary" is what an instance selects with
        // {"Kind", "Secondary"}. The x of 140 × i puts the variants at 0 and 140.
        TPL_LET(variant, tpl_wire_component_frame(kit, page, "Kind=" + std::string(kKinds[i].name), "horizontal",
                                                  WireSpot{8, 140.0 * static_cast<double>(i), 0}, Json::array({10, 18, 10, 18}),
                                                  Json{{"fill", kKinds[i].fill},
                                                       {"stroke", "Wire/Ink"},
                                                       {"strokeWeight", 1},
                                                       {"cornerRadius", 6},
                                                       {"mainAlign", "center"},
                                                       {"crossAlign", "center"}}));
        TPL_LET(text, tpl_text_node(kit, variant, "Button", "Label/M", kKinds[i].text, Json::object()));
        variants[i] = variant;
        texts[i] = text;
    }
    TPL_LET(set, tpl_combine_variants(kit, "Button", variants, Json::object()));
    // `texts` runs parallel to `variants`, so one label given to an instance works whichever kind
    // it shows.
    TPL_DO(tpl_component_text_props(kit, set, "Label", "Button", texts));
    return set;
}

// The label sits above a bordered field that fills the fixed width of 260. Both texts are exposed
// as properties, which is how the phone screen turns them into "Search" and "Type to search".
KitId tpl_wire_input(TemplateKit& kit, NodeId page) {
    TPL_LET(input, tpl_wire_component_frame(kit, page, "Input", "vertical", WireSpot{6, 0, 120}, 0,
                                            Json{{"sizingH", "fixed"}, {"width", 260}}));
    TPL_LET(label, tpl_text_node(kit, input, "Label", "Label/S", "Wire/Ink", Json::object()));
    TPL_LET(field, tpl_auto_layout_frame(kit, "frame", input, "Field", "horizontal", 8, Json::array({10, 12, 10, 12}),
                                         Json{{"fill", "Wire/Paper"},
                                              {"stroke", "Wire/Mid"},
                                              {"strokeWeight", 1},
                                              {"cornerRadius", 6},
                                              {"sizingH", "fill"}}));
    TPL_LET(placeholder, tpl_text_node(kit, field, "Placeholder", "Body/M", "Wire/Mid", Json::object()));
    // The properties come last because they need the ids of the component and of the text node
    // they drive. Their names are what instances pass as keys.
    TPL_DO(tpl_component_text_prop(kit, input, "Label", "Label", label));
    TPL_DO(tpl_component_text_prop(kit, input, "Placeholder", "Placeholder", placeholder));
    return input;
}

// A placeholder picture: a grey box crossed by its two diagonals.
KitId tpl_wire_image(TemplateKit& kit, NodeId page) {
    TPL_LET(image, tpl_sized_node(kit, "component", page, "Image", TplRect{0, 220, 240, 160},
                                  Json{{"fill", "Wire/Fill"}, {"stroke", "Wire/Line"}, {"strokeWeight", 1}, {"clip", true}}));
    // The paths run corner to corner of the 240 × 160 box above and must change with it.
    for (std::string_view path : {"M0 0 L240 160", "M240 0 L0 160"}) {
        TPL_LET(cross, tpl_stroked_vector(kit, image, "Cross", path, "Wire/Line", 1));
        // Scale constraints let the cross follow the box when an instance is resized, as the
        // desktop screen does with 520 × 300. Without them the lines would no longer meet the
        // corners.
        TPL_DO(tpl_node_set(kit, cross, Json{{"constraints", tpl_scale_constraints()}}));
    }
    return image;
}

KitId tpl_wire_paragraph(TemplateKit& kit, NodeId page) {
    TPL_LET(paragraph, tpl_wire_component_frame(kit, page, "Paragraph", "vertical", WireSpot{8, 300, 120}, 0,
                                                Json{{"sizingH", "fixed"}, {"width", 240}}));
    // The first two bars fill the width and so widen with an instance, while the last stays at 150
    // of the component's 240, like the short last line of a paragraph.
    TPL_DO(tpl_wire_line(kit, paragraph, tpl_fill_width_props()));
    TPL_DO(tpl_wire_line(kit, paragraph, tpl_fill_width_props()));
    TPL_DO(tpl_wire_line(kit, paragraph, Json{{"width", 150}}));
    return paragraph;
}

KitId tpl_wire_avatar(TemplateKit& kit, NodeId page) {
    // The component has no fill of its own, so only the circle inside it is seen.
    TPL_LET(avatar, tpl_sized_node(kit, "component", page, "Avatar", TplRect{300, 0, 40, 40},
                                   Json{{"fills", Json::array()}, {"clip", false}}));
    TPL_DO(tpl_sized_node(kit, "ellipse", avatar, "Circle", TplRect{0, 0, 40, 40},
                          Json{{"fill", "Wire/Fill"}, {"stroke", "Wire/Mid"}, {"strokeWeight", 1},
                               {"constraints", tpl_scale_constraints()}}));
    return avatar;
}

// A row of avatar, words and chevron, in that order because the layout places children as they are
// added. The width of 342 is the phone's 390 less the 24 of padding on either side of its content.
KitId tpl_wire_list_item(TemplateKit& kit, NodeId page, NodeId avatar) {
    TPL_LET(item, tpl_wire_component_frame(kit, page, "List item", "horizontal", WireSpot{12, 0, 420}, Json::array({12, 0, 12, 0}),
                                           Json{{"sizingH", "fixed"},
                                                {"width", 342},
                                                {"crossAlign", "center"},
                                                {"stroke", "Wire/Line"},
                                                {"strokeSides", Json::array({0, 0, 1, 0})}}));
    TPL_DO(tpl_instance(kit, avatar, item, Json::object(), Json::object()));
    // Filling the rest of the row pushes the chevron to the far end: 342 less the avatar's 40, the
    // chevron's 20 and two gaps of 12 leaves 258, enough for the 160 bar below the title.
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", item, "Words", "vertical", 8, 0, tpl_fill_width_props()));
    TPL_LET(title, tpl_text_node(kit, words, "List item", "Label/M", "Wire/Ink", Json::object()));
    TPL_DO(tpl_wire_line(kit, words, Json{{"width", 160}}));
    TPL_DO(tpl_icon_frame(kit, item, IconRow{"Chevron right", "M9 6 L15 12 L9 18"}, 20, "Wire/Mid"));
    TPL_DO(tpl_component_text_prop(kit, item, "Title", "List item", title));
    return item;
}

// Built from instances of three earlier components, so their ids must be real by the time this
// runs. Only the title is exposed as a property; the button's label is settled here.
KitId tpl_wire_card(TemplateKit& kit, NodeId page, NodeId image, NodeId paragraph, NodeId button) {
    TPL_LET(card, tpl_wire_component_frame(kit, page, "Card", "vertical", WireSpot{14, 400, 220}, 14,
                                           Json{{"fill", "Wire/Paper"},
                                                {"stroke", "Wire/Line"},
                                                {"strokeWeight", 1},
                                                {"cornerRadius", 8},
                                                {"sizingH", "fixed"},
                                                {"width", 280}}));
    // The first object sets component properties and the second the instance's own layout. The
    // picture takes the card's inner width and a height of 132 in place of its usual 160.
    TPL_DO(tpl_instance(kit, image, card, Json::object(), Json{{"sizingH", "fill"}, {"height", 132}}));
    TPL_LET(title, tpl_text_node(kit, card, "Card title", "Heading/S", "Wire/Ink", Json::object()));
    TPL_DO(tpl_instance(kit, paragraph, card, Json::object(), tpl_fill_width_props()));
    TPL_DO(tpl_instance(kit, button, card, Json{{"Kind", "Secondary"}, {"Label", "Action"}}, Json::object()));
    TPL_DO(tpl_component_text_prop(kit, card, "Title", "Card title", title));
    return card;
}

// With spaceBetween the three children spread out: logo at one end, links between, button at the
// other. The width of 1280 equals the desktop screen's.
KitId tpl_wire_nav_bar(TemplateKit& kit, NodeId page, NodeId button) {
    TPL_LET(bar, tpl_wire_component_frame(kit, page, "Navigation bar", "horizontal", WireSpot{24, 0, 620},
                                          Json::array({16, 40, 16, 40}),
                                          Json{{"fill", "Wire/Paper"},
                                               {"sizingH", "fixed"},
                                               {"width", 1280},
                                               {"mainAlign", "spaceBetween"},
                                               {"crossAlign", "center"},
                                               {"stroke", "Wire/Line"},
                                               {"strokeSides", Json::array({0, 0, 1, 0})}}));
    TPL_DO(tpl_sized_node(kit, "rectangle", bar, "Logo", TplRect{0, 0, 36, 36}, Json{{"fill", "Wire/Ink"}, {"cornerRadius", 8}}));
    TPL_LET(links, tpl_auto_layout_frame(kit, "frame", bar, "Links", "horizontal", 36, 0, Json::object()));
    // TPL_DO is a single statement and can be a loop body without braces. TPL_LET expands to
    // several and could not.
    for (int i = 0; i < 4; ++i) TPL_DO(tpl_text_node(kit, links, "Link", "Label/M", "Wire/Mid", Json::object()));
    TPL_DO(tpl_instance(kit, button, bar, Json{{"Label", "Action"}}, Json::object()));
    return bar;
}

// Four tabs share the width evenly: 390 less 12 of padding on each side is 366, or 91.5 each with
// no gap. The first is drawn as the selected one, with a darker icon and text.
KitId tpl_wire_tab_bar(TemplateKit& kit, NodeId page) {
    TPL_LET(bar, tpl_wire_component_frame(kit, page, "Tab bar", "horizontal", WireSpot{0, 0, 510}, Json::array({10, 12, 26, 12}),
                                          Json{{"fill", "Wire/Paper"},
                                               {"sizingH", "fixed"},
                                               {"width", 390},
                                               {"stroke", "Wire/Line"},
                                               {"strokeSides", Json::array({1, 0, 0, 0})}}));
    for (int i = 0; i < 4; ++i) {
        TPL_LET(tab, tpl_auto_layout_frame(kit, "frame", bar, "Tab", "vertical", 6, 0,
                                           Json{{"sizingH", "fill"}, {"crossAlign", "center"}}));
        TPL_DO(tpl_sized_node(kit, "rectangle", tab, "Icon", TplRect{0, 0, 24, 24},
                              Json{{"fill", i == 0 ? "Wire/Ink" : "Wire/Line"}, {"cornerRadius", 6}}));
        TPL_DO(tpl_text_node(kit, tab, "Tab", "Label/S", i == 0 ? "Wire/Ink" : "Wire/Mid", Json::object()));
    }
    return bar;
}

// The order of calls is the order on screen, from top to bottom.
CmdStatus tpl_wire_phone_list(TemplateKit& kit, NodeId page, const WireKitComponents& c) {
    TPL_LET(screen, tpl_wire_screen_frame(kit, page, "Phone · List", 0, 390, 844));
    // Filling the height as well as the width makes the content take what the tab bar leaves,
    // which holds the bar at the bottom edge of the 844.
    TPL_LET(content, tpl_auto_layout_frame(kit, "frame", screen, "Content", "vertical", 20, Json::array({56, 24, 24, 24}),
                                           Json{{"sizingH", "fill"}, {"sizingV", "fill"}}));
    TPL_LET(header, tpl_auto_layout_frame(kit, "frame", content, "Header", "horizontal", 12, 0,
                                          Json{{"sizingH", "fill"}, {"mainAlign", "spaceBetween"}, {"crossAlign", "center"}}));
    TPL_DO(tpl_text_node(kit, header, "Screen title", "Heading/M", "Wire/Ink", Json::object()));
    TPL_DO(tpl_instance(kit, c.avatar, header, Json::object(), Json::object()));
    TPL_DO(tpl_instance(kit, c.input, content, Json{{"Label", "Search"}, {"Placeholder", "Type to search"}},
                        tpl_fill_width_props()));
    TPL_LET(list, tpl_auto_layout_frame(kit, "frame", content, "List", "vertical", 0, 0, tpl_fill_width_props()));
    for (std::string_view title : {"First item", "Second item", "Third item"})
        TPL_DO(tpl_instance(kit, c.list_item, list, Json{{"Title", title}}, tpl_fill_width_props()));
    TPL_DO(tpl_instance(kit, c.card, content, Json{{"Title", "Featured"}}, tpl_fill_width_props()));
    // A child of the screen and not of the content, so the content's padding does not inset it.
    TPL_DO(tpl_instance(kit, c.tab_bar, screen, Json::object(), tpl_fill_width_props()));
    return {};
}

// At x 470 the screen starts 80 to the right of the phone, which ends at 390.
CmdStatus tpl_wire_desktop_home(TemplateKit& kit, NodeId page, const WireKitComponents& c) {
    TPL_LET(screen, tpl_wire_screen_frame(kit, page, "Desktop · Home", 470, 1280, 900));
    TPL_DO(tpl_instance(kit, c.nav_bar, screen, Json::object(), tpl_fill_width_props()));
    TPL_LET(content, tpl_auto_layout_frame(kit, "frame", screen, "Content", "vertical", 48, Json::array({56, 80, 56, 80}),
                                           Json{{"sizingH", "fill"}, {"sizingV", "fill"}}));
    TPL_LET(hero, tpl_auto_layout_frame(kit, "frame", content, "Hero", "horizontal", 64, 0,
                                        Json{{"sizingH", "fill"}, {"crossAlign", "center"}}));
    // The content is 1280 less twice 80, so 1120 wide. The picture's 520 and the gap of 64 leave
    // 536 for the words.
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", hero, "Words", "vertical", 24, 0, tpl_fill_width_props()));
    // The width is fixed by the fill, so a long headline wraps and the text grows in height.
    TPL_DO(tpl_text_node(kit, words, "Headline goes here", "Display", "Wire/Ink",
                         Json{{"sizingH", "fill"}, {"textAutoResize", "height"}}));
    TPL_DO(tpl_instance(kit, c.paragraph, words, Json::object(), tpl_fill_width_props()));
    TPL_LET(actions, tpl_auto_layout_frame(kit, "frame", words, "Actions", "horizontal", 12, 0, Json::object()));
    TPL_DO(tpl_instance(kit, c.button, actions, Json{{"Label", "Primary action"}}, Json::object()));
    TPL_DO(tpl_instance(kit, c.button, actions, Json{{"Kind", "Secondary"}, {"Label", "Secondary"}}, Json::object()));
    TPL_DO(tpl_instance(kit, c.image, hero, Json::object(), Json{{"width", 520}, {"height", 300}}));
    TPL_LET(cards, tpl_auto_layout_frame(kit, "frame", content, "Cards", "horizontal", 24, 0, tpl_fill_width_props()));
    // Four cards in 1120 with three gaps of 24 come to 262 each, narrower than the component's own
    // 280, so the fill override is needed for them to fit.
    for (std::string_view title : {"First card", "Second card", "Third card", "Fourth card"})
        TPL_DO(tpl_instance(kit, c.card, cards, Json{{"Title", title}}, tpl_fill_width_props()));
    return {};
}

// Goes from styles to components to screens, since each stage refers to the one before by name or
// id. A failed step returns at once, and what was already made stays in the kit for the caller to
// drop.
CmdStatus tpl_build_wireframe_kit(TemplateKit& kit) {
    TPL_DO(tpl_paint_style(kit, kWirePaint));
    TPL_DO(tpl_text_style(kit, tpl_standard_text_styles()));
    TPL_DO(tpl_rename_page(kit, "Wireframes"));
    // Read before the second page is added, so the id is that of the page just renamed, whichever
    // page is current afterwards. The screens are drawn there at the end.
    TPL_LET(wireframes, kit_current_page(kit));
    TPL_LET(p, tpl_add_page(kit, "Components"));
    WireKitComponents c{};
    TPL_LET(button, tpl_wire_button_set(kit, p));
    TPL_LET(input, tpl_wire_input(kit, p));
    TPL_LET(image, tpl_wire_image(kit, p));
    TPL_LET(paragraph, tpl_wire_paragraph(kit, p));
    TPL_LET(avatar, tpl_wire_avatar(kit, p));
    // The list item needs the avatar, the card needs image, paragraph and button, and the
    // navigation bar needs the button. Moving one of these above what it uses would leave no id to
    // pass.
    TPL_LET(list_item, tpl_wire_list_item(kit, p, avatar));
    TPL_LET(card, tpl_wire_card(kit, p, image, paragraph, button));
    TPL_LET(nav_bar, tpl_wire_nav_bar(kit, p, button));
    TPL_LET(tab_bar, tpl_wire_tab_bar(kit, p));
    // Filled by position. The nine fields share one type, so two swapped entries would still
    // compile and put the wrong component on a screen.
    c = {button, input, image, paragraph, avatar, list_item, card, nav_bar, tab_bar};
    TPL_DO(tpl_wire_phone_list(kit, wireframes, c));
    return tpl_wire_desktop_home(kit, wireframes, c);
}

}  // namespace zelto
