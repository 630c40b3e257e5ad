// The kit's four layer builders, which every other kit routine and template is made of.
#include "areas/templates/template_kit.hpp"

namespace zelto {

// Turns short argument lists into the property objects that kit_node_create takes, so templates
// can make frames and text without spelling out defaults. The builders put the name, text or
// rectangle in one object and styling in another, merging the caller's props over their own
// defaults. tpl_text_fill_width is a thin layer on tpl_text_node.
Json tpl_fixed_frame_props(std::string_view fill, std::string_view stroke, double width, double height) {
    return Json{{"fill", fill},         {"stroke", stroke},      {"strokeWeight", 1},         {"strokeAlign", "outside"},
                {"clip", true},         {"sizingH", "fixed"},    {"sizingV", "fixed"},        {"width", tpl_num(width)},
                {"height", tpl_num(height)}};
}

KitId tpl_sized_node(TemplateKit& kit, std::string_view type, NodeId parent, std::string_view name, TplRect rect,
                     Json props) {
    Json extra = {{"name", name},
                  {"x", tpl_num(rect.x)},
                  {"y", tpl_num(rect.y)},
                  {"width", tpl_num(rect.width)},
                  {"height", tpl_num(rect.height)}};
    return kit_node_create(kit, type, parent, std::move(extra), std::move(props));
}

KitId tpl_auto_layout_frame(TemplateKit& kit, std::string_view type, NodeId parent, std::string_view name,
                            std::string_view layout, double gap, Json padding, Json props) {
    Json base = {{"clip", false}, {"layout", layout},  {"gap", tpl_num(gap)},
                 {"padding", std::move(padding)}, {"sizingH", "hug"}, {"sizingV", "hug"}};
    // A frame given neither "fill" nor "fills" gets an empty fill list, so plain grouping frames
    // paint nothing over what lies behind them. The test has to run before props is moved from on
    // the next line, and the is_object check covers callers that pass something other than an
    // object.
    if (!props.is_object() || (!props.contains("fill") && !props.contains("fills"))) base["fills"] = Json::array();
    return kit_node_create(kit, type, parent, Json{{"name", name}}, tpl_merge_props(std::move(base), std::move(props)));
}

KitId tpl_text_node(TemplateKit& kit, NodeId parent, std::string_view text, std::string_view text_style,
                    std::string_view fill, Json props) {
    Json base = {{"fill", fill}, {"textStyle", text_style}};
    return kit_node_create(kit, "text", parent, Json{{"text", text}}, tpl_merge_props(std::move(base), std::move(props)));
}

KitId tpl_text_fill_width(TemplateKit& kit, NodeId parent, std::string_view text, std::string_view text_style,
                          std::string_view fill) {
    // Fixing the width to the parent and letting the height follow makes long text wrap.
    return tpl_text_node(kit, parent, text, text_style, fill, Json{{"sizingH", "fill"}, {"textAutoResize", "height"}});
}

}  // namespace zelto
