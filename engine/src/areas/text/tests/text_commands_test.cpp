// The text commands through the executor: the catalogue rows, how they find their text, the style,
// paragraph, font, set, style and preview commands, and text on a path.
#include <gtest/gtest.h>

#include "text_fixture.hpp"
#include "zelto/engine/catalogue.hpp"
#include "core/command_modules.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;

// Runs text commands by their id and reads the result back from the document, the undo list and
// the error text. A command finds its text through the `ids` it is given, through the selection
// when it is given none, or through the running edit, which comes first. The two helpers shorten
// that round trip: `on` names one layer as the target, and `base` reads the layer-wide style,
// which is separate from the runs that style a range. Expected errors are compared as whole
// strings, so rewording a message breaks the test that quotes it. Many tests carry one layer
// through a chain of commands, so the order of their steps matters.
struct TextCommands : test::TextFixture {
    const TextStyle& base(NodeId t) { return td(t).style; }
    Json on(NodeId t) { return args_of({{"ids", ids({t})}}); }
};

// Rows are pinned by position (0, 3, 34, 37 and the last), so a row added or moved in the group
// shifts these checks even when no command changes.
TEST(TextCatalogue, FiftyOneRowsInOrder) {
    const std::vector<CommandSpec> rows = catalogue_group_rows(CatalogueGroup::text);
    // This has to stop the test when it fails, because the fixed indexes below would otherwise
    // read past the end of a shorter list.
    ASSERT_EQ(rows.size(), 51u);
    EXPECT_EQ(rows.front().id, "text.onPath");
    EXPECT_EQ(rows[3].id, "text.bold");
    EXPECT_EQ(rows[37].id, "text.set");
    EXPECT_EQ(rows.back().id, "text.fonts");
    std::vector<std::string_view> reading;
    for (const CommandSpec& r : rows) {
        EXPECT_NE(r.handler, nullptr) << r.id;
        // Looking the same id up twice must give the same pointer, so callers may compare or keep
        // the result.
        EXPECT_EQ(engine_command_lookup(r.id), engine_command_lookup(r.id)) << r.id;
        ASSERT_NE(engine_command_lookup(r.id), nullptr) << r.id;
        if (!r.mutates) reading.push_back(r.id);
    }
    // The list follows row order and holds the rows whose `mutates` is false. Beginning and ending
    // an edit count as such, as do the previews. A new row of that kind needs its id at the
    // matching place here.
    EXPECT_EQ(reading, (std::vector<std::string_view>{"text.preview", "text.endPreview", "text.edit.begin",
                                                      "text.edit.caret", "text.edit.selectWord", "text.edit.selectLine",
                                                      "text.edit.preedit", "text.edit.selection", "text.edit.end",
                                                      "text.fonts"}));
    EXPECT_EQ(rows[34].args_help, "{variations: {axis: number | null (style default)}, replace? (clear others first), "
                                  "id?/ids?}; while editing: the selected range");
    EXPECT_EQ(engine_command_lookup("text.bold")->title, "Bold");
}

TEST_F(TextCommands, TargetsAndTheirErrors) {
    const NodeId a = text("aa");
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 500, 500);
    const NodeId b = text("bb", 0, 0, frame);
    const NodeId c = text("cc", 0, 0, frame);
    select({a});
    // An empty `ids` array does not fall back to the selection: `a` is selected, and the command
    // still reports that nothing is.
    EXPECT_EQ(fail("text.sizeUp", args_of({{"ids", Json::array()}})),
              "command `text` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(fail("text.sizeUp", args_of({{"ids", ids({9999})}})), "no such node 9999");
    // Naming a frame reaches the text layers inside it, so `b` and `c` go from 12 to 13. `a` stays
    // at 12 although it is selected, because given `ids` replace the selection.
    run("text.sizeUp", args_of({{"ids", ids({frame})}}));
    EXPECT_EQ(base(b).font_size, 13);
    EXPECT_EQ(base(c).font_size, 13);
    EXPECT_EQ(base(a).font_size, 12);
    // `ids` that is no array is refused, not read as the selection.
    EXPECT_EQ(fail("text.sizeUp", args_of({{"ids", "x"}})), "invalid parameters for `text`: `ids` must be an array of node ids");
    // With no `ids` at all the selection is the target, which is still `a` from the start of the
    // test.
    run("text.sizeUp");
    EXPECT_EQ(base(a).font_size, 13);
    // A layer named and also inside a named frame steps once.
    run("text.sizeUp", args_of({{"ids", ids({b, frame})}}));
    // `b` is reached twice, by its own id and through the frame, yet goes from 13 to 14 and not to
    // 15: targets are made unique before the step.
    EXPECT_EQ(base(b).font_size, 14);
    EXPECT_EQ(base(c).font_size, 14);
    const NodeId r = rect(0, 0, 5, 5);
    // A layer with no text in it takes no text command: refused rather than a success that changed nothing.
    for (const char* cmd : {"text.sizeUp", "text.bold", "text.alignCenter"})
        EXPECT_EQ(err(cmd, args_of({{"ids", ids({r})}})),
                  "invalid parameters for `text`: `ids`: no text layer is named or inside one named")
            << cmd;
    // A command that takes a value meets the same refusal as the steps and toggles above, even
    // though its `variations` argument is valid.
    EXPECT_EQ(err("text.setVariations", args_of({{"ids", ids({r})}, {"variations", args_of({{"wght", 500}})}})),
              "invalid parameters for `text`: `ids`: no text layer is named or inside one named");
    // Dropping the tabs comes last, as the layers above are gone with them. Without `ids` the
    // answer is still the selection message; with `ids` it is the missing document.
    engine_drop_tabs(e);
    EXPECT_EQ(fail("text.sizeUp"), "command `text` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(fail("text.sizeUp", args_of({{"ids", ids({a})}})), "no open document");
}

TEST_F(TextCommands, WhileEditingTheSelectionOrTheWholeLayer) {
    const NodeId t = text("abcdef");
    const NodeId other = text("zz");
    // The caret sits at 2 with no range. The commands below name `other`, and its style must stay
    // as it was, because the running edit takes precedence over `ids`.
    begin(t, 2);
    run("text.bold", on(other));
    EXPECT_EQ(base(t).font_style, "Bold") << "a caret alone styles the whole edited layer";
    EXPECT_EQ(base(other).font_style, "Regular");
    // Extending the caret from 2 to 4 makes a range, so the next command styles those two
    // characters and leaves the rest alone.
    caret(4, true);
    run("text.bold", on(other));
    // The whole layer was already Bold, so a second `text.bold` turns the range off. That shows as
    // one run over 2 to 4 with Regular, on top of a Bold base.
    ASSERT_EQ(td(t).runs.size(), 1u);
    EXPECT_EQ(td(t).runs[0].start, 2u);
    EXPECT_EQ(td(t).runs[0].end, 4u);
    EXPECT_EQ(td(t).runs[0].style.font_style, "Regular");
    EXPECT_EQ(sel(), std::make_pair(std::size_t{2}, std::size_t{4}));
    // Alignment belongs to the layer and not to a range, so it applies to the whole edited text
    // even while characters are selected.
    run("text.alignCenter", on(other));
    EXPECT_EQ(td(t).align_h, TextAlignH::center);
    run("text.setFeatures", args_of({{"features", args_of({{"liga", false}})}}));
    EXPECT_EQ(td(t).features, (std::map<std::string, bool>{{"liga", false}}));
    run("text.setVariations", args_of({{"variations", args_of({{"wght", 650}})}}));
    // Axis values are part of the style, so they land in the run of the selected range and the
    // base gains no `wght`. Features, set just before, are kept on the layer itself.
    EXPECT_EQ(td(t).runs.at(0).style.variations.at("wght"), 650);
    EXPECT_FALSE(base(t).variations.contains("wght"));
    run("text.edit.end");
    EXPECT_EQ(tab().undo.back().label, "Edit text") << "styling inside the edit joins its one step";
}

TEST_F(TextCommands, Toggles) {
    const NodeId t = text("abcd");
    // Starts from a mixed layer: a Regular base with a Bold run over the first two characters.
    td_mut(t).runs.push_back({0, 2, [] {
                                  TextStyle s = text_data_default().style;
                                  s.font_style = "Bold";
                                  return s;
                              }()});
    run("text.bold", on(t));
    EXPECT_EQ(base(t).font_style, "Bold");
    // A mixed layer turns on as a whole. The run then says the same as the base, so it is dropped
    // rather than kept as a duplicate.
    EXPECT_TRUE(td(t).runs.empty());
    run("text.bold", on(t));
    EXPECT_EQ(base(t).font_style, "Regular");
    run("text.strikethrough", on(t));
    run("text.underline", on(t));
    // A style holds one decoration at a time: underline takes the place of the strikethrough, and
    // a second underline goes back to none.
    EXPECT_EQ(base(t).decoration, TextDecoration::underline);
    run("text.underline", on(t));
    EXPECT_EQ(base(t).decoration, TextDecoration::none);
    // A frame among the targets is no text: the toggle always turns on.
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 500, 500);
    const NodeId inner = text("x", 0, 0, frame);
    run("text.italic", args_of({{"ids", ids({frame})}}));
    // Run twice on the frame, the command leaves the text Italic both times. Named directly, the
    // same layer switches back to Regular below.
    run("text.italic", args_of({{"ids", ids({frame})}}));
    EXPECT_EQ(base(inner).font_style, "Italic");
    run("text.italic", on(inner));
    EXPECT_EQ(base(inner).font_style, "Regular");
    EXPECT_EQ(fail("text.link", Json::object()), "invalid parameters for `text.link`: `url` must be a string");
    EXPECT_EQ(fail("text.link", args_of({{"ids", ids({t})}, {"url", 5}})), "invalid parameters for `text.link`: `url` must be a string");
    // The string "5" is a valid link while the number 5 is refused, so a value is not turned into
    // text for the caller.
    run("text.link", args_of({{"ids", ids({t})}, {"url", "5"}}));
    EXPECT_EQ(base(t).link, "5");
}

TEST_F(TextCommands, Steps) {
    const NodeId t = text("ab");
    // `set` prepares the style before the command and `check` reads the base afterwards. The cases
    // differ in which field they need, hence two functions instead of plain values.
    struct Case {
        const char* cmd;
        std::function<void(TextStyle&)> set;
        std::function<bool(const TextStyle&)> check;
    };
    // `std::get` throws when the variant holds another form, so these two readers also prove that
    // a line height step ends in pixels and a tracking step in percent.
    auto px = [](const TextStyle& s) { return std::get<LineHeightPixels>(s.line_height).value; };
    auto pct = [](const TextStyle& s) { return std::get<LetterSpacingPercent>(s.letter_spacing).value; };
    // Steps are one unit and stop at the limits: 4999.5 would become 5000.5 and is held at 5000,
    // 1.5 would become 0.5 and is held at 1, and a line height of 0.4 ends at 0 rather than below
    // it.
    const std::vector<Case> cases = {
        {"text.sizeUp", [](TextStyle& s) { s.font_size = 5000; }, [](const TextStyle& s) { return s.font_size == 5000; }},
        {"text.sizeUp", [](TextStyle& s) { s.font_size = 4999.5; }, [](const TextStyle& s) { return s.font_size == 5000; }},
        {"text.sizeDown", [](TextStyle& s) { s.font_size = 1.5; }, [](const TextStyle& s) { return s.font_size == 1; }},
        {"text.lineHeightUp", [](TextStyle& s) { s.font_size = 16; }, [=](const TextStyle& s) { return px(s) == 20; }},
        {"text.lineHeightDown", [](TextStyle& s) { s.line_height = LineHeightPixels{0.4}; },
         [=](const TextStyle& s) { return px(s) == 0; }},
        {"text.lineHeightDown",
         [](TextStyle& s) {
             s.font_size = 10;
             // A percentage is turned into pixels before the step: 150% of size 10 is 15, and one
             // less gives 14.
             s.line_height = LineHeightPercent{150};
         },
         [=](const TextStyle& s) { return px(s) == 14; }},
        {"text.trackingUp",
         [](TextStyle& s) {
             s.font_size = 16;
             // Pixels are turned into a percentage of the font size first: 2 / 16 is 12.5%, and
             // one more gives 13.5%.
             s.letter_spacing = LetterSpacingPixels{2};
         },
         [=](const TextStyle& s) { return pct(s) == 13.5; }},
        {"text.trackingDown",
         [](TextStyle& s) {
             // A size below 1 counts as 1 in the division: 2 / 1 is 200%, less one is 199%.
             // Dividing by 0.5 would have given 399%.
             s.font_size = 0.5;
             s.letter_spacing = LetterSpacingPixels{2};
         },
         [=](const TextStyle& s) { return pct(s) == 199; }},
        {"text.weightUp", [](TextStyle& s) { s.font_style = "Semi Bold"; },
         [](const TextStyle& s) { return s.font_style == "Bold"; }},
        {"text.caseSmallCaps", [](TextStyle&) {}, [](const TextStyle& s) { return s.case_ == TextCase::smallCaps; }},
    };
    for (const Case& c : cases) {
        // Each case begins from the default style, so a size or spacing left by the case before
        // cannot change its result.
        td_mut(t).style = text_data_default().style;
        c.set(td_mut(t).style);
        run(c.cmd, on(t));
        EXPECT_TRUE(c.check(base(t))) << c.cmd;
    }
    // Letter case and decoration are read leniently and fail with their value lists.
    for (const char* v : {"Small caps", "SMALL_CAPS", "small-caps"}) {
        // Capitals do not matter, and a space, underscore or hyphen may stand between the words.
        // The separator itself is needed: "smallcaps" is refused right after.
        run("text.case", args_of({{"ids", ids({t})}, {"case", v}}));
        EXPECT_EQ(base(t).case_, TextCase::smallCaps) << v;
    }
    EXPECT_EQ(fail("text.case", args_of({{"ids", ids({t})}, {"case", "smallcaps"}})),
              "invalid parameters for `text.case`: `case`: original|upper|lower|title|smallCaps");
    run("text.decoration", args_of({{"ids", ids({t})}, {"decoration", "Underline"}}));
    EXPECT_EQ(base(t).decoration, TextDecoration::underline);
    EXPECT_EQ(fail("text.decoration", args_of({{"decoration", ""}})),
              "invalid parameters for `text.decoration`: `decoration`: none|underline|strikethrough");
}

TEST_F(TextCommands, Paragraphs) {
    const NodeId t = text("a\nb\n");
    run("text.bulletList", on(t));
    // The text has three paragraphs, as the final line break opens an empty one. That one still
    // gets an entry, so the list keeps one entry for each paragraph.
    EXPECT_EQ(td(t).paragraphs, (std::vector<ParaList>{{ListKind::bulleted, 0}, {ListKind::bulleted, 0}, {ListKind::none, 0}}))
        << "the empty last paragraph is left out";
    td_mut(t).characters = "a\nb";
    td_mut(t).paragraphs.clear();
    // Here the list kind is set for the whole layer and there are no entries for single
    // paragraphs. The toggle must see that as bulleted and turn it off.
    td_mut(t).list = ListKind::bulleted;
    run("text.bulletList", on(t));
    EXPECT_EQ(td(t).list, ListKind::none);
    EXPECT_TRUE(td(t).paragraphs.empty());
    // Both paragraphs are bulleted while the layer's own `list` is none, and the toggle still
    // turns bullets on. The nesting level 12 is brought down to 8 on the way.
    td_mut(t).paragraphs = {{ListKind::bulleted, 0}, {ListKind::bulleted, 12}};
    run("text.bulletList", on(t));
    EXPECT_EQ(td(t).paragraphs, (std::vector<ParaList>{{ListKind::bulleted, 0}, {ListKind::bulleted, 8}}));
    // Changing from bullets to numbers swaps the kind and keeps each paragraph's level.
    run("text.numberList", on(t));
    EXPECT_EQ(td(t).paragraphs, (std::vector<ParaList>{{ListKind::numbered, 0}, {ListKind::numbered, 8}}));
    // A null `style` counts as not given, so the kind is read from `list`, whatever its capitals.
    // Choosing none clears the entries of the paragraphs as well.
    run("text.listStyle", args_of({{"ids", ids({t})}, {"style", nullptr}, {"list", "NONE"}}));
    EXPECT_EQ(td(t).list, ListKind::none);
    EXPECT_TRUE(td(t).paragraphs.empty());
    // A `style` that is given decides alone: "dots" fails although `list` holds a valid kind.
    EXPECT_EQ(fail("text.listStyle", args_of({{"ids", ids({t})}, {"style", "dots"}, {"list", "bulleted"}})),
              "invalid parameters for `text.listStyle`: `style`: none|bulleted|numbered");
    // While editing only the paragraph of the caret.
    td_mut(t).characters = "a\nb\nc";
    // In "a\nb\nc" index 2 is the start of "b". The entries were empty before, so the command also
    // has to fill in none for the paragraphs on either side.
    begin(t, 2);
    run("text.bulletList");
    EXPECT_EQ(td(t).paragraphs, (std::vector<ParaList>{{ListKind::none, 0}, {ListKind::bulleted, 0}, {ListKind::none, 0}}));
    run("text.edit.end");
    struct Case {
        const char* cmd;
        const char* key;
        Json value;
        double want;
    };
    // Out-of-range numbers are clamped instead of refused: -5 becomes 0 and 25000 becomes 10000. A
    // string that holds a number is read as that number.
    for (const Case& c : std::vector<Case>{{"text.paragraphIndent", "indent", -5, 0},
                                           {"text.paragraphIndent", "indent", 25000, 10000},
                                           {"text.paragraphIndent", "indent", "24", 24},
                                           {"text.paragraphSpacing", "spacing", 12.5, 12.5}}) {
        run(c.cmd, args_of({{"ids", ids({t})}, {c.key, c.value}}));
        const double got = std::string_view(c.key) == "indent" ? td(t).paragraph_indent : td(t).paragraph_spacing;
        EXPECT_EQ(got, c.want) << c.cmd << " " << c.value.dump();
    }
    // Strings are read as numbers, but "NaN" must not get through: a NaN compares false with both
    // limits, so a clamp would not reliably catch it.
    EXPECT_EQ(fail("text.paragraphIndent", args_of({{"ids", ids({t})}, {"indent", "NaN"}})),
              "invalid parameters for `text.paragraphIndent`: `indent` must be a number");
    // Fractions are cut off, so 2.7 gives 2 lines. A limit above zero also switches the layer to
    // truncate, which is what makes the limit take effect.
    run("text.maxLines", args_of({{"ids", ids({t})}, {"lines", 2.7}}));
    EXPECT_EQ(td(t).max_lines, 2u);
    EXPECT_EQ(td(t).auto_resize, AutoResize::truncate);
    // Set to a different mode first, so the check below can tell that 0 lines clears the limit
    // without touching how the layer resizes.
    td_mut(t).auto_resize = AutoResize::height;
    run("text.maxLines", args_of({{"ids", ids({t})}, {"lines", 0}}));
    EXPECT_EQ(td(t).max_lines, 0u);
    EXPECT_EQ(td(t).auto_resize, AutoResize::height);
    run("text.maxLines", args_of({{"ids", ids({t})}, {"lines", 1e9}}));
    EXPECT_EQ(td(t).max_lines, 10000u);
}

TEST_F(TextCommands, FeaturesAndAxes) {
    const NodeId t = text("abcd");
    // Flags may come as booleans, numbers or strings, so 1 turns a feature on and "0" turns it
    // off. "ss 1" passes because a tag needs four characters and a space counts as one.
    run("text.setFeatures", args_of({{"ids", ids({t})}, {"features", args_of({{"liga", false}, {"ss 1", 1}, {"calt", "0"}})}}));
    EXPECT_EQ(td(t).features, (std::map<std::string, bool>{{"calt", false}, {"liga", false}, {"ss 1", true}}));
    // Null removes the tag from the map, which differs from false: false stays stored and switches
    // the feature off.
    run("text.setFeatures", args_of({{"ids", ids({t})}, {"features", args_of({{"liga", nullptr}})}}));
    EXPECT_FALSE(td(t).features.contains("liga"));
    // Without `replace` an empty object would have nothing to change. With it the old entries are
    // cleared first, and none are added.
    run("text.setFeatures", args_of({{"ids", ids({t})}, {"features", Json::object()}, {"replace", true}}));
    EXPECT_TRUE(td(t).features.empty());
    struct Case {
        const char* cmd;
        Json args;
        const char* want;
    };
    // Each refusal quotes the offending tag or axis. With two bad axis tags the message names
    // "aaaaa" although "zzzzz" is written first, because the object's keys are visited in sorted
    // order.
    for (const Case& c : std::vector<Case>{
             {"text.setFeatures", Json::object(), R"(invalid parameters for `text.setFeatures`: features: {tag: bool}, e.g. {"liga": false})"},
             {"text.setFeatures", args_of({{"features", args_of({{"lig", true}})}}),
              "invalid parameters for `text.setFeatures`: `lig` is not a 4-character OpenType feature tag"},
             {"text.setFeatures", args_of({{"features", args_of({{"liga", "on"}})}}),
              "invalid parameters for `text.setFeatures`: feature `liga` must be true, false or null"},
             {"text.setVariations", args_of({{"variations", args_of({{"wght", 1000001}})}}),
              "invalid parameters for `text.setVariations`: axis `wght` must be a number or null"},
             {"text.setVariations", args_of({{"variations", args_of({{"zzzzz", 1}, {"aaaaa", 1}})}}),
              "invalid parameters for `text.setVariations`: `aaaaa` is not a 4-character OpenType axis tag"},
             {"text.setVariations", args_of({{"variations", 3}}),
              R"(invalid parameters for `text.setVariations`: variations: {axis: number}, e.g. {"wght": 550, "wdth": 85})"},
         }) {
        Json a = c.args;
        a["ids"] = ids({t});
        EXPECT_EQ(fail(c.cmd, a), c.want);
    }
    // The limit itself is allowed: -1000000 is stored, while 1000001 in the table above is
    // refused.
    run("text.setVariations", args_of({{"ids", ids({t})}, {"variations", args_of({{"wght", -1000000}})}}));
    EXPECT_EQ(base(t).variations.at("wght"), -1000000);
    // Together with `replace`, a null in place of the axis object is accepted and clears the axes.
    run("text.setVariations", args_of({{"ids", ids({t})}, {"variations", nullptr}, {"replace", true}}));
    EXPECT_TRUE(base(t).variations.empty());
}

TEST_F(TextCommands, FontListing) {
    // The listing depends on the fonts of the machine, so the checks below look at the shape of
    // the answers and not at particular families.
    text_fonts_scan_system();
    const Json families = run("text.fonts");
    ASSERT_TRUE(families.is_array());
    ZELTO_REQUIRE_INSTALLED(!families.empty(), "no fonts on this machine");
    // An unknown family gives an empty list and no error, so a caller can ask without checking
    // first.
    EXPECT_EQ(run("text.fonts", args_of({{"family", "No Such Family 52"}})), Json::array());
    const std::string family = families.front().get<std::string>();
    const Json styles = run("text.fonts", args_of({{"family", family}, {"style", "Bold"}}));
    EXPECT_TRUE(styles.is_array());
    // With both flags on, `features` wins and the answer is a sorted array. Below, `features` is 0
    // and counts as off, so `axes` answers with an object.
    const Json features = run("text.fonts", args_of({{"family", family}, {"features", "yes"}, {"axes", true}}));
    ASSERT_TRUE(features.is_array());
    EXPECT_TRUE(std::is_sorted(features.begin(), features.end()));
    const Json axes = run("text.fonts", args_of({{"family", "No Such Family 52"}, {"features", 0}, {"axes", true}}));
    ASSERT_TRUE(axes.is_object());
    EXPECT_NE(axes.at("family"), "No Such Family 52") << "the fallback face answers for an unknown family";
    EXPECT_TRUE(axes.at("axes").is_array());
    EXPECT_TRUE(axes.at("instances").is_array());
}

TEST_F(TextCommands, SetAndStyle) {
    const NodeId t = text("Hello world");
    TextStyle bold = text_data_default().style;
    bold.font_style = "Bold";
    // The run covers "Hello", so replacing the characters also has to fit its range to the new
    // text.
    td_mut(t).runs.push_back({0, 5, bold});
    EXPECT_EQ(fail("text.set", args_of({{"ids", ids({t})}, {"characters", 42}})),
              "invalid parameters for `text.set`: `characters` must be a string");
    run("text.set", args_of({{"ids", ids({t})}, {"characters", "42"}}));
    EXPECT_EQ(chars(t), "42");
    EXPECT_EQ(td(t).runs.at(0).style.font_style, "Bold") << "the run at the start covers the new text";
    // `text` is a second name for `characters`, and a null `characters` counts as not given, so
    // the value comes from `text`.
    run("text.set", args_of({{"ids", ids({t})}, {"characters", nullptr}, {"text", "x"}}));
    EXPECT_EQ(chars(t), "x");
    EXPECT_EQ(fail("text.set", on(t)), "invalid parameters for `text.set`: `characters` required");
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 50, 50);
    EXPECT_EQ(fail("text.set", args_of({{"ids", ids({frame})}, {"characters", "y"}})),
              fmt::format("invalid parameters for `text.set`: node {} is not text", frame));
    td_mut(t).characters = "abcdef";
    td_mut(t).runs.clear();
    struct Case {
        Json args;
        double size;  // of the base
        std::size_t runs;
    };
    // The cases build on each other. The last one expects a base of 24 because the case before it
    // set that size, and its own 30 goes into a run over the range.
    for (const Case& c : std::vector<Case>{
             {args_of({{"fontSize", 0}}), 1, 0},
             {args_of({{"fontSize", 9000}}), 5000, 0},
             {args_of({{"fontSize", "24"}}), 24, 0},
             {args_of({{"fontSize", 30}, {"start", 1.9}, {"end", 3}}), 24, 1},
         }) {
        Json a = c.args;
        a["ids"] = ids({t});
        run("text.style", a);
        EXPECT_EQ(base(t).font_size, c.size) << c.args.dump();
        EXPECT_EQ(td(t).runs.size(), c.runs) << c.args.dump();
    }
    ASSERT_EQ(td(t).runs.size(), 1u);
    // A fractional start is cut down to a whole index, so 1.9 begins at 1.
    EXPECT_EQ(td(t).runs[0].start, 1u);
    // The weight is applied after the style name and replaces the weight part alone: "Bold Italic"
    // with 300 becomes "Light Italic" and stays italic.
    run("text.style", args_of({{"ids", ids({t})}, {"fontStyle", "Bold Italic"}, {"fontWeight", 300}}));
    EXPECT_EQ(base(t).font_style, "Light Italic");
    // The two names for axis values differ when a weight comes with them: given as
    // `fontVariations` the `wght` axis is gone afterwards, given as `variationSettings` it keeps
    // its 550.
    run("text.style", args_of({{"ids", ids({t})}, {"fontVariations", args_of({{"wght", 550}})}, {"fontWeight", 700}}));
    EXPECT_FALSE(base(t).variations.contains("wght"));
    run("text.style", args_of({{"ids", ids({t})}, {"variationSettings", args_of({{"wght", 550}})}, {"fontWeight", 700}}));
    EXPECT_EQ(base(t).variations.at("wght"), 550);
    EXPECT_EQ(fail("text.style", args_of({{"ids", ids({t})}, {"lineHeight", "tall"}})),
              R"(invalid parameters for `text.style`: lineHeight: auto | px | "150%")");
    EXPECT_EQ(fail("text.style", args_of({{"ids", ids({frame})}, {"fontSize", 3}})),
              fmt::format("invalid parameters for `text.style`: {} is not text", frame));
    EXPECT_EQ(fail("text.style", args_of({{"ids", ids({t})}, {"fontSize", "NaN"}})),
              "invalid parameters for `text.style`: `fontSize` must be a number");
    // A range that styles nothing is refused: past the text, reversed or empty.
    const DocPtr before = tab().document;
    // The text has six characters, so 7 and 1e9 lie outside it. Such a range is refused here and
    // not clamped, unlike the sizes above.
    for (auto [range, want] : std::to_array<std::pair<Json, const char*>>({
             {args_of({{"start", 5}, {"end", 2}}), "`start` comes after `end`"},
             {args_of({{"start", 7}}), "`start` is past the end of the text (6 characters)"},
             {args_of({{"end", 1e9}}), "`end` is past the end of the text (6 characters)"},
             {args_of({{"start", 3}, {"end", 3}}), "`start` and `end` give an empty range"},
             {args_of({{"start", "x"}}), "`start` must be a number"},
         })) {
        // `range` is a copy of the table's entry, so the target and a size can be added to it. The
        // size is valid, which leaves the range as the one reason to fail.
        range["ids"] = ids({t});
        range["fontSize"] = 30;
        EXPECT_EQ(fail("text.style", range), std::string("invalid parameters for `text.style`: ") + want) << range.dump();
    }
    // A refused command must leave the tab on the very document it had, so the last check compares
    // the documents themselves.
    EXPECT_EQ(tab().document, before);
}

TEST_F(TextCommands, PreviewShowsWithoutAStep) {
    const NodeId t = text("abc");
    select({t});
    const std::size_t depth = tab().undo.size();
    // Kept to show that ending a preview puts this same document back, and not a new one with
    // equal content.
    const DocPtr real = tab().document;
    auto preview = [&](double size) {
        return run("text.preview", args_of({{"command", "text.style"}, {"params", args_of({{"fontSize", size}})}}));
    };
    EXPECT_EQ(preview(40).dump(), R"({"previewing":true})");
    // A second preview takes the place of the first: size 50 shows, the undo list does not grow,
    // and one `text.endPreview` is enough to return to the real document.
    EXPECT_EQ(preview(50).dump(), R"({"previewing":true})");
    EXPECT_EQ(base(t).font_size, 50);
    EXPECT_EQ(tab().undo.size(), depth);
    EXPECT_EQ(run("text.endPreview").dump(), R"({"ended":true})");
    EXPECT_EQ(tab().document, real);
    EXPECT_EQ(run("text.endPreview").dump(), R"({"ended":false})");
    // Committed for real after a preview: one step whose undo gives the document before both.
    preview(40);
    run("text.style", args_of({{"fontSize", 40}}));
    // The commit is recorded against the document from before the preview. Recorded against the
    // previewed one, undo would lead back to 40 and not to 12.
    EXPECT_EQ(tab().undo.size(), depth + 1);
    run("edit.undo");
    EXPECT_EQ(base(t).font_size, 12);
    EXPECT_EQ(fail("text.preview", args_of({{"command", "text.bold"}})),
              "invalid parameters for `text.preview`: `text.bold` can't be previewed (one of: style.apply, "
              "library.applyStyle, text.setVariations, text.style)");
    EXPECT_EQ(fail("text.preview", Json::object()), "invalid parameters for `text.preview`: `command` must be a string");
    // A failing previewed command leaves nothing shown, an untouched one too.
    preview(40);
    select({});
    // The error names `text.style`, the command being previewed, because the failure arises when
    // that command looks for its target.
    EXPECT_EQ(fail("text.preview", args_of({{"command", "text.style"}, {"params", args_of({{"fontSize", 30}})}})),
              "command `text.style` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_FALSE(tab().text_preview_base);
    EXPECT_EQ(base(t).font_size, 12);
    // The caret and the selection are as they were.
    begin(t, 1);
    caret(3, true);
    // During an edit the previewed command works on the selected range, so the range from 1 to 3
    // has to survive for the next preview or the commit to hit the same characters.
    run("text.preview", args_of({{"command", "text.setVariations"}, {"params", args_of({{"variations", args_of({{"wght", 500}})}})}}));
    EXPECT_EQ(sel(), std::make_pair(std::size_t{1}, std::size_t{3}));
    EXPECT_TRUE(tab().text_preview_base);
}

// The preview is refused where the previewed command would be, in the same words.
TEST_F(TextCommands, PreviewMeetsTheCommandsGates) {
    const NodeId t = text("abc");
    select({t});
    // The state is set by hand with the tab's own document and page, so viewing an earlier version
    // is the one thing that can cause the refusal.
    tab().version_preview = VersionPreview{"v1", "Version", 0, {}, tab().document, tab().page};
    EXPECT_EQ(fail("text.preview", args_of({{"command", "text.style"}, {"params", args_of({{"fontSize", 30}})}})),
              "command `text.preview` is not available right now: you're viewing an earlier version: restore it or go "
              "back to the current version to edit");
    EXPECT_FALSE(tab().text_preview_base);
}

TEST_F(TextCommands, TextOnAPath) {
    const NodeId t = text("along");
    const NodeId ellipse = add_node(doc_mut(tab()), EllipseKind{}, "E", 100, 50, 80, 40);
    select({t, ellipse});
    const Json got = run("text.onPath");
    // The text layer keeps its id and takes over the ellipse's place: x 100 and width 80. The
    // ellipse itself is removed, its outline now being stored in the text.
    EXPECT_EQ(got.at("id").get<NodeId>(), t);
    EXPECT_FALSE(doc_node(doc(), ellipse));
    ASSERT_TRUE(td(t).path);
    EXPECT_EQ(td(t).path->start, 0);
    EXPECT_EQ(td(t).path->d.substr(0, 1), "M");
    EXPECT_EQ(node(t).width, 80);
    EXPECT_EQ(node(t).transform.e(), 100);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{t});
    // The start is a fraction of the path from 0 to 1, so 1.5 is held at 1. Options left out of a
    // later call keep their values.
    run("text.pathOptions", args_of({{"ids", ids({t})}, {"start", 1.5}, {"flip", true}}));
    EXPECT_EQ(td(t).path->start, 1);
    EXPECT_TRUE(td(t).path->flip);
    run("text.pathOptions", args_of({{"ids", ids({t})}}));
    EXPECT_EQ(td(t).path->start, 1);
    run("text.removeFromPath", args_of({{"ids", ids({t})}}));
    EXPECT_FALSE(td(t).path);
    // Off the path there is no outline to give the box its width, so the layer goes back to sizing
    // itself by its text.
    EXPECT_EQ(td(t).auto_resize, AutoResize::widthAndHeight);
    const NodeId t2 = text("two");
    const NodeId group_child = rect(0, 0, 5, 5);
    struct Case {
        Json args;
        std::string want;
    };
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 50, 50);
    const NodeId inside = text("in", 0, 0, frame);
    // Two text layers in `ids` do not say which is the path, so they are refused, while naming one
    // as `path` below works. A text inside the path layer is refused too, since that layer is
    // removed by the command.
    for (const Case& c : std::vector<Case>{
             {args_of({{"ids", ids({group_child})}}),
              "invalid parameters for `text.onPath`: select a text layer and a path (or pass `text`)"},
             {args_of({{"ids", ids({t, t2})}}), "invalid parameters for `text.onPath`: select a path or shape too (or pass `path`)"},
             {args_of({{"text", t}, {"path", 99999}}), "no such node 99999"},
             {args_of({{"text", inside}, {"path", frame}}),
              "invalid parameters for `text.onPath`: `text` must be a text layer outside the path layer"},
             {args_of({{"text", t}, {"path", page}}), "invalid parameters for `text.onPath`: that layer has no path"},
         })
        EXPECT_EQ(fail("text.onPath", c.args), c.want) << c.args.dump();
    // Another text's box works as a path.
    run("text.onPath", args_of({{"text", t}, {"path", t2}}));
    // A text used as the path is used up just as the ellipse was.
    EXPECT_FALSE(doc_node(doc(), t2));
    EXPECT_TRUE(td(t).path);
}

}  // namespace
}  // namespace zelto
