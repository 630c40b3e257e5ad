// The text layer of a layer kind that imports as a frame with its text.
#include <algorithm>

#include "zelto/base/utf8.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

double size_entry(const Json& node, const char* axis) {
    const auto size = node.find("size");
    if (size == node.end() || !size->is_object()) return 0;
    const auto v = size->find(axis);
    return v != size->end() && v->is_number() ? v->get<double>() : 0;
}

}  // namespace

std::optional<Json> map_fig_text_child(FigMapContext& ctx, const Json& frame, FigLayerStack stack, std::string_view frame_id,
                                       bool sticky) {
    const auto text = fig_nearest_characters(stack);
    if (!text) return std::nullopt;
    if (ctx.mapped_count >= ctx.limits.layers) return std::nullopt;
    ++ctx.mapped_count;
    const double w = size_entry(frame, "x");
    const double h = size_entry(frame, "y");
    const double inset = std::clamp(std::min(w, h) * 0.25, 0.0, 16.0);
    Json node = Json::object();
    node["id"] = std::string(frame_id) + ";text";
    node["type"] = "TEXT";
    node["name"] = text->substr(0, utf8_offset(*text, 40));
    node["size"] = fig_object("x", std::max(w - 2 * inset, 1.0), "y", std::max(h - 2 * inset, 1.0));
    node["relativeTransform"] = fig_transform_json(FigAffine{1, 0, 0, 1, inset, inset});
    map_fig_text(ctx, node, stack);
    if (Json& style = node["style"]; style.is_object()) {
        if (!style.contains("textAlignHorizontal")) style["textAlignHorizontal"] = sticky ? "LEFT" : "CENTER";
        if (!style.contains("textAlignVertical")) style["textAlignVertical"] = sticky ? "TOP" : "CENTER";
        style["textAutoResize"] = "NONE";
    }
    return node;
}

}  // namespace zelto
