// Vectors, icons and explicit-font text through the kit.
#include "areas/templates/template_draw.hpp"

namespace zelto {

// Draws vectors, icons and directly styled text by creating layers with `kit_node_create`, so a
// stroke or fill that names a registered style is bound to it. An icon depends on the order of its
// steps: an unclipped 24-unit box is made, the glyph is drawn in those units, and scale
// constraints are set before the box takes its final size. The first failing call returns its
// error, and nothing here removes layers made before it.
Json tpl_scale_constraints() { return Json{{"horizontal", "scale"}, {"vertical", "scale"}}; }

KitId tpl_vector(TemplateKit& kit, NodeId parent, std::string_view name, std::string_view path, Json props) {
    return kit_node_create(kit, "vector", parent, Json{{"name", name}, {"path", path}}, std::move(props));
}

KitId tpl_stroked_vector(TemplateKit& kit, NodeId parent, std::string_view name, std::string_view path,
                         std::string_view stroke, double weight) {
    Json props = {{"fills", Json::array()},
                  {"stroke", stroke},
                  {"strokeWeight", tpl_num(weight)},
                  {"strokeCap", "round"},
                  {"strokeJoin", "round"}};
    return tpl_vector(kit, parent, name, path, std::move(props));
}

std::expected<std::pair<NodeId, NodeId>, CmdError> tpl_icon(TemplateKit& kit, std::string_view type, NodeId parent,
                                                            const IconRow& icon, double x, double y, double size,
                                                            std::string_view stroke) {
    auto box = tpl_sized_node(kit, type, parent, icon.name, TplRect{x, y, kIconBox, kIconBox},
                              Json{{"fills", Json::array()}, {"clip", false}});
    if (!box) return std::unexpected(std::move(box.error()));
    auto glyph = tpl_stroked_vector(kit, *box, "Glyph", icon.path, stroke, 2);
    if (!glyph) return std::unexpected(std::move(glyph.error()));
    // Must come before the resize below: the constraints make the glyph follow its box, so at size
    // 48 a path point at 12 lands at 24.
    if (auto r = tpl_node_set(kit, *glyph, Json{{"constraints", tpl_scale_constraints()}}); !r)
        return std::unexpected(std::move(r.error()));
    // Exact: a NaN size differs too, and goes as null.
    if (!(size == kIconBox))
        if (auto r = tpl_node_set(kit, *box, Json{{"width", tpl_num(size)}, {"height", tpl_num(size)}}); !r)
            return std::unexpected(std::move(r.error()));
    return std::pair{*box, *glyph};
}

// Keeps only the container's id; a caller that must restyle the drawing itself needs the pair from
// `tpl_icon`.
KitId tpl_icon_frame(TemplateKit& kit, NodeId parent, const IconRow& icon, double size, std::string_view stroke) {
    auto r = tpl_icon(kit, "frame", parent, icon, 0, 0, size, stroke);
    if (!r) return std::unexpected(std::move(r.error()));
    return r->first;
}

KitId tpl_text_font(TemplateKit& kit, NodeId parent, std::string_view text, double font_size, double line_height,
                    std::string_view font_style, std::string_view fill, Json extra) {
    Json props = {{"fontSize", tpl_num(font_size)},
                  {"lineHeight", tpl_num(line_height)},
                  {"fontStyle", font_style},
                  {"fill", fill}};
    // `extra` is merged last, so a key in it replaces the metrics or fill set above.
    return kit_node_create(kit, "text", parent, Json{{"text", text}}, tpl_merge_props(std::move(props), std::move(extra)));
}

}  // namespace zelto
