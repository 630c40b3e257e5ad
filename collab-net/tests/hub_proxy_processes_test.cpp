// A hub process and two guest processes on one file, one guest behind a relay that cuts its
// connection at random byte offsets and stalls its reconnect: when everything is confirmed, each
// guest saw the host's history in the host's order and the host holds every batch exactly once.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "guest_test_support.hpp"
#include "test_child.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/hub/hub_server.hpp"
#include "zelto/document/document.hpp"
#include "zelto/testkit/cutting_proxy.hpp"

namespace zelto {
namespace {

using guest_test::Events;

constexpr std::string_view kPlanVariable = "ZELTO_PROXY_CHILD";
constexpr std::size_t kBatchesEach = 100;

// One accepted batch as "seq:author:batch".
std::string entry(const Accepted& a) { return fmt::format("{}:{}:{}", a.seq, a.author, a.batch_id); }

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

std::vector<std::string> split(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The hub process: hosts "f" on any port of 127.0.0.1 and says which, then reports the host's
// history once it holds `total` batches, and serves until its parent says go.
void run_hub(std::size_t total) {
    Events host;
    HubCore core(collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return std::uint64_t{7}; }), "f", "tok",
                 net::NetLimits{}, host.inbox());
    if (!core.admit_host("Host")) return test::child_say("no host");
    HubServer::Options o;
    o.bind = *parse_ip_address("127.0.0.1");
    o.port = 0;
    // What the hub says about its connections lands in the test's output, to explain a failure.
    o.log = [](std::string_view line) { fmt::print(stderr, "hub: {}\n", line); };
    auto hub = HubServer::start(std::move(core), o);
    if (!hub) return test::child_say("failed " + hub.error().text);
    test::child_say(fmt::format("port {}", (*hub)->port()));
    const auto history = [](const std::vector<NetEvent>& ev) {
        std::vector<std::string> out;
        for (const auto& e : ev)
            if (const auto* s = std::get_if<net_event::Server>(&e))
                if (const auto* ch = std::get_if<ServerChanges>(&s->message)) out.push_back(entry(ch->accepted));
        return out;
    };
    (void)host.wait_for([&](const auto& ev) { return history(ev).size() >= total; });
    test::child_say("log " + joined(history(host.all())));
    char go = 0;
    (void)::read(test::kChildGo, &go, 1);
    (*hub)->stop();
}

// A guest process: joins through `port`, says so, waits for go, then sends its renames and, after
// every later welcome, those the hub hasn't processed. Once all of its own are confirmed and it
// has seen `total` batches, it reports what it saw in order, and leaves at the next go.
void run_guest(std::uint16_t port, const std::string& name, std::size_t total) {
    Events events;
    // The real clock: the back-off pauses are waited out as a user's would be.
    GuestConfig c = guest_test::guest_config(ServerAddress{fmt::format("127.0.0.1:{}", port), "/", false}, events);
    c.name = name;
    auto commands = c.commands;
    std::thread guest([&] { Guest::run(c); });
    const auto welcomes = [](const std::vector<NetEvent>& ev) {
        std::vector<const Welcome*> out;
        for (const auto& e : ev)
            if (const auto* s = std::get_if<net_event::Server>(&e))
                if (const auto* w = std::get_if<Welcome>(&s->message)) out.push_back(w);
        return out;
    };
    const auto end = [&](std::string line) {
        test::child_say(line);
        commands->send(guest_command::Leave{});
        guest.join();
    };
    if (!events.wait_for([&](const auto& ev) { return !welcomes(ev).empty() || guest_test::failure_of(ev); }) ||
        guest_test::failure_of(events.all()))
        return end("failed " + guest_test::failure_of(events.all()).value_or("no welcome"));
    const std::uint32_t me = welcomes(events.all()).front()->client_id;
    test::child_say("welcomed");
    char go = 0;
    (void)::read(test::kChildGo, &go, 1);

    const auto send = [&](std::uint64_t id) {
        commands->send(guest_command::Send{ClientChanges{
            {ChangeOp{ChangeSetDoc{DocKey::name, Json(fmt::format("{} {}", name, id))}}}, 0, id}});
    };
    for (std::uint64_t id = 1; id <= kBatchesEach; ++id) send(id);

    // What this guest knows, rebuilt from the events seen so far: the history in order, its own
    // batches confirmed, and how many welcomes it has answered with resends.
    std::vector<std::string> seen;
    std::set<std::uint64_t> confirmed;
    std::size_t answered = 1;
    std::string problem;
    const auto rebuild = [&](const std::vector<NetEvent>& ev) {
        seen.clear();
        confirmed.clear();
        std::uint64_t last_seq = 0;
        const auto take = [&](const Accepted& a) {
            if (a.seq <= last_seq) return;
            if (a.seq != last_seq + 1) problem = fmt::format("a gap before seq {}", a.seq);
            last_seq = a.seq;
            seen.push_back(entry(a));
            if (a.author == me) confirmed.insert(a.batch_id);
        };
        std::size_t w = 0;
        for (const auto& e : ev) {
            const auto* s = std::get_if<net_event::Server>(&e);
            if (!s) continue;
            if (const auto* ch = std::get_if<ServerChanges>(&s->message)) take(ch->accepted);
            const auto* wel = std::get_if<Welcome>(&s->message);
            if (!wel || w++ == 0) continue;
            if (wel->client_id != me) problem = "rejoined as another client";
            if (const auto* d = std::get_if<DeltaCatchUp>(&wel->catch_up)) {
                for (const auto& a : d->batches) take(a);
            } else if (wel->seq != last_seq) {
                problem = "a rejoin caught up from a snapshot";
            }
        }
    };
    const auto settled = [&](const std::vector<NetEvent>& ev) {
        rebuild(ev);
        // A new welcome: what the hub hasn't processed goes again, under the same ids.
        const auto ws = welcomes(ev);
        for (; answered < ws.size(); ++answered)
            for (std::uint64_t id = ws[answered]->processed.last_batch + 1; id <= kBatchesEach; ++id)
                if (!confirmed.contains(id)) send(id);
        return !problem.empty() || guest_test::failure_of(ev) || (confirmed.size() == kBatchesEach && seen.size() >= total);
    };
    if (!events.wait_for(settled)) problem = fmt::format("{} confirmed, {} seen", confirmed.size(), seen.size());
    if (const auto f = guest_test::failure_of(events.all())) problem = *f;
    const std::string line = problem.empty() ? "view " + joined(seen) : "failed " + problem;
    if (!problem.empty()) {
        // The session's story apart from the batches, to explain the failure.
        for (const auto& e : events.all()) {
            if (const auto* st = std::get_if<net_event::Status>(&e)) fmt::print(stderr, "{} status {}\n", name, st->status.index());
            const auto* sv = std::get_if<net_event::Server>(&e);
            if (const auto* w = sv ? std::get_if<Welcome>(&sv->message) : nullptr)
                fmt::print(stderr, "{} welcome client {} seq {} last batch {}\n", name, w->client_id, w->seq, w->processed.last_batch);
            if (const auto* ch = sv ? std::get_if<ServerChanges>(&sv->message) : nullptr)
                fmt::print(stderr, "{} {}\n", name, entry(ch->accepted));
            if (sv && !std::holds_alternative<ServerChanges>(sv->message)) fmt::print(stderr, "{} server {}\n", name, sv->message.index());
            if (!sv && !std::get_if<net_event::Status>(&e)) fmt::print(stderr, "{} event {}\n", name, e.index());
        }
    }
    (void)::read(test::kChildGo, &go, 1);
    test::child_say(fmt::format("welcomes {}", welcomes(events.all()).size()));
    end(line);
}

std::unique_ptr<test::Child> spawn(const std::string& plan) {
    return test::spawn_child(kPlanVariable, plan, "HubProcessesBehindAProxy.Child");
}

// The line after `prefix`, or a failure naming what came instead.
std::optional<std::string> expect_line(test::Child& c, std::string_view prefix) {
    const auto line = c.line();
    if (!line || !line->starts_with(prefix)) {
        ADD_FAILURE() << "wanted \"" << prefix << "\", got \"" << line.value_or("nothing") << "\"";
        return std::nullopt;
    }
    return line->substr(prefix.size());
}

void go(test::Child& c) { (void)::write(c.go.get(), "g", 1); }

}  // namespace

TEST(HubProcessesBehindAProxy, Child) {
    const char* plan = std::getenv(kPlanVariable.data());
    if (!plan) GTEST_SKIP() << "runs only as a helper process of HubProcessesBehindAProxy";
    const auto words = split(plan);
    if (words.at(0) == "hub") return run_hub(std::stoul(words.at(1)));
    run_guest(static_cast<std::uint16_t>(std::stoul(words.at(1))), words.at(2), std::stoul(words.at(3)));
}

TEST(HubProcessesBehindAProxy, ACutAndStalledGuestConvergesWithTheHostAndLosesNothing) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 rng(seed);
    // Past the welcome and well inside the renames' traffic, so each cut falls mid-session.
    std::uniform_int_distribution<std::size_t> offset(800, 3000);
    const std::size_t total = 2 * kBatchesEach;

    auto hub = spawn(fmt::format("hub {}", total));
    const auto port_text = expect_line(*hub, "port ");
    ASSERT_TRUE(port_text);
    const auto hub_port = static_cast<std::uint16_t>(std::stoul(*port_text));
    testkit::CuttingProxy proxy(hub_port, {offset(rng), offset(rng)});

    auto direct = spawn(fmt::format("guest {} A {}", hub_port, total));
    ASSERT_TRUE(expect_line(*direct, "welcomed"));
    auto behind = spawn(fmt::format("guest {} B {}", proxy.port(), total));
    ASSERT_TRUE(expect_line(*behind, "welcomed"));

    // The first cut's reconnect is kept waiting unanswered until the relay lets it through.
    proxy.hold();
    go(*direct);
    go(*behind);
    ASSERT_TRUE(proxy.wait_accepted(2));
    proxy.release();

    go(*direct);
    go(*behind);
    // The relayed guest rejoined after each cut its traffic reached; the direct one never had to.
    const auto behind_welcomes = expect_line(*behind, "welcomes ");
    ASSERT_TRUE(behind_welcomes);
    EXPECT_GE(std::stoul(*behind_welcomes), 2U);
    const auto behind_view = expect_line(*behind, "view ");
    EXPECT_EQ(expect_line(*direct, "welcomes "), "1");
    const auto direct_view = expect_line(*direct, "view ");
    const auto log = expect_line(*hub, "log ");
    go(*hub);
    EXPECT_EQ(direct->wait(), 0);
    EXPECT_EQ(behind->wait(), 0);
    EXPECT_EQ(hub->wait(), 0);
    ASSERT_TRUE(log && direct_view && behind_view);

    // Each guest's batches are in the host's history once each, and nothing else is.
    const auto history = split(*log);
    std::map<std::string, std::set<std::string>> by_author;
    for (const auto& e : history) {
        const auto parts = e.substr(e.find(':') + 1);
        const auto author = parts.substr(0, parts.find(':'));
        EXPECT_TRUE(by_author[author].insert(parts.substr(parts.find(':') + 1)).second) << "twice: " << e;
    }
    EXPECT_EQ(history.size(), total);
    ASSERT_EQ(by_author.size(), 2U);
    for (const auto& [author, batches] : by_author) EXPECT_EQ(batches.size(), kBatchesEach) << "author " << author;
    EXPECT_EQ(split(*direct_view), history);
    EXPECT_EQ(split(*behind_view), history);
}

}  // namespace zelto
