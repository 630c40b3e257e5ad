// Effects as the exchange file's effect messages, their bound fields first.
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

using fig_value_forms::f32;
using fig_value_forms::vec;

// Visitor for std::visit, with one overload per effect kind; a kind without a matching overload
// doesn't compile. The operators are const yet still append, because the members are references to
// the caller's writer and field list.
struct EffectFields {
    FigWriter& w;
    FigFields& f;

    void shadow(const Shadow& s, const char* type) const {
        f.push_back({"type", KiwiValue::enumeration(type)});
        f.push_back({"color", fig_color_value(s.color)});
        f.push_back({"offset", vec(s.offset.x, s.offset.y)});
        f.push_back({"radius", f32(s.radius)});
        f.push_back({"spread", f32(s.spread)});
        f.push_back({"blendMode", KiwiValue::enumeration(fig_blend_mode_name(s.blend))});
        f.push_back({"showShadowBehindNode", KiwiValue::boolean(s.show_behind)});
    }
    void operator()(const DropShadow& s) const { shadow(s, "DROP_SHADOW"); }
    void operator()(const InnerShadow& s) const { shadow(s, "INNER_SHADOW"); }
    void operator()(const LayerBlur& b) const { fig_blur_fields(f, "FOREGROUND_BLUR", b); }
    void operator()(const BackgroundBlur& b) const { fig_blur_fields(f, "BACKGROUND_BLUR", b); }
    void operator()(const Noise& n) const {
        f.push_back({"type", KiwiValue::enumeration("NOISE")});
        // Every mode other than mono and duo falls through to MULTITONE, so a new NoiseMode would
        // be written as that until it gets a case here.
        f.push_back({"noiseType", KiwiValue::enumeration(n.mode == NoiseMode::mono  ? "MONOTONE"
                                                         : n.mode == NoiseMode::duo ? "DUOTONE"
                                                                                    : "MULTITONE")});
        // Without a size_y the noise is square: size 2 alone gives (2, 2).
        f.push_back({"noiseSize", vec(n.size, n.size_y.value_or(n.size))});
        f.push_back({"density", f32(n.density)});
        f.push_back({"color", fig_color_value(n.color)});
        f.push_back({"secondaryColor", fig_color_value(n.secondary)});
        f.push_back({"opacity", f32(n.opacity)});
        f.push_back({"blendMode", KiwiValue::enumeration(fig_blend_mode_name(n.blend))});
    }
    void operator()(const Texture& t) const {
        f.push_back({"type", KiwiValue::enumeration("GRAIN")});
        f.push_back({"noiseSize", vec(t.size, t.size_y.value_or(t.size))});
        f.push_back({"radius", f32(t.radius)});
        f.push_back({"clipToShape", KiwiValue::boolean(t.clip_to_shape)});
    }
    void operator()(const Glass& g) const {
        // Only the frost goes out, as the radius, so the warning is raised for each glass effect,
        // whatever its other settings are.
        fig_warn(w, "glass effects keep only their frost");
        f.push_back({"type", KiwiValue::enumeration("GLASS")});
        f.push_back({"radius", f32(g.frost)});
    }
};

}  // namespace

// Appends to the caller's list without clearing it, so fields already there, such as visibility
// and bindings, stay in front.
void fig_blur_fields(FigFields& f, std::string_view type, const Blur& b) {
    f.push_back({"type", KiwiValue::enumeration(type)});
    f.push_back({"radius", f32(b.radius)});
    // Other blurs end with type and radius; the start and end fields go out for progressive ones
    // alone.
    if (b.blur_type != BlurType::progressive) return;
    f.push_back({"blurOpType", KiwiValue::enumeration("PROGRESSIVE")});
    f.push_back({"startRadius", f32(b.start_radius)});
    f.push_back({"startOffset", vec(b.start.x, b.start.y)});
    f.push_back({"endOffset", vec(b.end.x, b.end.y)});
}

// The index is part of the key into the bindings, so it must count effects the same way the
// bindings do, or an effect takes its neighbour's variables.
KiwiValue fig_effect_value(FigWriter& w, const Effect& effect, std::size_t index, const FigBindings& bindings) {
    FigFields f;
    // A shadow takes eight fields with "visible", leaving room for two bindings; a progressive
    // blur takes seven, leaving three. More than that only makes the list grow.
    f.reserve(10);  // shadows and blurs with a few bindings fit
    f.push_back({"visible", KiwiValue::boolean(effect.visible)});
    static constexpr std::pair<const char*, const char*> kBound[] = {{"color", "colorVar"},   {"radius", "radiusVar"},
                                                                     {"spread", "spreadVar"}, {"offsetX", "xVar"},
                                                                     {"offsetY", "yVar"},     {"startRadius", "startRadiusVar"}};
    // Bound fields follow the order of this table, and a binding under a name it lacks is passed
    // over. The plain values are still written by the visit below, beside the bound ones.
    for (const auto& [name, field] : kBound)
        if (auto it = bindings.effect_fields.find({index, name}); it != bindings.effect_fields.end())
            f.push_back({field, it->second});
    std::visit(EffectFields{w, f}, effect.kind);
    return KiwiValue::object(std::move(f));
}

}  // namespace zelto
