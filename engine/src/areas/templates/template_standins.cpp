// Stand-in builders for the templates whose content is not built yet: a few frames and shapes of
// the template's sizes through the kit, enough to tell them apart in the gallery and to start from.
#include <span>

#include <fmt/format.h>

#include "areas/templates/template_builders.hpp"
#include "areas/templates/template_kit.hpp"

namespace zelto {

namespace {

// Draws simple placeholder layouts from constant tables of shapes. A builder hands its table to
// frames_on_page, which looks up the current page and has frames() lay out numbered white frames
// in a row, each filled by shapes_in with the same shapes. Positions in a table are therefore
// relative to the frame, except in the wireframe kit, which also passes one table straight to the
// page. The first failure ends the build and is returned, with the nodes made so far left in
// place.
struct Shape {
    std::string_view type;
    std::string_view name;
    TplRect rect;
    std::string_view fill;
};

// The parent may be a frame or a page, and the rectangles are read in its coordinates. An empty
// table succeeds and adds nothing.
CmdStatus shapes_in(TemplateKit& kit, NodeId parent, std::span<const Shape> inside) {
    for (const Shape& s : inside)
        if (auto id = tpl_sized_node(kit, s.type, parent, s.name, s.rect, Json{{"fill", s.fill}}); !id)
            return std::unexpected(std::move(id.error()));
    return {};
}

// Frames side by side, each holding the same shapes.
CmdStatus frames(TemplateKit& kit, NodeId page, int count, double w, double h, std::string_view name,
                 std::span<const Shape> inside) {
    // Frames stand 80 px apart and are named from one: with a width of 390 they start at x = 0,
    // 470, 940 and 1410, as "Screen 1" to "Screen 4". A count of one still gets its number, and a
    // count of zero or less adds nothing and succeeds.
    for (int i = 0; i < count; ++i) {
        auto f = tpl_sized_node(kit, "frame", page, fmt::format("{} {}", name, i + 1),
                                TplRect{static_cast<double>(i) * (w + 80), 0, w, h}, Json{{"fill", "#FFFFFF"}});
        if (!f) return std::unexpected(std::move(f.error()));
        if (auto r = shapes_in(kit, *f, inside); !r) return r;
    }
    return {};
}

// The page is looked up on each call, so the frames go to whichever page is current at that
// moment.
CmdStatus frames_on_page(TemplateKit& kit, int count, double w, double h, std::string_view name,
                         std::span<const Shape> inside) {
    auto page = kit_current_page(kit);
    if (!page) return std::unexpected(std::move(page.error()));
    return frames(kit, *page, count, w, h, name, inside);
}

}  // namespace

CmdStatus tpl_build_landing_page(TemplateKit& kit) {
    // The three features are 360 wide with 60 between them, from 120 to 1320, which leaves 120 on
    // both sides of the 1440 frame. The footer ends at 1040 + 200 = 1240, the frame's height; a
    // taller shape needs that height changed too.
    static constexpr Shape k[] = {{"rectangle", "Hero", {0, 0, 1440, 640}, "#3949AB"},
                                  {"rectangle", "Feature", {120, 720, 360, 240}, "#E8EAF6"},
                                  {"rectangle", "Feature", {540, 720, 360, 240}, "#E8EAF6"},
                                  {"rectangle", "Feature", {960, 720, 360, 240}, "#E8EAF6"},
                                  {"rectangle", "Footer", {0, 1040, 1440, 200}, "#1A237E"}};
    return frames_on_page(kit, 1, 1440, 1240, "Landing page", k);
}

CmdStatus tpl_build_dashboard(TemplateKit& kit) {
    // Everything right of the 240 sidebar keeps a 40 px margin: the column runs from 280 to 1400
    // of 1440, and the rows start at 40, 40 + 140 + 40 = 220 and 220 + 360 + 40 = 620.
    static constexpr Shape k[] = {{"rectangle", "Sidebar", {0, 0, 240, 960}, "#263238"},
                                  {"rectangle", "Figure", {280, 40, 260, 140}, "#FFF3E0"},
                                  {"rectangle", "Figure", {580, 40, 260, 140}, "#FFF3E0"},
                                  {"rectangle", "Chart", {280, 220, 1120, 360}, "#FFE0B2"},
                                  {"rectangle", "Table", {280, 620, 1120, 300}, "#FAFAFA"}};
    return frames_on_page(kit, 1, 1440, 960, "Dashboard", k);
}

CmdStatus tpl_build_design_system(TemplateKit& kit) {
    // One table fills both the "Styles 1" and the "Components 1" frame, so a change here shows in
    // both.
    static constexpr Shape k[] = {{"ellipse", "Primary", {40, 40, 120, 120}, "#0D99FF"},
                                  {"ellipse", "Secondary", {200, 40, 120, 120}, "#9747FF"},
                                  {"ellipse", "Success", {360, 40, 120, 120}, "#14AE5C"},
                                  {"rectangle", "Button", {40, 220, 160, 48}, "#0D99FF"},
                                  {"rectangle", "Input", {240, 220, 280, 48}, "#F5F5F5"}};
    if (auto r = frames_on_page(kit, 1, 800, 320, "Styles", k); !r) return r;
    if (auto page = tpl_add_page(kit, "Components"); !page) return std::unexpected(std::move(page.error()));
    return frames_on_page(kit, 1, 800, 320, "Components", k);
}

CmdStatus tpl_build_wireframe_kit(TemplateKit& kit) {
    static constexpr Shape phone[] = {{"rectangle", "Block", {20, 40, 350, 160}, "#D9D9D9"},
                                      {"rectangle", "Line", {20, 230, 260, 16}, "#BDBDBD"}};
    if (auto r = frames_on_page(kit, 1, 390, 844, "Phone", phone); !r) return r;
    // The desktop is itself a frame and goes straight onto the page, so its rectangle is in page
    // coordinates and its name gets no number. Its x of 480 clears the phone, which ends at 390;
    // frames() would start it at x = 0, on top of the phone.
    static constexpr Shape desk[] = {{"frame", "Desktop", {480, 0, 1280, 800}, "#FFFFFF"}};
    auto page = kit_current_page(kit);
    if (!page) return std::unexpected(std::move(page.error()));
    return shapes_in(kit, *page, desk);
}

CmdStatus tpl_build_slides(TemplateKit& kit) {
    // The band spans the full width from y = 380 to 700, which centres it on 540, half the slide's
    // height.
    static constexpr Shape k[] = {{"rectangle", "Title band", {0, 380, 1920, 320}, "#5E35B1"},
                                  {"ellipse", "Mark", {1600, 80, 200, 200}, "#B39DDB"}};
    return frames_on_page(kit, 5, 1920, 1080, "Slide", k);
}

CmdStatus tpl_build_mobile_app(TemplateKit& kit) {
    // The card keeps 20 px on both sides (20 + 350 + 20 = 390), and the tab bar ends on the
    // screen's lower edge (760 + 84 = 844).
    static constexpr Shape k[] = {{"rectangle", "Header", {0, 0, 390, 120}, "#2E7D32"},
                                  {"rectangle", "Card", {20, 150, 350, 200}, "#E8F5E9"},
                                  {"ellipse", "Avatar", {20, 380, 56, 56}, "#81C784"},
                                  {"rectangle", "Tab bar", {0, 760, 390, 84}, "#F1F1F1"}};
    return frames_on_page(kit, 4, 390, 844, "Screen", k);
}

}  // namespace zelto
