// The export dialog's bleed by a hand: one click types into the field, Return commits the value without
// exporting anything, and the PDF exported next carries the bleed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gui_chooser_stand_in.hpp"
#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class ExportDialog : public Window {
protected:
    ChooserStandIn chooser;  // before the program starts, so it inherits the PATH
    // A layer at full opacity leaves the key out.
    double opacity() { return app().execute("node.get", Json{{"id", fixture_["rect"]}}).value("opacity", 1.0); }
    // The rectangle selected and the dialog opened by its keys, from the canvas.
    void open_dialog() {
        ZELTO_STEP(keyboard_to_canvas());
        app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
        settle();
        chord({"Control_L", "Shift_L"}, "e");
        ASSERT_FALSE(widgets(Role::Dialog, "Export").empty()) << "Ctrl+Shift+E did not open the export dialog";
    }
    // One click on the bleed field, everything in it replaced by the keys, then Return.
    void type_bleed(std::initializer_list<const char*> keys) {
        const Box bleed = widget(Role::SpinButton, "Bleed");
        ASSERT_GT(bleed.x1, bleed.x0) << "no bleed field in the dialog";
        click_at(bleed.cx(), bleed.cy());
        settle();
        chord({"Control_L"}, "a");
        for (const char* k : keys) tap(k);
        tap("Return");
        app().await_frames(3);
    }
    // The PDF button's file, once written.
    std::string export_pdf(const std::string& name) {
        const std::filesystem::path out = chooser.dir / name;
        chooser.answer(out);
        const Box pdf = widget(Role::PushButton, "PDF");
        click_at(pdf.cx(), pdf.cy());
        std::string bytes;
        inspect_until([&](const Json&) {
            std::ifstream in(out, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            return bytes.find("%%EOF") != std::string::npos;
        });
        return bytes;
    }
};

// The width of the first page's media box in a PDF's text (its page dictionaries are not compressed).
std::optional<double> media_width(const std::string& pdf) {
    const auto at = pdf.find("/MediaBox");
    if (at == std::string::npos) return std::nullopt;
    const auto open = pdf.find('[', at);
    const auto close = pdf.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return std::nullopt;
    std::istringstream in(pdf.substr(open + 1, close - open - 1));
    double x0 = 0, y0 = 0, x1 = 0;
    if (!(in >> x0 >> y0 >> x1)) return std::nullopt;
    return x1 - x0;
}

TEST_F(ExportDialog, OneClickTypesTheBleedReturnCommitsItAndThePdfCarriesIt) {
    if (!started()) return;
    ZELTO_STEP(open_dialog());
    // Everything the field shows is replaced by what is typed.
    const std::uint64_t toasts = app().toasts_set();
    ZELTO_STEP(type_bleed({"1", "2"}));
    (void)app().screenshot("export_dialog_bleed");
    EXPECT_FALSE(widgets(Role::Dialog, "Export").empty()) << "Return in the bleed field closed the dialog";
    EXPECT_EQ(opacity(), 1.0) << "the digits typed into the field set the layer's opacity";
    for (const std::string& toast : toasts_since(app().call("ui.inspect"), toasts))
        EXPECT_EQ(toast.find("Export"), std::string::npos) << "Return started an export: " << toast;

    // The PDF row: a 200 x 100 layer with 12 points of bleed on each side.
    const std::string bytes = export_pdf("rect.pdf");
    ASSERT_NE(bytes.find("%%EOF"), std::string::npos) << "no PDF was written";
    EXPECT_NE(bytes.find("/BleedBox"), std::string::npos) << "the PDF has no bleed";
    const auto width = media_width(bytes);
    ASSERT_TRUE(width);
    EXPECT_NEAR(*width, 224, 0.01) << "the page is not the layer with 12 points of bleed around it";
}

TEST_F(ExportDialog, ABleedTypedWithAUnitIsTakenInItAndAnUnknownUnitIsRefused) {
    if (!started()) return;
    ZELTO_STEP(open_dialog());
    // A unit no length has: a sentence says so, and the bleed stays as it was.
    std::uint64_t toasts = app().toasts_set();
    ZELTO_STEP(type_bleed({"5", "y", "d"}));
    bool refused = false;
    inspect_until([&](const Json& s) {
        for (const std::string& t : toasts_since(s, toasts)) refused = refused || t.find("mm, pt, px or in") != std::string::npos;
        return refused;
    });
    EXPECT_TRUE(refused) << "a bleed in an unknown unit was taken without a word";
    // Three millimetres are 8.504 points on each side of the 200-point layer.
    ZELTO_STEP(type_bleed({"3", "m", "m"}));
    (void)app().screenshot("export_dialog_bleed_mm");
    const std::string bytes = export_pdf("mm.pdf");
    ASSERT_NE(bytes.find("%%EOF"), std::string::npos) << "no PDF was written";
    const auto width = media_width(bytes);
    ASSERT_TRUE(width);
    EXPECT_NEAR(*width, 200 + 2 * 3 * 72 / 25.4, 0.01) << "the bleed typed in millimetres was not taken in millimetres";
}

TEST_F(ExportDialog, ThePrintBoxesAreInTheTabOrderAndTheReadersTree) {
    if (!started()) return;
    ZELTO_STEP(open_dialog());
    for (const char* name : {"Crop marks", "Bleed marks", "CMYK"})
        EXPECT_FALSE(widgets(Role::CheckBox, name).empty()) << name << " is not in the accessibility tree";
    // Tab walks the dialog's controls: each box gets the keyboard on the way, and Space ticks it.
    std::vector<std::string> reached;
    for (int i = 0; i < 24 && reached.size() < 3; ++i) {
        tap("Tab");
        app().await_frames(3);
        const Json f = app().call("ui.inspect")["focus"]["control"];
        const std::string name = f.is_string() ? f.get<std::string>() : std::string();
        if ((name == "Crop marks" || name == "Bleed marks" || name == "CMYK") &&
            std::find(reached.begin(), reached.end(), name) == reached.end()) {
            reached.push_back(name);
            if (name == "Crop marks") tap("space");
        }
    }
    (void)app().screenshot("export_dialog_print_boxes");
    EXPECT_EQ(reached, (std::vector<std::string>{"Crop marks", "Bleed marks", "CMYK"})) << "Tab passes over the print boxes";
    const std::string bytes = export_pdf("marks.pdf");
    ASSERT_NE(bytes.find("%%EOF"), std::string::npos) << "no PDF was written";
    // The crop marks stand in a band around the layer: the page is wider than its 200 points.
    const auto width = media_width(bytes);
    ASSERT_TRUE(width);
    EXPECT_GT(*width, 200.5) << "Space on Crop marks did not tick it";
}

// The width and height in a PNG's header.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string b(24, '\0');
    if (!in.read(b.data(), 24)) return std::nullopt;
    const auto be = [&](std::size_t i) {
        return std::uint32_t{static_cast<unsigned char>(b[i])} << 24 | std::uint32_t{static_cast<unsigned char>(b[i + 1])} << 16 |
               std::uint32_t{static_cast<unsigned char>(b[i + 2])} << 8 | std::uint32_t{static_cast<unsigned char>(b[i + 3])};
    };
    return std::pair{be(16), be(20)};
}

// Three screens selected and "PNG @3x" clicked: a folder is asked for and each screen is a file of its own,
// at three times its size, not one picture of all three with the gaps between them.
TEST_F(ExportDialog, APresetOfSeveralScreensWritesAFileEach) {
    if (!started()) return;
    std::vector<std::uint64_t> screens;
    for (int i = 0; i < 3; ++i)
        screens.push_back(app().execute("node.create", Json{{"type", "frame"}, {"name", "Screen " + std::to_string(i + 1)},
                                                           {"x", 400 + 500 * i}, {"y", 0}, {"width", 120}, {"height", 80}})["id"]);
    ZELTO_STEP(keyboard_to_canvas());
    app().execute("select.set", Json{{"ids", screens}});
    settle();
    chord({"Control_L", "Shift_L"}, "e");
    ASSERT_FALSE(widgets(Role::Dialog, "Export").empty()) << "Ctrl+Shift+E did not open the export dialog";
    (void)app().screenshot("export_dialog_three_screens");
    const std::filesystem::path out = chooser.dir / "screens";
    std::filesystem::create_directories(out);
    chooser.answer(out);
    const Box png3 = widget(Role::PushButton, "PNG @3x");
    ASSERT_GT(png3.x1, png3.x0) << "no PNG @3x row in the dialog";
    click_at(png3.cx(), png3.cy());
    std::vector<std::filesystem::path> files;
    inspect_until([&](const Json&) {
        files.clear();
        for (const auto& e : std::filesystem::directory_iterator(out)) files.push_back(e.path());
        return files.size() >= 3 && std::ranges::all_of(files, [](const auto& f) { return png_size(f).has_value(); });
    });
    std::ranges::sort(files);
    ASSERT_EQ(files.size(), 3u) << "not a file for each screen";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(files[i].filename().string(), "Screen " + std::to_string(i + 1) + "@3x.png");
        EXPECT_EQ(png_size(files[i]), (std::pair<std::uint32_t, std::uint32_t>{360, 240})) << files[i];
    }
}

// The dialog's SVG of a text layer keeps the text as text, in its font, not as outlines of its letters.
TEST_F(ExportDialog, TheSvgPresetKeepsTextsAsText) {
    if (!started()) return;
    const Json text = app().execute("text.create", Json{{"text", "Balance"}, {"x", 0}, {"y", 300}});
    ZELTO_STEP(keyboard_to_canvas());
    app().execute("select.set", Json{{"ids", {text["id"]}}});
    settle();
    chord({"Control_L", "Shift_L"}, "e");
    ASSERT_FALSE(widgets(Role::Dialog, "Export").empty()) << "Ctrl+Shift+E did not open the export dialog";
    const std::filesystem::path out = chooser.dir / "balance.svg";
    chooser.answer(out);
    const Box svg = widget(Role::PushButton, "SVG");
    ASSERT_GT(svg.x1, svg.x0) << "no SVG row in the dialog";
    click_at(svg.cx(), svg.cy());
    std::string bytes;
    inspect_until([&](const Json&) {
        std::ifstream in(out, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        return bytes.find("</svg>") != std::string::npos;
    });
    EXPECT_NE(bytes.find("<text"), std::string::npos) << "the text was outlined\n" << bytes;
    EXPECT_NE(bytes.find("Balance"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Inter"), std::string::npos) << "the text's font is not named\n" << bytes;
}

}  // namespace
}  // namespace zelto::gui_test
