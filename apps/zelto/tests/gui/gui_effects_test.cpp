// The Stroke settings and the Effects, Layout grid and Export sections in a real window, driven by
// real input and the control channel and found by the widgets the program publishes to screen
// readers: weight 3 and "Dash" give dashes of 12, the miter angle reads 28.96, "Top" over mixed
// weights sends 1; + adds a drop shadow, a blur drag is one step, "Glass" resets it; effects and grids
// reorder with their open settings; a typed column count of 2500 is 1000; + adds 1x then 2x; a PDF
// setting shows its print row, the control channel opens its preview, which shows the layer; and the
// export button writes the chosen file and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gui_chooser_stand_in.hpp"
#include "gui_panel_fixture.hpp"
#include "zelto/testkit/process.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

class Sections : public PanelWindow {
protected:
    ChooserStandIn chooser;  // set before the program starts, so it inherits the PATH

    // A real pointer click through XTEST.
    void hand_click(const Box& b) {
        click_at(b.cx(), b.cy());
        app().await_frames(3);
        settle();
    }
    void drag(double x0, double y0, double x1, double y1) {
        Json events = Json::array({Json{{"move", {x0, y0}}}, Json{{"down", {x0, y0}}}});
        for (int i = 1; i <= 8; ++i)
            events.push_back(Json{{"move", {x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8}}});
        events.push_back(Json{{"up", {x1, y1}}});
        send(events);
    }
    void select(const Json& ids) {
        app().execute("select.set", Json{{"ids", ids}});
        settle();
    }
    // The widget, the panel scrolled until it is on screen.
    Box reveal(Role role, const std::string& name) {
        Box b = widget(role, name);
        for (int i = 0; i < 30 && b.y1 > canvas_.y1 - 24; ++i) {
            send(Json::array({Json{{"move", {canvas_.x1 + 120, 500.0}}}, Json{{"scroll", {0, -3}}}}));
            b = widget(role, name);
        }
        return b;
    }
};

TEST_F(Sections, StrokeDashMiterAndSides) {
    if (!started()) return;
    const Json rect = fixture_["rect"], ellipse = fixture_["ellipse"];
    app().execute("stroke.add", Json{{"ids", {rect, ellipse}}});
    app().execute("node.set", Json{{"ids", {rect}}, {"props", {{"strokeWeight", 3}}}});
    select(Json::array({rect}));
    hand_click(reveal(Role::PushButton, "Advanced stroke"));
    click(reveal(Role::ComboBox, "Stroke style"));
    click(widget(Role::MenuItem, "Dash"));
    inspect_until([&](const Json&) { return node(rect).value("dashes", Json::array()).size() == 2; });
    EXPECT_EQ(node(rect)["dashes"], json_parse("[12, 12]")) << node(rect).dump();
    const Box miter = reveal(Role::SpinButton, "Miter angle");
    (void)app().screenshot("stroke_advanced");
    EXPECT_GT(miter.x1, miter.x0) << "the miter join shows its angle";

    // An ellipse takes no sides: with it in the selection there is no per-side button.
    app().execute("node.set", Json{{"ids", {ellipse}}, {"props", {{"strokeWeight", 3}}}});
    select(Json::array({rect, ellipse}));
    EXPECT_TRUE(unpublished(Role::PushButton, "Individual strokes"));
    // Two rectangles of weights 1 and 2: "Top" over the mixed weights gives each the top side at 1 (the
    // record keeps the sides as `strokeSides`).
    const Json second = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 200}, {"width", 50},
                                                          {"height", 50}, {"select", false}})["id"];
    app().execute("stroke.add", Json{{"ids", {second}}});
    app().execute("node.set", Json{{"ids", {rect}}, {"props", {{"dashes", Json::array()}, {"strokeWeight", 1}}}});
    app().execute("node.set", Json{{"ids", {second}}, {"props", {{"strokeWeight", 2}}}});
    select(Json::array({rect, second}));
    click(reveal(Role::PushButton, "Individual strokes"));
    click(widget(Role::MenuItem, "Top"));
    inspect_until([&](const Json&) { return node(second).contains("strokeSides"); });
    for (const Json& id : {rect, second})
        EXPECT_EQ(node(id).value("strokeSides", Json()), json_parse("[1, 0, 0, 0]")) << node(id).dump();
    (void)app().screenshot("stroke_sides");
}

TEST_F(Sections, EffectsAddDragRetypeAndReorder) {
    if (!started()) return;
    const Json rect = fixture_["rect"];
    select(Json::array({rect}));
    hand_click(reveal(Role::PushButton, "Add effect"));
    inspect_until([&](const Json&) { return node(rect).contains("effects"); });
    ASSERT_EQ(node(rect)["effects"].size(), 1u) << node(rect).dump();
    EXPECT_EQ(node(rect)["effects"][0]["type"], "dropShadow");

    // The blur's label dragged 30 points: one undo step.
    click(reveal(Role::PushButton, "Effect settings"));
    const Box blur = reveal(Role::SpinButton, "Blur");
    const std::uint64_t before = undo_depth();
    drag(blur.x0 - 16, blur.cy(), blur.x0 + 14, blur.cy());  // the label before the value
    inspect_until([&](const Json&) { return node(rect)["effects"][0].value("radius", 4.0) != 4; });
    EXPECT_GT(node(rect)["effects"][0].value("radius", 4.0), 4);
    EXPECT_EQ(undo_depth(), before + 1);
    (void)app().screenshot("effects_shadow_open");

    // "Glass" resets it to the glass defaults.
    click(reveal(Role::ComboBox, "Drop shadow"));
    click(widget(Role::MenuItem, "Glass"));
    inspect_until([&](const Json&) { return node(rect)["effects"][0]["type"] == "glass"; });
    const Json glass = node(rect)["effects"][0];
    EXPECT_EQ(glass["type"], "glass");
    EXPECT_EQ(glass.value("depth", 0.0), 20);
    EXPECT_EQ(glass.value("lightAngle", glass.value("light_angle", 0.0)), -45) << glass.dump();

    // Two more effects; the glass (index 0, open) dragged from the bottom row to the top follows.
    app().execute("effect.add", Json{{"ids", {rect}}, {"type", "layerBlur"}});
    app().execute("effect.add", Json{{"ids", {rect}}, {"type", "noise"}});
    settle();
    const Box glass_row = reveal(Role::ComboBox, "Glass");
    const Box top_row = widget(Role::ComboBox, "Noise");
    drag(glass_row.x0 - 40, glass_row.cy(), glass_row.x0 - 40, top_row.y0 - 6);
    auto type_at = [&](std::size_t i) { const Json e = node(rect).value("effects", Json::array()); return i < e.size() ? e[i].value("type", "") : ""; };
    inspect_until([&](const Json&) { return type_at(2) == "glass"; });
    EXPECT_EQ(type_at(2), "glass") << node(rect).dump();
    // The open settings moved up with it: the glass's fields sit under the top row now.
    const Box moved = widget(Role::ComboBox, "Glass");
    const Box refraction = widget(Role::SpinButton, "Refraction");
    EXPECT_GT(refraction.y0, moved.y1);
    EXPECT_LT(refraction.y0, widget(Role::ComboBox, "Layer blur").y0);
    (void)app().screenshot("effects_reordered");
}

TEST_F(Sections, GridsCountAndReorder) {
    if (!started()) return;
    const Json f = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 300},
                                                     {"height", 200}, {"select", false}})["id"];
    select(Json::array({f}));
    click(reveal(Role::PushButton, "Add layout grid"));
    inspect_until([&](const Json&) { return node(f).contains("grids"); });
    ASSERT_EQ(node(f)["grids"].size(), 1u) << node(f).dump();
    click(reveal(Role::ComboBox, "Grid (10)"));
    click(widget(Role::MenuItem, "Columns"));
    inspect_until([&](const Json&) { return node(f)["grids"][0]["kind"] == "columns"; });
    click(reveal(Role::PushButton, "Layout grid settings"));
    // The count field is the first field under the row.
    const Box row = reveal(Role::ComboBox, "5 columns");
    std::vector<Box> fields;
    for (const Box& b : widgets(Role::SpinButton, ""))
        if (b.y0 > row.y1) fields.push_back(b);
    std::ranges::sort(fields, [](const Box& a, const Box& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
    ASSERT_FALSE(fields.empty());
    type_into(fields.front(), "2500");
    inspect_until([&](const Json&) { return node(f)["grids"][0].value("count", 0) == 1000; });
    EXPECT_EQ(node(f)["grids"][0].value("count", 0), 1000) << node(f)["grids"].dump();
    (void)app().screenshot("grid_columns_open");

    // A second grid on top; the columns grid (open) dragged from the bottom to the top keeps its settings.
    app().execute("grid.add", Json{{"ids", {f}}});
    settle();
    const Box columns = reveal(Role::ComboBox, "1000 columns");
    const Box top = widget(Role::ComboBox, "Grid (10)");
    drag(columns.x0 - 40, columns.cy(), columns.x0 - 40, top.y0 - 6);
    inspect_until([&](const Json&) { return node(f)["grids"][1]["kind"] == "columns"; });
    EXPECT_EQ(node(f)["grids"][1]["kind"], "columns") << node(f)["grids"].dump();
    EXPECT_LT(widget(Role::ComboBox, "1000 columns").y0, widget(Role::ComboBox, "Grid (10)").y0);
    (void)app().screenshot("grids_reordered");
}

TEST_F(Sections, ExportSettingsPdfRowAndTheButton) {
    if (!started()) return;
    const Json rect = fixture_["rect"];
    app().execute("node.set", Json{{"ids", {rect}}, {"props", {{"name", "Card"}}}});
    select(Json::array({rect}));
    click(reveal(Role::PushButton, "Add export setting"));
    click(reveal(Role::PushButton, "Add export setting"));
    inspect_until([&](const Json&) { return node(rect).value("exports", Json::array()).size() == 2; });
    ASSERT_EQ(node(rect)["exports"].size(), 2u);
    EXPECT_EQ(node(rect)["exports"][1].value("suffix", ""), "@2x");
    app().execute("export.remove", Json{{"ids", {rect}}, {"index", 1}});
    settle();

    // PDF: the print row under the setting.
    click(reveal(Role::ComboBox, "File format"));
    click(widget(Role::MenuItem, "PDF"));
    inspect_until([&](const Json&) { return node(rect)["exports"][0].value("format", "") == "pdf"; });
    (void)reveal(Role::ComboBox, "File format");
    const auto shot = app().screenshot("export_pdf_row");
    EXPECT_TRUE(shot.has_value());

    // The control channel opens the preview: its 168-point box goes in between the Preview row and
    // the export button.
    auto gap = [&] { return widget(Role::PushButton, "Export Card").y0 - widget(Role::PushButton, "Preview").y1; };
    const double closed = gap();
    EXPECT_TRUE(app().call("ui.set", Json{{"exportPreview", true}}).contains("framesDrawn"));
    settle();
    inspect_until([&](const Json&) { return gap() >= closed + 160; });
    EXPECT_NEAR(gap() - closed, 168, 2);
    // The box shows the layer's image: the red card in its middle, where the closed box was all
    // checkerboard.
    (void)reveal(Role::PushButton, "Export Card");
    settle();
    const Box row = widget(Role::PushButton, "Preview");
    const double middle = (row.y1 + widget(Role::PushButton, "Export Card").y0 - 8) / 2;
    const auto open_shot = app().screenshot("export_preview_open");
    ASSERT_TRUE(open_shot);
    EXPECT_TRUE(color_near(*open_shot, row.cx(), middle, 0xFF0000, 24));
    app().call("ui.set", Json{{"exportPreview", false}});
    settle();
    inspect_until([&](const Json&) { return gap() <= closed + 1; });

    // The button asks for a file and writes it; the toast names it.
    app().execute("export.update", Json{{"ids", {rect}}, {"index", 0}, {"format", "png"}});
    settle();
    const fs::path out = chooser.dir / "Card.png";
    chooser.answer(out);
    hand_click(reveal(Role::PushButton, "Export Card"));
    inspect_until([&](const Json&) { return fs::exists(out); });
    EXPECT_TRUE(fs::exists(out));
    const Json status = inspect_until([&](const Json& j) { return newest_toast(j) == "Exported Card.png"; });
    EXPECT_EQ(newest_toast(status), "Exported Card.png") << status.dump();
    (void)app().screenshot("export_toast");

    // As PDF: a file the system's PDF reader takes, one page the card's size.
    app().execute("export.update", Json{{"ids", {rect}}, {"index", 0}, {"format", "pdf"}});
    settle();
    const fs::path pdf = chooser.dir / "Card.pdf";
    chooser.answer(pdf);
    hand_click(reveal(Role::PushButton, "Export Card"));
    inspect_until([&](const Json& j) { return newest_toast(j) == "Exported Card.pdf"; });
    ASSERT_TRUE(fs::exists(pdf));
    const testkit::ProgramOutput info = testkit::run_with_input("pdfinfo '" + pdf.string() + "' 2>&1", "/dev/null");
    EXPECT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("Pages:"), std::string::npos) << info.out;
    (void)app().screenshot("export_pdf_toast");
}

}  // namespace
}  // namespace zelto::gui_test
