#pragma once
// A window test that drives the panels through the control channel's input: events waited on frame by
// frame, clicks, typed values, the undo depth and a layer's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {

class PanelWindow : public Window {
protected:
    void send(const Json& events) {
        const std::uint64_t n = events.size();
        EXPECT_EQ(app().call("ui.input", Json{{"events", events}}), (Json{{"queued", n}}));
        app().await_frames(n + 2);
        settle();
    }
    void click(double x, double y) {
        send(Json::array({Json{{"move", {x, y}}}, Json{{"down", {x, y}}}, Json{{"up", {x, y}}}}));
    }
    void click(const Box& b) { click(b.cx(), b.cy()); }
    void type_into(const Box& field, const std::string& text) {
        click(field);
        send(Json::array({Json{{"text", text}}, Json{{"key", "Enter"}}}));
    }
    std::uint64_t undo_depth() { return app().call("ui.inspect")["status"]["undo"].get<std::uint64_t>(); }
    Json node(const Json& id) { return app().execute("node.get", Json{{"id", id}}); }
};

}  // namespace zelto::gui_test
