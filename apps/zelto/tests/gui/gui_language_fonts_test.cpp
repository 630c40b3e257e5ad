// A language picked in Preferences whose script the built fonts lack (Japanese after English): its
// labels show once the fonts with their characters are built, never as "?" in the meantime. A reader
// looks at the tree the whole time: a label drawn in "?"s is measured with the narrow "?" and its
// button shrinks to that.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gui_panel_fixture.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class LanguageFonts : public PanelWindow {};

TEST_F(LanguageFonts, JapaneseShowsOnlyOnceItsGlyphsAreThere) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "app.preferences"}}).value("ok", false), true);
    settle();
    const Box english = widget(Role::PushButton, "Reset");
    const Box japanese = widget(Role::Option, "日本語");
    (void)app().screenshot("language_fonts_before");

    // The hand's click, then the tree read as fast as the reader can until the Japanese label settles.
    click_at(japanese.cx(), japanese.cy());
    std::vector<double> widths;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        const std::vector<Box> reset = published_widgets_now(Role::PushButton, "リセット");
        if (!reset.empty()) {
            widths.push_back(reset.front().x1 - reset.front().x0);
            if (widths.size() >= 20) break;
        }
    }
    ASSERT_FALSE(widths.empty()) << "the Japanese labels never showed";
    settle();
    app().await_frames(3);
    const Box settled = widget(Role::PushButton, "リセット");
    const auto shot = app().screenshot("language_fonts_after");
    ASSERT_TRUE(shot);
    const double full = settled.x1 - settled.x0;
    // "リセット" in its own glyphs is wider than "Reset"; four "?"s are narrower.
    EXPECT_GT(full, english.x1 - english.x0) << "the settled label is not drawn in Japanese glyphs";
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_GE(widths[i], full - 1) << "look " << i << ": \"リセット\" shown in \"?\"s (" << widths[i] << " against "
                                       << full << ")";
}

// Started with Japanese chosen while the system's fonts are still being looked through: the labels wait
// in English until the fonts with their characters are built, never "?"s meanwhile. The user's own font
// folder holds a large collection many times over, so the look takes seconds, as on a machine with many
// fonts installed; a family the interface never draws, so none of them is loaded.
class LanguageAtStart : public ProgramOnScreen {
protected:
    static std::optional<std::filesystem::path> system_font(const std::string& name) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fonts", ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == name) return it->path();
        return std::nullopt;
    }
    // Whether the program's font list has the family yet.
    bool fonts_listed(const std::string& family) {
        const Json all = app().execute("text.fonts");
        return all.is_array() && std::ranges::find(all, Json(family)) != all.end();
    }
    // The look through the folders has ended: a family whose file name names no script is merged only then.
    bool whole_look_done() { return fonts_listed("DejaVu Serif"); }
    // A program started with `state` whose own font folder holds a large collection many times over.
    void start_slowed(const std::filesystem::path& collection, const std::string& state) {
        program_ = std::make_unique<GuiProgram>(screen_->display(), state, [&](const std::filesystem::path& home) {
            const std::filesystem::path own = home / "data" / "fonts";
            std::filesystem::create_directories(own);
            // Enough copies that the look lasts many frames (one thread reads them all: 2,000 took more than
            // three minutes on two busy cores against the optimised program).
            for (int i = 0; i < 400; ++i) std::filesystem::create_symlink(collection, own / ("serif-" + std::to_string(i) + ".ttc"));
        });
    }
};

TEST_F(LanguageAtStart, AJapanesePreferenceShowsItsLabelsOnlyWithTheirGlyphs) {
    ZELTO_REQUIRE_SCREEN(screen_->display());
    ZELTO_REQUIRE_INSTALLED(reader_buses_ready(), "no private accessibility bus could be started");
    const std::optional<std::filesystem::path> collection = system_font("NotoSerifCJK-Bold.ttc");
    ZELTO_REQUIRE_INSTALLED(collection.has_value(), "no CJK serif collection among the system's fonts");
    start_slowed(*collection, R"({"prefs":{"eula_accepted":true,"language":"ja"}})");
    ASSERT_TRUE(app().ready()) << "the program did not report its control port";

    // The tree read as fast as the reader can from the first frame until the look ends.
    const std::string prototype = "プロトタイプ";
    std::vector<double> widths;
    int english = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    bool listed = false;
    while (!listed && std::chrono::steady_clock::now() < end) {
        listed = whole_look_done();
        if (const std::vector<Box> tab = published_widgets_now(Role::PageTab, prototype); !tab.empty())
            widths.push_back(tab.front().x1 - tab.front().x0);
        else if (!published_widgets_now(Role::PageTab, "Prototype").empty() && ++english == 1)
            (void)app().screenshot("language_at_start_waiting");
    }
    ASSERT_TRUE(listed) << "the fonts were still being looked through after three minutes";
    EXPECT_TRUE(fonts_listed("Noto Serif CJK JP"));
    ASSERT_FALSE(widths.empty() && english == 0) << "the tree was never read while the fonts were looked through";
    // The fonts with the Japanese characters are built by the frame after the look, between two frames.
    settle();
    app().await_frames(3);
    const Box settled = widget(Role::PageTab, prototype);
    const auto shot = app().screenshot("language_at_start");
    ASSERT_TRUE(shot);
    const double full = settled.x1 - settled.x0;
    const auto narrow = std::ranges::count_if(widths, [&](double w) { return w < full - 1; });
    EXPECT_EQ(narrow, 0) << narrow << " of " << widths.size() << " looks showed \"" << prototype << "\" in \"?\"s ("
                         << std::ranges::min(widths) << " wide against " << full << ")";
}

// The language list in Preferences names each language in its own script. Opened while the system's
// fonts are still looked through, the CJK names are drawn in their glyphs at once: the faces for those
// scripts are found first, by their file names, not after the whole look ("???" for seconds before).
TEST_F(LanguageAtStart, TheLanguageListDrawsItsCjkNamesWhileTheFontsAreLookedThrough) {
    ZELTO_REQUIRE_SCREEN(screen_->display());
    ZELTO_REQUIRE_INSTALLED(reader_buses_ready(), "no private accessibility bus could be started");
    const std::optional<std::filesystem::path> collection = system_font("NotoSerifCJK-Bold.ttc");
    ZELTO_REQUIRE_INSTALLED(collection.has_value() && system_font("NotoSansCJK-Regular.ttc").has_value(),
                            "no CJK collections among the system's fonts");
    start_slowed(*collection, kTermsAcceptedState);
    ASSERT_TRUE(app().ready()) << "the program did not report its control port";
    input_ = std::make_unique<XInput>(screen_->display());
    ASSERT_TRUE(input_->connected());
    ASSERT_TRUE(input_->has_xtest());
    // The window is mapped once its first frames are drawn.
    ASSERT_TRUE(app().frames_until([&] { return input_->focus("Zelto"); })) << "no window titled Zelto to focus";
    // Ctrl+, as a person opens Preferences.
    chord({"Control_L"}, "comma");
    const std::vector<std::string> names{"日本語", "한국어", "简体中文"};
    ASSERT_TRUE(app().frames_until([&] { return !published_widgets_now(Role::Option, names.front()).empty(); },
                                   std::chrono::seconds(60)))
        << "Preferences did not show its language list";
    // The fonts for the list's scripts are built between frames once it shows.
    app().await_frames(3);
    std::vector<std::vector<double>> during(names.size());
    bool shot = false;
    for (int look = 0; look < 20 && !whole_look_done(); ++look) {
        std::vector<double> widths;
        for (const std::string& name : names)
            if (const std::vector<Box> box = published_widgets_now(Role::Option, name); !box.empty())
                widths.push_back(box.front().x1 - box.front().x0);
        // A look counts only when the whole look had not ended after it either.
        if (widths.size() != names.size() || whole_look_done()) break;
        for (std::size_t i = 0; i < names.size(); ++i) during[i].push_back(widths[i]);
        if (!shot) shot = app().screenshot("language_list_while_fonts_looked_through").has_value();
    }
    ASSERT_FALSE(during.front().empty()) << "the fonts were looked through before the list could be read";
    ASSERT_TRUE(app().frames_until([&] { return whole_look_done(); }, std::chrono::minutes(3)))
        << "the fonts were still being looked through after three minutes";
    settle();
    app().await_frames(3);
    ASSERT_TRUE(app().screenshot("language_list_after_fonts_looked_through"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Box settled = widget(Role::Option, names[i]);
        const double full = settled.x1 - settled.x0;
        // Drawn in "?"s the name is narrower than in its own glyphs.
        for (double w : during[i])
            EXPECT_GE(w, full - 1) << "\"" << names[i] << "\" drawn in \"?\"s while the fonts were looked through ("
                                   << w << " wide against " << full << ")";
    }
}

}  // namespace
}  // namespace zelto::gui_test
