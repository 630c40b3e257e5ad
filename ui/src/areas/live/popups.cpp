// What is drawn inside the live toolbar's popups, the share section's code and copy rows, the chat
// bubble's field and the banners' rows.
#include "live/popups.hpp"

#include <imgui.h>

#include <cmath>

#include "widgets/common.hpp"
#include "widgets/text_edit.hpp"
#include "zelto/base/shortcut_text.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "live/people.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "widgets/tip_beside.hpp"

namespace zelto::shell {

using namespace widget;

namespace {

constexpr float kPeopleRowLabelPt = 11.5f;
constexpr float kPeopleRowRightPt = 11;
constexpr float kChatFieldPt = 12;

// Rounds to the nearest step: 101 * 0.7 = 70.7 gives 71. The bounds are long because `lround`
// returns long and `std::clamp` needs one type for all three.
std::uint8_t faded_channel(std::uint8_t c) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(c * 0.7), 0L, 255L));
}

}  // namespace

// Alpha fades along with the colours, so an opaque colour turns darker and partly see-through.
UiColor live_faded(UiColor c) { return {faded_channel(c.r), faded_channel(c.g), faded_channel(c.b), faded_channel(c.a)}; }

// A text within the limit is left untouched; a longer one loses its end.
void live_chat_keep(std::string& text) {
    if (utf8_count(text) > kLiveChatMax) text = utf8_prefix(text, kLiveChatMax);
}

bool ui_live_people_row(UiContext& ctx, std::string_view label, std::string_view right, std::string_view avatar_name,
                        UiColor avatar_color) {
    const Tokens t = tokens(ctx);
    // A word that names no key ("Following") comes back as it is.
    const std::string shown = right.empty() ? std::string() : format_shortcut(right, ui_shortcut_style() == ShortcutStyle::word);
    // Both texts are measured before the row is made, because its minimum width depends on them.
    // The right one is measured as formatted, the form that is painted.
    const float lw = text_width(label, kPeopleRowLabelPt);
    const float rw = shown.empty() ? 0 : text_width(shown, kPeopleRowRightPt);
    UiMenuRowItem item;
    item.key = label;
    item.height = kLivePeopleRowHeight;
    item.label = label;
    item.shortcut = right;
    // A label 60 wide alone needs 46 + 60 + 8 = 114. With a right-hand text 40 wide it needs (40 +
    // 8) + 24 + 60 + 8 = 140.
    item.min_width = std::ceil(live_people_row_extra(rw, !shown.empty()) + lw + 8);
    // The menu row supplies the rectangle, the lit state and the click; the highlight, texts and
    // avatar are painted here over that rectangle.
    const UiMenuRow row = ui_menu_row(ctx, item);
    const UiRect r = row.rect;
    if (row.lit) fill(r, kMenuBlue, 5);
    const UiColor label_c = row.lit ? kWhite : t.text, right_c = row.lit ? kWhite : t.text_secondary;
    const float mid = (r.y0 + r.y1) / 2;
    text({r.x0 + 8, mid - kPeopleRowLabelPt / 2}, label, kPeopleRowLabelPt, label_c);
    // Right-aligned before the avatar's 24 units, 8 clear of them.
    if (!shown.empty()) text({r.x1 - 24 - 8 - rw, mid - kPeopleRowRightPt / 2}, shown, kPeopleRowRightPt, right_c);
    // Centre 15 in with radius 8 covers 7 to 23 from the right edge, inside the 24 kept free.
    ui_paint_avatar(ctx, painter(), {r.x1 - 15, mid}, 8, avatar_name, avatar_color);
    return row.clicked;
}

// `spotlight_request` is set but never cleared here, so the caller must start it as false. It
// means "toggle" whichever label was shown.
void ui_live_me_menu(UiContext& ctx, bool spotlighting, bool& spotlight_request) {
    if (ui_menu_item(ctx, spotlighting ? ui_tr_text("Stop spotlighting") : ui_tr_text("Spotlight me"), {})) {
        spotlight_request = true;
        ui_popup_close(ctx);
    }
}

void ui_live_people_menu(UiContext& ctx, std::string_view own_name, UiColor own_color, std::span<const LivePerson> persons,
                         std::optional<std::uint32_t> followed, std::optional<std::uint32_t>& follow_request,
                         const zelto::LiveStatus& status, UiColor secondary) {
    // The user's own row only says who they are.
    (void)ui_live_people_row(ctx, ui_tr_fmt("{name} (you)", {{"name", std::string(own_name)}}), {}, own_name, own_color);
    for (const LivePerson& p : persons) {
        // With nobody followed, the empty optional equals no client and every row's right side
        // stays blank.
        const std::string_view right = followed == p.client ? ui_tr_text("Following") : std::string_view();
        if (ui_live_people_row(ctx, p.name, right, p.name, p.color)) {
            // Also set for the person already followed; the caller compares the two and takes that
            // as a request to stop.
            follow_request = p.client;
            ui_popup_close(ctx);
        }
    }
    if (persons.empty())
        ui_label_small(ctx, zelto::live_status_active(status) ? ui_tr_text("Nobody else is here yet") : ui_tr_text("Not in a live session"),
                       secondary);
}

void ui_live_join_code(UiContext& ctx, std::string_view code, bool server_code, UiColor color) {
    ImGui::Dummy(ImVec2(0, 2));
    const float size = share_code_size(server_code);
    ImFont* font = ui_font_or_current(ctx, "monospace");
    // The toolkit's text calls here take a null-terminated string, which a string_view does not
    // promise.
    const std::string z(code);
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, z.c_str());
    // Centred in a top-down area, as the section lays it out.
    const float room = ImGui::GetContentRegionAvail().x;
    // A code wider than the room stays at the left edge, not pushed out past it. With room 200 and
    // a code 120 wide it moves in by 40.
    if (room > extent.x) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (room - extent.x) / 2);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Reserves the space and serves as the item for the hover test below, since text added to the
    // draw list is no item. The position is read first because this call moves the cursor on.
    ImGui::Dummy(extent);
    ImGui::GetWindowDrawList()->AddText(font, size, at, col(color), z.c_str());
    UiResult r;
    r.rect = {at.x, at.y, at.x + extent.x, at.y + extent.y};
    r.hovered = ImGui::IsItemHovered();
    ui_hover_text_beside_window(r, ui_tr_text("Others type this under Share ▸ Join with a code"));
}

UiResult ui_live_chat_field(UiContext& ctx, std::string& chat, UiColor color) {
    const UiId id = ui_id("live_chat_text");
    // Measured before this frame's typing, so a new character widens the field a frame later. An
    // empty text gives 110, one 150 wide gives 158, one 300 wide stops at 220.
    const float w = live_chat_field_width(text_width(chat, kChatFieldPt));
    const UiRect rect = alloc(w, 24);
    // The editor is placed by hand inside the reserved rectangle, so the cursor is noted here and
    // put back at the end; what follows is then laid out after the rectangle.
    const UiVec2 after = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
    ImGui::PushStyleColor(ImGuiCol_Text, col(color));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, col(live_faded(color)));
    UiResult r = text_editor(ctx, id, {rect.x0, rect.y0 + 4}, chat, ui_tr_text("Say something"), {w, 0, kChatFieldPt, {4, 2}, false});
    ImGui::PopStyleColor(2);
    // Cut after the editor has run, so an overlong paste is shortened before accessibility and the
    // caller see it.
    live_chat_keep(chat);
    ui_a11y_text_input(ctx, id, rect, ui_tr_text("Cursor chat"), chat);
    ImGui::SetCursorScreenPos(iv(after));
    return r;
}

void ui_copy_row_text(UiContext& ctx, float width, std::string_view label, UiColor label_color, std::string_view value) {
    const Tokens t = tokens(ctx);
    ImGui::BeginGroup();
    // Zero height but full width: keeps the column `width` wide when label and value are both
    // shorter, so what stands beside it doesn't shift.
    ImGui::Dummy(ImVec2(width, 0));
    ui_label_small(ctx, label, label_color);
    const std::string shown = ui_elide(ctx, value, width, 11);
    const UiRect r = alloc(std::min(width, text_width(shown, 10.5f)), text_height(10.5f));
    text({r.x0, r.y0}, shown, 10.5f, t.text);
    ImGui::EndGroup();
}

// Opens a group that `ui_banner_row_end` must close; `ui_banner_row` pairs them through a
// destructor, which also runs on an early return. The padding call lowers plain text to line up
// with framed items such as buttons.
void ui_banner_row_begin() {
    ImGui::BeginGroup();
    ImGui::AlignTextToFramePadding();
}

void ui_banner_row_end() { ImGui::EndGroup(); }

bool ui_live_banner_row(UiContext& ctx, std::string_view message, UiColor color, std::string_view button) {
    // Sets the gap between message and button to 8 and keeps the vertical spacing. It must stay
    // pushed until the button is placed, and the click is stored so the pop comes before the
    // return.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, ImGui::GetStyle().ItemSpacing.y));
    const UiRect r = alloc(text_width(message, 11), 24);
    text_mid(r, r.x0, message, 11, color);
    ImGui::SameLine();
    const bool clicked = ui_text_button(ctx, button, true, true).clicked;
    ImGui::PopStyleVar();
    return clicked;
}

}  // namespace zelto::shell
