// Styles on layers: a bound style shown in each layer's modes while the style keeps the default
// mode, the takeover of a layer's bindings, refusals before any write, text-style clamps, and the
// links dropped or kept after edits.
#include <gtest/gtest.h>

#include "style_fixture.hpp"
#include "core/engine_caches.hpp"
#include "zelto/engine/engine_context.hpp"
#include "areas/styles/style_sync.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::StyleFixture;

constexpr Color kSyncWhite{1, 1, 1, 1};
constexpr Color kSyncBlack{0, 0, 0, 1};
constexpr Color kSyncRed{1, 0, 0, 1};
constexpr Color kSyncGreen{0, 1, 0, 1};

struct BoundStyle : StyleFixture {
    std::string theme, bg, fill_style;
    NodeId dark = 0, inside = 0, outside = 0;
    void SetUp() override {
        StyleFixture::SetUp();
        theme = collection("Theme");
        bg = variable(theme, "Bg", "color", Json{{"Light", "#FFFFFF"}, {"Dark", "#000000"}});
        fill_style = paint_style("Surface", "#FF0000");
        run("style.bind", args_of({{"style", "Surface"}, {"field", "fill"}, {"variable", "Bg"}}));
        dark = frame(0, 0, 300, 300);
        set_mode(dark, theme, "Dark");
        inside = rect(10, 10, 50, 50, dark);
        outside = rect(400, 0, 50, 50);
        apply(fill_style, {inside, outside});
    }
};

TEST_F(BoundStyle, EachLayerShowsItsModeAndTheStyleKeepsTheDefault) {
    EXPECT_EQ(style(fill_style).bound, (std::map<std::string, std::string>{{"fills/0/color", bg}}));
    EXPECT_EQ(solid(std::get<StylePaint>(style(fill_style).kind).paints.at(0)), kSyncWhite);
    EXPECT_EQ(fill0(inside), kSyncBlack);
    EXPECT_EQ(fill0(outside), kSyncWhite);
    EXPECT_EQ(refs(inside).fill, fill_style);
    // A new Dark value reaches the layer in the Dark frame; the style stays Light.
    run("variable.set", args_of({{"variable", "Bg"}, {"mode", "Dark"}, {"value", "#00FF00"}}));
    EXPECT_EQ(fill0(inside), kSyncGreen);
    EXPECT_EQ(fill0(outside), kSyncWhite);
    EXPECT_EQ(solid(std::get<StylePaint>(style(fill_style).kind).paints.at(0)), kSyncWhite);
    EXPECT_EQ(refs(inside).fill, fill_style);
    // A command that sets the fills to the layer's own resolved value keeps the link.
    run("node.set", args_of({{"ids", ids({inside})}, {"props", {{"fills", Json::array({"#00FF00"})}}}}));
    EXPECT_EQ(refs(inside).fill, fill_style);
    // Another colour leaves the style.
    run("node.set", args_of({{"ids", ids({inside})}, {"props", {{"fills", Json::array({"#0000FF"})}}}}));
    EXPECT_FALSE(refs(inside).fill.has_value());
}

TEST_F(BoundStyle, AnOpenedDocumentShowsTheBoundStyleInEachLayersModes) {
    Document d = doc();
    // As a file would hold it: the style and the layers at stale values.
    d.styles.mut()[0].kind = StylePaint{{doc_solid_paint(kSyncRed)}};
    doc_node_mut_opt(d, inside)->set_fills({doc_solid_paint(kSyncRed)});
    open(std::move(d));
    EXPECT_EQ(solid(std::get<StylePaint>(style(fill_style).kind).paints.at(0)), kSyncWhite);
    EXPECT_EQ(fill0(inside), kSyncBlack);
}

TEST_F(StyleFixture, ApplyingAFillStyleTakesOverOnlyTheFillBindings) {
    const std::string col = collection("C", Json::array({"One"}));
    const std::string v = variable(col, "V", "color", "#00FF00");
    const NodeId r = rect(0, 0, 10, 10);
    bind(r, "fill", v);
    bind(r, "stroke", v);
    apply(paint_style("P", "#FF0000"), {r}, {{"target", "stroke"}});
    EXPECT_TRUE(node(r).bound().contains("fill"));
    EXPECT_FALSE(node(r).bound().contains("stroke"));
    apply("P", {r});
    EXPECT_FALSE(node(r).bound().contains("fill"));
    EXPECT_EQ(fill0(r), kSyncRed);
}

// Refreshing a style's layers rewrites only those that do not show it already: a link by name
// (refreshed under that name) becomes the id, a binding the style takes over goes, a layer showing
// it stays shared.
TEST_F(StyleFixture, RefreshRewritesOnlyLayersThatDoNotShowTheStyle) {
    const std::string col = collection("C", Json::array({"One"}));
    const std::string v = variable(col, "V", "color", "#00FF00");
    const std::string p = paint_style("P", "#FF0000");
    const NodeId shows = rect(0, 0, 10, 10), by_name = rect(20, 0, 10, 10), bound = rect(40, 0, 10, 10),
                 other = rect(60, 0, 10, 10);
    apply(p, {shows, bound, other});
    edit(by_name).set_fills(node(shows).fills());
    edit(by_name).styles_mut().fill = "P";
    edit(bound).set_bound({{"fill", v}, {"opacity", v}});
    edit(other).set_fills({doc_solid_paint(kSyncGreen)});

    Document& d = doc_mut(tab());
    const Document earlier = d;  // shares every record, so a rewrite copies it
    const std::string both[] = {p, "P"};
    style_refresh_layers_of(d, both);
    EXPECT_TRUE(doc_nodes_get(d.nodes, shows) == doc_nodes_get(earlier.nodes, shows));
    EXPECT_EQ(refs(by_name).fill, p);
    EXPECT_EQ(node(bound).bound(), (std::map<std::string, std::string>{{"opacity", v}}));
    EXPECT_EQ(fill0(other), kSyncRed);
    EXPECT_EQ(fill0(bound), kSyncRed);
}

// A fill link to a style of another kind can come from a file. Applying or refreshing it must
// refuse before the layer is rewritten: its bindings and fills stay.
TEST_F(StyleFixture, AStyleOfTheWrongKindIsRefusedBeforeAnyWrite) {
    const std::string col = collection("C", Json::array({"One"}));
    const std::string v = variable(col, "V", "color", "#00FF00");
    const std::string shadow = make("effect", "Shadow", Json::array());
    const NodeId r = rect(0, 0, 10, 10);
    bind(r, "fill", v);
    edit(r).styles_mut().fill = shadow;
    const NodeRef before = *doc().nodes.find(r);

    Document& d = doc_mut(tab());
    struct Case { const char* slot; std::optional<std::string> ref; NodeId id; const char* want; };
    for (const auto& [slot, ref, id, want] : std::to_array<Case>({
             {"fillStyle", shadow, r, "style doesn't fit `fillStyle`"},
             {"fillStyle", std::string("Nothing"), r, "no such style `Nothing`"},
             {"shadowStyle", shadow, r, "style doesn't fit `shadowStyle`"},
             {"shadowStyle", std::nullopt, r, "style doesn't fit `shadowStyle`"},
             {"effectStyle", shadow, 9999, "no such node 9999"},
         })) {
        auto res = style_apply_to_node(d, id, slot, ref);
        ASSERT_FALSE(res) << want;
        EXPECT_EQ(cmd_error_fmt(res.error()), want);
        EXPECT_TRUE(doc_nodes_get(d.nodes, r) == before.get()) << want << ": the layer was rewritten";
    }
    // Renaming the style re-applies it to every layer that links it; the misfit link is left as is.
    run("style.update", args_of({{"style", shadow}, {"name", "Renamed"}}));
    EXPECT_EQ(node(r).bound().at("fill"), v);
    EXPECT_EQ(fill0(r), kSyncGreen);
    EXPECT_EQ(refs(r).fill, shadow);
}

TEST_F(StyleFixture, BoundTextFieldsAreClampedAndBlankTextsSkipped) {
    const std::string col = collection("C", Json::array({"One"}));
    const std::string size = variable(col, "Size", "number", 16);
    const std::string family = variable(col, "Family", "string", "   ");
    const std::string body = make("text", "Body", Json{{"font_family", "Inter"}, {"font_size", 14}});
    run("style.bind", args_of({{"style", body}, {"field", "fontSize"}, {"variable", size}}));
    run("style.bind", args_of({{"style", body}, {"field", "fontFamily"}, {"variable", family}}));
    struct Case { double value; double want; };
    for (auto [value, want] : std::to_array<Case>({{0, 1}, {9000, 5000}, {-3, 1}, {12.5, 12.5}})) {
        run("variable.set", args_of({{"variable", size}, {"value", value}}));
        const TextStyle& t = std::get<StyleText>(style(body).kind).style;
        EXPECT_EQ(t.font_size, want) << value;
        EXPECT_EQ(t.font_family, "Inter") << value;
    }
}

TEST_F(StyleFixture, ATextStyleSetsTheLookOfEveryCharacterAndKeepsTheirFills) {
    const NodeId t = text("Hello world");
    run("text.style", args_of({{"id", t}, {"start", 0}, {"end", 5}, {"textFills", Json::array({"#FF0000"})}}));
    const std::string heading = make("text", "Heading",
                                     Json{{"font_family", "Inter"}, {"font_style", "Bold"}, {"font_size", 40}});
    apply(heading, {t});
    for (const auto& span : doc_text_style_spans(td(t))) {
        EXPECT_EQ(span.style->font_size, 40);
        EXPECT_EQ(span.style->font_style, "Bold");
        EXPECT_EQ(span.style->style_id, heading);
    }
    EXPECT_EQ(solid(td(t).runs.at(0).style.fills->at(0)), kSyncRed);
    EXPECT_EQ(refs(t).text, heading);
    // A bigger font on one word drops that word's link; the text is mixed, so the layer link goes.
    run("text.style", args_of({{"id", t}, {"start", 6}, {"end", 11}, {"fontSize", 20}}));
    const auto spans = doc_text_style_spans(td(t));
    EXPECT_EQ(spans.front().style->style_id, heading);
    EXPECT_FALSE(spans.back().style->style_id.has_value());
    EXPECT_FALSE(refs(t).text.has_value());
    // Applied again, the whole text shares the style and the layer links it.
    apply(heading, {t});
    EXPECT_EQ(refs(t).text, heading);
    // A fill colour edit keeps the link.
    run("text.style", args_of({{"id", t}, {"start", 0}, {"end", 11}, {"textFills", Json::array({"#00FF00"})}}));
    EXPECT_EQ(refs(t).text, heading);
}

TEST_F(StyleFixture, TextLinksAreWrittenDownAndFollowTheCharacters) {
    const std::string heading = make("text", "Heading", Json{{"font_family", "Inter"}, {"font_size", 40}});
    const NodeId linked = text("abc");
    const NodeId shared = text("xyz");
    const NodeId stale = text("pqr");
    const NodeId misfit = text("uvw");
    const std::string paint = paint_style("Paint", "#FF0000");
    {
        Document& d = doc_mut(tab());
        // A layer link over characters that look like the style but carry no id.
        Node* a = doc_node_mut_opt(d, linked);
        a->as_mut<TextData>()->style.font_size = 40;
        a->styles_mut().text = heading;
        // Characters that all carry the style, without a layer link.
        Node* b = doc_node_mut_opt(d, shared);
        b->as_mut<TextData>()->style.font_size = 40;
        b->as_mut<TextData>()->style.style_id = heading;
        // A character id of a style that is gone.
        doc_node_mut_opt(d, stale)->as_mut<TextData>()->style.style_id = std::string("S:404");
        // A character id of a style that is no text style.
        doc_node_mut_opt(d, misfit)->as_mut<TextData>()->style.style_id = paint;
    }
    style_sync_text_links(doc_mut(tab()), {linked, shared, stale, misfit});
    EXPECT_EQ(td(linked).style.style_id, heading);
    EXPECT_EQ(refs(linked).text, heading);
    EXPECT_EQ(refs(shared).text, heading);
    EXPECT_FALSE(td(stale).style.style_id.has_value());
    EXPECT_FALSE(refs(stale).text.has_value());
    EXPECT_FALSE(td(misfit).style.style_id.has_value());
}

TEST_F(StyleFixture, EditedListsLoseTheirLinkOnlyWhenTheyLeaveTheStyle) {
    const std::string two = make("paint", "Two", Json::array({"#FF0000", "#00FF00"}));
    const std::string grid = make("grid", "Grid", json_parse(R"([{"kind":"columns","count":4,"size":10}])"));
    const NodeId r = rect(0, 0, 10, 10);
    apply(two, {r});
    apply(two, {r}, {{"target", "stroke"}});
    apply(grid, {r});
    auto set = [&](const char* key, Json value) { run("node.set", args_of({{"ids", ids({r})}, {"props", {{key, value}}}})); };
    set("fills", Json::array({"#FF0000", "#00FF00"}));
    EXPECT_EQ(refs(r).fill, two) << "equal paints keep the link";
    set("strokes", Json::array({"#00FF00", "#FF0000"}));
    EXPECT_FALSE(refs(r).stroke.has_value()) << "the same paints in another order differ";
    EXPECT_EQ(refs(r).fill, two) << "a stroke edit leaves the fill link";
    set("layoutGrids", json_parse(R"([{"kind":"columns","count":5,"size":10}])"));
    EXPECT_FALSE(refs(r).grid.has_value());
    // A link to a style that is gone stays.
    edit(r).styles_mut().fill = std::string("S:404");
    set("fills", Json::array({"#0000FF"}));
    EXPECT_EQ(refs(r).fill, std::string("S:404"));
}

TEST(StyleDiverged, ComparisonIsExact) {
    Document d = new_empty_document("Doc");
    Style s{"S:1", "P", "", StylePaint{{doc_solid_paint(Color{0, 0, 0, 1})}}, {}};
    d.styles.mut().push_back(s);
    const NodeId r = test::add_rect(d, 0, 0, 10, 10);
    struct Case { float red; bool diverged; };
    for (auto [red, diverged] : std::to_array<Case>({{0.0f, false}, {-0.0f, false}, {1e-7f, true}, {NAN, true}})) {
        Node* n = doc_node_mut_opt(d, r);
        n->set_fills({doc_solid_paint(Color{red, 0, 0, 1})});
        n->styles_mut().fill = "S:1";
        EXPECT_EQ(style_ref_diverged(d, r, "fillStyle"), diverged) << red;
    }
    // The NaN case with a NaN in the style too: still diverged.
    d.styles.mut()[0].kind = StylePaint{{doc_solid_paint(Color{NAN, 0, 0, 1})}};
    EXPECT_TRUE(style_ref_diverged(d, r, "fillStyle"));
}

// A changed style reaches exactly the layers linked to it when the change is made, however the links
// came and went in the edits before (the engine keeps who uses which style from edit to edit).
TEST_F(StyleFixture, AnUpdatedStyleReachesTheLayersLinkedToItThen) {
    const std::string s = paint_style("Brand", "#FF0000");
    const std::string other = paint_style("Other", "#FFFFFF");
    const NodeId a = rect(0, 0, 10, 10), b = rect(20, 0, 10, 10), c = rect(40, 0, 10, 10);
    apply(s, {a});
    apply(other, {c});
    run("style.update", args_of({{"style", s}, {"value", "#00FF00"}}));
    EXPECT_EQ(fill0(a), kSyncGreen);
    EXPECT_TRUE(node(b).fills().empty() || fill0(b) != kSyncGreen);
    EXPECT_EQ(fill0(c), kSyncWhite);
    // b joins, a leaves by an edit of its own fill, c moves over from the other style.
    apply(s, {b});
    run("node.set", args_of({{"ids", ids({a})}, {"props", {{"fills", Json::array({"#0000FF"})}}}}));
    ASSERT_FALSE(refs(a).fill.has_value());
    apply(s, {c});
    run("style.update", args_of({{"style", s}, {"value", "#000000"}}));
    EXPECT_EQ(fill0(a), rgb(0, 0, 1));
    EXPECT_EQ(fill0(b), kSyncBlack);
    EXPECT_EQ(fill0(c), kSyncBlack);
    // A removed user is passed over; undo brings back the layers and the style as they were.
    run("edit.delete", args_of({{"ids", ids({b})}}));
    run("style.update", args_of({{"style", s}, {"value", "#FF0000"}}));
    EXPECT_EQ(fill0(c), kSyncRed);
    run("edit.undo");
    EXPECT_EQ(fill0(c), kSyncBlack);
    run("edit.undo");
    EXPECT_EQ(fill0(b), kSyncBlack);
    run("style.update", args_of({{"style", s}, {"value", "#00FF00"}}));
    EXPECT_EQ(fill0(b), kSyncGreen);
    EXPECT_EQ(fill0(c), kSyncGreen);
    EXPECT_EQ(refs(c).fill, s);
    // Renaming alone rewrites no layer.
    const DocPtr before = tab().document;
    run("style.update", args_of({{"style", s}, {"name", "Brand 2"}}));
    EXPECT_EQ(before->nodes.find(c)->get(), doc().nodes.find(c)->get());
}

// The index of users follows the refresh's own writes: a layer linked by the style's name now holds
// its id, and a layer using the style in two slots takes both in one copy and stays listed once.
TEST_F(StyleFixture, TheUsersIndexFollowsTheRefreshsWrites) {
    const std::string p = paint_style("P", "#FF0000");
    const NodeId by_name = rect(0, 0, 10, 10), two_slots = rect(20, 0, 10, 10);
    edit(by_name).styles_mut().fill = "P";
    apply(p, {two_slots});
    apply(p, {two_slots}, Json{{"target", "stroke"}});
    edit(two_slots).set_fills({doc_solid_paint(kSyncGreen)});
    edit(two_slots).set_strokes({doc_solid_paint(kSyncGreen)});

    EngineCachesPtr caches = engine_caches_new();
    Document& d = doc_mut(tab());
    const std::string named[] = {p, "P"};
    style_refresh_layers_of(d, named, *caches);
    EXPECT_EQ(refs(by_name).fill, p);
    EXPECT_EQ(fill0(two_slots), kSyncRed);
    EXPECT_EQ(stroke0(two_slots), kSyncRed);
    const StyleUserIndex& index = style_user_index(*caches, d.nodes);
    EXPECT_FALSE(index.contains("P"));
    ASSERT_TRUE(index.contains(p));
    EXPECT_EQ(index.at(p), (std::set<NodeId>{by_name, two_slots}));
}

// Updates in a row reach a layer linked in two slots each time, until an edit of its own stroke
// leaves the style there.
TEST_F(StyleFixture, UpdatesInARowReachBothSlotsUntilOneIsEditedAway) {
    const std::string s = paint_style("Brand", "#FF0000");
    const NodeId a = rect(0, 0, 10, 10);
    apply(s, {a});
    apply(s, {a}, Json{{"target", "stroke"}});
    for (const auto& [value, color] : {std::pair{"#00FF00", kSyncGreen}, std::pair{"#000000", kSyncBlack}}) {
        run("style.update", args_of({{"style", s}, {"value", value}}));
        EXPECT_EQ(fill0(a), color) << value;
        EXPECT_EQ(stroke0(a), color) << value;
    }
    run("node.set", args_of({{"ids", ids({a})}, {"props", {{"strokes", Json::array({"#0000FF"})}}}}));
    ASSERT_FALSE(refs(a).stroke.has_value());
    run("style.update", args_of({{"style", s}, {"value", "#FFFFFF"}}));
    EXPECT_EQ(fill0(a), kSyncWhite);
    EXPECT_EQ(stroke0(a), rgb(0, 0, 1));
    run("edit.undo");
    run("edit.undo");
    EXPECT_EQ(refs(a).stroke, s);
    run("style.update", args_of({{"style", s}, {"value", "#FF0000"}}));
    EXPECT_EQ(fill0(a), kSyncRed);
    EXPECT_EQ(stroke0(a), kSyncRed);
}

// Characters carrying a text style follow its update, in a text made after the style was used.
TEST_F(StyleFixture, AnUpdatedTextStyleRestylesItsCharacters) {
    const std::string big = make("text", "Big", Json{{"font_size", 30}});
    const NodeId t = text("Hello world");
    run("style.apply", args_of({{"style", big}, {"ids", ids({t})}}));
    const NodeId later = text("Another");
    run("style.apply", args_of({{"style", big}, {"ids", ids({later})}}));
    run("style.update", args_of({{"style", big}, {"value", Json{{"font_size", 12}}}}));
    for (NodeId id : {t, later}) {
        const auto spans = doc_text_style_spans(td(id));
        ASSERT_FALSE(spans.empty());
        EXPECT_EQ(spans.front().style->font_size, 12) << id;
    }
}

}  // namespace
}  // namespace zelto
