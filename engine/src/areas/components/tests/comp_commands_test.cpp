// The component commands run as a script runs them: making components, placing instances and
// detaching them.
#include <gtest/gtest.h>

#include "comp_fixture.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/components/comp_structure.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;

struct CompCommands : test::CompFixture {
    Json place(NodeId component, double x, double y) {
        Json args = Json::object();
        args["component"] = component;
        args["x"] = x;
        args["y"] = y;
        return run("instance.place", args);
    }
};

TEST_F(CompCommands, CreateMakesAFrameAComponentOrWrapsOtherLayers) {
    Document& d = doc_mut(tab());
    const NodeId frame = add_node(d, FrameKind{}, "Panel", 200, 0, 80, 80);
    const NodeId inner = add_rect(d, 0, 0, 10, 10, frame);
    const NodeId icon = add_rect(d, 400, 10, 20, 20);
    doc_node_mut_opt(d, icon)->name = "Icon";
    set(icon, R"({"fills": "#FF0000"})");
    const std::vector<Paint> frame_fills = node(frame).fills();
    // A frame with a layer inside it: the frame alone becomes the component, in place.
    Json args = Json::object();
    args["ids"] = ids({inner, frame});
    EXPECT_EQ(run("component.create", args)["id"], frame);
    EXPECT_TRUE(node(frame).is<ComponentKind>());
    EXPECT_EQ(node(frame).children, std::vector<NodeId>{inner});
    EXPECT_EQ(node(frame).fills(), frame_fills);
    // A rectangle is wrapped in a new component named after it, without fills.
    args["ids"] = ids({icon});
    const NodeId made = run("component.create", args)["id"].get<NodeId>();
    EXPECT_NE(made, icon);
    EXPECT_TRUE(node(made).is<ComponentKind>());
    EXPECT_EQ(node(made).name, "Icon");
    EXPECT_TRUE(node(made).fills().empty());
    EXPECT_EQ(node(icon).parent, made);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{made});
    // Layers inside an instance can't; an outer instance gets wrapped.
    const NodeId inst = instance(card, 0, 300);
    args["ids"] = ids({copy_of(inst, bg)});
    EXPECT_EQ(fail("component.create", args),
              "command `component.create` is not available right now: layers inside an instance can't become components");
    args["ids"] = ids({inst});
    const NodeId wrapped = run("component.create", args)["id"].get<NodeId>();
    EXPECT_EQ(node(inst).parent, wrapped);
}

TEST_F(CompCommands, InstanceCreateArguments) {
    // Without a position: 40 right of the main's box, top-aligned, as a point of the page mapped
    // into the parent's space.
    Document& d = doc_mut(tab());
    const NodeId holder = add_node(d, FrameKind{}, "Holder", 500, 200, 300, 300);
    Json args = Json::object();
    args["component"] = card;
    args["x"] = 7;
    args["parent"] = holder;
    const NodeId inst = run("instance.create", args)["id"].get<NodeId>();
    EXPECT_EQ(node(inst).parent, holder);
    EXPECT_EQ(node(inst).transform.m[4], 140 - 500);
    EXPECT_EQ(node(inst).transform.m[5], 0 - 200);
    struct Case {
        const char* args;
        const char* error;
    };
    for (const Case& c : std::to_array<Case>({
             {R"({})", "invalid parameters for `instance.create`: `component` must be a node id"},
             {R"({"component": 987654})", "invalid parameters for `instance.create`: `component` must be a component or component set"},
             {R"({"component": "BG"})", "invalid parameters for `instance.create`: `component` must be a node id"},
         }))
        EXPECT_EQ(fail("instance.create", json_parse(c.args)), c.error) << c.args;
    args = Json::object();
    args["component"] = bg;
    EXPECT_EQ(fail("instance.create", args),
              "invalid parameters for `instance.create`: `component` must be a component or component set");
    args["component"] = card;
    const NodeId loose = add_rect(doc_mut(tab()), 0, 900, 5, 5);
    args["parent"] = loose;
    EXPECT_EQ(fail("instance.create", args), fmt::format("{} can't contain children", loose));
    args["parent"] = 987654;
    EXPECT_EQ(fail("instance.create", args), "no such node 987654");
    // Inside the main: refused before anything else is asked of the parent.
    args["parent"] = bg;
    EXPECT_EQ(fail("instance.create", args), "an instance can't be placed inside its own main component");
    args["parent"] = card;
    EXPECT_EQ(fail("instance.create", args), "an instance can't be placed inside its own main component");
    // A parent scaled to nothing has no space to map the point into.
    edit(holder).transform = Affine{{0, 0, 0, 0, 500, 200}};
    args["parent"] = holder;
    EXPECT_EQ(fail("instance.create", args),
              fmt::format("command `instance.create` is not available right now: {} is scaled to nothing, so no layer "
                          "can be placed in it",
                          holder));
}

TEST_F(CompCommands, PlaceCentresInTheFrameUnderThePoint) {
    Document& d = doc_mut(tab());
    const NodeId frame = add_node(d, FrameKind{}, "Frame", 400, 0, 300, 300);
    const NodeId row = add_node(d, FrameKind{}, "Row", 0, 400, 400, 60);
    AutoLayout flow;
    flow.gap = 0;
    flow.padding = {0, 0, 0, 0};
    doc_node_mut_opt(d, row)->set_layout(flow);
    const NodeId a = add_rect(d, 0, 0, 50, 50, row), b = add_rect(d, 50, 0, 50, 50, row);
    Json r = place(card, 500, 100);
    EXPECT_EQ(r["parent"], frame);
    const NodeId inst = r["id"].get<NodeId>();
    EXPECT_EQ(node(inst).transform.m[4], 500 - 50 - 400);
    EXPECT_EQ(node(inst).transform.m[5], 100 - 25);
    // A point between pixels (a drop or a view's centre at some zoom) places on whole ones.
    r = place(card, 538.67, 113.4);
    EXPECT_EQ(node(r["id"].get<NodeId>()).transform.m[4], 89);
    EXPECT_EQ(node(r["id"].get<NodeId>()).transform.m[5], 88);
    // Between the two flowing rectangles.
    r = place(card, 51, 420);
    EXPECT_EQ(r["parent"], row);
    EXPECT_EQ(node(row).children, (std::vector<NodeId>{a, r["id"].get<NodeId>(), b}));
    // Over the main itself: onto the page.
    r = place(card, 20, 20);
    EXPECT_EQ(r["parent"], page);
    Json args = Json::object();
    args["component"] = card;
    args["y"] = 1;
    args["x"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fail("instance.place", args), "invalid parameters for `instance.place`: `x` must be a number");
}

TEST_F(CompCommands, DetachUnlinksOneLevelAndRelinksNestedInstances) {
    Document& d = doc_mut(tab());
    const NodeId outer_main = add_node(d, ComponentKind{}, "Outer", 0, 300, 200, 100);
    const NodeId nested_main = *comp_instantiate(d, card, outer_main, 0, 0);
    const NodeId frame = add_node(d, FrameKind{}, "Frame", 0, 600, 10, 10);
    const NodeId inst = instance(outer_main, 400, 300);
    const NodeId nested = copy_of(inst, nested_main);
    Json args = Json::object();
    args["ids"] = ids({frame});
    EXPECT_EQ(fail("component.detach", args), "command `component.detach` is not available right now: select an instance");
    args["ids"] = ids({nested});
    EXPECT_EQ(fail("component.detach", args),
              "command `component.detach` is not available right now: a nested instance can't be detached on its own: "
              "detach the outer instance first");
    args["ids"] = ids({frame, inst});
    EXPECT_EQ(run("component.detach", args)["ids"], ids({inst}));
    EXPECT_TRUE(node(inst).is<FrameKind>());
    EXPECT_FALSE(node(inst).source);
    // The nested instance is now an instance of Card of its own, its layers still Card's copies.
    EXPECT_EQ(node(nested).source, card);
    EXPECT_EQ(node(node(nested).children.front()).source, bg);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{inst});
    // Editing Card still reaches it.
    set(bg, R"({"opacity": 0.25})");
    EXPECT_EQ(node(node(nested).children.front()).opacity, 0.25f);
}

}  // namespace
}  // namespace zelto
