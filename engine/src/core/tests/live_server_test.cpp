#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "zelto/engine/live_state.hpp"
#include "areas/versions/collab_routines.hpp"
#include "zelto/engine/routines/map_filters.hpp"

namespace zelto {
namespace {

TEST(LiveServer, SameServerAfterNormalising) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (auto [a, b, same] : std::to_array<Case>({
             {"WSS://H:443/", "wss://h", true},
             {"ws://h:80/?key=k", "ws://h", true},
             {"wss://h:80", "wss://h", false},        // 80 is not the secure scheme's port
             {"ws://h:443", "ws://h", false},         // nor 443 the plain one's
             {"wss://h:443/p/", "wss://h/p", false},  // the port is not at the end once "/" is gone
             {"wss://h///", "wss://h", true},         // every trailing "/"
             {"  wss://h\t", "wss://h", true},
             {"\u00a0wss://h\u3000?token=x", "wss://h", true},  // Unicode white space
             {"https://h:80", "https://h", true},  // any scheme but wss drops ":80"
             {"ws://h:8080", "ws://h:80", false},
             {"wss://h", "wss://h2", false},
             {"wss://É", "wss://é", false},  // only ASCII letters fold
             {"", "", true},
         }))
        EXPECT_EQ(live_same_server(a, b), same) << a << " | " << b;
}

TEST(LiveServer, AddressWithoutQuery) {
    EXPECT_EQ(live_server_without_query(" wss://h/p?key=k?x "), "wss://h/p");
    EXPECT_EQ(live_server_without_query("wss://h/P/"), "wss://h/P/");
    EXPECT_EQ(live_server_normalise(" WSS://Host:443//?key=k"), "wss://host");
    EXPECT_EQ(live_server_normalise("ws://h:80:80"), "ws://h:80");  // one port only
}

TEST(LiveServer, AnswersOfOneServerAreDropped) {
    std::map<std::string, int> answers{{"WSS://A/", 1}, {"wss://a", 2}, {"wss://a:80", 3}, {"wss://b", 4}};
    filter_same_server(answers, "wss://a:443?key=k");
    EXPECT_EQ(answers, (std::map<std::string, int>{{"wss://a:80", 3}, {"wss://b", 4}}));
    filter_same_server(answers, "wss://c");
    EXPECT_EQ(answers.size(), 2u);
}

TEST(LiveServer, SessionMatchesFileOnSameServer) {
    LiveSession s;
    s.server = "WSS://Files.Example:443/";
    s.file = "abc";
    EXPECT_TRUE(live_session_matches("abc", "wss://files.example", s));
    EXPECT_FALSE(live_session_matches("ABC", "wss://files.example", s));  // keys compare byte for byte
    EXPECT_FALSE(live_session_matches("abc", "wss://other.example", s));

    // A published link's address stands in for the server when the record says to use it.
    s.link_server = "wss://link.example";
    s.use_link = true;
    EXPECT_TRUE(live_session_matches("abc", "wss://link.example/", s));
    EXPECT_FALSE(live_session_matches("abc", "wss://files.example", s));

    LiveSession no_endpoint;
    no_endpoint.file = "abc";
    EXPECT_FALSE(live_session_matches("abc", "", no_endpoint));
}

}  // namespace
}  // namespace zelto
