#pragma once
// An engine with a fake network link and one open document, for the live-session tests.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/tests/fake_net_link.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::test {

struct LiveFixture : ::testing::Test {
    Engine e;
    std::shared_ptr<test::FakeNetworkLink> link = std::make_shared<test::FakeNetworkLink>();
    void SetUp() override {
        e.set_live_link(link);
        ASSERT_TRUE(e.execute("file.new", Json::object()));
    }
    std::uint64_t tab() const { return e.tabs()[engine_current_index(e)].id; }
    CmdResult run(std::string_view id, Json args = Json::object()) { return e.execute(id, args); }
};

inline LiveSession record(std::uint64_t id, std::optional<std::uint64_t> origin, std::optional<std::uint64_t> shown,
                          LiveStatus st) {
    LiveSession s;
    s.id = id;
    s.origin_tab = origin;
    s.tab = shown;
    s.status = std::move(st);
    return s;
}

// The engine edits the file of `tab` from its server as a synced guest, through `edit_link`.
inline void edit_from_server(Engine& e, std::uint64_t tab, std::string edit_link) {
    LiveSession s = record(3, tab, tab, live_status::Live{});
    LiveParticipant p;
    p.guest = true;
    p.link = std::move(edit_link);
    s.participant = p;
    s.replica = std::make_shared<ClientReplica>();
    engine_live(e).sessions.clear();
    engine_live(e).sessions.emplace(3, std::move(s));
}

// A recorded online file with its owner token and edit link.
inline OnlineFile online_file(std::string server, std::string file, std::string name) {
    OnlineFile f;
    f.server = std::move(server);
    f.file = std::move(file);
    f.name = std::move(name);
    f.owner = "owner-" + f.file;
    f.edit = "wss://s.example/" + f.file + "?t=edit";
    return f;
}

}  // namespace zelto::test
