// Text layers: characters, the base style, the style overrides and the line types.
#include <cmath>

#include "zelto/format/fig/fig_map_parts.hpp"
#include "zelto/format/fig/fig_read.hpp"

namespace zelto {

namespace {

void copy_number_field(Json& out, FigLayerStack chain, std::string_view field) {
    if (const auto n = fig_number(fig_layer_field(chain, field))) out[std::string(field)] = *n;
}

void font_name(Json& out, FigLayerStack chain) {
    const KiwiValue* name = fig_layer_field(chain, "fontName");
    if (!name || !name->is(KiwiValue::Kind::Object)) return;
    if (const auto t = fig_text(name->find("family")); t && !t->empty()) out["fontFamily"] = std::string(*t);
    if (const auto t = fig_text(name->find("style")); t && !t->empty()) out["fontStyle"] = fig_style_name(*t);
    if (const auto t = fig_text(name->find("postscript")); t && !t->empty()) out["fontPostScriptName"] = std::string(*t);
}

void letter_spacing(Json& out, const KiwiValue* spacing, double size) {
    double v = fig_has_fields(spacing) ? fig_number(spacing->find("value")).value_or(0.0) : 0.0;
    const auto units = fig_has_fields(spacing) ? fig_text(spacing->find("units")) : std::nullopt;
    if (units == "PERCENT") {
        v = v / 100 * size;
    } else if (units != "PIXELS") {
        v = v * size;
    }
    out["letterSpacing"] = fig_json_number(v);
}

void line_height(Json& out, const KiwiValue* height) {
    const bool record = fig_has_fields(height);
    const double v = record ? fig_number(height->find("value")).value_or(100.0) : 100.0;
    const auto units = record ? fig_text(height->find("units")) : std::nullopt;
    if (units == "PIXELS") {
        out["lineHeightUnit"] = "PIXELS";
        out["lineHeightPx"] = v;
    } else if (units == "PERCENT" && std::abs(v - 100) < 0.000001) {
        out["lineHeightUnit"] = "INTRINSIC_%";
    } else {
        out["lineHeightUnit"] = "FONT_SIZE_%";
        out["lineHeightPercentFontSize"] = units == "PERCENT" ? v : v * 100;
    }
}

const KiwiValue* text_style_node(const FigMapContext& ctx, FigLayerStack stack) {
    auto key = fig_ref_guid_id(fig_layer_field(stack, "styleIdForText"));
    if (!key) key = fig_guid_id(fig_layer_field(stack, "inheritTextStyleID"));
    if (!key) return nullptr;
    const auto it = ctx.nodes.find(*key);
    if (it == ctx.nodes.end() || !it->second->is(KiwiValue::Kind::Object)) return nullptr;
    return fig_text(it->second->find("styleType")) == "TEXT" ? it->second : nullptr;
}

void style_overrides(Json& node, const KiwiValue* data, std::optional<double> base_size) {
    const KiwiValue* ids = data->find("characterStyleIDs");
    if (!ids || !ids->is(KiwiValue::Kind::Array)) return;
    Json list = Json::array();
    bool any = false;
    for (const KiwiValue& e : ids->items()) {
        if (const auto n = fig_number(&e)) {
            list.push_back(fig_saturate_u64(*n));
            any = any || fig_saturate_u64(*n) != 0;
        }
    }
    if (!any) return;
    Json table = Json::object();
    if (const KiwiValue* overrides = data->find("styleOverrideTable"); overrides && overrides->is(KiwiValue::Kind::Array)) {
        for (const KiwiValue& e : overrides->items()) {
            if (!e.is(KiwiValue::Kind::Object)) continue;
            const auto id = fig_number(e.find("styleID"));
            if (!id) continue;
            const KiwiValue* const one[] = {&e};
            Json style = fig_map_text_style(one, base_size);
            if (const KiwiValue* paints = e.find("fillPaints")) {
                style["fills"] = fig_map_paints(paints->is(KiwiValue::Kind::Array) ? paints : nullptr);
            }
            table[std::to_string(fig_saturate_u64(*id))] = std::move(style);
        }
    }
    node["characterStyleOverrides"] = std::move(list);
    node["styleOverrideTable"] = std::move(table);
}

void line_types(Json& node, const KiwiValue* data) {
    const KiwiValue* lines = data->find("lines");
    if (!lines || !lines->is(KiwiValue::Kind::Array) || lines->items().empty()) return;
    Json out = Json::array();
    bool any = false;
    for (const KiwiValue& l : lines->items()) {
        const auto t = fig_text(l.find("lineType"));
        const char* type = t == "UNORDERED_LIST" ? "UNORDERED" : t == "ORDERED_LIST" ? "ORDERED" : "NONE";
        any = any || *type != 'N';
        out.push_back(type);
    }
    if (any) node["lineTypes"] = std::move(out);
}

}  // namespace

Json fig_map_text_style(FigLayerStack chain, std::optional<double> default_size) {
    Json out = Json::object();
    font_name(out, chain);
    copy_number_field(out, chain, "fontSize");
    copy_number_field(out, chain, "paragraphSpacing");
    copy_number_field(out, chain, "paragraphIndent");
    fig_copy_text_field(out, chain, "textCase", "textCase");
    fig_copy_text_field(out, chain, "textDecoration", "textDecoration");
    const double size = fig_number(fig_layer_field(chain, "fontSize")).value_or(default_size.value_or(12.0));
    if (const KiwiValue* spacing = fig_layer_field(chain, "letterSpacing")) letter_spacing(out, spacing, size);
    if (const KiwiValue* height = fig_layer_field(chain, "lineHeight")) line_height(out, height);
    const KiwiValue* link = fig_layer_field(chain, "hyperlink");
    if (const auto url = link && link->is(KiwiValue::Kind::Object) ? fig_text(link->find("url")) : std::nullopt; url && !url->empty()) {
        out["hyperlink"] = Json{{"type", "URL"}, {"url", std::string(*url)}};
    }
    return out;
}

void map_fig_text(const FigMapContext& ctx, Json& node, FigLayerStack stack) {
    std::vector<const KiwiValue*> text_stack(stack.begin(), stack.end());
    if (const KiwiValue* style_node = text_style_node(ctx, stack)) text_stack.push_back(style_node);

    const KiwiValue* data = fig_layer_field(stack, "textData");
    const auto chars = data && data->is(KiwiValue::Kind::Object) ? fig_text(data->find("characters")) : std::nullopt;
    node["characters"] = std::string(chars.value_or(""));

    Json style = fig_map_text_style(text_stack, std::nullopt);
    for (const std::string_view key : {"textAlignHorizontal", "textAlignVertical", "textAutoResize", "textTruncation"}) {
        fig_copy_text_field(style, stack, key, key);
    }
    if (const auto lines = fig_number(fig_layer_field(stack, "maxLines")); lines && *lines >= 1) style["maxLines"] = *lines;
    if (const auto it = node.find("style"); it != node.end() && it->is_object() && it->contains("boundVariables")) {
        style["boundVariables"] = std::move((*it)["boundVariables"]);
    }
    node["style"] = std::move(style);

    if (!data) return;
    if (!data->is(KiwiValue::Kind::Object)) return;
    style_overrides(node, data, fig_number(fig_layer_field(text_stack, "fontSize")));
    line_types(node, data);
}

}  // namespace zelto
