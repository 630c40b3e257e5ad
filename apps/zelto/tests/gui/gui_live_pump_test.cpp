// Two programs on one screen, one hosting a file on loopback and one joining it: each program's own
// frames run the network step and the sync, so an edit in either shows in the other, and the guest's
// window draws the host's layers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class LivePumpPrograms : public ProgramOnScreen {
protected:
    void SetUp() override {
        start_program(false);
        if (!started()) return;
        guest_ = std::make_unique<GuiProgram>(screen_->display());
        ASSERT_TRUE(guest_->ready()) << "the second program did not report its control port";
    }
    void TearDown() override {
        if (guest_ && guest_->ready()) {
            EXPECT_EQ(guest_->call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
            EXPECT_EQ(guest_->wait_exit(), 0) << guest_->stderr_tail();
        }
        ProgramOnScreen::TearDown();
    }
    static std::string name_in(GuiProgram& p, const Json& id) {
        const Json n = p.execute("node.get", Json{{"id", id}});
        return n.is_object() ? n.value("name", "") : "";
    }
    std::unique_ptr<GuiProgram> guest_;
};

TEST_F(LivePumpPrograms, AnEditInEitherProgramShowsInTheOther) {
    if (!started()) return;
    GuiProgram& host = app();
    GuiProgram& guest = *guest_;
    const Json rect = host.execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 100}})["id"];
    host.execute("fill.set", Json{{"ids", {rect}}, {"color", "#FF0000"}});
    host.execute("node.set", Json{{"id", rect}, {"name", "Shared"}});
    const Json hosted = host.execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
    ASSERT_TRUE(hosted.is_object());
    ASSERT_EQ(hosted.value("status", ""), "live") << hosted.dump();
    const std::string link = hosted.value("link", "");
    ASSERT_FALSE(link.empty()) << hosted.dump();

    EXPECT_EQ(guest.execute("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    // The guest's frames take the snapshot and open the host's file.
    guest.inspect_until([&](const Json& j) { return j["live"]["status"] == "live" && name_in(guest, rect) == "Shared"; });
    ASSERT_EQ(name_in(guest, rect), "Shared");

    host.execute("node.set", Json{{"id", rect}, {"name", "From host"}});
    guest.inspect_until([&](const Json&) { return name_in(guest, rect) == "From host"; });
    EXPECT_EQ(name_in(guest, rect), "From host");

    guest.execute("node.set", Json{{"id", rect}, {"name", "From guest"}});
    host.inspect_until([&](const Json&) { return name_in(host, rect) == "From guest"; });
    EXPECT_EQ(name_in(host, rect), "From guest");
    EXPECT_FALSE(host.execute("collab.peers").value("peers", Json::array()).empty());

    // The guest's window draws the shared rectangle: red across it on the guest's canvas. The host's
    // pointer and its name tag may be drawn over any one spot of it, so five spots are looked at and
    // most must be red.
    const Json inspect = guest.call("ui.inspect");
    const Box canvas = box_of(inspect["canvas"]["rect"]);
    const Json v = guest.execute("view.get");
    const double z = v["zoom"].get<double>();
    auto screen_at = [&](double px, double py) {
        return std::pair{(px - (v["cx"].get<double>() - v["vw"].get<double>() * 0.5 / z)) * z + canvas.x0,
                         (py - (v["cy"].get<double>() - v["vh"].get<double>() * 0.5 / z)) * z + canvas.y0};
    };
    const std::pair<double, double> spots[] = {{100, 50}, {30, 20}, {170, 20}, {30, 80}, {170, 80}};
    auto red_spots = [&](const Pixmap& p) {
        int red = 0;
        for (const auto& [px, py] : spots) {
            const auto [sx, sy] = screen_at(px, py);
            red += color_near(p, sx, sy, 0xFF0000) ? 1 : 0;
        }
        return red;
    };
    std::optional<Pixmap> shot;
    guest.inspect_until([&](const Json&) {
        shot = guest.screenshot("live_pump_guest");
        return shot && red_spots(*shot) >= 3;
    });
    ASSERT_TRUE(shot);
    EXPECT_GE(red_spots(*shot), 3) << "the guest's canvas lacks the host's rectangle";
}

}  // namespace
}  // namespace zelto::gui_test
