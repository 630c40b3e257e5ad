// SVG filters as layer effects: the primitive graph evaluated symbolically (the layer, a coloured
// silhouette of it moved, blurred and spread, a flood, nothing, or a stack of these), the final stack
// read as drop shadows, inner shadows and a layer blur around the layer, with floods beneath it. Anything
// else fails the filter.
#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include "svg_import_context.hpp"
#include "zelto/document/effect.hpp"

namespace zelto {

namespace {

// `blur` is a standard deviation in the filter's own units. A zero blur is the untouched layer,
// which is what SourceGraphic yields.
struct FSource {
    double blur = 0;
};
// The defaults describe an opaque black silhouette that is neither moved nor blurred, so a default
// FShadow stands for SourceAlpha. `inverted` marks the area outside the shape, a halfway form that
// has to be clipped to the layer before it can become an inner shadow; filter_look refuses one
// left over.
struct FShadow {
    float r = 0, g = 0, b = 0, a = 1;
    double dx = 0, dy = 0, blur = 0, spread = 0;
    bool knockout = false, inner = false, inverted = false;
};
struct FFlood {
    float r = 0, g = 0, b = 0, a = 1;
};
struct FNothing {};
// An feImage: usable only as what a shadow is cut out of, read as the layer's own silhouette (the
// form the export writes for shadows that don't show behind).
struct FCover {};
using FItem = std::variant<FSource, FShadow, FFlood>;
// Items run bottom first. An FItem can't hold another list, so nested stacks are flattened as they
// are built.
struct FLayers {
    std::vector<FItem> items;
};
using FValue = std::variant<FSource, FShadow, FFlood, FNothing, FLayers, FCover>;

std::vector<FItem> layers_of(const FValue& v) {
    if (std::holds_alternative<FNothing>(v)) return {};
    if (const auto* l = std::get_if<FLayers>(&v)) return l->items;
    if (const auto* s = std::get_if<FSource>(&v)) return {*s};
    if (const auto* s = std::get_if<FShadow>(&v)) return {*s};
    return {std::get<FFlood>(v)};
}

// A over B.
FValue stack(const FValue& a, const FValue& b) {
    // The lower operand goes in first: a source over a shadow becomes [shadow, source].
    FLayers out{layers_of(b)};
    for (const FItem& i : layers_of(a)) out.items.push_back(i);
    return out;
}

// Compares exactly, since a composite reads as a knockout or an inner shadow only when the other
// operand is the layer's own unchanged silhouette.
bool plain_alpha(const FValue& v) {
    const auto* s = std::get_if<FShadow>(&v);
    return s && s->r == 0 && s->g == 0 && s->b == 0 && s->a == 1 && s->dx == 0 && s->dy == 0 && s->blur == 0 &&
           s->spread == 0 && !s->knockout && !s->inner && !s->inverted;
}

float channel(float v) { return std::isnan(v) ? 0.0f : v; }
// NaN is tested first because std::clamp would hand it back unchanged.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// The flood replaces the colour and its alpha multiplies the shadow's, so 0.5 on 0.5 leaves 0.25.
// Offset, blur, spread and the flags stay as they were.
FShadow with_flood(FShadow s, const FFlood& f) {
    s.r = channel(f.r);
    s.g = channel(f.g);
    s.b = channel(f.b);
    s.a = f.a * s.a;
    return s;
}

// Computes one primitive from its inputs: `a` is in, `b` is in2 and `merged` holds feMerge's list.
// None means the combination has no counterpart among the layer effects, and filter_look then
// gives up the whole filter.
std::optional<FValue> evaluate(const SvgFilterPrimitive& p, const FValue& a, const FValue& b,
                               const std::vector<FValue>& merged) {
    const auto* as = std::get_if<FShadow>(&a);
    const auto* asrc = std::get_if<FSource>(&a);
    const bool anothing = std::holds_alternative<FNothing>(a);
    const std::string& k = p.kind;
    if (k == "feImage") return FCover{};
    const auto cover = [](const FValue& v) { return std::holds_alternative<FCover>(v); };
    if (cover(a) || std::ranges::any_of(merged, cover) || (!p.in2.empty() && cover(b) && !(k == "feComposite" && p.op == "out")))
        return std::nullopt;
    if (k == "feFlood") {
        // Written as a negation so that a NaN opacity counts as nothing too. An invisible flood
        // then never asks for a filter region.
        if (!(p.flood_opacity > 0)) return FNothing{};
        return FFlood{p.flood.r / 255.0f, p.flood.g / 255.0f, p.flood.b / 255.0f, std::min(p.flood_opacity, 1.0f)};
    }
    if (k == "feOffset") {
        if (as) {
            FShadow s = *as;
            // Offsets add up: (2, 3) followed by (1, 0) gives (3, 3).
            s.dx += p.dx;
            s.dy += p.dy;
            return s;
        }
        // No layer effect moves the layer itself, so only a zero offset of the source passes.
        if (asrc && p.dx == 0 && p.dy == 0) return a;
        if (anothing) return FNothing{};
        return std::nullopt;
    }
    if (k == "feGaussianBlur") {
        // The model has a single blur for both axes, so the two deviations are averaged: 4 and 2
        // give 3.
        const double sigma = (static_cast<double>(p.std_x) + p.std_y) / 2;
        // Successive Gaussian blurs add their variances, so 3 followed by 4 is a blur of 5, not 7.
        if (asrc) return FSource{std::hypot(asrc->blur, sigma)};
        if (as) {
            FShadow s = *as;
            s.blur = std::hypot(s.blur, sigma);
            return s;
        }
        if (anothing) return FNothing{};
        return std::nullopt;
    }
    if (k == "feMorphology") {
        // Growing a blurred shape differs from blurring a grown one, and FShadow doesn't record
        // the order. The spread is therefore accepted only before any blur, and only once.
        if (!as || as->blur != 0 || as->spread != 0 || as->inner || as->inverted) return std::nullopt;
        const double r = (static_cast<double>(p.rx) + p.ry) / 2;
        FShadow s = *as;
        if (p.op == "dilate") s.spread = r;
        else if (p.op == "erode" || p.op.empty()) s.spread = -r;
        else return std::nullopt;
        return s;
    }
    if (k == "feColorMatrix") {
        if (!(p.op.empty() || p.op == "matrix") || p.values.size() < 20) return std::nullopt;
        FShadow s;
        // An unblurred source may be treated as its silhouette here, because the check below
        // admits only matrices that ignore the content's colours.
        if (as) s = *as;
        else if (!(asrc && asrc->blur == 0)) return std::nullopt;
        for (std::size_t i = 0; i < 20; ++i) {
            // The matrix is stored as four rows of five. Entries 4, 9 and 14 are the constants
            // added to red, green and blue, and 18 multiplies alpha by alpha; any other non-zero
            // entry would bring in the source's colours or alter alpha in a way a shadow can't
            // hold.
            const bool allowed = i == 4 || i == 9 || i == 14 || i == 18;
            if (!allowed && p.values[i] != 0) return std::nullopt;
        }
        const float r = clamp01(p.values[4]), g = clamp01(p.values[9]), bl = clamp01(p.values[14]);
        // Black with a very large alpha factor is read as taking the shape at full strength, not
        // as a tint. The source becomes a plain silhouette and an existing shadow passes through
        // unchanged.
        if (p.values[18] >= 100 && r == 0 && g == 0 && bl == 0) return as ? a : FValue{FShadow{}};
        s.r = r;
        s.g = g;
        s.b = bl;
        s.a = clamp01(s.a * p.values[18]);
        return s;
    }
    if (k == "feDropShadow") {
        if (!asrc) return std::nullopt;
        FShadow s{p.flood.r / 255.0f, p.flood.g / 255.0f, p.flood.b / 255.0f, clamp01(p.flood_opacity),
                  p.dx, p.dy, (static_cast<double>(p.std_x) + p.std_y) / 2, 0, false, false, false};
        // The source stays on top, so a filter of this one primitive ends as [shadow, source],
        // which filter_look reads as a drop shadow.
        return stack(a, s);
    }
    if (k == "feMerge") {
        FLayers out;
        // The first merge input lies lowest, which matches the bottom-first order of the list.
        for (const FValue& v : merged)
            for (const FItem& i : layers_of(v)) out.items.push_back(i);
        return out;
    }
    if (k == "feBlend") {
        if (!(p.op.empty() || p.op == "normal")) return std::nullopt;
        return stack(a, b);
    }
    if (k == "feComposite") {
        const std::string op = p.op.empty() ? "over" : p.op;
        const auto* af = std::get_if<FFlood>(&a);
        const auto* bs = std::get_if<FShadow>(&b);
        const auto* bf = std::get_if<FFlood>(&b);
        if (op == "over") return stack(a, b);
        if (op == "in") {
            if (af && bs) return with_flood(*bs, *af);
            if (as && bf) return with_flood(*as, *bf);
            // The usual inner shadow chain ends here: the silhouette is moved and blurred, a flood
            // `out` that shape gives its inverse, and clipping the inverse to the plain silhouette
            // leaves the shade inside the layer's edges.
            if (as && as->inverted && plain_alpha(b)) {
                FShadow s = *as;
                s.inner = true;
                s.inverted = false;
                return s;
            }
            return std::nullopt;
        }
        if (op == "out") {
            if (af && bs && !bs->inner && !bs->inverted) {
                FShadow s = with_flood(*bs, *af);
                s.inverted = true;
                s.inner = false;
                return s;
            }
            // A shadow with the layer's silhouette cut away is a drop shadow that must not show
            // through the layer.
            if (as && !as->inner && !as->inverted && (plain_alpha(b) || std::holds_alternative<FCover>(b))) {
                FShadow s = *as;
                s.knockout = true;
                return s;
            }
            // A blurred shadow shape cut out where its layer lies: the layer covers that part itself.
            if (asrc && std::holds_alternative<FCover>(b)) return a;
            return std::nullopt;
        }
        // These factors compute in2 minus in, the part of the plain silhouette that the moved
        // shape leaves uncovered, which is an inner shadow. A later colour matrix can tint it,
        // since that step copies the flags.
        if (op == "arithmetic" && p.k1 == 0 && p.k2 == -1 && p.k3 == 1 && p.k4 == 0 && as && !as->inner && plain_alpha(b)) {
            FShadow s = *as;
            s.inner = true;
            return s;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Runs the primitives in order, each seeing only results before it, then reads the last value as a
// stack. All lengths stay in filter units until the end, where `m` takes them into the frame.
std::optional<SvgFilterLook> filter_look(const SvgFilter& f, const Affine& m) {
    std::map<std::string, FValue, std::less<>> results;
    FValue current = FSource{};
    const auto input = [&](const std::string& name) -> std::optional<FValue> {
        // An unnamed input is the previous primitive's result, or the source graphic for the first
        // one.
        if (name.empty()) return current;
        if (name == "SourceGraphic") return FSource{};
        if (name == "SourceAlpha") return FShadow{};
        const auto it = results.find(name);
        if (it == results.end()) return std::nullopt;
        return it->second;
    };
    const std::size_t n = std::min<std::size_t>(f.primitives.size(), 64);
    for (std::size_t i = 0; i < n; ++i) {
        const SvgFilterPrimitive& p = f.primitives[i];
        auto a = input(p.in);
        auto b = input(p.in2);
        if (!a || (!p.in2.empty() && !b)) return std::nullopt;
        std::vector<FValue> merged;
        for (const std::string& in : p.merge_inputs) {
            auto v = input(in);
            if (!v) return std::nullopt;
            merged.push_back(std::move(*v));
        }
        auto v = evaluate(p, *a, b ? *b : FValue{FNothing{}}, merged);
        if (!v) return std::nullopt;
        // A reused result name replaces the earlier one, so a reference finds the nearest result
        // before it. The copy must be stored before the value is moved into `current`.
        if (!p.result.empty()) results.insert_or_assign(p.result, *v);
        current = std::move(*v);
    }
    if (std::holds_alternative<FCover>(current)) return std::nullopt;
    std::vector<FItem> items = layers_of(current);
    SvgFilterLook out;
    // Floods at the bottom of the stack fill the filter's region beneath the rest.
    while (!items.empty() && std::holds_alternative<FFlood>(items.front())) {
        // Without a region there is no box for the flood to fill.
        if (!f.region) return std::nullopt;
        const FFlood& flood = std::get<FFlood>(items.front());
        out.floods.push_back(Color{channel(flood.r), channel(flood.g), channel(flood.b), clamp01(flood.a)});
        out.region = *f.region;
        items.erase(items.begin());
    }
    // Nothing but floods, or nothing at all: the content is not drawn.
    if (items.empty()) {
        out.content = false;
        return out;
    }
    // Yields the source's position only when exactly one source is in the stack. Its place divides
    // drop shadows from inner ones, so none or two of them fail the filter.
    const auto source_at = [&]() -> std::optional<std::size_t> {
        std::optional<std::size_t> at;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (std::holds_alternative<FSource>(items[i])) {
                if (at) return std::nullopt;
                at = i;
            }
        return at;
    }();
    if (!source_at) return std::nullopt;
    // Lengths take one scale, the square root of the area factor: stretching by 2 and 8 gives 4.
    double scale = std::sqrt(std::abs(m.a() * m.d() - m.b() * m.c()));
    if (!std::isfinite(scale)) scale = 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const auto* s = std::get_if<FSource>(&items[i])) {
            if (s->blur > 0) {
                LayerBlur blur;
                // The model's radius is twice the standard deviation: a deviation of 3 at scale 2
                // becomes 12.
                blur.radius = 2 * s->blur * scale;
                blur.blur_type = BlurType::uniform;
                blur.start_radius = 0;
                if (!std::isfinite(blur.radius)) return std::nullopt;
                out.effects.push_back(Effect{blur, true});
            }
            continue;
        }
        const auto* s = std::get_if<FShadow>(&items[i]);
        // Catches a flood lying above something else and an inverted shape that was never clipped
        // to the layer.
        if (!s || s->inverted) return std::nullopt;
        // Drop shadows must lie beneath the source and inner shadows above it, as in [drop,
        // source, inner].
        if (s->inner != (i > *source_at)) return std::nullopt;
        Shadow shadow;
        shadow.color = Color{channel(s->r), channel(s->g), channel(s->b), clamp01(s->a)};
        // Only the linear part of `m` applies, as an offset is a direction and not a place. Under
        // a quarter turn with a, b, c, d of 0, 1, -1, 0, the offset (4, 0) becomes (0, 4).
        shadow.offset = {m.a() * s->dx + m.c() * s->dy, m.b() * s->dx + m.d() * s->dy};
        shadow.radius = 2 * s->blur * scale;
        shadow.spread = s->spread * scale;
        shadow.blend = BlendMode::normal;
        if (!std::isfinite(shadow.offset.x) || !std::isfinite(shadow.offset.y) || !std::isfinite(shadow.radius) ||
            !std::isfinite(shadow.spread))
            return std::nullopt;
        if (s->inner) {
            InnerShadow inner;
            static_cast<Shadow&>(inner) = shadow;
            inner.show_behind = false;
            out.effects.push_back(Effect{inner, true});
        } else {
            DropShadow drop;
            static_cast<Shadow&>(drop) = shadow;
            drop.show_behind = !s->knockout;
            out.effects.push_back(Effect{drop, true});
        }
    }
    return out;
}

}  // namespace

// An empty list gives a look with no effects and the content kept. One failing filter drops the
// whole list, so the result never holds part of it.
std::optional<SvgFilterLook> svg_filters_to_effects(const std::vector<std::shared_ptr<const SvgFilter>>& filters,
                                                    const Affine& m) {
    SvgFilterLook out;
    for (const auto& f : filters) {
        auto look = filter_look(*f, m);
        if (!look) return std::nullopt;
        // A later filter would take the floods or the emptied content as its source: not expressed.
        if ((!look->content || !look->floods.empty()) && filters.size() > 1) return std::nullopt;
        // A lone filter's look is returned whole, because the merging below carries over only the
        // effects, not floods, region or `content`.
        if (filters.size() == 1) return look;
        out.effects.insert(out.effects.end(), look->effects.begin(), look->effects.end());
    }
    return out;
}

}  // namespace zelto
