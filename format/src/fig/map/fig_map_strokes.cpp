// Stroke settings, corners and constraints of a layer.
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// The field keeps its own name in the output, since the same word is passed as source field and as
// key.
void copy_number(FigOut node, FigLayerStack stack, std::string_view field) { fig_copy_number(node, stack, field, field); }

// A missing field and one that does not read as a number both count as 0, so callers can write all
// four sides or corners without a gap.
double number_or_zero(FigLayerStack stack, std::string_view field) {
    return fig_number(fig_layer_field(stack, field)).value_or(0.0);
}

// A stored outline is outside text: a bounded size and nesting before it is parsed.
std::optional<Json> outlined_stroke(FigLayerStack stack) {
    const KiwiValue* data = fig_layer_field(stack, "pluginData");
    if (!data || !data->is(KiwiValue::Kind::Array)) return std::nullopt;
    // The first entry with this pluginID and key decides the result. If its value is no text, too
    // long or does not parse, the search ends there and later entries are not tried.
    for (const KiwiValue& e : data->items()) {
        if (!e.is(KiwiValue::Kind::Object) || fig_text(e.find("pluginID")) != "zelto" || fig_text(e.find("key")) != "stroke") continue;
        const auto text = fig_text(e.find("value"));
        if (!text || text->size() > kFigOutlinedStrokeMax) return std::nullopt;
        auto parsed = codec_parse_json(*text);
        if (!parsed) return std::nullopt;
        return std::move(*parsed);
    }
    return std::nullopt;
}

void map_strokes(FigOut node, FigLayerStack stack) {
    copy_number(node, stack, "strokeWeight");
    // OFFSET is the one value held back, which leaves strokeAlign unset; other words pass through
    // unchanged.
    if (const auto align = fig_layer_text(stack, "strokeAlign"); align && *align != "OFFSET") node.put("strokeAlign", std::string(*align));
    fig_copy_text_field(node, stack, "strokeJoin", "strokeJoin");
    if (const auto cap = fig_layer_text(stack, "strokeCap")) {
        node.put("strokeCap", fig_map_cap(*cap));
    }
    if (auto outline = outlined_stroke(stack)) node.put("outlinedStroke", flat_from_json(node.tree(), *outline));
    // Points that fig_map_width_point cannot map are skipped, and a profile with no point left is
    // not written.
    if (const KiwiValue* points = fig_layer_field(stack, "variableWidthPoints"); points && points->is(KiwiValue::Kind::Array)) {
        const FigOut profile = fig_new_array(node.tree());
        for (const KiwiValue& p : points->items()) {
            if (auto w = fig_map_width_point(node.tree(), p)) profile.push(*w);
        }
        if (!profile.empty()) node.put("strokeWidthProfile", profile);
    }
    // An empty pattern, or one without a single number, leaves the key out, so it reads the same
    // as no dashes.
    if (const KiwiValue* dashes = fig_layer_field(stack, "dashPattern"); dashes && dashes->is(KiwiValue::Kind::Array)) {
        const FigOut out = fig_new_array(node.tree());
        for (const KiwiValue& d : dashes->items()) {
            if (const auto n = fig_number(&d)) out.push(*n);
        }
        if (!out.empty()) node.put("strokeDashes", out);
    }
    // The miter limit is the ratio 1 / sin(angle / 2), so the angle is twice the arcsine of 1 /
    // limit, turned from radians into degrees. A limit of 2 gives asin(0.5) = 30 degrees and so
    // 60. The test for more than 1 keeps the division away from zero and the argument inside the
    // range of asin.
    if (const auto limit = fig_number(fig_layer_field(stack, "miterLimit")); limit && *limit > 1) {
        node.put("strokeMiterAngle", 2 * std::asin(1 / *limit) * 57.29577951308232);
    }
    // Only a flag that reads as true writes the four weights. A side without its own number is
    // then 0; it does not fall back to strokeWeight.
    if (fig_layer_flag(stack, "borderStrokeWeightsIndependent") == true) {
        node.put("individualStrokeWeights", fig_object(node.tree(), "top", number_or_zero(stack, "borderTopWeight"),
                                                     "right", number_or_zero(stack, "borderRightWeight"),
                                                     "bottom", number_or_zero(stack, "borderBottomWeight"),
                                                     "left", number_or_zero(stack, "borderLeftWeight")));
    }
}

void map_corners(FigOut node, FigLayerStack stack) {
    copy_number(node, stack, "cornerRadius");
    copy_number(node, stack, "cornerSmoothing");
    if (fig_layer_flag(stack, "rectangleCornerRadiiIndependent") == true) {
        // The array carries no names, so the order is the meaning: clockwise from the top left
        // corner. cornerRadius is still written beside it when the layer has one.
        node.put("rectangleCornerRadii", fig_array(node.tree(), number_or_zero(stack, "rectangleTopLeftCornerRadius"),
                                                 number_or_zero(stack, "rectangleTopRightCornerRadius"),
                                                 number_or_zero(stack, "rectangleBottomRightCornerRadius"),
                                                 number_or_zero(stack, "rectangleBottomLeftCornerRadius")));
    }
}

}  // namespace

// The caller passes the words of its axis, so one function serves both: MAX becomes RIGHT with the
// horizontal words and BOTTOM with the vertical ones. CENTER and SCALE are spelled alike on both
// axes and are returned as they are. A missing or unknown value gives min_word, so the result is a
// usable word even then.
std::string fig_map_constraint(FigLayerStack stack, std::string_view field, std::string_view min_word,
                               std::string_view max_word, std::string_view stretch_word) {
    const auto t = fig_layer_text(stack, field);
    if (!t) return std::string(min_word);
    if (*t == "MAX" || *t == "FIXED_MAX") return std::string(max_word);
    if (*t == "CENTER" || *t == "SCALE") return std::string(*t);
    if (*t == "STRETCH") return std::string(stretch_word);
    return std::string(min_word);
}

void fig_map_strokes_corners_constraints(FigOut node, FigLayerStack stack) {
    map_strokes(node, stack);
    map_corners(node, stack);
    // Constraints are written for every layer that comes here; one that stores none gets LEFT and
    // TOP.
    node.put("constraints", fig_object(node.tree(), "horizontal", fig_map_constraint(stack, "horizontalConstraint", "LEFT", "RIGHT", "LEFT_RIGHT"),
                                     "vertical", fig_map_constraint(stack, "verticalConstraint", "TOP", "BOTTOM", "TOP_BOTTOM")));
}

}  // namespace zelto
