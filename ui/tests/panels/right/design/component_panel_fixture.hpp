#pragma once
// The component panel in whole frames: a main component "Card" with a text layer and one instance of
// it, built through the engine's commands so the panel sees what a person would have made.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "panels/right/design/section_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/state/ui_engine.hpp"

namespace zelto::shell::test {

struct ComponentFrames : SectionFrames {
    NodeId card = 0, label = 0, inst = 0;

    Json run(std::string_view id, const Json& args) {
        auto r = ui_engine(ui).execute(id, args);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? std::string() : r.error().text);
        return r ? *r : Json();
    }
    NodeId place(NodeId component, double x) {
        return run("instance.create", Json{{"component", component}, {"x", x}, {"y", 400}})["id"].get<NodeId>();
    }
    NodeId make_component(std::string name, double x) {
        const NodeId f = add(FrameKind{}, x, 0, 100, 40);
        edit(f).name = std::move(name);
        run("component.create", Json{{"ids", {f}}});
        return f;
    }
    void SetUp() override {
        SectionFrames::SetUp();
        card = make_component("Card", 0);
        label = add(TextData{}, 10, 10, 50, 20, card);
        inst = place(card, 300);
    }
    void show(NodeId id) {
        tab().selection = {id};
        started();
        frame();
    }
    std::string last_id() { return last().id; }
    // The widget of the right panel known by this text (the layers list names layers too).
    void press_panel(std::string_view text) {
        for (std::size_t n = 0; auto r = find(text, n); ++n)
            if (r->x0 > 1300) return click_at(mid(*r));
        ADD_FAILURE() << "the panel shows nothing known as " << text;
    }
    const ComponentKind& comp(NodeId id) { return *node(id).as<ComponentKind>(); }
};

}  // namespace zelto::shell::test
