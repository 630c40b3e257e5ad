// The export dialog: presets, the layers it works on, the files it names and what a choice runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "dialogs/dialog_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/export_jobs.hpp"
#include "actions/export.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

using test::DialogFrames;

TEST(ExportDialog, SevenPresets) {
    PrintSettings print;
    print.bleed = 9;
    print.cmyk = true;
    const auto presets = export_presets(print);
    const char* labels[] = {"PNG @1x", "PNG @2x", "PNG @3x", "JPG @2x", "WebP @2x", "SVG", "PDF"};
    for (std::size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(export_preset_label(presets[i]), labels[i]);
        EXPECT_EQ(presets[i].print, print);
        EXPECT_TRUE(presets[i].suffix.empty());
        EXPECT_TRUE(presets[i].contentsOnly && presets[i].svgSimplifyStroke);
        EXPECT_EQ(presets[i].svgOutlineText, presets[i].format != ExportFormat::svg) << "an SVG's texts stay text";
        EXPECT_FALSE(presets[i].includeBoundingBox || presets[i].svgIdAttribute);
    }
    // A file name from the first layer with the preset's suffix; "Export" when that layer is gone.
    Document doc = new_empty_document("D");
    const NodeId card = *doc_create_node(doc, doc.pages.front(), RectangleKind{}, "Card", 0, 0, 10, 10);
    const NodeId cards[] = {card}, gone[] = {NodeId{999999}};
    EXPECT_EQ(export_file_name(doc, cards, presets[1], "Export"), "Card@2x.png");
    EXPECT_EQ(export_file_name(doc, cards, presets[6], "Export"), "Card.pdf");
    EXPECT_EQ(export_file_name(doc, gone, presets[5], "Export"), "Export.svg");
    // Print options go with a PDF only.
    EXPECT_EQ(export_file_args(cards, presets[1], "/x/a.png"),
              (Json{{"ids", {static_cast<std::uint64_t>(card)}}, {"format", "png"}, {"path", "/x/a.png"},
                    {"size", {{"by", "scale"}, {"value", 2.0}}}}));
    const Json pdf = export_file_args(cards, presets[6], "/x/a.pdf");
    EXPECT_EQ(pdf["bleed"], 9.0);
    EXPECT_EQ(pdf["cmyk"], true);
    EXPECT_EQ(pdf["format"], "pdf");
}

TEST(ExportDialog, LayersCountedOnceWhateverTheirSettings) {
    ExportSetting png, svg, pdf;
    svg.format = ExportFormat::svg;
    pdf.format = ExportFormat::pdf;
    const std::vector<ExportJob> one{{png, "a.png", 7}, {svg, "a.svg", 7}, {pdf, "a.pdf", 7}};
    EXPECT_EQ(export_count_layers(one), 1u);
    const std::vector<ExportJob> two{{png, "a.png", 7}, {png, "b.png", 8}, {svg, "a.svg", 7}};
    EXPECT_EQ(export_count_layers(two), 2u);
    EXPECT_EQ(export_count_layers({}), 0u);
}

TEST(ExportDialog, WholeFileStatus) {
    EXPECT_EQ(export_fig_status("a.fig", Json{{"warnings", {"x", "y"}}}), "Exported a.fig; 2 kinds of content were left out");
    EXPECT_EQ(export_fig_status("a.fig", Json{{"warnings", {"x"}}}), "Exported a.fig; 1 kind of content was left out");
    EXPECT_EQ(export_fig_status("a.fig", Json{{"warnings", Json::array()}}), "Exported a.fig");
    EXPECT_EQ(export_fig_status("", Json::object()), "Exported ");
}

TEST_F(DialogFrames, LayersForOneFileAndForTheirOwnSettings) {
    // Without a selection: the page's top-level layers as one file; none has settings.
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10);
    const NodeId frame_id = add(FrameKind{}, 20, 0, 50, 50);
    const NodeId inner = add(RectangleKind{}, 25, 5, 10, 10, frame_id);
    EXPECT_EQ(export_one_file_layers(tab()), (std::vector<NodeId>{a, frame_id}));
    EXPECT_TRUE(export_settings_layers(tab()).empty());
    // Settings found under the page in depth-first order; two settings on one layer make two jobs.
    ExportSetting png, svg;
    svg.format = ExportFormat::svg;
    doc_node_mut_opt(doc_mut(tab()), inner)->set_exports({png, svg});
    doc_node_mut_opt(doc_mut(tab()), a)->set_exports({png});
    EXPECT_EQ(export_settings_layers(tab()), (std::vector<NodeId>{a, inner}));
    EXPECT_EQ(file_export_jobs(*tab().document, export_settings_layers(tab())).size(), 3u);
    // A selection is both lists.
    tab().selection = {inner};
    EXPECT_EQ(export_one_file_layers(tab()), (std::vector<NodeId>{inner}));
    EXPECT_EQ(export_settings_layers(tab()), (std::vector<NodeId>{inner}));
}

TEST_F(DialogFrames, ChoicesRunTheirExports) {
    // An empty page: a preset has nothing to export and the dialog closes.
    ui.main_window.dialogs.export_open = true;
    EXPECT_TRUE(press("PNG @1x", "###export"));
    EXPECT_FALSE(ui.main_window.dialogs.export_open);
    ASSERT_TRUE(ui.status.has_value());
    EXPECT_EQ(ui.status->text, "Nothing to export");

    // With a layer: the save dialog suggests its name, and the file is written there.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("dialog_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Cleanup {
        std::filesystem::path p;
        ~Cleanup() { std::filesystem::remove_all(p); }
    } cleanup{dir};
    const NodeId card = add(RectangleKind{}, 0, 0, 40, 20);
    doc_node_mut_opt(doc_mut(tab()), card)->name = "Card";
    ui.main_window.dialogs.export_open = true;
    host->answers.push_back(dir / "card.png");
    host->dialogs.clear();
    EXPECT_TRUE(press("PNG @2x", "###export"));
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].suggested, "Card@2x.png");
    EXPECT_EQ(host->dialogs[0].extensions, (std::vector<std::string>{"png"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "card.png"));
    EXPECT_EQ(ui.status->text, "Exported card.png");
    EXPECT_FALSE(ui.main_window.dialogs.export_open);

    // The layer's own two settings: a folder is asked for and both files go into it.
    ASSERT_TRUE(engine_execute(ui.engine, "export.add", Json{{"ids", {card}}}));
    ASSERT_TRUE(engine_execute(ui.engine, "export.add", Json{{"ids", {card}}}));
    ui.main_window.dialogs.export_open = true;
    host->answers.push_back(dir);
    host->dialogs.clear();
    EXPECT_TRUE(press("Export 1 layer", "###export"));
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_TRUE(host->dialogs[0].folder_chooser);
    EXPECT_TRUE(std::filesystem::exists(dir / "Card.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Card@2x.png"));
    EXPECT_EQ(ui.status->text, "Exported 2 files");

    // A cancelled save dialog exports nothing but still closes.
    ui.main_window.dialogs.export_open = true;
    host->dialogs.clear();
    EXPECT_TRUE(press(".fig (experimental)", "###export"));
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].suggested, "Menu.fig");
    EXPECT_FALSE(ui.main_window.dialogs.export_open);
}

}  // namespace
}  // namespace zelto::shell
