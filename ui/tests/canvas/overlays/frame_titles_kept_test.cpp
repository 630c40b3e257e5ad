// Title labels kept between frames: an unchanged view replays the vertices drawn before, and every
// change that shows differently (selection, hover, pan, zoom, canvas, language, an edit) draws anew,
// so the kept frame always looks as drawing it from scratch would.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "fixtures/imgui_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/ui/canvas/draw/vertex_run.hpp"
#include "zelto/ui/canvas/overlays/frame_titles.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {
namespace {

using Corner = std::tuple<float, float, float, float, ImU32>;

// Turns the painter's shapes into the triangle corners ImGui would draw, in drawing order.
// Following the indices to their vertices makes two frames comparable even when their vertices are
// numbered or shared differently.
std::vector<Corner> drawn(const CanvasPainter& painter) {
    ImDrawList draw(ImGui::GetDrawListSharedData());
    draw._ResetForNewFrame();
    // A draw list made by hand starts without a clip rectangle or texture, so both are pushed
    // before anything is drawn into it.
    draw.PushClipRect(ImVec2(0, 0), ImVec2(800, 600), false);
    draw.PushTextureID(ImGui::GetIO().Fonts->TexID);
    canvas_paint_flush(painter, &draw);
    std::vector<Corner> out;
    for (const ImDrawCmd& cmd : draw.CmdBuffer)
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
            // Indices count from the command's own VtxOffset, so the offset is added before the
            // vertex is looked up.
            const ImDrawVert& v = draw.VtxBuffer[static_cast<int>(cmd.VtxOffset + draw.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
            out.emplace_back(v.pos.x, v.pos.y, v.uv.x, v.uv.y, v.col);
        }
    return out;
}

struct KeptTitles : test::ShellFixture {
    zelto::test::HeadlessToolkit tk{800, 600};
    CanvasOutlineCache outline;  // as the canvas keeps it: emptied for another document or zoom
    // An alias for the titles inside outline, so that outline.use can empty the same cache the
    // tests look into. It must stay declared after outline, which it is bound to.
    CanvasTitleCache& cache = outline.titles;
    NodeId card = 0, button = 0, footer = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        card = add(FrameKind{}, 100, 100, 200, 80);
        button = add(ComponentKind{}, 400, 100, 120, 40);
        footer = add(FrameKind{}, 100, 300, 200, 80);
        (**doc_node_mut(doc_mut(tab()), card)).name = "Card";
        (**doc_node_mut(doc_mut(tab()), button)).name = "Button";
        (**doc_node_mut(doc_mut(tab()), card)).dev_status = DevStatus::readyForDev;
        // The toolkit frame stays open for the whole test because drawn needs ImGui's shared data
        // and font texture; TearDown ends it.
        tk.begin();
    }
    void TearDown() override { tk.end(); }
    struct Frame {
        std::vector<LabelArea> areas;
        std::vector<Corner> corners;
        bool replayed = false;
    };
    // With a cache, this draws as the canvas does; with nullptr, it lays out and draws everything
    // anew and serves as the reference to compare with.
    Frame frame(CanvasTitleCache* with) {
        if (with) outline.use(tab().document, 0.5 / tab().viewport.zoom);
        CanvasPainter p(canvas_measure_fixed);
        Frame f;
        f.areas = frame_titles(ui, p, ui_tokens_light(), with);
        f.corners = drawn(p);
        // Replayed means that the painter holds one shape, a run of stored vertices, instead of
        // separate text and icon shapes. A frame that has just been recorded counts too.
        f.replayed = p.kept().size() == 1 && p.kept()[0].kind == CanvasShape::Kind::run;
        return f;
    }
    static bool same_areas(const std::vector<LabelArea>& a, const std::vector<LabelArea>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].id != b[i].id || a[i].corners != b[i].corners) return false;
        return true;
    }
};

TEST_F(KeptTitles, AnUnchangedViewReplaysAndEveryChangeDrawsAsFromScratch) {
    const auto first = frame(&cache);
    const auto fresh = frame(nullptr);
    ASSERT_FALSE(fresh.corners.empty());
    EXPECT_TRUE(first.replayed) << "the first frame records too";
    EXPECT_TRUE(first.corners == fresh.corners);
    // Equal corners alone would not show whether the vertices were drawn again, so the address of
    // the run is remembered and compared after the second frame.
    const CanvasVertexRun* kept = cache.drawn ? cache.drawn->run.get() : nullptr;
    const auto second = frame(&cache);
    EXPECT_TRUE(second.replayed);
    EXPECT_EQ(cache.drawn ? cache.drawn->run.get() : nullptr, kept) << "an unchanged view keeps its vertices";
    EXPECT_TRUE(second.corners == fresh.corners);
    EXPECT_TRUE(same_areas(second.areas, fresh.areas));
    EXPECT_EQ(second.areas.size(), 3u);

    const std::uint8_t language = ui_current_language();
    const struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"hovered", [&] { tab().hovered = card; }},
        {"selected", [&] { tab().selection = {footer}; }},
        {"panned", [&] { tab().viewport.cx += 37; }},
        {"zoomed", [&] { tab().viewport.zoom = 0.5; }},
        {"the canvas moved", [&] { ui.win().canvas_rect = {30, 20, 830, 620}; }},
        {"another language", [&] { ui_set_current_language(static_cast<std::uint8_t>(language == 0 ? 1 : 0)); }},
        {"renamed", [&] { (**doc_node_mut(doc_mut(tab()), card)).name = "Profile card"; }},
        {"moved", [&] { (**doc_node_mut(doc_mut(tab()), button)).transform = Affine::translate(450, 200); }},
        {"status cleared", [&] { (**doc_node_mut(doc_mut(tab()), card)).dev_status = DevStatus::none; }},
    };
    // Changes add up from one case to the next. Each round first draws with the cache, so that it
    // holds the state just before the change, and then compares the kept frame with one from
    // scratch.
    for (const Change& c : changes) {
        const auto before = frame(&cache);
        c.apply();
        const auto kept_frame = frame(&cache);
        const auto scratch = frame(nullptr);
        EXPECT_TRUE(kept_frame.replayed) << c.what;
        // Without this check, a change that alters nothing visible would let an outdated replay
        // pass the comparison with the scratch frame.
        EXPECT_FALSE(kept_frame.corners == before.corners) << c.what << ": the change shows";
        EXPECT_TRUE(kept_frame.corners == scratch.corners) << c.what << ": drawn as from scratch";
        EXPECT_TRUE(same_areas(kept_frame.areas, scratch.areas)) << c.what;
    }
    // The current language is not held by the fixture, so it is put back for later tests. The loop
    // uses EXPECT, not ASSERT, so a failed case still reaches this line.
    ui_set_current_language(language);
}

TEST_F(KeptTitles, APageWithoutTitlesAddsNoShape) {
    // The base SetUp is named because the one in KeptTitles would add three titled layers and
    // begin the toolkit frame again.
    ShellFixture::SetUp();  // a fresh, empty document
    show_canvas_800x600(1);
    CanvasPainter p(canvas_measure_fixed);
    EXPECT_TRUE(frame_titles(ui, p, ui_tokens_light(), &cache).empty());
    // The second call meets the cache the first one left, and it too must not add an empty run.
    EXPECT_TRUE(frame_titles(ui, p, ui_tokens_light(), &cache).empty());
    EXPECT_TRUE(p.kept().empty());
}

}  // namespace
}  // namespace zelto::shell
