#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "zelto/collab_net/guest/guest_session.hpp"
#include "guest_test_support.hpp"

using namespace zelto;
using std::chrono::milliseconds;

namespace {

std::string failed_text(const GuestNext& n) {
    if (!n.final_event) return "no event";
    const auto* s = std::get_if<net_event::Status>(&*n.final_event);
    if (!s) return "not a status";
    const auto* f = std::get_if<status::Failed>(&s->status);
    return f ? f->reason : "not a failure";
}

}  // namespace

TEST(GuestSession, BackOffDoublesFromHalfASecondUpToTen) {
    const GuestConfig c;
    const std::vector<std::pair<std::uint32_t, milliseconds>> table = {
        {1, milliseconds(500)},   {2, milliseconds(1000)},  {3, milliseconds(2000)}, {4, milliseconds(4000)},
        {5, milliseconds(8000)},  {6, milliseconds(10000)}, {7, milliseconds(10000)}, {12, milliseconds(10000)},
        {40, milliseconds(10000)}, {0xFFFFFFFFU, milliseconds(10000)},
    };
    for (const auto& [attempt, want] : table) EXPECT_EQ(Guest::backoff(c, attempt), want) << attempt;
    GuestConfig big;
    big.backoff_base = milliseconds(std::int64_t{1} << 50);
    big.backoff_max = milliseconds(std::int64_t{1} << 55);
    EXPECT_EQ(Guest::backoff(big, 17), big.backoff_max);  // saturates, never wraps
}

TEST(GuestSession, AfterEndTurnsReasonsIntoWhatTheUserSees) {
    GuestConfig c;
    std::vector<std::string> logs;
    c.log = [&](std::string_view target, std::string_view line) { logs.push_back(fmt::format("{} {}", target, line)); };
    GuestTries tries;

    EXPECT_EQ(failed_text(Guest::after_end(end_reason::Lost{"no answer"}, c, false, tries)),
              "Couldn't join the live session: no answer");
    EXPECT_EQ(tries.attempts, 0U);
    EXPECT_TRUE(c.inbox.drain().empty());  // no Reconnecting for a first connection

    const GuestNext again = Guest::after_end(end_reason::Lost{"reset"}, c, true, tries);
    EXPECT_EQ(again.delay, milliseconds(500));
    EXPECT_FALSE(again.final_event);
    EXPECT_EQ(tries.attempts, 1U);
    const auto ev = c.inbox.drain();
    ASSERT_EQ(ev.size(), 1U);
    const auto& told = std::get<status::Reconnecting>(std::get<net_event::Status>(ev[0]).status);
    EXPECT_EQ(told.attempt, 1U);
    EXPECT_EQ(told.reason, "reset");
    EXPECT_FALSE(told.asked);
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "zelto_collab_net::join live session: connection lost (reset); reconnecting, attempt 1"}));

    tries = {12, 12};
    EXPECT_EQ(failed_text(Guest::after_end(end_reason::Lost{"reset"}, c, true, tries)),
              "Lost the connection to the host (reset)");
    EXPECT_EQ(failed_text(Guest::after_end(end_reason::Refused{"full"}, c, true, tries)), "The host refused: full");
    EXPECT_EQ(failed_text(Guest::after_end(end_reason::JoinFailed{"bad code"}, c, false, tries)), "bad code");
    const GuestNext ended = Guest::after_end(end_reason::Ended{"bye"}, c, true, tries);
    ASSERT_TRUE(ended.final_event);
    EXPECT_EQ(std::get<net_event::Ended>(*ended.final_event).reason, "bye");
    const GuestNext left = Guest::after_end(end_reason::Left{}, c, true, tries);
    EXPECT_FALSE(left.final_event);
    EXPECT_FALSE(left.delay);
}

// Before any welcome, a host's "try again" (1011/1012/1013) is tried again by a plain join as by a
// rejoin (a server restarting, another process holding the file, a place still held by the connection
// it replaces), and so is a join that reached the host and was cut or timed out before its welcome;
// a host that can't be reached at all ends a join that was never welcomed. While the host keeps
// answering "try again" the session waits however long that lasts, its pauses two seconds at most
// (the way is open again within moments: a rolling restart's process back, a file moved), where a
// loss it didn't ask for backs off to ten; only those losses count toward the cap.
TEST(GuestSession, AHostsTryAgainIsWaitedOutAndACutFirstJoinTriedAgain) {
    GuestConfig c;
    const end_reason::Lost unreachable{"no answer"};
    const end_reason::Lost asked{"the server's database is unavailable: retrying", true};
    const end_reason::Lost cut{"timed out", false, {}, true};
    for (const bool rejoin : {false, true}) {
        SCOPED_TRACE(rejoin ? "rejoin" : "first join");
        if (rejoin) c.resume = ResumePoint{7, 3, 2, std::string("1.s")};
        GuestTries tries;
        EXPECT_EQ(failed_text(Guest::after_end(unreachable, c, false, tries)), "Couldn't join the live session: no answer");
        (void)c.inbox.drain();
        for (const end_reason::Lost& lost : {asked, cut}) {
            SCOPED_TRACE(lost.text);
            tries = {};
            EXPECT_EQ(Guest::after_end(lost, c, false, tries).delay, milliseconds(500));
            EXPECT_EQ(tries.attempts, 1U);
            const auto ev = c.inbox.drain();
            ASSERT_EQ(ev.size(), 1U);
            EXPECT_EQ(std::get<status::Reconnecting>(std::get<net_event::Status>(ev[0]).status).asked, lost.again);
        }
        // A hundred "try again"s in a row, two seconds apart at most: still waiting.
        tries = {};
        for (int i = 0; i < 100; ++i) {
            const GuestNext next = Guest::after_end(asked, c, i % 2 == 0, tries);
            ASSERT_FALSE(next.final_event) << i;
            EXPECT_LE(*next.delay, milliseconds(2'000));
        }
        EXPECT_EQ(tries.attempts, 100U);
        EXPECT_EQ(tries.unasked, 0U);
        EXPECT_EQ(Guest::after_end(asked, c, false, tries).delay, milliseconds(2'000));
        EXPECT_EQ(Guest::after_end(cut, c, false, tries).delay, milliseconds(10'000));
        tries.unasked = 0;
        // Losses it didn't ask for end it after the cap, "try again"s between them or not.
        for (std::uint32_t i = 0; i < c.max_attempts; ++i) {
            ASSERT_FALSE(Guest::after_end(cut, c, false, tries).final_event) << i;
            ASSERT_FALSE(Guest::after_end(asked, c, false, tries).final_event) << i;
        }
        EXPECT_EQ(failed_text(Guest::after_end(cut, c, false, tries)), "Couldn't join the live session: timed out");
        (void)c.inbox.drain();
    }
}

TEST(GuestSession, AJoinCodeAnswerMustBeAFile) {
    GuestConfig c;
    c.server = ServerAddress{"10.0.0.5:8443", "/live/", true};
    const std::string t15(15, 't'), t16(16, 't');
    struct Case {
        std::expected<ResolvedCode, NetError> answer;
        std::string want;  // empty: accepted
    };
    const std::string not_file = "the server answered the join code with something that isn't a file";
    const std::vector<Case> cases = {
        {ResolvedCode{"file-1", t16}, ""},
        {ResolvedCode{"file-1", t15}, not_file},
        {ResolvedCode{"", t16}, not_file},
        {ResolvedCode{std::string(65, 'f'), t16}, not_file},
        {ResolvedCode{"file/1", t16}, not_file},
        {ResolvedCode{"f", std::string(129, 't')}, not_file},
        {std::unexpected(NetError{NetErrorKind::too_old, "the server refused: that message couldn't be read"}),
         "wss://10.0.0.5:8443/live/ doesn't know join codes yet (it runs an older version): ask for the invite link "
         "instead"},
        {std::unexpected(NetError{NetErrorKind::refused, "the server refused: no such code", "no such code"}), "no such code (asked at wss://10.0.0.5:8443/live/)"},
        {std::unexpected(NetError{NetErrorKind::refused, "the server refused: \x1b[1mloud", "\x1b[1mloud"}), "[1mloud (asked at wss://10.0.0.5:8443/live/)"},
        // The kind decides, not the words: a current server's own reason is shown as it is.
        {std::unexpected(NetError{NetErrorKind::refused, "the server refused: the code's file couldn't be read",
                                  "the code's file couldn't be read"}),
         "the code's file couldn't be read (asked at wss://10.0.0.5:8443/live/)"},
        {std::unexpected(NetError{NetErrorKind::connection, "no answer from 10.0.0.5:8443: refused"}),
         "Couldn't reach wss://10.0.0.5:8443/live/ to look up the code (no answer from 10.0.0.5:8443: refused)"},
    };
    for (const auto& k : cases) {
        const auto got = Guest::check_resolved(c, k.answer);
        if (k.want.empty()) {
            EXPECT_TRUE(got.has_value());
            continue;
        }
        ASSERT_FALSE(got.has_value()) << k.want;
        EXPECT_EQ(std::get<end_reason::JoinFailed>(got.error()).text, k.want);
    }
}

TEST(GuestSession, AFailedLookupPushesConnectingThenTheFailureAndNeverConnects) {
    GuestConfig c;
    c.code = "ABCDEFGHJ";
    bool connected = false;
    c.connect = guest_test::on_a_thread([&](const ServerAddress&, net::NetLimits::Duration, const net::NetLimits&) -> std::expected<net::WsClient, NetError> {
        connected = true;
        return std::unexpected(NetError{NetErrorKind::connection, "no"});
    });
    c.resolve = [](const ServerAddress&, std::string_view code, const net::NetLimits&, net::NetLimits::Duration) {
        EXPECT_EQ(code, "ABCDEFGHJ");
        return std::expected<ResolvedCode, NetError>(ResolvedCode{"f", "short"});
    };
    Guest::join(c);
    EXPECT_FALSE(connected);
    const auto ev = c.inbox.drain();
    ASSERT_EQ(ev.size(), 2U);
    EXPECT_TRUE(std::holds_alternative<status::Connecting>(std::get<net_event::Status>(ev[0]).status));
    EXPECT_EQ(std::get<status::Failed>(std::get<net_event::Status>(ev[1]).status).reason,
              "the server answered the join code with something that isn't a file");
}

TEST(GuestSession, TheHelloCarriesTheResumePoint) {
    GuestConfig c;
    c.file = "f";
    c.token = "tok";
    c.name = "Ann";
    SharedResume none;
    const Hello plain = Guest::hello(c, none);
    EXPECT_FALSE(plain.rejoin);
    EXPECT_EQ(plain.protocol, 2U);
    EXPECT_EQ(plain.version, "0.5.1 signals hosting secrets");
    EXPECT_EQ(plain.name, "Ann");
    EXPECT_TRUE(plain.color.empty());
    SharedResume some(ResumePoint{.session = 9, .seq = 30, .client_id = 4, .secret = "s"});
    EXPECT_EQ(Guest::hello(c, some).rejoin, (HelloRejoin{9, 30, 4, "s"}));
    EXPECT_FALSE(Guest::hello(c, some).member);
    // Another tab's place goes with every hello, but never after a rejoin without a secret.
    c.member = MemberProof{2, "m"};
    EXPECT_EQ(Guest::hello(c, none).member, (MemberProof{2, "m"}));
    EXPECT_EQ(Guest::hello(c, some).member, (MemberProof{2, "m"}));
    SharedResume old_host(ResumePoint{.session = 9, .seq = 30, .client_id = 4});
    EXPECT_FALSE(Guest::hello(c, old_host).member);
}

// A first join whose upgrade reached the host and timed out (a proxy holding it on a frozen process)
// is tried again; one that reaches nothing ends at once.
TEST(GuestSession, AFirstJoinThatReachedTheHostAndTimedOutIsTriedAgain) {
    for (const bool reached : {true, false}) {
        SCOPED_TRACE(reached ? "reached" : "unreachable");
        GuestConfig c;
        c.file = "f";
        c.token = std::string(16, 't');
        c.backoff_base = milliseconds(1);
        c.backoff_max = milliseconds(1);
        c.max_attempts = 3;
        int connects = 0;
        c.connect = guest_test::on_a_thread([&](const ServerAddress&, net::NetLimits::Duration, const net::NetLimits&) -> std::expected<net::WsClient, NetError> {
            ++connects;
            return std::unexpected(NetError{NetErrorKind::connection, "timed out", {}, {}, reached});
        });
        Guest::run(c);
        EXPECT_EQ(connects, reached ? 4 : 1);
        const auto ev = c.inbox.drain();
        ASSERT_FALSE(ev.empty());
        std::size_t reconnecting = 0;
        for (const auto& e : ev)
            if (std::holds_alternative<status::Reconnecting>(std::get<net_event::Status>(e).status)) ++reconnecting;
        EXPECT_EQ(reconnecting, reached ? 3U : 0U);
        EXPECT_EQ(std::get<status::Failed>(std::get<net_event::Status>(ev.back()).status).reason,
                  "Couldn't join the live session: timed out");
    }
}
