#pragma once
// What the live toolbar's popups, the share section, the chat bubble and the banners draw inside
// themselves. Each draws for one frame and hands its outcome back; the host runs the commands.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/engine/live_state.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell {

inline constexpr float kLivePeopleRowHeight = 26;

// One other person of the session as the people popup lists them.
struct LivePerson {
    std::uint32_t client = 0;
    std::string name;
    UiColor color;
};

// Width a people row adds to its label's: room for the right-hand text (8 beside it) and the avatar.
inline float live_people_row_extra(float right_width, bool has_right) {
    return has_right ? std::max(right_width + 8, 22.0f) + 24 : 46.0f;
}
// The chat field grows with its text between 110 and 220.
inline float live_chat_field_width(float text_width) { return std::min(220.0f, std::max(110.0f, text_width + 8)); }
// Every channel times 0.7, rounded: the chat field's hint.
UiColor live_faded(UiColor c);
// The text kept by the chat field: its first 100 characters (never half of one).
void live_chat_keep(std::string& text);

// The spotlight entry under the own avatar; sets `spotlight_request` and closes the popup on a click.
void ui_live_me_menu(UiContext& ctx, bool spotlighting, bool& spotlight_request);
// "{name} (you)" and one row per person; a click sets `follow_request` to that person and closes the
// popup. With nobody else, a line that says whether a session is on (`status` is the open file's).
void ui_live_people_menu(UiContext& ctx, std::string_view own_name, UiColor own_color, std::span<const LivePerson> persons,
                         std::optional<std::uint32_t> followed, std::optional<std::uint32_t>& follow_request,
                         const zelto::LiveStatus& status, UiColor secondary);
// A 26-high menu row with the avatar at its right end; true when clicked or activated.
bool ui_live_people_row(UiContext& ctx, std::string_view label, std::string_view right, std::string_view avatar_name,
                        UiColor avatar_color);
// The join code in monospace: 24 pt for a server's code, 15 pt for one on the local network.
void ui_live_join_code(UiContext& ctx, std::string_view code, bool server_code, UiColor color);
// The single-line cursor-chat field editing `text` (memory id "live_chat_text") in `color`.
UiResult ui_live_chat_field(UiContext& ctx, std::string& text, UiColor color);
// A copy row's left column, `width` wide: the label and the value shortened to fit.
void ui_copy_row_text(UiContext& ctx, float width, std::string_view label, UiColor label_color, std::string_view value);
// The spotlight banner's text and button; true when the button was clicked.
bool ui_live_banner_row(UiContext& ctx, std::string_view text, UiColor color, std::string_view button);
// Runs a banner's content in one row, items centred on it (the content keeps its items on the line).
void ui_banner_row_begin();
void ui_banner_row_end();
template <class Content>
auto ui_banner_row(Content&& content) -> decltype(content()) {
    ui_banner_row_begin();
    struct End {
        ~End() { ui_banner_row_end(); }
    } end;
    return content();
}

}  // namespace zelto::shell
