/*
 * Makes an ImGui context that needs no window or renderer: the constructor sets the display size,
 * a fixed time step and the font atlas that a frame relies on. A test calls begin, submits its
 * widgets, then calls end, in pairs, since begin leaves a frame and a full-size window open that
 * end closes.
 */
#pragma once
// A toolkit context without a window: display size, a built font atlas and frames driven by hand.
#include <imgui.h>
#include <imgui_internal.h>

namespace zelto::test {

class HeadlessToolkit {
public:
    explicit HeadlessToolkit(float width = 800, float height = 600, float scale = 1) {
        ctx_ = ImGui::CreateContext();
        // CreateContext keeps an earlier context current if there is one, so this one is selected
        // explicitly before GetIO.
        ImGui::SetCurrentContext(ctx_);
        ImGuiIO& io = ImGui::GetIO();
        // A null name keeps ImGui from reading or writing a settings file.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(width, height);
        io.DisplayFramebufferScale = ImVec2(scale, scale);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels;
        int w, h;
        // Asking for the pixels is what builds the atlas; the pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(1));
    }
    ~HeadlessToolkit() { ImGui::DestroyContext(ctx_); }
    HeadlessToolkit(const HeadlessToolkit&) = delete;
    HeadlessToolkit& operator=(const HeadlessToolkit&) = delete;

    ImGuiContext* context() const { return ctx_; }
    void begin() {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    }
    // The result belongs to the context and holds until the next begin.
    ImDrawData* end() {
        ImGui::End();
        ImGui::Render();
        return ImGui::GetDrawData();
    }

private:
    ImGuiContext* ctx_;
};

}  // namespace zelto::test
