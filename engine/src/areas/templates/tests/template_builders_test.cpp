// What every built template shares: its command log against the kept one, its first error coming back
// unchanged however late it happens, and text styles read as their tables give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "areas/templates/template_kit.hpp"
#include "areas/templates/template_slides.hpp"
#include "areas/templates/template_styles.hpp"
#include "areas/templates/tests/template_test_support.hpp"
#include "zelto/engine/templates/templates.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

constexpr std::string_view kReal[] = {"mobile-app", "landing-page", "dashboard", "design-system", "wireframe-kit", "social-posts", "slides", "icon-set"};

std::string golden_path(std::string_view id) {
    return std::string(ZELTO_TEST_DATA_DIR) + "/templates/" + std::string(id) + ".jsonl";
}

// One line per command: {"args", "id"}.
std::string build_log(std::string_view id) {
    TemplateKit kit = tpl_kit_new(std::string(template_by_id(id)->name));
    if (auto r = template_by_id(id)->build(kit); !r) return "build failed: " + cmd_error_fmt(r.error());
    std::string out;
    for (std::size_t i = 0; i < kit_log_size(kit); ++i) out += kit_log_entry(kit, i).dump() + "\n";
    return out;
}

TEST(TemplateBuilders, EachRunsTheCommandsOfItsKeptLog) {
    for (std::string_view id : kReal) {
        const std::string log = build_log(id);
        // Set to write the logs anew after a deliberate change of a template.
        if (std::getenv("ZELTO_TEMPLATE_LOGS_WRITE")) std::ofstream(golden_path(id), std::ios::binary) << log;
        std::ifstream in(golden_path(id), std::ios::binary);
        ASSERT_TRUE(in) << golden_path(id);
        std::stringstream kept;
        kept << in.rdbuf();
        const std::string want = kept.str();
        // Report the first differing line, not two long texts.
        std::istringstream a(log), b(want);
        std::string la, lb;
        std::size_t line = 0;
        while (true) {
            const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
            ++line;
            if (!ga && !gb) break;
            ASSERT_EQ(ga ? la : "<end>", gb ? lb : "<end>") << id << " line " << line;
        }
        // The same build twice runs the same commands.
        EXPECT_EQ(build_log(id), log) << id;
    }
}

TEST(TemplateBuilders, AFailingLastCommandReturnsItsErrorAndOpensNothing) {
    for (std::string_view id : kReal) {
        auto counting = std::make_shared<test::FailingRegistry>(INT_MAX);
        ASSERT_TRUE(tpl_build_document(*template_by_id(id), Color{1, 1, 1, 1}, counting)) << id;
        const int total = counting->seen();
        ASSERT_GT(total, 0);
        for (int at : {1, total}) {
            auto failing = std::make_shared<test::FailingRegistry>(at);
            auto doc = tpl_build_document(*template_by_id(id), Color{1, 1, 1, 1}, failing);
            ASSERT_FALSE(doc) << id << " at " << at;
            EXPECT_EQ(doc.error(), CmdError::invalid_params("test.injected", "injected failure")) << id;
            EXPECT_EQ(failing->seen(), at) << id;
        }
    }
}

// A build keeps one undo snapshot, not one per command: its peak memory stays near the document's.
TEST(TemplateBuilders, TheScratchEngineKeepsNoHistoryOfTheBuild) {
    TemplateKit kit = tpl_kit_new("Design system starter");
    ASSERT_TRUE(template_by_id("design-system")->build(kit));
    ASSERT_GT(kit_log_size(kit), 400u);
    EXPECT_LE(kit_undo_depth(kit), 1u);
}

// Text styles are sent in the form style.create reads: none falls back to the default 12 with an
// automatic line height, and each reads back as its table row.
TEST(TemplateBuilders, EveryTextStyleReadsBackItsTableRow) {
    std::vector<TextStyleRow> rows(tpl_standard_text_styles().begin(), tpl_standard_text_styles().end());
    rows.insert(rows.end(), tpl_slides_text_styles().begin(), tpl_slides_text_styles().end());
    rows.push_back({"Display/XL", "Bold", 64, 72});
    for (std::string_view id : kReal) {
        auto doc = tpl_build_document(*template_by_id(id), Color{1, 1, 1, 1});
        ASSERT_TRUE(doc) << id;
        std::size_t texts = 0;
        for (const Style& s : *doc->styles) {
            const auto* t = std::get_if<StyleText>(&s.kind);
            if (!t) continue;
            ++texts;
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const TextStyleRow& r) { return r.name == s.name; });
            ASSERT_NE(row, rows.end()) << id << " " << s.name;
            EXPECT_EQ(t->style.font_style, row->font_style) << id << " " << s.name;
            EXPECT_EQ(t->style.font_size, row->font_size) << id << " " << s.name;
            EXPECT_EQ(t->style.line_height, LineHeight(LineHeightPixels{row->line_height})) << id << " " << s.name;
        }
        EXPECT_GE(texts, 9u) << id;
    }
}

}  // namespace
}  // namespace zelto
