#pragma once
// A window test driven by keys: what the interface says holds the keyboard, the walk to a region by F6
// and to a control by Tab, and a layer's record.
#include <gtest/gtest.h>

#include <string>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {

class KeysWindow : public Window {
protected:
    Json inspect() { return app().call("ui.inspect"); }
    std::string focused() { return inspect()["focus"]["control"].get<std::string>(); }
    std::string region() { return inspect()["focus"]["region"].get<std::string>(); }
    Json node(const Json& id) { return app().execute("node.get", Json{{"id", id}}); }
    void reach_region(const std::string& name) {
        for (int i = 0; i < 5 && region() != name; ++i) tap("F6");
        ASSERT_EQ(region(), name);
    }
    // Tab through the region until the control named has the keyboard.
    void tab_to(const std::string& name) {
        for (int i = 0; i < 80 && focused() != name; ++i) tap("Tab");
        ASSERT_EQ(focused(), name) << "Tab never reached \"" << name << "\"";
    }
};

}  // namespace zelto::gui_test
