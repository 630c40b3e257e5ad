// Saves and exports refused before anything is written: a path that names a folder, a save over the
// document's own file that another program changed, a scale outside the export's range, and an SVG of a
// layer too far out to keep its size; a failed write names the file asked for.
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "file_test_support.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using test::args_of;

struct SaveExportRefusals : test::FileFixture {
    std::size_t files_in_folder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.dir), fs::directory_iterator()));
    }
};

TEST_F(SaveExportRefusals, APathThatNamesAFolderIsRefusedAndNothingIsWritten) {
    run("file.new", args_of({{"name", "Plan"}}));
    make_rect();
    fs::create_directory(p("sub"));
    const std::string must_name = "`path` must name a file";
    struct Case {
        std::string path;
        std::string refusal;
    };
    for (const char* command : {"file.saveAs", "file.save"}) {
        for (const Case& c : std::vector<Case>{
                 {p("."), must_name},
                 {p(".."), must_name},
                 {p("sub/."), must_name},
                 {p("sub/"), must_name},
                 {p("sub"), fmt::format("`path` names a folder ({}): name a file in it", p("sub"))},
             }) {
            EXPECT_EQ(err(command, args_of({{"path", c.path}})), fmt::format("invalid parameters for `{}`: {}", command, c.refusal))
                << command << " " << c.path;
            EXPECT_FALSE(tab().file) << command << " " << c.path;
            EXPECT_EQ(files_in_folder(), 1U) << command << " " << c.path << ": something was written";
            EXPECT_TRUE(fs::is_empty(p("sub"))) << command << " " << c.path;
        }
    }
    EXPECT_EQ(run("file.saveAs", args_of({{"path", p("sub/plan")}}))["path"], p("sub/plan.zelto"));
}

// A key the command doesn't take is refused before it runs: the export or save was written and the call
// refused after it.
TEST_F(SaveExportRefusals, AnUnknownKeyIsRefusedBeforeAnythingIsWritten) {
    run("file.new", args_of({{"name", "Plan"}}));
    const NodeId r = make_rect();
    run("export.add", args_of({{"ids", test::ids({r})}}));
    run("node.create", args_of({{"type", "frame"}, {"x", 100}, {"width", 40}, {"height", 40}}));
    run("variable.createCollection", args_of({{"name", "Colours"}}));
    struct Case {
        const char* command;
        Json args;
    };
    for (const Case& c : std::vector<Case>{
             {"file.export", args_of({{"ids", test::ids({r})}, {"path", p("out.png")}})},
             {"file.exportSvg", args_of({{"ids", test::ids({r})}, {"path", p("out.svg")}})},
             {"file.exportFramesPdf", args_of({{"path", p("frames.pdf")}})},
             {"file.exportLayers", args_of({{"ids", test::ids({r})}, {"dir", p("layers")}})},
             {"variable.export", args_of({{"path", p("variables.json")}})},
             {"file.save", args_of({{"path", p("plan.zelto")}})},
             {"file.saveAs", args_of({{"path", p("plan.zelto")}})},
         }) {
        const DocPtr before = tab().document;
        const auto file = tab().file;
        const std::size_t effects = e.effects().size();
        Json bogus = c.args;
        bogus["bogusKey"] = 1;
        EXPECT_EQ(err(c.command, bogus), fmt::format("invalid parameters for `{}`: unknown key `bogusKey`", c.command));
        EXPECT_EQ(files_in_folder(), 0U) << c.command << ": something was written";
        EXPECT_EQ(tab().document, before) << c.command;
        EXPECT_EQ(tab().file, file) << c.command;
        EXPECT_EQ(e.effects().size(), effects) << c.command;
        // As given, it writes its file.
        ASSERT_TRUE(e.execute(c.command, c.args)) << c.command;
        EXPECT_EQ(files_in_folder(), 1U) << c.command;
        for (const auto& entry : std::vector<fs::directory_entry>(fs::directory_iterator(folder.dir), fs::directory_iterator()))
            fs::remove_all(entry.path());
    }
}

// Saved as its own file again after another program saved it, the document is refused as a save is,
// and written when told to overwrite.
TEST_F(SaveExportRefusals, SaveAsOverItsOwnFileChangedOnDiskAsksFirst) {
    const std::string plan = p("plan.zelto");
    run("file.new", args_of({{"name", "Plan"}}));
    make_rect();
    run("file.saveAs", args_of({{"path", plan}}));
    {
        Engine other;
        ASSERT_TRUE(other.execute("file.open", args_of({{"path", plan}})));
        const NodeId id = doc_node(*other.active_tab()->document, other.active_tab()->page)->children.at(0);
        ASSERT_TRUE(other.execute("node.set", args_of({{"id", id}, {"name", "Renamed elsewhere"}})));
        ASSERT_TRUE(other.execute("file.save", Json::object()));
    }
    make_rect();
    const auto theirs = file_read(plan);
    ASSERT_TRUE(theirs);
    e.trim_effects(0);
    EXPECT_EQ(err("file.saveAs", args_of({{"path", plan}})),
              fmt::format("command `file.saveAs` is not available right now: {} changed on disk since it was opened or "
                          "last saved here: save this document under another path (Save as), or pass force: true to "
                          "overwrite the change",
                          plan));
    EXPECT_EQ(file_read(plan), theirs) << "the other program's save stays";
    EXPECT_EQ(effect_names(), std::vector<std::string>{"dialog.saveAs"});
    // Without the extension, the same file.
    EXPECT_NE(err("file.saveAs", args_of({{"path", p("plan")}})), "ok");
    EXPECT_EQ(file_read(plan), theirs);
    run("file.saveAs", args_of({{"path", plan}, {"force", true}}));
    EXPECT_NE(file_read(plan), theirs);
    EXPECT_EQ(run("file.saveAs", args_of({{"path", plan}}))["path"], plan) << "saved here, the next one needs no look";
}

TEST_F(SaveExportRefusals, AnExportScaleOutsideItsRangeIsRefused) {
    run("file.new", args_of({{"name", "Plan"}}));
    const NodeId r = make_rect();
    for (const double scale : {0.0, -1.0, 5e-324, 0.009, 64.5, 1e308}) {
        EXPECT_EQ(err("file.export", args_of({{"ids", ids({r})}, {"scale", scale}, {"path", p("out.png")}})),
                  "invalid parameters for `file.export`: `scale` must be from 0.01 to 64")
            << scale;
        EXPECT_FALSE(fs::exists(p("out.png"))) << scale;
    }
    for (const double scale : {0.01, 64.0})
        EXPECT_TRUE(run("file.export", args_of({{"ids", ids({r})}, {"scale", scale}})).contains("data")) << scale;
}

// Inside a frame near the origin, a layer placed at 1e308 has lost its size in the digits of its place:
// its SVG would open empty.
TEST_F(SaveExportRefusals, AnSvgOfALayerTooFarOutToKeepItsSizeIsRefused) {
    run("file.new", args_of({{"name", "Plan"}}));
    const NodeId frame =
        run("frame.create", args_of({{"x", 0}, {"y", 0}, {"width", 200}, {"height", 200}}))["id"].get<NodeId>();
    const NodeId far = run("node.create", args_of({{"type", "rectangle"}, {"x", 1e308}, {"y", 0}, {"width", 100},
                                                   {"height", 50}, {"parent", frame}}))["id"].get<NodeId>();
    EXPECT_EQ(err("file.export", args_of({{"ids", ids({far})}, {"format", "svg"}, {"path", p("far.svg")}})),
              "the layers lie too far from the origin (at x 1e+308, y 0) for their size to be kept: move them nearer "
              "to export them as SVG");
    EXPECT_FALSE(fs::exists(p("far.svg")));
    // Far out on the page, the layer is moved back for its file and keeps its size.
    const NodeId alone = run("node.create", args_of({{"type", "rectangle"}, {"x", 1e308}, {"y", 0}, {"width", 100},
                                                     {"height", 50}}))["id"].get<NodeId>();
    run("file.export", args_of({{"ids", ids({alone})}, {"format", "svg"}, {"path", p("alone.svg")}}));
    const auto svg = file_read(p("alone.svg"));
    ASSERT_TRUE(svg);
    EXPECT_NE(std::string(svg->begin(), svg->end()).find("width=\"100\" height=\"50\""), std::string::npos);
}

}  // namespace
}  // namespace zelto
