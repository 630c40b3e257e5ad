// The Design tab's layer values for a selection: arc, polygon and star parameters, the layer header's
// label and mode, the boolean operation and the appearance aggregates.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "panels/right/design/design_tab_fixture.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/engine/vector/selection_bool_op.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/num_field.hpp"

namespace zelto::shell {
namespace {

using test::DesignTab;
using test::kPi;

// Builds layers in the fixture's document with make, then checks what the Design tab reads back
// for a list of ids. An empty field inside a result means the layers differ, while an empty result
// from arc_values means the selection holds a layer of another kind. Numbers are compared after
// rounding, so tiny differences do not count as mixed. Later checks change the same layers through
// edit and read again, so the order of the steps matters. The id 999999 belongs to no layer and
// shows how a reader treats a missing one.
TEST_F(DesignTab, ArcValues) {
    EllipseKind e;
    // A start of -90 degrees is shown as 270, the same direction counted as a positive angle.
    e.start = -kPi / 2;
    const NodeId a = make(e);
    const NodeId one[] = {a};
    auto v = arc_values(doc(), one);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->start, 270);
    EXPECT_EQ(v->sweep, 100);
    EXPECT_EQ(v->ratio, 0);

    // 359.996 degrees rounds up to 360 and is not wrapped back to 0, so beside an ellipse starting
    // at 0 the two starts are mixed.
    e.start = 359.996 * kPi / 180;
    const NodeId b = make(e);
    const NodeId bb[] = {b};
    EXPECT_EQ(arc_values(doc(), bb)->start, 360);
    const NodeId zero = make(EllipseKind{});
    const NodeId b0[] = {b, zero};
    EXPECT_EQ(arc_values(doc(), b0)->start, std::nullopt);

    const NodeId rect = make(RectangleKind{});
    const NodeId er[] = {a, rect};
    EXPECT_FALSE(arc_values(doc(), er));
    EXPECT_FALSE(polygon_values(doc(), er));
}

TEST_F(DesignTab, PolygonAndStarValues) {
    StarKind s1, s2;
    s1.inner_ratio = 0.38;
    // As percentages these are 38 and 38.04, which count as equal; the later 0.381 gives 38.1 and
    // makes the ratio mixed.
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
    // Counts are compared across the two kinds: the polygon has 5 and the star its default 5, so
    // the count is shared.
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
    // A pasted or placed picture is a rectangle filled with an image: its header names the image.
    const NodeId rect = make(RectangleKind{}), picture = make(RectangleKind{});
    ImagePaint image;
    image.image = "pasted";
    edit(picture).set_fills({Paint{image}});
    struct Case {
        std::vector<NodeId> ids;
        const char* label;
        HeaderMode mode;
    };
    // A missing id beside a real layer does not change the kind named, but it still makes the
    // label plural and takes the single-layer mode away: {g} is "Group" in Group mode, {g, 999999}
    // is "Groups" in Label mode. Boolean layers compare by operation, so a union and a subtract
    // are "Mixed".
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
        {{rect}, "Rectangle", HeaderMode::Label},
        {{picture}, "Image", HeaderMode::Label},
        {{picture, rect}, "Mixed", HeaderMode::Label},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer_kind_label(doc(), c.ids), c.label) << c.label;
        EXPECT_EQ(layer_header_mode(doc(), c.ids), c.mode) << c.label;
    }
    // The chevron sits at 26 plus 6.5 for each byte of the label. "Größe" has 5 characters but 7
    // bytes in UTF-8, which gives 71.5.
    EXPECT_EQ(layer_header_chevron_x("Frame"), 26 + 6.5f * 5);
    EXPECT_EQ(layer_header_chevron_x("Größe"), 26 + 6.5f * 7) << "bytes, not characters";
}

TEST_F(DesignTab, BooleanOperationOfTheSelection) {
    const NodeId sub = make(BooleanOpKind{BoolOp::subtract});
    const NodeId a = make(RectangleKind{}, sub), b = make(RectangleKind{}, sub);
    const NodeId one[] = {sub};
    EXPECT_EQ(vec_selection_bool_op(doc(), one), BoolOp::subtract);
    const NodeId kids[] = {a, b};
    EXPECT_EQ(vec_selection_bool_op(doc(), kids), BoolOp::subtract) << "the group's operation";
    // A child's own operation wins over its group's: a still reads subtract from the parent and b
    // now reads exclude, so the two differ.
    edit(b).bool_op = BoolOp::exclude;
    EXPECT_EQ(vec_selection_bool_op(doc(), kids), std::nullopt);
    // The empty result covers three cases that a caller cannot tell apart: differing operations,
    // no boolean parent and an empty selection.
    const NodeId loose[] = {make(RectangleKind{})};
    EXPECT_EQ(vec_selection_bool_op(doc(), loose), std::nullopt);
    EXPECT_EQ(vec_selection_bool_op(doc(), {}), std::nullopt);
}

TEST_F(DesignTab, AppearanceAggregates) {
    const NodeId r1 = make(RectangleKind{}), r2 = make(RectangleKind{});
    const NodeId ids[] = {r1, r2, 999999};
    edit(r2).visible = false;
    // Opacity is compared in whole percent: 50.1 and 50 both give 50, while the later 50.4 and
    // 50.6 give 50 and 51 and are mixed.
    edit(r1).opacity = 0.501f;
    edit(r2).opacity = 0.5f;
    AppearanceValues v = appearance_values(doc(), ids);
    EXPECT_FALSE(v.all_hidden);
    EXPECT_EQ(v.opacity, 50);
    EXPECT_EQ(v.blend, doc_node(doc(), r1)->blend);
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
    // The missing id does not count as a visible layer, so hiding the two real ones is enough.
    EXPECT_TRUE(v.all_hidden);
    EXPECT_EQ(v.opacity, std::nullopt);

    Corners c;
    // One layer with unequal corners has no single radius, but its four values are still returned
    // for the separate corner fields.
    c.radii = {4, 4, 4, 8};
    edit(r1).set_corners(c);
    const NodeId one[] = {r1};
    v = appearance_values(doc(), one);
    EXPECT_EQ(v.radius, std::nullopt);
    EXPECT_EQ(v.corners, (std::array<double, 4>{4, 4, 4, 8}));
    c.radii = {4.004, 4.004, 4.004, 4.004};
    edit(r1).set_corners(c);
    EXPECT_EQ(appearance_values(doc(), one).radius, 4);

    // Stars and polygons take one radius but not four separate corners; an ellipse takes neither,
    // and one such layer clears the flag for the whole selection.
    const NodeId star = make(StarKind{}), poly = make(PolygonKind{}), ellipse = make(EllipseKind{});
    const NodeId sp[] = {star, poly};
    v = appearance_values(doc(), sp);
    EXPECT_TRUE(v.radius_kinds);
    EXPECT_FALSE(v.corner_kinds);
    const NodeId re[] = {r1, ellipse};
    EXPECT_FALSE(appearance_values(doc(), re).radius_kinds);
    EXPECT_FALSE(appearance_values(doc(), ids).radius_kinds) << "a missing id fails the kind test";

    edit(r1).is_mask = true;
    EXPECT_FALSE(appearance_values(doc(), re).all_masks);
    EXPECT_TRUE(appearance_values(doc(), one).all_masks);
    EXPECT_EQ(blend_mode_label(BlendMode::plusDarker), "Plus darker");
    EXPECT_EQ(blend_mode_label(BlendMode::luminosity), "Luminosity");
    EXPECT_EQ(mask_type_label(MaskType::luminance), "Luminance");
}

}  // namespace
}  // namespace zelto::shell
