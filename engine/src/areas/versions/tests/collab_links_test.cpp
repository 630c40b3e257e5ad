// `collab.registerLinks`: switching this installation's registration as the opener of invite links
// through a registrar, keeping the choice in the preferences; without a registrar it is unavailable.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/link_registrar.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

// Checks how invite-link registration is switched on request and brought in line with the stored
// choice. The fake registrar below logs each request in `asked` before it decides, so a refused
// request is still seen, and `registered` moves only on success. Some tests give the engine a
// shared registrar and go through `execute` or `invite_links_sync`; others call
// `collab_register_links` directly with a pointer to a local one. Each then compares three things
// that have to agree: the reply, the requests logged and the `invite_links` preference, which is
// empty until a choice has been made.
struct FakeRegistrar : LinkRegistrar {
    bool registered = false;
    bool may = true;
    std::optional<std::string> refuse;
    std::vector<bool> asked;
    bool link_is_registered() const override { return registered; }
    bool link_may_register() const override { return may; }
    std::expected<void, std::string> register_url_scheme(bool on) override {
        asked.push_back(on);
        if (refuse) return std::unexpected(*refuse);
        registered = on;
        return {};
    }
};

// Both forms of the call are tried on one engine, the bare switch and the explicit `on`, since
// neither can work without a registrar.
TEST(CollabRegisterLinks, WithoutARegistrarTheCommandIsUnavailable) {
    Engine e;
    const std::string why =
        "command `collab.registerLinks` is not available right now: this app doesn't register link openers itself (the "
        "Windows desktop app does; the macOS and Linux packages declare zelto:// when installed)";
    for (const Json& args : {Json::object(), args_of({{"on", true}})}) {
        auto r = e.execute("collab.registerLinks", args);
        ASSERT_FALSE(r);
        EXPECT_EQ(cmd_error_fmt(r.error()), why);
        // This tests the optional itself: it has to be still empty, so a stored `false` would fail
        // here too.
        EXPECT_FALSE(e.prefs().invite_links);
    }
}

TEST(CollabRegisterLinks, TheCommandUsesTheEnginesRegistrarOnceGiven) {
    Engine e;
    auto reg = std::make_shared<FakeRegistrar>();
    // The test keeps its own shared pointer, so it can read `asked` after the engine has dropped
    // this registrar for the next one.
    engine_set_link_registrar(e, reg);
    auto r = e.execute("collab.registerLinks", args_of({{"on", true}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, Json({{"on", true}, {"registered", true}}));
    EXPECT_EQ(reg->asked, std::vector<bool>{true});
    // Replaced whole: the old registrar is asked nothing more.
    auto next = std::make_shared<FakeRegistrar>();
    engine_set_link_registrar(e, next);
    ASSERT_TRUE(e.execute("collab.registerLinks", args_of({{"on", false}})));
    EXPECT_EQ(reg->asked, std::vector<bool>{true});
    EXPECT_EQ(next->asked, std::vector<bool>{false});
}

TEST(CollabRegisterLinks, SwitchesOrSetsTheChoice) {
    struct Case {
        std::optional<bool> choice;
        bool may;
        Json args;
        // One value serves four checks: the reply's `on` and `registered`, the single request
        // logged, and the stored preference.
        bool want;
    };
    // With no usable `on` the current state is flipped, and an unset choice takes its current
    // state from `may`: unset with `may` true counts as on, so the result is false. An explicit
    // value is taken as given, so true stays true and 0 gives false.
    for (const auto& [choice, may, args, want] : std::to_array<Case>({
             {std::nullopt, true, Json::object(), false},  // an installed copy counts as on
             {std::nullopt, false, Json::object(), true},  // a build folder's copy counts as off
             {true, false, args_of({{"on", nullptr}}), false},
             {false, true, args_of({{"on", "maybe"}}), true},
             {false, true, args_of({{"on", "yes"}}), true},
             {true, true, args_of({{"on", true}}), true},
             {true, true, args_of({{"on", 0}}), false},
         })) {
        Engine e;
        engine_prefs(e).invite_links = choice;
        FakeRegistrar reg;
        reg.may = may;
        auto r = collab_register_links(e, args, &reg);
        ASSERT_TRUE(r) << args.dump();
        EXPECT_EQ(*r, Json({{"on", want}, {"registered", want}})) << args.dump();
        // The request goes out even when nothing would change: the first row asks for false
        // although the fake starts unregistered. Skipping needless writes is left to
        // `invite_links_sync`.
        EXPECT_EQ(reg.asked, std::vector<bool>{want}) << args.dump();
        // An empty optional never equals a bool, so this also proves that a choice was stored
        // where there was none.
        EXPECT_EQ(e.prefs().invite_links, want) << args.dump();
    }
    // Asked for twice, the answer stays on.
    Engine e;
    FakeRegistrar reg;
    for (int i = 0; i < 2; ++i) EXPECT_EQ((*collab_register_links(e, args_of({{"on", true}}), &reg))["on"], true);
    EXPECT_EQ(e.prefs().invite_links, true);
}

TEST(CollabRegisterLinks, AFailureKeepsTheChoice) {
    for (bool on : {true, false}) {
        Engine e;
        // Starting from the opposite value makes a preference written in spite of the refusal
        // visible.
        engine_prefs(e).invite_links = !on;
        FakeRegistrar reg;
        reg.refuse = "access denied";
        auto r = collab_register_links(e, args_of({{"on", on}}), &reg);
        ASSERT_FALSE(r);
        // The verb follows the direction asked for, and the registrar's own reason is passed on
        // after the colon.
        EXPECT_EQ(cmd_error_fmt(r.error()),
                  fmt::format("couldn't {} invite links: access denied", on ? "register" : "unregister"));
        EXPECT_EQ(e.prefs().invite_links, !on);
    }
}

TEST(InviteLinksSync, FollowsTheChoiceAndWritesOnlyWhenItDiffers) {
    struct Case {
        std::optional<bool> choice;
        bool registered, may;
        // The exact requests expected, in order; an empty list means the registrar's registration
        // was not touched.
        std::vector<bool> want;
    };
    // An unset choice follows `may`, while a set one overrides it: true with `may` false still
    // registers. The result is then compared with `registered`, so false with nothing registered
    // asks for nothing.
    const Case cases[] = {
        {std::nullopt, false, false, {}},     // a copy in a build folder, unasked: left alone
        {std::nullopt, false, true, {true}},  // unasked and allowed: takes the links
        {std::nullopt, true, true, {}},       // registered already: nothing written
        {true, false, false, {true}},         // chosen: registers even from a build folder
        {true, true, true, {}},
        {false, true, true, {false}},  // turned off: the registration goes
        {false, false, true, {}},
    };
    for (const Case& c : cases) {
        Engine e;
        auto registrar = std::make_shared<FakeRegistrar>();
        registrar->registered = c.registered;
        registrar->may = c.may;
        engine_set_link_registrar(e, registrar);
        engine_prefs(e).invite_links = c.choice;
        invite_links_sync(e);
        EXPECT_EQ(registrar->asked, c.want);
        // An unset choice has to stay unset even after a sync that registered, or later syncs
        // would take it for the user's decision.
        EXPECT_EQ(e.prefs().invite_links, c.choice) << "the choice itself stays as it was";
    }
    Engine e;
    auto refusing = std::make_shared<FakeRegistrar>();
    // With no choice stored and `may` true by default, the sync asks for true once; the refusal
    // comes back neither as a result nor as a second attempt.
    refusing->refuse = "no desktop database";
    engine_set_link_registrar(e, refusing);
    invite_links_sync(e);  // only logged
    EXPECT_EQ(refusing->asked, (std::vector<bool>{true}));
    Engine bare;
    invite_links_sync(bare);  // no registrar: nothing
}

}  // namespace
}  // namespace zelto
