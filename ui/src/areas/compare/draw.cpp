/*
 * Measures and draws single lines of text in a font chosen by family name. An item reserves
 * exactly the width measured for the same family and size, so layout and glyphs agree, and a
 * banner is two such items placed on one row.
 */
#include "compare/draw.hpp"

#include <imgui.h>

#include <cfloat>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/i18n/fonts.hpp"

namespace zelto {

using namespace widget;

float dev_text_width(UiContext& ctx, const char* family, std::string_view s, float size) {
    if (s.empty()) return 0;
    return shell::ui_font_or_current(ctx, family)->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
}

void dev_text_item(UiContext& ctx, const char* family, std::string_view s, float size, UiColor c, float height) {
    const UiRect r = alloc(dev_text_width(ctx, family, s, size), height);
    family_text_lc(ctx, family, r.x0, (r.y0 + r.y1) / 2, s, size, c);
}

void dev_banner_title(UiContext& ctx, UiId id, std::string_view title, UiColor title_colour, std::string_view detail,
                      UiColor detail_colour) {
    dev_text_item(ctx, "semibold", title, 11, title_colour, 24);
    // Read right after the title, because ImGui keeps the rectangle of the last item and the
    // detail replaces it.
    const ImVec2 a = ImGui::GetItemRectMin();
    ImGui::SameLine();
    dev_text_item(ctx, "proportional", detail, 11, detail_colour, 24);
    const ImVec2 b = ImGui::GetItemRectMax();
    ui_a11y_status(ctx, id, UiRect{a.x, a.y, b.x, b.y}, title, detail);
}

}  // namespace zelto
