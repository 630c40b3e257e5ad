/*
 * Builds random document nodes from a seed, so that a test can write a node out, read it back and
 * compare. Small draws (a coin, a number, a text, an enum value) feed the builders for paints,
 * effects, styles and networks, and those feed the builder of a whole node. One random engine lies
 * behind them all, so a node depends on the seed and on every draw made before it. The values are
 * varied rather than sensible: ids, indices and sizes are drawn without regard to each other.
 */
#pragma once
// Layers of every kind with every member set at random, for the round trips of the layer's forms.
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/paint.hpp"

namespace zelto::test {

// The order of draws is part of the result. A draw added or moved in any builder shifts every
// later value for the same seed. Where several draws stand in one braced list they run left to
// right, an order that plain call arguments would not promise.
class LayerGen {
public:
    explicit LayerGen(std::uint64_t seed) : rng_(seed) {}

    // True once in one_in calls on average, so half the time by default. one_in must be at least
    // 1: at 1 the range is 0 to 0 and the answer is always true, and at 0 the range would be
    // empty.
    bool coin(int one_in = 2) { return std::uniform_int_distribution<int>(0, one_in - 1)(rng_) == 0; }
    // The bound is included: up_to(3) gives 0, 1, 2 or 3. Index draws therefore pass the size less
    // one.
    std::uint64_t up_to(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n)(rng_); }
    double num() { return std::uniform_real_distribution<double>(-1000, 1000)(rng_); }
    float unit() { return static_cast<float>(std::uniform_real_distribution<double>(0, 1)(rng_)); }
    // Draws from a short pool that holds the empty string, quotes, a backslash, control characters
    // and multi-byte letters, which need care in JSON text. With six entries repeats are common,
    // and so are equal keys in the maps filled from it.
    std::string text() {
        static const std::string_view pool[] = {"", "a", "Hello", "é \"q\" \\ \n\t", "名前", "x/y"};
        return std::string(pool[up_to(std::size(pool) - 1)]);
    }
    template <class E>
    E pick(std::size_t count) {
        // Casts a drawn index straight to the enum, so the enumerators must run from 0 without
        // gaps. A count of 0 would wrap round to the largest unsigned number.
        return static_cast<E>(up_to(count - 1));
    }
    template <class E>
    E pick() {
        return pick<E>(EnumNames<E>::count);
    }
    Color color() { return Color{unit(), unit(), unit(), unit()}; }
    std::optional<std::string> opt_text() { return coin() ? std::optional<std::string>(text()) : std::nullopt; }
    std::map<std::string, std::string> text_map() {
        std::map<std::string, std::string> m;
        // The right side of an assignment is evaluated first, so the value is drawn before the
        // key. A key drawn twice overwrites its entry, so three turns can leave a single one.
        for (auto n = up_to(3); n > 0; --n) m[text()] = text();
        return m;
    }
    template <class F>
    auto list(F&& make, std::uint64_t most = 3) {
        // The element type comes from what make returns. An empty list is as likely as any other
        // length, one in four with the default bound.
        std::vector<decltype(make())> out;
        for (auto n = up_to(most); n > 0; --n) out.push_back(make());
        return out;
    }

    Paint paint() {
        Paint p = doc_solid_paint(color());
        p.opacity = unit();
        p.visible = coin();
        p.blend = pick<BlendMode>();
        return p;
    }
    Effect effect() {
        DropShadow s;
        s.color = color();
        s.radius = num();
        s.offset = {num(), num()};
        return Effect{s, coin()};
    }
    TextStyle style() {
        TextStyle s;
        s.font_family = coin() ? "Inter" : text();
        s.font_size = num();
        return s;
    }
    VectorNetwork network() {
        VectorNetwork n;
        // Vertices number three at most, yet segments draw numbers up to 5 and loops up to 9
        // without looking at that count. The result suits forms that copy the numbers, not code
        // that follows them into the vertex list.
        n.vertices = list([&] {
            Vertex v{num(), num(), num(), {}, {}, {}};
            if (coin()) v.mirror = pick<HandleMirroring>();
            if (coin()) v.cap = pick<StrokeCap>();
            if (coin()) v.join = pick<StrokeJoin>();
            return v;
        });
        n.segments = list([&] { return Segment{up_to(5), up_to(5), {num(), num()}, {num(), num()}}; });
        n.regions = list([&] { return Region{list([&] { return list([&] { return up_to(9); }); }), pick<WindingRule>()}; });
        return n;
    }
    PropDef prop() {
        // The bound and the cases go together: 0 to 3 are named and 4 falls to the default. A new
        // kind needs a higher bound too, or it would never be drawn.
        switch (up_to(4)) {
            case 0: return PropBoolean{coin()};
            case 1: return PropText{text()};
            case 2: return PropInstanceSwap{up_to(99), list([&] { return up_to(99); })};
            case 3: return PropVariant{list([&] { return text(); }), text()};
            default: return PropSlot{list([&] { return up_to(99); })};
        }
    }
    NodeKind kind() {
        // Sixteen outcomes, with 15 left to the default. The cases that declare locals have braces
        // of their own, since a switch may not jump past an initialised variable into a later
        // case.
        switch (up_to(15)) {
            case 0: {
                PageKind p;
                p.background = color();
                p.flows = list([&] { return Flow{text(), up_to(50), text()}; });
                p.prototype.device = text();
                p.prototype.color = text();
                p.prototype.custom_size = coin() ? Point{1280, 720} : Point{num(), num()};
                p.prototype.responsive = coin();
                p.prototype.rotation = pick<DeviceRotation>();
                p.guides = list([&] { return Guide{coin(), num()}; });
                return KindBox<PageKind>(std::move(p));
            }
            case 1: return FrameKind{};
            case 2: return GroupKind{};
            case 3: return SectionKind{coin()};
            case 4: return RectangleKind{};
            case 5: return EllipseKind{num(), num(), unit()};
            case 6: return PolygonKind{static_cast<std::uint32_t>(up_to(12))};
            case 7: return StarKind{static_cast<std::uint32_t>(up_to(12)), num()};
            case 8: return LineKind{};
            case 9: return KindBox<VectorKind>(VectorKind{network()});
            case 10: {
                TextData t;
                t.characters = text();
                t.style = style();
                // The first number lies in 0 to 3 and the second in 3 to 6, so the second is never
                // the smaller. Neither is fitted to the characters, which may be empty.
                t.runs = list([&] { return StyleRun{up_to(3), 3 + up_to(3), style()}; });
                t.auto_resize = pick<AutoResize>();
                t.align_h = pick<TextAlignH>();
                t.align_v = pick<TextAlignV>();
                // num() would hardly ever hit exactly 0, so a coin puts it in half the time. The
                // indent and the list spacing do the same, and so does the node's opacity with 1.
                t.paragraph_spacing = coin() ? 0 : num();
                t.paragraph_indent = coin() ? 0 : num();
                t.list = pick<ListKind>();
                t.paragraphs = list([&] { return ParaList{pick<ListKind>(), static_cast<std::uint8_t>(up_to(255))}; });
                t.list_spacing = coin() ? 0 : num();
                t.hanging_punctuation = coin();
                t.hanging_list = coin();
                t.leading_trim = pick<LeadingTrim>();
                t.max_lines = static_cast<std::uint32_t>(up_to(4));
                for (auto n = up_to(2); n > 0; --n) t.features[text()] = coin();
                if (coin()) t.path = TextPath{"M0 0L10 10", num(), coin()};
                return KindBox<TextData>(std::move(t));
            }
            case 11: return BooleanOpKind{pick<BoolOp>()};
            case 12: {
                ComponentKind c{text(), {}};
                for (auto n = up_to(3); n > 0; --n) c.props[text()] = prop();
                return KindBox<ComponentKind>(std::move(c));
            }
            case 13: return ComponentSetKind{text()};
            case 14: {
                InstanceKind i{up_to(1000), {}};
                // One value of each shape: a fraction type, an unsigned integer, a string, null
                // and a nested object. The draw below goes up to 4, the last index, and must
                // follow any change in the array's length.
                const Json values[] = {Json(1.0), Json(std::uint64_t{2}), Json("t"), Json(nullptr), json_parse(R"({"b":[1,{"a":true}]})")};
                for (auto n = up_to(3); n > 0; --n) i.props[text()] = DocValue(values[up_to(4)]);
                return KindBox<InstanceKind>(std::move(i));
            }
            default: return SliceKind{};
        }
    }

    // The caller chooses the id. Parent and children are random numbers that may repeat or equal
    // the id itself, so nodes from here do not form a tree.
    Node node(NodeId id) {
        Node n;
        n.id = id;
        n.name = text();
        n.kind = kind();
        n.width = num();
        n.height = num();
        if (coin()) n.parent = up_to(100);
        n.children = list([&] { return up_to(100); });
        n.visible = coin();
        n.locked = coin();
        n.opacity = coin() ? 1.0f : unit();
        n.blend = pick<BlendMode>();
        if (coin()) n.transform = Affine{{num(), num(), num(), num(), num(), num()}};
        n.set_fills(list([&] { return paint(); }));
        n.set_strokes(list([&] { return paint(); }));
        // Drawn apart from the stroke paints above, so paints without stroke properties and
        // properties without paints both occur.
        if (coin()) {
            StrokeProps s;
            s.weight = num();
            s.align = pick<StrokeAlign>();
            if (coin()) s.sides = std::array<double, 4>{num(), num(), num(), num()};
            s.cap_start = pick<StrokeCap>();
            s.join = pick<StrokeJoin>();
            s.dashes = list([&] { return num(); });
            if (coin()) s.width_profile = WidthProfile{list([&] { return WidthPoint{unit(), num(), num()}; })};
            if (coin()) s.brush = Brush{text(), num(), num(), num(), num(), static_cast<std::uint32_t>(up_to(9))};
            n.set_stroke(s);
        }
        n.set_effects(list([&] { return effect(); }));
        if (coin()) n.set_corners(Corners{{num(), num(), num(), num()}, unit()});
        n.constraints = Constraints{pick<HConstraint>(), pick<VConstraint>()};
        if (coin()) {
            AutoLayout a;
            a.mode = pick<LayoutMode>();
            a.gap = num();
            a.wrap = coin();
            n.set_layout(a);
        }
        if (coin()) {
            ChildLayout c;
            c.sizing_h = pick<Sizing>();
            if (coin()) c.min_w = num();
            if (coin()) c.grid_column = static_cast<std::uint32_t>(up_to(4));
            if (coin()) c.grid_align_v = pick<CellAlign>();
            n.set_child_layout(c);
        }
        n.clip = coin();
        n.is_mask = coin();
        n.mask_type = pick<MaskType>();
        n.set_grids(list([&] {
            LayoutGrid g;
            g.kind = pick<GridKind>();
            g.size = num();
            g.color = color();
            return g;
        }));
        // A page already got its guides inside its kind, so only other kinds get them on the node.
        // The test reads the kind, which must be set before this point.
        if (!n.is<PageKind>()) n.set_guides(list([&] { return Guide{coin(), num()}; }));
        n.overflow = pick<Overflow>();
        n.scroll_position = pick<ScrollPosition>();
        // Each of the five is present half the time, so about one set in 32 has none of them,
        // which differs from never calling the setter.
        if (coin()) n.set_styles(StyleRefs{opt_text(), opt_text(), opt_text(), opt_text(), opt_text()});
        n.set_bound(text_map());
        n.set_var_modes(text_map());
        if (coin()) n.bool_op = pick<BoolOp>();
        n.constrain_proportions = coin();
        if (coin()) n.source = up_to(100);
        n.exposed = coin();
        n.dev_status = pick<DevStatus>();
        n.dev_changed = coin();
        n.set_dev_note(text());
        for (auto k = up_to(3); k > 0; --k) n.overrides_mut().insert(text());
        n.set_prop_refs(text_map());
        n.set_plugin_data(text_map());
        n.set_annotations(list([&] { return Annotation{text(), list([&] { return text(); }), opt_text()}; }));
        n.set_code_links(list([&] { return CodeLink{text(), text(), text(), text()}; }));
        n.set_dev_resources(list([&] { return DevResource{text(), text()}; }));
        return n;
    }

private:
    // Each draw advances this state, so no helper can be const. A copied generator repeats the
    // draws of its source from the point of copying.
    std::mt19937_64 rng_;
};

}  // namespace zelto::test
