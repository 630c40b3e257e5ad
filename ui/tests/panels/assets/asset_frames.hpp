#pragma once
// Whole frames of the Assets tab: components made through the engine, the commands the tab sent read
// from the command log, the listing it keeps, and screen points of the canvas.
#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <string>
#include <vector>

#include "panels/right/design/section_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/panels/assets/assets.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell::test {

struct AssetFrames : SectionFrames {
    std::vector<std::string> uploads;

    void SetUp() override {
        SectionFrames::SetUp();
        ui.main_window.layers->tab = LeftTab::Assets;
        ui_node_thumbnail_upload(ctx) = [this](const std::string& name, const UiColorImage&)
            -> std::expected<std::shared_ptr<UiTexture>, std::string> {
            uploads.push_back(name);
            return std::shared_ptr<UiTexture>();
        };
    }
    Json run(std::string_view id, const Json& args) {
        auto r = ui.engine.execute(id, args);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? std::string() : r.error().text);
        return r ? *r : Json();
    }
    NodeId component(std::string name, double x, double y = 0) {
        const NodeId f = add(FrameKind{}, x, y, 100, 40);
        edit(f).name = std::move(name);
        run("component.create", Json{{"ids", {f}}});
        return f;
    }
    std::vector<std::string> ran_since(std::size_t from) {
        std::vector<std::string> out;
        const std::vector<LogEntry>& log = engine_command_log(ui.engine);
        for (std::size_t i = from; i < log.size(); ++i) out.push_back(log[i].id);
        return out;
    }
    const AssetListing& listing() { return **ctx.store().find<AssetListingRef>(ui_id("asset_listing")); }
    std::string status() { return ui.status ? ui.status->text : std::string(); }
    // A press at `from` and moves in six steps to `to`, still held: the drop preview can be read.
    void hold_over(UiVec2 from, UiVec2 to) {
        frame(from, false, {zelto::test::moved(from)});
        frame(from, true, {zelto::test::button(UiButton::primary, true, from)});
        for (int i = 1; i <= 6; ++i) {
            const float f = static_cast<float>(i) / 6;
            const UiVec2 p{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
            frame(p, true, {zelto::test::moved(p)});
        }
    }
    void release_at(UiVec2 p) {
        frame(p, false, {zelto::test::button(UiButton::primary, false, p)});
        frame();
    }
    // The characters the tooltip shown last frame drew, without spaces (they draw no glyph); empty when
    // none is shown. Each glyph's quad starts at its top-left corner in the font atlas, so reading those
    // corners back in drawing order gives the text.
    static std::string tooltip_glyphs() {
        const ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
        if (!w || !w->Active) return {};
        std::map<std::pair<float, float>, unsigned> by_corner;
        for (const ImFont* f : ImGui::GetIO().Fonts->Fonts)
            for (const ImFontGlyph& g : f->Glyphs)
                if (g.Visible) by_corner.emplace(std::pair{g.U0, g.V0}, g.Codepoint);
        std::string out;
        for (const ImDrawVert& v : w->DrawList->VtxBuffer)
            if (const auto it = by_corner.find({v.uv.x, v.uv.y}); it != by_corner.end()) {
                char buf[8] = {};
                ImTextCharToUtf8(buf, it->second);
                out += buf;
            }
        return out;
    }
    // The canvas right of the left panel, centred on page (400, 300) at zoom 1.
    UiVec2 screen_of(double x, double y) {
        const UiRect c = ui.main_window.canvas.canvas_rect;
        const Viewport& v = tab().viewport;
        return {static_cast<float>(c.x0 + v.vw / 2 + (x - v.cx) * v.zoom),
                static_cast<float>(c.y0 + v.vh / 2 + (y - v.cy) * v.zoom)};
    }
};

}  // namespace zelto::shell::test
