#pragma once
// The kit's drawing helpers: vectors from path data, round-stroked vectors, icons in a 24-unit box,
// and text with its font metrics given directly.
#include <string_view>
#include <utility>

#include "areas/templates/template_kit.hpp"

namespace zelto {

// An icon of a template's table: its path data draws in a 24 × 24 box, y down.
struct IconRow {
    std::string_view name;
    std::string_view path;
};

inline constexpr double kIconBox = 24;
// The club's mark, drawn by several templates.
inline constexpr IconRow kMountainIcon = {"Mountain", "M3 19 L9 7 L13 14 L16 10 L21 19 Z"};

// Drawn children stretch with their frame when it is resized later.
Json tpl_scale_constraints();

KitId tpl_vector(TemplateKit& kit, NodeId parent, std::string_view name, std::string_view path, Json props);
// No fill; round caps and joins.
KitId tpl_stroked_vector(TemplateKit& kit, NodeId parent, std::string_view name, std::string_view path,
                         std::string_view stroke, double weight);
// A container of the type ("frame" or "component") holding the "Glyph", drawn at 24 and then
// resized to `size`: (container, glyph).
[[nodiscard]] std::expected<std::pair<NodeId, NodeId>, CmdError> tpl_icon(TemplateKit& kit, std::string_view type,
                                                                          NodeId parent, const IconRow& icon, double x,
                                                                          double y, double size, std::string_view stroke);
KitId tpl_icon_frame(TemplateKit& kit, NodeId parent, const IconRow& icon, double size, std::string_view stroke);
KitId tpl_text_font(TemplateKit& kit, NodeId parent, std::string_view text, double font_size, double line_height,
                    std::string_view font_style, std::string_view fill, Json extra);

}  // namespace zelto
