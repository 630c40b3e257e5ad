#pragma once
// The window tests of dev mode: a named frame made through the engine, the right panel switched to
// Inspect by a click on its tab, and the panel scrolled by the wheel until a widget is in view.
#include <string>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {

class DevWindow : public Window {
protected:
    // A 160 × 90 frame at page (x, y) with its name and the further properties given; its id.
    Json named_frame(const std::string& name, double x, double y, Json props = Json::object()) {
        const Json id =
            app().execute("node.create", Json{{"type", "frame"}, {"x", x}, {"y", y}, {"width", 160}, {"height", 90}})["id"];
        props["name"] = name;
        app().execute("node.set", Json{{"ids", {id}}, {"props", props}});
        return id;
    }
    void open_inspect_tab() {
        const Box tab = widget(Role::ToggleButton, "Inspect");
        click_at(tab.cx(), tab.cy());
        inspect_until([](const Json& j) { return j["rightTab"] == "Inspect"; });
        settle();
    }
    // The widget once the wheel, turned over the right panel, brought it inside the window's lower edge.
    Box scrolled_to(Role role, const std::string& name) {
        Box b = widget(role, name);
        pointer_to(canvas_.x1 + 120, canvas_.y1 - 200);
        for (int turn = 0; turn < 40 && b.y1 > canvas_.y1 - 20; ++turn) {
            input_->click(5);
            settle();
            b = widget(role, name);
        }
        return b;
    }
};

}  // namespace zelto::gui_test
