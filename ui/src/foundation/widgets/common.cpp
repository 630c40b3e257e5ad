/*
 * Supplies widgets with stable ids, layout space, input results, painting and hover tips on top of
 * Dear ImGui. A widget usually makes an id, takes a rectangle with alloc, passes both to interact
 * and paints by the UiResult it gets; the tip functions take that same result afterwards. Drag
 * state is kept in the host's memory under the widget's id, automatic ids in the context's scratch
 * data, and the last pressed widget in the ImGui window's storage. Nearly all of it needs a
 * current ImGui window.
 */
#include "widgets/common.hpp"
#include "widgets/tip_beside.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::widget {

Tokens tokens(UiContext& ctx) { return ui_tokens(ctx).value_or(ui_tokens_light()); }

// Clamping comes before the cast, since a double outside the range of uint8_t must not be
// converted: 200 × 2 gives 400.5 and ends as 255, while 101 × 0.4 gives 40.9 and ends as 40. Alpha
// is scaled like the colours.
UiColor scaled(UiColor c, double factor) {
    auto d = [factor](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::trunc(std::clamp(v * factor + 0.5, 0.0, 255.0)));
    };
    return {d(c.r), d(c.g), d(c.b), d(c.a)};
}

UiColor dim(UiColor c) { return scaled(c, 0.4); }

// Folds the upper 32 bits into the lower ones, so ids that differ only in the upper half still
// differ for the toolkit. Distinct host ids can still meet in one toolkit id.
ImGuiID im_id(UiId id) { return static_cast<ImGuiID>(id ^ (id >> 32)); }

UiId parent_id() { return ui_id("parent", std::uint64_t{ImGui::GetCurrentWindow()->IDStack.back()}); }

// Mixing in the parent id keeps the same literal and index apart under different ImGui::PushID
// scopes.
UiId child_id(std::string_view literal, std::uint64_t index, std::string_view text) {
    return ui_id_child(ui_id(literal, index ^ parent_id(), text), "w");
}

// The count is per window and shared by all kinds, so a widget that appears only sometimes shifts
// the automatic ids of those after it in that window, and state stored under them moves too. Give
// such widgets an explicit id.
UiId auto_id(UiContext& ctx, std::string_view kind) {
    UiFrameScratch& ids = ctx.scratch();
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    ImGuiContext* c = ImGui::GetCurrentContext();
    // A change of ImGui context also restarts the count, since two contexts can be at the same
    // frame number.
    if (ids.ids_context != c || ids.ids_frame != ImGui::GetFrameCount()) {
        ids.ids_context = c;
        ids.ids_frame = ImGui::GetFrameCount();
        ids.next_ids.clear();
    }
    return ui_id(kind, ids.next_ids[w->ID]++ ^ parent_id());
}

// Only advances the layout; no toolkit item is added until interact is called with the rectangle.
UiRect alloc(float w, float h) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const UiRect r{p.x, p.y, p.x + w, p.y + h};
    ImGui::ItemSize(ImVec2(w, h));
    return r;
}

float available_width() { return ImGui::GetContentRegionAvail().x; }

bool activation_key(UiContext& ctx) { return ui_key_pressed_fresh(ctx, "Enter") || ui_key_pressed_fresh(ctx, "Space"); }

// Left-button input runs through ButtonBehavior, then drag, click and focus flags are derived from
// it, and finally the widget is registered with the host. A disabled widget reports hover only,
// but is still registered, marked as disabled.
UiResult interact(UiContext& ctx, UiId id, UiRect rect, Sense sense, bool enabled) {
    UiResult r;
    r.id = id;
    r.rect = rect;
    r.enabled = enabled;
    r.senses_click = sense.click && enabled;
    const ImGuiID iid = im_id(id);
    const ImRect bb(rect.x0, rect.y0, rect.x1, rect.y1);
    // Our ids are made without the toolkit's id stack, which is what keeps a held widget active from
    // frame to frame: without this a press held over two frames loses the widget, and no click follows.
    ImGui::KeepAliveID(iid);
    // The result is ignored, so a clipped widget still updates its drag state and gets registered.
    ImGui::ItemAdd(bb, iid);
    bool hovered = false, held = false, pressed = false;
    if ((sense.click || sense.drag) && enabled) {
        pressed = ImGui::ButtonBehavior(bb, iid, &hovered, &held, ImGuiButtonFlags_MouseButtonLeft);
    } else {
        // Hover without taking the pointer: a clickable widget drawn over this area still gets it.
        hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                  ImGui::IsMouseHoveringRect(bb.Min, bb.Max);
    }
    r.hovered = hovered;
    r.held = held;
    if (enabled && (sense.click || sense.drag)) {
        // IsItemActivated speaks of the item added last, so no other item may be added between
        // ItemAdd and this line.
        if (sense.focusable && ImGui::IsItemActivated()) ui_focus_request(ctx, id);
        r.has_focus = sense.focusable && ui_has_focus_id(ctx, id);
        bool was_dragging = false;
        if (sense.drag) {
            const UiId drag_slot = ui_id_child(id, "drag_state");
            // Last frame's drag state is compared with this frame's to find the edges. Pressing
            // alone sets nothing; passing ImGui's drag threshold gives drag_started and dragged
            // together; further frames give dragged; letting go gives drag_stopped with dragged
            // false.
            was_dragging = ui_mem_get_bool(ctx, drag_slot).value_or(false);
            const bool dragging = held && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
            r.dragged = dragging;
            r.drag_started = dragging && !was_dragging;
            r.drag_stopped = was_dragging && !dragging;
            if (dragging != was_dragging) ui_mem_set_bool(ctx, drag_slot, dragging);
        }
        // Releasing over the widget counts as pressed even after a drag, so was_dragging keeps a
        // drag from ending in a click too.
        r.clicked = sense.click && pressed && !was_dragging;
        // A focused widget is clicked from the keyboard wherever the pointer is, so clicked does
        // not imply hovered.
        if (sense.click && r.has_focus && activation_key(ctx)) r.clicked = true;
        r.secondary_clicked = sense.click && hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    }
    // A focus stop that takes no pointer (a section heading) knows its focus too.
    if (enabled && sense.focusable && !sense.click && !sense.drag) r.has_focus = ui_has_focus_id(ctx, id);
    if (sense.click || sense.drag || sense.focusable) {
        UiWidget w;
        w.id = id;
        w.layer = ui_current_layer(ctx);
        w.rect = rect;
        w.click = sense.click;
        w.drag = sense.drag;
        w.focusable = sense.focusable;
        w.enabled = enabled;
        ui_widget_add(ctx, w);
    }
    return r;
}

ImDrawList* painter() { return ImGui::GetWindowDrawList(); }

void fill(UiRect r, UiColor c, float radius) {
    if (c.a == 0) return;
    painter()->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), col(c), radius);
}

// ImGui centres a stroke on its path, so the path moves in by half the width and the radius
// shrinks with it: width 2 and radius 8 give an inset of 1 and a path radius of 7.
void outline(UiRect r, UiColor c, float radius, float width) {
    if (c.a == 0 || width <= 0) return;
    const float h = width / 2;
    painter()->AddRect(ImVec2(r.x0 + h, r.y0 + h), ImVec2(r.x1 - h, r.y1 - h), col(c), std::max(0.0f, radius - h), 0,
                       width);
}

float text_width(std::string_view s, float size) { return ui_text_width(s, size); }
float text_height(float size) { return size; }

// The end pointer is passed explicitly, so the view need not be zero-terminated.
void text(UiVec2 p, std::string_view s, float size, UiColor c) {
    if (s.empty()) return;
    painter()->AddText(ImGui::GetFont(), size, iv(p), col(c), s.data(), s.data() + s.size());
}

void family_text(UiContext& ctx, const char* family, UiVec2 at, std::string_view s, float size, UiColor c) {
    if (s.empty()) return;
    painter()->AddText(shell::ui_font_or_current(ctx, family), size, iv(at), col(c), s.data(), s.data() + s.size());
}

// The font size stands for the line height: size 11.5 in a row from 0 to 26 starts at y = 7.25.
void text_mid(UiRect r, float x, std::string_view s, float size, UiColor c) {
    text({x, (r.y0 + r.y1) / 2 - size / 2}, s, size, c);
}

void text_centred(UiRect r, std::string_view s, float size, UiColor c) {
    const float w = text_width(s, size);
    text({(r.x0 + r.x1) / 2 - w / 2, (r.y0 + r.y1) / 2 - size / 2}, s, size, c);
}

// A zero or negative scale counts as 1, so icons are never painted at scale zero.
float pixels_per_point() {
    const float s = ImGui::GetIO().DisplayFramebufferScale.x;
    return s > 0 ? s : 1;
}

void icon(UiRect r, Icon i, UiColor c) { ui_icon_paint_in_rect(painter(), pixels_per_point(), r, i, c); }

void text_clipped(UiRect clip, float x, float y, std::string_view s, float size, UiColor c) {
    if (s.empty() || clip.x1 <= clip.x0) return;
    ImFont* font = ImGui::GetFont();
    // GetCharAdvance answers for the font's own size, so advances are scaled to the one asked for.
    const float scale = size / font->FontSize;
    // Skip what lies left of the clip and stop past its right edge: a pasted megabyte costs what shows.
    const char* p = s.data();
    const char* end = s.data() + s.size();
    const char* first = p;
    float fx = x;
    while (p < end) {
        unsigned int ch = 0;
        const int n = ImTextCharFromUtf8(&ch, p, end);
        const float adv = font->GetCharAdvance(static_cast<ImWchar>(ch)) * scale;
        // A character that reaches the clip's left edge is kept whole. With x = 0, advances of 10
        // and a clip from 25 to 45, two characters are skipped, drawing starts at 20 and three
        // characters are laid out.
        if (fx + adv >= clip.x0) break;
        fx += adv;
        // A decoder result of 0 still moves one byte on, so the loop cannot hang.
        p += n > 0 ? n : 1;
        first = p;
    }
    float lx = fx;
    while (p < end && lx <= clip.x1) {
        unsigned int ch = 0;
        const int n = ImTextCharFromUtf8(&ch, p, end);
        lx += font->GetCharAdvance(static_cast<ImWchar>(ch)) * scale;
        p += n > 0 ? n : 1;
    }
    const ImVec4 cr(clip.x0, clip.y0, clip.x1, clip.y1);
    // The clip passed here cuts the characters that straddle either edge.
    painter()->AddText(font, size, ImVec2(fx, y), col(c), first, p, 0, &cr);
}

}  // namespace zelto::widget

namespace zelto {

namespace {

// The widget last pressed, in its window's memory: its tip stays away until the pointer leaves it, so
// a click never leaves the tip over what it opened or changed.
constexpr ImGuiID kTipHushKey = 0x7A74'6970u;

// Also updates the memory, so it has to run on frames without hover too: that is when the entry is
// cleared. After a press the tip stays hushed while the pointer rests there; once it leaves, the
// next hover shows it. One entry serves the window, so pressing another widget replaces it.
bool tip_hushed(const UiResult& r) {
    ImGuiStorage* memory = ImGui::GetStateStorage();
    if (!memory || r.id == 0) return false;
    const auto hushed = reinterpret_cast<std::uintptr_t>(memory->GetVoidPtr(kTipHushKey));
    const bool pressed = r.clicked || r.held ||
                         (r.hovered && (ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsMouseDown(ImGuiMouseButton_Right)));
    if (pressed) {
        memory->SetVoidPtr(kTipHushKey, reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.id)));
        return true;
    }
    if (hushed != static_cast<std::uintptr_t>(r.id)) return false;
    if (r.hovered) return true;
    memory->SetVoidPtr(kTipHushKey, nullptr);
    return false;
}

}  // namespace

const UiResult& ui_hover_text(const UiResult& r, std::string_view text) {
    if (!ImGui::GetCurrentContext() || ImGui::GetCurrentWindowRead() == nullptr) return r;
    if (tip_hushed(r)) return r;
    // The text goes in as an argument with its length, so percent signs in it are not read as a
    // format.
    if (r.hovered && !text.empty()) ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
    return r;
}

const UiResult& ui_hover_text_beside_window(const UiResult& r, std::string_view text) {
    const ImGuiWindow* here = ImGui::GetCurrentContext() ? ImGui::GetCurrentWindowRead() : nullptr;
    if (!here || tip_hushed(r) || !r.hovered || text.empty()) return r;
    // The root window is used so that a tip from inside a child window stands beside the whole
    // window.
    const ImGuiWindow* w = here->RootWindow ? here->RootWindow : here;
    const float gap = 6;
    const ImVec2 tip = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    const float room_left = w->Pos.x - ImGui::GetMainViewport()->Pos.x;
    // Left is chosen if the tip, its padding and a gap on both sides fit: a tip 100 wide with
    // padding 8 needs 100 + 16 + 12 = 128. The pivot of 1 then puts the tip's right edge at the
    // given x.
    const bool left = room_left >= tip.x + 2 * ImGui::GetStyle().WindowPadding.x + 2 * gap;
    ImGui::SetNextWindowPos(ImVec2(left ? w->Pos.x - gap : w->Pos.x + w->Size.x + gap, r.rect.y0), ImGuiCond_Always,
                            ImVec2(left ? 1.0f : 0.0f, 0.0f));
    ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
    return r;
}

const UiResult& ui_hover_text_labelled_beside(UiContext& ctx, const UiResult& r, std::string_view text) {
    // Registered before the early returns, so the label exists without any hover.
    if (r.senses_click) ui_a11y_button(ctx, r.id, r.rect, text);
    if (!ImGui::GetCurrentContext() || ImGui::GetCurrentWindowRead() == nullptr) return r;
    if (tip_hushed(r) || !r.hovered || text.empty()) return r;
    const float gap = 6;
    const ImVec2 tip = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    const float room_left = r.rect.x0 - ImGui::GetMainViewport()->Pos.x;
    const bool left = room_left >= tip.x + 2 * ImGui::GetStyle().WindowPadding.x + 2 * gap;
    // Room is measured from the control here, not its window; without enough of it, the tip goes
    // above the control, its bottom edge 2 points clear.
    if (left) ImGui::SetNextWindowPos(ImVec2(r.rect.x0 - gap, r.rect.y0), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    else ImGui::SetNextWindowPos(ImVec2(r.rect.x0, r.rect.y0 - 2), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
    return r;
}

const UiResult& ui_hover_text_labelled(UiContext& ctx, const UiResult& r, std::string_view text) {
    if (r.senses_click) ui_a11y_button(ctx, r.id, r.rect, text);
    // A control's tip would cover the popup it opened.
    if (ui_popup_is_open(ctx, r)) return r;
    return ui_hover_text(r, text);
}

}  // namespace zelto
