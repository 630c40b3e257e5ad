// Join codes: normalising what people type, server and local network codes with their check, the
// local invite link both ways, query values and the access word.
#include <gtest/gtest.h>

#include <random>

#include <fmt/format.h>

#include "zelto/collab/join_code.hpp"

namespace zelto {
namespace {

constexpr Ipv4Address ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

std::string parse_text(std::string_view typed) {
    auto r = collab_join_code_parse(typed);
    if (!r) return r.error();
    if (const auto* s = std::get_if<ServerCode>(&*r)) return "server " + s->text;
    const auto& l = std::get<LocalCode>(*r);
    return fmt::format("local {:x} {:x} {}", l.key, l.address, l.port);
}

TEST(JoinCode, TypedCodesNormaliseOrNameTheirFault) {
    const std::string letters = "a join code has only letters and digits (and no U): check it and try again";
    struct Case {
        std::string typed;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"k7m 2qx-9td", "server K7M2QX9TD"},
        {"K7M\u20132QX\u20149TD", "server K7M2QX9TD"},
        {"K7M.2QX_9TD\u3000", "server K7M2QX9TD"},
        {"oOiIlL123", "server 001111123"},
        {"K7M-2QX-9TU", letters},
        {"k7m-2qx-9tu", letters},
        {"K7M-2QX-9TÉ", letters},
        {"K7M+2QX9TD", letters},
        {std::string(129, ' '), "that is too long to be a join code"},
        {" - -\t", "type the join code you were given"},
        {"", "type the join code you were given"},
        {"K7M2QX9TD7", "a join code has 9 characters (20 on the local network); that one has 10"},
        // The worked local code of 192.168.1.20, port 7777, key 0x123456789ab (check 47).
        {"r2m02-50yc4-938nk-rkasf", "local 123456789ab c0a80114 7777"},
        {"R2M0250YC4938NKRKASG", "that local network code has a typing mistake: check it and try again"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_text(c.typed), c.want) << c.typed;
    EXPECT_EQ(encode_id_code(0x123456789AB, ip(192, 168, 1, 20), 7777), "R2M0250YC4938NKRKASF");
    EXPECT_EQ(encode_id_code(1, ip(10, 0, 0, 1), 1), "180000800400000000AQ");
}

TEST(JoinCode, LocalCodesRoundTripAndTheCheckCatchesMistypes) {
    std::mt19937_64 rng(7);
    int caught = 0, changed = 0;
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t key = rng() & ((std::uint64_t{1} << 44) - 1);
        const auto address = static_cast<Ipv4Address>(rng() | 1);
        const auto port = static_cast<std::uint16_t>((rng() % 65535) + 1);
        const std::string code = encode_id_code(key, address, port);
        ASSERT_EQ(code.size(), 20U);
        auto back = collab_join_code_parse(code);
        ASSERT_TRUE(back) << code;
        EXPECT_EQ(std::get<LocalCode>(*back), (LocalCode{key, address, port}));
        std::string typo = code;
        const std::size_t at = rng() % 20;
        typo[at] = typo[at] == 'Z' ? 'Y' : (typo[at] == '9' ? 'A' : static_cast<char>(typo[at] + 1));
        if (typo[at] == 'I' || typo[at] == 'L' || typo[at] == 'O' || typo[at] == 'U') continue;
        ++changed;
        caught += !collab_join_code_parse(typo).has_value();
    }
    EXPECT_GT(caught, changed * 9 / 10);
    // A good check doesn't save an address or port of zero.
    EXPECT_FALSE(collab_join_code_parse(encode_id_code(5, 0, 80)));
    EXPECT_FALSE(collab_join_code_parse(encode_id_code(5, ip(1, 2, 3, 4), 0)));
}

TEST(JoinCode, DisplayGroupsByLength) {
    EXPECT_EQ(collab_join_code_display("K7M2QX9TD"), "K7M-2QX-9TD");
    EXPECT_EQ(collab_join_code_display("R2M0250YC4938NKRKASF"), "R2M02-50YC4-938NK-RKASF");
    EXPECT_EQ(collab_join_code_display("ABCDEFG"), "ABCDE-FG");
    EXPECT_EQ(collab_join_code_display(""), "");
    EXPECT_EQ(crockford_base32_encode(31, 3), "00Z");
}

TEST(JoinCode, LocalLinksBothWays) {
    const std::string link = local_join_link(0x2A, ip(192, 168, 1, 20), 7777);
    EXPECT_EQ(link, "zelto://join?host=192.168.1.20:7777&file=local&token=local-0000000002a");
    EXPECT_EQ(local_join_link_parse(link), (LocalCode{0x2A, ip(192, 168, 1, 20), 7777}));
    EXPECT_EQ(local_join_link_parse("zelto://join?token=local-+000000002A&file=local&host=10.0.0.1:1"),
              (LocalCode{0x2A, ip(10, 0, 0, 1), 1}));
    const std::vector<std::string> bad = {
        "zelto://join?host=192.168.1.20&file=local&token=local-0000000002a",
        "zelto://join?host=192.168.1.20:0&file=local&token=local-0000000002a",
        "zelto://join?host=192.168.1.20:65536&file=local&token=local-0000000002a",
        "zelto://join?host=192.168.1.20:80x&file=local&token=local-0000000002a",
        "zelto://join?host=192.168.01.20:80&file=local&token=local-0000000002a",
        "zelto://join?host=192.168.1.256:80&file=local&token=local-0000000002a",
        "zelto://join?host=192.168.1:80&file=local&token=local-0000000002a",
        "zelto://join?host=192.168.1.20:80&file=local&token=local-000000002a",
        "zelto://join?host=192.168.1.20:80&file=local&token=local-00000000002a",
        "zelto://join?host=192.168.1.20:80&file=local&token=local-0000000002g",
        "zelto://join?host=192.168.1.20:80&file=other&token=local-0000000002a",
        "zelto://join?host=192.168.1.20:80&token=local-0000000002a",
        "other://join?host=192.168.1.20:80&file=local&token=local-0000000002a",
        "zelto://join?",
    };
    for (const std::string& b : bad) EXPECT_FALSE(local_join_link_parse(b)) << b;
}

TEST(JoinCode, QueryValuesAndAccessWords) {
    EXPECT_EQ(query_param_value("a=1&b=2&b=3", "b"), std::optional<std::string_view>("2"));
    EXPECT_EQ(query_param_value("flag&b=x%20y", "b"), std::optional<std::string_view>("x%20y"));
    EXPECT_EQ(query_param_value("b", "b"), std::nullopt);
    EXPECT_EQ(query_param_value("a=b=c", "a"), std::optional<std::string_view>("b=c"));
    struct Case {
        std::string_view text;
        std::optional<Access> want;
    };
    const std::vector<Case> cases = {
        {" view ", Access::view}, {"EDIT", Access::edit}, {"\tEdit\n", Access::edit},
        {"viewer", std::nullopt}, {"", std::nullopt},     {"vi ew", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(join_access_parse(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace zelto
