// The social posts template.
#include "areas/templates/template_social_posts.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "areas/templates/template_blocks.hpp"
#include "areas/templates/template_builders.hpp"
#include "areas/templates/template_draw.hpp"
#include "areas/templates/template_numbers.hpp"
#include "areas/templates/template_styles.hpp"

namespace zelto {

namespace {

// Draws the same announcement once for each row of this table, all on one page.
// tpl_build_social_posts creates the styles first, since the posts name them, then calls
// tpl_social_post for each row. That function derives a unit from the post's shorter side and
// scales type, gaps and padding by it, while the width-to-height ratio picks a row or a column
// layout. Posts stand 120 px apart: 1080 + 120 = 1200 across, and the banner sits below the link
// preview at 630 + 120 = 750.
constexpr PostFormat kFormats[] = {
    {"Square", 1080, 1080, 0, 0},           {"Portrait", 1080, 1350, 1200, 0}, {"Story", 1080, 1920, 2400, 0},
    {"Link preview", 1200, 630, 3600, 0},   {"Banner", 1500, 500, 3600, 750},
};

constexpr std::string_view kBrand = "Ridgeline Club";
constexpr std::string_view kAddress = "ridgeline.example.org";
// A literal colour like the post's background, so neither follows an edit of the standard styles.
constexpr std::string_view kLight = "#CFE6DE";

}  // namespace

std::span<const PostFormat> tpl_post_formats() { return kFormats; }

// Gives 60 for the square, portrait and story posts (1080 / 18), 35 for the link preview (630 /
// 18) and 28 for the banner (500 / 18 = 27.8).
double tpl_post_unit(double w, double h) { return std::round(std::min(w, h) / 18); }

// The link preview (1200 > 945) and the banner (1500 > 750) are wide. A ratio of exactly 1.5 is
// not.
bool tpl_post_wide(double w, double h) { return w > 1.5 * h; }

// The number writer leaves off the decimal point for whole sizes, so the layer name has no ".0".
std::string tpl_post_name(const PostFormat& f) {
    return fmt::format("{} · {} × {}", f.name, tpl_svg_number(f.width), tpl_svg_number(f.height));
}

// A wide post gives the picture 40 % of its width at full height: 480 × 630 for the link preview.
// Otherwise the picture takes the full width and a share of the height, larger when the post is
// tall: 0.3 × 1080 = 324 for the square, 0.36 × 1920 = 691.2, rounded to 691, for the story.
std::pair<double, double> tpl_post_picture_size(double w, double h) {
    if (tpl_post_wide(w, h)) return {0.4 * w, h};
    return {w, std::round(h * (h > w ? 0.36 : 0.3))};
}

// Returns the post's outer frame. A failing step returns at once and leaves the nodes already made
// in place.
KitId tpl_social_post(TemplateKit& kit, NodeId page, const PostFormat& f) {
    const double w = f.width, h = f.height, u = tpl_post_unit(w, h);
    const bool wide = tpl_post_wide(w, h);
    auto post = tpl_auto_layout_frame(kit, "frame", page, tpl_post_name(f), wide ? "horizontal" : "vertical", 0, 0.0,
                                      Json{{"fill", "#174F41"}, {"clip", true}, {"sizingH", "fixed"}, {"sizingV", "fixed"},
                                           {"width", w}, {"height", h}, {"x", f.x}, {"y", f.y}});
    if (!post) return post;
    // Words fills what the picture leaves, and spaceBetween spreads logo, message and action over
    // its height. At a unit of 60 the padding is 72.
    auto words = tpl_auto_layout_frame(kit, "frame", *post, "Words", "vertical", u, 1.2 * u,
                                       Json{{"sizingH", "fill"}, {"sizingV", "fill"}, {"mainAlign", "spaceBetween"}});
    if (!words) return words;
    auto logo = tpl_auto_layout_frame(kit, "frame", *words, "Logo", "horizontal", 0.3 * u, 0.0, Json{{"crossAlign", "center"}});
    if (!logo) return logo;
    if (auto r = tpl_icon(kit, "frame", *logo, kMountainIcon, 0, 0, std::round(0.9 * u), "Brand/Accent"); !r)
        return std::unexpected(std::move(r.error()));
    if (auto t = tpl_text_font(kit, *logo, kBrand, 0.62 * u, 0.9 * u, "Semi Bold", "Text/On brand", Json::object()); !t) return t;
    auto message = tpl_auto_layout_frame(kit, "frame", *words, "Message", "vertical", 0.5 * u, 0.0, Json{{"sizingH", "fill"}});
    if (!message) return message;
    const Json grow = {{"sizingH", "fill"}, {"textAutoResize", "height"}};
    if (auto t = tpl_text_font(kit, *message, "SUMMER TRAIL SERIES", 0.5 * u, 0.7 * u, "Semi Bold", "Brand/Accent",
                               Json{{"letterSpacing", "8%"}});
        !t)
        return t;
    // The line break is fixed, so the headline has at least two lines in every format; `grow` lets
    // it wrap further when the column is narrow. At a unit of 60 the type is 108 with a line
    // height of 116.64.
    if (auto t = tpl_text_font(kit, *message, "Six Saturdays.\nSix summits.", 1.8 * u, (1.8 * u) * 1.08, "Bold",
                               "Text/On brand", grow);
        !t)
        return t;
    if (auto t = tpl_text_font(kit, *message, "Guided walks for every pace, starting 14 June.", 0.6 * u, 0.9 * u,
                               "Regular", kLight, grow);
        !t)
        return t;
    auto action = tpl_auto_layout_frame(kit, "frame", *words, "Action", "horizontal", 0.6 * u, 0.0, Json{{"crossAlign", "center"}});
    if (!action) return action;
    // The radius exceeds half the button's height, which gives round ends: at a unit of 60 the
    // height is 24 + 48 + 24 = 96.
    auto button = tpl_auto_layout_frame(kit, "frame", *action, "Button", "horizontal", 0,
                                        Json::array({0.4 * u, 0.8 * u, 0.4 * u, 0.8 * u}),
                                        Json{{"fill", "Brand/Accent"}, {"cornerRadius", 999}});
    if (!button) return button;
    if (auto t = tpl_text_font(kit, *button, "Join the first walk", 0.55 * u, 0.8 * u, "Semi Bold", "Text/Primary", Json::object()); !t)
        return t;
    if (auto t = tpl_text_font(kit, *action, kAddress, 0.5 * u, 0.8 * u, "Medium", kLight, Json::object()); !t) return t;
    const auto [pw, ph] = tpl_post_picture_size(w, h);
    // Only the side across the layout direction is set to fill; the other keeps the computed size,
    // 480 wide in the link preview or 324 high in the square.
    if (auto p = tpl_landscape_picture(kit, *post, "Picture", pw, ph,
                                       wide ? Json{{"sizingV", "fill"}} : Json{{"sizingH", "fill"}});
        !p)
        return p;
    return post;
}

CmdStatus tpl_build_social_posts(TemplateKit& kit) {
    if (auto r = tpl_standard_styles(kit); !r) return r;
    if (auto r = tpl_rename_page(kit, "Posts"); !r) return r;
    auto page = kit_current_page(kit);
    if (!page) return std::unexpected(std::move(page.error()));
    for (const PostFormat& f : kFormats)
        if (auto p = tpl_social_post(kit, *page, f); !p) return std::unexpected(std::move(p.error()));
    return {};
}

}  // namespace zelto
