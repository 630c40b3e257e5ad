/*
 * Pins down the plugin bundle format and the checks on a package. Bundles are put together by hand
 * from `kMagic`, `le32` and `cat`, so the reader is tested against bytes that the writer did not
 * make. The layout is the magic, the manifest and the module each after a length, an asset count,
 * then a length-prefixed name and content for each asset. Error texts are compared word for word,
 * so a changed message breaks these tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "wasm_bytes.hpp"
#include "zelto/plugin/bundle.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Lowest byte first, whatever the host's order: 33 becomes 0x21, 0, 0, 0.
Bytes le32(std::uint32_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                      static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)}; }

const Bytes kMagic = {'Q', 'X', 'P', 'L', 'U', 'G', 'B', '1'};

// Returns a marker text on success, so a bundle that is read by mistake shows up as a plain string
// mismatch.
std::string read_error(const Bytes& b, std::size_t largest = kPluginBundleInstallBytes) {
    auto p = plugin_read_bundle(b, largest);
    return p ? "(read)" : p.error();
}

// The smallest module the plugin check accepts: a memory and `zelto_run`, both exported.
Bytes plugin_wasm() {
    // The function takes and returns an i32, and its body is `i32.const 0` and `end`. The memory
    // starts at one page. In the exports, kind 0x02 is a memory and 0x00 a function.
    return module({section(1, vec({func_type({kI32}, {kI32})})), section(3, vec({{0x00}})), section(5, vec({{0x00, 0x01}})),
                   section(7, vec({cat({str("memory"), {0x02, 0x00}}), cat({str("zelto_run"), {0x00, 0x00}})})),
                   section(10, vec({body({0x00}, {0x41, 0x00, 0x0B})}))});
}

TEST(PluginBundle, EmptyPackageIsTwentyBytes) {
    const Bytes b = plugin_write_bundle({});
    EXPECT_EQ(b, cat({kMagic, le32(0), le32(0), le32(0)}));
    EXPECT_EQ(plugin_sha256_hex(b), "f7e0a8474c40a653f788a58bd30d379c6b4a84fdac4139982bac2381a68a80f5");
    // The limit equals the size, which shows that it is inclusive.
    auto back = plugin_read_bundle(b, 20);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, PluginPackage{});
}

TEST(PluginBundle, WriteAndReadBack) {
    PluginPackage p;
    p.manifest = R"({"id": "é"})";
    p.module = {0, 1, 2};
    // The names are not in alphabetical order and one asset is empty; the comparison below
    // requires both to survive.
    p.assets = {{"icon.png", {9, 9}}, {"a", {}}};
    const Bytes b = plugin_write_bundle(p);
    // The manifest is 12 bytes, since `é` takes two, so the total is 62. Each asset adds 8 bytes
    // for its two lengths.
    EXPECT_EQ(b.size(), 20 + p.manifest.size() + 3 + 8 + 8 + 2 + 8 + 1);
    auto back = plugin_read_bundle(b, b.size());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, p);
    // Sizes are shown in whole KB, so both 62 and 61 bytes appear as 0.
    EXPECT_EQ(read_error(b, b.size() - 1), "the bundle is 0 KB, over the 0 KB limit");
}

TEST(PluginBundle, ReaderRefusals) {
    EXPECT_EQ(read_error({}), "that isn't a Zelto plugin bundle");
    EXPECT_EQ(read_error(Bytes(kMagic.begin(), kMagic.begin() + 7)), "that isn't a Zelto plugin bundle");
    EXPECT_EQ(read_error({'Q', 'X', 'P', 'L', 'U', 'G', 'B', '2', 0, 0, 0, 0}), "that isn't a Zelto plugin bundle");
    EXPECT_EQ(read_error(kMagic), "the bundle is cut short");
    // These zeros lack the magic too, so the message shows that the size is tested first. The
    // extra byte disappears when rounding down to KB.
    EXPECT_EQ(read_error(Bytes(kPluginBundleInstallBytes + 1, 0)), "the bundle is 32768 KB, over the 32768 KB limit");
    EXPECT_EQ(read_error(cat({kMagic, le32(5), {'a', 'b'}})), "the bundle is cut short");
    // The largest 32-bit length must be refused as well; a sum of position and length kept in 32
    // bits would wrap.
    EXPECT_EQ(read_error(cat({kMagic, le32(0xFFFFFFFF), {'a', 'b'}})), "the bundle is cut short");
    EXPECT_EQ(read_error(cat({kMagic, le32(1), {0xFF}, le32(0), le32(0)})), "the bundle's manifest isn't UTF-8 text");
    // Only one more field follows the count, so the count has to be refused before the entries are
    // read.
    EXPECT_EQ(read_error(cat({kMagic, le32(0), le32(0), le32(33), le32(1)})), "the bundle has more than 32 assets");
    EXPECT_EQ(read_error(cat({kMagic, le32(0), le32(0), le32(1), le32(1), {0xC3}, le32(0)})),
              "the bundle's asset name isn't UTF-8 text");
    EXPECT_EQ(read_error(cat({kMagic, le32(0), le32(0), le32(1), le32(1), {'a'}, le32(3), {1}})), "the bundle is cut short");
    EXPECT_EQ(read_error(cat({kMagic, le32(0), le32(0), le32(0), {7, 7}})), "2 bytes after the bundle");
}

TEST(PluginBundle, AssetNames) {
    // The middle three come close to reserved Windows device names without matching one.
    for (const char* ok : {"icon.png", "a-b_c.1", "com10", "console.txt", "LPT", "a"})
        EXPECT_TRUE(plugin_check_asset_name(ok)) << ok;
    // Device names are refused in any case and with any extension, as `Com1.png` and `prn.a.b`
    // show.
    for (const std::string& bad : std::vector<std::string>{".hidden", "name.", "a b", "ä.png", std::string(65, 'n'), "NUL.txt", "com0", "CON.txt", "aux",
                            "Com1.png", "lpt9", "prn.a.b", ""}) {
        auto r = plugin_check_asset_name(bad);
        ASSERT_FALSE(r) << bad;
        // The message quotes at most 40 characters, which shortens only the 65-letter name.
        EXPECT_EQ(r.error(), "asset `" + bad.substr(0, bad == "ä.png" ? bad.size() : 40) +
                                 "` must be a plain file name: 1–64 letters, digits, `.`, `-` or `_`");
    }
}

TEST(PluginBundle, PackageCheckInOrder) {
    const std::string manifest = R"({"id": "p", "name": "Pal", "main": "a.wasm", "version": "1.0.0"})";
    PluginPackage ok{manifest, plugin_wasm(), {{"Logo.png", {1}}, {"read.me", {}}}};
    auto m = plugin_check_package(ok);
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->name, "Pal");
    // Each case below starts again from a copy of `ok` and spoils one part, so the error can come
    // only from that part.
    auto error = [](const PluginPackage& p) {
        auto r = plugin_check_package(p);
        return r ? std::string("(accepted)") : r.error();
    };
    PluginPackage p = ok;
    p.manifest = R"({"id": "p", "main": "a.wasm"})";
    EXPECT_EQ(error(p).rfind("manifest: missing field `name`", 0), 0u);
    // The empty version is refused here although a manifest may leave it out when parsed alone.
    for (const char* version : {"1.0.0-beta", "1.2.3.4.5", ""}) {
        p.manifest = R"({"id": "p", "name": "Pal", "main": "a.wasm", "version": ")" + std::string(version) + R"("})";
        EXPECT_EQ(error(p), "a plugin in a directory needs a version of 1–4 numbers like 1.0.0 in its manifest (got `" +
                                std::string(version) + "`)");
    }
    p = ok;
    p.module = {0, 'a', 's', 'm', 2, 0, 0, 0};
    // The prefix is the plugin's name, so the manifest must be parsed before the module is
    // checked.
    EXPECT_EQ(error(p), "Pal: not a valid plugin module: unknown binary version (at byte 4)");
    p = ok;
    // All 33 names are the same, yet the count is reported: it is tested before duplicates.
    p.assets.assign(33, {"x", {}});
    EXPECT_EQ(error(p), "more than 32 assets");
    p = ok;
    // Differs from `Logo.png` only in case, which counts as the same name; the later one is
    // quoted.
    p.assets.push_back({"logo.PNG", {}});
    EXPECT_EQ(error(p), "two assets are called `logo.PNG`");
    p = ok;
    p.assets.push_back({"nul", {}});
    EXPECT_EQ(error(p), "asset `nul` must be a plain file name: 1–64 letters, digits, `.`, `-` or `_`");
    // A checked package survives the bundle unchanged.
    auto back = plugin_read_bundle(plugin_write_bundle(ok), kPluginBundleInstallBytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, ok);
    EXPECT_TRUE(plugin_verify_module(ok.module, PluginLimits{}));
    PluginLimits small;
    small.max_module_bytes = 8;
    EXPECT_EQ(plugin_verify_module(ok.module, small).error().display(), "not a valid plugin module: larger than 0 MB");
}

}  // namespace
}  // namespace zelto
