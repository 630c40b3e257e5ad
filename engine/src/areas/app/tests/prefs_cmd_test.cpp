/*
 * Runs the preference, help and app commands through `Engine::execute` and compares the reply, the
 * stored preferences and the queued effects. A value goes in as JSON, is checked and normalised,
 * and must then read the same in the reply and in `prefs()`. Refused input must give the exact
 * error text and leave the kept value alone. Some tests write through `engine_prefs` first, to
 * plant a value that the command under test would not have stored or to make an unwanted change
 * visible. A last test covers the owner token of an online file.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>

#include "areas/app/pref.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/online_files.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

// Gives a success a text of its own, so comparing it with an expected error fails with a readable
// message instead of reading an error that isn't there.
std::string error_text(const CmdResult& r) { return r ? std::string("(no error)") : cmd_error_fmt(r.error()); }

// Ties a command id to the preference it must change through a pointer to member, so one loop can
// check the switches.
struct SwitchCase {
    const char* id;
    bool Prefs::*field;
    bool initial;
};

TEST(PrefCommands, SwitchesSetOrToggleTheirOwnField) {
    for (const SwitchCase& c : std::to_array<SwitchCase>({
             {"pref.keepTool", &Prefs::keep_tool, false},
             {"pref.highlightHover", &Prefs::highlight_on_hover, true},
             {"pref.renameDuplicates", &Prefs::rename_duplicates, false},
             {"pref.showDimensions", &Prefs::show_dimensions, true},
             {"pref.numberKeysOpacity", &Prefs::number_keys_opacity, true},
             {"pref.reduceMotion", &Prefs::reduce_motion, false},
         })) {
        // A fresh engine for each case keeps the comparison with a default `Prefs` valid: one
        // toggle is then the sole difference.
        Engine e;  // no document needed
        ASSERT_EQ(e.prefs().*c.field, c.initial) << c.id;
        auto toggled = e.execute(c.id, Json::object());
        ASSERT_TRUE(toggled) << c.id;
        EXPECT_EQ((*toggled)["on"], !c.initial) << c.id;
        Prefs expect;
        expect.*c.field = !c.initial;
        EXPECT_EQ(e.prefs(), expect) << c.id;  // no other field moved
    }
    // The calls share this engine and build on each other: on, off, then null toggles off to on.
    // The refusals below therefore expect the flag to stay true.
    Engine e;
    auto run = [&](const Json& args) { return (*e.execute("pref.keepTool", args))["on"].get<bool>(); };
    EXPECT_TRUE(run(args_of({{"on", true}})));
    EXPECT_FALSE(run(args_of({{"on", false}})));
    EXPECT_TRUE(run(args_of({{"on", nullptr}})));  // toggles
    // Anything but a flag is refused and leaves the preference as it was.
    for (const Json& v : {Json("sometimes"), Json("x/y"), Json::array({true})}) {
        const auto r = e.execute("pref.keepTool", args_of({{"on", v}}));
        ASSERT_FALSE(r) << v.dump();
        EXPECT_EQ(cmd_error_fmt(r.error()), "invalid parameters for `pref.keepTool`: `on` must be true or false");
        EXPECT_TRUE(e.prefs().keep_tool) << v.dump();
    }
    EXPECT_TRUE(e.effects().empty());
}

// The cases run on one engine, so each expected pair includes what earlier cases left. Small 0
// rises to 0.01 while big keeps its default 10; big 50000 falls to 10000; an empty call changes
// neither. The last case shows the other ends: small 2000 becomes 1000 and big -3 becomes 0.01.
TEST(PrefCommands, NudgeAmountsAreClamped) {
    struct Case {
        Json args;
        double small, big;
    };
    Engine e;
    for (const Case& c : {Case{args_of({{"small", 0}}), 0.01, 10}, Case{args_of({{"big", 50000}}), 0.01, 10000},
                          Case{Json::object(), 0.01, 10000}, Case{args_of({{"small", "5"}}), 5, 10000},
                          Case{args_of({{"big", nullptr}}), 5, 10000},
                          Case{args_of({{"small", 2000}, {"big", -3}}), 1000, 0.01}}) {
        auto r = e.execute("pref.nudge", c.args);
        ASSERT_TRUE(r) << c.args.dump();
        EXPECT_EQ(e.prefs().nudge_small, c.small) << c.args.dump();
        EXPECT_EQ(e.prefs().nudge_big, c.big) << c.args.dump();
        EXPECT_EQ((*r)["small"].get<double>(), c.small);
        EXPECT_EQ((*r)["big"].get<double>(), c.big);
    }
    // A size is a number, or its digits as text; nothing changes for anything else.
    for (const Json& v : {Json("lots"), Json(true), Json::array()}) {
        // The valid `small` comes with a bad `big` on purpose: if 3 were stored before `big` is
        // checked, the preference would no longer be 1000.
        const auto r = e.execute("pref.nudge", args_of({{"small", 3}, {"big", v}}));
        ASSERT_FALSE(r) << v.dump();
        EXPECT_EQ(cmd_error_fmt(r.error()), "invalid parameters for `pref.nudge`: `big` must be a number");
        EXPECT_EQ(e.prefs().nudge_small, 1000) << v.dump();
    }
    // Kept values are clamped as well, also a damaged one.
    engine_prefs(e).nudge_small = std::numeric_limits<double>::quiet_NaN();
    // Writing the fields directly skips the command's clamping. The call without arguments must
    // still repair both: NaN, which fails every ordered comparison, becomes 0.01, and 1e9 becomes
    // 10000.
    engine_prefs(e).nudge_big = 1e9;
    ASSERT_TRUE(e.execute("pref.nudge", Json::object()));
    EXPECT_EQ(e.prefs().nudge_small, 0.01);
    EXPECT_EQ(e.prefs().nudge_big, 10000);
}

// A name is trimmed, loses its control characters and is cut to 64 characters; when nothing
// remains it falls back to "You". The reply must carry the cleaned name, not the one passed in.
TEST(PrefCommands, UserName) {
    struct Case {
        Json name;
        std::string want;
    };
    // Longer than the limit, so the expected name is its first 64 letters.
    const std::string hundred(100, 'n');
    for (const Case& c : std::vector<Case>{
             {Json("  Ada  "), "Ada"},
             {Json("   "), "You"},
             {Json("\x01\x02\x7f"), "You"},
             {Json(hundred), std::string(64, 'n')},
             {Json("42"), "42"},
             {Json("A\tB\nC"), "ABC"},  // inner controls go, inner spaces stay
             {Json("Zo\xC3\xAB \xC2\x85"), "Zo\xC3\xAB"},  // U+0085 is white space at the end
             {Json("\xE2\x80\x83Li\xC2\x9F"), "Li"},        // em space trimmed, C1 control dropped
         }) {
        Engine e;
        auto r = e.execute("pref.userName", args_of({{"name", c.name}}));
        ASSERT_TRUE(r) << c.name.dump();
        EXPECT_EQ(e.prefs().user_name, c.want) << c.name.dump();
        EXPECT_EQ((*r)["name"], c.want);
    }
    // 64 characters, not bytes.
    std::string wide;
    // Each round adds one character of two bytes. Of the 70, 64 remain, which is 128 bytes; a
    // limit counted in bytes would leave 64.
    for (int i = 0; i < 70; ++i) wide += "\xC3\xA9";
    Engine e;
    ASSERT_TRUE(e.execute("pref.userName", args_of({{"name", wide}})));
    EXPECT_EQ(e.prefs().user_name.size(), 128u);

    // A missing name is an error here, unlike a blank one, which resets the name to "You".
    for (const Json& bad : {Json::object(), args_of({{"name", nullptr}}), args_of({{"name", Json::array()}}),
                            args_of({{"name", Json::object()}})}) {
        Engine f;
        EXPECT_EQ(error_text(f.execute("pref.userName", bad)),
                  "invalid parameters for `pref.userName`: `name` must be a string");
        EXPECT_EQ(f.prefs().user_name, "You");
    }
}

// The `url` argument has three meanings: blank text turns sharing off, a missing key restores the
// built-in server, and any other text must be a valid address, which is stored trimmed. The order
// of the calls matters, since each one starts from a value that differs from the one it should
// store.
TEST(PrefCommands, PublishServer) {
    const std::string builtin(pref_default_publish_server());
    ASSERT_TRUE(builtin.starts_with("wss://"));
    Engine e;
    // With sharing off the reply still names the built-in server under `default`, so a caller can
    // offer it without storing it.
    auto off = e.execute("pref.publishServer", args_of({{"url", ""}}));
    ASSERT_TRUE(off);
    EXPECT_EQ((*off)["url"], "");
    EXPECT_EQ((*off)["default"], builtin);
    EXPECT_EQ(e.prefs().publish_server, "");

    auto back = e.execute("pref.publishServer", Json::object());
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["url"], builtin);
    EXPECT_EQ((*back)["default"], builtin);
    EXPECT_EQ(e.prefs().publish_server, builtin);

    auto own = e.execute("pref.publishServer", args_of({{"url", "  ws://localhost:47900/  "}}));
    ASSERT_TRUE(own);
    EXPECT_EQ(e.prefs().publish_server, "ws://localhost:47900/");
    ASSERT_TRUE(e.execute("pref.publishServer", args_of({{"url", "wss://example.org/team/"}})));
    ASSERT_TRUE(e.execute("pref.publishServer", args_of({{"url", "   "}})));  // blank: sharing off
    EXPECT_EQ(e.prefs().publish_server, "");

    const std::string kRefused =
        "invalid parameters for `pref.publishServer`: the server's address is ws://host:port/ or wss://host/path/, "
        "without a key (it is saved with your preferences)";
    // Five characters of scheme and 496 letters make 501, one over the limit. The 495 letters
    // accepted further down make exactly 500, which also shows that a closing slash is not
    // required.
    const std::string too_long = "ws://" + std::string(496, 'a');
    ASSERT_EQ(too_long.size(), 501u);
    // Planted directly so that each refusal can be seen to leave it in place.
    engine_prefs(e).publish_server = "ws://kept/";
    // Covers a missing or incomplete scheme, a query, a fragment, an inner space, a control
    // character, a scheme in capitals, a foreign scheme and excess length. All share one message.
    for (const std::string& bad : {std::string("abc"), std::string("ws:/"), std::string("ws://h/?key=1"),
                                   std::string("ws://h/#k"), std::string("ws://a b/"), std::string("WS://host/"),
                                   std::string("http://host/"), std::string("ws://h\x01/"), too_long}) {
        EXPECT_EQ(error_text(e.execute("pref.publishServer", args_of({{"url", bad}}))), kRefused) << bad;
        EXPECT_EQ(e.prefs().publish_server, "ws://kept/");
    }
    EXPECT_TRUE(e.execute("pref.publishServer", args_of({{"url", "ws://" + std::string(495, 'a')}})));
    // A value of the wrong type gets its own message, apart from the one for a malformed address.
    EXPECT_EQ(error_text(e.execute("pref.publishServer", args_of({{"url", Json::array()}}))),
              "invalid parameters for `pref.publishServer`: `url` must be a string");
}

TEST(PrefCommands, Language) {
    Engine e;
    // Every case of "system" is stored in one spelling, so the chooser and the dialog agree on it.
    const std::map<std::string, std::string> stored_as{{" fr ", "fr"}, {"SYSTEM", "system"}, {" System ", "system"},
                                                       {"sYsTeM", "system"}};
    // Parts may be joined by a hyphen or an underscore, and the spelling is kept: "pt-BR" and
    // "zh_Hans" are stored as given. The eight letters after "x-" are the longest part accepted
    // here.
    for (const char* ok : {"system", "en", "pt-BR", "zh_Hans", "es-419", " fr ", "x-abcdefgh", "SYSTEM", " System ",
                           "sYsTeM"}) {
        auto r = e.execute("pref.language", args_of({{"language", ok}}));
        ASSERT_TRUE(r) << ok << ": " << error_text(r);
        std::string want(ok);
        // The map holds just the inputs whose stored form differs; any other code is expected back
        // unchanged.
        if (auto it = stored_as.find(want); it != stored_as.end()) want = it->second;
        EXPECT_EQ(e.prefs().language, want);
        EXPECT_EQ((*r)["language"], want);
    }
    // Empty parts at the start, middle or end are refused, as are an empty code, a part of nine
    // letters, a dot and a letter outside ASCII.
    for (const char* bad : {"", "en-", "-en", "abcdefghi", "pt.BR", "en--US", "f\xC3\xA9"}) {
        // Set again on each pass, so a bad code that got stored can't hide behind an earlier one.
        engine_prefs(e).language = "de";
        EXPECT_EQ(error_text(e.execute("pref.language", args_of({{"language", bad}}))),
                  "invalid parameters for `pref.language`: `" + std::string(bad) + "` is not a language code")
            << bad;
        EXPECT_EQ(e.prefs().language, "de");
    }
    // Four parts of eight letters and three hyphens give the 35 bytes. The extra letter below
    // makes 36 and also lengthens the last part to nine.
    std::string long_code = "aaaaaaaa-bbbbbbbb-cccccccc-dddddddd";  // 35 bytes: accepted
    EXPECT_TRUE(e.execute("pref.language", args_of({{"language", long_code}})));
    EXPECT_EQ(error_text(e.execute("pref.language", args_of({{"language", long_code + "e"}}))),
              "invalid parameters for `pref.language`: `" + long_code + "e` is not a language code");
    EXPECT_EQ(error_text(e.execute("pref.language", Json::object())),
              "invalid parameters for `pref.language`: `language` must be a string");
}

TEST(PrefCommands, EulaAndGettingStarted) {
    Engine e;
    // Leaving `accepted` out counts as accepting.
    auto accept = e.execute("pref.eulaAccept", Json::object());
    ASSERT_TRUE(accept);
    EXPECT_TRUE(json_strict_eq(*accept, json_parse(R"({"eula_accepted": true})")));
    EXPECT_TRUE(e.prefs().eula_accepted);
    ASSERT_TRUE(e.execute("pref.eulaAccept", args_of({{"accepted", false}})));
    EXPECT_FALSE(e.prefs().eula_accepted);
    // The flag is false at this point, so a word read as true would show; the refusal must leave
    // it false.
    ASSERT_FALSE(e.execute("pref.eulaAccept", args_of({{"accepted", "perhaps"}})));
    EXPECT_FALSE(e.prefs().eula_accepted);
    ASSERT_TRUE(e.execute("pref.eulaAccept", args_of({{"accepted", true}})));
    EXPECT_TRUE(e.prefs().eula_accepted);

    // Closing the panel is purely a preference change: it sets the dismissed flag and queues
    // nothing. Showing it, which is the default, clears the flag and also queues an effect for the
    // interface.
    auto close = e.execute("help.gettingStarted", args_of({{"show", false}}));
    ASSERT_TRUE(close);
    EXPECT_TRUE(json_strict_eq(*close, json_parse(R"({"shown": false})")));
    EXPECT_TRUE(e.prefs().getting_started_dismissed);
    EXPECT_TRUE(e.effects().empty());
    auto show = e.execute("help.gettingStarted", Json::object());
    ASSERT_TRUE(show);
    EXPECT_TRUE(json_strict_eq(*show, json_parse(R"({"shown": true})")));
    EXPECT_FALSE(e.prefs().getting_started_dismissed);
    ASSERT_EQ(e.effects().size(), 1u);
    EXPECT_EQ(e.effects()[0].name, "home.gettingStarted");
    EXPECT_TRUE(json_strict_eq(e.effects()[0].args, Json::object()));
}

// These commands change no state of their own: a successful call queues exactly one effect with
// empty arguments and replies with the plain ok value. Each id runs on a new engine, so the effect
// counts start at zero.
TEST(PrefCommands, AppAndHelpQueueTheirEffect) {
    for (auto [id, effect] : std::to_array<std::pair<const char*, const char*>>({
             {"app.preferences", "dialog.preferences"},
             {"app.actions", "palette.actions"},
             {"help.shortcuts", "panel.shortcuts"},
             {"help.about", "dialog.about"},
             {"help.eula", "dialog.eula"},
             {"help.page", "open.help"},
             {"libraries.open", "panel.libraries"},
         })) {
        Engine e;
        // A key the command doesn't take is refused before anything is queued.
        auto refused = e.execute(id, args_of({{"url", "file:///etc/passwd"}}));
        ASSERT_FALSE(refused) << id;
        EXPECT_EQ(cmd_error_fmt(refused.error()), fmt::format("invalid parameters for `{}`: unknown key `url`", id));
        EXPECT_TRUE(e.effects().empty()) << id;
        // Uses the same engine as the refused call, so a count of one also proves that the refusal
        // left nothing behind.
        auto r = e.execute(id, Json::object());
        ASSERT_TRUE(r) << id;
        EXPECT_TRUE(json_strict_eq(*r, cmd_ok_value()));
        ASSERT_EQ(e.effects().size(), 1u) << id;
        EXPECT_EQ(e.effects()[0].name, effect);
        EXPECT_TRUE(json_strict_eq(e.effects()[0].args, Json::object())) << id;  // arguments never reach the effect
        EXPECT_EQ(e.prefs(), Prefs{});
    }
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// Presence means a non-empty string and nothing more: a single space counts as a token, so the
// text is neither trimmed nor checked for form.
TEST(OnlineFiles, OwnerTokenPresence) {
    const struct {
        const char* owner;
        bool has;
    } cases[] = {{"", false}, {"t0k3n", true}, {" ", true}};
    for (const auto& c : cases) {
        OnlineFile f;
        f.owner = c.owner;
        EXPECT_EQ(online_file_has_owner_token(f), c.has) << "'" << c.owner << "'";
    }
}

}  // namespace
}  // namespace zelto
