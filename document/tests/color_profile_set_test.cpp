/*
 * Checks what changing a document's colour profile does in three cases: to the same profile, to a
 * new one without conversion, and to a new one with conversion. Each test builds a fresh document
 * with colours in many different places, clones it, makes the change and compares the two. The
 * clone shows which parts changed, and in the last case it must itself keep the old colours.
 */
#include "zelto/document/color_profile_set.hpp"

#include <gtest/gtest.h>

#include "zelto/document/color_profile.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

const Color kRed{1, 0, 0, 1};
// Half opaque, so an alpha lost during the document's conversion shows up in expect_color_near.
const Color kGreen{0, 1, 0, 0.5f};
const Color kBlue{0, 0, 1, 1};

struct Fixture {
    Document doc = doc_new_document("Doc");
    NodeId page = 0;
    NodeId rect = 0;
    NodeId text = 0;

    Fixture() {
        page = doc.pages.at(0);
        // One rectangle carries colours in its fills, strokes, effects, grid and interactions.
        // Neighbouring fields, such as the two gradient stops, get different colours so that a
        // mix-up between them is noticed.
        Node r = doc_node_new(*doc_alloc_node_id(doc), RectangleKind{}, "Box", 10, 10);
        r.fills_mut().clear();  // drop the default fill
        r.strokes_mut().clear();
        r.fills_mut().push_back(doc_solid_paint(kRed));
        r.fills_mut().push_back(Paint{Gradient{GradientKind::linear, {ColorStop{0, kGreen}, ColorStop{1, kBlue}}, {}, {}, {}, {}}});
        // Only the image is set here, and the conversion test expects this paint back unchanged.
        ImagePaint image;
        image.image = "abc";
        r.fills_mut().push_back(Paint{image});
        r.strokes_mut().push_back(doc_solid_paint(kBlue));
        DropShadow shadow;
        shadow.color = kRed;
        r.effects_mut().push_back(Effect{shadow, true});
        Noise noise;
        noise.color = kGreen;
        noise.secondary = kBlue;
        r.effects_mut().push_back(Effect{noise, false});  // hidden effects are converted too
        LayoutGrid grid;
        grid.color = kGreen;
        r.grids_mut().push_back(grid);
        ActionOpenOverlay overlay;
        overlay.background = kRed;
        // The same overlay is used twice, directly and inside a conditional block, so the
        // conversion has to descend into nested actions.
        ActionConditional cond;
        cond.blocks.push_back(ConditionalBlock{std::nullopt, {Action(overlay)}});
        r.interactions_mut().push_back(Interaction{TriggerOnClick{}, {Action(overlay), Action(cond)}});
        rect = *doc_insert_node(doc, std::move(r), page);

        TextData t;
        t.characters = "Hi";
        t.style.fills = std::vector<Paint>{doc_solid_paint(kBlue)};
        text = *doc_insert_node(doc, doc_node_new(*doc_alloc_node_id(doc), t, "Label", 10, 10), page);

        Variables& vars = doc.variables.mut();
        vars.collections.push_back(Collection{"C:1", "Theme", {Mode{"C:1/m1", "Light"}, Mode{"C:1/m2", "Dark"}}, {}});
        Variable v;
        v.id = "V:1";
        v.name = "accent";
        v.collection = "C:1";
        // One mode holds a plain colour and the other an alias, while V:2 below holds a number.
        // Only the plain colour is expected to change.
        v.values = {{"C:1/m1", kRed}, {"C:1/m2", VariableAlias{"V:2"}}};
        vars.variables.push_back(v);
        // push_back copied v, so it can be reused; V:2 keeps the collection C:1 set above.
        v.id = "V:2";
        v.name = "size";
        v.values = {{"C:1/m1", 4.0}};
        vars.variables.push_back(v);

        doc.styles.mut().push_back(Style{"S:1", "Brand", "", StylePaint{{doc_solid_paint(kGreen)}}, {}});
        doc.document_colors.mut().push_back(kBlue);
        // Clears whatever the setup itself recorded, so the tests see only what
        // doc_set_color_profile records.
        doc.changed.clear();
    }
};

// std::get throws std::bad_variant_access if the paint is not solid, so a paint that changed its
// kind fails the test.
Color solid(const Paint& p) { return std::get<SolidPaint>(p.kind).color; }

// A failure is reported at a line in this helper, whichever colour was being checked, so the label
// is what identifies it.
void expect_color_near(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-6) << what;
    EXPECT_NEAR(got.g, want.g, 1e-6) << what;
    EXPECT_NEAR(got.b, want.b, 1e-6) << what;
    EXPECT_NEAR(got.a, want.a, 1e-6) << what;
}

TEST(ColorProfileSetTest, SameProfileChangesNothing) {
    Fixture f;
    const Document before = doc_document_clone(f.doc);
    // Conversion is asked for, yet nothing may happen, because the fixture's document is already
    // srgb. The false result says so.
    EXPECT_FALSE(doc_set_color_profile(f.doc, ColorProfile::srgb, true));
    EXPECT_TRUE(f.doc.changed.empty());
    EXPECT_TRUE(f.doc.nodes.same_tree(before.nodes));
    EXPECT_EQ(f.doc.color_profile, ColorProfile::srgb);
}

TEST(ColorProfileSetTest, WithoutConvertOnlyTheProfileChanges) {
    Fixture f;
    const Document before = doc_document_clone(f.doc);
    // True although no node is recorded as changed: the profile differs, but the stored colour
    // numbers stay the same and are now read in the other profile.
    EXPECT_TRUE(doc_set_color_profile(f.doc, ColorProfile::displayP3, false));
    EXPECT_EQ(f.doc.color_profile, ColorProfile::displayP3);
    EXPECT_TRUE(f.doc.changed.empty());
    EXPECT_TRUE(f.doc.nodes.same_tree(before.nodes));
    // Sharing is checked rather than equal contents, so a needless copy of these lists would fail
    // too.
    EXPECT_TRUE(f.doc.variables.shares_with(before.variables));
    EXPECT_TRUE(f.doc.styles.shares_with(before.styles));
    EXPECT_TRUE(f.doc.document_colors.shares_with(before.document_colors));
}

TEST(ColorProfileSetTest, ConvertsEveryColour) {
    Fixture f;
    const Document before = doc_document_clone(f.doc);
    const auto conv = doc_color_profile_converter(ColorProfile::srgb, ColorProfile::displayP3);
    // Expected values come from the same conversion functions, so this test shows which colours
    // are reached, not whether the colour arithmetic is right.
    const auto cv = [&](Color c) { return doc_convert_color(conv, c); };
    ASSERT_TRUE(doc_set_color_profile(f.doc, ColorProfile::displayP3, true));
    EXPECT_EQ(f.doc.color_profile, ColorProfile::displayP3);

    const Node& r = *doc_node(f.doc, f.rect);
    expect_color_near(solid(r.fills()[0]), cv(kRed), "solid fill");
    const auto& g = std::get<Gradient>(r.fills()[1].kind);
    expect_color_near(g.stops[0].color, cv(kGreen), "stop 0");
    expect_color_near(g.stops[1].color, cv(kBlue), "stop 1");
    EXPECT_EQ(r.fills()[2], doc_node(before, f.rect)->fills()[2]);
    expect_color_near(solid(r.strokes()[0]), cv(kBlue), "stroke");
    expect_color_near(std::get<DropShadow>(r.effects()[0].kind).color, cv(kRed), "shadow");
    expect_color_near(std::get<Noise>(r.effects()[1].kind).color, cv(kGreen), "noise");
    expect_color_near(std::get<Noise>(r.effects()[1].kind).secondary, cv(kBlue), "noise secondary");
    expect_color_near(r.grids()[0].color, cv(kGreen), "grid");
    const auto& actions = r.interactions()[0].actions;
    expect_color_near(*std::get<ActionOpenOverlay>(actions[0].v).background, cv(kRed), "overlay");
    const auto& nested = std::get<ActionConditional>(actions[1].v).blocks[0].actions[0];
    expect_color_near(*std::get<ActionOpenOverlay>(nested.v).background, cv(kRed), "nested overlay");

    const Node& t = *doc_node(f.doc, f.text);
    expect_color_near(solid((*t.as<TextData>()).style.fills->at(0)), cv(kBlue), "text fill");

    const auto& page = (*doc_node(f.doc, f.page)->as<PageKind>());
    const auto& old_page = (*doc_node(before, f.page)->as<PageKind>());
    // The fixture does not set the page colours, so the expected values start from those in the
    // clone.
    expect_color_near(page.background, cv(old_page.background), "page background");
    expect_color_near(page.prototype.background, cv(old_page.prototype.background), "prototype background");

    const auto& vars = f.doc.variables->variables;
    expect_color_near(std::get<Color>(vars[0].values.at("C:1/m1")), cv(kRed), "variable");
    // The alias and the number must come through as they were, even though they sit beside a
    // colour that is converted.
    EXPECT_EQ(vars[0].values.at("C:1/m2"), VariableValue(VariableAlias{"V:2"}));
    EXPECT_EQ(vars[1].values.at("C:1/m1"), VariableValue(4.0));
    expect_color_near(solid(std::get<StylePaint>(f.doc.styles->at(0).kind).paints[0]), cv(kGreen), "style");
    expect_color_near(f.doc.document_colors->at(0), cv(kBlue), "document colour");

    // Every layer went through the bookkeeping; the copy taken before keeps its colours.
    EXPECT_EQ(f.doc.changed.ids(), (std::vector<NodeId>{f.page, f.rect, f.text}));
    EXPECT_EQ(solid(doc_node(before, f.rect)->fills()[0]), kRed);
    EXPECT_EQ(std::get<Color>(before.variables->variables[0].values.at("C:1/m1")), kRed);
    EXPECT_EQ(before.document_colors->at(0), kBlue);
}

}  // namespace
}  // namespace zelto
