// The text-style preview runs the engine once per distinct request and ends once, in the first frame
// without a request.
#include <gtest/gtest.h>

#include "fixtures/keys_fixture.hpp"
#include "zelto/ui/canvas/text_style_preview.hpp"
#include "zelto/ui/shell/state.hpp"

namespace zelto::shell {
namespace {

using test::KeysFixture;

struct Counts {
    int previews = 0;
    int ends = 0;
    bool fail = false;
};
Counts* g_counts = nullptr;

struct PreviewFixture : KeysFixture {
    Counts counts;
    void SetUp() override {
        KeysFixture::SetUp();
        g_counts = &counts;
        ui.engine.local_commands.push_back({"text.preview", "Preview", "{}", [](Engine&, const Json&) -> CmdResult {
            ++g_counts->previews;
            if (g_counts->fail) return std::unexpected(CmdError::message("no text selected"));
            return Json::object();
        }, false});
        ui.engine.local_commands.push_back({"text.endPreview", "End preview", "{}", [](Engine&, const Json&) -> CmdResult {
            ++g_counts->ends;
            return Json::object();
        }, false});
    }
    void TearDown() override { g_counts = nullptr; }
    // One frame: the request (when given), then the main layout's end of frame.
    void frame_with(std::optional<std::pair<std::string, Json>> request) {
        if (request) shell_text_preview(ui, request->first, request->second);
        if (!std::exchange(ui.window.text_preview_requested, false)) shell_text_preview_end(ui);
    }
};

TEST_F(PreviewFixture, SameRequestRunsOnceAndLeavingEndsOnce) {
    const std::pair<std::string, Json> inter{"text.font", Json{{"family", "Inter"}}};
    const std::pair<std::string, Json> noto{"text.font", Json{{"family", "Noto Sans"}}};
    for (int i = 0; i < 100; ++i) frame_with(inter);
    EXPECT_EQ(counts.previews, 1);
    // Moving to the next font: once more, no end in between.
    for (int i = 0; i < 5; ++i) frame_with(noto);
    EXPECT_EQ(counts.previews, 2);
    EXPECT_EQ(counts.ends, 0);
    // A number that differs only as 1 against 1.0 is another request.
    frame_with(std::pair<std::string, Json>{"text.size", Json(1)});
    frame_with(std::pair<std::string, Json>{"text.size", Json(1.0)});
    EXPECT_EQ(counts.previews, 4);
    frame_with(std::nullopt);
    frame_with(std::nullopt);
    EXPECT_EQ(counts.ends, 1);
    EXPECT_FALSE(ui.window.text_preview);
}

TEST_F(PreviewFixture, ADocumentChangeRunsItAgainAndFailuresRetryQuietly) {
    const std::pair<std::string, Json> req{"text.font", Json{{"family", "Inter"}}};
    frame_with(req);
    ++tab().revision;  // a collaborator's edit, the real document not held aside
    frame_with(req);
    EXPECT_EQ(counts.previews, 2);
    counts.fail = true;
    ++tab().revision;
    frame_with(req);
    frame_with(req);
    EXPECT_EQ(counts.previews, 4);  // a failed preview is tried again next frame
    EXPECT_FALSE(ui.window.text_preview);
    EXPECT_FALSE(ui.window.status);
    frame_with(std::nullopt);
    EXPECT_EQ(counts.ends, 0);  // nothing in force, nothing to end
}

}  // namespace
}  // namespace zelto::shell
