// The variables window's export and import: the suggested file name, the toasts, and a dialog path
// that is not UTF-8 refused before any command runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/shell_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/state.hpp"
#include "variables/parts.hpp"
#include "zelto/base/path_text.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

// Each test runs export_variables_to_file against a scripted file dialog: an entry queued in
// host->answers is what the dialog returns, and host->dialogs keeps what the dialog was asked for.
// SetUp first gives the document a collection with one number variable, so that an export has
// content to write. The tests then read the outcome from the scratch folder, the status toast and
// the engine's command count.
struct VariablesFiles : test::ShellFixture {
    zelto::test::TempDir scratch{"zelto-vars-files"};
    const std::filesystem::path& dir = scratch.path;
    void SetUp() override {
        test::ShellFixture::SetUp();
        auto c = engine_execute(ui.engine, "variable.createCollection", Json{{"name", "Brand"}, {"modes", Json::array({"Light"})}});
        ASSERT_TRUE(c);
        ASSERT_TRUE(engine_execute(ui.engine, "variable.create", Json{{"collection", (*c)["id"]}, {"name", "Gap"}, {"type", "number"}}));
    }
    // No status reads as an empty string, so a missing toast fails the comparison and the empty
    // status is never dereferenced.
    std::string toast() { return ui.status ? ui.status->text : std::string(); }
};

TEST_F(VariablesFiles, ExportSuggestsASafeNameAndSaysWhatItWrote) {
    struct Case {
        std::string document, format, suggested_end;
    };
    const Case cases[] = {{"Brand", "css", "Brand.variables.css"},
                          {"a/../b", "json", "a_.._b.variables.json"},  // a name never points into a folder
                          {"..", "json", "variables.variables.json"}};
    for (const Case& c : cases) {
        doc_mut(tab()).name = c.document;
        const auto file = dir / ("out." + c.format);
        host->answers.push_back(file);
        export_variables_to_file(main_window_frame(ui), c.format);
        ASSERT_FALSE(host->dialogs.empty());
        // Only the end is compared, so text in front of the file name does not matter. Slashes
        // turn into underscores, and a document named ".." gets the plain name "variables".
        EXPECT_TRUE(host->dialogs.back().suggested.ends_with(c.suggested_end)) << host->dialogs.back().suggested;
        EXPECT_EQ(host->dialogs.back().extensions, std::vector<std::string>{c.format});
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(toast(), "Exported out." + c.format);
    }
    // A cancelled dialog runs nothing.
    const std::size_t n = engine_command_count(ui.engine);
    host->answers.push_back(std::nullopt);
    export_variables_to_file(main_window_frame(ui), "json");
    EXPECT_EQ(engine_command_count(ui.engine), n);
}

TEST_F(VariablesFiles, APathThatIsNotUtf8IsRefusedBeforeAnyCommand) {
    const std::size_t n = engine_command_count(ui.engine);
    // The byte 0xff cannot occur in UTF-8. The escape stops at the dot, which is not a hex digit.
    host->answers.push_back(dir / std::string("bad\xff.json"));
    export_variables_to_file(main_window_frame(ui), "json");
    EXPECT_EQ(engine_command_count(ui.engine), n);
    EXPECT_EQ(toast(), kPathNotUtf8);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "nothing is written under another name";
}

}  // namespace
}  // namespace zelto::shell
