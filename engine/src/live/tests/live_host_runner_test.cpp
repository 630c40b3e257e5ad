// The headless host: `zelto-run --host FILE` serves the file after its input ends, a SIGTERM or
// SIGINT stops the session and saves the guests' edits back into the file, and a host killed outright
// is started again from the recovery copy it kept.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "live/tests/in_process_guest.hpp"
#include "live/tests/live_runner.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto {
namespace {

#ifdef ZELTO_RUN_PATH
using test::ask_until;
using test::InProcessGuest;
using test::Runner;

std::function<bool(const Json&)> named(const std::string& name) {
    return [name](const Json& j) { return j.is_object() && j.value("name", "") == name; };
}

// An empty file saved in `dir` and hosted by a runner with a home of its own there, with the host's
// first line (its status); a null status when the file couldn't be made.
struct HostedFile {
    std::string path;
    std::vector<std::string> env;
    std::unique_ptr<Runner> host;
    Json status;
};
HostedFile host_empty_file(const test::TempDir& dir) {
    HostedFile h{(dir.path / "team.zelto").string(), {"XDG_DATA_HOME=" + (dir.path / "data").string()}, nullptr, nullptr};
    {
        Runner maker;
        if (!maker.run("file.saveAs", Json{{"path", h.path}}).contains("bytes")) return h;
    }
    h.host = std::make_unique<Runner>(std::vector<std::string>{"--host", h.path, "--port", "0"}, h.env);
    h.status = json_parse(h.host->read_line());
    return h;
}

// Kills the host outright, as a crash would, runs `meanwhile` while it is gone and starts it again on the
// same file, port and home: it must come back live on the link the killed one gave.
testing::AssertionResult killed_and_started_again(HostedFile& h, const std::function<void()>& meanwhile = {}) {
    h.host->signal(SIGKILL);
    const int died = h.host->wait();
    h.host.reset();
    if (died != -1) return testing::AssertionFailure() << "the host ended with " << died << ", not by the kill";
    if (meanwhile) meanwhile();
    h.host = std::make_unique<Runner>(std::vector<std::string>{"--host", h.path, "--port", "0"}, h.env);
    const Json resumed = json_parse(h.host->read_line());
    if (resumed.value("status", "") != "live") return testing::AssertionFailure() << "not live again: " << resumed.dump();
    if (resumed.value("link", "") != h.status.value("link", ""))
        return testing::AssertionFailure() << "not the same session on the same port: " << resumed.dump();
    return testing::AssertionSuccess();
}

// The runner's session status once it is live again (the last one seen when it never is).
std::string status_once_live(Runner& r) {
    return ask_until(r, "collab.peers", Json::object(), [](const Json& j) { return j.value("status", "") == "live"; })
        .value("status", "");
}

// Stops a host as its user would and opens the file it saved in a runner of its own; none when the host
// didn't end cleanly or the file doesn't open.
std::unique_ptr<Runner> stopped_and_reopened(Runner& host, const std::string& path) {
    host.signal(SIGTERM);
    if (host.wait() != 0) return nullptr;
    auto reader = std::make_unique<Runner>();
    if (!reader->run("file.open", Json{{"path", path}}).is_object()) return nullptr;
    return reader;
}

struct StopSignal {
    int number;
    const char* name;
};

class LiveHostRunnerStop : public ::testing::TestWithParam<StopSignal> {};

TEST_P(LiveHostRunnerStop, ServesWithoutItsInputAndSavesTheGuestsEditsWhenStopped) {
    test::TempDir dir("zelto-live-host");
    const std::string path = (dir.path / "team.zelto").string();
    Json rect;
    {
        Runner maker;
        rect = maker.run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
        ASSERT_TRUE(rect.contains("id")) << rect.dump();
        ASSERT_TRUE(maker.run("file.saveAs", Json{{"path", path}}).contains("bytes"));
    }
    Runner host({"--host", path, "--port", "0"});
    const Json status = json_parse(host.read_line());
    ASSERT_EQ(status.value("status", ""), "live") << status.dump();
    EXPECT_EQ(status["role"], "host");
    const std::string link = status.value("link", "");
    ASSERT_FALSE(link.empty());

    Runner guest;
    ASSERT_EQ(guest.run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    ASSERT_TRUE(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("syncing", false); })
                    .value("syncing", false));
    ASSERT_TRUE(guest.run("node.set", Json{{"id", rect["id"]}, {"name", "From guest"}}).is_object());
    EXPECT_EQ(ask_until(host, "node.get", Json{{"id", rect["id"]}}, named("From guest")).value("name", ""), "From guest");

    // The end of its input doesn't end the host: a second guest still joins and gets the edit.
    host.close_input();
    Runner late;
    ASSERT_EQ(late.run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    ASSERT_TRUE(ask_until(late, "collab.peers", Json::object(), [](const Json& j) { return j.value("syncing", false); })
                    .value("syncing", false));
    EXPECT_EQ(ask_until(late, "node.get", Json{{"id", rect["id"]}}, named("From guest")).value("name", ""), "From guest");
    InProcessGuest watcher;
    ASSERT_EQ(watcher.run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    ASSERT_TRUE(watcher.pump_until([&] { return watcher.run("collab.peers").value("syncing", false); })) << watcher.run("collab.peers").dump();
    // Its own edit reaches the others (the host reads no more requests) and, below, the file.
    ASSERT_FALSE(watcher.run("node.set", Json{{"id", rect["id"]}, {"opacity", 0.5}}).contains("error"));
    ASSERT_TRUE(watcher.pump_until([] { return true; }));
    const auto half = [](const Json& j) { return j.is_object() && j.value("opacity", 1.0) == 0.5; };
    EXPECT_TRUE(half(ask_until(guest, "node.get", Json{{"id", rect["id"]}}, half)));

    host.signal(GetParam().number);
    EXPECT_EQ(host.wait(), 0);
    // The guests see the session end, with the host's reason, and keep their copy.
    EXPECT_EQ(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("status", "") == "off"; })
                  .value("status", ""),
              "off");
    EXPECT_EQ(guest.run("node.get", Json{{"id", rect["id"]}}).value("name", ""), "From guest");
    // Its edit was confirmed before the end, however late it reads the confirmation: off, not failed.
    const auto ended = [](const std::string& state) { return state == "off" || state == "failed"; };
    ASSERT_TRUE(watcher.pump_until([&] { return ended(watcher.run("collab.peers").value("status", "")); }))
        << watcher.run("collab.peers").dump();
    EXPECT_EQ(watcher.run("collab.peers").value("status", ""), "off") << watcher.notice().value_or("(no notice)");
    EXPECT_NE(watcher.notice().value_or("").find("The host ended the session"), std::string::npos)
        << watcher.notice().value_or("(no notice)");
    EXPECT_EQ(watcher.run("node.get", Json{{"id", rect["id"]}}).value("name", ""), "From guest");
    Runner reread;
    ASSERT_TRUE(reread.run("file.open", Json{{"path", path}}).is_object());
    const Json saved = reread.run("node.get", Json{{"id", rect["id"]}});
    EXPECT_TRUE(named("From guest")(saved)) << saved.dump();
    EXPECT_TRUE(half(saved)) << saved.dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, LiveHostRunnerStop,
                         ::testing::Values(StopSignal{SIGTERM, "Sigterm"}, StopSignal{SIGINT, "Sigint"}),
                         [](const ::testing::TestParamInfo<StopSignal>& p) { return std::string(p.param.name); });

// The session's note beside the file, as far as it reads: its last change, or none.
std::optional<std::uint64_t> kept_seq(const std::string& note) {
    std::ifstream in(note);
    std::stringstream text;
    text << in.rdbuf();
    const Json j = json_parse_or_discarded(text.str());
    if (!j.is_object() || !j.contains("seq") || !j["seq"].is_number_unsigned()) return std::nullopt;
    return j["seq"].get<std::uint64_t>();
}

TEST(LiveHostRunner, AKilledHostStartedAgainTakesItsSessionUpAndTheGuestsEditsArrive) {
    test::TempDir dir("zelto-live-host");
    const std::string path = (dir.path / "team.zelto").string();
    const std::vector<std::string> env{"XDG_DATA_HOME=" + (dir.path / "data").string()};
    Json rect;
    {
        Runner maker;
        rect = maker.run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
        ASSERT_TRUE(rect.contains("id")) << rect.dump();
        ASSERT_TRUE(maker.run("file.saveAs", Json{{"path", path}}).contains("bytes"));
    }
    HostedFile h{path, env, std::make_unique<Runner>(std::vector<std::string>{"--host", path, "--port", "0"}, env), nullptr};
    auto& host = h.host;
    h.status = json_parse(host->read_line());
    ASSERT_EQ(h.status.value("status", ""), "live") << h.status.dump();
    const std::string link = h.status.value("link", "");

    Runner guest;
    ASSERT_EQ(guest.run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    ASSERT_TRUE(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("syncing", false); })
                    .value("syncing", false));
    ASSERT_TRUE(guest.run("node.set", Json{{"id", rect["id"]}, {"name", "From guest"}}).is_object());
    EXPECT_EQ(ask_until(*host, "node.get", Json{{"id", rect["id"]}}, named("From guest")).value("name", ""), "From guest");
    // The copy beside the file holds the edit (its note names the change) before the host is killed.
    const std::string note = path + ".hosting.session";
    (void)testkit::wait_until([&] { return kept_seq(note).value_or(0) >= 1; }, std::chrono::minutes(1));
    ASSERT_GE(kept_seq(note).value_or(0), 1U);
    std::ifstream note_file(note);
    std::stringstream note_text;
    note_text << note_file.rdbuf();
    const std::size_t at = link.find("token=");
    ASSERT_NE(at, std::string::npos) << link;
    const std::string token = link.substr(at + 6, link.find('&', at) == std::string::npos ? std::string::npos : link.find('&', at) - at - 6);
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(note_text.str().find(token), std::string::npos) << "the token is kept protected";

    ASSERT_TRUE(killed_and_started_again(h, [&] {
        // Made while the host is gone: it goes out when the guest is back in.
        ASSERT_TRUE(guest.run("node.set", Json{{"id", rect["id"]}, {"opacity", 0.5}}).is_object());
        Runner reread;
        ASSERT_TRUE(reread.run("file.open", Json{{"path", path}}).is_object());
        EXPECT_FALSE(named("From guest")(reread.run("node.get", Json{{"id", rect["id"]}})))
            << "the file itself is only written when the host stops";
    }));
    const auto half = [](const Json& j) { return j.is_object() && j.value("opacity", 1.0) == 0.5; };
    const Json back = ask_until(*host, "node.get", Json{{"id", rect["id"]}}, half);
    EXPECT_TRUE(half(back)) << back.dump();
    EXPECT_TRUE(named("From guest")(back)) << back.dump();
    EXPECT_EQ(status_once_live(guest), "live");

    const auto saved = stopped_and_reopened(*host, path);
    ASSERT_TRUE(saved);
    const Json kept = saved->run("node.get", Json{{"id", rect["id"]}});
    EXPECT_TRUE(named("From guest")(kept) && half(kept)) << kept.dump();
    std::ifstream gone(note);
    EXPECT_FALSE(gone.good()) << "a host that stopped and saved leaves no copy behind";
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A second host of a file one serves is refused, and the first one's edit reaches the file at its stop;
// once it stopped, the file is hosted again.
TEST(LiveHostRunner, ASecondHostOfAServedFileIsRefusedAndTheFirstKeepsItsEdit) {
    test::TempDir dir("zelto-live-host");
    HostedFile h = host_empty_file(dir);
    ASSERT_EQ(h.status.value("status", ""), "live") << h.status.dump();
    const Json made = h.host->run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10},
                                                       {"height", 10}, {"name", "First host's"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    const std::string log = (dir.path / "second.log").string();
    {
        Runner second({"--host", h.path, "--port", "0"}, h.env, log);
        const std::string first_line = second.read_line();
        if (first_line != "null") second.signal(SIGTERM);
        EXPECT_EQ(first_line, "null") << "a second host of the file went live";
        EXPECT_EQ(second.wait(), 1);
    }
    EXPECT_NE(file_text(log).find("another host is serving " + h.path), std::string::npos) << file_text(log);
    EXPECT_EQ(h.host->run("node.get", Json{{"id", made["id"]}}).value("name", ""), "First host's")
        << "the first host serves on";
    const auto saved = stopped_and_reopened(*h.host, h.path);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(named("First host's")(saved->run("node.get", Json{{"id", made["id"]}})));
    Runner again({"--host", h.path, "--port", "0"}, h.env);
    EXPECT_EQ(json_parse(again.read_line()).value("status", ""), "live") << "the stopped host let go of the file";
}

// Killed, then the file saved anew by someone else: started again, the host serves the newer file, says
// so, and keeps the stopped session's copy aside rather than taking it over the file.
TEST(LiveHostRunner, AFileWrittenAfterAKillIsHostedAsItIsAndTheOlderCopyKeptAside) {
    test::TempDir dir("zelto-live-host");
    HostedFile h = host_empty_file(dir);
    ASSERT_EQ(h.status.value("status", ""), "live") << h.status.dump();
    h.host->signal(SIGKILL);
    ASSERT_EQ(h.host->wait(), -1);
    h.host.reset();
    ASSERT_TRUE(std::ifstream(h.path + ".hosting.zelto").good()) << "the killed host left its copy";
    Json newer;
    {
        Runner writer;
        newer = writer.run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10},
                                               {"height", 10}, {"name", "Saved meanwhile"}});
        ASSERT_TRUE(newer.contains("id")) << newer.dump();
        ASSERT_TRUE(writer.run("file.saveAs", Json{{"path", h.path}}).contains("bytes"));
    }
    const std::string log = (dir.path / "again.log").string();
    Runner again({"--host", h.path, "--port", "0"}, h.env, log);
    ASSERT_EQ(json_parse(again.read_line()).value("status", ""), "live");
    EXPECT_TRUE(named("Saved meanwhile")(again.run("node.get", Json{{"id", newer["id"]}})))
        << "the older copy was taken over the file";
    EXPECT_NE(file_text(log).find("was written after the session a stopped host left"), std::string::npos) << file_text(log);
    EXPECT_TRUE(std::ifstream(h.path + ".hosting-older.zelto").good()) << "the older copy is kept";
}

// Killed as soon as it gave out its link: started again, the host is the same session on the same link,
// which someone given it before the kill joins.
TEST(LiveHostRunner, AHostKilledRightAfterGivingItsLinkComesBackAsTheSameSession) {
    test::TempDir dir("zelto-live-host");
    HostedFile h = host_empty_file(dir);
    auto& [path, env, host, status] = h;
    ASSERT_EQ(status.value("status", ""), "live") << status.dump();
    host->signal(SIGSTOP);
    EXPECT_TRUE(std::ifstream(path + ".hosting.session").good()) << "the note is there before the link is out";
    ASSERT_TRUE(killed_and_started_again(h));
    // Someone given the link before the kill joins with it.
    Runner guest;
    ASSERT_EQ(guest.run("collab.join", Json{{"link", status.value("link", "")}}).value("status", ""), "connecting");
    ASSERT_TRUE(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) {
                    return j.value("status", "") == "live" && j.value("syncing", false);
                }).value("syncing", false));
    const Json made = guest.run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10},
                                                     {"height", 10}, {"name", "After the kill"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    // A missing layer reads as null, which ends an ask: asked again until the host has it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    Json there;
    do there = host->run("node.get", Json{{"id", made["id"]}});
    while (!named("After the kill")(there) && std::chrono::steady_clock::now() < deadline);
    EXPECT_TRUE(named("After the kill")(there)) << there.dump();
}

// Frozen, then killed, a moment after it confirmed a guest's layer (the moment is the case): started
// again on the same file, port and home, the host has the confirmed layer and the one the guest made
// while it was frozen, and so has the guest.
class LiveHostRunnerKilledAfterConfirming : public ::testing::TestWithParam<int> {};

TEST_P(LiveHostRunnerKilledAfterConfirming, LosesNoConfirmedBatchAndTakesTheGuestsWaitingOne) {
    test::TempDir dir("zelto-live-host");
    HostedFile h = host_empty_file(dir);
    auto& [path, env, host, status] = h;
    ASSERT_EQ(status.value("status", ""), "live") << status.dump();
    Runner guest;
    ASSERT_EQ(guest.run("collab.join", Json{{"link", status.value("link", "")}}).value("status", ""), "connecting");
    ASSERT_TRUE(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("syncing", false); })
                    .value("syncing", false));
    const auto layer = [&](const char* name) {
        return guest.run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10},
                                             {"name", name}});
    };
    const Json first = layer("Confirmed");
    ASSERT_TRUE(first.contains("id")) << first.dump();
    // The layer, once the runner's document has it (a missing one reads as null).
    const auto has = [](Runner& r, const Json& node) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        do {
            const Json j = r.run("node.get", Json{{"id", node["id"]}});
            if (j.is_object() && j.value("id", Json()) == node["id"]) return true;
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    };
    ASSERT_TRUE(has(*host, first));
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
    host->signal(SIGSTOP);
    const Json second = layer("Waiting");
    ASSERT_TRUE(second.contains("id")) << second.dump();
    ASSERT_TRUE(killed_and_started_again(h));
    for (const Json& node : {first, second}) {
        EXPECT_TRUE(has(*host, node)) << "the host lacks " << node.dump();
        EXPECT_TRUE(has(guest, node)) << "the guest lacks " << node.dump();
    }
    EXPECT_EQ(status_once_live(guest), "live");
    const auto saved = stopped_and_reopened(*host, path);
    ASSERT_TRUE(saved);
    for (const Json& node : {first, second})
        EXPECT_TRUE(saved->run("node.get", Json{{"id", node["id"]}}).is_object()) << "the file lacks " << node.dump();
}

INSTANTIATE_TEST_SUITE_P(Moments, LiveHostRunnerKilledAfterConfirming, ::testing::Values(0, 100, 500),
                         [](const ::testing::TestParamInfo<int>& p) { return "After" + std::to_string(p.param) + "ms"; });

// One person on two tabs of one program, and after the host is killed and started again: the same name
// to everyone (no "(2)"), and a comment made on one tab is that person's to edit on the other.
TEST(LiveHostRunner, APersonIsOneMemberOnTwoTabsAndAfterTheHostRestarts) {
    test::TempDir dir("zelto-live-host");
    HostedFile h = host_empty_file(dir);
    auto& [path, env, host, status] = h;
    ASSERT_EQ(status.value("status", ""), "live") << status.dump();
    const std::string link = status.value("link", "");
    Runner guest;
    ASSERT_TRUE(guest.run("pref.userName", Json{{"name", "Bo"}}).is_object());
    const auto live_in_active_tab = [&](const std::function<bool(const Json&)>& also) {
        return ask_until(guest, "collab.peers", Json::object(), [&](const Json& j) {
            return j.value("status", "") == "live" && j.value("syncing", false) && also(j);
        });
    };
    ASSERT_EQ(guest.run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    const Json first = live_in_active_tab([](const Json&) { return true; });
    ASSERT_EQ(first.value("name", ""), "Bo") << first.dump();
    const Json made = guest.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "From the first tab"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();

    ASSERT_EQ(guest.run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    const Json second = live_in_active_tab([&](const Json& j) { return j.value("me", Json()) != first["me"]; });
    ASSERT_NE(second.value("me", Json()), first["me"]) << second.dump();
    EXPECT_EQ(second.value("name", ""), "Bo") << second.dump();
    // The host lists the person twice under one name, and edits on either tab are theirs.
    const auto names_at_host = [&](Runner& at) {
        const Json peers = ask_until(at, "collab.peers", Json::object(), [](const Json& j) {
            return j.contains("peers") && j["peers"].size() == 2;
        });
        std::vector<std::string> out;
        for (const Json& p : peers.value("peers", Json::array())) out.push_back(p.value("name", ""));
        return out;
    };
    EXPECT_EQ(names_at_host(*host), (std::vector<std::string>{"Bo", "Bo"}));
    const auto edited_to = [&](Runner& at, const std::string& text) {
        const Json list = ask_until(at, "comment.list", Json{{"page", "all"}, {"filter", "all"}},
                                    [&](const Json& j) { return j.dump().find(text) != std::string::npos; });
        return list.dump().find(text) != std::string::npos;
    };
    const auto edit = [&](const std::string& text) {
        return guest.run("comment.edit", Json{{"id", made["id"]}, {"text", text}});
    };
    // The first tab's comment may reach the host after the second tab's welcome: then it comes later.
    ASSERT_TRUE(edited_to(guest, "From the first tab"));
    const Json on_second = edit("Edited on the second tab");
    EXPECT_FALSE(on_second.contains("error")) << on_second.dump();
    EXPECT_TRUE(edited_to(*host, "Edited on the second tab"));

    ASSERT_TRUE(killed_and_started_again(h));
    EXPECT_EQ(names_at_host(*host), (std::vector<std::string>{"Bo", "Bo"}));
    EXPECT_EQ(live_in_active_tab([](const Json&) { return true; }).value("name", ""), "Bo");
    const Json after_restart = edit("Edited after the restart");
    EXPECT_FALSE(after_restart.contains("error")) << after_restart.dump();
    EXPECT_TRUE(edited_to(*host, "Edited after the restart"));
    const Json tabs = guest.run("doc.list");
    ASSERT_TRUE(guest.run("doc.switch", Json{{"index", 1}}).is_object()) << tabs.dump();
    const Json back = live_in_active_tab([&](const Json& j) { return j.value("me", Json()) == first["me"]; });
    ASSERT_EQ(back.value("me", Json()), first["me"]) << back.dump() << tabs.dump();
    EXPECT_EQ(back.value("name", ""), "Bo");
    const Json on_first = edit("Edited on the first tab again");
    EXPECT_FALSE(on_first.contains("error")) << on_first.dump();
    EXPECT_TRUE(edited_to(*host, "Edited on the first tab again"));
}

// Two people of one name, each in a program with a key of its own: each comment is stored under the
// name asked for, without the suffix that tells them apart on screen, and after both programs are
// started again (no secret of their first places left) each edits only its own and has the name it
// had, also when the host was killed and started again while they were gone.
TEST(LiveHostRunner, TwoPeopleOfOneNameEachEditOnlyTheirOwnCommentAfterARestart) {
  for (const bool host_restarts : {false, true}) {
    SCOPED_TRACE(host_restarts ? "the host killed and started again too" : "the host stays");
    test::TempDir dir("zelto-live-host");
    HostedFile h = host_empty_file(dir);
    ASSERT_EQ(h.status.value("status", ""), "live") << h.status.dump();
    const std::string link = h.status.value("link", "");
    struct Person {
        std::vector<std::string> env;
        std::unique_ptr<Runner> app;
        Json comment;
    };
    std::array<Person, 2> people;
    for (std::size_t i = 0; i < people.size(); ++i) {
        const auto home = dir.path / ("person" + std::to_string(i));
        people[i].env = {"XDG_DATA_HOME=" + (home / "data").string(), "XDG_CONFIG_HOME=" + (home / "config").string()};
    }
    // Started with its own home, named Ann and live in the session.
    const auto started = [&](Person& p) {
        p.app = std::make_unique<Runner>(std::vector<std::string>{}, p.env);
        if (!p.app->run("pref.userName", Json{{"name", "Ann"}}).is_object()) return false;
        if (p.app->run("collab.join", Json{{"link", link}}).value("status", "") != "connecting") return false;
        return ask_until(*p.app, "collab.peers", Json::object(), [](const Json& j) {
                   return j.value("status", "") == "live" && j.value("syncing", false);
               }).value("status", "") == "live";
    };
    for (std::size_t i = 0; i < people.size(); ++i) {
        ASSERT_TRUE(started(people[i])) << i;
        people[i].comment = people[i].app->run("comment.add", Json{{"x", 5 + 10 * static_cast<int>(i)}, {"y", 5},
                                                                   {"text", "Ann " + std::to_string(i)}});
        ASSERT_TRUE(people[i].comment.contains("id")) << people[i].comment.dump();
    }
    // Each program's key is its user's alone: a 32-byte file only its owner reads, one per home.
    std::array<std::string, 2> keys;
    for (std::size_t i = 0; i < people.size(); ++i) {
        const auto file = dir.path / ("person" + std::to_string(i)) / "data" / "zelto" / "identity.key";
        std::error_code ec;
        EXPECT_EQ(std::filesystem::status(file, ec).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << file;
        std::ifstream in(file, std::ios::binary);
        keys[i].assign(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(keys[i].size(), 32U) << file;
    }
    EXPECT_NE(keys[0], keys[1]);
    const auto at_host = [&](const std::function<bool(const Json&)>& done) {
        return ask_until(*h.host, "comment.list", Json{{"page", "all"}, {"filter", "all"}}, done);
    };
    const auto authors_of = [](const Json& list) {
        std::vector<std::string> out;
        for (const Json& t : list.value("comments", Json::array())) out.push_back(t.value("author", ""));
        return out;
    };
    const Json both = at_host([](const Json& j) { return j.dump().find("Ann 1") != std::string::npos; });
    EXPECT_EQ(authors_of(both), (std::vector<std::string>{"Ann", "Ann"})) << both.dump();
    // Each person's name as the host lists it, by the person's own id as its program says.
    const auto names_at_host = [&](const std::function<bool(const std::map<std::string, std::string>&)>& done) {
        std::map<std::string, std::string> out;
        (void)ask_until(*h.host, "collab.peers", Json::object(), [&](const Json& j) {
            out.clear();
            for (std::size_t i = 0; i < people.size(); ++i) {
                const Json mine = people[i].app->run("collab.peers", Json::object());
                for (const Json& p : j.value("peers", Json::array()))
                    if (p.value("id", Json()) == mine.value("me", Json()) && !mine.value("me", Json()).is_null())
                        out["Ann " + std::to_string(i)] = p.value("name", "");
            }
            return done(out);
        });
        return out;
    };
    const auto two = [](const std::map<std::string, std::string>& n) { return n.size() == 2; };
    const std::map<std::string, std::string> named_before = names_at_host(two);
    ASSERT_EQ(named_before.size(), 2U);
    EXPECT_EQ(named_before.at("Ann 0"), "Ann");
    // The host's own key makes it its person again too: its name has no suffix after a restart.
    const std::string host_name = h.host->run("collab.peers", Json::object()).value("name", "");
    ASSERT_FALSE(host_name.empty());

    for (Person& p : people) {
        p.app->signal(SIGKILL);
        (void)p.app->wait();
        p.app.reset();
    }
    if (host_restarts) {
        ASSERT_TRUE(killed_and_started_again(h));
    }
    // The second back first: the first's name is still held for her.
    for (const std::size_t i : {1U, 0U}) ASSERT_TRUE(started(people[i])) << i;
    EXPECT_EQ(names_at_host([&](const auto& n) { return n == named_before; }), named_before);
    EXPECT_EQ(ask_until(*h.host, "collab.peers", Json::object(), [&](const Json& j) {
                  return j.value("name", "") == host_name;
              }).value("name", ""),
              host_name);
    for (std::size_t i = 0; i < people.size(); ++i) {
        SCOPED_TRACE(i);
        Runner& app = *people[i].app;
        // The other's comment arrives with the catch-up; it is not this person's.
        const Json others = people[1 - i].comment;
        const std::string other_text = "Ann " + std::to_string(1 - i);
        const Json listed = ask_until(app, "comment.list", Json{{"page", "all"}, {"filter", "all"}},
                                      [&](const Json& j) { return j.dump().find(other_text) != std::string::npos; });
        ASSERT_NE(listed.dump().find(other_text), std::string::npos) << listed.dump();
        const Json refused = app.run("comment.edit", Json{{"id", others["id"]}, {"text", "Taken"}});
        EXPECT_NE(refused.dump().find("only Ann can edit this message"), std::string::npos) << refused.dump();
        const std::string text = "Edited by Ann " + std::to_string(i);
        const Json edited = app.run("comment.edit", Json{{"id", people[i].comment["id"]}, {"text", text}});
        EXPECT_FALSE(edited.contains("error")) << edited.dump();
        const Json seen = at_host([&](const Json& j) { return j.dump().find(text) != std::string::npos; });
        EXPECT_NE(seen.dump().find(text), std::string::npos) << seen.dump();
    }
    const Json after = at_host([](const Json& j) { return j.dump().find("Edited by Ann 1") != std::string::npos; });
    EXPECT_EQ(after.dump().find("Taken"), std::string::npos) << after.dump();
    EXPECT_EQ(authors_of(after), (std::vector<std::string>{"Ann", "Ann"})) << after.dump();
  }
}

// A guest that names another author on a comment command is refused by the command itself, as the
// hub would refuse the change: an answer that says so, not an ok whose change quietly goes back.
TEST(LiveHostRunner, AGuestNamingAnotherAuthorIsRefusedAndNoCopyChanges) {
    test::TempDir dir("zelto-live-host");
    const std::string path = (dir.path / "team.zelto").string();
    Json made;
    {
        Runner maker;
        made = maker.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "Keep"}, {"author", "Ann"}});
        ASSERT_TRUE(made.contains("id")) << made.dump();
        ASSERT_TRUE(maker.run("file.saveAs", Json{{"path", path}}).contains("bytes"));
    }
    Runner host({"--host", path, "--port", "0"});
    const Json status = json_parse(host.read_line());
    ASSERT_EQ(status.value("status", ""), "live") << status.dump();
    InProcessGuest guest;
    ASSERT_EQ(guest.run("collab.join", Json{{"link", status.value("link", "")}}).value("status", ""), "connecting");
    ASSERT_TRUE(guest.pump_until([&] { return guest.run("collab.peers").value("syncing", false); }));
    struct Case {
        const char* command;
        Json params;
    };
    for (const auto& [command, params] : std::to_array<Case>({
             {"comment.edit", Json{{"id", made["id"]}, {"text", "Changed"}, {"author", "Ann"}}},
             {"comment.delete", Json{{"id", made["id"]}, {"author", "Ann"}}},
             {"comment.reply", Json{{"id", made["id"]}, {"text", "Changed"}, {"author", "Ann"}}},
             {"comment.add", Json{{"x", 1}, {"y", 1}, {"text", "Changed"}, {"author", "Ann"}}},
         })) {
        const Json answer = guest.run(command, params);
        EXPECT_NE(answer.dump().find("`author` can't name Ann"), std::string::npos) << command << ": " << answer.dump();
    }
    ASSERT_TRUE(guest.pump_until([] { return true; }));
    for (const Json& list : {guest.run("comment.list", Json{{"page", "all"}, {"filter", "all"}}),
                             host.run("comment.list", Json{{"page", "all"}, {"filter", "all"}})}) {
        EXPECT_NE(list.dump().find("\"Keep\""), std::string::npos) << list.dump();
        EXPECT_EQ(list.dump().find("Changed"), std::string::npos) << list.dump();
    }
    EXPECT_FALSE(guest.notice().value_or("").starts_with("Your change couldn't be applied")) << *guest.notice();
}

// Whoever runs a headless host sees what its hub refuses without asking for a detailed log.
TEST(LiveHostRunner, LogsARefusedJoinAsAWarning) {
    test::TempDir dir("zelto-live-host");
    const std::string path = (dir.path / "team.zelto").string();
    const std::string log = (dir.path / "host.log").string();
    {
        Runner maker;
        ASSERT_TRUE(maker.run("file.saveAs", Json{{"path", path}}).contains("bytes"));
    }
    Runner host({"--host", path, "--port", "0"}, {}, log);
    const Json status = json_parse(host.read_line());
    ASSERT_EQ(status.value("status", ""), "live") << status.dump();
    std::string link = status.value("link", "");
    const std::size_t at = link.find("token=");
    ASSERT_NE(at, std::string::npos) << link;
    link[at + 6] = link[at + 6] == 'A' ? 'B' : 'A';
    Runner guest;
    ASSERT_EQ(guest.run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    const auto logged = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        for (std::string line; std::getline(text, line);)
            if (line.find("[warning]") != std::string::npos && line.find("event=refused") != std::string::npos &&
                line.find("reason=wrong_invite") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(testkit::wait_until(logged, std::chrono::minutes(2)));
}

// A guest frozen in place sends nothing: after a few seconds the host and the other guest show it as
// not responding, and once it runs again as responding.
TEST(LiveHostRunner, AFrozenGuestIsShownAsNotRespondingUntilItIsHeardAgain) {
    test::TempDir dir("zelto-live-host");
    const std::string path = (dir.path / "team.zelto").string();
    {
        Runner maker;
        ASSERT_TRUE(maker.run("file.saveAs", Json{{"path", path}}).contains("bytes"));
    }
    Runner host({"--host", path, "--port", "0"});
    const Json status = json_parse(host.read_line());
    ASSERT_EQ(status.value("status", ""), "live") << status.dump();
    const auto joined = [&](Runner& r) {
        EXPECT_EQ(r.run("collab.join", Json{{"link", status.value("link", "")}}).value("status", ""), "connecting");
        return ask_until(r, "collab.peers", Json::object(), [](const Json& j) { return j.value("syncing", false); });
    };
    Runner watcher;
    Runner frozen;
    ASSERT_TRUE(joined(watcher).value("syncing", false));
    const Json me = joined(frozen);
    ASSERT_TRUE(me.value("syncing", false)) << me.dump();
    const Json id = me["me"];
    // How `r` shows the frozen guest: "responding" of its entry, none while it isn't listed.
    const auto responding = [&](Runner& r, bool want) {
        return ask_until(r, "collab.peers", Json::object(), [&](const Json& j) {
            if (!j.is_object() || !j.contains("peers")) return false;
            for (const Json& p : j["peers"])
                if (p.value("id", Json()) == id) return p.value("responding", !want) == want;
            return false;
        });
    };
    const auto shows = [&](const Json& peers, bool want) {
        for (const Json& p : peers.value("peers", Json::array()))
            if (p.value("id", Json()) == id) return p.value("responding", !want) == want;
        return false;
    };
    EXPECT_TRUE(shows(responding(watcher, true), true));
    frozen.signal(SIGSTOP);
    EXPECT_TRUE(shows(responding(watcher, false), false));
    EXPECT_TRUE(shows(responding(host, false), false));
    frozen.signal(SIGCONT);
    EXPECT_TRUE(shows(responding(watcher, true), true));
    EXPECT_TRUE(shows(responding(host, true), true));
}

TEST(LiveHostRunner, RefusesArgumentsItDoesNotKnowAndAFileItCannotOpen) {
    test::TempDir dir("zelto-live-host");
    Runner missing({"--host", (dir.path / "none.zelto").string()});
    EXPECT_EQ(missing.read_line(), "null");
    EXPECT_EQ(missing.wait(), 1);
    Runner wrong({"--host", (dir.path / "none.zelto").string(), "--colour", "red"});
    EXPECT_EQ(wrong.wait(), 2);
}
#endif

}  // namespace
}  // namespace zelto
