// A frame that would draw what the window already shows is recognised, and every change that puts other
// pixels on screen (vertices, colours, clips, textures, kept vertices, a callback it can't read) is not. A
// frame that only moved or recoloured vertices changes the boxes of their triangles, where they were and where
// they are; one that drew more or fewer shapes, the boxes of the triangles between what both frames draw first
// and last; a changed texture or callback, the whole window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/fake_gpu.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/frame_memory.hpp"
#include "zelto/ui/host/kept_vertices.hpp"

namespace zelto {
namespace {

void unknown_callback(const ImDrawList*, const ImDrawCmd*) {}

struct Scene {
    float x = 10;
    ImU32 colour = IM_COL32(200, 30, 30, 255);
    float clip_right = 400;
    std::uintptr_t texture = 7;
    bool unknown = false;
    std::shared_ptr<const UiKeptVertices> kept;
    UiKeptPlace at;
    float tip_x = 300;       // one corner of a triangle at (200, 200), (260, 200), (tip_x, 260)
    float hidden_x = 500;    // a square right of the clip
    bool another = false;    // one more square, at (300, 20)
    bool first = false;      // one more square drawn before the rest, at (150, 300)
    bool another_hidden = false;  // one more square right of the clip
};

std::shared_ptr<const UiKeptVertices> kept_square() {
    auto k = std::make_shared<UiKeptVertices>();
    k->vertices = {{0, 0, 0, 0, 0xffffffff}, {10, 0, 0, 0, 0xffffffff}, {10, 10, 0, 0, 0xffffffff}};
    k->indices = {0, 1, 2};
    k->parts = {{0, 3, 0, 3}};
    k->serial = ui_kept_vertices_serial();
    return k;
}

bool box_covers(const UiRect& box, const UiRect& r) {
    return box.x0 <= r.x0 && box.y0 <= r.y0 && box.x1 >= r.x1 && box.y1 >= r.y1;
}
bool box_holds(const UiRect& box, float x, float y) { return box.x0 <= x && x < box.x1 && box.y0 <= y && y < box.y1; }

class FrameMemory : public ::testing::Test {
protected:
    std::optional<UiRect> changed_after(const Scene& scene) {
        toolkit_.begin();
        ImDrawList* d = ImGui::GetWindowDrawList();
        d->PushClipRect(ImVec2(0, 0), ImVec2(scene.clip_right, 400));
        if (scene.first) d->AddRectFilled(ImVec2(150, 300), ImVec2(170, 320), IM_COL32(0, 0, 0, 255));
        d->AddRectFilled(ImVec2(scene.x, 10), ImVec2(scene.x + 50, 60), scene.colour);
        d->AddImage(reinterpret_cast<ImTextureID>(scene.texture), ImVec2(100, 100), ImVec2(140, 140));
        d->AddTriangleFilled(ImVec2(200, 200), ImVec2(260, 200), ImVec2(scene.tip_x, 260), IM_COL32(0, 120, 0, 255));
        d->AddRectFilled(ImVec2(scene.hidden_x, 10), ImVec2(scene.hidden_x + 20, 30), IM_COL32(0, 0, 0, 255));
        if (scene.another) d->AddRectFilled(ImVec2(300, 20), ImVec2(320, 40), IM_COL32(0, 0, 0, 255));
        if (scene.another_hidden) d->AddRectFilled(ImVec2(450, 50), ImVec2(470, 70), IM_COL32(0, 0, 0, 255));
        if (scene.unknown) d->AddCallback(unknown_callback, nullptr);
        if (scene.kept) ui_kept_vertices_draw(d, scene.kept, scene.at, {});
        d->PopClipRect();
        return ui_frame_changed_box(memory_, *toolkit_.end());
    }
    bool same_after(const Scene& scene) { return !changed_after(scene); }

    test::HeadlessToolkit toolkit_;
    test::OnFakeGpu gpu_;
    UiFrameMemory memory_;
};

TEST_F(FrameMemory, OnlyAFrameDrawingTheSamePixelsIsTheSame) {
    const std::shared_ptr<const UiKeptVertices> kept = kept_square();
    Scene base;
    base.kept = kept;
    struct Case {
        std::string name;
        std::function<void(Scene&)> change;
        bool same;
    };
    const Case cases[] = {
        {"nothing changed", [](Scene&) {}, true},
        {"a rectangle moved", [](Scene& s) { s.x += 1; }, false},
        {"a colour changed", [](Scene& s) { s.colour = IM_COL32(30, 30, 200, 255); }, false},
        {"a clip changed", [](Scene& s) { s.clip_right = 300; }, false},
        {"another texture", [](Scene& s) { s.texture = 8; }, false},
        {"the same texture with new pixels", [](Scene&) { ui_texture_changed(); }, false},
        {"kept vertices moved", [](Scene& s) { s.at.dx = 5; }, false},
        {"kept vertices recorded again", [](Scene& s) { s.kept = kept_square(); }, false},
        {"a callback that can't be compared", [](Scene& s) { s.unknown = true; }, false},
        {"a shape moved where the clip hides it", [](Scene& s) { s.hidden_x += 30; }, true},
        {"one more shape", [](Scene& s) { s.another = true; }, false},
        {"one more shape where the clip hides it", [](Scene& s) { s.another_hidden = true; }, true},
    };
    for (const Case& c : cases) {
        ui_frame_forget(memory_);
        EXPECT_FALSE(same_after(base)) << c.name << ": a forgotten frame is drawn";
        EXPECT_TRUE(same_after(base)) << c.name << ": the base frame again";
        Scene changed = base;
        c.change(changed);
        EXPECT_EQ(same_after(changed), c.same) << c.name;
        if (!c.same) {
            EXPECT_EQ(same_after(changed), !changed.unknown) << c.name << ": the changed frame again";
        }
    }
}

// The box a changed frame redraws: it covers every pixel the change touches (where the shapes were and are) and,
// when only vertices changed, leaves the rest of the window alone.
TEST_F(FrameMemory, TheChangedBoxHoldsTheMovedTrianglesOldAndNewPlaces) {
    const std::shared_ptr<const UiKeptVertices> kept = kept_square();
    Scene base;
    base.kept = kept;
    const UiRect whole{0, 0, 800, 600};
    struct Case {
        std::string name;
        std::function<void(Scene&)> change;
        UiRect covers;                 // what must be drawn again
        std::vector<ImVec2> untouched; // points the box must leave alone; none when the whole window is drawn
    };
    const Case cases[] = {
        {"a rectangle moved right", [](Scene& s) { s.x = 40; }, {10, 10, 90, 60}, {{120, 120}, {230, 210}, {5, 70}, {95, 30}}},
        {"a rectangle's colour changed", [](Scene& s) { s.colour = IM_COL32(30, 30, 200, 255); }, {10, 10, 60, 60},
         {{120, 120}, {230, 210}, {70, 30}}},
        // One corner moved: the triangle's box, its corners that stayed included.
        {"one corner of a triangle moved", [](Scene& s) { s.tip_x = 320; }, {200, 200, 320, 260}, {{120, 120}, {30, 30}, {330, 230}}},
        // Another number of triangles: those the two frames draw first and last stay, the ones between are drawn.
        {"one more shape", [](Scene& s) { s.another = true; }, {300, 20, 320, 40}, {{120, 120}, {230, 210}, {30, 30}}},
        {"one more shape drawn first", [](Scene& s) { s.first = true; }, {150, 300, 170, 320}, {{120, 120}, {230, 210}, {30, 30}}},
        {"one more shape and a rectangle moved", [](Scene& s) {
             s.another = true;
             s.x = 40;
         },
         {10, 10, 320, 60}, {{5, 70}, {330, 30}, {30, 300}}},
        {"one more shape and kept vertices moved", [](Scene& s) {
             s.another = true;
             s.at.dx = 5;
         },
         whole, {}},
        {"a clip changed", [](Scene& s) { s.clip_right = 300; }, whole, {}},
        {"the same texture with new pixels", [](Scene&) { ui_texture_changed(); }, whole, {}},
        {"kept vertices moved", [](Scene& s) { s.at.dx = 5; }, whole, {}},
        {"a callback that can't be compared", [](Scene& s) { s.unknown = true; }, whole, {}},
    };
    for (const Case& c : cases) {
        ui_frame_forget(memory_);
        const std::optional<UiRect> first = changed_after(base);
        ASSERT_TRUE(first) << c.name;
        EXPECT_EQ(*first, whole) << c.name << ": nothing remembered: the whole window";
        ASSERT_FALSE(changed_after(base)) << c.name;
        Scene changed = base;
        c.change(changed);
        const std::optional<UiRect> box = changed_after(changed);
        ASSERT_TRUE(box) << c.name;
        EXPECT_TRUE(box_covers(*box, c.covers))
            << c.name << ": the box " << box->x0 << "," << box->y0 << " – " << box->x1 << "," << box->y1;
        for (const ImVec2& p : c.untouched) EXPECT_FALSE(box_holds(*box, p.x, p.y)) << c.name << ": " << p.x << "," << p.y;
        if (c.untouched.empty()) {
            EXPECT_EQ(*box, whole) << c.name;
            continue;
        }
        // And back: the box holds the places again, from the other side.
        const std::optional<UiRect> back = changed_after(base);
        ASSERT_TRUE(back) << c.name;
        EXPECT_TRUE(box_covers(*back, c.covers)) << c.name << ": back";
    }
}

// Cutting the frame's clips to the box: no command draws outside it, and those outside it draw nothing.
TEST_F(FrameMemory, ClipsCutToTheBoxKeepEveryCommandInsideIt) {
    Scene scene;
    (void)changed_after(scene);
    ImDrawData& data = *ImGui::GetDrawData();
    const UiRect box{20, 5, 120, 110};
    ui_frame_clip_to(data, box);
    int inside = 0;
    for (int l = 0; l < data.CmdListsCount; ++l)
        for (const ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
            if (cmd.ClipRect.z <= cmd.ClipRect.x || cmd.ClipRect.w <= cmd.ClipRect.y) continue;
            ++inside;
            EXPECT_GE(cmd.ClipRect.x, box.x0);
            EXPECT_GE(cmd.ClipRect.y, box.y0);
            EXPECT_LE(cmd.ClipRect.z, box.x1);
            EXPECT_LE(cmd.ClipRect.w, box.y1);
        }
    EXPECT_GT(inside, 0) << "the box meets the rectangle and the image";
}

}  // namespace
}  // namespace zelto
