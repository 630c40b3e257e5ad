// The presence commands: the pointer others see, following a peer, cursor chat and spotlight.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "live/live_presence.hpp"
#include "live/live_sessions.hpp"
#include "live/live_step.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

namespace {

// Runs the presence commands on the session the tab is in: arguments are checked, the session's
// fields change, and the answer is read back from what is stored. The mutable lookup may give
// null, and chat and spotlight then judge by the idle session instead. These two also send a
// signal through the link, after the new state is stored. Follow and spotlight share state, since
// turning the spotlight on ends a follow. The hex colour and initials helpers at the end of their
// sections use no session.
constexpr const char* kNeedsLive = "cursor chat and spotlight need a live session";
constexpr const char* kNoSignals = "the session's host runs an older version without cursor chat and spotlight";

// The status is tested first, so a session that isn't live is told so even when it lacks signals
// too.
std::expected<void, CmdError> signals_ready(const LiveSession& s, std::string_view cmd) {
    if (!std::holds_alternative<live_status::Live>(s.status))
        return std::unexpected(CmdError::unavailable(std::string(cmd), kNeedsLive));
    if (!s.signals) return std::unexpected(CmdError::unavailable(std::string(cmd), kNoSignals));
    return {};
}

void send_signal(Engine& e, const LiveSession& s, std::string kind, std::string text) {
    // Without a link nothing goes out, and the state the caller has already stored stands.
    if (e.live_state().link) engine_live(e).link->send(s.id, ClientSignal{PeerSignal{std::move(kind), std::move(text)}});
}

Json cursor_json(const LiveSession& s) {
    return s.cursor ? Json::array({s.cursor->first, s.cursor->second}) : Json(nullptr);
}

Json follow_json(const LiveSession& s) { return s.follow ? Json(*s.follow) : Json(nullptr); }

}  // namespace

std::expected<void, CmdError> live_follow_start(Engine& e, std::optional<std::uint64_t> tab, std::uint32_t client) {
    LiveSession* s = live_open_session_mut(e, tab);
    // Having no session and naming an unknown client give the same error, and a follow already
    // running is left as it was.
    if (!s || !s->peers.contains(client))
        return std::unexpected(
            CmdError::invalid_params("collab.follow", fmt::format("nobody with client id {} is in the session", client)));
    s->follow = client;
    // The old view belongs to whoever was followed before. The presence sender compares the tab
    // with it and would end the new follow on a mismatch.
    s->follow_view.reset();
    live_follow_apply(e, s->id);
    return {};
}

std::expected<std::string, CmdError> live_send_cursor_chat(Engine& e, std::optional<std::uint64_t> tab,
                                                           std::string_view text) {
    const auto cleaned = collab_signal_sanitize(PeerSignal{"chat", std::string(text)});
    // The store turns controls into spaces and cuts; the line is trimmed after that.
    std::string line = cleaned ? std::string(utf8_trim_white_space(cleaned->text)) : std::string();
    LiveSession* s = live_open_session_mut(e, tab);
    const LiveSession& view = s ? *s : e.live_state().idle_session;
    // Closing a chat that is already empty succeeds without a live session, because this comes
    // before the readiness check. A text of spaces trims to nothing and counts as closing.
    if (line.empty() && view.own_chat.empty()) return line;
    if (auto ok = signals_ready(view, "collab.cursorChat"); !ok) return std::unexpected(ok.error());
    // The same line twice is sent once. An empty line does go out when it replaces a stored one,
    // which is how a closed chat is passed on.
    if (s && line != s->own_chat) {
        s->own_chat = line;
        send_signal(e, *s, "chat", line);
    }
    return line;
}

std::expected<void, CmdError> live_set_spotlighting(Engine& e, std::optional<std::uint64_t> tab, bool on) {
    LiveSession* s = live_open_session_mut(e, tab);
    const LiveSession& view = s ? *s : e.live_state().idle_session;
    // Asking for the present state succeeds without a check or a signal. Turning off also skips
    // the readiness check, so a session that is no longer live can still drop the flag.
    if (view.spotlighting == on) return {};
    if (on) {
        if (auto ok = signals_ready(view, "collab.spotlight"); !ok) return std::unexpected(ok.error());
    }
    if (!s) return {};
    if (on) {
        // Whoever spotlights stops following. The view goes together with the follow, as the
        // presence sender would otherwise go on comparing the tab with it.
        s->follow_view.reset();
        s->follow.reset();
        s->spotlight_from.reset();
    }
    s->spotlighting = on;
    send_signal(e, *s, "spotlight", on ? "on" : "");
    return {};
}

std::optional<std::array<std::uint8_t, 3>> live_parse_hex_rgb(std::string_view text) {
    // Exactly seven bytes are taken, so the short form "#abc" and a form with an alpha pair give
    // none.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::array<std::uint8_t, 3> rgb{};
    for (std::size_t i = 0; i < 3; ++i) {
        // In "#1A2b3C", i = 1 reads the characters at 3 and 4, '2' and 'b', which makes 2 * 16 +
        // 11 = 43.
        const int hi = digit(text[1 + 2 * i]), lo = digit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        rgb[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return rgb;
}

CmdResult cmd_collab_cursor(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    // A coordinate that is no number is refused, not taken for none (which hides the cursor).
    const auto given_x = cmd_arg_number_given("collab.cursor", args, "x");
    if (!given_x) return std::unexpected(given_x.error());
    const auto given_y = cmd_arg_number_given("collab.cursor", args, "y");
    if (!given_y) return std::unexpected(given_y.error());
    const std::optional<double> x = *given_x, y = *given_y;
    // One coordinate alone is refused before the session is touched, so the cursor is either a
    // whole pair or absent.
    if (x.has_value() != y.has_value())
        return std::unexpected(CmdError::invalid_params(
            "collab.cursor", "give both `x` and `y` (page coordinates), or neither to hide the cursor"));
    if (LiveSession* s = live_open_session_mut(e, ctx.tab_id())) {
        if (x) s->cursor = std::pair{*x, *y};
        else s->cursor.reset();
    }
    // The sync runs even when no session was found. The answer then looks the session up anew
    // instead of using a pointer from before the sync.
    live_sync_now(e);
    return Json{{"cursor", cursor_json(live_open_session(e, ctx.tab_id()))}};
}

CmdResult cmd_collab_follow(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const Json* client = cmd_arg_value_opt(args, "client");
    // Without a client the follow ends, and this succeeds even when there is no session.
    if (!client) {
        if (LiveSession* s = live_open_session_mut(e, ctx.tab_id())) {
            s->follow.reset();
            s->follow_view.reset();
        }
    } else if (const auto id = live_json_whole(*client); id && *id <= 0xFFFFFFFFu) {
        // The range check makes this cast exact: 4294967296 is refused and doesn't wrap round to
        // client 0.
        if (auto ok = live_follow_start(e, ctx.tab_id(), static_cast<std::uint32_t>(*id)); !ok)
            return std::unexpected(ok.error());
    } else {
        return std::unexpected(CmdError::invalid_params("collab.follow", "`client` must be a client id"));
    }
    return Json{{"follow", follow_json(live_open_session(e, ctx.tab_id()))}};
}

CmdResult cmd_collab_cursor_chat(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const Json* text = cmd_arg_value_opt(args, "text");
    if (text && !text->is_string())
        return std::unexpected(
            CmdError::invalid_params("collab.cursorChat", "`text` must be a string (empty closes the chat)"));
    if (text) {
        auto line = live_send_cursor_chat(e, ctx.tab_id(), text->get<std::string>());
        if (!line) return std::unexpected(line.error());
        return Json{{"chat", *line}};
    }
    const LiveSession& s = live_open_session(e, ctx.tab_id());
    // Without `text` the command asks for the chat box. A session that can't send chat is no error
    // here: `open` is false and no effect is pushed.
    const bool open = std::holds_alternative<live_status::Live>(s.status) && s.signals;
    if (open) engine_push_effect(e, "dialog.cursorChat", Json::object());
    return Json{{"open", open}, {"chat", s.own_chat}};
}

CmdResult cmd_collab_spotlight(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const auto on = cmd_arg_bool_given("collab.spotlight", args, "on");
    if (!on) return std::unexpected(on.error());
    // Without `on` the command toggles: the wanted state is the opposite of the stored one.
    const bool want = on->value_or(!live_open_session(e, ctx.tab_id()).spotlighting);
    if (auto ok = live_set_spotlighting(e, ctx.tab_id(), want); !ok) return std::unexpected(ok.error());
    return Json{{"spotlighting", live_open_session(e, ctx.tab_id()).spotlighting}};
}

namespace {

// The full upper case of one character, as UTF-8.
void append_upper(std::string& out, char32_t c) {
    // A character above U+FFFF takes two UTF-16 units, hence the room for two.
    UChar src[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(src, n, static_cast<UChar32>(c));
    UChar dst[8];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t m = u_strToUpper(dst, 8, src, n, "", &err);
    // The upper case can be longer than its source, as "ß" becomes "SS". If the conversion fails
    // or doesn't fit, the character is kept as it is.
    if (U_FAILURE(err) || m > 8) {
        utf8_append(out, c);
        return;
    }
    for (int32_t i = 0; i < m;) {
        UChar32 u = 0;
        // U16_NEXT moves i on by one unit or by a surrogate pair, so the loop has no step of its
        // own.
        U16_NEXT(dst, i, m, u);
        utf8_append(out, static_cast<char32_t>(u));
    }
}

}  // namespace

std::string live_user_initials(std::string_view name) {
    std::string out;
    int words = 0;
    bool word_start = true;
    // The first character of each of the first two words is taken: "ada b. lovelace" gives "AB",
    // and the third word isn't reached.
    for (std::size_t i = 0; i < name.size() && words < 2;) {
        char32_t c = 0;
        // At least one byte is passed even when decoding consumes none, so the loop ends on
        // malformed text too.
        i += std::max<std::size_t>(1, utf8_decode_at(name, i, c));
        if (utf8_is_white_space(c)) {
            word_start = true;
        } else if (word_start) {
            word_start = false;
            append_upper(out, c);
            ++words;
        }
    }
    // An empty name or one of white space alone has no word and gives "?".
    return words == 0 ? std::string("?") : out;
}

}  // namespace zelto
