/*
 * Calls helper routines of several areas directly, without running commands through an engine, and
 * compares their results with exact values. The inputs are small structs written out in place;
 * tests that need a layer tree build a bare Document of their own. No state passes from one test
 * to another, so each can be read and changed alone.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "areas/dev/annotation_routines.hpp"
#include "areas/versions/collab_routines.hpp"
#include "areas/dev/dev_routines.hpp"
#include "areas/components/library_entries.hpp"
#include "shared/distance/measure_routines.hpp"
#include "shared/path_routines.hpp"
#include "areas/proto/proto_routines.hpp"
#include "zelto/engine/routines/text_routines.hpp"
#include "areas/vector/vector_routines.hpp"

namespace zelto {
namespace {

using test::add_rect;

TEST(SupportRoutines, DecorationLookScales) {
    // A thickness in pixels is multiplied, 1.5 by 2 giving 3; an automatic offset holds no number
    // and stays automatic.
    TextStyle st;
    st.decoration_look = DecorationLook{DecorationStyle::wavy, LineHeightPixels{1.5}, LineHeightAuto{}, false, {}};
    text_scale_decoration_look(st, 2);
    ASSERT_TRUE(st.decoration_look);
    EXPECT_EQ(std::get<LineHeightPixels>(st.decoration_look->thickness).value, 3);
    EXPECT_TRUE(std::holds_alternative<LineHeightAuto>(st.decoration_look->offset));
    // A look with nothing but defaults is removed by the call instead of being kept, so afterwards
    // the style reads as having none.
    st.decoration_look = DecorationLook{};
    text_scale_decoration_look(st, 2);
    EXPECT_FALSE(st.decoration_look);
}

TEST(SupportRoutines, ParagraphListsAndIndents) {
    TextData t;
    t.characters = "one\ntwo\nthree";
    // The range 0 to 13 is the whole text: 3, 3 and 5 letters and two line feeds.
    text_set_list_style(t, 0, 13, ListKind::bulleted);
    EXPECT_TRUE(t.paragraphs.empty());  // the same kind everywhere collapses
    EXPECT_EQ(t.list, ListKind::bulleted);
    // Levels are cut to a whole number and held within 0 to 8: 12.7 gives 8, 2.9 gives 2 and -3
    // gives 0. The order matters, since -3 runs on the text the first pass indented and has to
    // bring it back to no paragraph records at all.
    for (auto [level, want] : std::to_array<std::pair<double, int>>({{12.7, 8}, {-3, 0}, {2.9, 2}})) {
        // An empty range still acts on the paragraph that holds the position, here the first one.
        text_set_list_indent(t, 0, 0, level);
        if (want == 0) {
            EXPECT_TRUE(t.paragraphs.empty()) << level;
        } else {
            ASSERT_EQ(t.paragraphs.size(), 3u) << level;
            EXPECT_EQ(t.paragraphs[0].indent, want) << level;
            EXPECT_EQ(t.paragraphs[1].indent, 0) << level;
        }
    }
}

TEST(SupportRoutines, ChildBoxesStopAfter512Eligible) {
    Document doc = new_empty_document("d");
    NodeId frame = *doc_create_node(doc, doc.pages[0], FrameKind{}, "F", 0, 0, 10, 10);
    NodeId hidden = add_rect(doc, 0, 0, 1, 1, frame);
    // The hidden layer comes first among the children. It gets no box and uses up none of the 512
    // places, so the box at index 1 belongs to the second visible one.
    doc_node_mut_opt(doc, hidden)->visible = false;
    for (int i = 0; i < 600; ++i) add_rect(doc, i, 0, 1, 2, frame);
    auto boxes = engine_measure_child_boxes(doc_node(doc, frame)->children, doc);
    ASSERT_EQ(boxes.size(), 512u);
    // A Rect holds two corners, not a size: x 1 with width 1 ends at 2, and height 2 ends at 2.
    EXPECT_EQ(boxes[1].second, (Rect{1, 0, 2, 2}));
}

TEST(SupportRoutines, SmallTexts) {
    EXPECT_EQ(dev_gradient_stop_css({ColorStop{0.25f, Color{1, 0, 0, 1}}}),
              (std::vector<std::string>{doc_color_css(Color{1, 0, 0, 1}) + " 25%"}));
    // A blank name means no filter, but a name with other characters keeps its outer spaces: they
    // are tested, not trimmed.
    EXPECT_EQ(proto_flow_name_filter(std::string("  \t")), std::nullopt);
    EXPECT_EQ(proto_flow_name_filter(std::string(" a ")), " a ");
    EXPECT_EQ(proto_flow_name_filter(std::nullopt), std::nullopt);
    // The number passed in is written under `index` for own entries and under `from` for inherited
    // ones.
    auto own = dev_resource_own_entries({DevResource{"https://x", "X"}}, 3);
    EXPECT_EQ(own[0]["index"], 3);
    auto inh = dev_resource_inherited_entries({DevResource{"https://y", "Y"}}, 9);
    EXPECT_EQ(inh[0]["from"], 9);
    // Point 1 ends the first segment and starts the second, so selecting it gives both: end b with
    // the handle {2, 0} and end a with the handle {3, 0}.
    std::vector<Segment> segs{{0, 1, {1, 0}, {2, 0}}, {1, 2, {3, 0}, {4, 0}}};
    auto ends = vec_selected_segment_ends(segs, {1});
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], (SegmentEndRef{0, 1, SegmentEnd::b, {2, 0}}));
    EXPECT_EQ(ends[1], (SegmentEndRef{1, 1, SegmentEnd::a, {3, 0}}));
}

TEST(SupportRoutines, AnnotationCountsAndModeCollections) {
    Document doc = new_empty_document("d");
    NodeId a = add_rect(doc, 0, 0, 1, 1);
    // The second annotation has no category and so adds nothing to the list.
    doc_node_mut_opt(doc, a)->annotations_mut() = {Annotation{"x", {}, "c1"}, Annotation{"y", {}, std::nullopt}};
    auto ids = engine_annotation_category_ids(doc);
    EXPECT_EQ(ids, (std::vector<std::string>{"c1"}));
    // A category without a count is still listed, with 0.
    Json j = engine_annotation_categories_json({AnnotationCategory{"c1", "One", {}}, AnnotationCategory{"c2", "Two", {}}},
                                               {{"c1", 1}});
    EXPECT_EQ(j[0]["count"], 1);
    EXPECT_EQ(j[1]["count"], 0);

    Interaction in;
    ActionConditional cond;
    cond.blocks.push_back(ConditionalBlock{std::nullopt, {Action(ActionSetVariableMode{"inner", "m"})}});
    // The collections come in the order of the actions, with those inside a conditional at the
    // place where it stands.
    in.actions = {Action(ActionSetVariableMode{"outer", "m"}), Action(std::move(cond))};
    doc_node_mut_opt(doc, a)->interactions_mut() = {in};
    EXPECT_EQ(proto_set_mode_collections(doc), (std::vector<std::string>{"outer", "inner"}));
    // As deep as every other walk over actions reads them, and no deeper.
    for (int conditionals : {16, 17}) {
        std::vector<Action> deep{Action(ActionSetVariableMode{"deep", "m"})};
        // Each pass wraps the list so far in one more conditional. The move empties `deep` while
        // the new list is built, and the assignment then fills it again.
        for (int i = 0; i < conditionals; ++i) deep = {Action(ActionConditional{{ConditionalBlock{std::nullopt, std::move(deep)}}})};
        doc_node_mut_opt(doc, a)->interactions_mut() = {Interaction{.trigger = {}, .actions = std::move(deep)}};
        EXPECT_EQ(proto_set_mode_collections(doc).size(), conditionals == 16 ? 1u : 0u) << conditionals;
    }
}

TEST(SupportRoutines, GradientStopTextsAndCornerValues) {
    const std::vector<ColorStop> stops{ColorStop{0.25f, Color{1, 0, 0, 1}}, ColorStop{1.0f, Color{0, 0, 1, 1}}};
    auto hex = [](const Color& c) { return doc_color_hex(c); };
    // The colour text comes from the function passed in; the routine adds the position as a
    // percentage.
    EXPECT_EQ(dev_gradient_stop_texts(stops, hex), (std::vector<std::string>{doc_color_hex(stops[0].color) + " 25%",
                                                                           doc_color_hex(stops[1].color) + " 100%"}));

    std::vector<std::vector<std::string>> asked;
    // Records the keys of each request and wraps one corner, which shows that the value reaches
    // the callback already rounded and with its unit: 8.125 becomes 8.13px.
    const CssBoundValue bound = [&](const std::vector<std::string>& keys, const std::string& value) {
        asked.push_back(keys);
        return keys[0] == "topRightRadius" ? "var(--r, " + value + ")" : value;
    };
    EXPECT_EQ(dev_corner_radius_values({4, 8.125, 0, 2.5}, bound),
              (std::array<std::string, 4>{"4px", "var(--r, 8.13px)", "0px", "2.5px"}));
    // Each corner is asked for, the zero one too, in the order top left, top right, bottom right,
    // bottom left. The corner's own key comes before the shared `cornerRadius`.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2], (std::vector<std::string>{"bottomRightRadius", "cornerRadius"}));
    EXPECT_EQ(asked[3], (std::vector<std::string>{"bottomLeftRadius", "cornerRadius"}));
}

TEST(SupportRoutines, LibraryEntries) {
    const std::vector<LibraryLink> links{LibraryLink{"a", "Icons", "/p", 1}};
    // Just the id and the name go into the entry; the path and the number stay out.
    EXPECT_EQ(lib_entries_json(links), (std::vector<Json>{Json{{"id", "a"}, {"name", "Icons"}}}));
    const std::vector<LibraryAsset> assets{LibraryAsset{7, "Card", false, 1, true}};
    EXPECT_TRUE(json_strict_eq(lib_entries_json(assets)[0]["id"], Json(std::uint64_t{7})));

    // An empty id becomes null, and so does the name of a key that the name list doesn't have.
    EXPECT_EQ(lib_update_entries_json({{"", "k1"}, {"u2", "k2"}}, {{"k2", "Blue"}}),
              (std::vector<Json>{Json{{"id", nullptr}, {"key", "k1"}, {"name", nullptr}},
                                 Json{{"id", "u2"}, {"key", "k2"}, {"name", "Blue"}}}));
    // Here a missing name is an empty text and not null. If a key is listed twice, the first name
    // wins: "One", not "Later".
    const auto numbered = lib_update_entries_numbered({{3, 9}, {4, 1}}, {{1, "One"}, {1, "Later"}});
    ASSERT_EQ(numbered.size(), 2u);
    EXPECT_EQ(numbered[0]["name"], "");
    EXPECT_EQ(numbered[1]["name"], "One");
    EXPECT_TRUE(json_strict_eq(numbered[1]["key"], Json(std::uint64_t{1})));

    Variable local;
    local.id = "v-local";
    local.values = {{"m", VariableAlias{"lib-target"}}};
    Variable own;
    own.id = "v-own";
    own.values = {{"m", VariableAlias{"own-target"}}, {"n", 1.0}};
    Libraries libs;
    // This record marks `v-local` as an import, so its alias target is left out although the
    // variable is passed in with the locals. The plain number in `v-own` is no alias and adds
    // nothing.
    libs.variables.push_back(ImportedRecord{"lib", "k", "v-local", 1});
    EXPECT_EQ(lib_alias_targets_of_locals({local, own}, libs), (std::vector<std::string>{"own-target"}));
}

TEST(SupportRoutines, ShareEntriesOfAPublishedFile) {
    // The entries leave out the file id "f". An empty label and a zero time are written as they
    // are, not dropped or turned to null.
    const std::vector<LinkInfo> links{LinkInfo{"l1", "f", LinkAccess::view, "Shared (view)", 1700000000},
                                      LinkInfo{"l2", "f", LinkAccess::edit, "", 0}};
    const auto entries = collab_share_entries_json(links);
    ASSERT_EQ(entries.size(), 2u);
    const Json want0{{"id", "l1"}, {"access", "view"}, {"label", "Shared (view)"}, {"created", 1700000000u}};
    const Json want1{{"id", "l2"}, {"access", "edit"}, {"label", ""}, {"created", 0u}};
    EXPECT_TRUE(json_strict_eq(entries[0], want0)) << entries[0].dump();
    EXPECT_TRUE(json_strict_eq(entries[1], want1)) << entries[1].dump();
    EXPECT_TRUE(collab_share_entries_json({}).empty());
}

TEST(SupportRoutines, VariationsOfANamedInstance) {
    const std::vector<FontAxis> axes{FontAxis{"wght", "Weight", 100, 400, 900, false},
                                     FontAxis{"wdth", "Width", 75, 100, 100, false},
                                     FontAxis{"opsz", "Size", 8, 14, 32, false}};
    // Values pair with axes by position. NaN has no JSON form and becomes null. The third axis got
    // no value, so it is left out instead of being filled with its default of 14.
    const Json v = text_variations_json(axes, {700, std::nan("")});
    EXPECT_EQ(v, (Json{{"wght", 700.0}, {"wdth", nullptr}}));
    EXPECT_EQ(text_variations_json(axes, {}), Json::object());
}

TEST(SupportRoutines, PathUnions) {
    BezPath a;
    a.move_to({0, 0});
    a.line_to({10, 0});
    a.line_to({10, 10});
    a.line_to({0, 10});
    a.close_path();
    BezPath b;
    b.move_to({5, 0});
    b.line_to({15, 0});
    b.line_to({15, 10});
    b.line_to({5, 10});
    b.close_path();
    // The squares share the strip from 5 to 10, so the union reaches from 0 to 15. The boxes check
    // the extent alone, not the outline.
    auto u = path_union_of_paths({a, b});
    ASSERT_TRUE(u);
    auto box = path_bbox(*u);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->x1, 15);
    EXPECT_DOUBLE_EQ(box->x0, 0);
    auto r = path_union_of_regions({OverlapRegion{a, {0}}, OverlapRegion{b, {1}}});
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(path_bbox(*r).value().x1, 15);
    // One coordinate that is not a number makes the whole union fail, so callers have to test the
    // result before they use it.
    BezPath bad;
    bad.move_to({0, 0});
    bad.line_to({std::nan(""), 0});
    bad.line_to({0, 5});
    bad.close_path();
    EXPECT_FALSE(path_union_of_paths({bad}));
}

}  // namespace
}  // namespace zelto
