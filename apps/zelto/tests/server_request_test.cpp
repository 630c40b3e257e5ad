/*
 * Checks that server_request_blocking hands a request to the link operation for its kind and gives
 * the outcome back tagged with that kind. The fake link notes calls in order as a word and the
 * server, and its `fail` flag turns the operations built on `answer` into errors. The owner
 * operation ignores that flag: it judges the address and builds the whole ServerAnswer itself, so
 * it is tried apart, with an address it refuses.
 */
#include "zelto/app/server_request.hpp"

#include <gtest/gtest.h>

namespace zelto {
namespace {

struct FakeLink : BlockingServerLink {
    std::vector<std::string> calls;
    std::chrono::seconds timeout{0};
    bool fail = false;
    [[nodiscard]] std::expected<Json, std::string> answer(const char* what, const std::string& server) {
        calls.push_back(std::string(what) + " " + server);
        if (fail) return std::unexpected(std::string("offline"));
        return Json{{"from", what}};
    }
    std::expected<Json, std::string> plugin_directory_request(const std::string& s, const Json&) override {
        return answer("directory", s);
    }
    std::expected<Json, std::string> library_request(const std::string& s, const Json&, std::chrono::seconds t) override {
        timeout = t;
        return answer("library", s);
    }
    std::expected<Json, std::string> publish_library(const std::string& s, const Json&) override { return answer("upload", s); }
    std::expected<Json, std::string> link_request(const std::string& s, const Json&) override { return answer("links", s); }
    ServerAnswer manage_own_file(const std::string& s, const Json&) override {
        calls.push_back("owner " + s);
        // The refusal sits inside the answer, so the kind still comes back as owner: "not an
        // address" has no "://" and gives "bad server address not an address".
        if (s.find("://") == std::string::npos) return {ServerRequestKind::owner, std::unexpected("bad server address " + s)};
        return {ServerRequestKind::owner, Json{{"from", "owner"}}};
    }
};

TEST(ServerRequest, EachKindGoesToItsOperationAndComesBackWrapped) {
    for (bool fail : {false, true}) {
        FakeLink link;
        link.fail = fail;
        for (auto kind : {ServerRequestKind::plugin_directory, ServerRequestKind::team_library,
                          ServerRequestKind::library_upload, ServerRequestKind::links}) {
            ServerAnswer a = server_request_blocking(link, {kind, "wss://s/", Json{{"timeout", 99}}});
            EXPECT_EQ(a.kind, kind);
            EXPECT_EQ(a.result.has_value(), !fail);
        }
        EXPECT_EQ(link.calls, (std::vector<std::string>{"directory wss://s/", "library wss://s/", "upload wss://s/",
                                                       "links wss://s/"}));
        // The request asked for 99 and the link must be handed 5 seconds. The fake notes the
        // timeout before it answers, so this holds on the failing pass too.
        EXPECT_EQ(link.timeout, std::chrono::seconds(5));
    }
    FakeLink link;
    ServerAnswer bad = server_request_blocking(link, {ServerRequestKind::owner, "not an address", Json::object()});
    EXPECT_EQ(bad.kind, ServerRequestKind::owner);
    ASSERT_FALSE(bad.result);
    EXPECT_EQ(bad.result.error(), "bad server address not an address");
}

}  // namespace
}  // namespace zelto
