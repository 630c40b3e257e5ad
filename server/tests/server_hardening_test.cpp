// What a link holder or a stranger can make the server do on either store: ids that name one file
// two ways, storage that grows without bound, codes and database files an attacker could read.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "forwarded_exchange.hpp"
#include "server_engine_test.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {
namespace {

namespace answer = manage::answer;

class ServerHardening : public test::ServerEngineTest {
protected:
    ManageTarget target() const {
        ManageTarget t;
        t.server = ServerAddress{"127.0.0.1:" + std::to_string(server_.port), "/", false};
        return t;
    }
    // A file published with the key: its id and edit link's token.
    answer::Published publish(const std::string& name = "Poster") {
        auto changes = collab_snapshot_changes(collab_doc_from_document(doc_new_document(name)));
        EXPECT_TRUE(changes);
        auto got = manage_with_key(target(), key_, {manage::admin::Publish{name, changes.value_or(std::vector<ChangeOp>{})}});
        EXPECT_TRUE(got) << got.error().text;
        const auto* p = got ? std::get_if<answer::Published>(&got->at(0)) : nullptr;
        EXPECT_NE(p, nullptr);
        return p != nullptr ? *p : answer::Published{};
    }
    // The first answer to `m` on a connection of its own to `upgrade`, as a short text.
    std::string first_answer(const ClientMessage& m, const std::string& upgrade = "/") const {
        const auto got = test::forwarded_exchange(server_.port, "", {m}, upgrade);
        if (got.empty()) return "nothing";
        if (const auto* r = std::get_if<Refused>(&got[0])) return "refused: " + r->reason;
        if (std::holds_alternative<Welcome>(got[0])) return "welcome";
        return "other";
    }
    // The answer to one request made with the key, as a short text.
    std::string keyed(manage::AdminRequest r) const {
        auto got = manage_with_key(target(), key_, {std::move(r)});
        if (!got) return "error: " + got.error().text;
        if (const auto* f = std::get_if<answer::Failed>(&got->at(0))) return "failed: " + f->reason;
        return "done";
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, ServerHardening, ::testing::Values("sqlite", "postgresql"));

TEST_P(ServerHardening, IdsAndNamesWithControlCharactersNameNoFile) {
    const answer::Published p = publish();
    const std::string id = p.file.id;
    const std::string token = p.edit.token;
    ASSERT_FALSE(id.empty());
    const std::string refused = "refused: " + std::string(kControlCharacters);
    struct Case {
        const char* what;
        std::string file;
        std::string upgrade;
    };
    const std::vector<Case> cases = {
        {"a NUL after the id, named in the upgrade too", id + std::string(1, '\0'), "/?file=" + id + "%00"},
        {"a NUL after the id", id + std::string(1, '\0'), "/"},
        {"a line feed after the id", id + "\n", "/?file=" + id + "%0A"},
        {"a control character before the id", "\x01" + id, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(first_answer(Hello{std::nullopt, c.file, token, "Eve", "#ff0000", "0.5.1", 2}, c.upgrade), refused);
        EXPECT_EQ(first_answer(LibraryHello{2, c.file, token, "0.5.1"}), refused);
    }
    // The file's one session takes a guest under its own id.
    EXPECT_EQ(first_answer(Hello{std::nullopt, id, token, "Ann", "#00ff00", "0.5.1", 2}, "/?file=" + id), "welcome");
    // Names and labels are refused the same way; a NUL never reaches either store.
    const std::string failed = "failed: " + std::string(kControlCharacters);
    EXPECT_EQ(keyed(manage::admin::Rename{id, std::string("a\0b", 3)}), failed);
    EXPECT_EQ(keyed(manage::admin::CreateLink{id, Access::view, "tab\there"}), failed);
    EXPECT_EQ(keyed(manage::admin::Links{id + std::string(1, '\0')}), failed);
    EXPECT_EQ(keyed(manage::admin::Rename{id, "Fine name"}), "done");
}

}  // namespace
}  // namespace zelto::server
