/*
 * Seeded random draws become records of the codec's types, and each record is then pushed through
 * the writers and readers and compared with itself. Gen's builders nest: interactions call for
 * actions, actions for expressions, expressions for values, and they share one random engine, so
 * each draw shifts the ones after it. expect_sweep takes a finished record, writes it once, and
 * feeds that one text to three read routes before comparing the value form. It holds no state
 * between calls, so records can be swept in any order.
 */
#pragma once
// Generated prototype, expression, variable, style and developer records, and the check that each
// written as text reads back the same from text, buffered content and the value tree, the text
// written again is byte-identical, and the value form equals the parsed text (32-bit floats widened
// alike).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/component_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto::test {

// A seed repeats its records within one build. Adding, removing or reordering a draw changes what
// later calls produce, and the distribution's mapping is left to the standard library, so another
// toolchain may give other records.
class Gen {
public:
    explicit Gen(unsigned seed) : rng_(seed) {}
    // The bounds are inclusive, hence n - 1. n must be at least 1, since 0 would wrap to the
    // largest size_t.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    bool flip() { return pick(2) == 1; }
    // Steps of an eighth from -125.0 (draw 0) to 125.0 (draw 2000). Eighths in this range are
    // exact in binary, so a 32-bit field holds them without rounding.
    double num() { return static_cast<double>(pick(2001)) / 8.0 - 125.0; }
    std::string text() {
        // The list covers an empty text, non-ASCII bytes and characters that JSON must escape.
        // "m:10" sorts before "m:2" by bytes though 10 is greater than 2. With only seven texts,
        // repeated keys are common.
        static const char* const kTexts[] = {"", "a", "Brand/Blue", "VariableID:12", "é \"q\" \\", "m:10", "m:2"};
        return kTexts[pick(std::size(kTexts))];
    }

    VariableValue value() {
        switch (pick(5)) {
            case 0: return Color{0.5f, 0.25f, 1, 0.75f};
            case 1: return num();
            case 2: return text();
            case 3: return flip();
            default: return VariableAlias{text()};
        }
    }
    Expr expr(int depth) {
        // Past depth 3 only a plain value is built, which ends the recursion: from expr(0),
        // operators can nest at depths 0 to 3 and arguments at depth 4 are values.
        switch (depth > 3 ? 0 : pick(4)) {
            case 0: return ExprValue{value()};
            case 1: {
                ExprOpNode op{static_cast<ExprOp>(pick(14)), {}};
                // Zero to two arguments whatever the operator, so the codec is tried on argument
                // counts that need not suit it.
                for (std::size_t i = pick(3); i > 0; --i) op.args.push_back(expr(depth + 1));
                return op;
            }
            case 2: return ExprMode{text()};
            default: return ExprInMode{text(), text()};
        }
    }
    Action action(int depth) {
        // Ten choices leave out the conditional, the only action that holds others, so
        // conditionals occur at depths 0 to 2 and the actions inside the deepest are plain.
        switch (depth > 2 ? pick(10) : pick(11)) {
            case 0: return ActionNavigate{pick(1000), flip()};
            case 1: return ActionBack{};
            case 2: return ActionScrollTo{pick(1000), flip() ? Point{} : Point{num(), num()}};
            case 3: {
                ActionOpenOverlay o{pick(99), static_cast<OverlayPosition>(pick(8)), flip(), std::nullopt, std::nullopt};
                if (flip()) o.background = Color{1, 0, 0.5f, 1};
                if (flip()) o.offset = Point{num(), num()};
                return o;
            }
            case 4: return ActionSwapOverlay{pick(99)};
            case 5: return ActionCloseOverlay{};
            case 6: return ActionOpenUrl{text()};
            case 7: return ActionChangeTo{pick(99)};
            case 8: {
                // One value per JSON shape: unsigned, negative, fractional, string, null, and an
                // object with keys out of byte order and a whole number written as 2.0.
                const Json values[] = {Json(1u), Json(-2), Json(1.5), Json("x"), Json(nullptr), json_parse(R"({"b":[1,2.0],"a":{}})")};
                ActionSetVariable s{text(), DocValue(values[pick(std::size(values))]), std::nullopt};
                if (flip()) s.expr = expr(0);
                return s;
            }
            case 9: return ActionSetVariableMode{text(), text()};
            default: {
                ActionConditional c;
                // A conditional may have no blocks, and a block may lack a condition, actions or
                // both.
                for (std::size_t i = pick(3); i > 0; --i) {
                    ConditionalBlock b;
                    if (flip()) b.condition = expr(0);
                    for (std::size_t j = pick(3); j > 0; --j) b.actions.push_back(action(depth + 1));
                    c.blocks.push_back(std::move(b));
                }
                return c;
            }
        }
    }
    Interaction interaction() {
        // These arrays are built in full before one entry is picked, so the draws inside them are
        // spent even when their entry is not chosen.
        const Trigger triggers[] = {TriggerOnClick{}, TriggerMouseLeave{}, TriggerAfterDelay{static_cast<std::uint32_t>(pick(5000))},
                                    TriggerKeyPress{"Shift+K"}};
        const Transition transitions[] = {TransitionInstant{}, TransitionSmartAnimate{},
                                          TransitionSlideOut{static_cast<Direction>(pick(4))}};
        const Easing easings[] = {EasingEaseOut{}, EasingBouncy{}, EasingCustomBezier{0.25, num(), 0.5, 1},
                                  EasingCustomSpring{1, 100, num()}};
        Interaction i;
        i.trigger = triggers[pick(std::size(triggers))];
        for (std::size_t n = pick(3); n > 0; --n) i.actions.push_back(action(0));
        i.transition = transitions[pick(std::size(transitions))];
        i.duration_ms = static_cast<std::uint32_t>(pick(2) ? 300 : pick(100000));
        i.easing = easings[pick(std::size(easings))];
        i.delay_ms = static_cast<std::uint32_t>(pick(2) ? 0 : pick(1000));
        return i;
    }
    Variable variable() {
        Variable v{text(), text(), text(), static_cast<VariableType>(pick(4)), {}, text(), std::nullopt, flip(),
                   std::nullopt, {}, {}};
        // A repeated key overwrites the earlier value, so two rounds may leave one entry.
        for (std::size_t n = pick(3); n > 0; --n) v.values.insert_or_assign(text(), value());
        // Absent scopes and a present but empty list are different values, and both are generated.
        if (flip()) v.scopes = std::vector<std::string>(pick(3), "ALL_SCOPES");
        if (flip()) v.extends = text();
        for (std::size_t n = pick(3); n > 0; --n) v.overrides.insert(text());
        if (flip()) v.codeSyntax = {{"WEB", text()}, {"iOS", text()}};
        return v;
    }
    Style style() {
        const StyleKind kinds[] = {StylePaint{}, StyleEffect{}, StyleGrid{}, StyleText{}};
        Style s{text(), text(), text(), kinds[pick(std::size(kinds))], {}};
        if (flip()) s.bound = {{"fills/0/color", text()}, {"fill", text()}};
        return s;
    }
    PropDef prop() {
        switch (pick(5)) {
            case 0: return PropBoolean{flip()};
            case 1: return PropText{text()};
            // Parentheses give zero to two copies of 7; braces would list the two numbers as
            // elements.
            case 2: return PropInstanceSwap{pick(50), std::vector<NodeId>(pick(3), 7)};
            case 3: return PropVariant{{text(), text()}, text()};
            default: return PropSlot{std::vector<NodeId>(pick(3), 9)};
        }
    }

private:
    std::mt19937 rng_;
};

// T needs a ValueCodec and operator==. A failed ASSERT leaves only this function, so a caller's
// loop goes on to its next record.
template <class T>
void expect_sweep(const T& v) {
    const std::string text = codec_text_of<ValueCodec<T>>(v);
    SCOPED_TRACE(text);
    JsonReader r(text);
    auto from_text = codec_text_read<ValueCodec<T>>(r, ReadCtx{});
    ASSERT_TRUE(from_text) << from_text.error();
    EXPECT_TRUE(r.finish());
    EXPECT_TRUE(*from_text == v);
    // Bytes are compared as well because == can miss a difference: 0.0 and -0.0 are equal but are
    // not written alike.
    EXPECT_EQ(codec_text_of<ValueCodec<T>>(*from_text), text);
    // A fresh reader is needed, as the first has already moved through the text.
    JsonReader b(text);
    auto content = b.buffer();
    ASSERT_TRUE(content);
    auto from_content = codec_content_read<ValueCodec<T>>(*content, ReadCtx{});
    ASSERT_TRUE(from_content) << from_content.error();
    EXPECT_TRUE(*from_content == v);
    auto tree = codec_parse_json(text);
    ASSERT_TRUE(tree);
    auto from_tree = ValueCodec<T>::read(*tree, ReadCtx{});
    ASSERT_TRUE(from_tree) << from_tree.error();
    EXPECT_TRUE(*from_tree == v);
    // Shortest form would write 0.1f as 0.1, which parses to a different double from the widened
    // float, about 0.10000000149. The strict comparison therefore needs the wide form.
    const std::string wide = codec_text_of<ValueCodec<T>>(v, JsonTextForm{.f32_shortest = false});
    EXPECT_TRUE(json_strict_eq(*codec_parse_json(wide), ValueCodec<T>::write(v))) << ValueCodec<T>::write(v).dump();
}

}  // namespace zelto::test
