// Every record with a field table, written as text: the text reads back (parsed, then through the
// value reader) to the same value, and with 32-bit floats widened it is the record's value form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/codec/json_text.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {
namespace {

// Hand-built values are written to JSON text twice, once in the default form and once in this
// widened one, and both texts are checked. The tests call helpers that bind a codec's writer and
// reader, and those lead into expect_round_trip. There the default text must read back to an equal
// value, while the widened text must parse to the tree the value writer gives. Key order is
// checked separately through text_keys, and the last test compares whole texts character by
// character.
constexpr JsonTextForm kWidened{.f32_shortest = false};

// The keys of the text's top-level object, in written order.
std::vector<std::string> text_keys(std::string_view text) {
    // A vector keeps the order in which the checker reports the members, and would keep a repeated
    // key too. Each key is copied into its own string. If the text is refused, the test is marked
    // failed but the keys gathered so far are still returned.
    std::vector<std::string> keys;
    auto r = codec_check_json(text, [&](std::string_view k, std::string_view) { keys.emplace_back(k); });
    EXPECT_TRUE(r.has_value()) << text;
    return keys;
}

// The writer must be callable twice with a sink and the value, and the reader must take a parsed
// Json and return a result with has_value() and error(). An ASSERT that fails here leaves only
// this helper, so the calling test goes on to its next value.
template <class T, class Write, class Read>
void expect_round_trip(const T& value, Write write_text, const Json& value_form, Read read) {
    std::string text, wide;
    {
        // The two sinks write to separate strings and end with this block, before either string is
        // parsed. For a 32-bit 0.1f the default form gives 0.1, while the widened value is
        // 0.10000000149011612, which is why one text can't serve both comparisons.
        JsonSink s(text);
        write_text(s, value);
        JsonSink w(wide, kWidened);
        write_text(w, value);
    }
    SCOPED_TRACE(text);
    auto parsed = codec_parse_json(text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    auto back = read(*parsed);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_TRUE(*back == value);
    // The wide text is compared as a parsed tree and not through the reader, so a mistake that the
    // writer and reader share, and that would cancel out in the round trip above, still shows
    // against the value form.
    auto wide_parsed = codec_parse_json(wide);
    ASSERT_TRUE(wide_parsed.has_value()) << wide_parsed.error();
    EXPECT_TRUE(json_strict_eq(*wide_parsed, value_form)) << wide << "\n" << value_form.dump();
}

// A record whose table is in reach: also its keys come in declared order under the skip rules.
template <class T>
void expect_record(const T& value) {
    expect_round_trip(
        value, [](JsonSink& s, const T& v) { ValueCodec<T>::write_text(s, v); }, ValueCodec<T>::write(value),
        [](const Json& j) { return ValueCodec<T>::read(j, ReadCtx{}); });
    // The expected keys come from the field table itself: a field without a skip function is
    // always expected, one with it only when the function returns false for this value. Comparing
    // whole lists catches a missing, extra or misplaced key alike.
    std::vector<std::string> declared;
    for (const auto& f : RecordTraits<T>::def().fields)
        if (!f.skip || !f.skip(value)) declared.emplace_back(f.key);
    EXPECT_EQ(text_keys(codec_text_of<ValueCodec<T>>(value)), declared);
}

// Needs only the value's codec and no field table, so it makes no claim about key order. Callers
// that care about the order check text_keys themselves.
template <class V>
void expect_value(const V& value) {
    expect_round_trip(
        value, [](JsonSink& s, const V& v) { ValueCodec<V>::write_text(s, v); }, ValueCodec<V>::write(value),
        [](const Json& j) { return ValueCodec<V>::read(j, ReadCtx{}); });
}

// The default value exercises the skip rules and the changed one the members they would leave out.
// T must therefore be default constructible.
template <class T>
void expect_record_both(const T& changed) {
    expect_record(T{});
    expect_record(changed);
}

TEST(TextRoundTrip, LayoutAndExportRecords) {
    expect_record_both(PrintSettings{3.5, true, false, true});
    ExportSetting e;
    e.size = ExportWidth{120};
    e.suffix = "@2x \"big\"";
    e.format = ExportFormat::pdf;
    e.print = PrintSettings{0.1, true, true, false};
    e.contentsOnly = false;
    e.svgIdAttribute = true;
    expect_record_both(e);
    // 4000000000 is above 2147483647, so the last member comes back equal only if it is handled as
    // unsigned or wider than 32 bits.
    expect_record_both(Brush{"ink/round", 0.25, 0.1, 1e-7, 3, 4000000000u});
    expect_record_both(Constraints{HConstraint::scale, VConstraint::topBottom});
    expect_record_both(GridTrack{Sizing::fill, 1e16});
    AutoLayout a;
    a.mode = LayoutMode::grid;
    a.wrap = true;
    a.gap = -0.0;
    // 0.1 and 1e-6 have no exact binary form, so they come back equal only if the text carries
    // enough digits; 1 and 2.5 are exact.
    a.padding = {1, 2.5, 0.1, 1e-6};
    a.main_align = MainAlign::spaceEvenly;
    a.content_align = ContentAlign::spaceBetween;
    a.column_tracks = {GridTrack{Sizing::hug, 2}, GridTrack{}};
    a.reverse_z = true;
    expect_record_both(a);
    LayoutGrid g;
    g.kind = GridKind::rows;
    g.color = Color{0.1f, 0.2f, 0.3f, 0.7f};
    g.visible = false;
    expect_record_both(g);
}

TEST(TextRoundTrip, TextRecords) {
    DecorationLook look;
    look.style = DecorationStyle::wavy;
    look.thickness = LineHeightPixels{2};
    look.skip_ink = true;
    look.color = Color{1, 0.5f, 0.1f, 1};
    expect_record_both(look);
    TextStyle st;
    // The name mixes a three-byte UTF-8 character with a tab, which JSON doesn't allow raw inside
    // a string, so the writer has to escape it.
    st.font_family = "Noto Sans \xe2\x80\x94 \t";
    st.font_size = 13.3;
    st.line_height = LineHeightPercent{150};
    st.decoration = TextDecoration::underline;
    st.decoration_look = look;
    st.case_ = TextCase::smallCaps;
    st.fills = std::vector<Paint>{Paint{SolidPaint{Color{0.3f, 0.1f, 0, 1}}, 0.3f, true, BlendMode::multiply}};
    st.link = "https://example.invalid/a?b=1";
    st.variations = {{"wght", 650}, {"WDTH", 87.5}, {"", 0}};
    st.style_id = "S:1";
    expect_record_both(st);
    // The end is the largest unsigned 64-bit number. It fits neither a signed 64-bit integer nor a
    // double exactly, so a detour through either would change it.
    expect_record_both(StyleRun{3, 18446744073709551615u, st});
    expect_record_both(TextPath{"M0 0L10 10", 0.125, true});
}

TEST(TextRoundTrip, TablesInsideTheirCodecs) {
    // These types go through free functions, passed straight to expect_round_trip as writer and
    // reader, so their key order is not compared with a table here.
    ImageFilters f{0.1f, -0.3f, 1, 0.25f, -1, 1e-7f, 0.333f};
    for (const auto& v : {ImageFilters{}, f})
        expect_round_trip(v, json_text_image_filters, json_ser_image_filters_e(v), json_de_image_filters_c_e);
    for (const auto& v : {ColorStop{}, ColorStop{0.7f, Color{0.1f, 0.2f, 0.3f, 0.4f}}})
        expect_round_trip(v, json_text_color_stop, json_ser_color_stop_e(v), json_de_color_stop_c_e);

    LibraryManifest m;
    m.id = "lib-1";
    m.name = "Icons";
    m.version = 7;
    m.description = "line\nbreak";
    m.time = 1700000000000;
    m.components = {LibraryAsset{42, "Button", true, 3, true}, LibraryAsset{}};
    m.styles = {LibraryStyle{"S:1", "Red", "fill", 2, true}};
    m.collections = {LibraryCollection{"C:1", "Tokens", 1, false}};
    m.variables = {LibraryVariable{"V:1", "space/2", "C:1", "number", 1, true}};
    for (const auto& v : {LibraryManifest{}, m})
        expect_round_trip(v, json_text_library_manifest, json_ser_library_manifest_e(v),
                          json_de_library_manifest_value_e);
}

TEST(TextRoundTrip, TaggedPrototypeRecords) {
    // Every trigger, transition and action variant: the tag first, then the variant's fields.
    for (const Trigger& t : std::vector<Trigger>{TriggerOnClick{}, TriggerOnHover{}, TriggerOnPress{}, TriggerOnDrag{},
                                                 TriggerMouseEnter{}, TriggerMouseLeave{}, TriggerMouseDown{},
                                                 TriggerMouseUp{}, TriggerAfterDelay{800}, TriggerKeyPress{"\\"}}) {
        expect_value(t);
        // The other members of a variant may differ, so only the first key is compared.
        EXPECT_EQ(text_keys(codec_text_of<ValueCodec<Trigger>>(t)).front(), "type");
    }
    for (const Transition& t : std::vector<Transition>{TransitionInstant{}, TransitionDissolve{},
                                                       TransitionSmartAnimate{}, TransitionMoveIn{Direction::top},
                                                       TransitionMoveOut{}, TransitionPush{Direction::right},
                                                       TransitionSlideIn{}, TransitionSlideOut{Direction::bottom}})
        expect_value(t);
    // An easing may be written as a bare string, as "easeOut" is in the compact text below, and
    // then there is no first key to look at.
    for (const Easing& e : std::vector<Easing>{EasingLinear{}, EasingSlow{}, EasingCustomBezier{0.1, -0.5, 0.9, 1.5},
                                               EasingCustomSpring{2, 300, 0.1}})
        expect_value(e);

    // One operand of each of three kinds under an add node makes the expression codec recurse. The
    // same tree is used again below in a variable action and as a condition.
    Expr sum{ExprOpNode{ExprOp::add, {Expr{ExprValue{VariableValue{2.5}}}, Expr{ExprMode{"Theme"}},
                                      Expr{ExprInMode{"V:1", "dark"}}}}};
    expect_value(sum);
    for (const VariableValue& v : std::vector<VariableValue>{Color{0.1f, 0, 1, 0.5f}, VariableValue{1e-7},
                                                             std::string("a\"b"), true, VariableAlias{"V:2"}})
        expect_value(v);

    ActionOpenOverlay overlay;
    overlay.dest = 12;
    overlay.position = OverlayPosition::manual;
    overlay.background = Color{0, 0, 0, 0.3f};
    overlay.offset = Point{10, -2.5};
    ActionSetVariable set;
    set.variable = "V:1";
    set.value = DocValue(json_normalize(Json::object({{"z", 1}, {"a", Json::array({1.5, -2})}})));
    set.expr = sum;
    ConditionalBlock when{sum, {Action{ActionBack{}}, Action{ActionNavigate{5, true}}}};
    // A block with neither condition nor actions, so the absent condition and the empty list are
    // both covered, alone and inside the conditional action.
    ConditionalBlock otherwise{std::nullopt, {}};
    // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so this id
    // survives only if it stays an integer all the way.
    std::vector<Action> actions{ActionNavigate{9007199254740993u, false},
                                ActionBack{},
                                ActionScrollTo{3, Point{0, 1e16}},
                                overlay,
                                ActionOpenOverlay{},
                                ActionSwapOverlay{4},
                                ActionCloseOverlay{},
                                ActionOpenUrl{"https://example.invalid/?q=a b"},
                                ActionChangeTo{8},
                                set,
                                ActionSetVariableMode{"C:1", "dark"},
                                ActionConditional{{when, otherwise}}};
    for (const auto& a : actions) {
        expect_value(a);
        EXPECT_EQ(text_keys(codec_text_of<ValueCodec<Action>>(a)).front(), "type");
    }
    expect_value(when);
    expect_value(otherwise);

    Interaction in;
    in.trigger = TriggerAfterDelay{250};
    in.actions = actions;
    in.transition = TransitionPush{Direction::left};
    in.duration_ms = 0;
    in.easing = EasingCustomSpring{};
    in.delay_ms = 40;
    expect_value(Interaction{});
    expect_value(in);
    // All six keys appear because delay_ms is 40 here. The compact text in the next test, where
    // the delay keeps its default, has no delay_ms. The zero duration is still written.
    EXPECT_EQ(text_keys(codec_text_of<ValueCodec<Interaction>>(in)),
              (std::vector<std::string>{"trigger", "actions", "transition", "duration_ms", "easing", "delay_ms"}));
}

TEST(TextRoundTrip, TextIsCompactAndKeepsDeclaredOrder) {
    Interaction in;
    in.actions = {ActionScrollTo{7, Point{1, 0.5}}};
    // Whole numbers show their type in the text: the integer dest is 7, while the offset's x is a
    // floating-point number and is written 1.0.
    EXPECT_EQ(codec_text_of<ValueCodec<Interaction>>(in),
              R"({"trigger":{"type":"onClick"},"actions":[{"type":"scrollTo","dest":7,"offset":[1.0,0.5]}],)"
              R"("transition":{"type":"instant"},"duration_ms":300,"easing":"easeOut"})");
    EXPECT_EQ(codec_text_of<ValueCodec<LayoutGrid>>(LayoutGrid{}),
              R"({"kind":"grid","size":10.0,"count":5,"gutter":20.0,"offset":0.0,"align":"stretch",)"
              R"("color":{"r":1.0,"g":0.0,"b":0.0,"a":0.1},"visible":true})");
}

}  // namespace
}  // namespace zelto
