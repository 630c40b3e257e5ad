#pragma once
// The small rules of the collaboration controls that need no window: port texts, server addresses,
// dates, the start arguments, people lists, avatar slots and colours, smoothing and fades.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/theme/color.hpp"

namespace zelto::shell {

// Trimmed, one optional leading "+", decimal digits only, 0 to 65535; none for anything else.
std::optional<std::uint16_t> live_port_parse(std::string_view text);
// What the port field keeps after an edit: the number in canonical form, else the empty text.
std::string live_port_canonical(std::string_view text);
// The address after its first "://", every trailing "/" removed.
std::string share_server_short(std::string_view address);
// The address cut before its first "?", then shortened as above.
std::string live_server_display(std::string_view address);
// Days a server keeps an unopened file: rounded up, at least 1.
std::uint64_t share_idle_days(double days);
// "1970-01-01 00:00 UTC" for seconds since 1970 (seconds dropped).
std::string share_expiry_date(std::uint64_t seconds);
// A server's answer about itself says it takes files without its key: "open" is JSON true, nothing else.
bool live_server_is_open(const Json& answer);
// What "Start sharing" sends: "via", and on the local network "bind" and "port" when chosen.
Json share_start_args(bool local, bool this_computer_only, std::string_view port_text);
// A text from a server or a peer fit to show: trimmed, control characters removed, cut at `max_chars`
// characters (never inside one).
std::string live_outside_text(std::string_view text, std::size_t max_chars);
inline constexpr std::size_t kLiveOutsideTextMax = 500;
inline constexpr std::size_t kLiveChatMax = 100;
// "{name} (you), peer, peer" in the order given.
std::string share_here_names(std::string_view own_name, const std::vector<std::string>& peers);
// The code block's font size: 24 online, 15 on the local network.
inline float share_code_size(bool online) { return online ? 24.0f : 15.0f; }

// The host or host:port an invite link or address connects to; empty when it names none.
std::string live_link_host(std::string_view link);
// Whether what a guest typed to join goes to a host on the local network (a local code or invite
// link: true) or through a server (a server's code or link: false); none when the text doesn't say.
std::optional<bool> live_join_goes_local(std::string_view typed);
// Whether the text is a server's join code alone, which says nothing of the server to ask.
bool live_join_needs_server(std::string_view typed);
// A secret would travel in the clear: a `ws://` address to a host that is not this computer.
bool live_plain_to_other_host(std::string_view address);
// The address carries a non-blank "key=" in its query.
bool live_address_has_key(std::string_view address);
// Publishing with that server text asks a second yes first: its key would go to another computer over a
// plain address. Not once the user said yes.
bool live_publish_needs_confirmation(std::string_view server, bool confirmed);

// Avatars that fit a strip `width` wide: max(1, floor((width − 42) / 20)).
std::size_t live_avatar_slots(float width);
// The people strip: how many avatars are drawn and the "+n" left over (0: no chip).
struct AvatarStrip {
    std::size_t shown = 0;
    std::size_t more = 0;
};
AvatarStrip live_avatar_strip(std::size_t people, float width);
// (r, g, b) of "#RRGGBB", else the accent #0D99FF.
struct LiveRgb {
    std::uint8_t r = 0x0D, g = 0x99, b = 0xFF;
};
LiveRgb live_person_rgb(std::string_view color);
// The same as an opaque colour to draw with.
UiColor live_person_color(std::string_view color);
// Dark text (#1E1E1E) on colours whose luminance is above 170, white on the others.
bool live_dark_text_on(LiveRgb c);

// Share of the way an eased arrow moves in `dt` seconds: 1 − e^(−20·dt); all of it with reduced motion.
double live_arrow_ease(double dt, bool reduce_motion);
// Seconds until a gliding arrow's next frame. Its frames come `glide` apart, but while its peer's new
// points come `interval` apart (0: not known), a little slower than that and steadily, only one falls
// between two points: the frame of a new point (`since_point` 0) asks for the one halfway to the next,
// that one for the one halfway past the next, which the next point's frame comes before. A window keeps
// the earliest frame asked for, so one asked between points would come beside the next point's.
double live_glide_frame_after(double glide, double interval, double since_point);
// How far apart a peer's new points come, from the last estimate and the `gap` since the last point:
// the mean of the two, none (0) after a gap past four glide frames.
double live_point_interval(double interval, double gap, double glide);
// A chat bubble's strength `age` seconds after its last change: full for 5 s, fading to nothing at 6 s;
// with reduced motion full until 6 s, then gone.
float live_bubble_alpha(double age, bool reduce_motion);
inline constexpr double kBubbleFadeFrom = 5.0, kBubbleGoneAt = 6.0;
// Outlined selections per peer at most.
inline constexpr std::size_t kPeerSelectionCap = 500;

}  // namespace zelto::shell
