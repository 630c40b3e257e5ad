// Generated paints, effects and stroke settings: record -> text -> record gives the record back,
// and the text written again is byte-identical; the content and value-tree readers agree.
#include <gtest/gtest.h>

#include <random>

#include "source_forms.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/stroke_codec.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Draws random paints, effects and stroke settings from one seeded engine and puts each through
// its codec. The test makes a Gen, takes one record of each type per turn and hands it to
// round_trip, which writes it, reads it back and compares. The draws share the engine, so a value
// depends on the seed and on the draws before it: adding or moving one changes what follows.
// Members drawn inside braces come in written order, which C++ guarantees for brace lists but not
// for call arguments.
class Gen {
public:
    explicit Gen(unsigned seed) : rng_(seed) {}

    float unit() { return std::uniform_real_distribution<float>(0, 1)(rng_); }
    double num() { return std::uniform_real_distribution<double>(-1000, 1000)(rng_); }
    // Both bounds of the distribution are inclusive, hence n - 1: pick(4) gives 0 to 3. n must be
    // at least 1, since pick(0) would ask for a range from 0 to -1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool flip() { return pick(2) == 1; }
    Color color() { return Color{unit(), unit(), unit(), unit()}; }
    Point point() { return Point{num(), num()}; }
    template <class E>
    E name(int n) {
        // Relies on enumerators numbered from 0 without gaps. A count that is too high would make
        // values without a name; one that is too low would leave the last names untested.
        return static_cast<E>(pick(n));
    }

    Paint paint() {
        Paint p;
        switch (pick(4)) {
            case 0: p.kind = SolidPaint{color()}; break;
            case 1: {
                Gradient g;
                g.kind = name<GradientKind>(4);
                // 0 to 3 stops, so the empty list turns up too. Positions are not sorted: the
                // codec has to keep the order given.
                for (int i = pick(4); i > 0; --i) g.stops.push_back(ColorStop{unit(), color()});
                g.from = point(), g.to = point(), g.width = point();
                p.kind = g;
                break;
            }
            case 2: {
                ImagePaint k;
                k.image = std::string(static_cast<std::size_t>(pick(65)), 'f');
                k.scale_mode = name<ScaleMode>(4);
                k.scale = num();
                k.rotation = pick(9) - 4;
                if (flip()) k.crop = Affine{{num(), num(), num(), num(), num(), num()}};
                k.filters = ImageFilters{unit(), -unit(), unit(), 0, unit(), 0, -unit()};
                p.kind = k;
                break;
            }
            default: {
                PatternPaint k;
                k.source = static_cast<NodeId>(pick(1 << 20));
                k.tile = name<PatternTile>(3);
                k.scale = num();
                k.spacing = point();
                k.align = name<PatternAlign>(3);
                p.kind = k;
            }
        }
        p.opacity = unit();
        p.visible = flip();
        p.blend = name<BlendMode>(kBlendModeCount);
        return p;
    }

    Effect effect() {
        Effect e;
        e.visible = flip();
        auto shadow = [&](Shadow& s) {
            s.color = color(), s.offset = point(), s.radius = num(), s.spread = num();
            s.blend = name<BlendMode>(kBlendModeCount), s.show_behind = flip();
        };
        auto blur = [&](Blur& b) {
            b.radius = num(), b.blur_type = name<BlurType>(2), b.start_radius = num(), b.start = point(), b.end = point();
        };
        // 0 to 6, with 6 falling to the default; a new kind needs a larger count as well as a
        // case.
        switch (pick(7)) {
            case 0: {
                DropShadow s;
                shadow(s);
                e.kind = s;
                break;
            }
            case 1: {
                InnerShadow s;
                shadow(s);
                e.kind = s;
                break;
            }
            case 2: {
                LayerBlur b;
                blur(b);
                e.kind = b;
                break;
            }
            case 3: {
                BackgroundBlur b;
                blur(b);
                e.kind = b;
                break;
            }
            case 4: {
                Noise n;
                n.mode = name<NoiseMode>(3), n.size = num(), n.density = num();
                if (flip()) n.size_y = num();
                n.color = color(), n.secondary = color(), n.opacity = unit(), n.blend = name<BlendMode>(kBlendModeCount);
                e.kind = n;
                break;
            }
            case 5: {
                Texture t;
                t.size = num(), t.radius = num(), t.clip_to_shape = flip();
                if (flip()) t.size_y = num();
                e.kind = t;
                break;
            }
            default: e.kind = Glass{num(), num(), num(), num(), num(), num(), num()};
        }
        return e;
    }

    StrokeProps stroke() {
        StrokeProps s;
        s.weight = num(), s.align = name<StrokeAlign>(3);
        if (flip()) s.sides = std::array<double, 4>{num(), num(), num(), num()};
        s.cap_start = name<StrokeCap>(8), s.cap_end = name<StrokeCap>(8), s.join = name<StrokeJoin>(3);
        s.miter_limit = num();
        for (int i = pick(4); i > 0; --i) s.dashes.push_back(num());
        if (flip()) {
            // A profile with no points is possible here and differs from no profile at all, so the
            // text has to keep the two apart.
            s.width_profile = WidthProfile{};
            for (int i = pick(4); i > 0; --i) s.width_profile->points.push_back(WidthPoint{unit(), unit(), flip() ? 0 : num()});
        }
        if (flip()) s.brush = Brush{"b" + std::to_string(pick(9)), num(), unit(), unit(), num(), static_cast<std::uint32_t>(pick(1 << 30))};
        return s;
    }

private:
    std::mt19937 rng_;
};

template <class T>
void round_trip(const T& v) {
    using C = ValueCodec<T>;
    const std::string text = text_of<C>(v);
    expect_reads<C>(text, v);
    auto again = read_from_text<C>(text);
    ASSERT_TRUE(again);
    // Can catch what == lets through: 0.0 and -0.0 compare equal, yet may be written differently.
    EXPECT_EQ(text_of<C>(*again), text);
    // The value form reads back the same record.
    auto back = C::read(C::write(v), ReadCtx{});
    // A failed ASSERT returns from round_trip, not from the test, so the loop goes on with the
    // next record.
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(*back == v) << text;
}

TEST(GeneratedValues, PaintsEffectsAndStrokesRoundTrip) {
    // A fixed seed repeats the same 900 records on each run with the same standard library; the
    // distributions may give other values in another library.
    Gen g(20261217);
    for (int i = 0; i < 300; ++i) {
        round_trip(g.paint());
        round_trip(g.effect());
        round_trip(g.stroke());
    }
}

}  // namespace
}  // namespace zelto
