// Preference commands: the switches, nudge amounts, name, sharing server, language and the EULA.
#include <algorithm>
#include <cmath>
#include <string>

#include "pref.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

namespace {

// Unicode white space, independent of the locale; it includes the no-break space (0xA0) and the
// wide ideographic space (0x3000).
bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Tab and line breaks fall under both this and is_space.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Spaces inside the text stay. For text of nothing but spaces `first` is the end and `last` the
// beginning, so the comparison keeps a backwards range from being built.
std::u32string trim(std::u32string s) {
    auto first = std::find_if_not(s.begin(), s.end(), is_space);
    auto last = std::find_if_not(s.rbegin(), s.rend(), is_space).base();
    return first < last ? std::u32string(first, last) : std::u32string();
}

// Decoded first, so that a space of several bytes is removed as one character.
std::string trim_text(std::string_view s) { return utf8_encode(trim(utf8_decode(s))); }

// Preferences are no part of the document the executor puts back: a refusal comes before any change.
[[nodiscard]] CmdResult switch_pref(std::string_view cmd, bool& field, const Json& args) {
    // A bad `on` leaves the field as it was.
    auto on = cmd_arg_bool_given(cmd, args, "on");
    if (!on) return std::unexpected(on.error());
    // Without `on` the switch flips: a field that was false becomes true, and the reply carries
    // the new value.
    field = on->value_or(!field);
    Json out = Json::object();
    out["on"] = field;
    return out;
}

constexpr const char* kServerFormat =
    "the server's address is ws://host:port/ or wss://host/path/, without a key (it is saved with your preferences)";

// Checks the form alone: length in bytes, scheme and forbidden characters. It makes no connection.
bool server_address_ok(const std::string& url) {
    if (url.empty()) return true;  // online sharing off
    if (url.size() < 5 || url.size() > 500) return false;
    if (!url.starts_with("ws://") && !url.starts_with("wss://")) return false;
    // `?` and `#` begin a query or fragment, where a key could ride along into the saved
    // preferences.
    for (char32_t c : utf8_decode(url))
        if (is_space(c) || is_control(c) || c == U'#' || c == U'?') return false;
    return true;
}

// Accepts parts of 1 to 8 ASCII letters or digits, joined by `-` or `_`, up to 35 bytes in total.
// `pt-BR` and `es-419` pass; whether a translation exists isn't checked.
bool language_code_ok(std::string_view code) {
    if (code.size() >= 36) return false;
    std::size_t part = 0;
    for (char c : code) {
        if (c == '-' || c == '_') {
            // Refuses a leading separator and two in a row, as in `en--US`.
            if (part == 0) return false;
            part = 0;
            continue;
        }
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // Counts the character and tests the count in one go, so the ninth in a part is refused.
        if (!alnum || ++part > 8) return false;
    }
    // False for empty text and for a trailing separator, as in `en-`.
    return part > 0;
}

// A switch of the preferences, changed through the engine.
[[nodiscard]] CmdResult switch_engine_pref(const CmdCtx& ctx, std::string_view cmd, bool Prefs::*field, const Json& args) {
    // Filled in by the callback through a reference, so the callback must have run by the time
    // engine_change_prefs returns.
    CmdResult out;
    engine_change_prefs(ctx.engine, [&](Prefs& p) { out = switch_pref(cmd, p.*field, args); });
    return out;
}

}  // namespace

// Read from a default-made Prefs, so the built-in address is defined in one place. The static
// string keeps the returned view valid.
std::string_view pref_default_publish_server() {
    static const std::string kDefault = Prefs{}.publish_server;
    return kDefault;
}

// The six switches differ just in the field they pass and the command name used in errors.
CmdResult cmd_pref_keep_tool(const CmdCtx& ctx, const Json& a) { return switch_engine_pref(ctx, "pref.keepTool", &Prefs::keep_tool, a); }
CmdResult cmd_pref_highlight_hover(const CmdCtx& ctx, const Json& a) { return switch_engine_pref(ctx, "pref.highlightHover", &Prefs::highlight_on_hover, a); }
CmdResult cmd_pref_rename_duplicates(const CmdCtx& ctx, const Json& a) { return switch_engine_pref(ctx, "pref.renameDuplicates", &Prefs::rename_duplicates, a); }
CmdResult cmd_pref_show_dimensions(const CmdCtx& ctx, const Json& a) { return switch_engine_pref(ctx, "pref.showDimensions", &Prefs::show_dimensions, a); }
CmdResult cmd_pref_number_keys_opacity(const CmdCtx& ctx, const Json& a) {
    return switch_engine_pref(ctx, "pref.numberKeysOpacity", &Prefs::number_keys_opacity, a);
}
CmdResult cmd_pref_reduce_motion(const CmdCtx& ctx, const Json& a) { return switch_engine_pref(ctx, "pref.reduceMotion", &Prefs::reduce_motion, a); }

// Both numbers are read before either is stored, so a bad `big` can't leave `small` changed. An
// omitted one keeps its value.
CmdResult cmd_pref_nudge(const CmdCtx& ctx, const Json& args) {
    auto small = cmd_arg_number_given("pref.nudge", args, "small");
    if (!small) return std::unexpected(small.error());
    auto big = cmd_arg_number_given("pref.nudge", args, "big");
    if (!big) return std::unexpected(big.error());
    engine_change_prefs(ctx.engine, [&](Prefs& p) {
        // The first star reaches the optional, the second its number.
        if (*small) p.nudge_small = **small;
        if (*big) p.nudge_big = **big;
        // A value loaded from a damaged preferences file is clamped too (NaN becomes the smallest step).
        p.nudge_small = std::isnan(p.nudge_small) ? 0.01 : std::clamp(p.nudge_small, 0.01, 1000.0);
        p.nudge_big = std::isnan(p.nudge_big) ? 0.01 : std::clamp(p.nudge_big, 0.01, 10000.0);
    });
    // Read back after clamping, so the reply gives what was stored: a `small` of 0 comes back as
    // 0.01 and a `big` of 20000 as 10000.
    const Prefs& p = engine_prefs(ctx.engine);
    Json out = Json::object();
    out["small"] = p.nudge_small;
    out["big"] = p.nudge_big;
    return out;
}

// Works on decoded characters, so the cut at 64 can't split one that takes several bytes in UTF-8.
CmdResult cmd_pref_user_name(const CmdCtx& ctx, const Json& args) {
    auto name = cmd_arg_str("pref.userName", args, "name");
    if (!name) return std::unexpected(name.error());
    std::u32string chars = trim(utf8_decode(*name));
    // Control characters inside the name are dropped, not replaced: `a`, tab, `b` becomes `ab`.
    std::erase_if(chars, is_control);
    if (chars.size() > 64) chars.resize(64);
    // Tested after trimming and dropping, so a name of nothing but spaces or control characters
    // also becomes `You`.
    engine_change_prefs(ctx.engine, [&](Prefs& p) { p.user_name = chars.empty() ? std::string("You") : utf8_encode(chars); });
    Json out = Json::object();
    out["name"] = engine_prefs(ctx.engine).user_name;
    return out;
}

// An omitted `url` and an empty one differ: the first restores the built-in server, the second
// turns online sharing off.
CmdResult cmd_pref_publish_server(const CmdCtx& ctx, const Json& args) {
    std::string url(pref_default_publish_server());
    if (cmd_arg_value_opt(args, "url")) {
        auto text = cmd_arg_str("pref.publishServer", args, "url");
        if (!text) return std::unexpected(text.error());
        // Trimmed before the check, which refuses spaces; a blank `url` therefore counts as empty.
        url = trim_text(*text);
    }
    // Refused before the preferences change, so the address in use stays.
    if (!server_address_ok(url)) return std::unexpected(CmdError::invalid_params("pref.publishServer", kServerFormat));
    engine_change_prefs(ctx.engine, [&](Prefs& p) { p.publish_server = url; });
    Json out = Json::object();
    out["url"] = url;
    out["default"] = std::string(pref_default_publish_server());
    return out;
}

CmdResult cmd_pref_language(const CmdCtx& ctx, const Json& args) {
    auto text = cmd_arg_str("pref.language", args, "language");
    if (!text) return std::unexpected(text.error());
    std::string code = trim_text(*text);
    // `system` passes as an ordinary part of six letters, so it needs no exception here.
    if (!language_code_ok(code))
        return std::unexpected(CmdError::invalid_params("pref.language", "`" + code + "` is not a language code"));
    // Any case of the word means the desktop's choice; one spelling is stored so every reader agrees.
    if (ascii_iequal(code, "system")) code = "system";
    // Other codes are stored in the case they were given.
    engine_change_prefs(ctx.engine, [&](Prefs& p) { p.language = code; });
    Json out = Json::object();
    out["language"] = code;
    return out;
}

// Calling it without `accepted` accepts; passing false takes the acceptance back.
CmdResult cmd_pref_eula_accept(const CmdCtx& ctx, const Json& args) {
    auto accepted = cmd_arg_bool_given("pref.eulaAccept", args, "accepted");
    if (!accepted) return std::unexpected(accepted.error());
    engine_change_prefs(ctx.engine, [&](Prefs& p) { p.eula_accepted = accepted->value_or(true); });
    Json out = Json::object();
    out["eula_accepted"] = engine_prefs(ctx.engine).eula_accepted;
    return out;
}

// The pref area's rows in catalogue order.
std::span<const CommandSpec> pref_rows() {
    // The switches share the `{on?}` usage because they share switch_engine_pref. Names here must
    // match those the handlers pass on for their errors.
    static const CommandSpec kRows[] = {
        {"pref.keepTool", "Keep tool selected after use", "{on?}", cmd_pref_keep_tool, false, {.needs_document = false}, 10510},
        {"pref.highlightHover", "Highlight layers on hover", "{on?}", cmd_pref_highlight_hover, false, {.needs_document = false}, 10520},
        {"pref.renameDuplicates", "Rename duplicated layers", "{on?}", cmd_pref_rename_duplicates, false, {.needs_document = false}, 10530},
        {"pref.showDimensions", "Show dimensions on objects", "{on?}", cmd_pref_show_dimensions, false, {.needs_document = false}, 10540},
        {"pref.numberKeysOpacity", "Use number keys for opacity", "{on?}", cmd_pref_number_keys_opacity, false, {.needs_document = false}, 10550},
        {"pref.reduceMotion", "Reduce motion", "{on?}", cmd_pref_reduce_motion, false, {.needs_document = false}, 10560},
        {"pref.nudge", "Nudge amount", "{small?, big?}", cmd_pref_nudge, false, {.needs_document = false}, 10570},
        {"pref.userName", "Your name in comments", "{name (blank: the default, \"You\")}", cmd_pref_user_name, false, {.needs_document = false}, 10580},
        {"pref.publishServer", "Server for online sharing",
         "{url?: ws://host:port/ or wss://host/path/ (no key; empty: online sharing off; omit: back to the built-in "
         "server)} → {url, default (the built-in server)}: where Share ▸ Online keeps files and where join codes are "
         "asked",
         cmd_pref_publish_server, false, {.needs_document = false}, 10590},
        {"pref.language", "Interface language",
         "{language: system|en|es|es-419|fr|de|pt-BR|ja|ko|zh-Hans|…; else English}", cmd_pref_language, false, {.needs_document = false}, 10600},
        {"pref.eulaAccept", "Accept Terms of Service and EULA", "{accepted?: bool}", cmd_pref_eula_accept, false, {.needs_document = false}, 10610},
    };
    return kRows;
}

}  // namespace zelto
