#pragma once
// The social posts template: one announcement in five sizes, every measure from the post's unit.
#include <span>
#include <string>
#include <string_view>

#include "areas/templates/template_kit.hpp"

namespace zelto {

struct PostFormat {
    std::string_view name;
    double width, height, x, y;
};

std::span<const PostFormat> tpl_post_formats();
// round(min(w, h) / 18), halves away from zero.
double tpl_post_unit(double w, double h);
bool tpl_post_wide(double w, double h);
// "Square · 1080 × 1080".
std::string tpl_post_name(const PostFormat& f);
// (width, height) of the post's picture.
std::pair<double, double> tpl_post_picture_size(double w, double h);
KitId tpl_social_post(TemplateKit& kit, NodeId page, const PostFormat& f);

}  // namespace zelto
