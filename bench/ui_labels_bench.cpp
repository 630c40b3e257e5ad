// Interface labels over the machine's fonts: a frame of 2,000 command labels in the nine languages
// (goal: within the 2,000-widget frame of ui_widgets, at most 2 ms), a character first seen after the
// atlas was built added to it (goal: at most 2 ms) and the same character asked for again on a later
// frame (never added twice: a lookup).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "ui_headless.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/i18n/font_faces.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto {
namespace {

FontDb& system_db() {
    static FontDb db;
    static const bool scanned = text_fonts_scan_folders(db, text_system_font_folders());
    (void)scanned;
    return db;
}

// The interface fonts with every script, built into the toolkit's own atlas; frames draw in the
// proportional family.
struct LabelsHeadless : bench::HeadlessUi {
    explicit LabelsHeadless(const UiGlyphSet& glyphs) {
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        (void)shell::ui_fonts_build(ctx, atlas, shell::ui_font_set(shell::ui_interface_faces_system(), true, 7, "en", glyphs),
                                    1, system_db());
        unsigned char* pixels;
        int w, h;
        atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
        atlas.SetTexID(reinterpret_cast<ImTextureID>(1));
    }
    template <class F>
    void frame(F&& body) {
        bench::HeadlessUi::frame([&] {
            ImFont* font = shell::ui_font_family(ctx, "proportional");
            if (font) ImGui::PushFont(font);
            body();
            if (font) ImGui::PopFont();
        });
    }
};

// 2,000 labels: the catalogue's commands in each of the nine languages in turn, 90 points wide so the
// longer translations are shortened, as a narrow panel shows them.
void BM_Frame2000LabelsNineLanguages(benchmark::State& state) {
    std::vector<std::string> labels;
    const auto commands = engine_commands();
    UiGlyphSet glyphs;
    for (std::size_t i = 0; labels.size() < 2000; ++i) {
        ui_set_current_language(static_cast<std::uint8_t>(i % kLanguageCount));
        const CommandSpec& c = commands[(i / kLanguageCount) % commands.size()];
        labels.emplace_back(ui_tr_cmd_label(false, c.id, c.title).view());
        glyphs.add_text(labels.back());
    }
    ui_set_current_language(0);
    LabelsHeadless h(glyphs);
    auto body = [&] {
        for (int col = 0; col < 20; ++col) {
            ImGui::SetCursorScreenPos(ImVec2(8.0f + 95.0f * static_cast<float>(col), 8));
            ImGui::BeginGroup();
            ImGui::PushItemWidth(90);
            for (int row = 0; row < 100; ++row) {
                const std::string& s = labels[static_cast<std::size_t>(col * 100 + row)];
                ImGui::SetCursorScreenPos(ImVec2(8.0f + 95.0f * static_cast<float>(col), 8.0f + 10.0f * static_cast<float>(row)));
                const std::string shown = ui_elide(h.ctx, s, 90, 11);
                ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), 11, ImGui::GetCursorScreenPos(), 0xFF1E1E1E,
                                                    shown.data(), shown.data() + shown.size());
            }
            ImGui::PopItemWidth();
            ImGui::EndGroup();
        }
    };
    h.frame(body);
    for (auto _ : state) h.frame(body);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Frame2000LabelsNineLanguages)->Unit(benchmark::kMillisecond);

// One Han character not baked yet, rasterised into the spare region and registered in both families.
void BM_AddNewGlyph(benchmark::State& state) {
    UiGlyphSet glyphs;
    glyphs.add_text("\xE4\xB8\xAD");  // 中
    auto h = std::make_unique<LabelsHeadless>(glyphs);
    char32_t next = 0x5000;
    for (auto _ : state) {
        std::string one;
        utf8_append(one, next++);
        benchmark::DoNotOptimize(shell::ui_fonts_request_glyphs(h->ctx, one));
        const UiGlyphAddResult r = shell::ui_fonts_add_pending(h->ctx);
        if (r.full) {  // the region is used up: a build, outside the measure
            state.PauseTiming();
            h = std::make_unique<LabelsHeadless>(glyphs);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AddNewGlyph)->Unit(benchmark::kMicrosecond);

// The same characters asked for on every frame once they are in: nothing is queued or added.
void BM_RequestSeenGlyphs(benchmark::State& state) {
    UiGlyphSet glyphs;
    glyphs.add_text("\xE4\xB8\xAD");
    LabelsHeadless h(glyphs);
    const std::string name = "\xE4\xB8\xAD\xE6\x96\x87 layer \xE6\x96\x87\xE5\xAD\x97";  // 中文 layer 文字
    (void)shell::ui_fonts_request_glyphs(h.ctx, name);
    (void)shell::ui_fonts_add_pending(h.ctx);
    for (auto _ : state) {
        benchmark::DoNotOptimize(shell::ui_fonts_request_glyphs(h.ctx, name));
        benchmark::DoNotOptimize(shell::ui_fonts_add_pending(h.ctx));
    }
}
BENCHMARK(BM_RequestSeenGlyphs);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
