// The text-style preview runs the engine once per distinct request and ends once, in the first frame
// without a request.
#include <gtest/gtest.h>

#include "fixtures/keys_fixture.hpp"
#include "zelto/base/json.hpp"
#include "panels/right/design/typography/text_preview.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "current_tab_steps.hpp"

namespace zelto::shell {
namespace {

using test::KeysFixture;

// Each preview the engine shows raises the tab's revision once, and once more for the earlier
// preview it puts back; ending one raises it once.
struct PreviewFixture : KeysFixture {
    NodeId text = 0;
    void SetUp() override {
        KeysFixture::SetUp();
        TextData t;
        t.characters = "preview";
        text = add(t, 0, 0, 100, 20);
        engine_set_selection(ui.engine, {text});
    }
    // One frame: the request (when given), then the main layout's end of frame.
    void frame_with(std::optional<std::pair<std::string, Json>> request) {
        if (request) shell_text_preview(main_window_frame(ui), request->first, request->second);
        if (!std::exchange(ui.main_window.typography.text_preview_requested, false)) shell_text_preview_end(main_window_frame(ui));
    }
    double size() { return node(text).as<TextData>()->style.font_size; }
};

TEST_F(PreviewFixture, SameRequestRunsOnceAndLeavingEndsOnce) {
    const std::pair<std::string, Json> big{"text.style", Json{{"fontSize", 40}}};
    const std::pair<std::string, Json> bigger{"text.style", Json{{"fontSize", 50}}};
    const std::uint64_t r0 = tab().revision;
    for (int i = 0; i < 100; ++i) frame_with(big);
    EXPECT_EQ(tab().revision, r0 + 1);
    EXPECT_EQ(size(), 40);
    // Moving to the next size: once more (the first put back), no end in between.
    for (int i = 0; i < 5; ++i) frame_with(bigger);
    EXPECT_EQ(tab().revision, r0 + 3);
    EXPECT_EQ(size(), 50);
    // A number that differs only as 1 against 1.0 is another request.
    frame_with(std::pair<std::string, Json>{"text.style", Json{{"fontSize", 1}}});
    frame_with(std::pair<std::string, Json>{"text.style", Json{{"fontSize", 1.0}}});
    EXPECT_EQ(tab().revision, r0 + 7);
    frame_with(std::nullopt);
    frame_with(std::nullopt);
    EXPECT_EQ(tab().revision, r0 + 8);
    EXPECT_EQ(size(), 12);
    EXPECT_FALSE(ui.main_window.typography.text_preview);
    EXPECT_FALSE(tab().text_preview_base);
}

TEST_F(PreviewFixture, ADocumentChangeRunsItAgainAndFailuresRetryQuietly) {
    // While the engine holds the real document aside, the preview in force is asked for no more,
    // whatever the revision says.
    const std::pair<std::string, Json> big{"text.style", Json{{"fontSize", 40}}};
    frame_with(big);
    ASSERT_TRUE(tab().text_preview_base);
    ++tab().revision;
    const std::uint64_t held = tab().revision;
    frame_with(big);
    EXPECT_EQ(tab().revision, held);
    // Once it is put back (any other command), the same request runs again.
    engine_end_text_preview(tab());
    frame_with(big);
    EXPECT_TRUE(tab().text_preview_base);
    EXPECT_EQ(size(), 40);
    frame_with(std::nullopt);
    // With nothing selected the preview fails; it is asked for again next frame, without a word.
    engine_set_selection(ui.engine, {});
    const std::pair<std::string, Json> req{"text.style", Json{{"fontSize", 30}}};
    frame_with(req);
    frame_with(req);
    EXPECT_FALSE(ui.main_window.typography.text_preview);
    EXPECT_FALSE(ui.status);
    EXPECT_EQ(size(), 12);
    const std::uint64_t r = tab().revision;
    frame_with(std::nullopt);
    EXPECT_EQ(tab().revision, r);  // nothing in force, nothing to end
}

}  // namespace
}  // namespace zelto::shell
