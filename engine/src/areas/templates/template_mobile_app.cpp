// The mobile app template: a trail app's four screens, its components and a prototype flow.
#include "areas/templates/template_mobile_app.hpp"

#include "areas/templates/template_blocks.hpp"
#include "areas/templates/template_builders.hpp"
#include "areas/templates/template_components.hpp"
#include "areas/templates/template_draw.hpp"
#include "areas/templates/template_styles.hpp"
#include "areas/templates/template_try.hpp"

namespace zelto {

namespace {

// Builds a trail app as four linked phone screens on one page and their shared components on
// another. tpl_build_mobile_app makes the button, trail card and tab bar first, because the
// screens place instances of them by id. Each screen function then returns its own id along with
// the layers a click can start from, and the links are added last, once both ends of every link
// exist. Component property names such as "Label", "Name" and "Current" tie the two halves
// together, so they must read the same where they are defined and where instances set them.
constexpr IconRow kChevron = {"Chevron right", "M9 6 L15 12 L9 18"};

struct MobileTab {
    std::string_view name;
    IconRow icon;
};

// The name is the caption, the layer name and the key that tpl_mobile_tab_bar compares with its
// list of active tabs. Renaming "Explore" or "Profile" here alone would leave that variant with no
// highlighted tab.
constexpr MobileTab kTabs[] = {
    {"Explore", kMountainIcon},
    {"Saved", {"Bookmark", "M7 4 H17 V20 L12 16 L7 20 Z"}},
    {"Activity", {"Chart", "M4 20 H20 M7 20 V12 M12 20 V6 M17 20 V10"}},
    {"Profile", {"User", "M8 8 a4 4 0 1 0 8 0 a4 4 0 1 0 -8 0 M4 20 C4 16.5 7.5 14.5 12 14.5 C16.5 14.5 20 16.5 20 20"}},
};

struct MobileFigure {
    std::string_view value, label;
};

struct TrailRow {
    std::string_view name, details;
};

// The first row is the one whose card opens the Trail screen, and that screen has the same trail's
// name and 8.4 km typed in separately. Reordering or editing this row means changing
// tpl_mobile_trail_screen as well.
constexpr TrailRow kTrails[] = {
    {"Cedar Hollow Loop", "8.4 km · Moderate"},
    {"Lantern Ridge", "12.1 km · Hard"},
    {"Mill Pond Walk", "3.2 km · Easy"},
};

struct MobileMenuRow {
    std::string_view label;
    IconRow icon;
};

// Each row becomes one line of the Profile menu, and the label also names the row's layer.
constexpr MobileMenuRow kMenu[] = {
    {"Saved trails", {"Bookmark", "M7 4 H17 V20 L12 16 L7 20 Z"}},
    {"Offline maps", {"Download", "M12 4 V15 M7 10.5 L12 15.5 L17 10.5 M5 20 H19"}},
    {"Notifications", {"Bell", "M6 17 V11 C6 7.5 8.5 5 12 5 C15.5 5 18 7.5 18 11 V17 M4 17 H20 M10.5 20 H13.5"}},
    {"Settings",
     {"Sliders",
      "M4 7 H10 M14 7 H20 M10 7 a2 2 0 1 0 4 0 a2 2 0 1 0 -4 0 M4 17 H8 M12 17 H20 M8 17 a2 2 0 1 0 4 0 a2 2 0 1 0 -4 0"}},
};

// Builds a new object on each call, so a caller can hand it straight to a builder that moves from
// its props.
Json fill_width() { return Json{{"sizingH", "fill"}}; }

// Adds one card per figure in the order given, so the parent's direction and gap decide the
// layout. An empty span leaves the parent as it was.
CmdStatus stat_tiles(TemplateKit& kit, NodeId parent, std::span<const MobileFigure> figures) {
    for (const MobileFigure& f : figures) TPL_DO(tpl_stat_card(kit, parent, f.value, f.label));
    return {};
}

}  // namespace

// Screens stand in a row 470 apart, so index 0 to 3 gives x = 0, 470, 940 and 1410, with 80 free
// between the 390 wide frames. Two screens with the same index would lie on top of each other. The
// height is fixed at 844, which gives the content frame a definite space to fill.
KitId tpl_mobile_screen(TemplateKit& kit, NodeId page, std::string_view name, unsigned index) {
    return tpl_auto_layout_frame(kit, "frame", page, name, "vertical", 0, 0,
                                 tpl_merge_props(tpl_fixed_frame_props("Surface/Page", "Border/Default", 390, 844),
                                                 Json{{"x", 470 * index}}));
}

// Filling the height makes this frame take whatever the screen's other stacked layers leave, which
// is why a tab bar added after it ends up at the bottom. The sides leave 390 - 2 * 24 = 342 for
// content. The top differs by screen: 32 or 24 below a picture, 56 or 72 where the screen starts
// with text.
KitId tpl_mobile_content(TemplateKit& kit, NodeId parent, double gap, double top) {
    return tpl_auto_layout_frame(kit, "frame", parent, "Content", "vertical", gap, Json::array({tpl_num(top), 24, 24, 24}),
                                 Json{{"sizingH", "fill"}, {"sizingV", "fill"}});
}

KitId tpl_mobile_button(TemplateKit& kit, NodeId page) {
    // The instances are stretched to the column's width, far wider than their label, so mainAlign
    // has to be center for the label to stay in the middle.
    TPL_LET(button, tpl_auto_layout_frame(kit, "component", page, "Button", "horizontal", 8, Json::array({16, 24, 16, 24}),
                                          Json{{"fill", "Brand/Primary"}, {"cornerRadius", 16}, {"mainAlign", "center"},
                                               {"crossAlign", "center"}}));
    TPL_LET(label, tpl_text_node(kit, button, "Button", "Label/M", "Text/On brand", Json::object()));
    // The property needs the id of the text it drives, so the label is created first. Instances
    // set it by the name "Label", as in "Get started" and "Start hike".
    TPL_DO(tpl_component_text_prop(kit, button, "Label", "Button", label));
    return button;
}

KitId tpl_mobile_trail_card(TemplateKit& kit, NodeId page) {
    // The width of 342 equals the content column of a screen, so the component looks the same as
    // its instances, which fill that column. The y of 120 places it below the button on the
    // components page.
    TPL_LET(card, tpl_auto_layout_frame(kit, "component", page, "Trail card", "horizontal", 14, 12,
                                        Json{{"fill", "Surface/Card"}, {"cornerRadius", 20}, {"crossAlign", "center"},
                                             {"effects", tpl_card_shadow()}, {"sizingH", "fixed"}, {"width", 342}, {"y", 120}}));
    TPL_DO(tpl_landscape_picture(kit, card, "Picture", 72, 72, Json{{"cornerRadius", 14}}));
    // The words take the width left by the picture, which pushes the chevron to the right edge
    // whatever the length of the name.
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", card, "Words", "vertical", 2, 0, fill_width()));
    TPL_LET(name, tpl_text_node(kit, words, "Trail name", "Heading/S", "Text/Primary", Json::object()));
    TPL_LET(details, tpl_text_node(kit, words, "Distance · Difficulty", "Body/S", "Text/Secondary", Json::object()));
    TPL_DO(tpl_icon_frame(kit, card, kChevron, 20, "Text/Secondary"));
    // "Name" and "Details" are the keys tpl_mobile_explore_screen passes for each trail; the third
    // text is the default and repeats what the layer already shows.
    TPL_DO(tpl_component_text_prop(kit, card, "Name", "Trail name", name));
    TPL_DO(tpl_component_text_prop(kit, card, "Details", "Distance · Difficulty", details));
    return card;
}

// Draws the whole bar twice, once per active tab, and combines the two into one component set.
// Only Explore and Profile have a variant, as these are the two screens that carry the bar.
// Lighting up a third tab needs a new entry in active, a larger variants array and a higher loop
// limit.
KitId tpl_mobile_tab_bar(TemplateKit& kit, NodeId page) {
    const std::string_view active[] = {"Explore", "Profile"};
    NodeId variants[2] = {};
    for (unsigned v = 0; v < 2; ++v) {
        // The name "Current=Explore" spells out the property and its value, and the screens choose
        // a variant by passing "Current" with that value. The variants are placed at y = 260 and
        // 370, below the trail card.
        TPL_LET(variant, tpl_auto_layout_frame(kit, "component", page, std::string("Current=") + std::string(active[v]),
                                               "horizontal", 0, Json::array({10, 12, 26, 12}),
                                               Json{{"fill", "Surface/Card"}, {"stroke", "Border/Default"},
                                                    {"strokeSides", Json::array({1, 0, 0, 0})}, {"sizingH", "fixed"},
                                                    {"width", 390}, {"y", 260 + 110 * v}}));
        for (const MobileTab& tab : kTabs) {
            // One colour serves both the icon and the caption, so they always change together. In
            // the "Current=Profile" variant three tabs are drawn in "Text/Secondary" and one in
            // "Brand/Primary".
            const std::string_view c = tab.name == active[v] ? "Brand/Primary" : "Text/Secondary";
            TPL_LET(frame, tpl_auto_layout_frame(kit, "frame", variant, tab.name, "vertical", 4, 0,
                                                 Json{{"sizingH", "fill"}, {"crossAlign", "center"}}));
            TPL_DO(tpl_icon(kit, "frame", frame, tab.icon, 0, 0, 24, c));
            TPL_DO(tpl_text_node(kit, frame, tab.name, "Label/S", c, Json::object()));
        }
        variants[v] = variant;
    }
    // Both entries are filled by this point; the array starts as zeros and the loop writes each
    // slot once.
    return tpl_combine_variants(kit, "Tab bar", variants, Json::object());
}

// Returns the button instance with the screen because tpl_build_mobile_app links that instance to
// the Explore screen.
std::expected<MobileWelcome, CmdError> tpl_mobile_welcome_screen(TemplateKit& kit, NodeId page, NodeId button) {
    TPL_LET(screen, tpl_mobile_screen(kit, page, "Welcome", 0));
    TPL_DO(tpl_landscape_picture(kit, screen, "Picture", 390, 440, fill_width()));
    TPL_LET(content, tpl_mobile_content(kit, screen, 0, 32));
    // Below the 440 high picture the content has 844 - 440 = 404. The gap is 0 because
    // spaceBetween already sets the two groups apart, with the words at the top and the actions at
    // the bottom.
    TPL_DO(tpl_node_set(kit, content, Json{{"mainAlign", "spaceBetween"}}));
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", content, "Words", "vertical", 12, 0, fill_width()));
    TPL_DO(tpl_text_node(kit, words, "RIDGELINE TRAILS", "Label/S", "Brand/Primary", Json::object()));
    TPL_DO(tpl_text_fill_width(kit, words, "Find your next trail", "Heading/L", "Text/Primary"));
    TPL_DO(tpl_text_fill_width(kit, words,
                               "Maps, distances and notes for quiet walks and long climbs, saved for when there is no signal.",
                               "Body/M", "Text/Secondary"));
    TPL_LET(actions, tpl_auto_layout_frame(kit, "frame", content, "Actions", "vertical", 16, 0,
                                           Json{{"sizingH", "fill"}, {"crossAlign", "center"}}));
    // The instance overrides the label and the sizing only; colours and padding come from the
    // component.
    TPL_LET(start, tpl_instance(kit, button, actions, Json{{"Label", "Get started"}}, fill_width()));
    TPL_DO(tpl_text_node(kit, actions, "I already have an account", "Label/M", "Brand/Primary", Json::object()));
    return MobileWelcome{screen, start};
}

// Takes the third place in the row, index 2. The back tile is returned with the screen so that it
// can be linked to Explore.
std::expected<MobileTrail, CmdError> tpl_mobile_trail_screen(TemplateKit& kit, NodeId page, NodeId button) {
    TPL_LET(screen, tpl_mobile_screen(kit, page, "Trail", 2));
    TPL_DO(tpl_landscape_picture(kit, screen, "Picture", 390, 300, fill_width()));
    TPL_LET(back, tpl_placeholder_tile(kit, screen, 44, 22));
    // "absolute" takes the tile out of the vertical stack, so it sits over the picture at 20, 52
    // and does not push the content down. It is created after the picture, which puts it in front.
    TPL_DO(tpl_node_set(kit, back, Json{{"name", "Back"}, {"fill", "Surface/Card"}, {"absolute", true}, {"x", 20}, {"y", 52}}));
    TPL_DO(tpl_icon_frame(kit, back, IconRow{"Arrow left", "M19 12 H5 M11 6 L5 12 L11 18"}, 20, "Text/Primary"));
    TPL_LET(content, tpl_mobile_content(kit, screen, 20, 24));
    // The text group and the button are the content's two children, so spaceBetween holds the
    // button at the bottom even when the description is short.
    TPL_DO(tpl_node_set(kit, content, Json{{"mainAlign", "spaceBetween"}}));
    TPL_LET(about, tpl_auto_layout_frame(kit, "frame", content, "About", "vertical", 16, 0, fill_width()));
    TPL_LET(heading, tpl_auto_layout_frame(kit, "frame", about, "Heading", "vertical", 6, 0, fill_width()));
    TPL_DO(tpl_text_fill_width(kit, heading, "Cedar Hollow Loop", "Heading/L", "Text/Primary"));
    TPL_LET(place, tpl_auto_layout_frame(kit, "frame", heading, "Place", "horizontal", 6, 0, Json{{"crossAlign", "center"}}));
    TPL_DO(tpl_icon_frame(kit, place,
                          IconRow{"Pin", "M12 21 C9 18 5 14 5 10 C5 6 8 3 12 3 C16 3 19 6 19 10 C19 14 15 18 12 21 Z M9.5 10 "
                                         "a2.5 2.5 0 1 0 5 0 a2.5 2.5 0 1 0 -5 0"},
                          16, "Text/Secondary"));
    TPL_DO(tpl_text_node(kit, place, "Northfork Valley", "Body/M", "Text/Secondary", Json::object()));
    TPL_LET(figures, tpl_auto_layout_frame(kit, "frame", about, "Figures", "horizontal", 10, 0, fill_width()));
    static constexpr MobileFigure kFigures[] = {{"8.4 km", "Distance"}, {"310 m", "Climb"}, {"2 h 40", "Time"}};
    TPL_DO(stat_tiles(kit, figures, kFigures));
    TPL_DO(tpl_text_node(kit, about, "About this trail", "Heading/S", "Text/Primary", Json::object()));
    TPL_DO(tpl_text_fill_width(kit, about,
                               "A shaded loop through old cedars that opens onto the ridge at the halfway point. Bring "
                               "water: the spring near the trailhead dries up in late summer.",
                               "Body/M", "Text/Secondary"));
    TPL_DO(tpl_instance(kit, button, content, Json{{"Label", "Start hike"}}, fill_width()));
    return MobileTrail{screen, back};
}

KitId tpl_mobile_avatar(TemplateKit& kit, NodeId parent) {
    TPL_LET(tile, tpl_placeholder_tile(kit, parent, 44, 22));
    TPL_DO(tpl_text_node(kit, tile, kMobileInitials, "Label/M", "Brand/Primary", Json::object()));
    return tile;
}

// Needs the ids of the trail card component and the combined tab bar, so both must exist already.
// It returns the first card and the bar as the two layers that lead to other screens.
std::expected<MobileExplore, CmdError> tpl_mobile_explore_screen(TemplateKit& kit, NodeId page, NodeId trail_card,
                                                                 NodeId tab_bar) {
    TPL_LET(screen, tpl_mobile_screen(kit, page, "Explore", 1));
    TPL_LET(content, tpl_mobile_content(kit, screen, 20, 56));
    // Shared by the header and the section title. The builder takes its props by value, so passing
    // this const object copies it and the second use is unaffected by the first.
    const Json spread = {{"sizingH", "fill"}, {"mainAlign", "spaceBetween"}, {"crossAlign", "center"}};
    TPL_LET(header, tpl_auto_layout_frame(kit, "frame", content, "Header", "horizontal", 12, 0, spread));
    TPL_LET(greeting, tpl_auto_layout_frame(kit, "frame", header, "Greeting", "vertical", 2, 0, Json::object()));
    TPL_DO(tpl_text_node(kit, greeting, "Good morning", "Body/S", "Text/Secondary", Json::object()));
    TPL_DO(tpl_text_node(kit, greeting, kMobilePerson, "Heading/M", "Text/Primary", Json::object()));
    TPL_DO(tpl_mobile_avatar(kit, header));
    TPL_LET(search, tpl_auto_layout_frame(kit, "frame", content, "Search", "horizontal", 10, Json::array({14, 16, 14, 16}),
                                          Json{{"fill", "Surface/Card"}, {"cornerRadius", 16}, {"stroke", "Border/Default"},
                                               {"strokeWeight", 1}, {"sizingH", "fill"}, {"crossAlign", "center"}}));
    TPL_DO(tpl_icon_frame(kit, search, IconRow{"Search", "M5 11 a6 6 0 1 0 12 0 a6 6 0 1 0 -12 0 M15.5 15.5 L20 20"}, 20,
                          "Text/Secondary"));
    TPL_DO(tpl_text_node(kit, search, "Search trails and places", "Body/M", "Text/Secondary", Json::object()));
    TPL_LET(filters, tpl_auto_layout_frame(kit, "frame", content, "Filters", "horizontal", 8, 0, Json::object()));
    const std::string_view pills[] = {"Nearby", "Easy", "Lakes", "Summits"};
    // The first pill is drawn as the selected filter and the others in the muted style. The limit
    // of 4 is the length of pills and has to follow it.
    for (std::size_t i = 0; i < 4; ++i)
        TPL_DO(tpl_label_pill(kit, filters, pills[i], "Label/M", i == 0 ? "Text/On brand" : "Text/Primary",
                              i == 0 ? "Brand/Primary" : "Surface/Sunken", 8, 16, 999));
    TPL_LET(title, tpl_auto_layout_frame(kit, "frame", content, "Section title", "horizontal", 8, 0, spread));
    TPL_DO(tpl_text_node(kit, title, "Popular this week", "Heading/S", "Text/Primary", Json::object()));
    TPL_DO(tpl_text_node(kit, title, "See all", "Label/M", "Brand/Primary", Json::object()));
    TPL_LET(trails, tpl_auto_layout_frame(kit, "frame", content, "Trails", "vertical", 12, 0, fill_width()));
    NodeId first = 0;
    for (const TrailRow& t : kTrails) {
        TPL_LET(card, tpl_instance(kit, trail_card, trails, Json{{"Name", t.name}, {"Details", t.details}}, fill_width()));
        // The loop variable must stay a reference: the test compares addresses, and a copy of the
        // row would never match the table's first entry, leaving first at 0.
        if (&t == &kTrails[0]) first = card;
    }
    // The bar's parent is the screen, not the content, so it spans the full 390 without the side
    // padding. Being added last puts it below the content in the stack.
    TPL_LET(bar, tpl_instance(kit, tab_bar, screen, Json{{"Current", "Explore"}}, fill_width()));
    return MobileExplore{screen, first, bar};
}

// Takes no button, as this screen has none. The bar is returned because it is the way back to
// Explore.
std::expected<MobileProfile, CmdError> tpl_mobile_profile_screen(TemplateKit& kit, NodeId page, NodeId tab_bar) {
    TPL_LET(screen, tpl_mobile_screen(kit, page, "Profile", 3));
    TPL_LET(content, tpl_mobile_content(kit, screen, 24, 72));
    TPL_LET(who, tpl_auto_layout_frame(kit, "frame", content, "Who", "vertical", 6, 0,
                                       Json{{"sizingH", "fill"}, {"crossAlign", "center"}}));
    // A larger tile than the one tpl_mobile_avatar makes, 88 against 44, with the initials in a
    // bigger style; both read kMobileInitials, so the two screens stay in step.
    TPL_LET(tile, tpl_placeholder_tile(kit, who, 88, 44));
    TPL_DO(tpl_text_node(kit, tile, kMobileInitials, "Heading/M", "Brand/Primary", Json::object()));
    TPL_DO(tpl_text_node(kit, who, kMobilePerson, "Heading/M", "Text/Primary", Json::object()));
    TPL_DO(tpl_text_node(kit, who, "Hiking since 2021 · Northfork", "Body/M", "Text/Secondary", Json::object()));
    TPL_LET(figures, tpl_auto_layout_frame(kit, "frame", content, "Figures", "horizontal", 10, 0, fill_width()));
    static constexpr MobileFigure kFigures[] = {{"128 km", "This year"}, {"23", "Hikes"}, {"9", "Summits"}};
    TPL_DO(stat_tiles(kit, figures, kFigures));
    // The rows have no gap between them and get their spacing from their own 14 above and below,
    // so the padding of 4 only adds a little at the card's ends.
    TPL_LET(menu, tpl_auto_layout_frame(kit, "frame", content, "Menu", "vertical", 0, Json::array({4, 16, 4, 16}),
                                        Json{{"fill", "Surface/Card"}, {"cornerRadius", 20}, {"sizingH", "fill"}}));
    for (const MobileMenuRow& m : kMenu) {
        TPL_LET(row, tpl_auto_layout_frame(kit, "frame", menu, m.label, "horizontal", 12, Json::array({14, 0, 14, 0}),
                                           Json{{"sizingH", "fill"}, {"crossAlign", "center"}}));
        TPL_DO(tpl_icon_frame(kit, row, m.icon, 20, "Brand/Primary"));
        // The label fills the row, which keeps the chevrons lined up at the right edge for short
        // and long labels.
        TPL_DO(tpl_text_node(kit, row, m.label, "Body/M", "Text/Primary", fill_width()));
        TPL_DO(tpl_icon_frame(kit, row, kChevron, 16, "Text/Secondary"));
    }
    TPL_LET(bar, tpl_instance(kit, tab_bar, screen, Json{{"Current", "Profile"}}, fill_width()));
    return MobileProfile{screen, bar};
}

CmdStatus tpl_build_mobile_app(TemplateKit& kit) {
    TPL_DO(tpl_standard_styles(kit));
    TPL_DO(tpl_rename_page(kit, "Screens"));
    // The id of the first page is kept before the second page is added, as it is needed again to
    // return to it and to place the screens.
    TPL_LET(screens, kit_current_page(kit));
    TPL_LET(components, tpl_add_page(kit, "Components"));
    TPL_LET(button, tpl_mobile_button(kit, components));
    TPL_LET(trail_card, tpl_mobile_trail_card(kit, components));
    TPL_LET(tab_bar, tpl_mobile_tab_bar(kit, components));
    // Makes the screens page the current one again before the instances are placed and the
    // template is finished.
    TPL_DO(tpl_select_page(kit, screens));
    TPL_LET(welcome, tpl_mobile_welcome_screen(kit, screens, button));
    TPL_LET(explore, tpl_mobile_explore_screen(kit, screens, trail_card, tab_bar));
    TPL_LET(trail, tpl_mobile_trail_screen(kit, screens, button));
    TPL_LET(profile, tpl_mobile_profile_screen(kit, screens, tab_bar));
    // The links form this path: Welcome leads to Explore, the first trail card to Trail, its back
    // tile to Explore again, and the tab bar moves between Explore and Profile. The click is set
    // on the whole bar instance, not on a single tab within it.
    TPL_DO(tpl_navigate_on_click(kit, welcome.get_started, explore.screen));
    TPL_DO(tpl_navigate_on_click(kit, explore.first_card, trail.screen));
    TPL_DO(tpl_navigate_on_click(kit, trail.back, explore.screen));
    TPL_DO(tpl_navigate_on_click(kit, explore.tab_bar, profile.screen));
    TPL_DO(tpl_navigate_on_click(kit, profile.tab_bar, explore.screen));
    return tpl_flow_start(kit, welcome.screen);
}

}  // namespace zelto
