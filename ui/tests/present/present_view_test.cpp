// The presentation surface and its hosts: toolbar codes, the view's own keys, links and controllers.
#include "zelto/ui/present/view.hpp"

#include <gtest/gtest.h>

#include "player/player_fixture.hpp"
#include "actions/open_link.hpp"
#include "zelto/ui/player/layout.hpp"
#include "zelto/ui/present/hosts.hpp"
#include "zelto/ui/state/shell_host.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto::shell {
namespace {

// These tests call the presentation functions directly on a PresentState built by present_new,
// without drawing a frame, and then read the state's fields back. The key tests pass presses to
// present_builtin_key against a small document of three frames. The link and controller tests put
// a stub host on the other side, which records the links it is given and reports whatever button
// mask a test sets. Work between the surface and its host waits in lists on the state,
// urls_to_open and queued_key_names.
TEST(PresentToolbar, ButtonsFromTheRightEdge) {
    std::vector<std::pair<std::string_view, std::uint8_t>> window, pane;
    for (const auto& b : present_toolbar_buttons(false)) window.emplace_back(b.label, b.code);
    for (const auto& b : present_toolbar_buttons(true)) pane.emplace_back(b.label, b.code);
    // The pairs are compared in order, so moving a button fails as surely as renumbering it. A
    // code belongs to the action and not to the position: Restart is 3 in both toolbars although
    // its place differs.
    EXPECT_EQ(window, (std::vector<std::pair<std::string_view, std::uint8_t>>{
                          {"Close", 2}, {"Restart", 3}, {"Options", 5}, {"Comments", 7}, {"Inspect", 8}}));
    EXPECT_EQ(pane, (std::vector<std::pair<std::string_view, std::uint8_t>>{{"Close preview", 2}, {"Present", 4}, {"Restart", 3}}));
}

// B lies to the right of A on the same row and C below them, which gives the order A, B, C.
// Members initialise in declaration order, so the frames have to stay above the state that starts
// on a.
struct PresentKeys : ::testing::Test, test::PlayerDoc {
    NodeId a = frame("A", 0, 0), b = frame("B", 500, 0), c = frame("C", 0, 400);
    PresentState s = present_new(a, engine_build_services());
    void SetUp() override { present_sync_document(s, shared(), 0); }
    // By default a press has no modifiers, is not a repeat and goes to the window instead of the
    // pane.
    PresentKeyOutcome press(std::string key, KeyModifiers m = {}, bool pane = false, bool repeat = false) {
        return present_builtin_key(s, {std::move(key), m, repeat}, pane, 1);
    }
};

TEST_F(PresentKeys, StepThroughTheFramesInReadingOrder) {
    const KeyModifiers shift{false, false, true, false};
    EXPECT_EQ(press("ArrowLeft"), PresentKeyOutcome::ignored) << "nothing before the first frame";
    EXPECT_EQ(press("ArrowRight", shift), PresentKeyOutcome::consumed) << "Shift+Right still advances";
    EXPECT_EQ(s.current_frame, b);
    // Shift blocks Space and N though it does not block the arrow, so the view is still on B when
    // the plain N below moves it to C.
    EXPECT_EQ(press("Space", shift), PresentKeyOutcome::ignored);
    EXPECT_EQ(press("N", shift), PresentKeyOutcome::ignored);
    EXPECT_EQ(press("N", {}, false, true), PresentKeyOutcome::ignored) << "auto-repeats never count";
    EXPECT_EQ(press("N"), PresentKeyOutcome::consumed);
    EXPECT_EQ(s.current_frame, c);
    EXPECT_EQ(press("Space"), PresentKeyOutcome::ignored) << "the last frame";
    // One entry for each real move, A to B and B to C; the ignored presses added none.
    EXPECT_EQ(s.history.size(), 2u);
    // B comes before C, so without the overlay ArrowLeft would have somewhere to go.
    s.overlays.push_back(PresentOverlay{});
    s.overlays.back().frame = a;
    EXPECT_EQ(press("ArrowLeft"), PresentKeyOutcome::ignored) << "arrows do nothing over an overlay";
    s.overlays.clear();
    // Restart goes back to the frame given to present_new and empties the history instead of
    // adding a step to it.
    EXPECT_EQ(press("R"), PresentKeyOutcome::consumed);
    EXPECT_EQ(s.current_frame, a);
    EXPECT_TRUE(s.history.empty());
}

TEST_F(PresentKeys, ZCyclesSizeOptionsInTheWindowOnly) {
    EXPECT_EQ(press("Z", {}, true), PresentKeyOutcome::ignored) << "not in the pane";
    const std::uint8_t expected[] = {kPresentFitWidth, kPresentFill, kPresentActual, kPresentFit};
    for (std::uint8_t e : expected) {
        // The scroll is set again before each press, so every change of size has to clear it, not
        // just the first.
        s.window_scroll = Vec2{1, 1};
        EXPECT_EQ(press("Z"), PresentKeyOutcome::consumed);
        EXPECT_EQ(s.scale_mode, e);
        EXPECT_FALSE(s.window_scroll);
    }
    s.responsive_size = Vec2{800, 600};
    EXPECT_EQ(press("Z"), PresentKeyOutcome::ignored) << "responsive without a device";
}

// Both file pickers answer with no path, opened keeps the links in call order, and mask is
// returned as the buttons held at each poll.
struct PresentStubHost final : ShellHost {
    std::vector<std::string> opened;
    std::uint32_t mask = 0;
    std::optional<std::filesystem::path> pick_open_file(const std::string&, const std::vector<std::string>&) override { return {}; }
    std::optional<std::filesystem::path> pick_save_file(const std::string&, const std::string&,
                                                        const std::vector<std::string>&) override { return {}; }
    void open_url(const std::string& url) override { opened.push_back(url); }
    void save_prefs(const Prefs&) override {}
    void log_warning(std::string_view, std::string_view) override {}
    std::uint32_t gamepad_buttons() override { return mask; }
};

TEST(PresentLinks, OnlyWebAndMailLinksReachTheOpener) {
    struct Case {
        const char* url;
        // Empty when the link may be opened, otherwise the lower-cased text that is reported as
        // its scheme.
        std::optional<std::string> refused;
    };
    // The scheme is what precedes the first colon, so "-oProxyCommand=x:y" gives
    // "-oproxycommand=x", and without a colon the whole text is reported. A line break gets even
    // an https link refused.
    for (const Case& c : {Case{"https://example.com/a", {}}, Case{"HTTP://example.com", {}}, Case{"mailto:a@b.c", {}},
                          Case{"file:///etc/passwd", "file"}, Case{"JavaScript:alert(1)", "javascript"},
                          Case{"-oProxyCommand=x:y", "-oproxycommand=x"}, Case{"--help", "--help"},
                          Case{"https://a\nb", "https"}})
        EXPECT_EQ(shell_link_refused_scheme(c.url), c.refused) << c.url;
    PresentStubHost host;
    PresentState s = present_new(1, engine_build_services());
    // Two of the three are refused, yet the queue ends empty and the one status names the later
    // refusal, -x.
    s.urls_to_open = {"file:///tmp/x", "https://example.com", "-x"};
    const auto status = present_open_urls(s, host);
    EXPECT_EQ(host.opened, (std::vector<std::string>{"https://example.com"}));
    EXPECT_TRUE(s.urls_to_open.empty());
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, "This link can't be opened from a prototype: -x");
}

TEST(PresentGamepad, AButtonHeldDownQueuesItsNameOnce) {
    PresentStubHost host;
    PresentState s = present_new(1, engine_build_services());
    host.mask = 1;
    EXPECT_FALSE(present_poll_gamepad(host, s, true)) << "the prototype does not listen to a controller";
    s.uses_gamepad = true;
    // A poll without the focus must not count the button as already held either, or "Gamepad A"
    // would be missing from the queue at the end.
    EXPECT_FALSE(present_poll_gamepad(host, s, false)) << "not without the focus";
    // Bit 0 is "Gamepad A" and bit 15 "Gamepad Right"; bit 20 has no name and queues nothing.
    host.mask = 1u | (1u << 15) | (1u << 20);
    EXPECT_TRUE(present_poll_gamepad(host, s, true));
    // The same mask again still returns true but adds no names, so the result does not tell
    // whether something was queued.
    EXPECT_TRUE(present_poll_gamepad(host, s, true));
    EXPECT_EQ(s.queued_key_names, (std::vector<std::string>{"Gamepad A", "Gamepad Right"}));
}


}  // namespace
}  // namespace zelto::shell
