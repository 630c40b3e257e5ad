#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/collab_net/guest/guest_session.hpp"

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
    std::uint32_t attempts = 0;

    EXPECT_EQ(failed_text(Guest::after_end(end_reason::Lost{"no answer"}, c, false, attempts)),
              "Couldn't join the live session: no answer");
    EXPECT_EQ(attempts, 0U);
    EXPECT_TRUE(c.inbox.drain().empty());  // no Reconnecting for a first connection

    const GuestNext again = Guest::after_end(end_reason::Lost{"reset"}, c, true, attempts);
    EXPECT_EQ(again.delay, milliseconds(500));
    EXPECT_FALSE(again.final_event);
    EXPECT_EQ(attempts, 1U);
    const auto ev = c.inbox.drain();
    ASSERT_EQ(ev.size(), 1U);
    EXPECT_EQ(std::get<status::Reconnecting>(std::get<net_event::Status>(ev[0]).status).attempt, 1U);
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "zelto_collab_net::join live session: connection lost (reset); reconnecting, attempt 1"}));

    attempts = 12;
    EXPECT_EQ(failed_text(Guest::after_end(end_reason::Lost{"reset"}, c, true, attempts)),
              "Lost the connection to the host (reset)");
    EXPECT_EQ(failed_text(Guest::after_end(end_reason::Refused{"full"}, c, true, attempts)), "The host refused: full");
    EXPECT_EQ(failed_text(Guest::after_end(end_reason::JoinFailed{"bad code"}, c, false, attempts)), "bad code");
    const GuestNext ended = Guest::after_end(end_reason::Ended{"bye"}, c, true, attempts);
    ASSERT_TRUE(ended.final_event);
    EXPECT_EQ(std::get<net_event::Ended>(*ended.final_event).reason, "bye");
    const GuestNext left = Guest::after_end(end_reason::Left{}, c, true, attempts);
    EXPECT_FALSE(left.final_event);
    EXPECT_FALSE(left.delay);

    // Before any welcome, a host's "try again" (1011/1012/1013) is tried again by a plain join as by a
    // rejoin (a server restarting, another process holding the file, a place still held by the
    // connection it replaces); any other loss ends a join that was never welcomed.
    for (const bool rejoin : {false, true}) {
        SCOPED_TRACE(rejoin ? "rejoin" : "first join");
        if (rejoin) c.resume = ResumePoint{7, 3, 2, std::string("1.s")};
        attempts = 0;
        EXPECT_EQ(failed_text(Guest::after_end(end_reason::Lost{"no answer"}, c, false, attempts)),
                  "Couldn't join the live session: no answer");
        (void)c.inbox.drain();
        EXPECT_EQ(Guest::after_end(end_reason::Lost{"held", true}, c, false, attempts).delay, milliseconds(500));
        EXPECT_EQ(attempts, 1U);
        EXPECT_EQ(c.inbox.drain().size(), 1U);  // Reconnecting
        attempts = 12;
        EXPECT_EQ(failed_text(Guest::after_end(end_reason::Lost{"held", true}, c, false, attempts)),
                  "Couldn't join the live session: held");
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
    c.connect = [&](const ServerAddress&, NetLimits::Duration, const NetLimits&) -> std::expected<net::WsClient, NetError> {
        connected = true;
        return std::unexpected(NetError{NetErrorKind::connection, "no"});
    };
    c.resolve = [](const ServerAddress&, std::string_view code, const NetLimits&, NetLimits::Duration) {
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
