// Style commands through the executor: making styles from values, layers and edited characters,
// redefining them, linking and unlinking layers and characters, binding their fields to variables,
// and the refusals, each of which leaves the document as it was.
#include <gtest/gtest.h>

#include "core/arg_keys.hpp"
#include "zelto/engine/catalogue.hpp"

#include "style_fixture.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "areas/styles/style_values.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::StyleFixture;

// Runs the style commands on a small document and checks the resulting styles, the links held by
// layers and by character ranges, and the exact error texts. The fixture supplies the document and
// the shorthands for making layers, styles and variables. Refusals mostly go through one helper
// that also compares the document before and after, so a command that changes something and then
// fails is caught. Several tests mark a style as a library copy as their last step, because edits
// to that style are refused from then on.
constexpr Color kCmdRed{1, 0, 0, 1};
constexpr Color kCmdGreen{0, 1, 0, 1};

struct StyleCommands : StyleFixture {
    // The error text of a command that must fail and leave the document (and its styles) untouched.
    std::string refused(std::string_view cmd, const Json& args) {
        // Holding the old document pointer keeps that version alive, so there is something to
        // compare with after the command has run.
        const DocPtr before = tab().document;
        const std::string text = fail(cmd, args);
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd << " changed the document: " << text;
        EXPECT_EQ(*before->styles, *doc().styles) << cmd;
        return text;
    }
    // Writes the import record straight into the document without a command. The id of an existing
    // style in it is enough for style.update and style.bind to refuse that style.
    void make_library_copy(const std::string& id) {
        doc_libraries_make_mut(doc_mut(tab())).styles.push_back(ImportedRecord{"lib", "key", id, 1});
    }
};

// Type words are read in either case, and `color` and `fill` mean paint. `stroke` is refused here,
// where a value is given, although StylesFromLayers uses it to take the strokes of a layer.
TEST_F(StyleCommands, KindWordsAndValues) {
    // `want` has two uses: the kind word of the new style if the command succeeds, or the whole
    // error text if it fails.
    struct Case { const char* type; Json value; const char* want; };
    for (const auto& [type, value, want] : std::to_array<Case>({
             {"PAINT", "#FF0000", "paint"},
             {"Color", Json::array({"#FF0000", "#00FF00"}), "paint"},
             {"fill", json_parse(R"({"type":"solid","color":{"r":1,"g":0,"b":0,"a":1}})"), "paint"},
             {"TEXT", Json{{"font_size", 20}}, "text"},
             {"effect", Json::array(), "effect"},
             {"grid", Json::array(), "grid"},
             {"stroke", "#FF0000", "invalid parameters for `style.create`: type: paint|text|effect|grid"},
             {"shadow", "#FF0000", "invalid parameters for `style.create`: type: paint|text|effect|grid"},
             {"paint", 5, "invalid parameters for `style.create`: value: paints"},
         })) {
        const Json args = args_of({{"type", type}, {"name", "N"}, {"value", value}});
        auto r = e.execute("style.create", args);
        if (!r) {
            EXPECT_EQ(cmd_error_fmt(r.error()), want) << type;
            continue;
        }
        // The style is looked up again by the returned id, so this also checks that the id names a
        // style in the document.
        EXPECT_EQ(style_kind_word(style((*r)["id"].get<std::string>())), want) << type;
    }
    // Values that do not read give the reader's message.
    EXPECT_NE(refused("style.create", args_of({{"type", "grid"}, {"name", "G"}, {"value", "#FF0000"}})), "");
    EXPECT_NE(refused("style.create", args_of({{"type", "text"}, {"name", "T"}, {"value", 3}})), "");
}

TEST_F(StyleCommands, StylesFromLayers) {
    const NodeId r = rect(0, 0, 10, 10);
    const NodeId f = frame(50, 0, 10, 10);
    // Without fills the frame yields a paint style with an empty list, which is allowed: a layer
    // with no paints differs from one that lacks the property.
    edit(f).set_fills({});
    run("node.set", args_of({{"ids", ids({r})}, {"props", {{"strokes", Json::array({"#00FF00"})}}}}));
    // No `from` and no `value` are passed below, so the selected layer is the source.
    select({r});
    const std::string s = run("style.create", args_of({{"type", "stroke"}, {"name", "Line"}}))["id"];
    // Making a style from a layer also links that layer to it, here on the stroke because the type
    // was `stroke`.
    EXPECT_EQ(refs(r).stroke, s);
    EXPECT_EQ(solid(std::get<StylePaint>(style(s).kind).paints.at(0)), kCmdGreen);
    // A null value counts as absent.
    const std::string empty =
        run("style.create", args_of({{"type", "paint"}, {"name", "Empty"}, {"from", f}, {"value", nullptr}}))["id"];
    EXPECT_TRUE(std::get<StylePaint>(style(empty).kind).paints.empty());
    EXPECT_EQ(refs(f).fill, empty);
    EXPECT_EQ(refused("style.create", args_of({{"type", "text"}, {"name", "T"}, {"from", r}})),
              "invalid parameters for `style.create`: that layer has no such property");
    // With nothing selected there is no source left. A `from` that names no node ends in the same
    // message.
    select({});
    EXPECT_EQ(refused("style.create", args_of({{"type", "paint"}, {"name", "T"}})),
              "invalid parameters for `style.create`: pass `value` or select a layer to take it from");
    EXPECT_EQ(refused("style.create", args_of({{"type", "paint"}, {"name", "T"}, {"from", 9999}})),
              "invalid parameters for `style.create`: pass `value` or select a layer to take it from");
    // A layer's bindings of the property come along.
    const std::string col = collection("C", Json::array({"One"}));
    const std::string v = variable(col, "V", "color", "#FF0000");
    // The layer's own binding uses the key `fill`, while the style stores it as `fills/0/color`.
    bind(r, "fill", v);
    const std::string bound = run("style.create", args_of({{"type", "fill"}, {"name", "B"}, {"from", r}}))["id"];
    EXPECT_EQ(style(bound).bound, (std::map<std::string, std::string>{{"fills/0/color", v}}));
    // The binding has moved to the style; the layer now gets its colour through the link and keeps
    // no binding of its own.
    EXPECT_FALSE(node(r).bound().contains("fill"));
}

// Names are split at slashes, each part is trimmed, empty parts are dropped and the rest is joined
// again. The cut at 500 counts characters, not bytes: 300 + 1 + 199 is 500 characters, although
// the accented letter takes two bytes.
TEST_F(StyleCommands, NamesAndIds) {
    struct Case { std::string name; std::string want; };
    for (const auto& [name, want] : std::vector<Case>{
             {" Brand //  Blue / Dark ", "Brand/Blue/Dark"},
             {std::string(600, 'x'), std::string(500, 'x')},
             {std::string(300, 'x') + "\u00e9" + std::string(300, 'y'), std::string(300, 'x') + "\u00e9" + std::string(199, 'y')},
         }) {
        const std::string id = make("paint", name.c_str(), "#FF0000");
        EXPECT_EQ(style(id).name, want);
        // New styles go at the end of the list; BindChecksInOrder relies on this as well.
        EXPECT_EQ(doc().styles->back().id, id);
    }
    for (const char* blank : {"  /  / ", "", "///"})
        EXPECT_EQ(refused("style.create", args_of({{"type", "paint"}, {"name", blank}, {"value", "#FF0000"}})),
                  "invalid parameters for `style.create`: name can't be empty");
    // The number skips ids and names in use.
    make("paint", "S:5", "#FF0000");
    // Three styles from the table and this one make four. The next would be number 5, but that
    // text is already taken as a name, so it becomes S:6.
    EXPECT_EQ(doc().styles->size(), 4u);
    EXPECT_EQ(make("paint", "Next", "#FF0000"), "S:6");
}

TEST_F(StyleCommands, TextStylesFromEditedCharacters) {
    const NodeId t = text("Hello world");
    // Characters 6 to 11 are "world". Giving them their own size lets the test tell a style read
    // from the characters from one read from the whole layer.
    run("text.style", args_of({{"id", t}, {"start", 6}, {"end", 11}, {"fontSize", 30}}));
    run("text.edit.begin", args_of({{"id", t}, {"caret", 6}}));
    // Extending the caret from 6 to 9 selects "wor", part of the restyled word.
    run("text.edit.caret", args_of({{"index", 9}, {"extend", true}}));
    const std::string s = run("style.create", args_of({{"type", "text"}, {"name", "Big"}}))["id"];
    EXPECT_EQ(std::get<StyleText>(style(s).kind).style.font_size, 30);
    const auto spans = doc_text_style_spans(td(t));
    // Linking "wor" splits the text into 0-6, 6-9 and 9-11. The last two have the same size and
    // differ in their link.
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[1].start, 6u);
    EXPECT_EQ(spans[1].end, 9u);
    EXPECT_EQ(spans[1].style->style_id, s);
    EXPECT_FALSE(spans[0].style->style_id.has_value());
    // Linking a range leaves the link of the layer as a whole unset.
    EXPECT_FALSE(refs(t).text.has_value());
    // Applying and detaching without a range act on the selected characters of the edited text.
    const std::string small = make("text", "Small", Json{{"font_size", 9}});
    // A caret move without `extend` drops the old selection, so the next call selects 0 to 2 and
    // not a range from the earlier anchor.
    run("text.edit.caret", args_of({{"index", 0}}));
    run("text.edit.caret", args_of({{"index", 2}, {"extend", true}}));
    run("style.apply", args_of({{"style", small}}));
    EXPECT_EQ(doc_text_style_spans(td(t)).front().end, 2u);
    EXPECT_EQ(doc_text_style_spans(td(t)).front().style->style_id, small);
    EXPECT_EQ(doc_text_style_spans(td(t)).front().style->font_size, 9);
    run("style.detach", args_of({{"which", "text"}}));
    EXPECT_FALSE(doc_text_style_spans(td(t)).front().style->style_id.has_value());
    // Detaching removes the link but keeps the values that the style had set.
    EXPECT_EQ(doc_text_style_spans(td(t)).front().style->font_size, 9);
    // With a value nothing is linked.
    const DocPtr before = tab().document;
    make("text", "Given", Json{{"font_size", 8}});
    // Versions share the nodes an edit leaves alone, so the same pointer proves that the text node
    // was not written at all, which is stricter than equal contents.
    EXPECT_EQ(before->nodes.find(t)->get(), doc().nodes.find(t)->get());
}

TEST_F(StyleCommands, Update) {
    const std::string col = collection("C", Json::array({"One"}));
    const std::string v = variable(col, "V", "color", "#00FF00");
    // Three paints, each with its own binding, so that a shorter value later leaves two of the
    // bindings without a paint.
    const std::string s = make("paint", "Three", Json::array({"#FF0000", "#FF0000", "#FF0000"}));
    for (const char* key : {"fills/0/color", "fills/1/color", "fills/2/color"})
        run("style.bind", args_of({{"style", s}, {"field", key}, {"variable", v}}));
    const NodeId r = rect(0, 0, 10, 10);
    apply(s, {r});
    // The style is found by its name here and by its id elsewhere. Going from three paints to one
    // drops the bindings of paints 1 and 2 and keeps the one of paint 0.
    run("style.update", args_of({{"style", "Three"}, {"value", "#FF0000"}, {"description", " kept as given "}}));
    EXPECT_EQ(style(s).bound, (std::map<std::string, std::string>{{"fills/0/color", v}}));
    EXPECT_EQ(style(s).description, " kept as given ");
    EXPECT_EQ(node(r).fills().size(), 1u);
    // The new value is red, but the binding that remains puts the variable's green back, and the
    // linked layer follows the style.
    EXPECT_EQ(fill0(r), kCmdGreen);
    // A `from` that names no layer changes only what else is given.
    const Style kept = style(s);
    run("style.update", args_of({{"style", s}, {"from", 9999}, {"name", "One"}}));
    EXPECT_EQ(style(s).name, "One");
    EXPECT_EQ(style(s).kind, kept.kind);
    EXPECT_EQ(refused("style.update", args_of({{"style", "Nope"}})), "invalid parameters for `style.update`: no such style");
    EXPECT_EQ(refused("style.update", args_of({{"style", s}, {"name", " / "}})),
              "invalid parameters for `style.update`: name can't be empty");
    EXPECT_EQ(refused("style.update", args_of({{"style", s}, {"value", 3}})), "invalid parameters for `style.update`: value: paints");
    // A library copy may be applied, never edited.
    make_library_copy(s);
    EXPECT_EQ(refused("style.update", args_of({{"style", s}, {"description", "x"}})),
              "command `style.update` is not available right now: library components, styles and variables can't be "
              "edited in this file: edit them in their library file and publish it");
    // Applying writes to the layer and not to the style, so the library mark does not stand in its
    // way.
    EXPECT_EQ(err("style.apply", args_of({{"style", s}, {"ids", ids({rect(0, 0, 5, 5)})}})), "ok");
}

TEST_F(StyleCommands, ApplyTargetsAndTextRanges) {
    const std::string p = paint_style("P", "#FF0000");
    const NodeId r = rect(0, 0, 10, 10);
    // The target word is matched in exact case, unlike the type words of style.create: `Stroke`
    // does not select the stroke, and the style lands on the fill.
    apply(p, {r}, {{"target", "Stroke"}});
    EXPECT_EQ(refs(r).fill, p);
    EXPECT_FALSE(refs(r).stroke.has_value());
    const std::string big = make("text", "Big", Json{{"font_size", 50}});
    const NodeId t = text("abcdef");
    const NodeId empty = text("");
    // `start` and `end` are the characters expected to be linked afterwards, not the arguments; 0,
    // 0 means that none are.
    struct Case { Json range; std::uint64_t start, end; };
    // The text has six characters. An empty range changes nothing, -5 is raised to 0, a missing
    // end means the end of the text, and 1e300 is cut to 6.
    for (const auto& [range, start, end] : std::to_array<Case>({
             {Json{{"start", 3}, {"end", 3}}, 0, 0},
             {Json{{"start", 2}, {"end", 4}}, 2, 4},
             {Json{{"start", -5}}, 0, 6},
             {Json{{"start", 4}, {"end", 1e300}}, 4, 6},
         })) {
        // Links from the row before would otherwise still be there and be taken for the result of
        // this one.
        run("style.detach", args_of({{"ids", ids({t})}, {"which", "text"}}));
        Json a = range;
        a["style"] = big;
        a["ids"] = ids({t});
        run("style.apply", a);
        for (const auto& span : doc_text_style_spans(td(t))) {
            const bool inside = span.start >= start && span.end <= end && start < end;
            EXPECT_EQ(span.style->style_id == big, inside) << range.dump() << " span " << span.start;
        }
    }
    // Positions count characters, not bytes.
    const NodeId wide = text("a\u00e9\U0001F600b");
    apply(big, {wide}, {{"start", 1}, {"end", 3}});
    const auto wide_spans = doc_text_style_spans(td(wide));
    ASSERT_EQ(wide_spans.size(), 3u);
    EXPECT_EQ(wide_spans[1].start, 1u);
    EXPECT_EQ(wide_spans[1].end, 3u);
    EXPECT_EQ(wide_spans[1].style->style_id, big);
    // An empty text has no characters to link, so the style goes on the text's base style whatever
    // the range says. On a text with characters, an empty range does nothing.
    apply(big, {empty}, {{"start", 3}, {"end", 9}});
    EXPECT_EQ(td(empty).style.style_id, big);
    // Only the text of a mixed selection takes a text style; frames alone refuse it.
    const NodeId f = frame(0, 0, 10, 10);
    // The text is still linked from the last row of the table, so the link is cleared first to let
    // the next apply prove itself.
    run("style.detach", args_of({{"ids", ids({t})}, {"which", "text"}}));
    apply(big, {f, t});
    EXPECT_EQ(refs(t).text, big);
    EXPECT_FALSE(refs(f).text.has_value());
    EXPECT_EQ(refused("style.apply", args_of({{"style", big}, {"ids", ids({f})}})),
              "invalid parameters for `style.apply`: a text style goes on text layers");
    EXPECT_EQ(refused("style.apply", args_of({{"style", "Nope"}, {"ids", ids({f})}})),
              "invalid parameters for `style.apply`: no style `Nope`");
    // One id without a node refuses the whole call; the valid rectangle listed before it stays as
    // it was.
    EXPECT_EQ(refused("style.apply", args_of({{"style", p}, {"ids", ids({r, 9999})}})), "no such node 9999");
}

// Detaching cuts links and leaves the look alone, for layers as well as for characters. `which` is
// matched in exact case, so `Fill` is refused.
TEST_F(StyleCommands, Detach) {
    const std::string p = paint_style("P", "#FF0000");
    const NodeId r = rect(0, 0, 10, 10);
    const NodeId plain = rect(20, 0, 10, 10);
    apply(p, {r});
    EXPECT_EQ(refused("style.detach", args_of({{"ids", ids({r})}, {"which", "Fill"}})),
              "invalid parameters for `style.detach`: which: fill|stroke|effect|grid|text");
    select({});
    // The targets are found before `which` is judged.
    EXPECT_TRUE(refused("style.detach", args_of({{"which", "Fill"}})).ends_with("nothing is selected (pass `ids`)"));
    const DocPtr before = tab().document;
    run("style.detach", args_of({{"ids", ids({plain})}, {"which", "fill"}}));
    // Detaching a layer that has no link must not write the node, which the unchanged pointer
    // shows.
    EXPECT_EQ(before->nodes.find(plain)->get(), doc().nodes.find(plain)->get());
    run("style.detach", args_of({{"ids", ids({r})}, {"which", "fill"}}));
    EXPECT_FALSE(refs(r).fill.has_value());
    EXPECT_EQ(fill0(r), kCmdRed);
    // Characters keep their look and lose their link.
    const std::string big = make("text", "Big", Json{{"font_size", 50}});
    const NodeId t = text("abcdef");
    apply(big, {t});
    // The rectangle in the list has no text and is passed over without an error, in contrast to
    // the missing node further down.
    run("style.detach", args_of({{"ids", ids({t, r})}, {"which", "text"}, {"start", 0}, {"end", 2}}));
    const auto spans = doc_text_style_spans(td(t));
    EXPECT_FALSE(spans.front().style->style_id.has_value());
    EXPECT_EQ(spans.back().style->style_id, big);
    for (const auto& span : spans) EXPECT_EQ(span.style->font_size, 50);
    EXPECT_EQ(refused("style.detach", args_of({{"ids", ids({t, 9999})}, {"which", "text"}})), "no such node 9999");
}

// Besides binding itself, this fixes which complaint comes first when several would apply.
TEST_F(StyleCommands, BindChecksInOrder) {
    const std::string col = collection("C", Json::array({"One"}));
    const std::string c1 = variable(col, "C1", "color", "#FF0000");
    const std::string c2 = variable(col, "C2", "color", "#00FF00");
    const std::string flag = variable(col, "Flag", "boolean", true);
    const std::string p = paint_style("P", "#000000");
    const std::string g = paint_style("G", "#000000");
    Gradient two_stops;
    two_stops.stops = {{0, Color{0, 0, 0, 1}}, {1, Color{1, 1, 1, 1}}};
    // Puts a gradient into the style made last, which is `G` at this point. Making the text style
    // before this line would turn that one into a paint style instead.
    doc_mut(tab()).styles.mut().back().kind = StylePaint{{Paint{two_stops, 1, true, BlendMode::normal}}};
    const std::string t = make("text", "T", Json::object());
    run("style.bind", args_of({{"style", p}, {"field", "fill"}, {"variable", c1}}));
    // `fill` is another way to write `fills/0/color`, and a variable can be given by name. The
    // second binding replaces the first, so a single entry is left.
    run("style.bind", args_of({{"style", p}, {"field", "fill"}, {"variable", "C2"}}));
    EXPECT_EQ(style(p).bound, (std::map<std::string, std::string>{{"fills/0/color", c2}}));
    // Binding also writes the variable's current colour into the paint, here green in place of
    // black.
    EXPECT_EQ(solid(std::get<StylePaint>(style(p).kind).paints.at(0)), kCmdGreen);
    // In a gradient each stop is bound by its index. Stop 1 takes the red; the gradient has no
    // `fills/0/color`, as a row below checks.
    run("style.bind", args_of({{"style", g}, {"field", "fills/0/stops/1/color"}, {"variable", c1}}));
    EXPECT_EQ(std::get<Gradient>(std::get<StylePaint>(style(g).kind).paints.at(0).kind).stops.at(1).color, kCmdRed);
    struct Case { Json args; const char* want; };
    // Missing arguments come first, then the style, the variable, the field and last the
    // variable's type. In the fourth row both field and variable are wrong, and the variable is
    // the one reported. An unknown field is refused even when no variable is given.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"field", "fill"}}), "`style` must be a string"},
             {args_of({{"style", p}}), "`field` must be a string"},
             {args_of({{"style", "Nope"}, {"field", "fill"}}), "no such style"},
             {args_of({{"style", p}, {"field", "nothing"}, {"variable", "Nope"}}), "no such variable"},
             {args_of({{"style", g}, {"field", "fills/0/color"}, {"variable", c1}}), "the style has no field `fills/0/color` to bind"},
             {args_of({{"style", t}, {"field", "fontWeight"}, {"variable", c1}}), "the style has no field `fontWeight` to bind"},
             {args_of({{"style", t}, {"field", "fontWeight"}}), "the style has no field `fontWeight` to bind"},
             {args_of({{"style", p}, {"field", "fill"}, {"variable", flag}}), "`fill` takes a color variable, not a boolean one"},
             {args_of({{"style", t}, {"field", "fontSize"}, {"variable", c1}}), "`fontSize` takes a number variable, not a color one"},
         }))
        EXPECT_EQ(refused("style.bind", args), std::string("invalid parameters for `style.bind`: ") + want) << args.dump();
    // Unbinding what is not bound changes nothing; a null variable unbinds.
    const DocPtr before = tab().document;
    run("style.bind", args_of({{"style", t}, {"field", "fontSize"}}));
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    run("style.bind", args_of({{"style", p}, {"field", "fills/0/color"}, {"variable", nullptr}}));
    // A null variable removes the entry from the map, the same as leaving the argument out.
    EXPECT_TRUE(style(p).bound.empty());
    EXPECT_EQ(solid(std::get<StylePaint>(style(p).kind).paints.at(0)), kCmdGreen) << "the last value stays";
    make_library_copy(p);
    EXPECT_EQ(refused("style.bind", args_of({{"style", p}, {"field", "fill"}, {"variable", c1}})),
              "command `style.bind` is not available right now: library components, styles and variables can't be "
              "edited in this file: edit them in their library file and publish it");
}

// A new engine has no document open, and each command listed has to say so before it complains
// about anything else.
TEST(StyleNoDocument, EveryStyleCommandSaysSo) {
    Engine e;
    for (const char* cmd : {"style.create", "style.apply", "style.detach", "style.update", "style.bind",
                            "style.duplicate", "style.move", "style.renameFolder", "style.delete", "style.list",
                            "paint.documentColors", "image.presets", "image.deletePreset"}) {
        // A pool of plausible arguments from which each command takes what it declares, so that no
        // argument is the reason for a refusal.
        const Json all = json_parse(R"({"type":"paint","name":"N","value":"#FF0000","style":"S","which":"fill",
                                          "field":"fill","styles":["S"],"folder":"F"})");
        // Each gets the keys it takes: another one is refused as unknown before the document is asked for.
        Json args = Json::object();
        // The accepted keys are read from the command's own help text, so a changed argument list
        // is followed here without an edit.
        const auto declared = cmd_declared_keys(engine_command_lookup(cmd)->args_help).value();
        // A declared key that the pool lacks is simply left out of the call.
        for (std::string_view key : declared)
            if (all.contains(key)) args[std::string(key)] = all[std::string(key)];
        auto r = e.execute(cmd, args);
        ASSERT_FALSE(r) << cmd;
        EXPECT_EQ(cmd_error_fmt(r.error()), "no open document") << cmd;
    }
}

}  // namespace
}  // namespace zelto
