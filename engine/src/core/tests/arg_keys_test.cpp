/*
 * Checks how command arguments are held against the keys a command's help text declares. The first
 * test covers reading keys out of help strings, the second the three checks that build on them:
 * likely misspellings, undeclared keys before a run, and unread keys after it. Each expected
 * refusal is compared as its whole message, so a change of wording fails here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/arg_faults.hpp"
#include "core/arg_keys.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {
namespace {

// Keys are expected in the order written, with repeats kept, as `id` is in the click case. Types,
// defaults and nested groups give no keys of their own, except a group following one of a key's
// alternative values.
TEST(ArgKeys, TheHelpsKeyGroupsDeclareTheKeys) {
    struct Case {
        std::string_view help;
        std::vector<std::string_view> keys;
    };
    for (const Case& c : std::vector<Case>{
             {"{ids?, dx, dy}  (page units)", {"ids", "dx", "dy"}},
             {"{vertical (bool), offset, frame? | page?} → {index}", {"vertical", "offset", "frame", "page"}},
             {"{show? (default true; false closes them)}", {"show"}},
             {"{label?, commands: [{command, params}]} (one undo step)", {"label", "commands"}},
             {"{ids?, properties {name: value}}", {"ids", "properties"}},
             {"{x, y} | {points: [[x, y], ...]} (page points)", {"x", "y", "points"}},
             {"{id?, index} — or {id, dest} for a click. Returns {shown}", {"id", "index", "id", "dest"}},
             {"{}", {}},
             // A key's values are no keys; a value's own group gives keys beside it; a text's `://` or `?x=` none.
             {"{type: rectangle|ellipse, x?}", {"type", "x"}},
             {"{action: links | revoke {link (its id)} | rename {name}, file}", {"action", "link", "name", "file"}},
             {"{access?: view (default) | edit, label?}", {"access", "label"}},
             {"{code: a code | link: zelto://join?host=h, server? (where)}", {"code", "link", "server"}},
             {"{props? {rotation}, select?}", {"props", "select"}},
             {R"({via?: "online" | "local", port?})", {"via", "port"}},
         }) {
        const auto got = cmd_declared_keys(c.help);
        // Asserted, not just expected, because the next line reads the result.
        ASSERT_TRUE(got) << c.help;
        EXPECT_EQ(*got, c.keys) << c.help;
    }
    // Help without a key group gives no result at all, unlike `{}`, which gives an empty list.
    EXPECT_FALSE(cmd_declared_keys("a list of keys"));
}

// A misspelling check stays silent on a key that resembles nothing, such as `zzNoSuchKey`; the
// undeclared check refuses that kind unless its value is null. A key with a trailing space is
// quoted in the message, which makes the space visible.
TEST(ArgKeys, ASlipFromADeclaredKeyIsRefusedNamingBoth) {
    const CommandSpec row{"transform.move", "Move", "{ids?, dx, dy, rotation?}"};
    struct Case {
        std::string key;
        std::optional<std::string> refusal;
    };
    for (const Case& c : std::vector<Case>{
             {"dx", std::nullopt},
             {"dX", "unknown key `dX` (did you mean `dx`?)"},
             {"dx ", "unknown key `\"dx \"` (did you mean `dx`?)"},
             {"d\xD0\xB0", "unknown key `d\xD0\xB0` (did you mean `dx`?)"},
             {"rotaton", "unknown key `rotaton` (did you mean `rotation`?)"},
             {"id", std::nullopt},  // one of `ids`: a handler may read it, which the run decides
             {"zzNoSuchKey", std::nullopt},
         }) {
        Json args = Json::object();
        args[c.key] = 1;
        // Only the key's spelling matters here, so the value is the same 1 throughout.
        EXPECT_EQ(cmd_misspelt_key(row, args), c.refusal) << c.key;
    }
    // Before the run: every key the row doesn't declare; `id` beside `ids` passes unless `ids` is given too.
    for (const auto& [given, refusal] : std::vector<std::pair<Json, std::optional<std::string>>>{
             {Json{{"dx", 1}, {"dy", 2}}, std::nullopt},
             {Json{{"dx", 1}, {"zz", 2}}, "unknown key `zz`"},
             {Json{{"dx", 1}, {"zz", nullptr}}, std::nullopt},
             {Json{{"id", 3}, {"dx", 1}}, std::nullopt},
             {Json{{"id", 3}, {"ids", Json::array()}}, "unknown key `id`"},
             {Json{{"", 3}}, "unknown key `\"\"`"},
         })
        EXPECT_EQ(cmd_undeclared_key(row, given), refusal) << given.dump();
    // After the run: a key neither declared nor read is refused; one the handler read passes.
    Json args = {{"dx", 1}, {"zz", 2}, {"id", 3}};
    // Must be alive before the reads are noted: cmd_arg_note_read takes no scope, yet its notes
    // are expected to show in this one.
    ArgFaultScope reads(&args);
    // Both `id` and `zz` are unread at this point, but one refusal names one key; `zz` comes up
    // only once `id` has been read.
    EXPECT_EQ(cmd_unread_key(row, args, reads), "unknown key `id`");
    cmd_arg_note_read("id");
    EXPECT_EQ(cmd_unread_key(row, args, reads), "unknown key `zz`");
    cmd_arg_note_read("zz");
    EXPECT_EQ(cmd_unread_key(row, args, reads), std::nullopt);
}

}  // namespace
}  // namespace zelto
