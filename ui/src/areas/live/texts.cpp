/*
 * Helpers that turn typed or received text, numbers and times into display text, colours, layout
 * counts and yes-or-no answers for live sessions. They keep no state, so a result depends on the
 * arguments alone and calls need no order. Text that doesn't parse gives an empty, default or
 * missing value instead of an error. The address checks share two local readers, one for the host
 * and one for a query value.
 */
#include "zelto/ui/live/texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/join_code.hpp"

namespace zelto::shell {

// Takes outer white space and one leading plus: " +080" gives 80. Port 0 is accepted; a sign
// alone, any other character or a value above 65535 gives none.
std::optional<std::uint16_t> live_port_parse(std::string_view text) {
    std::string_view t = utf8_trim_white_space(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked at each digit, so the next step starts from at most 65535 and reaches at most
        // 655359: long input can't overflow.
        if (value > 65535) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::string live_port_canonical(std::string_view text) {
    const auto port = live_port_parse(text);
    return port ? std::to_string(*port) : std::string();
}

std::string share_server_short(std::string_view address) {
    if (const std::size_t at = address.find("://"); at != std::string_view::npos) address.remove_prefix(at + 3);
    while (!address.empty() && address.back() == '/') address.remove_suffix(1);
    return std::string(address);
}

std::string live_server_display(std::string_view address) {
    // The query is cut first, so a key in it isn't shown and slashes just before the `?` are
    // trimmed too.
    return share_server_short(address.substr(0, address.find('?')));
}

std::uint64_t share_idle_days(double days) {
    if (!(days >= 1)) return 1;  // negative, below one, or not a number
    const double up = std::ceil(days);
    // The literal rounds to 2^64 as a double, so any value below it fits the cast and infinity
    // ends here.
    if (up >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(up);
}

std::string share_expiry_date(std::uint64_t seconds) {
    // Days since 1970 to the proleptic Gregorian calendar.
    const std::int64_t days = static_cast<std::int64_t>(seconds / 86400);
    // Counts from 1 March of year 0, so a leap day falls at the end of its year. For 0 seconds z
    // is 719468, which gives era 4, yoe 369, doy 306 and mp 10: 1 January 1970.
    const std::int64_t z = days + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days gathered so far, so that dividing by 365 gives the year within the
    // 400-year era.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02} UTC", year, month, day, (seconds % 86400) / 3600,
                       (seconds % 3600) / 60);
}

Json share_start_args(bool local, bool this_computer_only, std::string_view port_text) {
    Json args{{"via", local ? "local" : "online"}};
    if (!local) return args;
    if (this_computer_only) args["bind"] = "local";
    // Text that isn't a port leaves the argument out, just as an empty field does.
    if (const auto port = live_port_parse(port_text)) args["port"] = *port;
    return args;
}

std::string live_outside_text(std::string_view text, std::size_t max_chars) {
    // Trimmed first, so outer white space is gone before the limit applies.
    return utf8_strip_controls(utf8_trim_white_space(text), max_chars);
}

std::string share_here_names(std::string_view own_name, const std::vector<std::string>& peers) {
    std::string out = fmt::format("{} (you)", own_name);
    for (const std::string& p : peers) {
        out += ", ";
        out += p;
    }
    return out;
}

std::size_t live_avatar_slots(float width) {
    const float n = std::floor((width - 42.0f) / 20.0f);
    // Width 102 gives (102 - 42) / 20 = 3 slots. Narrow or negative widths still give 1, and the
    // cast never sees a negative number.
    return n >= 1 ? static_cast<std::size_t>(n) : 1;
}

AvatarStrip live_avatar_strip(std::size_t people, float width) {
    const std::size_t slots = live_avatar_slots(width);
    if (people <= slots) return {people, 0};
    // The chip takes the last slot.
    const std::size_t shown = slots - 1;
    // With 3 slots, 3 people give {3, 0} and 5 give {2, 3}. With a single slot nobody is shown and
    // the chip counts them all.
    return {shown, people - shown};
}

namespace {

std::string_view host_of_address(std::string_view a) {
    if (const std::size_t at = a.find("://"); at != std::string_view::npos) a.remove_prefix(at + 3);
    // The path and query go before the search for `@`, so an `@` inside them can't be taken for
    // the end of the user part. A port stays in the result.
    a = a.substr(0, std::min(a.find('/'), a.find('?')));
    if (const std::size_t at = a.rfind('@'); at != std::string_view::npos) a.remove_prefix(at + 1);
    return a;
}

// The value of `key=` in a query, undecoded; empty when absent.
std::string_view query_value(std::string_view link, std::string_view key) {
    const std::size_t q = link.find('?');
    if (q == std::string_view::npos) return {};
    std::string_view rest = link.substr(q + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        // The whole name must match: `keys=1` is no match for `key`. The first match wins, and
        // `key=` gives the same empty result as a missing one.
        if (piece.size() > key.size() && piece.starts_with(key) && piece[key.size()] == '=') return piece.substr(key.size() + 1);
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return {};
}

std::optional<std::uint8_t> hex_pair(char a, char b) {
    auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const int hi = nib(a), lo = nib(b);
    if (hi < 0 || lo < 0) return std::nullopt;
    return static_cast<std::uint8_t>(hi * 16 + lo);
}

}  // namespace

LiveRgb live_person_rgb(std::string_view color) {
    // The length check comes first, so the indexing below stays in range. Anything but `#` and six
    // hex digits gives the default colour.
    if (color.size() != 7 || color[0] != '#') return {};
    const auto r = hex_pair(color[1], color[2]), g = hex_pair(color[3], color[4]), b = hex_pair(color[5], color[6]);
    if (!r || !g || !b) return {};
    return {*r, *g, *b};
}

UiColor live_person_color(std::string_view color) {
    const LiveRgb c = live_person_rgb(color);
    return UiColor{c.r, c.g, c.b, 255};
}

// Weighs the channels by how bright they look: yellow (255, 255, 0) comes to about 226 and takes
// dark text, pure green to about 150 and doesn't.
bool live_dark_text_on(LiveRgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b > 170; }

std::string live_link_host(std::string_view link) {
    const std::string_view t = utf8_trim_white_space(link);
    // This scheme names its server in the query; a link without one gives an empty host.
    if (t.starts_with("zelto://")) {
        const std::string_view server = query_value(t, "server");
        return server.empty() ? std::string() : std::string(host_of_address(server));
    }
    if (t.find("://") == std::string_view::npos) return {};
    return std::string(host_of_address(t));
}

std::optional<bool> live_join_goes_local(std::string_view typed) {
    const std::string_view t = utf8_trim_white_space(typed);
    if (t.starts_with("zelto://")) {
        // A server wins when a link has both. None means the text doesn't settle it.
        if (!query_value(t, "server").empty()) return false;
        if (!query_value(t, "host").empty()) return true;
        return std::nullopt;
    }
    if (t.find("://") != std::string_view::npos) return std::nullopt;  // a host's or a server's own address
    const auto code = collab_join_code_parse(t);
    if (!code) return std::nullopt;
    return std::holds_alternative<LocalCode>(*code);
}

bool live_join_needs_server(std::string_view typed) {
    const std::string_view t = utf8_trim_white_space(typed);
    // A link or a query is no bare code, so the server field isn't asked for.
    if (t.find("://") != std::string_view::npos || t.find('?') != std::string_view::npos) return false;
    const auto code = collab_join_code_parse(t);
    return code && std::holds_alternative<ServerCode>(*code);
}

bool live_plain_to_other_host(std::string_view address) {
    const std::string_view a = utf8_trim_white_space(address);
    if (!a.starts_with("ws://")) return false;
    std::string_view host = host_of_address(a);
    // An IPv6 host has colons of its own, so it is cut after its bracket, not at the first colon.
    // An unclosed bracket leaves an empty host, which counts as another one.
    if (host.starts_with('[')) host = host.substr(0, host.find(']') + 1);
    else host = host.substr(0, host.find(':'));
    return !(host == "localhost" || host == "[::1]" || host.starts_with("127."));
}

bool live_publish_needs_confirmation(std::string_view server, bool confirmed) {
    return !confirmed && live_address_has_key(server) && live_plain_to_other_host(server);
}

bool live_address_has_key(std::string_view address) {
    const std::string_view key = query_value(address, "key");
    return !utf8_trim_white_space(key).empty();
}

double live_arrow_ease(double dt, bool reduce_motion) {
    if (reduce_motion) return 1.0;
    // The share of the remaining way to cover in this frame, so the pace doesn't hang on the frame
    // rate: 0.05 gives about 0.63. A negative step moves nothing.
    return 1.0 - std::exp(-20.0 * std::max(0.0, dt));
}

double live_glide_frame_after(double glide, double interval, double since_point) {
    // Points much farther apart are a peer moving now and then: the glide keeps its own pace.
    if (interval < glide || interval > 4 * glide) return glide;
    if (since_point <= 0) return interval / 2;
    // Runs down to interval / 2 as the next point falls due, the same value a new point starts
    // with, so there is no jump. With interval 0.1 and 0.04 passed it is 0.11.
    if (since_point < interval) return 1.5 * interval - since_point;
    return glide;  // the next point is late: the arrow glides on to the last
}

double live_point_interval(double interval, double gap, double glide) {
    // A pause or a step back in time forgets the average; 0 also makes the next good gap count
    // whole. Otherwise 0.1 and a gap of 0.2 give 0.15.
    if (gap <= 0 || gap > 4 * glide) return 0;
    return interval > 0 ? (interval + gap) / 2 : gap;
}

float live_bubble_alpha(double age, bool reduce_motion) {
    // Tested before reduced motion, so the bubble goes at the same age there, only without the
    // fade.
    if (age >= kBubbleGoneAt) return 0.0f;
    if (reduce_motion || age <= kBubbleFadeFrom) return 1.0f;
    return static_cast<float>((kBubbleGoneAt - age) / (kBubbleGoneAt - kBubbleFadeFrom));
}

bool live_server_is_open(const Json& answer) {
    if (!answer.is_object()) return false;
    const auto open = answer.find("open");
    // The type is tested before the read: a missing value, 1 or "true" counts as not open.
    return open != answer.end() && open->is_boolean() && open->get<bool>();
}

}  // namespace zelto::shell
