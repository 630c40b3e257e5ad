/*
 * Checks the template gallery in two ways: by calling its search, column and preview functions
 * directly, and by driving the home view frame by frame. The direct tests walk the starter table
 * and compare results in table order, so reordering the table breaks them. The frame tests swap
 * the cache's texture maker for a recorder, then read progress from the cache size and the effect
 * of clicks from the command log, the tabs and the home state.
 */
#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/home/templates.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {
namespace {

// Results keep the table's order, and the expected lists rely on that.
std::vector<std::string> matching(std::string_view query, std::uint8_t kind) {
    std::vector<std::string> out;
    for (const TemplateEntry& t : STARTER_TEMPLATES)
        if (template_matches(t, query, kind)) out.emplace_back(t.id);
    return out;
}

TEST(TemplatesGallery, MatchingAndColumns) {
    using V = std::vector<std::string>;
    struct Case {
        std::string query;
        std::uint8_t kind;
        V want;
    };
    // Blank text with kind 255 filters nothing out, so this list also pins the order of the whole
    // table.
    const V all{"mobile-app", "landing-page", "dashboard", "design-system", "wireframe-kit", "social-posts", "slides", "icon-set"};
    const Case cases[] = {
        {"   ", 255, all},
        {"", 2, {"design-system", "wireframe-kit", "icon-set"}},
        {"SLIDES", 255, {"social-posts", "slides"}},
        {"  slides ", 3, {"social-posts", "slides"}},
        {"1440", 255, {"landing-page", "dashboard"}},
        {"\u00D7", 255, {"mobile-app", "dashboard", "slides", "icon-set"}},
        {"websites", 255, {"landing-page"}},
        {"zzz", 255, {}},
        {"slides", 0, {}},
    };
    // Text and kind must both match: "slides" finds two entries under 255 or 3 but none under 0.
    // Surrounding spaces and letter case don't count.
    for (const Case& c : cases) EXPECT_EQ(matching(c.query, c.kind), c.want) << "'" << c.query << "' " << int(c.kind);
    // The second column appears exactly at 516. Widths too small for one card, even negative ones,
    // still give one column.
    const std::pair<float, int> cols[] = {{247, 1}, {515, 1}, {516, 2}, {1000, 3}, {-50, 1}};
    for (auto [w, n] : cols) EXPECT_EQ(template_grid_columns(w), n) << w;
}

TEST(TemplatesGallery, PreviewsFitTheCardAtMostOnePixelPerUnit) {
    TemplateThumbCache cache;
    for (const TemplateEntry& t : STARTER_TEMPLATES) {
        for (bool dark : {false, true}) {
            const TemplateThumb th = template_thumb_produce(t, dark, 2, cache);
            ASSERT_FALSE(th.failed) << t.id;
            // With 2 as the third argument the limits are 453 by 253 pixels; the extra pixel
            // leaves room for rounding.
            EXPECT_LE(th.width, 2 * 226u + 1) << t.id;
            EXPECT_LE(th.height, 2 * 126u + 1) << t.id;
            EXPECT_EQ(th.background, dark ? (UiColor{30, 30, 30, 255}) : (UiColor{245, 245, 245, 255})) << t.id;
        }
    }
    // The icon set's page is far taller than the card: the preview keeps its top, cut at one and a
    // half times the card's shape.
    const TemplateThumb icons = template_thumb_produce(*template_by_id("icon-set"), false, 2, cache);
    // The bound follows the preview's own width: 300 wide would allow 300 * 126 / 226 * 1.5 =
    // 250.9, cut to 250, plus 1.
    EXPECT_LE(icons.height, static_cast<std::uint32_t>(icons.width * 126.0 / 226.0 * 1.5) + 1);
}

struct GalleryFrames : test::FrameFixture {
    std::vector<std::string> textures;
    void SetUp() override {
        FrameFixture::SetUp();
        main_window_frame(ui).win.home_view.home = true;
        main_window_frame(ui).win.home_view.section = HomeSection::Templates;
        // Set before started(), so the first frames already use the recorder. It returns a null
        // texture, yet the previews still count as cache entries.
        template_thumb_cache(ctx).make_texture = [this](const std::string& name, const UiColorImage&) {
            textures.push_back(name);
            return std::shared_ptr<UiTexture>();
        };
        started();
    }
    std::size_t cached() { return template_thumb_cache(ctx).entries.size(); }
};

TEST_F(GalleryFrames, OnePreviewAFrameThenASearchAndAClick) {
    // One preview per grid and frame, each asking for the next frame, until every visible card has one.
    std::size_t before = cached();
    EXPECT_LE(before, 2u);
    // Twelve tries bound the loop, so a gallery that stops producing fails the check below instead
    // of hanging.
    for (int i = 0; i < 12 && cached() < 8; ++i) {
        frame();
        EXPECT_LE(cached(), before + 1);
        before = cached();
    }
    EXPECT_EQ(cached(), 8u);
    EXPECT_EQ(textures.front(), "template-thumb-mobile-app");
    // "slides" leaves two cards; the first opens a new document and leaves home.
    main_window_frame(ui).win.home_view.template_search = "slides";
    frame();
    // Content starts at (280, 64); title and gap 48, search row 24, gap 24: cards at y = 160.
    click({280 + 124, 160 + 100});
    ASSERT_FALSE(engine_command_log(ui_engine(ui)).empty());
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().id, "file.newFromTemplate");
    EXPECT_FALSE(main_window_frame(ui).win.home_view.home);
    // The fixture's own tab plus the new one; the assertion also guards back().
    ASSERT_EQ(ui_engine(ui).tabs().size(), 2u);
    EXPECT_EQ(ui_engine(ui).tabs().back().document->name, "Social post sizes");
    // A query without matches: "Show all templates" clears it.
    main_window_frame(ui).win.home_view.home = true;
    main_window_frame(ui).win.home_view.template_search = "zzz";
    // Both filters are set, so the button has to reset the kind to 255 as well as empty the text.
    main_window_frame(ui).win.home_view.template_kind = 1;
    frame();
    click({280 + 40, 160 + 24 + 16 + 6 + 16 + 14 + 10});
    EXPECT_EQ(main_window_frame(ui).win.home_view.template_search, "");
    EXPECT_EQ(main_window_frame(ui).win.home_view.template_kind, 255);
}

}  // namespace
}  // namespace zelto::shell
