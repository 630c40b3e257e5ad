#pragma once
// Shared helpers of the widgets: tokens, ids, interaction over the host context, and painting in points.
#include <imgui.h>

#include <cstddef>
#include <string_view>

#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::widget {

inline constexpr float kTextSize = 11;
inline constexpr UiColor kMenuBlue{0x0D, 0x99, 0xFF, 255};

// Characters of UTF-8 text, by counting its lead bytes: what a field's width grows by.
inline std::size_t char_count(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

Tokens tokens(UiContext& ctx);
// Each channel × factor, truncated after adding 0.5.
UiColor scaled(UiColor c, double factor);
// Each channel × 0.4, as above.
UiColor dim(UiColor c);
inline ImU32 col(UiColor c) { return ui_color_to_toolkit(c); }
inline ImVec2 iv(UiVec2 p) { return {p.x, p.y}; }
inline UiRect inset(UiRect r, float d) { return {r.x0 + d, r.y0 + d, r.x1 - d, r.y1 - d}; }
inline UiRect square_at(float cx, float cy, float side) {
    return {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2};
}
inline bool contains(UiRect r, UiVec2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

ImGuiID im_id(UiId id);
// The toolkit's id stack as a host id; combined with a literal and an index.
UiId parent_id();
UiId child_id(std::string_view literal, std::uint64_t index = 0, std::string_view text = {});
// Ids in layout order for widgets without a salt, counted afresh every frame.
UiId auto_id(UiContext& ctx, std::string_view kind);

// Takes w × h from the layout at the cursor.
UiRect alloc(float w, float h);
float available_width();

struct Sense {
    bool click = false;
    bool drag = false;
    bool focusable = false;
};
UiResult interact(UiContext& ctx, UiId id, UiRect rect, Sense sense, bool enabled = true);
// Whether this frame's input holds a keyboard activation: a new press of Enter or Space without
// modifiers, not a repeat of one held down.
bool activation_key(UiContext& ctx);

ImDrawList* painter();
void fill(UiRect r, UiColor c, float radius);
// A line of `width` drawn inside the rectangle.
void outline(UiRect r, UiColor c, float radius, float width = 1);
float text_width(std::string_view text, float size);
float text_height(float size);
void text(UiVec2 top_left, std::string_view s, float size, UiColor c);
// A line in a font family ("proportional", "semibold"), drawn without taking layout space; top left at `at`.
void family_text(UiContext& ctx, const char* family, UiVec2 at, std::string_view s, float size, UiColor c);
// The same with the text's left edge at x and its line centred on cy.
inline void family_text_lc(UiContext& ctx, const char* family, float x, float cy, std::string_view s, float size,
                           UiColor c) {
    family_text(ctx, family, {x, cy - size / 2}, s, size, c);
}
// Left-aligned at x, centred vertically in the rectangle.
void text_mid(UiRect r, float x, std::string_view s, float size, UiColor c);
void text_centred(UiRect r, std::string_view s, float size, UiColor c);
void icon(UiRect r, Icon i, UiColor c);
float pixels_per_point();

// The visible part of a text drawn at x from the clip's left: only characters that can show are laid out.
void text_clipped(UiRect clip, float x, float y, std::string_view s, float size, UiColor c);

}  // namespace zelto::widget
