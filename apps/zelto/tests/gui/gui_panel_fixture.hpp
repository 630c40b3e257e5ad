#pragma once
// A window test that drives the panels through the control channel's input and a hand's pointer:
// events waited on frame by frame, clicks, typed values, drags, the fill swatch's colour popup, the
// undo depth and a layer's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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
    // A hand's click in the middle of the box, then the window drew it.
    void press(const Box& b) {
        click_at(b.cx(), b.cy());
        settle();
    }
    // A hand's drag: press, eight moves a frame apart, release, with `held` (a key name) down from
    // before the first move until after the release; the screenshot taken just before the release.
    std::optional<Pixmap> hand_drag(double x0, double y0, double x1, double y1, const std::string& shot,
                                    const char* held = nullptr) {
        pointer_to(x0, y0);
        app().await_frames(2);
        input_->button(1, true);
        app().await_frames(2);
        if (held) input_->key(held, true);
        for (int i = 1; i <= 8; ++i) {
            pointer_to(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
            app().await_frames(1);
        }
        app().await_frames(2);
        std::optional<Pixmap> before_release = app().screenshot(shot);
        input_->button(1, false);
        app().await_frames(3);
        if (held) input_->key(held, false);
        settle();
        return before_release;
    }
    // The first widget of the role and name whose left edge is at `left` or right of it (the right
    // panel and what floats beside it start where the canvas ends).
    Box widget_from(Role role, const std::string& name, double left) {
        for (const Box& b : widgets(role, name))
            if (b.x0 >= left) return b;
        ADD_FAILURE() << "no \"" << name << "\" published right of " << left;
        return Box{};
    }
    // Selects the layer and clicks the fill row's swatch (the first colour well in the right panel).
    void open_fill_popup(const Json& layer) {
        app().execute("select.set", Json{{"ids", {layer}}});
        settle();
        std::optional<Box> swatch;
        for (const Box& b : widgets(Role::PushButton, "Color"))
            if (b.x0 > canvas_.x1 && !swatch) swatch = b;
        ASSERT_TRUE(swatch) << "no fill swatch in the right panel";
        click(swatch->cx(), swatch->cy());
    }
    // A style's entry in the style list (null when there is none).
    Json style_value(const Json& style) {
        const Json list = app().execute("style.list");
        for (const Json& s : list.is_array() ? list : list.value("styles", Json::array()))
            if (s.value("id", Json()) == style) return s;
        return Json();
    }
    static std::uint32_t hex(const Rgb& c) {
        return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | std::uint32_t(c.b);
    }
    // Whether a pixel of the box is far (beyond `tolerance`) from `ground`.
    static bool any_far(const Pixmap& s, double x0, double y0, double x1, double y1, std::uint32_t ground,
                        int tolerance = 40) {
        for (double y = y0; y < y1; ++y)
            for (double x = x0; x < x1; ++x)
                if (!color_near(s, x, y, ground, tolerance)) return true;
        return false;
    }
    std::uint64_t undo_depth() { return app().call("ui.inspect")["status"]["undo"].get<std::uint64_t>(); }
    Json node(const Json& id) { return app().execute("node.get", Json{{"id", id}}); }
    // The number of layers at the top of the current page.
    std::size_t page_children() {
        const Json page = app().execute("node.get", Json{{"id", app().call("ui.inspect")["status"]["page"]}});
        return page.value("children", Json::array()).size();
    }
    // After an action that adds one layer at the page's top (with `before` layers there): the new layer,
    // which must be the selection's only member; null when it did not come.
    Json placed_at_top(std::size_t before) {
        inspect_until([&](const Json&) { return page_children() == before + 1; });
        EXPECT_EQ(page_children(), before + 1);
        const Json sel = app().call("ui.inspect")["status"]["selection"];
        EXPECT_EQ(sel.size(), 1u) << sel.dump();
        if (page_children() != before + 1 || sel.size() != 1) return Json();
        return node(sel[0]);
    }
};

}  // namespace zelto::gui_test
