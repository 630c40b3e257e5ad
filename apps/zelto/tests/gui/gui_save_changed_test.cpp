// A file another program saved while it was open here is not written over by Ctrl+S: the program says why
// and asks where to save instead (the file chooser, answered by a stand-in), the other program's save stays
// on disk and this window's work goes where the chooser said.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "gui_chooser_stand_in.hpp"
#include "gui_window_fixture.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

// The names of every layer of the native file at `path`; none when it doesn't read.
std::set<std::string> saved_layer_names(const fs::path& path) {
    std::set<std::string> out;
    auto bytes = file_read(path.string());
    if (!bytes) return out;
    auto file = file_open_native(std::move(*bytes));
    if (!file) return out;
    for (const auto& [id, record] : file->document.nodes) out.insert(record->name);
    return out;
}

class SaveOverChange : public Window {
protected:
    ChooserStandIn chooser;  // before the program starts, so it inherits the PATH
    test::TempDir files{"zelto-save-changed"};
};

TEST_F(SaveOverChange, CtrlSOfAFileAnotherProgramChangedAsksWhereAndKeepsTheOtherSave) {
    if (!started()) return;
    const fs::path file = files.path / "changed.zelto";
    app().execute("file.saveAs", Json{{"path", file.string()}});
    app().execute("node.set", Json{{"ids", {fixture_["rect"]}}, {"name", "from-A"}});
    // Another program opens the same file, renames the layer and saves.
    auto bytes = file_read(file.string());
    ASSERT_TRUE(bytes);
    auto other = file_open_native(std::move(*bytes));
    ASSERT_TRUE(other);
    Node* layer = doc_node_mut_opt(other->document, fixture_["rect"].get<NodeId>());
    ASSERT_NE(layer, nullptr);
    layer->name = "from-B";
    auto theirs = file_save_native(other->document, std::nullopt, other->versions, other->branches);
    ASSERT_TRUE(theirs);
    ASSERT_TRUE(file_write_atomic(file.string(), *theirs));

    ZELTO_STEP(keyboard_to_canvas());
    // Asked where, the window says why, naming the file; a cancelled chooser leaves the other's save be.
    const std::string why = "changed.zelto changed on disk since it was opened or saved here: save your version as "
                            "another file, so neither is lost";
    chord({"Control_L"}, "s");
    EXPECT_TRUE(app().frames_until([&] { return app().call("ui.inspect")["toast"] == why; }, std::chrono::seconds(60), 5))
        << "no sentence said why Ctrl+S asked: " << app().call("ui.inspect")["toast"];
    (void)app().screenshot("save_changed_asks_why");
    EXPECT_TRUE(saved_layer_names(file).contains("from-B"));
    const fs::path mine = files.path / "mine.zelto";
    chooser.answer(mine);
    chord({"Control_L"}, "s");
    ASSERT_TRUE(app().frames_until([&] { return fs::exists(mine); }, std::chrono::seconds(60), 5))
        << "Ctrl+S asked nowhere to save: " << app().call("ui.inspect")["lastError"];
    // The tab is the file saved as now.
    EXPECT_TRUE(app().frames_until(
        [&] { return app().call("app.title").get<std::string>().find("mine") != std::string::npos; },
        std::chrono::seconds(30), 2))
        << app().call("app.title");
    (void)app().screenshot("save_changed_saved_elsewhere");
    EXPECT_TRUE(saved_layer_names(file).contains("from-B")) << "the other program's save was written over";
    EXPECT_FALSE(saved_layer_names(file).contains("from-A"));
    const std::set<std::string> ours = saved_layer_names(mine);
    EXPECT_TRUE(ours.contains("from-A"));
    EXPECT_FALSE(ours.contains("from-B"));
}

}  // namespace
}  // namespace zelto::gui_test
