// The Typography section's values on text layers: the common values of layers and of their
// character styles, where the setter sends an edit, the gesture runner, and the Type settings
// popover's rules.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "fixtures/numbers.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

using zelto::test::kNaN;

// Checks the functions behind the Typography section without drawing frames: they reduce several
// text layers or character styles to common values, turn an edit into an engine command and group
// a drag into one undo step. Most tests prepare layers by writing to the document directly, call a
// function with the layer ids and compare what comes back. The setter and gesture tests go through
// the engine instead, and read its command log, undo depth and open gesture. There the order of
// calls matters, because each step starts from the gesture or text session left by the one before.
struct Typography : ShellFixture {
    Document& d() { return doc_mut(tab()); }
    const Document& doc() { return *tab().document; }
    // The default text has eight characters, which the run boundaries in the tests rely on. The
    // created id is dereferenced unchecked, so creation must succeed.
    NodeId text(std::string chars = "abcdefgh", double x = 0) {
        TextData t;
        t.characters = std::move(chars);
        return *doc_create_node(d(), page, std::move(t), "T", x, 0, 100, 20);
    }
    // For text layers only; it writes past the engine, so preparing a layer this way adds nothing
    // to the undo depth.
    TextData& data(NodeId id) { return *(*doc_node_mut(d(), id))->as_mut<TextData>(); }
    NodeId rect() { return *doc_create_node(d(), page, RectangleKind{}, "R", 0, 0, 10, 10); }
    std::size_t depth() { return engine_undo_depths(ui.engine, window_tab_id(ui, 0)).first; }
    // Needs at least one logged command, so read it only after something has been sent.
    const LogEntry& last() { return engine_command_log(ui.engine).back(); }
};

TEST_F(Typography, DistinctStylesInFirstSeenOrderNarrowedToTheEditedRange) {
    const NodeId a = text("abcdefgh"), b = text("xyz");
    TextStyle bold = data(a).style;
    bold.font_style = "Bold";
    TextStyle big = data(a).style;
    big.font_size = 30;
    // Runs are half-open ranges: characters 2 and 3 are bold, 6 and 7 are big, and the gaps 0 to 2
    // and 4 to 6 keep the layer's own style. Reading from the start gives regular, bold, then size
    // 30.
    data(a).runs = {{2, 4, bold}, {6, 8, big}};
    // The second layer is bold throughout, a style already met in the first, so the total stays at
    // three.
    data(b).style = bold;
    const NodeId ids[] = {a, b};
    const auto all = selection_text_styles(doc(), ids, std::nullopt);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].font_style, "Regular");
    EXPECT_EQ(all[1].font_style, "Bold");
    EXPECT_EQ(all[2].font_size, 30);

    // Characters 3..5 of the edited layer overlap the bold run and the regular gap after it.
    const auto narrowed = selection_text_styles(doc(), ids, TextEditRange{a, 3, 5});
    // Character 3 is bold and character 4 lies in the gap, so bold now comes first. The order
    // follows the edited range, not the start of the layer.
    ASSERT_EQ(narrowed.size(), 2u);
    EXPECT_EQ(narrowed[0].font_style, "Bold");
    EXPECT_EQ(narrowed[1].font_style, "Regular");
    EXPECT_EQ(selection_text_styles(doc(), ids, TextEditRange{a, 4, 4}).size(), 3u) << "a caret: every span";

    // Every field counts; −0 and 0 are one size (the style's own equality), a NaN never matches.
    TextStyle linked = data(a).style;
    linked.style_id = "S:1";
    TextStyle negzero = data(a).style;
    negzero.font_size = -0.0;
    TextStyle zero = data(a).style;
    zero.font_size = 0;
    TextStyle nan = data(a).style;
    nan.font_size = kNaN;
    // Five one-character runs cover 0 to 5, and the characters after them keep the regular style.
    // Minus zero and zero merge into one entry, while the two NaN sizes stay apart because NaN
    // equals nothing, itself included.
    data(a).runs = {{0, 1, linked}, {1, 2, negzero}, {2, 3, zero}, {3, 4, nan}, {4, 5, nan}};
    const NodeId one[] = {a};
    EXPECT_EQ(selection_text_styles(doc(), one, std::nullopt).size(), 5u) << "regular, linked, ±0, NaN twice";
    // An unknown id and a layer that isn't text are skipped without an error, which leaves an
    // empty list.
    const NodeId missing[] = {a + 1000, rect()};
    EXPECT_TRUE(selection_text_styles(doc(), missing, std::nullopt).empty());
}

TEST_F(Typography, CommonLayerValues) {
    const NodeId a = text(), b = text();
    const NodeId ab[] = {a, b};
    // The ordinary == calls −0.0 and 0.0 equal, so this result needs a stricter comparison than
    // that.
    data(b).paragraph_spacing = -0.0;
    EXPECT_EQ(typography_common(doc(), ab).paragraph_spacing, std::nullopt) << "0 and -0 differ";
    data(b).paragraph_spacing = 0;
    EXPECT_EQ(typography_common(doc(), ab).paragraph_spacing, 0.0);

    // Only the vertical half changes, yet the whole alignment stops being common: horizontal and
    // vertical are reported together or not at all.
    data(b).align_v = TextAlignV::bottom;
    EXPECT_FALSE(typography_common(doc(), ab).align.has_value()) << "the pair is judged as one";
    data(b).align_v = TextAlignV::top;
    EXPECT_TRUE(typography_common(doc(), ab).align.has_value());

    // One text on a path isn't enough; the flag asks for a path on each of the given layers.
    data(a).path = TextPath{"M0 0L10 0", 0.25, true};
    EXPECT_FALSE(typography_common(doc(), ab).all_on_path);
    data(b).path = TextPath{"M0 0L10 0", 0.25, false};
    TypographyCommon c = typography_common(doc(), ab);
    EXPECT_TRUE(c.all_on_path);
    EXPECT_EQ(c.path_start, 0.25);
    // The two paths differ in their last value alone, so the start is still common while the
    // flipped flag is not.
    EXPECT_FALSE(c.all_flipped);
    data(b).path->start = 0.5;
    EXPECT_EQ(typography_common(doc(), ab).path_start, std::nullopt);
    // NaN is read as 0 and −3 is clamped to 0, so two unlike stored values agree on a start of 0.
    data(a).path->start = kNaN;
    data(b).path->start = -3;
    EXPECT_EQ(typography_common(doc(), ab).path_start, 0.0) << "not finite counts as 0; starts clamp to 0..1";

    // "Put text on path": a text with an outlined layer, in either order.
    const NodeId r = rect();
    const NodeId g = *doc_create_node(d(), page, GroupKind{}, "G", 0, 0, 10, 10);
    struct Case {
        std::vector<NodeId> ids;
        bool shown;
    };
    // The action needs exactly one text and one layer with an outline. A group has none, a second
    // text makes the choice unclear, and an unknown id counts as neither.
    for (const Case& k : {Case{{a, r}, true}, Case{{r, a}, true}, Case{{a, g}, false}, Case{{a, b}, false},
                          Case{{a, r, b}, false}, Case{{a, 999999}, false}}) {
        // The text ids are filtered out first and passed along with the full list, so the check
        // can find the layer that isn't text.
        const auto t = typography_text_ids(doc(), k.ids);
        EXPECT_EQ(typography_can_put_on_path(doc(), k.ids, t), k.shown) << k.ids.size() << " ids";
    }
}

TEST_F(Typography, CommonStyleValues) {
    TextStyle a, b;
    b.font_size = 14;
    const TextStyle ab[] = {a, b};
    TypographyStyleCommon c = typography_style_common(ab);
    EXPECT_EQ(c.family, "Inter");
    EXPECT_EQ(c.style, "Regular");
    EXPECT_EQ(c.size, std::nullopt);
    // Differing sizes don't disturb the other fields; each is compared by itself, and two
    // automatic line heights agree without any number.
    EXPECT_TRUE(c.line_height.has_value()) << "all auto";
    b.line_height = LineHeightPercent{120};
    const TextStyle auto_and_pct[] = {a, b};
    EXPECT_FALSE(typography_style_common(auto_and_pct).line_height.has_value());
    // The number is 120 in both styles, but pixels and percent are different kinds of line height,
    // so there is no common value.
    a.line_height = LineHeightPixels{120};
    const TextStyle px_and_pct[] = {a, b};
    EXPECT_FALSE(typography_style_common(px_and_pct).line_height.has_value());
    // With no styles at all, every field stays empty instead of showing defaults.
    TypographyStyleCommon none = typography_style_common({});
    EXPECT_FALSE(none.family || none.style || none.size || none.line_height || none.letter_spacing);

    // The main rows stand down only when every distinct style comes from one text style.
    TextStyle s1, s2;
    s1.style_id = "S:1";
    s2.style_id = "S:1";
    s2.font_size = 99;
    const TextStyle same[] = {s1, s2};
    EXPECT_EQ(style_common_text_id(same), "S:1");
    // One linked and one unlinked style give no common link. Differing sizes alone, as in the pair
    // above, don't break it.
    const TextStyle some[] = {s1, TextStyle{}};
    EXPECT_EQ(style_common_text_id(some), std::nullopt);
}

TEST_F(Typography, TheSetterSendsToTheEditedCharactersOrToTheLayers) {
    const NodeId a = text(), b = text();
    EXPECT_EQ(typography_style_args(std::vector<NodeId>{a, b}, std::nullopt, Json::object()),
              json_parse(fmt::format(R"({{"ids":[{},{}]}})", a, b)));
    // Start and end are equal, so no characters are selected and the arguments fall back to the
    // layer ids, just as without a range.
    EXPECT_EQ(typography_style_args(std::vector<NodeId>{a, b}, TextEditRange{a, 2, 2}, Json{{"fontSize", 3}}),
              json_parse(fmt::format(R"({{"fontSize":3,"ids":[{},{}]}})", a, b)))
        << "a caret alone names the layers";

    // The call builds a setter bound to these ids and this range; the second pair of brackets runs
    // it. Without a range it sends node.set, with the property nested under props.
    typography_set_prop(main_window_frame(ui), {a, b}, std::nullopt)(ui, "fontSize", Json(20));
    EXPECT_EQ(last().id, "node.set");
    EXPECT_EQ(last().args, json_parse(fmt::format(R"({{"ids":[{},{}],"props":{{"fontSize":20}}}})", a, b)));
    EXPECT_EQ(data(b).style.font_size, 20);

    ASSERT_TRUE(ui.engine.execute("text.edit.begin", Json{{"id", a}}));
    ASSERT_TRUE(ui.engine.execute("text.edit.caret", Json{{"index", 2}}));
    // Extending from 2 to 5 selects characters 2, 3 and 4. The session has to be open before the
    // caret can be moved.
    ASSERT_TRUE(ui.engine.execute("text.edit.caret", Json{{"index", 5}, {"extend", true}}));
    const auto range = text_edit_range(ui.engine, ui.engine.active_tab()->id);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->start, 2u);
    typography_set_prop(main_window_frame(ui), {a, b}, range)(ui, "fontStyle", Json("Bold"));
    EXPECT_EQ(last().id, "text.style");
    // For a range the property sits beside id, start and end, not under props, and just the edited
    // layer is named.
    EXPECT_EQ(last().args, json_parse(fmt::format(R"({{"end":5,"fontStyle":"Bold","id":{},"start":2}})", a)));
    // The three characters become one run, and the layer's own style is left as it was.
    ASSERT_EQ(data(a).runs.size(), 1u);
    EXPECT_EQ(data(a).runs[0].style.font_style, "Bold");
    EXPECT_EQ(data(b).style.font_style, "Regular") << "the other layer is left alone";

    // The log's length is compared because the last entry would still be the earlier command, and
    // so couldn't show that nothing was sent.
    const std::size_t before = engine_command_log(ui.engine).size();
    typography_set_prop(main_window_frame(ui), {}, std::nullopt)(ui, "fontSize", Json(9));
    EXPECT_EQ(engine_command_log(ui.engine).size(), before) << "no ids, no range: nothing";
}

TEST_F(Typography, TheGestureRunnerMakesOneStepAndLeavesATextEditsGestureOpen) {
    const NodeId a = text();
    const Json ids = Json::array({a});
    // The final false says that the drag goes on, so these three sizes collect in the same open
    // gesture. The call with true adds 16 and closes it, making one step out of four commands.
    for (double size : {13.0, 14.0, 15.0})
        ui_run_in_gesture(main_window_frame(ui), "Font size", "node.set", Json{{"ids", ids}, {"props", {{"fontSize", size}}}}, false);
    ui_run_in_gesture(main_window_frame(ui), "Font size", "node.set", Json{{"ids", ids}, {"props", {{"fontSize", 16}}}}, true);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(engine_undo_labels(ui.engine, window_tab_id(ui, 0), 1).at(0), "Font size");
    EXPECT_EQ(data(a).style.font_size, 16);

    // A drag that ends where it began adds no step.
    ui_run_in_gesture(main_window_frame(ui), "Font size", "node.set", Json{{"ids", ids}, {"props", {{"fontSize", 30}}}}, false);
    ui_run_in_gesture(main_window_frame(ui), "Font size", "node.set", Json{{"ids", ids}, {"props", {{"fontSize", 16}}}}, true);
    EXPECT_EQ(depth(), 1u);

    // A failure goes to the status line and the gesture stays open until the end flag.
    ui_run_in_gesture(main_window_frame(ui), "Font size", "node.set", Json{{"ids", Json::array({999999})}, {"props", {{"fontSize", 1}}}},
                      false);
    ASSERT_TRUE(ui.status.has_value());
    // The message has to name the id that wasn't found, so the person can tell what failed.
    EXPECT_NE(ui.status->text.find("999999"), std::string::npos) << ui.status->text;
    EXPECT_TRUE(tab().gesture.has_value());
    // The layer already has size 16, so this call just closes the gesture and adds no undo step.
    ui_run_in_gesture(main_window_frame(ui), "Font size", "node.set", Json{{"ids", ids}, {"props", {{"fontSize", 16}}}}, true);
    EXPECT_FALSE(tab().gesture.has_value());

    // Inside text editing the steps land in "Edit text", which the runner never closes.
    ASSERT_TRUE(ui.engine.execute("text.edit.begin", Json{{"id", a}}));
    ASSERT_TRUE(ui.engine.execute("text.edit.insert", Json{{"text", "z"}}));
    // Even with the end flag set, the gesture belongs to the text session, and ending it here
    // would split the typing and the size change into separate steps.
    ui_run_in_gesture(main_window_frame(ui), "Font size", "node.set", Json{{"ids", ids}, {"props", {{"fontSize", 40}}}}, true);
    ASSERT_TRUE(tab().gesture.has_value()) << "the runner ended the text session's gesture";
    EXPECT_EQ(tab().gesture->name, "Edit text");
    ASSERT_TRUE(ui.engine.execute("text.edit.end", Json::object()));
    // The second step is "Edit text", holding both the inserted letter and the size. The first is
    // the earlier "Font size"; neither the drag back to 16 nor the failed one left a step.
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(engine_undo_labels(ui.engine, window_tab_id(ui, 0), 1).at(0), "Edit text");
    EXPECT_EQ(data(a).style.font_size, 40);
}

TEST_F(Typography, PopoverRules) {
    // The second argument is the number of tabs. No stored choice, or an index at or past that
    // number, falls back to the first tab.
    EXPECT_EQ(ty_settings_tab_index(std::nullopt, 2), 0u);
    EXPECT_EQ(ty_settings_tab_index(2, 2), 0u) << "the Variable tab without a variable font";
    // With three tabs index 2 is the last valid one and is kept.
    EXPECT_EQ(ty_settings_tab_index(2, 3), 2u);

    struct Trunc {
        std::optional<AutoResize> common;
        std::optional<std::size_t> current;
        std::optional<std::string_view> off, on;
    };
    using AR = AutoResize;
    // For a layer that sizes itself to its text, Off is already current and sends nothing; sending
    // "none" would turn it into a fixed-size layer. With mixed layers no segment is current, and
    // both of them send.
    for (const Trunc& t : {Trunc{AR::widthAndHeight, 0, std::nullopt, "truncate"},
                           Trunc{AR::height, 0, std::nullopt, "truncate"}, Trunc{AR::none, 0, "none", "truncate"},
                           Trunc{AR::truncate, 1, "none", "truncate"},
                           Trunc{std::nullopt, std::nullopt, "none", "truncate"}}) {
        EXPECT_EQ(ty_truncate_current(t.common), t.current);
        EXPECT_EQ(ty_truncate_send(0, t.common), t.off);
        EXPECT_EQ(ty_truncate_send(1, t.common), t.on);
    }
    // The value is rounded to whole lines and kept within 0 to 10000. NaN has no usable number and
    // becomes null.
    EXPECT_EQ(ty_max_lines_value(2.5), Json(3));
    EXPECT_EQ(ty_max_lines_value(-4), Json(0));
    EXPECT_EQ(ty_max_lines_value(20000), Json(10000));
    EXPECT_EQ(ty_max_lines_value(kNaN), Json(nullptr));

    // The first argument says whether zero and below mean auto. When it is false, −2 is kept as a
    // real negative value.
    EXPECT_EQ(ty_deco_metric_value(true, 0), Json("auto"));
    EXPECT_EQ(ty_deco_metric_value(true, -2), Json("auto"));
    EXPECT_EQ(ty_deco_metric_value(false, -2), Json(-2.0));
    // The upper limit is 1000, so 5000 is cut down and not refused.
    EXPECT_EQ(ty_deco_metric_value(true, 5000), Json(1000.0));
    EXPECT_EQ(ty_deco_metric_value(false, kNaN), Json(nullptr));
    // These spellings end up as the same upper-case hex text. The half-transparent one loses its
    // alpha, since the result holds the colour alone.
    for (std::string_view c : {"#ff0000", "ff0000", "red", "rgb(255, 0, 0)", "rgba(255, 0, 0, 0.5)"})
        EXPECT_EQ(ty_deco_color_entry(c).value_or(Json()), Json("#FF0000")) << c;
    // Surrounding spaces and letter case don't matter for the word, and an empty entry also means
    // auto.
    EXPECT_EQ(ty_deco_color_entry("  AUTO ").value_or(Json()), Json("auto"));
    EXPECT_EQ(ty_deco_color_entry("").value_or(Json()), Json("auto"));
    const auto bad = ty_deco_color_entry(" nope ");
    ASSERT_FALSE(bad);
    // The message quotes the entry with its spaces trimmed.
    EXPECT_EQ(bad.error(), "nope isn't a colour");

    // Thickness: a look-less style reads as auto; auto ignores its number; a NaN never agrees.
    TextStyle plain, px1, px2, nan;
    px1.decoration_look = DecorationLook{};
    px1.decoration_look->thickness = LineHeightPixels{1};
    px2.decoration_look = px1.decoration_look;
    px2.decoration_look->thickness = LineHeightPixels{2};
    nan.decoration_look = DecorationLook{};
    nan.decoration_look->thickness = LineHeightPixels{kNaN};
    // The accessor turns a missing look into an automatic height, so styles with and without a
    // look can be compared as one type.
    auto thickness = [](const TextStyle& s) {
        return s.decoration_look ? s.decoration_look->thickness : LineHeight{LineHeightAuto{}};
    };
    const TextStyle two_auto[] = {plain, TextStyle{}};
    EXPECT_TRUE(ty_common_metric(two_auto, thickness).has_value());
    const TextStyle differ[] = {px1, px2};
    EXPECT_FALSE(ty_common_metric(differ, thickness).has_value());
    // The same style is listed twice and still doesn't agree with itself, because its thickness is
    // NaN.
    const TextStyle nans[] = {nan, nan};
    EXPECT_FALSE(ty_common_metric(nans, thickness).has_value());
}

TEST_F(Typography, FeatureStatesAndLists) {
    const NodeId a = text(), b = text();
    const NodeId ab[] = {a, b};
    // The tests pick features by position in the table: the first is on by default, the third off.
    // Reordering the table would change what they check.
    const TypeFeature& liga = kTypeFeatures[0];
    const TypeFeature& tnum = kTypeFeatures[2];
    EXPECT_EQ(ty_feature_state(doc(), ab, liga), TriState::On) << "no entry: the default";
    EXPECT_EQ(ty_feature_state(doc(), ab, tnum), TriState::Off);
    // Switching off a feature that is on by default needs an explicit false. Switching it back on
    // sends null, which removes the need for an entry.
    EXPECT_EQ(ty_feature_value(TriState::On, liga), Json(false));
    EXPECT_EQ(ty_feature_value(TriState::Off, liga), Json(nullptr)) << "back to the default";
    data(a).features["liga"] = true;
    EXPECT_EQ(ty_feature_state(doc(), ab, liga), TriState::Mixed) << "an explicit default and none differ";
    EXPECT_EQ(ty_feature_value(TriState::Mixed, liga), Json(nullptr));
    // A mixed state always switches to on. For a feature that is off by default that takes an
    // explicit true, where the one above needs just null.
    EXPECT_EQ(ty_feature_value(TriState::Mixed, tnum), Json(true));
    const NodeId with_rect[] = {a, rect()};
    // The text alone would read as off; the rectangle has no features to report, so the pair
    // counts as mixed.
    EXPECT_EQ(ty_feature_state(doc(), with_rect, tnum), TriState::Mixed);
    // With no font to ask, the feature is offered and not hidden.
    EXPECT_TRUE(ty_feature_available(nullptr, "ss01"));

    // List kinds per paragraph: kind and level must agree within a layer, the kind alone across layers.
    data(a).characters = "one\ntwo";
    // The line break makes two paragraphs, and each has a record of its own, in order.
    data(a).paragraphs = {{ListKind::bulleted, 0}, {ListKind::bulleted, 0}};
    data(b).list = ListKind::bulleted;  // no paragraph records: the text's own kind at level 0
    EXPECT_EQ(ty_common_list(doc(), ab, std::nullopt), ListKind::bulleted);
    data(b).paragraphs = {{ListKind::bulleted, 2}};
    EXPECT_EQ(ty_common_list(doc(), ab, std::nullopt), ListKind::bulleted) << "levels may differ across layers";
    // Both paragraphs are still bulleted, but their levels are now 0 and 1 within one layer, and
    // that is enough to lose the common kind.
    data(a).paragraphs[1].indent = 1;
    EXPECT_EQ(ty_common_list(doc(), ab, std::nullopt), std::nullopt);
    const NodeId just_a[] = {a};
    // Characters 0 to 2 lie within "one", so the deeper second paragraph is left out of the
    // comparison.
    EXPECT_EQ(ty_common_list(doc(), just_a, TextEditRange{a, 0, 2}), ListKind::bulleted) << "the first paragraph";
    EXPECT_EQ(ty_common_list(doc(), with_rect, std::nullopt), std::nullopt);

    // Layer values and flags over the ids.
    data(a).hanging_punctuation = true;
    // The flag needs every layer to have it; one of the two isn't enough.
    EXPECT_FALSE(ty_all_text_flag(doc(), ab, [](const TextData& t) { return t.hanging_punctuation; }));
    data(b).hanging_punctuation = true;
    EXPECT_TRUE(ty_all_text_flag(doc(), ab, [](const TextData& t) { return t.hanging_punctuation; }));
    // The last argument asks for the strict comparison, in which −0.0 and 0.0 differ. Left out, as
    // in the check below, ordinary equality applies and the two agree on 0.
    data(b).paragraph_indent = -0.0;
    EXPECT_EQ(ty_layer_common<double>(doc(), ab, [](const TextData& t) { return t.paragraph_indent; }, true),
              std::nullopt);
    EXPECT_EQ(ty_layer_common<double>(doc(), ab, [](const TextData& t) { return t.paragraph_indent; }), 0.0);
}

}  // namespace
}  // namespace zelto::shell
