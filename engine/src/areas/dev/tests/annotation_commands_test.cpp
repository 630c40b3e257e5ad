// Annotations and their categories through the executor, the values of pinned properties and the
// inspector's number text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/engine/annotations.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/inspect.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::PageFixture;

// Each test starts from a fresh page with one 100 by 50 rectangle, `r`, as the layer to annotate.
struct Annotations : PageFixture {
    NodeId r = 0;
    void SetUp() override {
        PageFixture::SetUp();
        r = rect(0, 0, 100, 50);
    }
    // The id is written after the given pairs, so it replaces an "id" among them.
    Json on(NodeId id, std::initializer_list<std::pair<const char*, Json>> kv = {}) {
        Json a = args_of(kv);
        a["id"] = Json(static_cast<std::uint64_t>(id));
        return a;
    }
    std::string prefix(std::string_view cmd) { return fmt::format("invalid parameters for `{}`: ", cmd); }
    const std::vector<Annotation>& notes(NodeId id) { return node(id).annotations(); }
    // Writes straight into the document, past the commands, so a test can use ids that adding a
    // category would not hand out. An empty list is stored as a present but empty value, which
    // differs from having no stored list.
    void store_categories(std::vector<AnnotationCategory> list) {
        doc_mut(tab()).annotation_categories = std::optional<std::vector<AnnotationCategory>>(std::move(list));
    }
};

TEST_F(Annotations, ArgumentsAreReadAndCheckedBeforeAnyChange) {
    struct Case {
        Json args;
        std::string outcome;  // the stored note and properties, or the error
    };
    // 1000 characters over what is kept: the expected note is the first 5000, cut without an
    // error.
    std::string long_note(6000, 'x');
    Json hundred = Json::array();
    // The unknown "colour" lands in place 101. The case expects plain "width" and no error,
    // although "colour" alone is refused below, so entries after the first hundred go unread.
    for (int i = 0; i < 100; ++i) hundred.push_back("width");
    hundred.push_back("colour");
    const std::string all_ids =
        "width, height, top, left, rotation, opacity, cornerRadius, direction, gap, padding, alignment, fontFamily, "
        "fontStyle, fontSize, lineHeight, letterSpacing, textAlign, fill, stroke, strokeWeight, effects";
    // A null `label` counts as not given, which lets `text` supply the note. Blanks are cut from
    // the end of a note but kept at its start, and a note of blanks alone counts as empty.
    // Properties match by id or by label, ignoring case and outer blanks; repeats collapse to one
    // and the given order stays.
    const std::vector<Case> cases = {
        {args_of({{"label", nullptr}, {"text", "from text"}}), "from text|"},
        {args_of({{"label", "label"}, {"text", "text"}}), "`label` and `text` both name the note: give one"},
        {args_of({{"label", "  blanks around  "}}), "  blanks around|"},
        {args_of({{"label", long_note}}), std::string(5000, 'x') + "|"},
        {args_of({{"properties", Json::array({"Width", "width", " WIDTH "})}}), "|width"},
        {args_of({{"properties", Json::array({"fill", "Corner radius"})}}), "|fill,cornerRadius"},
        {args_of({{"properties", hundred}}), "|width"},
        {args_of({{"label", "   "}}), "an annotation needs a note or a pinned property"},
        {args_of({}), "an annotation needs a note or a pinned property"},
        {args_of({{"label", 5}}), "`label` must be a string"},
        {args_of({{"properties", "width"}}), "`properties` must be a list of property ids"},
        {args_of({{"properties", Json::array({"colour"})}}), "unknown property \"colour\"; one of: " + all_ids},
        {args_of({{"properties", Json::array({5})}}), "unknown property 5; one of: " + all_ids},
        {args_of({{"label", "n"}, {"category", 3}}), "`category` must be a category id or name (null: none)"},
        {args_of({{"label", "n"}, {"category", "nope"}}),
         "no category \"nope\"; one of: Development, Interaction, Accessibility, Content"},
    };
    for (const Case& c : cases) {
        Json a = c.args;
        a["id"] = Json(static_cast<std::uint64_t>(r));
        auto res = engine_execute(e, "annotation.add", a);
        // A case that succeeds where an error was expected still fails the test, as its note and
        // properties then differ from the error text. The successful cases pile up on the same
        // rectangle, which is why the last annotation is the one read.
        if (!res) {
            EXPECT_EQ(cmd_error_fmt(res.error()), prefix("annotation.add") + c.outcome) << c.args.dump();
            continue;
        }
        const Annotation& got = notes(r).back();
        std::string props;
        for (const std::string& p : got.properties) props += (props.empty() ? "" : ",") + p;
        EXPECT_EQ(got.label + "|" + props, c.outcome) << c.args.dump();
    }
    EXPECT_EQ(fail("annotation.add", on(page, {{"label", "x"}})), prefix("annotation.add") + "pages can't be annotated");
    // One page among the ids refuses the whole call, even though `r` could take the note.
    EXPECT_EQ(fail("annotation.add", args_of({{"ids", ids({page, r})}, {"label", "x"}})),
              prefix("annotation.add") + "pages can't be annotated");
    // The selection is the fallback target, so it has to be empty for the missing-id error to
    // show.
    select({});
    EXPECT_EQ(fail("annotation.add", args_of({{"label", "x"}})), prefix("annotation.add") + "select a layer or pass `id`");
    EXPECT_EQ(fail("annotation.add", on(9999, {{"label", "x"}})), prefix("annotation.add") + "no such layer 9999");
    // An id as text is its digits: "12" names layer 12, which isn't there; "+2" and "2.0" are no ids.
    EXPECT_EQ(fail("annotation.add", args_of({{"id", "12"}, {"label", "x"}})), prefix("annotation.add") + "no such layer 12");
    for (const Json& bad : {Json("+" + std::to_string(r)), Json(std::to_string(r) + ".0"), Json(1.5)})
        EXPECT_EQ(fail("annotation.add", args_of({{"id", bad}, {"label", "x"}})), prefix("annotation.add") + "`id` must be a node id")
            << bad.dump();
    EXPECT_EQ(run("annotation.add", args_of({{"id", std::to_string(r)}, {"label", "x"}}))["id"], r);
}

TEST_F(Annotations, CategoriesResolveByIdThenNameAndCanBeCleared) {
    // The word "Design" is the name of the first category and the id of the second, so a lookup
    // shows which of the two is tried first and how each is compared.
    store_categories({{"custom-1", "Design", Color{1, 0, 0, 1}}, {"Design", "Other", Color{0, 1, 0, 1}}});
    // Ids are compared with case and names without: "design" passes over the id "Design" and finds
    // the first category by name. Outer blanks are ignored.
    for (const char* text : {"design", "DESIGN", "custom-1", " custom-1 "}) {
        run("annotation.add", on(r, {{"label", "n"}, {"category", text}}));
        EXPECT_EQ(notes(r).back().category, "custom-1") << text;
    }
    // One category's id equals another's name: the id wins.
    EXPECT_EQ(cmd_annotation_category_find(cmd_annotation_categories(doc()), "Design")->name, "Other");
    // A blank category clears the link, and the note stays because the edit did not pass `label`.
    run("annotation.edit", on(r, {{"index", 0}, {"category", "  "}}));
    EXPECT_FALSE(notes(r)[0].category);
    EXPECT_EQ(notes(r)[0].label, "n");
    // A stored empty list is not replaced by the defaults, so the error has nothing to offer after
    // "one of: ".
    store_categories({});
    EXPECT_EQ(fail("annotation.add", on(r, {{"label", "n"}, {"category", "x"}})),
              prefix("annotation.add") + "no category \"x\"; one of: ");
}

TEST_F(Annotations, AddEditRemoveKeepTheListWithinItsLimits) {
    EXPECT_EQ(run("annotation.add", on(r, {{"label", "a"}}))["index"], 0);
    run("annotation.add", on(r, {{"label", "b"}}));
    run("annotation.add", on(r, {{"label", "c"}}));
    // The returned index is the new annotation's place in the list, so the fourth one gets 3.
    EXPECT_EQ(run("annotation.add", on(r, {{"label", "d"}})), (Json{{"id", r}, {"index", 3}}));
    // Four are there already and this adds 60, reaching 64 exactly; the next add is the first one
    // refused.
    for (int i = 4; i < 64; ++i) run("annotation.add", on(r, {{"label", "x"}}));
    EXPECT_EQ(fail("annotation.add", on(r, {{"label", "x"}})), prefix("annotation.add") + "a layer has at most 64 annotations");
    // Removing "b" at index 1 moves the later entries down, so "c" is now at 1. The add that
    // follows fills the list to 64 again, which makes index 64 the first one past the end.
    EXPECT_EQ(run("annotation.remove", on(r, {{"index", 1}}))["remaining"], 63);
    EXPECT_EQ(notes(r)[1].label, "c");
    run("annotation.add", on(r, {{"label", "again"}}));

    EXPECT_EQ(fail("annotation.edit", on(r, {{"index", 64}, {"label", "x"}})),
              prefix("annotation.edit") + "no annotation 64 (the layer has 64)");
    EXPECT_EQ(fail("annotation.edit", on(r, {{"index", 0}})),
              prefix("annotation.edit") + "pass `label`, `properties` and/or `category`");
    // The note may be emptied here because the same edit pins a property. Emptying the properties
    // next would leave neither, so that edit is refused, and the check after it shows that "width"
    // is still pinned.
    run("annotation.edit", on(r, {{"index", 0}, {"label", ""}, {"properties", Json::array({"width"})}}));
    EXPECT_EQ(fail("annotation.edit", on(r, {{"index", 0}, {"properties", Json::array()}})),
              prefix("annotation.edit") + "an annotation needs a note or a pinned property");
    EXPECT_EQ(notes(r)[0].properties, std::vector<std::string>{"width"});

    // Without an index the whole list goes, not just one entry. On the empty list the two forms
    // fail differently: without an index there is nothing to remove, with one the index is out of
    // range.
    EXPECT_EQ(run("annotation.remove", on(r))["remaining"], 0);
    EXPECT_EQ(fail("annotation.remove", on(r)), prefix("annotation.remove") + "the layer has no annotations");
    EXPECT_EQ(fail("annotation.remove", on(r, {{"index", 0}})),
              prefix("annotation.remove") + "no annotation 0 (the layer has 0)");
}

TEST_F(Annotations, ListingByPageLayersAndCategory) {
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "Frame", 0, 0, 200, 200);
    const NodeId child = rect(0, 0, 10, 10, frame);
    const NodeId other_page = doc_add_page(doc_mut(tab()), "Two").value();
    const NodeId far = rect(0, 0, 10, 10, other_page);
    store_categories({{"custom-1", "Design", Color{1, 0, 0, 1}}});
    run("annotation.add", on(frame, {{"label", "frame"}}));
    run("annotation.add", on(child, {{"label", "child"}, {"category", "Design"}}));
    run("annotation.add", on(far, {{"label", "far"}}));
    // Pushed directly, since the commands refuse an unknown category: this annotation points at
    // "custom-9", which is not in the stored list.
    edit(far).annotations_mut().push_back(Annotation{"gone", {}, "custom-9"});

    const auto labels = [&](const Json& args) {
        std::string out;
        const Json listed = run("annotation.list", args);
        for (const Json& a : listed["annotations"])
            out += (out.empty() ? "" : ",") + a["label"].get<std::string>();
        return out;
    };
    // Without arguments the list covers the current page, nested layers included, with the frame
    // ahead of its child.
    EXPECT_EQ(labels(args_of({})), "frame,child");
    EXPECT_EQ(labels(args_of({{"page", "ALL"}})), "frame,child,far,gone");
    // The id that names no layer is skipped without an error, and the frame's child is not pulled
    // in along with it.
    EXPECT_EQ(labels(args_of({{"ids", ids({frame, 9999})}})), "frame");
    // "gone" is listed as having no category because its category id finds nothing, just like an
    // annotation that was never given one.
    EXPECT_EQ(labels(args_of({{"page", "all"}, {"category", "NONE"}})), "frame,far,gone");
    EXPECT_EQ(labels(args_of({{"category", "design"}})), "child");
    // `r` is a real node but no page, while "Banana" cannot be read as an id at all, hence the two
    // different errors.
    EXPECT_EQ(fail("annotation.list", args_of({{"page", r}})), prefix("annotation.list") + fmt::format("{} is not a page", r));
    EXPECT_EQ(fail("annotation.list", args_of({{"page", "Banana"}})), prefix("annotation.list") + "`page` must be a node id");
    EXPECT_EQ(fail("annotation.list", args_of({{"category", "x"}})), prefix("annotation.list") + "no category \"x\"");

    const Json entry = run("annotation.list", args_of({{"ids", ids({child})}}))["annotations"][0];
    EXPECT_EQ(entry, json_parse(fmt::format(
                         R"({{"category":{{"color":"#FF0000","id":"custom-1","name":"Design"}},"id":{},"index":0,)"
                         R"("label":"child","name":"Rectangle","properties":[]}})",
                         child)));
    // Entry 1 on this layer is "gone". Its dangling category is left out of the listing rather
    // than shown as a bare id.
    EXPECT_FALSE(run("annotation.list", args_of({{"ids", ids({far})}}))["annotations"][1].contains("category"));
}

TEST_F(Annotations, CategoryCommandsWorkOnTheCategoriesInEffect) {
    // Without a stored list the default categories are in effect, and edits keep them.
    EXPECT_EQ(run("annotation.categories")["categories"].size(), 4u);
    // The first edit stores the four defaults together with the new one, which gives the five
    // counted below.
    EXPECT_EQ(run("annotation.addCategory", args_of({{"name", "Mine"}})), (Json{{"id", "custom-1"}}));
    const auto list = [&] { return *doc().annotation_categories.get(); };
    ASSERT_EQ(list().size(), 5u);
    EXPECT_EQ(doc_color_hex(list()[4].color), "#D63A3A");  // the first colour the defaults leave free

    // With an empty list stored, ids start at "custom-1" and colours at the first of the palette,
    // as no default is there to occupy any.
    store_categories({});
    run("annotation.addCategory", args_of({{"name", "One"}}));
    run("annotation.addCategory", args_of({{"name", "Two"}}));
    EXPECT_EQ(list()[0].id, "custom-1");
    EXPECT_EQ(doc_color_hex(list()[0].color), "#2F6FEB");
    EXPECT_EQ(doc_color_hex(list()[1].color), "#8A4FE0");
    // Removal also finds a category by its name, ignoring case. That frees both the id "custom-1"
    // and the first colour, and "Three" takes them over although it is appended after "Two".
    run("annotation.removeCategory", args_of({{"id", "one"}}));
    EXPECT_EQ(run("annotation.addCategory", args_of({{"name", "Three"}})), (Json{{"id", "custom-1"}}));
    EXPECT_EQ(doc_color_hex(list()[1].color), "#2F6FEB");

    store_categories({});
    for (int i = 0; i < 8; ++i) run("annotation.addCategory", args_of({{"name", fmt::format("C{}", i)}}));
    // Eight categories have used up the palette, so the ninth gets the first colour again.
    run("annotation.addCategory", args_of({{"name", "Ninth"}}));
    EXPECT_EQ(doc_color_hex(list()[8].color), "#2F6FEB");
    // The alpha byte of the given colour does not come back: "#11223380" reads as "#112233".
    run("annotation.addCategory", args_of({{"name", "Clear"}, {"color", "#11223380"}}));
    EXPECT_EQ(doc_color_hex(list().back().color), "#112233");
    // Ten categories exist by now and the loop adds 54, which makes 64, the most a file may have.
    for (int i = 10; i < 64; ++i) run("annotation.addCategory", args_of({{"name", fmt::format("C{}", i)}}));
    EXPECT_EQ(fail("annotation.addCategory", args_of({{"name", "Over"}})),
              prefix("annotation.addCategory") + "a file has at most 64 categories");

    store_categories({{"custom-1", "Design", Color{1, 0, 0, 1}}});
    struct Case {
        const char* cmd;
        Json args;
        std::string error;
    };
    // None of these may change the list: the checks after the loop still find the one category at
    // index 0 and get the next free slot at index 1.
    for (const Case& c : std::vector<Case>{
             {"annotation.addCategory", args_of({{"name", "DESIGN"}}), "there is already a category named \"DESIGN\""},
             {"annotation.addCategory", args_of({{"name", "   "}}), "a category needs a name"},
             {"annotation.addCategory", args_of({}), "`name` required"},
             {"annotation.addCategory", args_of({{"name", 4}}), "`name` must be a string"},
             {"annotation.addCategory", args_of({{"name", "X"}, {"color", "nope"}}), "`color` must be a colour (hex or CSS)"},
             {"annotation.editCategory", args_of({{"id", "design"}}), "pass `name` and/or `color`"},
             {"annotation.editCategory", args_of({{"id", Json::array()}}), "`id` must be a string"},
             {"annotation.removeCategory", args_of({{"id", "nope"}}), "no category \"nope\""},
         })
        EXPECT_EQ(fail(c.cmd, c.args), prefix(c.cmd) + c.error) << c.args.dump();
    // A category may take its own name in another case; the duplicate check does not hold it
    // against itself.
    run("annotation.editCategory", args_of({{"id", "design"}, {"name", "DESIGN"}}));
    EXPECT_EQ(list()[0].name, "DESIGN");
    // "custom-1" is taken, so the next free number is used, and the name of 80 characters is cut
    // to 64.
    EXPECT_EQ(run("annotation.addCategory", args_of({{"name", std::string(80, 'n')}}))["id"], "custom-2");
    EXPECT_EQ(list()[1].name, std::string(64, 'n'));

    run("annotation.add", on(r, {{"label", "a"}, {"category", "custom-1"}}));
    run("annotation.add", on(rect(0, 0, 1, 1), {{"label", "b"}, {"category", "custom-1"}}));
    EXPECT_EQ(run("annotation.categories")["categories"][0]["count"], 2);
    // Removing a category also clears it from the annotations that used it, and the result counts
    // those: one on `r` and one on the second rectangle.
    EXPECT_EQ(run("annotation.removeCategory", args_of({{"id", "custom-1"}})),
              (Json{{"id", "custom-1"}, {"uncategorized", 2}}));
    EXPECT_FALSE(notes(r)[0].category);
    EXPECT_EQ(run("annotation.removeCategory", args_of({{"id", "custom-2"}}))["uncategorized"], 0);
    // Removing the last category leaves an empty list stored. Were the stored value dropped
    // instead, the defaults would be in effect again.
    ASSERT_TRUE(doc().annotation_categories.get().has_value());
    EXPECT_TRUE(list().empty());
}

TEST_F(Annotations, PinnedValuesReadTheInspectorsRows) {
    // Two fills, so that the Fill row has to join them in one value, while its `color` comes from
    // the first alone.
    edit(r).set_fills({doc_solid_paint(Color{1, 0, 0, 1}),
                       Paint{Gradient{GradientKind::linear, {{0, Color{0, 0, 0, 1}}, {1, Color{1, 1, 1, 1}}}, {}, {}, {}, {}}}});
    edit(r).set_strokes({doc_solid_paint(Color{0, 0, 1, 1})});
    edit(r).stroke_mut().weight = 3;
    edit(r).corners_mut().radii = {4, 4, 4, 4};
    // A turn of 0.005 degrees counts as none: the Rotation row below has a null value.
    edit(r).transform = Affine::rotate(-0.005 * std::numbers::pi / 180);
    // The tokens the inspector resolves: the first fill's colour variable, the weight's.
    for (const auto& [id, name] : {std::pair{"v1", "Brand/Red"}, std::pair{"v2", "Line"}}) {
        Variable v;
        v.id = id;
        v.name = name;
        doc_mut(tab()).variables.mut().variables.push_back(v);
    }
    // The fill is bound by the variable's id and the weight by a variable's name; the rows give
    // the names, "Brand/Red" and "Line".
    edit(r).bound_mut() = {{"fills/0/color", "v1"}, {"strokeWeight", "Line"}};
    // Eight ids are pinned and seven rows come back in the same order: the unknown "bogus" is
    // dropped, while "fontSize", which a rectangle lacks, keeps its row with a null value.
    edit(r).annotations_mut().push_back(
        Annotation{"", {"fontSize", "fill", "stroke", "strokeWeight", "cornerRadius", "bogus", "rotation", "width"}, {}});
    const Json props = run("annotation.list", args_of({{"ids", ids({r})}}))["annotations"][0]["properties"];
    // The four equal radii shrink to a single "4", and the `token` key is present only where a
    // variable is bound.
    EXPECT_EQ(props, json_parse(R"([
        {"label":"Font size","property":"fontSize","value":null},
        {"color":"#FF0000","label":"Fill","property":"fill","value":"#FF0000, Linear #000000 0%, #FFFFFF 100%","token":"Brand/Red"},
        {"color":"#0000FF","label":"Stroke","property":"stroke","value":"#0000FF"},
        {"label":"Stroke weight","property":"strokeWeight","value":"3 inside","token":"Line"},
        {"label":"Corner radius","property":"cornerRadius","value":"4"},
        {"label":"Rotation","property":"rotation","value":null},
        {"label":"Width","property":"width","value":"100"}])"));
    // With nothing pinned, `properties` is still there as an empty array rather than missing.
    edit(r).annotations_mut()[0].properties.clear();
    edit(r).annotations_mut()[0].label = "note";
    EXPECT_EQ(run("annotation.list", args_of({{"ids", ids({r})}}))["annotations"][0]["properties"], Json::array());
}

TEST(InspectNumbers, TwoDecimalsWithoutTrailingZerosOrExponent) {
    // Halves round away from zero as the decimal reads: 10.005 is held in binary as slightly less,
    // yet must give "10.01", so plain rounding of the stored value would fall short. A result of
    // zero loses its minus sign, and values that are not finite print as "0".
    const std::pair<double, const char*> cases[] = {
        {12, "12"},       {12.5, "12.5"},   {10.005, "10.01"}, {-0.004, "0"}, {-0.0, "0"},
        {1e20, "100000000000000000000"},    {1.239, "1.24"},   {-2.5, "-2.5"},   {-1.005, "-1.01"},
        {0.125, "0.13"},  {999999.995, "1000000"},
        {std::numeric_limits<double>::infinity(), "0"},       {std::nan(""), "0"},
    };
    for (auto [v, want] : cases) EXPECT_EQ(dev_format_number(v), want) << v;
}

TEST(InspectNumbers, SizeLabels) {
    EXPECT_EQ(size_label(2, 2), "2");
    // Differing sides are both shown, each rounded to two decimals, so 3.456 becomes 3.46.
    EXPECT_EQ(size_label(2, 3.456), "2\u00d73.46");
    EXPECT_EQ(size_label(1.5, 1.50), "1.5");
    // NaN is not equal to itself, so the two sides count as different and both are printed, each
    // as "0".
    EXPECT_EQ(size_label(std::nan(""), std::nan("")), "0\u00d70");
}

}  // namespace
}  // namespace zelto
