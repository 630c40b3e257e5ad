// Two renderings of a frame compared side by side or overlaid with a split line, their changed layers
// marked, and the message shown in their place when there is nothing to compare.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <utility>

#include "compare/draw.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/compare/compare.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"

namespace zelto {

using namespace widget;

namespace {


// Box sizes with a floor of 1e-6, because both are used as divisors when the scale is fitted. An
// empty box then gives a huge ratio, which the clamp to 2.0 cuts down, and not a division by zero.
double box_w(const SnapshotImage& i) { return std::max(i.box.width(), 1e-6); }
double box_h(const SnapshotImage& i) { return std::max(i.box.height(), 1e-6); }

}  // namespace

// Draws one rendering with its top-left corner at `pos` and `scale` screen units to a box unit.
// The checkerboard goes down first so that it shows through transparent pixels, and the change
// marks come last so that the texture can't hide them.
void snapshot_image(ImDrawList* draw, const Tokens& t, UiVec2 pos, double scale, const SnapshotImage& image,
                    std::optional<NodeId> highlighted) {
    const UiRect r{pos.x, pos.y, pos.x + static_cast<float>(box_w(image) * scale),
                   pos.y + static_cast<float>(box_h(image) * scale)};
    ui_paint_checkerboard(r, 8);
    if (image.texture) ui_draw_texture_premultiplied(draw, *image.texture, r);
    draw->AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), col(t.border), 0, 0, 1);
    for (const ChangeBox& b : image.boxes) {
        // Change boxes share the coordinates of `image.box`, so its origin is subtracted before
        // scaling. With origin 100, scale 0.5 and `at` 40, an edge at 140 lands at 60.
        const auto map = [&](double v, double origin, float at) {
            return static_cast<float>((v - origin) * scale) + at;
        };
        float x0 = map(b.box.x0, image.box.x0, pos.x), x1 = map(b.box.x1, image.box.x0, pos.x);
        float y0 = map(b.box.y0, image.box.y0, pos.y), y1 = map(b.box.y1, image.box.y0, pos.y);
        // Ordered before the one-unit outset below, which would shrink a reversed box where it
        // should widen it.
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        const ImVec2 a(x0 - 1, y0 - 1), z(x1 + 1, y1 + 1);
        const UiColor c = compare_kind_color(t, b.kind);
        // An empty `highlighted` equals no id, so the boxes then all get the thin outline.
        if (highlighted == b.id) {
            draw->AddRectFilled(a, z, col(scaled(c, 0.18)));
            draw->AddRect(a, z, col(c), 0, 0, 2);
        } else {
            draw->AddRect(a, z, col(c), 0, 0, 1);
        }
    }
}

void snapshot_compare_view(UiContext& ctx, const Tokens& t, UiRect area, const SnapshotImage& first,
                           std::string_view first_label, const SnapshotImage& second, std::string_view second_label,
                           bool overlay, float& split, std::optional<NodeId> highlighted) {
    ImDrawList* draw = painter();
    fill(area, t.field_bg, 0);
    const UiRect content{area.x0 + 24, area.y0 + 42, area.x1 - 24, area.y1 - 20};
    const float label_y = area.y0 + 28;
    const double cw = std::max(0.0f, content.width()), ch = std::max(0.0f, content.height());
    if (!overlay) {
        // The panes are 24 units apart: a content width of 624 gives two panes of 300.
        const double pw = std::max(0.0, (cw - 24) / 2);
        const std::pair<const SnapshotImage*, std::string_view> sides[2] = {{&first, first_label},
                                                                            {&second, second_label}};
        for (int i = 0; i < 2; ++i) {
            const SnapshotImage& img = *sides[i].first;
            // Each side is fitted by itself, so images of different sizes are drawn at different
            // scales here. Enlarging stops at 2, and the lower bound keeps the scale above zero
            // when the area leaves no room.
            const double s = std::clamp(std::min(pw / box_w(img), ch / box_h(img)), 0.001, 2.0);
            const double iw = box_w(img) * s, ih = box_h(img) * s;
            const double pane_x = content.x0 + i * (pw + 24);
            const UiVec2 pos{static_cast<float>(pane_x + (pw - iw) / 2), static_cast<float>(content.y0 + (ch - ih) / 2)};
            family_text_lc(ctx, "semibold", pos.x, label_y, sides[i].second, 11, t.text_secondary);
            snapshot_image(draw, t, pos, s, img, highlighted);
        }
        return;
    }
    // Overlaid images share one scale and one top-left corner so that equal offsets line up. The
    // frame takes the larger width and the larger height: boxes of 400 x 300 and 300 x 500 give
    // 400 x 500.
    const double sw = std::max(box_w(first), box_w(second)), sh = std::max(box_h(first), box_h(second));
    const double s = std::clamp(std::min(cw / sw, ch / sh), 0.001, 2.0);
    const float ow = static_cast<float>(sw * s), oh = static_cast<float>(sh * s);
    const UiRect o{content.x0 + (content.width() - ow) / 2, content.y0 + (content.height() - oh) / 2,
                   content.x0 + (content.width() + ow) / 2, content.y0 + (content.height() + oh) / 2};
    const float x_split = o.x0 + std::clamp(split, 0.0f, 1.0f) * o.width();
    // `second` is painted whole, then `first` over it, clipped at the split, so `first` shows to
    // the left of the line. The clip reaches 2 units past the frame to keep outlines that sit just
    // outside it.
    snapshot_image(draw, t, {o.x0, o.y0}, s, second, highlighted);
    draw->PushClipRect(ImVec2(o.x0 - 2, o.y0 - 2), ImVec2(x_split, o.y1 + 2), true);
    snapshot_image(draw, t, {o.x0, o.y0}, s, first, highlighted);
    draw->PopClipRect();
    family_text_lc(ctx, "semibold", o.x0, label_y, first_label, 11, t.text_secondary);
    family_text_lc(ctx, "semibold", o.x1 - dev_text_width(ctx, "semibold", second_label, 11), label_y, second_label, 11,
                t.text_secondary);
    // The whole frame is the handle, not just the line. `x_split` is already computed, so a new
    // `split` moves the picture on the next frame.
    const UiResult h = interact(ctx, ui_id("compare_split"), o, Sense{true, true, false});
    // ImGui reports an invalid mouse as a huge negative position, which would throw the split to
    // 0.
    if (ImGui::IsMousePosValid() && (h.held || h.dragged || h.clicked))
        split = std::clamp((ImGui::GetIO().MousePos.x - o.x0) / std::max(o.width(), 1.0f), 0.0f, 1.0f);
    if (h.hovered || h.held) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    draw->AddLine(ImVec2(x_split, o.y0), ImVec2(x_split, o.y1), col(kAccent), 2);
    const float my = (o.y0 + o.y1) / 2;
    draw->AddCircleFilled(ImVec2(x_split, my), 10, col(kAccent));
    icon(square_at(x_split, my, 12), Icon::DistributeH, kWhite);
}

void compare_message(UiContext& ctx, const Tokens& t, UiRect area, std::string_view text) {
    fill(area, t.field_bg, 0);
    ui_a11y_status(ctx, ui_id("compare_message"), area, text, {});
    // The same wrap width is used to measure and to draw, otherwise the centring would be off. An
    // area 300 wide wraps at 180; below 240 the width stays at 120.
    const float wrap = std::max(area.width() - 120, 120.0f);
    ImFont* font = ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(12, FLT_MAX, wrap, text.data(), text.data() + text.size());
    const ImVec2 at((area.x0 + area.x1 - size.x) / 2, (area.y0 + area.y1 - size.y) / 2);
    painter()->AddText(font, 12, at, col(t.text_secondary), text.data(), text.data() + text.size(), wrap);
}

}  // namespace zelto
