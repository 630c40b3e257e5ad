#include <gtest/gtest.h>

#include <string>

#include "zelto/server/server_secrets.hpp"

namespace zelto::server {
namespace {

// The tokens a server gave stay valid across its versions: they are HMAC-SHA-256 of the server's key,
// checked against the published vectors (keys under, at and over the hash's 64-byte block).
TEST(ServerSecrets, TokensAreTheKeyedHashOfTheirText) {
    struct Case {
        std::string key;
        std::string text;
        const char* hex;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const Case& c : cases) EXPECT_EQ(join_code_token(c.key, c.text), c.hex) << c.text;
    // A rejoin key is the same hash of the file's id after "rejoin ".
    EXPECT_EQ(session_rejoin_key("Jefe", "f1"), join_code_token("Jefe", "rejoin f1"));
    EXPECT_NE(session_rejoin_key("Jefe", "f1"), session_rejoin_key("Jefe", "f2"));
}

// Drawn tokens and codes: of the length and alphabet they are read back in, and never twice the same.
TEST(ServerSecrets, DrawnTokensAndCodesAreFreshEachTime) {
    for (std::size_t bytes : {std::size_t{1}, std::size_t{24}, std::size_t{32}}) {
        auto a = random_token(bytes);
        auto b = random_token(bytes);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->size(), (bytes * 8 + 5) / 6) << bytes;
        EXPECT_EQ(a->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
        if (bytes >= 24) {
            EXPECT_NE(*a, *b);
        }
    }
    auto c = random_join_code();
    auto d = random_join_code();
    ASSERT_TRUE(c && d);
    EXPECT_EQ(c->size(), 9u);
    EXPECT_EQ(c->find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos);
    EXPECT_NE(*c, *d);  // a chance of one in 2^45
}

}  // namespace
}  // namespace zelto::server
