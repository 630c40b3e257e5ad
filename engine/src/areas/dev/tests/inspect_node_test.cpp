// The layer description of node.get and the control request, its key conversion and the developer
// resource checks it lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/control_requests.hpp"
#include "areas/dev/dev_resources.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/inspect.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::PageFixture;

// Pins down the JSON that describes a layer, both as a value from dev_inspect_node and as text
// from dev_inspect_node_write, along with the key conversion and the link checks that feed it.
// Layers are built and changed through the page fixture, then described again after each edit, so
// many expectations hold only for the state left by the lines before them. Two larger tests
// compare results with each other instead of with fixed text: a nested child with the same layer
// described alone, and the written text with the written value. The last test goes through the
// node.get command and the control request, where parameters are read and defaults applied.
TEST(KeysToCamel, EveryKeyAtEveryDepthStringsUntouched) {
    // An underscore disappears and the character after it is capitalised. A run of underscores
    // acts as one, and a digit uses up the capital, so x_1a gives x1a and not x1A. Capitals follow
    // Unicode: the two-byte sharp s grows into SS, and the accented e becomes its two-byte
    // capital.
    const std::pair<const char*, const char*> keys[] = {
        {"cross_gap", "crossGap"}, {"size_jitter", "sizeJitter"}, {"a__b", "aB"}, {"_x", "X"},
        {"x_", "x"},               {"col_2", "col2"},             {"plain", "plain"}, {"a_\xC3\x9F", "aSS"},
        {"x_\xC3\xA9", "x\xC3\x89"}, {"x_1a", "x1a"},
    };
    for (auto [from, to] : keys) {
        Json o = Json::object();
        o[from] = 1;
        EXPECT_EQ(json_keys_to_camel(o).begin().key(), to) << from;
    }
    // The keys aB and a_b meet in the same converted key, and the value 2 of a_b is the one that
    // stays. The string keep_me is a value, so its underscore remains.
    const Json v = json_parse(R"({"outer_key":[{"inner_key":"keep_me"},3],"aB":1,"a_b":2})");
    EXPECT_EQ(json_keys_to_camel(v), json_parse(R"({"outerKey":[{"innerKey":"keep_me"},3],"aB":2})"));
    EXPECT_EQ(json_keys_to_camel(Json("snake_text")), Json("snake_text"));
}

TEST(DevResources, UrlChecksAndDefaultNames) {
    // The prefix is 12 characters long, so the whole link has exactly 2048, the longest accepted
    // length. One more x tips it over.
    const std::string longest = "https://a.b/" + std::string(2048 - 12, 'x');
    // The second text is the accepted link or else the error message. Outer blanks are trimmed and
    // the scheme matches in either case, but the link keeps its own spelling. A user name and a
    // port without a host do not make a site, and a no-break space or a delete character counts as
    // a space.
    const std::pair<std::string, std::string> urls[] = {
        {"  HTTPS://Example.COM/Path  ", "HTTPS://Example.COM/Path"},
        {"https://", "a link needs a site after https://"},
        {"https://user@:80/x", "a link needs a site after https://"},
        {"ftp://example.com", "a link starts with https:// or http://"},
        {"https://exa mple.com", "a link has no spaces"},
        {"https://exa\xC2\xA0mple.com", "a link has no spaces"},
        {"https://a.b/\x7F", "a link has no spaces"},
        {longest, longest},
        {longest + "x", "a link is at most 2048 characters"},
        {"http://user@host/", "http://user@host/"},
    };
    for (const auto& [in, want] : urls) {
        auto r = dev_resource_check_url(in);
        EXPECT_EQ(r ? *r : r.error(), want) << in;
    }
    const std::pair<const char*, const char*> names[] = {
        {"https://www.example.com/docs/", "example.com/docs"},
        {"https://www.", ""},
        {"www.example.com/a/", "example.com/a"},
        {"http://example.com//", "example.com/"},
    };
    for (auto [url, want] : names) EXPECT_EQ(dev_resource_default_name(url), want) << url;
}

// Calls the description function directly, without the command's parameter handling; the default
// depth of 1 includes the direct children.
struct Describe : PageFixture {
    Json get(NodeId id, std::uint64_t depth = 1) { return dev_inspect_node(doc(), id, depth); }
};

TEST_F(Describe, DevResourcesOwnThenInheritedAndNoneInsideInstances) {
    Document& d = doc_mut(tab());
    const NodeId set = test::add_node(d, ComponentSetKind{}, "Set", 0, 0, 100, 100);
    const NodeId variant = test::add_node(d, ComponentKind{}, "V", 0, 0, 50, 50, set);
    InstanceKind ik;
    ik.component = variant;
    const NodeId inst = test::add_node(d, ik, "I", 200, 0, 50, 50);
    const NodeId inside = rect(0, 0, 5, 5, inst);
    edit(set).dev_resources_mut().push_back({"https://s", "set"});
    edit(variant).dev_resources_mut().push_back({"https://v", "variant"});
    edit(inst).dev_resources_mut().push_back({"https://i", "own"});
    edit(inside).dev_resources_mut().push_back({"https://x", "copied"});
    // With a source, the layer counts as a copy of that layer: its stored link is reported as
    // coming from the source and carries no index.
    edit(inside).source = variant;
    // The instance's own links come first and carry an index. Those of the variant and then of its
    // component set follow, each with the id of the layer it comes from in place of the index.
    EXPECT_EQ(get(inst)["devResources"],
              json_parse(fmt::format(R"([{{"index":0,"name":"own","url":"https://i"}},)"
                                      R"({{"from":{},"name":"variant","url":"https://v"}},)"
                                      R"({{"from":{},"name":"set","url":"https://s"}}])",
                                      variant, set)));
    EXPECT_EQ(get(inside)["devResources"],
              json_parse(fmt::format(R"([{{"from":{},"name":"copied","url":"https://x"}}])", variant)));
    // Folds success and failure into one string, so that the exact error message can be compared.
    const auto target = [&](NodeId id) {
        auto r = dev_resources_target("devResource.add", e.active_tab(), args_of({{"id", id}}));
        return r ? std::string("ok") : cmd_error_fmt(r.error());
    };
    EXPECT_EQ(target(inst), "ok");
    EXPECT_EQ(target(inside), "invalid parameters for `devResource.add`: this layer is inside an instance: add the "
                              "link to the main component's layer");
    EXPECT_EQ(target(page), "invalid parameters for `devResource.add`: pages can't have dev resources");
    EXPECT_EQ(target(9999), "invalid parameters for `devResource.add`: no such layer");
}

TEST_F(Describe, PlainRectangleHasExactlyTheUsualKeys) {
    const NodeId r = rect(10, 20, 100, 50);
    edit(r).set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
    // Compared as text, because 50 and 50.0 are equal as Json values; the text also fixes the key
    // order and shows that default opacity, blend and an absent stroke write no key.
    EXPECT_EQ(json_write(get(r)),
              fmt::format(R"({{"absoluteBounds":{{"height":50.0,"width":100.0,"x":10.0,"y":20.0}},)"
                          R"("fills":[{{"color":"#FF0000","type":"solid"}}],"height":50.0,"id":{},)"
                          R"("name":"Rectangle","type":"RECTANGLE","width":100.0,"x":10.0,"y":20.0}})",
                          r));
    EXPECT_TRUE(get(9999).is_null());
    EXPECT_TRUE(get(9999, 0).is_null());
    // At depth 0 the page gives only the number of its children, here the one rectangle, and it
    // has no position or size keys.
    const Json p = get(page, 0);
    EXPECT_EQ(p, json_parse(fmt::format(
                     R"({{"background":"#F5F5F5","childCount":1,"id":{},"name":"Page 1","type":"PAGE"}})", page)));
}

TEST_F(Describe, NumbersRoundNullAndKeepTheirKind) {
    struct Case {
        double x;
        const char* text;
    };
    // Values are rounded to two decimals, with halves going away from zero: 10.005 gives 10.01 and
    // -1.005 gives -1.01. The tiny negative must not read as -0.0, a whole number keeps its .0,
    // and NaN has no JSON form, so it becomes null.
    for (const Case& c : std::vector<Case>{{-0.004, "0.0"}, {10.005, "10.01"}, {12, "12.0"}, {-1.005, "-1.01"},
                                           {std::numeric_limits<double>::quiet_NaN(), "null"}}) {
        const NodeId r = rect(0, 0, 10, 10);
        edit(r).transform = Affine::translate(c.x, 0);
        EXPECT_EQ(json_write(get(r)["x"]), c.text) << c.x;
    }
    const NodeId r = rect(0, 0, 10, 10);
    edit(r).width = std::numeric_limits<double>::infinity();
    // Opacity is not rounded: the float 0.3 is widened to a double and written with all its
    // digits.
    edit(r).opacity = 0.3f;
    edit(r).blend = BlendMode::multiply;
    const Json d = get(r);
    EXPECT_TRUE(d["width"].is_null());
    EXPECT_EQ(json_write(d["opacity"]), "0.30000001192092896");
    EXPECT_EQ(d["blend"], "multiply");
    // Back at their defaults, both keys vanish instead of being written as normal and 1.
    edit(r).blend = BlendMode::normal;
    edit(r).opacity = 1;
    EXPECT_FALSE(get(r).contains("blend"));
    EXPECT_FALSE(get(r).contains("opacity"));
}

TEST_F(Describe, RotationsPositionsAndBounds) {
    struct Case {
        double degrees;
        const char* rotation;  // "" when not written
    };
    // The rotation written has the opposite sign of the transform's angle, so a transform turned
    // by -45 degrees reads 45.0. Both half turns read 180.0, and an angle that rounds to zero
    // writes no key.
    for (const Case& c : std::vector<Case>{{0, ""}, {-180, "180.0"}, {180, "180.0"}, {0.0000005, ""}, {45, "45.0"}}) {
        const NodeId r = rect(0, 0, 10, 10);
        edit(r).transform = Affine::rotate(-c.degrees * std::numbers::pi / 180);
        const Json d = get(r);
        EXPECT_EQ(d.contains("rotation") ? json_write(d["rotation"]) : "", c.rotation) << c.degrees;
    }
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "F", 100, 100, 200, 200);
    const NodeId group = test::add_node(doc_mut(tab()), GroupKind{}, "G", 10, 10, 50, 50, frame);
    const NodeId inner = rect(5, 5, 10, 10, group);
    const Json d = get(inner);
    // A group does not start its own coordinates: x is the group's 10 plus the layer's 5, measured
    // from the frame. The page box adds the frame's 100 and gives 115.
    EXPECT_EQ(d["x"], 15.0);
    EXPECT_EQ(d["absoluteBounds"]["x"], 115.0);

    // Layers under turned frames, groups and boolean groups, side by side with a layer of another
    // parent between them: the position through groups and the page box as the walks up give them.
    const NodeId turned = test::add_node(doc_mut(tab()), FrameKind{}, "T", 0, 0, 300, 300, frame);
    edit(turned).transform = test::turned(33, 7.125, -3.3);
    const NodeId in_turned = test::add_node(doc_mut(tab()), GroupKind{}, "G", 0, 0, 50, 50, turned);
    edit(in_turned).transform = test::turned(-71, 1.005, 2.675);
    const NodeId boolean = test::add_node(doc_mut(tab()), BooleanOpKind{}, "B", 0, 0, 40, 40, in_turned);
    edit(boolean).transform = test::turned(12.5, 0.333, 0.667);
    std::vector<NodeId> layers;
    // The parents turned and boolean come up twice with others in between. The layers are rotated
    // by 19, 38 and so on up to 114 degrees, so no two share a transform.
    for (NodeId parent : {turned, in_turned, boolean, group, turned, boolean}) {
        layers.push_back(rect(1.115, 2.225, 3.335, 4.445, parent));
        edit(layers.back()).transform = test::turned(19.0 * static_cast<double>(layers.size()), 1.115, 2.225);
    }
    // Adding 0.0 turns a negative zero into a plain one after rounding.
    const auto rounded = [](double v) { return Json(dev_round2(v) + 0.0); };
    for (NodeId parent : {turned, in_turned, boolean, frame, group}) {
        const Json whole = get(parent, 1);
        for (const Json& kid : whole["children"]) {
            const NodeId id = kid["id"].get<NodeId>();
            // The expected numbers come from walking up the parents for each layer separately,
            // which makes them independent of how the description handles a whole row of children.
            const Affine at = doc_node_transform_through_groups(doc(), id);
            const Rect b = *doc_node_world_bounds(doc(), id);
            EXPECT_EQ(kid["x"], rounded(at.e())) << id;
            EXPECT_EQ(kid["y"], rounded(at.f())) << id;
            EXPECT_EQ(kid["absoluteBounds"], Json({{"height", rounded(b.y1 - b.y0)}, {"width", rounded(b.x1 - b.x0)},
                                                   {"x", rounded(b.x0)}, {"y", rounded(b.y0)}}))
                << id;
            // A child listed at depth 1 has no depth left for its own children, so it must match
            // its own description at depth 0.
            EXPECT_EQ(kid, get(id, 0)) << id;
        }
    }
}

TEST_F(Describe, StrokeAndCornerKeys) {
    const NodeId r = rect(0, 0, 10, 10);
    // A weight without any stroke paint draws nothing and is left out.
    edit(r).stroke_mut().weight = 3;
    EXPECT_FALSE(get(r).contains("strokeWeight"));
    edit(r).set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
    EXPECT_EQ(get(r)["strokeWeight"], 3.0);
    EXPECT_FALSE(get(r).contains("miterAngle"));
    // The angle is twice the arcsine of 1 / limit, in degrees: limit 2 gives 2 * 30 = 60, and
    // limit 10 gives 11.48. Limit 1000 would give 0.11 but stays at 1.15, the angle for 100.
    const std::pair<double, double> limits[] = {{1, 180}, {2, 60}, {10, 11.48}, {100, 1.15}, {1000, 1.15}};
    for (auto [limit, angle] : limits) {
        edit(r).stroke_mut().miter_limit = limit;
        EXPECT_EQ(get(r)["miterAngle"], angle) << limit;
    }
    // The miter angle is written only while the join is a miter.
    edit(r).stroke_mut().join = LineJoin::Round;
    EXPECT_EQ(get(r)["strokeJoin"], "round");
    EXPECT_FALSE(get(r).contains("miterAngle"));

    struct Case {
        std::array<double, 4> radii;
        const char* want;  // "" when absent
    };
    // Smoothing keeps this value through all the cases, yet it is written only together with a
    // corner radius.
    edit(r).corners_mut().smoothing = 0.6;
    // Four equal radii are written as one number and unequal ones as a list of four. When all are
    // zero, both corner keys are missing.
    for (const Case& c : std::vector<Case>{{{4, 4, 4, 4}, "4.0"}, {{4, 0, 0, 0}, "[4.0,0.0,0.0,0.0]"}, {{0, 0, 0, 0}, ""}}) {
        edit(r).corners_mut().radii = c.radii;
        const Json d = get(r);
        EXPECT_EQ(d.contains("cornerRadius") ? json_write(d["cornerRadius"]) : "", c.want);
        EXPECT_EQ(d.contains("cornerSmoothing"), d.contains("cornerRadius"));
    }
}

TEST_F(Describe, SizingConstraintsAndGridCells) {
    const NodeId text = test::add_node(doc_mut(tab()), TextData{}, "T", 0, 0, 10, 10);
    const NodeId loose = rect(0, 0, 10, 10);
    // A text layer has sizing even directly on the page, while a rectangle gets it only from an
    // auto layout parent.
    EXPECT_TRUE(get(text).contains("sizing"));
    EXPECT_FALSE(get(loose).contains("sizing"));
    EXPECT_FALSE(get(loose).contains("constraints"));

    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 200, 200);
    edit(frame).set_layout(AutoLayout{});
    const NodeId child = rect(0, 0, 10, 10, frame);
    Json d = get(child);
    EXPECT_TRUE(d.contains("sizing"));
    EXPECT_FALSE(d.contains("constraints"));
    EXPECT_FALSE(d.contains("gridCell"));
    // Leaving the flow gives the child its constraints back, since the layout no longer places it.
    edit(child).child_layout_mut().absolute = true;
    d = get(child);
    EXPECT_EQ(d["absolute"], true);
    EXPECT_EQ(d["constraints"], json_parse(R"({"horizontal":"left","vertical":"top"})"));
    EXPECT_EQ(get(frame)["layout"]["crossGap"], 10.0);
    EXPECT_EQ(get(frame)["clip"], true);

    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    edit(frame).set_layout(grid);
    // The child has to rejoin the flow to be placed in a cell. Nothing else was set on it, so the
    // cell shows the defaults: column and row 0, spans of 1 and no alignment.
    edit(child).child_layout_mut().absolute = false;
    EXPECT_EQ(get(child)["gridCell"],
              json_parse(R"({"alignH":null,"alignV":null,"anchored":false,"column":0,"columnSpan":1,"row":0,"rowSpan":1})"));
}

TEST_F(Describe, KindKeys) {
    EllipseKind half;
    // The sweep is stored in radians and written in degrees, so pi reads 180.0. A full ellipse has
    // no arc key.
    half.sweep = std::numbers::pi;
    const NodeId e1 = test::add_node(doc_mut(tab()), EllipseKind{}, "E", 0, 0, 10, 10);
    const NodeId e2 = test::add_node(doc_mut(tab()), half, "E", 0, 0, 10, 10);
    EXPECT_FALSE(get(e1).contains("arc"));
    EXPECT_EQ(json_write(get(e2)["arc"]), R"({"inner":0.0,"start":0.0,"sweep":180.0})");

    TextData t;
    t.characters = "Hello";
    // Line height is written as a string, rounded to two decimals like the numbers.
    t.style.line_height = LineHeightPixels{12.3456};
    t.list = ListKind::bulleted;
    const NodeId text = test::add_node(doc_mut(tab()), t, "T", 0, 0, 10, 10);
    const Json d = get(text);
    EXPECT_EQ(d["lineHeight"], "12.35");
    EXPECT_EQ(d["listStyle"], "bulleted");
    EXPECT_FALSE(d.contains("textDecoration"));

    InstanceKind orphan;
    // No layer has this id. The description still reports it, with a null name, instead of
    // failing.
    orphan.component = 9999;
    const NodeId inst = test::add_node(doc_mut(tab()), orphan, "I", 0, 0, 10, 10);
    EXPECT_EQ(get(inst)["mainComponent"], 9999u);
    EXPECT_TRUE(get(inst)["mainComponentName"].is_null());
}

TEST_F(Describe, ChildrenByDepthAndDeepTreesStopAtTheLimit) {
    const NodeId outer = test::add_node(doc_mut(tab()), FrameKind{}, "Outer", 0, 0, 100, 100);
    const NodeId inner = test::add_node(doc_mut(tab()), FrameKind{}, "Inner", 0, 0, 50, 50, outer);
    rect(0, 0, 5, 5, inner);
    // Where the depth runs out, childCount stands in for the children.
    EXPECT_EQ(get(outer, 1)["children"][0]["childCount"], 1u);
    EXPECT_FALSE(get(outer, 0).contains("children"));
    EXPECT_EQ(get(outer, 0)["childCount"], 1u);

    NodeId parent = page;
    std::vector<NodeId> chain;
    // The chain must be longer than kInspectDepthLimit, or the walk below would never reach the
    // cut.
    for (int i = 0; i < 300; ++i) {
        parent = test::add_node(doc_mut(tab()), GroupKind{}, "G", 0, 0, 1, 1, parent);
        chain.push_back(parent);
    }
    const Json deep = get(chain.front(), std::numeric_limits<std::uint64_t>::max());
    const Json* at = &deep;
    // Goes down one child per level until the limit. The layer found there is the last one
    // described and only counts its child, although the depth asked for was the largest possible.
    for (std::uint64_t level = 0; level < kInspectDepthLimit; ++level) at = &(*at)["children"][0];
    EXPECT_EQ((*at)["id"], chain[kInspectDepthLimit]);
    EXPECT_EQ((*at)["childCount"], 1u);
    EXPECT_FALSE(at->contains("children"));
    // The text writer must stop at the same level as the value.
    EXPECT_EQ(dev_inspect_node_write(doc(), chain.front(), std::numeric_limits<std::uint64_t>::max()), json_write(deep));
}

// A child inside a description reads exactly as the child described on its own one level less deep,
// in the parent's order at every level; neighbours with different effects keep their own.
TEST_F(Describe, ChildrenReadAsTheirOwnDescriptions) {
    const Effect shadow{DropShadow{}, true};
    Effect moved = shadow;
    std::get<DropShadow>(moved.kind).offset = {3, 9};
    Effect signed_zero = shadow;
    std::get<DropShadow>(signed_zero.kind).spread = -0.0;
    const Effect blur{LayerBlur{}, false};
    // Neighbours equal under == but written apart: a zero's sign in a colour, a point or an optional
    // field. NaN is written null and equals nothing, not even itself.
    Effect zero_red = shadow, zero_x = shadow, nan_spread = shadow;
    std::get<DropShadow>(zero_red.kind).color.r = -0.0f;
    std::get<DropShadow>(zero_x.kind).offset.x = -0.0;
    std::get<DropShadow>(nan_spread.kind).spread = std::numeric_limits<double>::quiet_NaN();
    Noise grain;
    grain.size_y = 0.0;
    Noise signed_grain = grain;
    signed_grain.size_y = -0.0;
    // These two differ only in the sign of the zero in size_y, and they stand next to each other
    // in the list below.
    const Effect noise{grain, true}, signed_noise{signed_grain, true};
    // The unusual lists mostly stand between plain shadows, so effects carried over from a
    // neighbour would show up. The NaN case comes twice in a row because it does not even equal
    // its own copy.
    const std::vector<std::vector<Effect>> effects = {
        {shadow}, {moved},      {shadow},     {},     {shadow, blur}, {shadow},       {signed_zero}, {shadow},
        {zero_red}, {shadow},   {zero_x},     {shadow}, {nan_spread}, {nan_spread},   {shadow},      {noise},
        {signed_noise}, {noise}};
    const NodeId top = test::add_node(doc_mut(tab()), FrameKind{}, "Top", 0, 0, 400, 400);
    std::vector<NodeId> frames;
    for (int f = 0; f < 3; ++f) {
        frames.push_back(test::add_node(doc_mut(tab()), FrameKind{}, "F", f * 100.0, 0, 90, 90, top));
        for (std::size_t i = 0; i < effects.size(); ++i)
            edit(rect(static_cast<double>(i), static_cast<double>(f), 5, 5, frames.back())).set_effects(effects[i]);
    }
    // Fills and strokes that differ from the neighbour's in one field each, and gradients.
    const Paint red = doc_solid_paint(Color{1, 0, 0, 1});
    Paint faint = red, hidden = red, multiply = red, gradient{Gradient{}, 1, true, BlendMode::normal};
    faint.opacity = 0.5f;
    hidden.visible = false;
    multiply.blend = BlendMode::multiply;
    std::get<Gradient>(gradient.kind).stops = {{0, Color{0, 0, 1, 1}}, {1, Color{1, 1, 1, 1}}};
    // Eleven lists are spread over eighteen layers and start again at the twelfth. Strokes are
    // taken three places further on, so fills and strokes change at different layers.
    const std::vector<std::vector<Paint>> paints = {{red},      {red},      {faint},    {red},      {hidden},
                                                    {multiply}, {gradient}, {gradient}, {red, red}, {red},
                                                    {doc_solid_paint(Color{1, 0, 0, 0.5f})}};
    for (NodeId frame : frames) {
        const std::vector<NodeId> kids = doc_node(doc(), frame)->children;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            edit(kids[i]).set_fills(paints[i % paints.size()]);
            edit(kids[i]).set_strokes(paints[(i + 3) % paints.size()]);
        }
    }
    // Gives the middle frame effects that its two neighbours lack, so the frames' own level is
    // tested too.
    edit(frames[1]).set_effects(effects[1]);
    for (std::uint64_t depth : {1u, 2u, 3u}) {
        const Json whole = get(top, depth);
        ASSERT_EQ(whole["children"].size(), frames.size());
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const Json& frame = whole["children"][f];
            EXPECT_EQ(frame, get(frames[f], depth - 1)) << depth << " " << f;
            // At depth 1 the frames carry only a count, so there are no grandchildren to compare.
            if (depth < 2) continue;
            const auto& kids = doc_node(doc(), frames[f])->children;
            ASSERT_EQ(frame["children"].size(), kids.size());
            for (std::size_t i = 0; i < kids.size(); ++i) {
                EXPECT_EQ(frame["children"][i], get(kids[i], depth - 2)) << depth << " " << f << " " << i;
                const Json& kid = frame["children"][i];
                if (effects[i].empty()) {
                    EXPECT_FALSE(kid.contains("effects"));
                } else {
                    // Compared as text, because 0.0 and -0.0 are equal as Json values and a lost
                    // sign would go unnoticed. The expected text comes straight from the effect
                    // codec with its keys converted.
                    EXPECT_EQ(json_write(kid["effects"]), json_write(json_keys_to_camel(json_ser_effects_e(effects[i]))))
                        << depth << " " << f << " " << i;
                }
            }
        }
    }
}

// The description written straight as text reads byte for byte as the value written, for every
// layer of a document holding each kind and most keys, at every depth, neighbours alike and not.
TEST_F(Describe, TextWrittenStraightIsTheValueWritten) {
    Document& d = doc_mut(tab());
    // The quotes, the two-byte letter and the control character make the text writer escape a name
    // in the same way as the Json writer.
    const NodeId grid = test::add_node(d, FrameKind{}, "Grid \"quoted\" \xC3\xA9\x01", 0, 0, 400, 400);
    AutoLayout in_grid;
    in_grid.mode = LayoutMode::grid;
    edit(grid).set_layout(in_grid);
    edit(grid).set_fills({doc_solid_paint(Color{1, 1, 1, 1})});
    edit(grid).set_bound({{"fill", "var-1"}, {"width", "var-2"}});
    edit(grid).set_dev_note("note\nwith a line");
    edit(grid).set_exports({ExportSetting{}});
    edit(grid).set_annotations({Annotation{"Label", {"width", "fills"}, std::string("Spacing")}});
    edit(grid).set_grids({LayoutGrid{}});

    TextData t;
    t.characters = "Hello world";
    t.style.line_height = LineHeightPixels{12.3456};
    // The run covers the first five of eleven characters and differs from the base style only in
    // its font size.
    t.runs = {StyleRun{0, 5, t.style}};
    t.runs[0].style.font_size = 20;
    t.list = ListKind::bulleted;
    const NodeId text = test::add_node(d, t, "Text", 0, 0, 100, 20, grid);
    edit(text).set_bound({{"characters", "var-3"}});
    edit(text).child_layout_mut().grid_column = 1;

    const NodeId plain = rect(0, 0, 10, 10, grid);
    edit(plain).child_layout_mut().absolute = true;
    edit(plain).child_layout_mut().min_w = 4;
    Effect shadow{DropShadow{}, true};
    const Paint red = doc_solid_paint(Color{1, 0, 0, 1});
    Paint gradient{Gradient{}, 0.5f, false, BlendMode::multiply};
    std::get<Gradient>(gradient.kind).stops = {{0, Color{0, 0, 1, 1}}, {1, Color{1, 1, 1, 1}}};

    const NodeId row = test::add_node(d, FrameKind{}, "Row", 0, 500, 400, 100);
    edit(row).set_layout(AutoLayout{});
    edit(row).set_effects({shadow});
    // Neighbours whose fills, strokes and effects repeat, change and come back.
    const std::vector<std::vector<Paint>> paints = {{red}, {red}, {gradient}, {red}, {}, {red, gradient}, {red}};
    // Strokes are taken two places after the fills, and layers 1 and 4 have no effects, so the
    // three lists change at different layers. The radii form a list except at i = 1, where all
    // four are 1 and shrink to one number.
    for (std::size_t i = 0; i < paints.size(); ++i) {
        const NodeId r = rect(static_cast<double>(i) * 20, 0, 15, 15, row);
        edit(r).set_fills(paints[i]);
        edit(r).set_strokes(paints[(i + 2) % paints.size()]);
        if (i % 3 != 1) edit(r).set_effects({shadow, Effect{LayerBlur{}, i % 2 == 0}});
        edit(r).stroke_mut().dashes = {static_cast<double>(i), 2};
        edit(r).corners_mut().radii = {static_cast<double>(i), 1, 1, 1};
        edit(r).opacity = 0.3f;
        edit(r).transform = Affine::rotate(0.1 * static_cast<double>(i));
    }

    VectorKind vk;
    vk.network.vertices.resize(3);
    vk.network.vertices[1].x = 10;
    vk.network.vertices[2].y = 10;
    // The third segment leads back to vertex 0 and closes the triangle; only the first one has a
    // non-zero handle.
    vk.network.segments = {Segment{0, 1, {2, 0}, {0, 0}}, Segment{1, 2, {}, {}}, Segment{2, 0, {}, {}}};
    const NodeId vector = test::add_node(d, KindBox<VectorKind>(vk), "V", 0, 0, 10, 10, row);
    edit(vector).set_strokes({red});
    EllipseKind arc;
    arc.sweep = std::numbers::pi;
    test::add_node(d, arc, "Arc", 0, 0, 10, 10, row);
    test::add_node(d, StarKind{}, "Star", 0, 0, 10, 10, row);
    const NodeId boolean = test::add_node(d, BooleanOpKind{BoolOp::subtract}, "Bool", 0, 0, 20, 20, row);
    rect(0, 0, 10, 10, boolean);
    rect(5, 5, 10, 10, boolean);
    const NodeId masked = rect(0, 0, 3, 3, row);
    edit(masked).is_mask = true;
    // An infinite width is written as null, which the text writer has to match.
    edit(masked).width = std::numeric_limits<double>::infinity();

    const NodeId set = test::add_node(d, ComponentSetKind{"A set"}, "Set", 600, 0, 100, 100);
    const NodeId variant = test::add_node(d, ComponentKind{"A button", {}}, "Button", 0, 0, 50, 50, set);
    rect(0, 0, 5, 5, variant);
    InstanceKind ik;
    ik.component = variant;
    const NodeId inst = test::add_node(d, ik, "Instance", 700, 0, 50, 50);
    rect(0, 0, 5, 5, inst);
    edit(inst).set_overrides({"fills"});
    edit(inst).dev_status = DevStatus::readyForDev;
    SectionKind section;
    section.contents_hidden = true;
    test::add_node(d, section, "Section", 0, 800, 100, 100);

    std::vector<NodeId> all = {page};
    // The list grows while it is walked, which collects the tree level by level. An index is used
    // because push_back can move the storage and would invalidate iterators.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (NodeId kid : doc_node(doc(), all[i])->children) all.push_back(kid);
    // An id without a layer joins the list, so the null answer is compared at every depth as well.
    all.push_back(9999);
    for (NodeId id : all)
        for (std::uint64_t depth : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, ~std::uint64_t{0}})
            EXPECT_EQ(dev_inspect_node_write(doc(), id, depth), json_write(get(id, depth))) << id << " " << depth;
    EXPECT_EQ(dev_inspect_node_write(doc(), 9999, 1), "null");
    // Asked from outside, the text is the one written straight.
    EXPECT_EQ(*dev_inspect_node_text(e, tab().document, row, 1), dev_inspect_node_write(doc(), row, 1));
}

TEST_F(Describe, NodeGetAndTheControlRequest) {
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
    const NodeId mid = test::add_node(doc_mut(tab()), FrameKind{}, "M", 0, 0, 50, 50, frame);
    rect(0, 0, 5, 5, mid);
    // The command without a depth describes the direct children too, like depth 1.
    EXPECT_EQ(run("node.get", args_of({{"id", frame}})), get(frame, 1));
    EXPECT_TRUE(run("node.get", args_of({{"id", 9999}})).is_null());
    EXPECT_EQ(fail("node.get", args_of({})), "invalid parameters for `node.get`: `id` must be a node id");

    // Sends node.get as a control request, which also reads a depth and has its own error texts.
    const auto request = [&](Json params) { return control_engine_method(e, "node.get", params); };
    EXPECT_EQ(*request(args_of({{"id", frame}, {"depth", 0}})), get(frame, 0));
    EXPECT_EQ(*request(args_of({{"id", frame}})), get(frame, 1));
    // A depth given as a string or a negative number is not an error; the request falls back to 1.
    EXPECT_EQ(*request(args_of({{"id", frame}, {"depth", "2"}})), get(frame, 1));
    EXPECT_EQ(*request(args_of({{"id", frame}, {"depth", -1}})), get(frame, 1));
    // The largest unsigned value is a valid depth and reaches the rectangle two levels down.
    const Json all = *request(args_of({{"id", frame}, {"depth", std::numeric_limits<std::uint64_t>::max()}}));
    EXPECT_EQ(all["children"][0]["children"][0]["type"], "RECTANGLE");
    // A missing, textual or negative id and null parameters all end in the same message, which
    // differs from the command's.
    for (const Json& params : {args_of({{"depth", 1}}), args_of({{"id", "abc"}}), args_of({{"id", -1}}), Json(nullptr)})
        EXPECT_EQ(request(params).error(), "`id` required") << params.dump();
    // A new engine has no tab, so even a well-formed id is answered with the missing document.
    Engine none;
    EXPECT_EQ(control_engine_method(none, "node.get", args_of({{"id", 1}})).error(), "no open document");
}

}  // namespace
}  // namespace zelto
