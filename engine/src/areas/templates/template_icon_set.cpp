// The icon set template: an anatomy card of the drawing grid, 24 icon components and instances of
// the first at four sizes.
#include "areas/templates/template_icon_set.hpp"

#include <fmt/format.h>

#include "areas/templates/template_builders.hpp"
#include "areas/templates/template_components.hpp"
#include "areas/templates/template_numbers.hpp"
#include "areas/templates/template_styles.hpp"

namespace zelto {

namespace {

// Builds one page from two parts: an anatomy card, and a Library frame beside it that stacks the
// component card and the sizes card. `tpl_build_icon_set` registers the styles first, because the
// later calls name them as fills, strokes and text styles. The component step then hands the id of
// its first component to the sizes step, which makes instances of it. The icon table feeds the
// components, and its first row is also the large drawing in the anatomy. An error from a step
// ends the build and goes back to the caller.
constexpr IconRow kIcons[] = {
    {"Home", "M4 11 L12 4 L20 11 V20 H4 Z M10 20 V14 H14 V20"},
    {"Search", "M5 11 a6 6 0 1 0 12 0 a6 6 0 1 0 -12 0 M15.5 15.5 L20 20"},
    {"User", "M8 8 a4 4 0 1 0 8 0 a4 4 0 1 0 -8 0 M4 20 C4 16.5 7.5 14.5 12 14.5 C16.5 14.5 20 16.5 20 20"},
    {"Bell", "M6 17 V11 C6 7.5 8.5 5 12 5 C15.5 5 18 7.5 18 11 V17 M4 17 H20 M10.5 20 H13.5"},
    {"Heart", "M12 20 L4.5 12.5 C2.5 10.5 2.5 7.5 4.5 5.8 C6.5 4 9.5 4.5 12 7.5 C14.5 4.5 17.5 4 19.5 5.8 C21.5 7.5 21.5 10.5 19.5 12.5 Z"},
    {"Star", "M12 3.5 L14.6 9 L20.5 9.8 L16.2 14 L17.3 20 L12 17.1 L6.7 20 L7.8 14 L3.5 9.8 L9.4 9 Z"},
    {"Pin", "M12 21 C9 18 5 14 5 10 C5 6 8 3 12 3 C16 3 19 6 19 10 C19 14 15 18 12 21 Z M9.5 10 a2.5 2.5 0 1 0 5 0 a2.5 2.5 0 1 0 -5 0"},
    {"Mountain", "M3 19 L9 7 L13 14 L16 10 L21 19 Z"},
    {"Clock", "M4 12 a8 8 0 1 0 16 0 a8 8 0 1 0 -16 0 M12 7.5 V12 L15 14"},
    {"Calendar", "M4 6 H20 V20 H4 Z M4 10.5 H20 M8 4 V8 M16 4 V8"},
    {"Mail", "M3 6 H21 V18 H3 Z M3 7 L12 13.5 L21 7"},
    {"Chart", "M4 20 H20 M7 20 V12 M12 20 V6 M17 20 V10"},
    {"Layers", "M12 4 L20 8.5 L12 13 L4 8.5 Z M4 12.5 L12 17 L20 12.5 M4 16.5 L12 21 L20 16.5"},
    {"Sliders", "M4 7 H10 M14 7 H20 M10 7 a2 2 0 1 0 4 0 a2 2 0 1 0 -4 0 M4 17 H8 M12 17 H20 M8 17 a2 2 0 1 0 4 0 a2 2 0 1 0 -4 0"},
    {"Bookmark", "M7 4 H17 V20 L12 16 L7 20 Z"},
    {"Download", "M12 4 V15 M7 10.5 L12 15.5 L17 10.5 M5 20 H19"},
    {"Plus", "M12 5 V19 M5 12 H19"},
    {"Check", "M5 12.5 L10 17.5 L19 7"},
    {"Close", "M6 6 L18 18 M18 6 L6 18"},
    {"Menu", "M4 7 H20 M4 12 H20 M4 17 H20"},
    {"Arrow left", "M19 12 H5 M11 6 L5 12 L11 18"},
    {"Arrow right", "M5 12 H19 M13 6 L19 12 L13 18"},
    {"Chevron right", "M9 6 L15 12 L9 18"},
    {"Chevron down", "M6 9 L12 15 L18 9"},
};

constexpr PaintStyleRow kIconStroke[] = {{"Icon/Stroke", "#14201C"}};
constexpr double kPreviewSizes[] = {16, 24, 32, 48};
// One grid unit of the anatomy, drawn 480 wide.
constexpr double kUnit = 20;

// Shared by the three guides of the anatomy; each call returns a fresh object, so the square one
// can merge in a corner radius without changing the others.
Json keyline_look() {
    return Json{{"fills", Json::array()}, {"stroke", "#E2574C"}, {"strokeWeight", 1.5}, {"dashes", Json::array({6, 6})}};
}

// Turns a failed `KitId` into the `CmdStatus` a caller must return, dropping the value and copying
// the error, since the result is const.
template <class T>
CmdStatus status(const std::expected<T, CmdError>& r) {
    if (!r) return std::unexpected(r.error());
    return {};
}

}  // namespace

std::span<const IconRow> tpl_icon_table() { return kIcons; }

// Height still hugs the content while the width is fixed. The padding of 32 on both sides comes
// out of `width`: a 544 card leaves 544 - 64 = 480 for its content.
KitId tpl_section_card(TemplateKit& kit, NodeId parent, std::string_view title, std::string_view subtitle, double width) {
    auto card = tpl_auto_layout_frame(kit, "frame", parent, title, "vertical", 24, 32.0,
                                      Json{{"fill", "Surface/Card"},
                                           {"stroke", "Border/Default"},
                                           {"strokeWeight", 1},
                                           {"cornerRadius", 24},
                                           {"sizingH", "fixed"},
                                           {"width", tpl_num(width)}});
    if (!card) return card;
    // The heading has to fill the card rather than hug, because the subtitle takes its width from
    // this frame.
    auto heading = tpl_auto_layout_frame(kit, "frame", *card, "Heading", "vertical", 4, 0.0, Json{{"sizingH", "fill"}});
    if (!heading) return heading;
    if (auto t = tpl_text_node(kit, *heading, title, "Heading/M", "Text/Primary", Json::object()); !t) return t;
    if (auto t = tpl_text_fill_width(kit, *heading, subtitle, "Body/S", "Text/Secondary"); !t) return t;
    return card;
}

// Each index adds one vertical and one horizontal line as separate subpaths. With extent 480,
// first 1 and end 3 the result is "M20 0 V480 M0 20 H480 M40 0 V480 M0 40 H480".
std::string tpl_grid_lines_path(double extent, int first, int end) {
    std::string out;
    const std::string e = tpl_svg_number(extent);
    for (int i = first; i < end; ++i) {
        const std::string x = tpl_svg_number(i * kUnit);
        out += fmt::format("M{} 0 V{} M0 {} H{} ", x, e, x, e);
    }
    // Removes the trailing space of the last pair. The check matters when `end` is not above
    // `first`: the string is then empty, and `pop_back` on it would be undefined.
    if (!out.empty()) out.pop_back();
    return out;
}

CmdStatus tpl_icon_set_anatomy(TemplateKit& kit, NodeId page) {
    auto card = tpl_section_card(kit, page, "Anatomy",
                                 "24 px grid · 2 px margin · circle and square keylines · 2 px round strokes", 544);
    if (!card) return status(card);
    auto grid = tpl_sized_node(kit, "frame", *card, "Grid", TplRect{0, 0, 480, 480}, Json{{"fill", "Surface/Page"}, {"clip", true}});
    if (!grid) return status(grid);
    // Indices 1 to 23 put lines at 20 to 460; those at 0 and 480 would only lie on the frame's own
    // edges.
    if (auto r = tpl_stroked_vector(kit, *grid, "Units", tpl_grid_lines_path(480, 1, 24), "Border/Default", 1); !r)
        return status(r);
    // One icon pixel is 20 units here, so the 2 px margin starts at 40 and leaves 480 - 80 = 400.
    // The circle keyline touches the same bounds.
    if (auto r = tpl_sized_node(kit, "rectangle", *grid, "Margin", TplRect{40, 40, 400, 400}, keyline_look()); !r) return status(r);
    if (auto r = tpl_sized_node(kit, "ellipse", *grid, "Circle keyline", TplRect{40, 40, 400, 400}, keyline_look()); !r)
        return status(r);
    // Starts 3 px in, at 60, and spans 18 px, or 360 units; its corner radius of 20 is one icon
    // pixel.
    if (auto r = tpl_sized_node(kit, "rectangle", *grid, "Square keyline", TplRect{60, 60, 360, 360},
                                tpl_merge_props(keyline_look(), Json{{"cornerRadius", 20}}));
        !r)
        return status(r);
    auto home = tpl_icon(kit, "frame", *grid, kIcons[0], 0, 0, 480, "Icon/Stroke");
    if (!home) return status(home);
    // Acts on the glyph, the second id of the pair, not on its box. The icon is enlarged 480 / 24
    // = 20 times, so its 2 px stroke is set to 40 to keep its proportion to the grid.
    return tpl_node_set(kit, home->second, Json{{"strokeWeight", 40}, {"opacity", 0.9}});
}

KitId tpl_icon_set_components(TemplateKit& kit, NodeId library, std::span<const IconRow> icons) {
    auto card = tpl_section_card(kit, library, "Icons",
                                 "Components: drag one from the Assets panel, or copy one and redraw it on the grid", 680);
    if (!card) return card;
    // Cells wrap inside 680 - 64 = 616 units. Six cells of 88 with five gaps of 16 take 608 and a
    // seventh would not fit, so 24 icons make four rows.
    auto set = tpl_auto_layout_frame(kit, "frame", *card, "Set", "horizontal", 16, 0.0,
                                     Json{{"sizingH", "fill"}, {"wrap", true}, {"crossGap", 24}});
    if (!set) return set;
    std::optional<NodeId> first;
    for (const IconRow& icon : icons) {
        auto cell = tpl_auto_layout_frame(kit, "frame", *set, icon.name, "vertical", 10, 0.0,
                                          Json{{"sizingH", "fixed"}, {"width", 88}, {"crossAlign", "center"}});
        if (!cell) return cell;
        // Passing `kIconBox` as the size lets `tpl_icon` skip its resize, so the component stays
        // at the size its path was drawn for.
        auto made = tpl_icon(kit, "component", *cell, icon, 0, 0, kIconBox, "Icon/Stroke");
        if (!made) return std::unexpected(std::move(made.error()));
        // `tpl_icon` names the container after the bare icon, so the prefix is added afterwards:
        // "Home" becomes "Icon/Home", while its cell keeps "Home".
        if (auto r = tpl_node_set(kit, made->first, Json{{"name", fmt::format("Icon/{}", icon.name)}}); !r)
            return std::unexpected(std::move(r.error()));
        if (auto t = tpl_text_node(kit, *cell, icon.name, "Label/S", "Text/Secondary", Json::object()); !t) return t;
        if (!first) first = made->first;
    }
    // An empty span fails only here, after the card and its empty "Set" frame were made, because
    // the caller needs a component to make instances of.
    if (!first) return std::unexpected(CmdError::message("the icon set is empty"));
    return *first;
}

CmdStatus tpl_icon_set_sizes(TemplateKit& kit, NodeId library, NodeId component) {
    auto card = tpl_section_card(kit, library, "Sizes", "Instances at 16, 24, 32 and 48 px", 680);
    if (!card) return status(card);
    // The cells differ in height with their icons; aligning them at the far edge keeps the number
    // labels on one line.
    auto row = tpl_auto_layout_frame(kit, "frame", *card, "Row", "horizontal", 40, 0.0, Json{{"crossAlign", "max"}});
    if (!row) return status(row);
    for (const double s : kPreviewSizes) {
        const std::string number = tpl_svg_number(s);
        auto cell = tpl_auto_layout_frame(kit, "frame", *row, number + " px", "vertical", 10, 0.0, Json{{"crossAlign", "center"}});
        if (!cell) return status(cell);
        // The size is set on the instance alone. The glyph follows it through the scale
        // constraints that `tpl_icon` gave the component.
        if (auto i = tpl_instance(kit, component, *cell, Json::object(), Json{{"width", s}, {"height", s}}); !i) return status(i);
        if (auto t = tpl_text_node(kit, *cell, number, "Label/S", "Text/Secondary", Json::object()); !t) return status(t);
    }
    return {};
}

CmdStatus tpl_build_icon_set(TemplateKit& kit) {
    if (auto r = tpl_standard_styles(kit); !r) return r;
    if (auto r = tpl_paint_style(kit, kIconStroke); !r) return r;
    if (auto r = tpl_rename_page(kit, "Icons"); !r) return r;
    auto page = kit_current_page(kit);
    if (!page) return status(page);
    if (auto r = tpl_icon_set_anatomy(kit, *page); !r) return r;
    // The anatomy card is 544 wide, so with that card at x 0 this leaves a gap of 80. Changing
    // that width means moving this too.
    auto library = tpl_auto_layout_frame(kit, "frame", *page, "Library", "vertical", 32, 0.0, Json{{"x", 624}});
    if (!library) return status(library);
    auto first = tpl_icon_set_components(kit, *library, kIcons);
    if (!first) return status(first);
    return tpl_icon_set_sizes(kit, *library, *first);
}

}  // namespace zelto
