/*
 * Checks how typed server addresses, invite links and IP addresses are read, refused and written
 * back. The table-driven tests turn each result into one string, either the parsed parts or the
 * refusal's text, so a single comparison covers success and failure alike. Refusals are compared
 * word for word, so rewording a message means changing it here too.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/ip_address.hpp"

using namespace zelto;

namespace {

// The shortest token the tests see accepted: the same text cut to 15 characters is refused with
// M9.
const std::string kToken = "abcdefghijklmnop";  // 16 characters

// A refused address or link is the user's to mend: always of kind local.
std::string refused_text(const NetError& e) {
    EXPECT_EQ(e.kind, NetErrorKind::local) << e.text;
    return e.text;
}

std::string server_outcome(std::string_view text) {
    auto r = parse_server_address(text);
    if (!r) return refused_text(r.error());
    return fmt::format("{} {} {}", r->server.host_port, r->server.path, r->server.secure ? "secure" : "plain");
}

std::string invite_outcome(std::string_view text) {
    auto r = parse_invite_link(text);
    if (!r) return refused_text(r.error());
    // A link with a join code is reported by its code alone, even if it also carries a file and
    // token.
    if (r->code) return fmt::format("code {} at {}", *r->code, server_url(r->server));
    return fmt::format("{} file={} token={}", server_url(r->server), r->file, r->token);
}

constexpr std::string_view M1 = "that's not a server address: expected ws://host:port/ or wss://host/";
constexpr std::string_view M2 = "the address's host isn't a host name or IP address with a port (like 192.168.1.20:47900)";
constexpr std::string_view M3 = "the address's path has characters a server path can't have";
constexpr std::string_view M4 =
    "that's not a live session invite: expected zelto://join?host=…&file=…&token=… or ws://host:port/?file=…&token=…";
constexpr std::string_view M5 = "the invite link's server isn't a ws:// or wss:// address";
constexpr std::string_view M6 = "the invite link's host isn't an address with a port (like 192.168.1.20:47900)";
constexpr std::string_view M7 = "the link's join code isn't one";
constexpr std::string_view M8 = "the invite link has no valid file id";
constexpr std::string_view M9 = "the invite link has no valid token";

}  // namespace

TEST(ServerAddress, ParsesWhatPeopleType) {
    struct Case {
        std::string text;
        std::string outcome;
    };
    // The accepted rows show what gets normalized: surrounding white space (Unicode's too), quotes
    // and angle brackets go, the scheme may be in any case, a missing port becomes 80 or 443, and
    // the path gains a closing slash. The host keeps its case. The query is dropped from the
    // result, yet a broken escape in it still refuses the address. For the path, 255 characters
    // after the first slash pass and 256 don't.
    const Case cases[] = {
        {" \t<ws://studio-host>\n", "studio-host:80 / plain"},
        {"\"WSS://Studio-Host.Lan/Collab\"", "Studio-Host.Lan:443 /Collab/ secure"},
        {"ws://192.168.1.20:47900", "192.168.1.20:47900 / plain"},
        {"ws://[::1]:47900/", "[::1]:47900 / plain"},
        {"wss://[::1]/", "[::1]:443 / secure"},
        {"\u3000ws://h:1/a/b?key=x\u2003", "h:1 /a/b/ plain"},
        {"ws://host:/", std::string(M2)},
        {"ws://host:0/", std::string(M2)},
        {"ws:///x", std::string(M2)},
        {"ws://user@host:80/", std::string(M2)},
        {"ws://my_host:80/", std::string(M2)},
        {"ws://::1:80/", std::string(M2)},
        {"ws://h:1/a b", std::string(M3)},
        {"ws://h:1/a%20", std::string(M3)},
        {"ws://h:1/" + std::string(256, 'p'), std::string(M3)},
        {"ws://h:1/" + std::string(255, 'p'), "h:1 /" + std::string(255, 'p') + "/ plain"},
        {"http://h:1/", std::string(M1)},
        {"ws:/h:1/", std::string(M1)},
        {"h:1", std::string(M1)},
        {"ws://h:1/?" + std::string(2040, 'k'), std::string(M1)},
        {"ws://h:1/?v=%4", "a broken %-escape"},
    };
    for (const Case& c : cases) {
        // Some rows run to thousands of characters; the start is enough to tell which one failed.
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(server_outcome(c.text), c.outcome);
    }
}

TEST(ServerAddress, QueryPairsKeepKeysAndDecodeValues) {
    // One string covers the splitting rules: empty pairs between or after & vanish, a key without
    // = gets an empty value, and only the first = splits, so k%41=v=w has the value v=w. Escapes
    // and + are decoded in values, while the key stays k%41 as written.
    auto pairs = parse_query_pairs("key=a+b%21&&x&k%41=v=w&");
    ASSERT_TRUE(pairs);
    const QueryPairs want = {{"key", "a b!"}, {"x", ""}, {"k%41", "v=w"}};
    EXPECT_EQ(*pairs, want);
    // The last one has well-formed escapes, but the bytes C3 28 aren't valid UTF-8, and that
    // counts as broken too.
    for (std::string_view bad : {"v=%4", "v=%zz", "v=%", "v=%C3%28"}) EXPECT_EQ(refused_text(parse_query_pairs(bad).error()), "a broken %-escape");
    const QueryPairs twice = {{"key", "first"}, {"key", "second"}};
    // The first of two equal keys wins, and keys are matched by exact case.
    EXPECT_EQ(server_key(twice), "first");
    EXPECT_EQ(query_value(twice, "KEY"), std::nullopt);
}

TEST(ServerAddress, HostPortAndLoopback) {
    // The port must be 1 to 65535, though leading zeros are allowed. An IPv6 host needs brackets,
    // since in ::1:80 nothing tells the port from the last group.
    for (std::string_view ok : {"a:1", "a.b-c:65535", "1.2.3.4:80", "[::1]:1", "[fe80::1:2]:443", "h:00080"})
        EXPECT_TRUE(is_host_port(ok)) << ok;
    for (std::string_view bad : {"a", ":1", "a:0", "a:65536", "-a:1", ".a:1", "a_b:1", "::1:80", "[::1]:0", "a:", "u@h:1"})
        EXPECT_FALSE(is_host_port(bad)) << bad;
    // The limit of 253 is for the host alone, without the colon and port.
    EXPECT_FALSE(is_host_port(std::string(254, 'a') + ":1"));
    EXPECT_TRUE(is_host_port(std::string(253, 'a') + ":1"));
    EXPECT_TRUE(is_loopback_address("LocalHost:80"));
    EXPECT_TRUE(is_loopback_address("127.9.9.9:1"));
    EXPECT_TRUE(is_loopback_address("[::1]:5"));
    EXPECT_FALSE(is_loopback_address("[::2]:1"));
    EXPECT_FALSE(is_loopback_address("10.0.0.1:1"));
}

TEST(InviteLink, ParsesBothForms) {
    struct Case {
        std::string text;
        std::string outcome;
    };
    const std::string t = kToken;
    const Case cases[] = {
        {"ZELTO://JOIN/?host=192.168.1.20:47900&file=f1&token=" + t, "ws://192.168.1.20:47900/ file=f1 token=" + t},
        {"zelto://join?host=192.168.1.20&file=f1&token=" + t, std::string(M6)},
        {"zelto://join?server=wss%3A%2F%2Fstudio-host%2Fp%2F&file=f&token=" + t, "wss://studio-host:443/p/ file=f token=" + t},
        {"zelto://join?server=wss://studio-host/p/&host=bad&file=f&token=" + t, "wss://studio-host:443/p/ file=f token=" + t},
        {"zelto://join?server=http://x&file=f&token=" + t, std::string(M5)},
        {"zelto://join/x?host=h:1&file=f&token=" + t, std::string(M4)},
        {"zelto://?host=h:1&file=f&token=" + t, std::string(M4)},
        {"zelto://join?host=h:1&file=f&token=%zz", std::string(M4)},
        {"zelto://join?host=h:1&code=k7m-2qx-9td&file=f&token=" + t, "code K7M2QX9TD at ws://h:1/"},
        {"zelto://join?host=h:1&code=k7m-2qx", std::string(M7)},
        {"zelto://join?host=h:1&code=UUUUUUUUU", std::string(M7)},
        {"zelto://join?host=h:1&token=" + t, std::string(M8)},
        {"zelto://join?host=h:1&file=" + std::string(65, 'f') + "&token=" + t, std::string(M8)},
        {"zelto://join?host=h:1&file=f&token=" + t.substr(0, 15), std::string(M9)},
        {"zelto://join?host=h:1&file=f&token=" + t + "!", std::string(M9)},
        {"ws://h:1/?file=f&token=" + t + "&key=secret", "ws://h:1/ file=f token=" + t},
        {"ws://h_1:1/?file=f&token=" + t, std::string(M2)},
        {"ws://h:1/a%20?file=f&token=" + t, std::string(M4)},
        {"ws:/h:1/?file=f&token=" + t, std::string(M4)},
        {"ftp://h:1/?file=f&token=" + t, std::string(M4)},
        {"ws://h:1/?file=f&token=" + t + "&pad=" + std::string(2048, 'p'), std::string(M4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(invite_outcome(c.text), c.outcome);
    }
    // The link itself is valid, but a caller that needs a file can't use a code, so the refusal
    // says what to do first.
    EXPECT_EQ(refused_text(parse_file_invite("zelto://join?host=h:1&code=k7m-2qx-9td").error()),
              "that names a join code, not a file: join with it first");
}

TEST(InviteLink, WritesLinksThatReadBack) {
    // The three differ in what host= can't carry. Only a plain server at the root path is written
    // as host=; a secure one or one with a path needs server= with the whole URL.
    const Invite plain{{"192.168.1.20:47900", "/", false}, "f1", kToken, std::nullopt};
    const Invite secure{{"studio-host:443", "/p/", true}, "f1", kToken, std::nullopt};
    const Invite pathed{{"h:1", "/live/", false}, "f1", kToken, std::nullopt};
    EXPECT_EQ(server_url(plain.server), "ws://192.168.1.20:47900/");
    EXPECT_EQ(invite_app_link(plain), "zelto://join?host=192.168.1.20:47900&file=f1&token=" + kToken);
    EXPECT_EQ(invite_app_link(secure), "zelto://join?server=wss://studio-host:443/p/&file=f1&token=" + kToken);
    EXPECT_EQ(invite_app_link(pathed), "zelto://join?server=ws://h:1/live/&file=f1&token=" + kToken);
    EXPECT_EQ(invite_ws_link(plain), "ws://192.168.1.20:47900/?file=f1&token=" + kToken);
    // Both forms must give back an equal Invite, including the scheme, the path and the absent
    // join code.
    for (const Invite& i : {plain, secure, pathed}) {
        EXPECT_EQ(*parse_invite_link(invite_app_link(i)), i);
        EXPECT_EQ(*parse_invite_link(invite_ws_link(i)), i);
    }
    // The short form is kept for a plain server at the root; for others the scheme and path are
    // shown, as leaving them out would hide a difference.
    EXPECT_EQ(server_display_text(plain.server), "192.168.1.20:47900");
    EXPECT_EQ(server_display_text(ServerAddress{"10.0.0.5:8443", "/live/", true}), "wss://10.0.0.5:8443/live/");
}

// Addresses are compared after parsing: host case, a default port written out and the query make
// no difference, while scheme, path and another port do. Text that doesn't parse still equals
// itself.
TEST(InviteLink, SameServerRule) {
    EXPECT_TRUE(same_server_text("ws://Studio:80/", " ws://studio "));
    EXPECT_TRUE(same_server_text("wss://h/", "WSS://H:443/?key=k"));
    EXPECT_FALSE(same_server_text("ws://h/", "wss://h/"));
    EXPECT_FALSE(same_server_text("ws://h/a/", "ws://h/b/"));
    EXPECT_FALSE(same_server_text("ws://h:81/", "ws://h/"));
    EXPECT_TRUE(same_server_text("not an address", "not an address"));
}

TEST(IpAddress, ReadsAndWritesTheUsualForms) {
    EXPECT_EQ(ip_address_text(*parse_ip_address("10.0.0.2")), "10.0.0.2");
    EXPECT_EQ(ip_address_text(*parse_ip_address("::1")), "::1");
    // Two runs of zeros are equally long here, and the first is the one shortened to ::.
    EXPECT_EQ(ip_address_text(*parse_ip_address("2001:db8:0:0:1:0:0:1")), "2001:db8::1:0:0:1");
    EXPECT_EQ(ip_address_text(*parse_ip_address("fe80::")), "fe80::");
    // An IPv4 address mapped into IPv6 becomes plain IPv4 once canonical, so both spellings
    // compare as one address.
    EXPECT_EQ(ip_address_text(ip_canonical(*parse_ip_address("::ffff:10.1.2.3"))), "10.1.2.3");
    for (std::string_view bad : {"1.2.3", "1.2.3.256", "01.2.3.4", "1::2::3", "1:2:3:4:5:6:7:8:9", ":::", "g::1", ""})
        EXPECT_FALSE(parse_ip_address(bad)) << bad;
    EXPECT_EQ(parse_socket_address("[::1]:80")->port, 80);
    EXPECT_FALSE(parse_socket_address("::1:80"));
    EXPECT_FALSE(parse_socket_address("1.2.3.4:65536"));
}
