// The Export section: print summaries, bleed limits and texts, what a size text sends, the setting's
// JSON and file name, the preview's render rule, and in whole frames adding settings, replacing mixed
// ones, the preview row and its flag, exporting one file through the save dialog and several into a
// chosen folder, and the page export.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "actions/export.hpp"
#include "panels/right/design/section_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/ui/panels/right/design/export_panel.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

// The PrintSettings fields here are, in order, bleed in points, crop marks, bleed marks and CMYK.
// A bleed of 3 * 72 / 25.4 = 8.504 points is a whole number of millimetres and reads "3 mm", while
// 9 points is 3.175 mm and reads "9 pt". NaN counts as no bleed.
TEST(ExportOptions, PrintSummaries) {
    struct Case {
        PrintSettings p;
        const char* want;
    };
    for (const Case& c : std::to_array<Case>({
             {{}, "RGB, no bleed"},
             {{0, true, false, false}, "Crop marks, RGB"},
             {{3 * 72 / 25.4, false, true, true}, "3 mm bleed, bleed marks, CMYK"},
             {{9, false, false, false}, "9 pt bleed, RGB"},
             {{0, false, true, false}, "RGB, no bleed"},  // bleed marks without a bleed say nothing
             {{std::nan(""), false, false, false}, "RGB, no bleed"},
         }))
        EXPECT_EQ(pdf_print_summary(c.p), c.want);
}

// The two ways in treat a bad bleed differently: export_print_params brings a stored number into
// range (500 becomes 144, NaN and -3 become 0), while export_bleed_typed turns down a typed text
// that is out of range and returns nothing.
TEST(ExportOptions, BleedIsKeptWithin144Points) {
    EXPECT_EQ(export_print_params({500, true, false, true}),
              json_parse(R"({"bleed":144,"cropMarks":true,"bleedMarks":false,"cmyk":true})"));
    EXPECT_EQ(export_print_params({std::nan(""), false, false, false}).at("bleed"), 0);
    EXPECT_EQ(export_print_params({-3, false, false, false}).at("bleed"), 0);
    struct Case {
        const char* typed;
        std::optional<double> want;
    };
    // A bare number is in points. "2in" is 2 * 72 = 144, exactly the limit, which is still
    // accepted; "200" is past it and gives no value instead of 144.
    for (const Case& c : std::to_array<Case>({
             {"3mm", 3 * 72 / 25.4},
             {"2in", 144},
             {"200", std::nullopt},
             {"-1", std::nullopt},
             {"wide", std::nullopt},
             {"9", 9},
         })) {
        const auto got = export_bleed_typed(c.typed);
        // Both sides must agree on having a value before the next lines dereference them.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.typed;
        if (got) {
            EXPECT_NEAR(*got, *c.want, 1e-9) << c.typed;
        }
    }
    // The stored points convert back to the unit that was typed: 8.504 points reads as 3 mm again,
    // without a tail of decimals.
    EXPECT_EQ(doc_length_mm_or_pt_text(*export_bleed_typed("3mm")), "3 mm");
}

// A text that means the current size returns nothing, so there is no change to send; any other
// text here is passed on exactly as typed.
TEST(ExportOptions, SizeTextsAndTheSettingsJson) {
    ExportSetting s;
    s.size = ExportScale{2};
    // Case, spaces around the text and the missing "x" make no difference: all four spell scale 2.
    for (const char* same : {"2x", "2X", " 2x ", "2"}) EXPECT_EQ(export_size_update(s, same), std::nullopt) << same;
    // Even "0", "99x" and "abc" come back as the raw text: export_size_update does not judge
    // whether a size is valid, it only filters out the unchanged one.
    for (const char* sent : {"2.5", "512w", "0", "99x", "abc"}) EXPECT_EQ(export_size_update(s, sent), Json(sent)) << sent;
    // The comparison is with the stored 1.234, not with what the field shows. The field shows
    // "1.23x", which is a different scale, so handing the shown text back counts as a change.
    s.size = ExportScale{1.234};
    EXPECT_EQ(export_size_update(s, doc_export_size_text(s.size)), Json("1.23x")) << "the shown text rounds";

    // The default setting writes three keys only; a print block or SVG options in this JSON would
    // fail the comparison.
    EXPECT_EQ(export_setting_json(export_default_setting()),
              json_parse(R"({"size":{"by":"scale","value":1.0},"suffix":"","format":"png"})"));
    ExportSetting svg;
    svg.format = ExportFormat::svg;
    svg.svgOutlineText = false;
    svg.print.bleed = 4;
    // The outline option that was switched off is written, contentsOnly, which was left alone, is
    // absent, and the print settings stay nested under "print".
    const Json j = export_setting_json(svg);
    EXPECT_EQ(j.at("svgOutlineText"), false);
    EXPECT_FALSE(j.contains("contentsOnly"));
    EXPECT_EQ(j.at("print").at("bleed"), 4);

    ExportSetting pdf;
    pdf.format = ExportFormat::pdf;
    pdf.suffix = "-print";
    pdf.print.bleed = 500;
    const std::vector<NodeId> ids{7};
    // The arguments for exporting one file are flat, unlike the setting's JSON: the print fields
    // move to the top level, with the bleed limited from 500 to 144, and the suffix is dropped
    // because the full path already names the file.
    const Json args = export_file_args(ids, pdf, "/tmp/out.pdf");
    EXPECT_FALSE(args.contains("suffix"));
    EXPECT_FALSE(args.contains("print"));
    EXPECT_EQ(args.at("bleed"), 144);
    EXPECT_EQ(args.at("path"), "/tmp/out.pdf");
    EXPECT_EQ(args.at("ids"), Json::array({7}));
    // A PNG gets no print arguments at all, not even a bleed of 0.
    EXPECT_FALSE(export_file_args(ids, export_default_setting(), "/x.png").contains("bleed"));
}

// The cache holds layer 5 at revision 10, rendered at time 100 seconds. The step depends on
// whether there is a cache, whether the layer and revision still match, and how long ago the
// render was.
TEST(ExportOptions, ThePreviewRendersAtMostEveryThirdOfASecond) {
    const ExportPreviewCache c{5, 10, 100.0, std::nullopt};
    EXPECT_EQ(export_preview_step(std::nullopt, 5, 10, 100), ExportPreviewStep::render);
    EXPECT_EQ(export_preview_step(c, 6, 10, 100.01), ExportPreviewStep::render) << "another layer at once";
    // With the same layer and revision the image stays valid however old it is, here 100 seconds.
    EXPECT_EQ(export_preview_step(c, 5, 10, 200), ExportPreviewStep::use);
    // The document changed only 0.1 seconds after the render, so the old image is drawn and
    // another frame is requested. Without that repaint the change could stay unseen until
    // something else caused a frame. At 0.31 seconds the wait is over.
    EXPECT_EQ(export_preview_step(c, 5, 11, 100.1), ExportPreviewStep::use_and_repaint);
    EXPECT_EQ(export_preview_step(c, 5, 11, 100.31), ExportPreviewStep::render);
}

TEST(ExportOptions, ThePreviewImageIsCentredAndNeverEnlargedPastScreenPixels) {
    struct Case {
        UiRect box;
        std::uint32_t w, h;
        float ppp;
        UiRect want;
    };
    const float nan = std::nanf("");
    // Worked example for 400 by 100 in a 200 by 160 box: taking 8 from each side leaves 184 by
    // 144, the scale is min(184 / 400, 144 / 100) = 0.46, and the resulting 184 by 46 image is
    // centred on (100, 80). A density of 0.1 counts as 0.5, so 40 pixels cover 80 points; NaN
    // gives the same result as 1.
    for (const Case& c : std::to_array<Case>({
             {{0, 0, 200, 160}, 40, 40, 1, {80, 60, 120, 100}},    // at its own size
             {{0, 0, 200, 160}, 40, 40, 2, {90, 70, 110, 90}},     // one pixel per screen pixel
             {{0, 0, 200, 160}, 40, 40, 0.1f, {60, 40, 140, 120}}, // the density counts as at least 0.5
             {{0, 0, 200, 160}, 40, 40, nan, {80, 60, 120, 100}},
             {{0, 0, 200, 160}, 400, 100, 1, {8, 57, 192, 103}},   // fitted 8 inside the sides
             {{0, 0, 200, 160}, 0, 0, 1, {99.5f, 79.5f, 100.5f, 80.5f}},  // sizes count as at least 1
             {{0, 0, 10, 10}, 40, 40, 1, {5, 5, 5, 5}},            // no room: nothing, not a negative scale
         })) {
        const UiRect r = export_preview_image_rect(c.box, c.w, c.h, c.ppp);
        EXPECT_NEAR(r.x0, c.want.x0, 0.01) << c.w << "x" << c.h << " at " << c.ppp;
        EXPECT_NEAR(r.y0, c.want.y0, 0.01) << c.w << "x" << c.h << " at " << c.ppp;
        EXPECT_NEAR(r.x1, c.want.x1, 0.01) << c.w << "x" << c.h << " at " << c.ppp;
        EXPECT_NEAR(r.y1, c.want.y1, 0.01) << c.w << "x" << c.h << " at " << c.ppp;
    }
}

// Each test starts with one red 20 by 20 rectangle named "Icon" and an empty folder of its own.
// The name matters, since the button labels and file names checked below are built from it.
struct ExportFrames : test::SectionFrames {
    NodeId icon = 0;
    std::filesystem::path dir;
    // The base set-up has to run first, because add and edit work on the document it prepares.
    void SetUp() override {
        SectionFrames::SetUp();
        icon = add(RectangleKind{}, 0, 0, 20, 20);
        edit(icon).name = "Icon";
        edit(icon).set_fills({doc_solid_paint({1, 0, 0, 1})});
        // The test's own name is part of the folder name, so tests of this fixture do not see each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("zelto_export_panel_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed clean-up instead of throwing, so it
        // cannot fail a test that has passed.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Reads the list from the document on every call, so a test sees what the last command
    // changed.
    const std::vector<ExportSetting>& exports(NodeId id) { return node(id).exports(); }
};

TEST_F(ExportFrames, AddOneThenTwoAndExportIntoAFolder) {
    // The selection is set before the first frame, so the section is drawn for the icon from the
    // start.
    tab().selection = {icon};
    started();
    frame();
    EXPECT_FALSE(find("Export Icon")) << "no settings: no button";
    press("Add export setting");
    EXPECT_EQ(last().id, "export.add");
    // This stops the test if nothing was added, since exports(icon)[0] is read below.
    ASSERT_EQ(exports(icon).size(), 1u);
    // The empty suffix field shows its whole hint between its 8-point paddings.
    const auto suffix = find("Suffix");
    ASSERT_TRUE(suffix);
    EXPECT_GE(suffix->width() - 16, ui_text_width("Suffix", 11)) << "the hint was cut";
    EXPECT_EQ(export_file_name(*tab().document, std::vector<NodeId>{icon}, exports(icon)[0], "x"), "Icon.png");
    press("Add export setting");
    ASSERT_EQ(exports(icon).size(), 2u);
    // A second setting does not repeat the first: it gets scale 2, and its file name gains "@2x",
    // so the two files cannot overwrite each other.
    EXPECT_EQ(exports(icon)[1].size, ExportSize{ExportScale{2}});
    EXPECT_EQ(export_file_name(*tab().document, std::vector<NodeId>{icon}, exports(icon)[1], "x"), "Icon@2x.png");

    // Two jobs of one layer: "Export Icon" asks for a folder, and both files go into it.
    const std::size_t commands = engine_command_log(ui.engine).size();
    // Queued answers stand for what the user picks in the next dialog; an empty one is a cancel.
    // The log size taken before the press shows that no command ran.
    host->answers.push_back(std::nullopt);
    press("Export Icon");
    ASSERT_FALSE(host->dialogs.empty());
    EXPECT_TRUE(host->dialogs.back().folder_chooser);
    EXPECT_EQ(host->dialogs.back().title, "Export");
    EXPECT_EQ(engine_command_log(ui.engine).size(), commands) << "cancelled: nothing runs";
    host->answers.push_back(dir);
    press("Export Icon");
    EXPECT_EQ(last().id, "file.exportLayers");
    // The command gets only the folder; the names of the files in it come from the layer and its
    // settings.
    EXPECT_EQ(args(), (Json{{"ids", {icon}}, {"dir", dir.string()}, {"assets", false}}));
    EXPECT_TRUE(std::filesystem::exists(dir / "Icon.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Icon@2x.png"));
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "Exported 2 files");
}

TEST_F(ExportFrames, OneSettingExportsTheChosenFileAndACancelSendsNothing) {
    ASSERT_TRUE(ui.engine.execute("export.add", Json{{"ids", {icon}}}));
    tab().selection = {icon};
    started();
    frame();
    // Counted after export.add has been logged, so only the presses that follow can change it.
    const std::size_t commands = engine_command_log(ui.engine).size();
    host->answers.push_back(std::nullopt);
    press("Export Icon");
    EXPECT_EQ(engine_command_log(ui.engine).size(), commands) << "cancelled: nothing runs";
    ASSERT_FALSE(host->dialogs.empty());
    EXPECT_EQ(host->dialogs.back().title, "Export");
    // The file type offered comes from the setting's format, which is PNG by default.
    EXPECT_EQ(host->dialogs.back().extensions, std::vector<std::string>{"png"});

    // With a single job the dialog returns a file, not a folder, and the chosen name replaces the
    // suggested one in both the command and the status text.
    host->answers.push_back(dir / "chosen.png");
    press("Export Icon");
    EXPECT_EQ(last().id, "file.export");
    EXPECT_EQ(args().at("path"), (dir / "chosen.png").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "chosen.png"));
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "Exported chosen.png");

    // A chosen path that is not UTF-8 is refused as the command's error, never sent altered.
    const std::size_t before = engine_command_log(ui.engine).size();
    // The byte E9 would begin a three-byte sequence in UTF-8, but a full stop follows it, so the
    // path is not valid text. The log must not grow, as the refusal comes before any command is
    // run.
    host->answers.push_back(dir / "caf\xE9.png");
    press("Export Icon");
    EXPECT_EQ(engine_command_log(ui.engine).size(), before);
    ASSERT_TRUE(ui.status);
    EXPECT_NE(ui.status->text.find("UTF-8"), std::string::npos) << ui.status->text;

    // A path the engine cannot write: its error, no success toast.
    host->answers.push_back(dir / "no" / "such" / "folder" / "x.png");
    press("Export Icon");
    ASSERT_TRUE(ui.status);
    EXPECT_NE(ui.status->text, "Exported x.png");
}

TEST_F(ExportFrames, ThePreviewRowFlipsTheWindowsFlag) {
    ASSERT_TRUE(ui.engine.execute("export.add", Json{{"ids", {icon}}}));
    tab().selection = {icon};
    std::vector<std::string> uploads;
    // The replacement uploader only records names. It returns success with an empty texture, so
    // the thumbnail can still be made and cached without a GPU. It must be in place before the
    // first frame, and it refers to uploads, which therefore has to outlive the frames.
    ui_node_thumbnail_upload(ctx) = [&](const std::string& name,
                                        const UiColorImage&) -> std::expected<std::shared_ptr<UiTexture>, std::string> {
        uploads.push_back(name);
        return std::shared_ptr<UiTexture>();  // no GPU here
    };
    started();
    frame();
    const UiId cache = ui_id(slot::kExportPreview);
    EXPECT_FALSE(ui.main_window.dialogs.export_preview);
    EXPECT_FALSE(ctx.store().find<ExportPreviewCache>(cache)) << "closed: nothing rendered";
    press("Preview");
    EXPECT_TRUE(ui.main_window.dialogs.export_preview);
    const ExportPreviewCache* shown = ctx.store().find<ExportPreviewCache>(cache);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->layer, icon);
    // The layer's image is made and kept for the box: the 20-point icon enlarged twice.
    EXPECT_EQ(uploads, std::vector<std::string>{"asset-thumb-" + std::to_string(icon)});
    ASSERT_TRUE(shown->thumbnail);
    EXPECT_EQ(shown->thumbnail->width, 40u);
    EXPECT_EQ(shown->thumbnail->height, 40u);
    press("Preview");
    EXPECT_FALSE(ui.main_window.dialogs.export_preview);
    // Set from outside (the control channel sets the same flag): the next frame draws it.
    ui.main_window.dialogs.export_preview = true;
    // The new layer gets an export setting of its own before it is selected, so the section has
    // something to preview for it.
    const NodeId other = add(RectangleKind{}, 40, 0, 20, 20);
    ASSERT_TRUE(ui.engine.execute("export.add", Json{{"ids", {other}}}));
    tab().selection = {other};
    frame();
    ASSERT_TRUE(ctx.store().find<ExportPreviewCache>(cache));
    // The cached image belonged to the icon, so the change of layer renders at once, without the
    // wait that applies to edits of the same layer.
    EXPECT_EQ(ctx.store().find<ExportPreviewCache>(cache)->layer, other);
}

TEST_F(ExportFrames, MixedSettingsAreReplacedWithOneDefault) {
    // The icon ends up with one setting and the other layer with two, so their lists differ and
    // count as mixed.
    const NodeId other = add(RectangleKind{}, 40, 0, 20, 20);
    ASSERT_TRUE(ui.engine.execute("export.add", Json{{"ids", {icon}}}));
    ASSERT_TRUE(ui.engine.execute("export.add", Json{{"ids", {other}}}));
    ASSERT_TRUE(ui.engine.execute("export.add", Json{{"ids", {other}}}));
    tab().selection = {icon, other};
    started();
    frame();
    EXPECT_TRUE(find("Export 2 layers")) << "the button still exports each layer's own settings";
    press("Replace mixed export settings");
    EXPECT_EQ(last().id, "node.set");
    // Both layers get the whole list replaced, so the second setting of the other layer is gone as
    // well.
    EXPECT_EQ(exports(icon), std::vector<ExportSetting>{export_default_setting()});
    EXPECT_EQ(exports(other), exports(icon));
}

// Nothing is selected here, so the section offers the page instead. The ids sent are the page's
// layers, which is just the icon.
TEST_F(ExportFrames, ThePageExportsAsPng) {
    started();
    frame();
    host->answers.push_back(dir / "page.png");
    press("Export page as PNG");
    ASSERT_FALSE(host->dialogs.empty());
    // Compares the last four characters of the suggested name, so the test does not depend on what
    // the page is called.
    EXPECT_EQ(host->dialogs.back().suggested.substr(host->dialogs.back().suggested.size() - 4), ".png");
    EXPECT_EQ(last().id, "file.export");
    EXPECT_EQ(args().at("ids"), Json::array({icon}));
    EXPECT_TRUE(std::filesystem::exists(dir / "page.png"));
}

}  // namespace
}  // namespace zelto::shell
