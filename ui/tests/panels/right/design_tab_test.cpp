// The Design tab: what its sections show for a selection (positions, shape parameters, the layer
// header's label and mode, appearance aggregates, the page section's counts) and the body drawn in
// whole frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/doc/tree_edit.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/doc/var_modes.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/panels/right/design_tab.hpp"
#include "zelto/ui/panels/right/field_edit.hpp"
#include "zelto/ui/standins/design.hpp"

namespace zelto::shell {
namespace {

using test::FrameFixture;
using test::ShellFixture;

// Tests the Design tab at two levels. The first group builds layers directly in the tab's document
// and calls the functions that work out what the panel shows, where an empty optional usually
// means that the selected layers disagree. The second draws whole frames, finds widgets by id,
// sends clicks and keys at their rectangles, and then reads back the document, the command log and
// the undo depth. A widget's rectangle exists only once it has been drawn, so each of those tests
// draws a frame before it clicks. The id 999999 stands for a layer that is not in the document.
constexpr double kPi = std::numbers::pi;

// Helpers that write to the document directly and not through commands, so a test can set up
// states without undo steps or command checks. Creation and lookup results are dereferenced
// unchecked: the id must exist and the parent must accept the child.
struct DesignTab : ShellFixture {
    Document& d() { return doc_mut(tab()); }
    const Document& doc() { return *tab().document; }
    Node& edit(NodeId id) { return **doc_node_mut(d(), id); }
    // A parent of 0 means the page. Each layer is 10 by 10 and named "L", so tests differ only in
    // kind, parent and position.
    NodeId make(NodeKind k, NodeId parent = 0, double x = 0, double y = 0) {
        return *doc_create_node(d(), parent ? parent : page, std::move(k), "L", x, y, 10, 10);
    }
    // Writes the four linear entries and leaves the offset in m[4] and m[5] alone, so the layer
    // keeps its x and y. For 90 degrees r is -pi/2, which makes a = 0 and b = -1, and -atan2(-1,
    // 0) reads back as 90.
    void turn(NodeId id, double degrees_ccw) {
        const double r = -degrees_ccw * kPi / 180;  // the panel shows −atan2(b, a)
        Affine& t = edit(id).transform;
        t.m[0] = std::cos(r);
        t.m[1] = std::sin(r);
        t.m[2] = -std::sin(r);
        t.m[3] = std::cos(r);
    }
};

TEST_F(DesignTab, PositionValuesCompareAfterRounding) {
    const NodeId a = make(RectangleKind{}, 0, 10.004, 5);
    const NodeId b = make(RectangleKind{}, 0, 9.996, 6);
    // 10.004 and 9.996 both round to 10, so x is shared although the stored numbers differ; 5 and
    // 6 leave y mixed. The missing id is skipped and does not make x mixed.
    const NodeId ab[] = {a, b, 999999};
    PositionValues v = position_values(doc(), ab);
    EXPECT_EQ(v.x, 10.0);
    EXPECT_EQ(v.y, std::nullopt);

    edit(b).transform.m[4] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(position_values(doc(), ab).x, std::nullopt) << "NaN is never equal";
    // With no layer found there is no value to show, the same empty result as for a mixed one.
    const NodeId missing[] = {999999};
    EXPECT_EQ(position_values(doc(), missing).x, std::nullopt);

    struct Case {
        double degrees;
        double shown;
    };
    // The shown angle lies above -180 and up to 180, so half a turn in either direction must read
    // 180. The 45.004 case checks that the angle is rounded as well.
    for (const Case& c : {Case{-180, 180}, Case{180, 180}, Case{90, 90}, Case{-90, -90}, Case{45.004, 45}}) {
        turn(a, c.degrees);
        const NodeId one[] = {a};
        EXPECT_EQ(position_values(doc(), one).rotation, c.shown) << c.degrees;
    }
    // Here b is 1e-14, so the negated angle is a tiny negative number that rounds to -0. Since -0
    // == 0, the equality check alone would pass and the sign bit has to be tested separately.
    edit(a).transform = Affine{{1, 1e-14, 0, 1, 0, 0}};
    const NodeId one[] = {a};
    const double r = *position_values(doc(), one).rotation;
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(std::signbit(r)) << "a tiny negative angle shows as +0";
}

TEST_F(DesignTab, PositionThroughGroupsAndWhereConstraintsApply) {
    const NodeId frame = make(FrameKind{}, 0, 100, 100);
    const NodeId group = make(GroupKind{}, frame, 10, 10);
    const NodeId inner = make(RectangleKind{}, group, 15, 17);
    // The parent is a group, so x must be read through it and not from the layer's own transform
    // alone.
    const NodeId in_group[] = {inner};
    PositionValues v = position_values(doc(), in_group);
    // The expected x comes from the document query and not from a literal, which ties the panel to
    // that transform plus its own rounding.
    const Affine through = doc_node_transform_through_groups(doc(), inner);
    EXPECT_EQ(v.x, ui_round2(through.e()));
    EXPECT_FALSE(v.constraints_shown) << "a group parent takes no constraints";

    // A layer directly on the page has no frame to be constrained to.
    const NodeId on_page = make(RectangleKind{});
    const NodeId top[] = {on_page};
    EXPECT_FALSE(position_values(doc(), top).constraints_shown);

    const NodeId c1 = make(RectangleKind{}, frame), c2 = make(RectangleKind{}, frame);
    // c1 keeps the default constraints, so the pair has no common setting and the whole value is
    // empty, though the section itself is still shown.
    edit(c2).constraints = Constraints{HConstraint::right, VConstraint::top};
    const NodeId kids[] = {c1, c2};
    v = position_values(doc(), kids);
    EXPECT_TRUE(v.constraints_shown);
    EXPECT_EQ(v.constraints, std::nullopt) << "either axis differing mixes both";
    EXPECT_FALSE(v.all_auto_layout_children);

    // Children of an auto-layout frame: the toggle, and constraints only when all are absolute.
    edit(frame).set_layout(AutoLayout{});
    v = position_values(doc(), kids);
    EXPECT_TRUE(v.all_auto_layout_children);
    EXPECT_EQ(v.absolute, false);
    EXPECT_FALSE(v.constraints_shown);
    // Absolute children leave the auto-layout flow, so constraints apply to them again. The flags
    // are set one layer at a time to pass through the mixed state.
    ChildLayout abs;
    abs.absolute = true;
    edit(c1).set_child_layout(abs);
    v = position_values(doc(), kids);
    EXPECT_EQ(v.absolute, std::nullopt) << "one absolute, one not: mixed";
    edit(c2).set_child_layout(abs);
    v = position_values(doc(), kids);
    EXPECT_EQ(v.absolute, true);
    EXPECT_TRUE(v.constraints_shown);
    // c1 is a child of the auto-layout frame but on_page is not, and one such layer is enough to
    // turn the answer off.
    const NodeId mixed_parents[] = {c1, on_page};
    EXPECT_FALSE(position_values(doc(), mixed_parents).all_auto_layout_children);

    // The vector panel gives its fields the same widths, 64 and 40, for the same two panel widths.
    EXPECT_EQ(position_column_width(200), 64);
    EXPECT_EQ(position_column_width(100), 40);
    EXPECT_EQ(constraint_label("LeftRight"), "Left & right");
    EXPECT_EQ(constraint_label("TopBottom"), "Top & bottom");
    EXPECT_EQ(constraint_label("Center"), "Center");
}

TEST_F(DesignTab, ArcValues) {
    EllipseKind e;
    // A stored start of -pi/2 is shown wrapped to a positive angle, 360 - 90 = 270. The sweep is a
    // percentage of a full turn, so the default ellipse reads 100.
    e.start = -kPi / 2;
    const NodeId a = make(e);
    const NodeId one[] = {a};
    auto v = arc_values(doc(), one);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->start, 270);
    EXPECT_EQ(v->sweep, 100);
    EXPECT_EQ(v->ratio, 0);

    // Rounding comes after wrapping: 359.996 becomes 360 and is not folded back to 0. That is why
    // this ellipse and one that starts at 0 count as mixed below.
    e.start = 359.996 * kPi / 180;
    const NodeId b = make(e);
    const NodeId bb[] = {b};
    EXPECT_EQ(arc_values(doc(), bb)->start, 360);
    const NodeId zero = make(EllipseKind{});
    const NodeId b0[] = {b, zero};
    EXPECT_EQ(arc_values(doc(), b0)->start, std::nullopt);

    const NodeId rect = make(RectangleKind{});
    // A wrong kind in the selection gives no result at all, unlike a mixed field, which is an
    // empty optional inside a result.
    const NodeId er[] = {a, rect};
    EXPECT_FALSE(arc_values(doc(), er));
    EXPECT_FALSE(polygon_values(doc(), er));
}

TEST_F(DesignTab, PolygonAndStarValues) {
    StarKind s1, s2;
    // Ratios are compared as percentages rounded to one decimal: 0.38 and 0.3804 both give 38.0,
    // while 0.381 gives 38.1 and makes the pair mixed.
    s1.inner_ratio = 0.38;
    s2.inner_ratio = 0.3804;
    const NodeId a = make(s1), b = make(s2);
    const NodeId stars[] = {a, b};
    auto v = polygon_values(doc(), stars);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->all_stars);
    EXPECT_EQ(v->ratio, 38.0);
    EXPECT_EQ(v->count, 5u);
    doc_kind_get_mut<StarKind>(edit(b).kind)->inner_ratio = 0.381;
    EXPECT_EQ(polygon_values(doc(), stars)->ratio, std::nullopt);

    PolygonKind p5, p6;
    p5.count = 5;
    p6.count = 6;
    const NodeId p = make(p5), q = make(p6);
    const NodeId polys[] = {p, q};
    v = polygon_values(doc(), polys);
    EXPECT_EQ(v->count, std::nullopt);
    EXPECT_FALSE(v->all_stars);
    // Polygons and stars share the count field, so five corners and five points still give a
    // common 5.
    const NodeId mixed[] = {p, a};
    v = polygon_values(doc(), mixed);
    EXPECT_EQ(v->count, 5u);
    EXPECT_FALSE(v->all_stars) << "a polygon and a star: \"Polygon\", one field";
}

TEST_F(DesignTab, LayerHeaderLabelsAndModes) {
    const NodeId f1 = make(FrameKind{}), f2 = make(FrameKind{});
    const NodeId g = make(GroupKind{});
    const NodeId u1 = make(BooleanOpKind{BoolOp::union_}), u2 = make(BooleanOpKind{BoolOp::union_});
    const NodeId sub = make(BooleanOpKind{BoolOp::subtract});
    const NodeId set = make(ComponentSetKind{});
    const NodeId set2 = make(ComponentSetKind{});
    struct Case {
        std::vector<NodeId> ids;
        const char* label;
        HeaderMode mode;
    };
    // The plural follows the number of ids, not of layers found: a frame with a missing id reads
    // "Frames", while a missing id alone has no kind and reads "Mixed". A boolean group is
    // labelled by its operation, so a union and a subtract do not match. The Frame and Group modes
    // appear here for a single layer only.
    const Case cases[] = {
        {{f1}, "Frame", HeaderMode::Frame},
        {{f1, f2}, "Frames", HeaderMode::Label},
        {{g}, "Group", HeaderMode::Group},
        {{g, f1}, "Mixed", HeaderMode::Label},
        {{u1, sub}, "Mixed", HeaderMode::Label},
        {{u1, u2}, "Unions", HeaderMode::Label},
        {{sub}, "Subtract", HeaderMode::Label},
        {{set, set2}, "Component sets", HeaderMode::Label},
        {{999999}, "Mixed", HeaderMode::Label},
        {{f1, 999999}, "Frames", HeaderMode::Label},
        {{g, 999999}, "Groups", HeaderMode::Label},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer_kind_label(doc(), c.ids), c.label) << c.label;
        EXPECT_EQ(layer_header_mode(doc(), c.ids), c.mode) << c.label;
    }
    // The chevron sits after the label at an estimated 6.5 per byte from 26: "Frame" gives 26 +
    // 32.5 = 58.5. In UTF-8 the ö and ß take two bytes each, so "Größe" counts as 7.
    EXPECT_EQ(layer_header_chevron_x("Frame"), 26 + 6.5f * 5);
    EXPECT_EQ(layer_header_chevron_x("Größe"), 26 + 6.5f * 7) << "bytes, not characters";
}

TEST_F(DesignTab, BooleanOperationOfTheSelection) {
    const NodeId sub = make(BooleanOpKind{BoolOp::subtract});
    const NodeId a = make(RectangleKind{}, sub), b = make(RectangleKind{}, sub);
    const NodeId one[] = {sub};
    EXPECT_EQ(vec_selection_bool_op_stand_in(doc(), one), BoolOp::subtract);
    // The children carry no operation of their own yet, so both take the one of the boolean group
    // around them.
    const NodeId kids[] = {a, b};
    EXPECT_EQ(vec_selection_bool_op_stand_in(doc(), kids), BoolOp::subtract) << "the group's operation";
    // An operation set on the child itself wins over the parent's. a still takes subtract from the
    // group, so the two now disagree.
    edit(b).bool_op = BoolOp::exclude;
    EXPECT_EQ(vec_selection_bool_op_stand_in(doc(), kids), std::nullopt);
    // This layer's parent is the page, which has no operation to pass on.
    const NodeId loose[] = {make(RectangleKind{})};
    EXPECT_EQ(vec_selection_bool_op_stand_in(doc(), loose), std::nullopt);
    EXPECT_EQ(vec_selection_bool_op_stand_in(doc(), {}), std::nullopt);
}

TEST_F(DesignTab, AppearanceAggregates) {
    const NodeId r1 = make(RectangleKind{}), r2 = make(RectangleKind{});
    // The missing id runs through several checks on purpose: visibility, opacity and blend skip
    // it, while the kind tests further down fail because of it.
    const NodeId ids[] = {r1, r2, 999999};
    edit(r2).visible = false;
    // Opacity is compared in whole percent: 0.501 and 0.5 are both 50. The later pair, 0.504 and
    // 0.506, rounds to 50 and 51 and is mixed.
    edit(r1).opacity = 0.501f;
    edit(r2).opacity = 0.5f;
    AppearanceValues v = appearance_values(doc(), ids);
    EXPECT_FALSE(v.all_hidden);
    EXPECT_EQ(v.opacity, 50);
    EXPECT_EQ(v.blend, doc_node(doc(), r1)->blend);
    // The same two layers without the missing id, so that the kind tests can succeed.
    const NodeId found[] = {r1, r2};
    v = appearance_values(doc(), found);
    EXPECT_TRUE(v.radius_kinds);
    EXPECT_TRUE(v.corner_kinds);
    edit(r2).blend = BlendMode::multiply;
    EXPECT_EQ(appearance_values(doc(), found).blend, std::nullopt);
    edit(r1).visible = false;
    edit(r1).opacity = 0.504f;
    edit(r2).opacity = 0.506f;
    v = appearance_values(doc(), ids);
    EXPECT_TRUE(v.all_hidden);
    EXPECT_EQ(v.opacity, std::nullopt);

    Corners c;
    // One differing corner leaves no single radius, but the four corner values are still reported
    // one by one.
    c.radii = {4, 4, 4, 8};
    edit(r1).set_corners(c);
    const NodeId one[] = {r1};
    v = appearance_values(doc(), one);
    EXPECT_EQ(v.radius, std::nullopt);
    EXPECT_EQ(v.corners, (std::array<double, 4>{4, 4, 4, 8}));
    // Radii are rounded as well, so four corners of 4.004 show as a single 4.
    c.radii = {4.004, 4.004, 4.004, 4.004};
    edit(r1).set_corners(c);
    EXPECT_EQ(appearance_values(doc(), one).radius, 4);

    // Stars and polygons have one radius but no separate corners, so they pass the first kind test
    // and fail the second. An ellipse has neither and turns the radius off for the whole
    // selection.
    const NodeId star = make(StarKind{}), poly = make(PolygonKind{}), ellipse = make(EllipseKind{});
    const NodeId sp[] = {star, poly};
    v = appearance_values(doc(), sp);
    EXPECT_TRUE(v.radius_kinds);
    EXPECT_FALSE(v.corner_kinds);
    const NodeId re[] = {r1, ellipse};
    EXPECT_FALSE(appearance_values(doc(), re).radius_kinds);
    EXPECT_FALSE(appearance_values(doc(), ids).radius_kinds) << "a missing id fails the kind test";

    // r1 is a mask and the ellipse is not, so the answer depends on every layer of the selection.
    edit(r1).is_mask = true;
    EXPECT_FALSE(appearance_values(doc(), re).all_masks);
    EXPECT_TRUE(appearance_values(doc(), one).all_masks);
    EXPECT_EQ(blend_mode_label(BlendMode::plusDarker), "Plus darker");
    EXPECT_EQ(blend_mode_label(BlendMode::luminosity), "Luminosity");
    EXPECT_EQ(mask_type_label(MaskType::luminance), "Luminance");
}

TEST_F(DesignTab, PageSectionCountsAndBackground) {
    auto variable = [](std::string id) {
        Variable v;
        v.id = std::move(id);
        return v;
    };
    Variables& vars = d().variables.mut();
    vars.variables.push_back(variable("v1"));
    vars.variables.push_back(variable("v2"));
    Libraries& libs = doc_libraries_make_mut(d());
    // The third field of the record is the id of the local copy. Both variables are recorded as
    // imported, so none counts as the document's own until v3 is added without a record.
    libs.variables.push_back(ImportedRecord{"lib", "k1", "v1", 1});
    libs.variables.push_back(ImportedRecord{"lib", "k2", "v2", 1});
    EXPECT_EQ(local_variable_count(doc()), 0u);
    d().variables.mut().variables.push_back(variable("v3"));
    EXPECT_EQ(local_variable_count(doc()), 1u);

    EXPECT_FALSE(has_own_style(doc()));
    Style style;
    // The style counts as own until a library record names its id, s1; the style itself is not
    // touched in between.
    style.id = "s1";
    d().styles.mut().push_back(style);
    EXPECT_TRUE(has_own_style(doc()));
    doc_libraries_make_mut(d()).styles.push_back(ImportedRecord{"lib", "k", "s1", 1});
    EXPECT_FALSE(has_own_style(doc())) << "every style is imported";

    struct Case {
        const char* typed;
        std::optional<std::string> sent;
    };
    // Typed text has no leading #; the command gets it with the # and in upper case. Eight digits
    // keep their alpha pair, and text that is no colour gives nothing to send.
    for (const Case& c : {Case{"FF0000", "#FF0000"}, Case{"ff000080", "#FF000080"}, Case{"xyz", std::nullopt}})
        EXPECT_EQ(page_background_command_color(c.typed), c.sent) << c.typed;
    // Without a page the colour falls back to an opaque light grey, 245 / 255 = 0.9607843 in red.
    const Color missing = page_background(doc(), 999999);
    EXPECT_FLOAT_EQ(missing.r, 0.9607843f);
    EXPECT_EQ(missing.a, 1);
}

TEST_F(DesignTab, InstanceContentAndFrameLikeTests) {
    const NodeId inst = make(InstanceKind{});
    const NodeId inside = make(RectangleKind{}, inst);
    const NodeId free = make(RectangleKind{});
    // One layer inside an instance is enough to fail, even when it comes after a free one.
    const NodeId a[] = {free, inside};
    EXPECT_FALSE(selection_free_of_instance_content(doc(), a));
    const NodeId b[] = {free, inst};
    EXPECT_TRUE(selection_free_of_instance_content(doc(), b)) << "the instance itself is not inside one";
    // Layers of one parent share the answer; each parent gives its own.
    const NodeId sibling = make(RectangleKind{}, inst);
    // The layers inside the instance come last, after two on the page, so an answer kept from the
    // first parent must not be reused for the second.
    const NodeId c[] = {free, make(RectangleKind{}), sibling, inside};
    EXPECT_FALSE(selection_free_of_instance_content(doc(), c));
    const NodeId frame = make(FrameKind{});
    const NodeId d[] = {make(RectangleKind{}, frame), make(RectangleKind{}, frame), free, inst};
    EXPECT_TRUE(selection_free_of_instance_content(doc(), d));
    // An instance counts as frame-like next to a plain frame; an id that is not found does not.
    const NodeId frames[] = {make(FrameKind{}), inst};
    EXPECT_TRUE(all_frame_like(doc(), frames));
    const NodeId with_missing[] = {frames[0], 999999};
    EXPECT_FALSE(all_frame_like(doc(), with_missing));
}

TEST_F(DesignTab, SectionAndStatusRows) {
    const NodeId s1 = make(SectionKind{}), s2 = make(SectionKind{});
    const NodeId top = make(FrameKind{});
    const NodeId nested = make(FrameKind{}, top);
    const NodeId in_section = make(FrameKind{}, s1);
    const NodeId inst = make(InstanceKind{});
    const NodeId text = make(TextData{});
    struct Case {
        std::vector<NodeId> ids;
        bool shown, sections;
    };
    // The rows show for sections and for frames that sit on the page or directly in a section. A
    // frame nested in another frame, an instance, a text layer or a missing id hides them for the
    // whole selection, and so does an empty one. Adding a frame to a section keeps the rows but
    // clears the flag for sections only.
    const Case cases[] = {
        {{s1, s2}, true, true},     {{top}, true, false},      {{nested}, false, false},
        {{in_section}, true, false}, {{s1, top}, true, false}, {{top, inst}, false, false},
        {{text}, false, false},     {{s1, 999999}, false, false}, {{}, false, false},
    };
    for (const Case& c : cases) {
        const SectionPropsRows r = section_props_rows(doc(), c.ids);
        EXPECT_EQ(r.shown, c.shown) << c.ids.size() << " " << (c.ids.empty() ? 0 : c.ids[0]);
        EXPECT_EQ(r.all_sections, c.sections) << c.ids.size();
    }
    // Both frames qualify for the rows, so the checks below depend on their notes and status
    // alone.
    const NodeId both[] = {top, in_section};
    edit(top).set_dev_note("moved");
    edit(in_section).set_dev_note("moved");
    EXPECT_EQ(section_props_rows(doc(), both).last_change, "moved");
    // A note on one frame and an empty one on the other leave no common text.
    edit(in_section).set_dev_note("");
    EXPECT_EQ(section_props_rows(doc(), both).last_change, std::nullopt);
    // Only the first frame is ready for development and changed since, which is enough to bring up
    // the change row.
    edit(top).dev_status = DevStatus::readyForDev;
    edit(top).dev_changed = true;
    EXPECT_TRUE(section_props_rows(doc(), both).change_row);
}

TEST_F(DesignTab, VariableModeRowsAndTheirCommands) {
    Variables& vars = d().variables.mut();
    vars.collections.push_back(Collection{"c1", "Theme", {Mode{"m1", "Light"}, Mode{"m2", "Dark"}}, std::nullopt});
    vars.collections.push_back(Collection{"c2", "Single", {Mode{"s1", "Only"}}, std::nullopt});
    vars.collections.push_back(Collection{"c3", "Copied", {Mode{"k1", "A"}, Mode{"k2", "B"}}, std::nullopt});
    Libraries& libs = doc_libraries_make_mut(d());
    // This record makes c3 a copy from lib1. The link below supplies the library's display name,
    // "Brand", that the entry carries.
    libs.collections.push_back(ImportedRecord{"lib1", "key3", "c3", 1});
    libs.enabled.push_back(LibraryLink{"lib1", "Brand", "/libs/brand.zelto", 1});
    // A copy recorded twice is listed once; a copied collection of one mode is not listed.
    libs.collections.push_back(ImportedRecord{"lib1", "key3b", "c3", 1});
    vars.collections.push_back(Collection{"c4", "Copied single", {Mode{"q1", "Q"}}, std::nullopt});
    libs.collections.push_back(ImportedRecord{"lib1", "key4", "c4", 1});
    const auto entries = var_mode_collections(doc());
    ASSERT_EQ(entries.size(), 2u) << "a one-mode collection is not listed";
    EXPECT_EQ(entries[0].collection->id, "c1");
    EXPECT_EQ(entries[1].library_name, "Brand");
    // The entry still refers to the local copy only; the key is filled in by hand further down to
    // cover the library route.
    EXPECT_EQ(entries[1].collection_key, std::nullopt);

    const NodeId outer = make(FrameKind{});
    // The pin is stored as collection id to mode id, here Theme to Dark. The inner frame has no
    // pin of its own and must find this one through its parent.
    edit(outer).var_modes_mut()["c1"] = "m2";
    const NodeId inner = make(FrameKind{}, outer);
    const NodeId top = make(FrameKind{});
    // What Auto resolves to is looked up once, from the parent of the first id, and passed in. ids
    // must therefore hold at least one id, and the first must exist.
    auto row = [&](std::vector<NodeId> ids) {
        std::optional<ModeChoices> inherited;
        if (const Node* n = doc_node(doc(), ids[0]); n->parent) inherited = doc_node_var_modes(doc(), *n->parent);
        return variable_mode_row(doc(), ids, entries[0], inherited);
    };
    EXPECT_EQ(row({inner}).text, "Auto (Dark)") << "inherits the parent's pin";
    EXPECT_EQ(row({top}).text, "Auto (Light)") << "the first mode on a page";
    // One frame is pinned and the other is on Auto, which is mixed even before any mode names are
    // compared.
    EXPECT_EQ(row({outer, top}).state, VariableModeState::Mixed);
    edit(top).var_modes_mut()["c1"] = "m2";
    const VariableModeRow pinned = row({outer, top});
    EXPECT_EQ(pinned.state, VariableModeState::Pinned);
    EXPECT_EQ(pinned.text, "Dark");

    const NodeId ids[] = {outer, top};
    // No mode means Auto, and the command carries it as a JSON null that clears the pin.
    auto cmd = variable_mode_command(entries[0], ids, std::nullopt);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->first, "variable.setMode");
    EXPECT_EQ(cmd->second, (Json{{"ids", {outer, top}}, {"collection", "c1"}, {"mode", nullptr}}));
    // A copy whose library is not loaded runs variable.setMode on the copy.
    cmd = variable_mode_command(entries[1], ids, std::string("k2"));
    EXPECT_EQ(cmd->first, "variable.setMode");
    // Giving a copy of the entry a library key switches the command: it now names the library and
    // the collection's key there, key3, and no longer the local id c3.
    ModeCollectionEntry library = entries[1];
    library.collection_key = "key3";
    cmd = variable_mode_command(library, ids, std::string("k2"));
    EXPECT_EQ(cmd->first, "library.setVariableMode");
    EXPECT_EQ(cmd->second, (Json{{"library", "lib1"}, {"collection", "key3"}, {"ids", {outer, top}}, {"mode", "k2"}}));
    // Without a local copy there can be no pin to clear, so Auto has no command to run.
    library.local_collection_id.reset();
    EXPECT_FALSE(variable_mode_command(library, ids, std::nullopt)) << "Auto without a copy runs nothing";

    // Choosing Dark through the command pins it on both frames.
    ASSERT_TRUE(ui.engine.execute("variable.setMode", variable_mode_command(entries[0], ids, std::string("m1"))->second));
    // The command built from m1 has replaced the m2 pins on both frames, so the row shows the bare
    // mode name without "Auto".
    EXPECT_EQ(row({outer, top}).text, "Light");
}

TEST_F(DesignTab, VectorPanelValues) {
    VectorKind vk;
    VectorNetwork& net = vk.network;
    auto vertex = [](double x, double y, double r) {
        Vertex out;
        out.x = x;
        out.y = y;
        out.radius = r;
        return out;
    };
    // The third radius differs from the others by 1e-7. Radii in this panel are compared exactly,
    // not after rounding as the position fields are.
    net.vertices = {vertex(0, 0, 4), vertex(10, 0, 4), vertex(10, 5, 4.0000001)};
    // Each segment names its two end vertices by index, 0 to 1 and 1 to 2, with empty tangents for
    // straight lines.
    net.segments = {Segment{0, 1, {}, {}}, Segment{1, 2, {}, {}}};
    net.vertices[1].cap = StrokeCap::Round;
    const NodeId v = make(vk, 0, 100, 50);
    VectorEditSession session;
    session.node = v;
    // Vertex 1 lies at (10, 0) in the network and the layer at (100, 50), so the position shown
    // includes the layer's offset: (110, 50).
    session.selected_vertices = {1};
    VectorPanelValues p = vector_panel_values(doc(), session, 200);
    EXPECT_EQ(p.field_width, 64);
    EXPECT_EQ(vector_panel_values(doc(), session, 100).field_width, 40);
    EXPECT_EQ(p.points, (std::vector<std::uint64_t>{1}));
    ASSERT_TRUE(p.position);
    EXPECT_EQ(p.position->x, 110);
    EXPECT_EQ(p.position->y, 50);
    EXPECT_EQ(p.cap.value, StrokeCap::Round);

    // A segment alone selects both its ends, counted once with a vertex at one of them.
    session.selected_vertices = {0};
    // Segment 0 joins vertices 0 and 1, and vertex 0 is selected as well, so the set is 0 and 1
    // without a duplicate. Only vertex 1 has a cap, which makes the cap mixed, and the box around
    // both points is 10 wide and 0 high.
    session.selected_segments = {0};
    p = vector_panel_values(doc(), session, 200);
    EXPECT_EQ(p.points, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(p.radius, 4.0);
    EXPECT_TRUE(p.cap.mixed) << "a cap and no cap differ";
    EXPECT_FALSE(p.join.mixed);
    EXPECT_EQ(p.join.value, std::nullopt) << "Same as layer";
    ASSERT_TRUE(p.size);
    EXPECT_EQ(p.size->x, 10);
    EXPECT_EQ(p.size->y, 0);
    // Segment 1 brings in vertices 1 and 2 beside vertex 0, so the slightly larger radius is now
    // part of the selection.
    session.selected_segments = {1};
    EXPECT_EQ(vector_panel_values(doc(), session, 200).radius, std::nullopt) << "4 and 4.0000001 are mixed";

    // Width-point mode: the sides of t 0.25, scale 2, bias 0.5 on a weight 4 stroke.
    StrokeProps stroke;
    stroke.weight = 4;
    stroke.width_profile = WidthProfile{{WidthPoint{0.25, 2, 0.5}}};
    edit(v).set_stroke(stroke);
    // The session stores the tool as a raw byte, hence the cast; the width point's values are read
    // only in this mode.
    session.tool = static_cast<std::uint8_t>(VectorTool::width);
    session.width_point = 0;
    p = vector_panel_values(doc(), session, 200);
    ASSERT_TRUE(p.width_point_index);
    // The bias of 0.5 splits the sides 1 to 3, in the proportion (1 - 0.5) to (1 + 0.5). The full
    // width is scale times weight, 2 * 4 = 8.
    EXPECT_EQ(p.left_side, 1);
    EXPECT_EQ(p.right_side, 3);
    EXPECT_EQ(p.width_scale * p.stroke_weight, 8);
    // The profile has a single point at index 0, so an index of 1 must be refused and not read
    // past its end.
    session.width_point = 1;
    EXPECT_FALSE(vector_panel_values(doc(), session, 200).width_point_index) << "past the profile's end";
    session.tool = 0;
    // The session may point at a layer that is not a vector; the panel then reports no vector
    // layer.
    session.node = make(RectangleKind{});
    EXPECT_FALSE(vector_panel_values(doc(), session, 200).vector_layer);
}

// The body in whole frames: it draws for every kind of selection without leaving the toolkit's
// stacks unbalanced, and its fields and buttons run their commands as one undo step each.
struct DesignTabFrames : FrameFixture {
    // A missing widget fails the test but returns an empty rectangle, so the test runs on without
    // reading an empty optional. Callers that click check the width first where that matters.
    UiRect widget(UiId id) {
        auto w = ui_widget_info(ctx, id);
        EXPECT_TRUE(w.has_value()) << "no widget drawn under the id";
        return w ? w->rect : UiRect{};
    }
    // The first of the pair is the undo side: it grows by one for each step the engine records.
    std::size_t depth() { return engine_undo_depths(ui.engine).first; }
};

TEST_F(DesignTabFrames, DrawsForEachSelectionAndTool) {
    started();
    frame();  // nothing selected: the page section
    const NodeId frame_id = add(FrameKind{}, 0, 0, 100, 100);
    const NodeId text = *doc_create_node(doc_mut(tab()), frame_id, TextData{}, "T", 0, 0, 10, 10);
    const NodeId ellipse = add(EllipseKind{}, 0, 0, 10, 10);
    const NodeId star = add(StarKind{}, 0, 0, 10, 10);
    const NodeId inst = add(InstanceKind{}, 200, 0, 50, 50);
    const NodeId inside = add(RectangleKind{}, 0, 0, 10, 10, inst);
    // One selection for each group of sections: a frame, a frame with its text child, an ellipse,
    // a star, a layer inside an instance, a missing id and mixed kinds. Each is drawn twice so
    // that state left behind by the first frame is met by the second.
    for (std::vector<NodeId> sel : std::vector<std::vector<NodeId>>{
             {frame_id}, {frame_id, text}, {ellipse}, {star}, {inside}, {ellipse, 999999}, {frame_id, star, ellipse}}) {
        tab().selection = sel;
        frame();
        frame();
    }
    // Vector edit mode: points selected, none, and the width tool.
    VectorKind vk;
    vk.network.vertices.resize(2);
    vk.network.vertices[1].x = 10;
    vk.network.segments.push_back(Segment{0, 1, {}, {}});
    const NodeId vec = add(vk, 0, 0, 10, 10);
    tab().selection = {vec};
    VectorEditSession session;
    session.node = vec;
    // The tab keeps its own copy of the session, so it is assigned again after each change to the
    // local one.
    for (std::vector<std::uint64_t> vertices : {std::vector<std::uint64_t>{0, 1}, std::vector<std::uint64_t>{}}) {
        session.selected_vertices = vertices;
        tab().vector_edit = session;
        frame();
        frame();
    }
    session.tool = static_cast<std::uint8_t>(VectorTool::width);
    tab().vector_edit = session;
    frame();
    // Vector editing has to end before the tools are tried, or the body would still be drawn with
    // a session open.
    tab().vector_edit.reset();
    ui.engine.tool.active = tool_kind::Scale;
    frame();
    ui.engine.tool.active = tool_kind::Frame;
    frame();
    // Nothing was clicked or typed, so any undo step here would come from drawing itself.
    EXPECT_EQ(depth(), 0u) << "drawing changes nothing";
}

TEST_F(DesignTabFrames, TypedXIsOneStepAndAScrubIsOneStepEdit) {
    const NodeId r = add(RectangleKind{}, 10, 20, 50, 50);
    tab().selection = {r};
    started();
    frame();
    // The row's field and its draggable label are separate widgets, both with ids derived from
    // "pos_x".
    const UiRect x = widget(ui_id_child(ui_id("pos_x"), "field"));
    const UiRect lead = widget(ui_id_child(ui_id("pos_x"), "lead"));
    ASSERT_GT(x.width(), 0);
    click({(x.x0 + x.x1) / 2, (x.y0 + x.y1) / 2});
    // The typed text replaces the 10 already in the field, giving x = 40 and not 1040 or 4010.
    type("40");
    enter();
    EXPECT_EQ(doc_node(*tab().document, r)->transform.e(), 40);
    EXPECT_EQ(depth(), 1u);

    // Scrubbing the label 37 points to the right: one step named "Edit".
    const UiVec2 from{(lead.x0 + lead.x1) / 2, (lead.y0 + lead.y1) / 2};
    using zelto::test::button;
    using zelto::test::moved;
    // The pointer first moves over the label with the button up, so the press in the next frame
    // lands on a widget that is already hovered.
    frame(from, false, {moved(from)});
    frame(from, true, {button(UiButton::primary, true, from)});
    // Seven moves at 1, 7, 13 and so on up to 37 send many intermediate values, which must merge
    // into a single undo step. The value changes by 1 per point, so x ends at 40 + 37 = 77.
    for (int i = 1; i <= 37; i += 6) {
        const UiVec2 at{from.x + static_cast<float>(i), from.y};
        frame(at, true, {moved(at)});
    }
    const UiVec2 to{from.x + 37, from.y};
    frame(to, true, {moved(to)});
    frame(to, false, {button(UiButton::primary, false, to)});
    frame();
    EXPECT_EQ(doc_node(*tab().document, r)->transform.e(), 77);
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(engine_undo_labels(ui.engine, 1).at(0), "Edit");
    // The release must close the gesture, or later edits would be merged into it.
    EXPECT_FALSE(tab().gesture.has_value());
}

// A relative entry typed over "Mixed" shape values applies to each layer's own value, in the field's
// unit, as one step; layers without the value are left out.
TEST_F(DesignTabFrames, RelativeShapeEntriesOverMixedApplyPerLayer) {
    // Clicks the middle of the field, types and confirms. The field's rectangle is looked up on
    // each call, so the widget must have been drawn for the current selection.
    const auto type_into = [&](UiId id, std::string_view text) {
        const UiRect f = widget(ui_id_child(id, "field"));
        click({(f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2});
        type(text);
        enter();
    };
    const auto node = [&](NodeId id) { return doc_node(*tab().document, id); };
    EllipseKind quarter, half;
    // Sweeps are stored in radians but edited in percent of a turn: pi/2 is 25 % and becomes 35 %,
    // pi is 50 % and becomes 60 %. Both layers changing must still count as one step.
    quarter.sweep = kPi / 2;
    quarter.inner = 0.1;
    half.sweep = kPi;
    half.inner = 0.3;
    const NodeId e1 = add(quarter, 0, 0, 10, 10), e2 = add(half, 20, 0, 10, 10);
    tab().selection = {e1, e2};
    started();
    frame();
    type_into(ui_id("arc", "arcSweep"), "+10");  // 25 % and 50 % of a turn
    EXPECT_NEAR(node(e1)->as<EllipseKind>()->sweep, 0.35 * 2 * kPi, 1e-9);
    EXPECT_NEAR(node(e2)->as<EllipseKind>()->sweep, 0.60 * 2 * kPi, 1e-9);
    EXPECT_EQ(depth(), 1u);
    // The inner radii 0.1 and 0.3 are doubled separately to 0.2 and 0.6; they do not take a common
    // value.
    type_into(ui_id("arc", "arcInner"), "*2");
    EXPECT_NEAR(node(e1)->as<EllipseKind>()->inner, 0.2, 1e-9);
    EXPECT_NEAR(node(e2)->as<EllipseKind>()->inner, 0.6, 1e-9);
    EXPECT_EQ(depth(), 2u);

    StarKind five, six;
    five.count = 5;
    five.inner_ratio = 0.4;
    six.count = 6;
    six.inner_ratio = 0.5;
    const NodeId s1 = add(five, 40, 0, 10, 10), s2 = add(six, 60, 0, 10, 10);
    tab().selection = {s1, s2};
    // The selection has changed since the last drawing, so the star fields must be drawn before
    // their rectangles can be looked up.
    frame();
    frame();
    // Each star keeps its own count as the base, 5 + 1 = 6 and 6 + 1 = 7. The ratios below are
    // halved in the same way, from 0.4 to 0.2 and from 0.5 to 0.25.
    type_into(ui_id("pts_count"), "+1");
    EXPECT_EQ(node(s1)->as<StarKind>()->count, 6u);
    EXPECT_EQ(node(s2)->as<StarKind>()->count, 7u);
    type_into(ui_id("pts_ratio"), "/2");
    EXPECT_NEAR(node(s1)->as<StarKind>()->inner_ratio, 0.2, 1e-9);
    EXPECT_NEAR(node(s2)->as<StarKind>()->inner_ratio, 0.25, 1e-9);
    // Four entries over two selections, one step each, no matter how many layers an entry changed.
    EXPECT_EQ(depth(), 4u);
    EXPECT_EQ(engine_undo_labels(ui.engine, 1).at(0), "Edit");
}

TEST_F(DesignTabFrames, ThePageFieldSetsTheBackground) {
    started();
    frame();
    // The colour field's clickable part has the child id "click", not "field" as in the number
    // fields.
    const UiRect f = widget(ui_id_child(ui_id("pagebg"), "click"));
    ASSERT_GT(f.width(), 0);
    click({(f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2});
    type("FF0000");
    enter();
    const auto* p = doc_node(*tab().document, page)->as<PageKind>();
    EXPECT_EQ(doc_color_hex(p->background), "#FF0000");
    EXPECT_EQ(depth(), 1u);
    // Text that is not a colour runs nothing.
    click({(f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2});
    type("xyz");
    enter();
    EXPECT_EQ(depth(), 1u);
}

TEST_F(DesignTabFrames, AlignLeftActsOnTheSelection) {
    const NodeId a = add(RectangleKind{}, 10, 0, 20, 20), b = add(RectangleKind{}, 50, 40, 20, 20);
    tab().selection = {a, b};
    started();
    frame();
    // The alignment row sits above the "Position" label row and the X field's row.
    const UiRect x = widget(ui_id_child(ui_id("pos_x"), "field"));
    const UiRect lead = widget(ui_id_child(ui_id("pos_x"), "lead"));
    // The column runs from the label's left edge to the field's right edge. The horizontal align
    // buttons split it in three, so a sixth of it is the middle of the first one.
    const float c = x.x1 - lead.x0;
    click({lead.x0 + c / 6, x.y0 - 38});
    EXPECT_EQ(ui.engine.command_log.back().id, "align.left");
    // The left edges are at 10 and 50, so b moves to 10 while a already lies on the common edge.
    EXPECT_EQ(doc_node(*tab().document, b)->transform.e(), 10);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(DesignTabFrames, APresetMakesAFrameAndReturnsToMove) {
    started();
    frame();
    // The page section's first row gives the body's top: its field sits 40 + 4 below it.
    const UiRect f = widget(ui_id_child(ui_id("pagebg"), "click"));
    // Taken with the page section still drawn, because its field disappears once the Frame tool
    // replaces the section with the preset list.
    const float top = f.y0 - 44, x = f.x0 + 40;
    ASSERT_TRUE(ui.engine.execute("tool.set", Json{{"tool", "frame"}}).has_value());
    frame();
    frame();
    // "Frame" header 40, Phone open (32 and 7 rows of 28), Tablet 32, then Desktop.
    click({x, top + 40 + 32 + 7 * 28 + 32 + 16});
    EXPECT_TRUE(ui_mem_get_bool(ctx, ui_id("preset_cat", "Desktop")).value_or(false));
    // Phone is still open, so Desktop starts at 300 as before. Its header and three rows of 28
    // come first, and 14 more is the middle of the fourth row.
    click({x, top + 300 + 32 + 3 * 28 + 14});  // its fourth row, "Desktop"
    // The preset must leave the new frame as the only selected layer, since the zoom command that
    // ends the sequence acts on the selection.
    const DocTab& t = tab();
    ASSERT_EQ(t.selection.size(), 1u);
    const Node* made = doc_node(*t.document, t.selection[0]);
    ASSERT_TRUE(made && made->is<FrameKind>());
    EXPECT_EQ(made->width, 1440);
    EXPECT_EQ(made->height, 1024);
    EXPECT_EQ(ui.engine.tool.active, tool_kind::Move);
    EXPECT_EQ(ui.engine.command_log.back().id, "view.zoomSelection");
}

TEST_F(DesignTabFrames, PositionInsideAnInstanceTakesNoInput) {
    const NodeId inst = add(InstanceKind{}, 0, 0, 100, 100);
    const NodeId a = add(RectangleKind{}, 10, 0, 20, 20, inst), b = add(RectangleKind{}, 50, 40, 20, 20, inst);
    tab().selection = {a, b};
    started();
    frame();
    const UiRect x = widget(ui_id_child(ui_id("pos_x"), "field"));
    const UiRect lead = widget(ui_id_child(ui_id("pos_x"), "lead"));
    // The same spot that aligns layers outside an instance in the test above; here the click must
    // have no effect.
    click({lead.x0 + (x.x1 - lead.x0) / 6, x.y0 - 38});  // "Align left"
    click({(x.x0 + x.x1) / 2, (x.y0 + x.y1) / 2});
    type("40");
    enter();  // not taken by the faded field, so the canvas's Enter may act on the selection
    // The whole log is searched and not just its last entry, because Enter may have logged another
    // command after the ones looked for.
    for (const LogEntry& e : ui.engine.command_log)
        EXPECT_TRUE(e.id != "align.left" && e.id != "node.set") << "the faded section ran " << e.id;
    // Either action would show here: aligning would put b at 10 and the typed value at 40.
    EXPECT_EQ(doc_node(*tab().document, b)->transform.e(), 50);
}

// The kind menu drawn in a plain window: the current kind only closes, the other converts.
TEST_F(DesignTabFrames, ConvertKindMenuRunsOnlyTheOtherKind) {
    const NodeId g = add(GroupKind{}, 0, 0, 10, 10);
    add(RectangleKind{}, 0, 0, 5, 5, g);
    const NodeId ids[] = {g};
    // Runs one complete frame around the menu alone, without the shell. The pointer goes both to
    // ImGui's own state and into the toolkit's event queue, and the toolkit's frame begins before
    // ImGui's. The clock advances by a sixtieth of a second each time.
    auto draw = [&](UiVec2 at, bool down, std::vector<UiEvent> events) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(at.x, at.y);
        io.MouseDown[0] = down;
        for (UiEvent& e : events) ui_push_event(ctx, 0, std::move(e));
        ui_frame_begin(ctx, 0, time, false);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("menu_test", nullptr, ImGuiWindowFlags_NoDecoration);
        convert_kind_menu(ui, ctx, ids, false);
        ImGui::End();
        ImGui::Render();
        time += 1.0 / 60;
    };
    auto click_row = [&](int row) {
        // Rows are 26 high and 13 is the middle of the first, so row 1 is clicked at y = 39.
        // Moving, pressing and releasing take a frame each, so the menu sees the press and the
        // release separately.
        const UiVec2 at{50, 13.0f + 26.0f * static_cast<float>(row)};
        draw(at, false, {zelto::test::moved(at)});
        draw(at, true, {zelto::test::button(UiButton::primary, true, at)});
        draw(at, false, {zelto::test::button(UiButton::primary, false, at)});
    };
    // A first frame with the pointer away lets the window and its rows exist before anything is
    // clicked.
    draw({0, 0}, false, {});
    click_row(1);  // "Group": the current kind
    // Choosing the current kind must leave the layer and the undo history as they were.
    EXPECT_TRUE(doc_node(*tab().document, g)->is<GroupKind>());
    EXPECT_EQ(depth(), 0u);
    click_row(0);  // "Frame"
    EXPECT_EQ(ui.engine.command_log.back().id, "object.convertToFrame");
    EXPECT_TRUE(doc_node(*tab().document, g)->is<FrameKind>());
    EXPECT_EQ(depth(), 1u);
    // The index counts from 0 but the label from 1. The channels 0.2, 0.4 and 1.0 times 255 are
    // 51, 102 and 255, or 33, 66 and FF in hex; the alpha of 0.5 is left out.
    EXPECT_EQ(gradient_stop_label(2, Color{0.2f, 0.4f, 1.0f, 0.5f}), "Stop 3  3366FF");
}

}  // namespace
}  // namespace zelto::shell
