// A frame that would draw what the window already shows is recognised, and every change that puts other
// pixels on screen (vertices, colours, clips, textures, kept vertices, a callback it can't read) is not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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
};

std::shared_ptr<const UiKeptVertices> kept_square() {
    auto k = std::make_shared<UiKeptVertices>();
    k->vertices = {{0, 0, 0, 0, 0xffffffff}, {10, 0, 0, 0, 0xffffffff}, {10, 10, 0, 0, 0xffffffff}};
    k->indices = {0, 1, 2};
    k->parts = {{0, 3, 0, 3}};
    k->serial = ui_kept_vertices_serial();
    return k;
}

class FrameMemory : public ::testing::Test {
protected:
    bool same_after(const Scene& scene) {
        toolkit_.begin();
        ImDrawList* d = ImGui::GetWindowDrawList();
        d->PushClipRect(ImVec2(0, 0), ImVec2(scene.clip_right, 400));
        d->AddRectFilled(ImVec2(scene.x, 10), ImVec2(scene.x + 50, 60), scene.colour);
        d->AddImage(reinterpret_cast<ImTextureID>(scene.texture), ImVec2(100, 100), ImVec2(140, 140));
        if (scene.unknown) d->AddCallback(unknown_callback, nullptr);
        if (scene.kept) ui_kept_vertices_draw(d, scene.kept, scene.at, {});
        d->PopClipRect();
        return ui_frame_same_as_last(memory_, *toolkit_.end());
    }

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
    };
    for (const Case& c : cases) {
        ui_frame_forget(memory_);
        EXPECT_FALSE(same_after(base)) << c.name << ": a forgotten frame is drawn";
        EXPECT_TRUE(same_after(base)) << c.name << ": the base frame again";
        Scene changed = base;
        c.change(changed);
        EXPECT_EQ(same_after(changed), c.same) << c.name;
        if (!c.same) EXPECT_EQ(same_after(changed), !changed.unknown) << c.name << ": the changed frame again";
    }
}

}  // namespace
}  // namespace zelto
