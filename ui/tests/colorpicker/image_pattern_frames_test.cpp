// The popup's image and pattern paints in whole frames: choosing an image file (refused where the
// fill's command would be, failures said in the status line), the image rows (mode, rotation, sliders,
// presets) and the pattern rows (source, tile type, clamped numbers).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "colorpicker/popup_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "a11y/node.hpp"
#include "zelto/ui/actions/files.hpp"
#include "colorpicker/image_choice.hpp"
#include "colorpicker/paint_switch.hpp"
#include "colorpicker/presets.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

using test::ColorPopupFrames;

// Gives each test a scratch directory named after the process id, so test processes running side
// by side do not share files. The base SetUp runs first and the base TearDown last, with the
// directory living in between. image() and pattern() read the fill with std::get, which throws
// when the fill is of another kind, so a test has to establish the kind before it calls them.
struct PaintFrames : ColorPopupFrames {
    std::filesystem::path dir;
    void SetUp() override {
        ColorPopupFrames::SetUp();
        dir = std::filesystem::temp_directory_path() / ("zelto-cpf-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        ColorPopupFrames::TearDown();
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the path is handed to the popup.
    std::filesystem::path write(const std::string& name, const zelto::test::Bytes& bytes) {
        const auto p = dir / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    std::string status() { return ui.status ? ui.status->text : std::string(); }
    // Needs at least one logged command, since there is no last element to refer to in an empty
    // log.
    const LogEntry& last() { return engine_command_log(ui.engine).back(); }
    const ImagePaint& image() { return std::get<ImagePaint>(fill().kind); }
    const PatternPaint& pattern() { return std::get<PatternPaint>(fill().kind); }
    void type_into(std::string_view field, std::string_view text) {
        click_at(mid(widget(ui_id_child(ui_id(field), "field"))));
        type(text);
        enter();
    }
};

TEST_F(PaintFrames, ChoosingAnImageStoresItAndEveryFailureLeavesTheFill) {
    const zelto::test::Bytes png = zelto::test::png_header(30, 20);
    const auto good = write("photo.png", png), text = write("notes.png", zelto::test::text_bytes("not a picture"));
    // A copy, not a reference: fill() refers into the document, and a reference would be compared
    // with itself.
    const Paint red = fill();
    const std::size_t before = depth();
    struct Case {
        std::optional<std::filesystem::path> answer;  // none: the dialog is cancelled
        std::string says;
    };
    // A cancelled dialog, a file that exists but holds plain text despite its .png name, and a
    // path that was never written. The last two fail at different stages, decoding and reading, so
    // each has its own words.
    for (const Case& c : {Case{std::nullopt, ""}, Case{text, "not an image"}, Case{dir / "gone.png", "gone.png"}}) {
        // Clears the message of the previous case, so the text found below can only come from this
        // click.
        ui.status.reset();
        host->answers.push_back(c.answer);
        click_named("Image");
        EXPECT_EQ(fill(), red) << c.says;
        EXPECT_EQ(depth(), before);
        // A failed choice must not leave image bytes behind in the document either.
        EXPECT_TRUE(tab().document->image_index->empty());
        if (!c.says.empty()) {
            EXPECT_NE(status().find(c.says), std::string::npos) << status();
        }
    }
    // All three clicks got as far as the dialog, so the two failures arose from the chosen file
    // and not from an earlier refusal.
    ASSERT_EQ(host->dialogs.size(), 3u);
    EXPECT_EQ(host->dialogs[0].title, "Choose image");
    EXPECT_EQ(host->dialogs[0].extensions, shell_image_extensions());

    host->answers.push_back(good);
    click_named("Image");
    ASSERT_TRUE(std::holds_alternative<ImagePaint>(fill().kind));
    // The key is computed from the file's bytes; the name photo.png plays no part in it.
    EXPECT_EQ(image().image, cp_image_key(png));
    EXPECT_EQ(image().scale_mode, ScaleMode::fill);
    EXPECT_EQ(tab().document->image_index->at(image().image).width, 30u);
    // Storing the image and changing the fill together make a single undo step, under the same
    // label as a typed colour.
    EXPECT_EQ(depth(), before + 1);
    EXPECT_EQ(newest(), "Set fill");
}

TEST_F(PaintFrames, AnImageChoiceIsRefusedWhereTheFillCommandWouldBe) {
    // The preview shows the tab's own document and page, so nothing differs but the state of being
    // in a preview, and that alone makes the command fail.
    tab().version_preview = VersionPreview{"v1", "Version", 0, {}, tab().document, tab().page};
    frame();
    const auto refused = ui.engine.execute("fill.set", Json{{"ids", {rect}}, {"index", 0}, {"color", "#00FF00"}});
    // error() may only be read from a failed result, so the test stops here if the command went
    // through.
    ASSERT_FALSE(refused);
    // This file would be accepted outside a preview, so an unchanged fill can only be due to the
    // refusal.
    host->answers.push_back(write("photo.png", zelto::test::png_header(4, 4)));
    click_named("Image");
    EXPECT_TRUE(host->dialogs.empty()) << "refused before the dialog";
    EXPECT_EQ(status(), cmd_error_fmt(refused.error())) << "in the command's own words";
    EXPECT_TRUE(tab().document->image_index->empty());
    EXPECT_TRUE(std::holds_alternative<SolidPaint>(fill().kind));
}

TEST_F(PaintFrames, ImageModeRotationAndSliders) {
    ImagePaint img;
    img.image = "img-test";
    // These fields are set away from their defaults so that a mode switch that rebuilt the paint
    // would show up as a lost value.
    img.scale = 2;
    img.crop = Affine{0.5, 0, 0, 0.5, 0.1, 0.2};
    img.filters.exposure = 0.25f;
    Paint p{img};
    p.opacity = 0.5f;
    set_fill(p);
    // Read after set_fill, so the counts below cover only what the clicks and the drag add.
    const std::size_t before = depth();

    // "Tile" keeps the crop, scale, rotation and adjustments.
    click_named("Fill");
    // A drop-down is found by the value it shows, so the click on "Fill" opened the menu and this
    // one picks from it. The two clicks together make one step.
    click_named("Tile");
    EXPECT_EQ(image().scale_mode, ScaleMode::tile);
    EXPECT_EQ(image().crop, img.crop);
    EXPECT_EQ(image().scale, 2);
    EXPECT_EQ(image().filters, img.filters);
    EXPECT_EQ(fill().opacity, 0.5f);
    EXPECT_EQ(depth(), before + 1);

    // Four quarter turns come back to 0, each its own step.
    for (int i = 1; i <= 4; ++i) {
        click_named("Rotate 90°");
        // Rotation counts quarter turns, not degrees: the four clicks give 1, 2, 3 and then 0.
        EXPECT_EQ(image().rotation, i % 4);
    }
    EXPECT_EQ(depth(), before + 5);

    // A drag on the exposure slider applies live and leaves one step "Color".
    // The bar's hit area reaches 4 past the bar.
    const UiRect hit = widget(ui_id("cp_adjust", "Exposure"));
    const float y = (hit.y0 + hit.y1) / 2, x0 = hit.x0 + 4;
    press({x0 + 60, y});
    // Moves the held pointer from 60 to 100 along the bar in steps of 10.
    for (int i = 1; i <= 4; ++i) drag_to({x0 + 60 + 10.0f * static_cast<float>(i), y});
    const float live = image().filters.exposure;
    EXPECT_GT(live, 0.25f) << "the fill follows the drag";
    EXPECT_EQ(depth(), before + 5);
    // 400 lies far beyond the end of a bar inside a popup 240 wide, so the value has to be clamped
    // rather than extrapolated.
    drag_to({x0 + 400, y});
    release({x0 + 400, y});
    EXPECT_EQ(image().filters.exposure, 1.0f) << "the slider stops at 1";
    // One step for the mode, four for the turns and one for the whole drag, added only at the
    // release.
    EXPECT_EQ(depth(), before + 6);
    EXPECT_EQ(newest(), "Color");
    EXPECT_FALSE(tab().gesture);
}

TEST_F(PaintFrames, PresetsApplyResetSaveAndName) {
    ImagePaint img;
    img.image = "img-test";
    // Taken from the preset table instead of written out, so the match with "Warm" does not depend
    // on the preset's exact numbers.
    img.filters = *cp_image_preset_filters("warm", {});
    set_fill(Paint{img});
    ASSERT_TRUE(node_named("Warm")) << "the preset row names the matching built-in";
    ASSERT_FALSE(node_named("Reset")->disabled);

    // On a layer's fill Reset runs the engine's adjustment with the preset.
    click_named("Reset");
    EXPECT_EQ(last().id, "image.adjust");
    EXPECT_EQ(last().args, (Json{{"ids", {rect}}, {"target", "fill"}, {"index", 0}, {"preset", "reset"}}));
    EXPECT_EQ(image().filters, ImageFilters{});
    frame();
    EXPECT_TRUE(node_named("No preset"));
    EXPECT_TRUE(node_named("Reset")->disabled);

    // "Save as preset…" starts naming with the next number; a blank name keeps the row.
    click_named("No preset");
    click_named("Save as preset…");
    // The text kept under this id is also the sign that naming is in progress: while it exists the
    // name row is shown, and a successful save removes it.
    const UiId name_id = ui_id("cp_preset_name");
    EXPECT_EQ(ui_mem_get_string(ctx, name_id), "Preset 1");
    ui_mem_set_string(ctx, name_id, "   ");
    frame();
    click_named("Save");
    EXPECT_EQ(ui_mem_get_string(ctx, name_id), "   ");
    // The newest entry is still the reset, so a name of spaces alone ran no save command.
    EXPECT_NE(last().id, "image.savePreset");
    ui_mem_set_string(ctx, name_id, "  Sunny  ");
    frame();
    click_named("Save");
    EXPECT_EQ(last().id, "image.savePreset");
    // The spaces around the name are trimmed before the command runs.
    EXPECT_EQ(last().args->at("name"), "Sunny");
    EXPECT_FALSE(ui_mem_get_string(ctx, name_id)) << "naming ended";
    frame();
    // The row looks for a preset equal to the paint's adjustments, so saving them is enough to
    // change "No preset" to the new name.
    EXPECT_TRUE(node_named("Sunny")) << "the saved preset matches the paint";
}

TEST_F(PaintFrames, PatternNeedsASourceThenItsRowsEditIt) {
    // The rectangle being painted does not count as something to tile, so there is no source yet
    // and the fill stays solid.
    click_named("Pattern");
    EXPECT_EQ(status(), "Add a layer or component to tile first");
    EXPECT_TRUE(std::holds_alternative<SolidPaint>(fill().kind));

    const NodeId star = add(StarKind{}, 100, 10, 20, 20);
    // The source row shows the layer's name, and a distinct one lets the test find it.
    doc_node_mut(doc_mut(tab()), star).value()->name = "Tile me";
    frame();
    click_named("Pattern");
    ASSERT_TRUE(std::holds_alternative<PatternPaint>(fill().kind));
    EXPECT_EQ(pattern().source, star);
    frame();
    EXPECT_TRUE(node_named("Tile me"));

    // The cases run in order on the same paint and build on each other, so scale and gap_x are the
    // values expected after each entry, including the one that was not typed into.
    struct Case {
        std::string_view field, typed;
        double scale, gap_x;
    };
    // Scale is held to 0.01 through 100 and the gap to 0 through 10000, so 0 becomes 0.01, 50000
    // becomes 100, -5 becomes 0 and 20000 becomes 10000.
    for (const Case& c : {Case{"cp_pattern_scale", "0", 0.01, 0}, Case{"cp_pattern_scale", "50000", 100, 0},
                          Case{"cp_pattern_gap_x", "-5", 100, 0}, Case{"cp_pattern_gap_x", "20000", 100, 10000}}) {
        const std::size_t before = depth();
        type_into(c.field, c.typed);
        EXPECT_DOUBLE_EQ(pattern().scale, c.scale) << c.typed;
        EXPECT_DOUBLE_EQ(pattern().spacing.x, c.gap_x) << c.typed;
        // -5 is clamped to 0, which the gap already is, so nothing changes and no step is added.
        EXPECT_EQ(depth(), before + (c.typed == "-5" ? 0 : 1)) << "a typed value is its own step";
    }

    // "Grid" is the tile type a new pattern starts with and the value the drop-down shows, so this
    // click opens its menu.
    click_named("Grid");
    click_named("Vertical hex");
    EXPECT_EQ(pattern().tile, PatternTile::verticalHex);

    // Deleting the source does not touch the fill. The paint keeps the id, and the row reports
    // that no layer answers to it.
    ASSERT_TRUE(ui.engine.execute("edit.delete", Json{{"ids", {star}}}));
    frame();
    EXPECT_TRUE(node_named("Missing layer"));
    EXPECT_EQ(pattern().source, star) << "kept until another is chosen";
}

}  // namespace
}  // namespace zelto::shell
