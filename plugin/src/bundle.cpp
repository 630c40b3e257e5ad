/*
 * Packs a plugin's manifest, module and assets into one byte string, unpacks it again, and checks
 * a package before it is used. The layout is an eight-byte tag, the manifest, the module, an asset
 * count, then a name and data for every asset; parts carry a 32-bit little-endian length in front.
 * Reading settles the framing, the asset count and whether names and manifest are UTF-8. Manifest
 * rules, module validity and asset names are left to plugin_check_package, so an unpacked bundle
 * still has to go through it.
 */
#include "zelto/plugin/bundle.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "zelto/base/ascii.hpp"
#include "zelto/base/sha256.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/plugin/checks.hpp"
#include "zelto/plugin/manifest.hpp"
#include "zelto/plugin/module_check.hpp"

namespace zelto {

namespace {

constexpr std::string_view kMagic = "QXPLUGB1";
constexpr std::string_view kCutShort = "the bundle is cut short";

// A cursor over bytes it doesn't own, so the input must outlive the reader. The invariant is pos_
// <= b_.size(): it keeps the subtraction b_.size() - pos_ from wrapping, and every bounds test
// here depends on that.
class BundleReader {
public:
    explicit BundleReader(std::span<const std::uint8_t> b) : b_(b) {}

    std::expected<std::uint32_t, std::string> length() {
        if (b_.size() - pos_ < 4) return std::unexpected(std::string(kCutShort));
        // The bytes 2C 01 00 00 give 0x012C, or 300. The casts come before the shifts because a
        // plain byte promotes to int, where a top byte of 0x80 or more doesn't fit after a shift
        // by 24.
        const std::uint32_t v = static_cast<std::uint32_t>(b_[pos_]) | static_cast<std::uint32_t>(b_[pos_ + 1]) << 8 |
                                static_cast<std::uint32_t>(b_[pos_ + 2]) << 16 | static_cast<std::uint32_t>(b_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }
    // A length and that many bytes.
    std::expected<std::span<const std::uint8_t>, std::string> take() {
        auto n = length();
        if (!n) return std::unexpected(n.error());
        // Compares with what is left instead of adding to pos_, so no length can overflow the sum.
        // As this runs before a copy is made, a length field claiming 4 GB in a short bundle fails
        // without allocating for it.
        if (b_.size() - pos_ < *n) return std::unexpected(std::string(kCutShort));
        const auto part = b_.subspan(pos_, *n);
        pos_ += *n;
        return part;
    }
    std::expected<std::vector<std::uint8_t>, std::string> bytes() {
        auto part = take();
        if (!part) return std::unexpected(part.error());
        return std::vector<std::uint8_t>(part->begin(), part->end());
    }
    std::expected<std::string, std::string> text(std::string_view subject) {
        auto part = take();
        if (!part) return std::unexpected(part.error());
        std::string out(reinterpret_cast<const char*>(part->data()), part->size());
        if (!utf8_valid(out)) return std::unexpected(fmt::format("the bundle's {} isn't UTF-8 text", subject));
        return out;
    }
    // Unchecked: the caller must know that n bytes remain, or left() wraps around.
    // plugin_read_bundle calls it after matching the tag, which proves those bytes exist.
    void skip(std::size_t n) { pos_ += n; }
    std::size_t left() const { return b_.size() - pos_; }

private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
};

// Fills a buffer of the exact final size from the front.
class BundleWriter {
public:
    // The total has to be exact. bytes() copies without a bounds test, and a total that is too
    // large would leave zero bytes at the end, which the reader refuses.
    explicit BundleWriter(std::size_t total) : out_(total) {}
    void bytes(const void* data, std::size_t n) {
        // An empty vector may hand over a null pointer, which memcpy doesn't accept even for a
        // count of zero.
        if (n != 0) std::memcpy(out_.data() + pos_, data, n);
        pos_ += n;
    }
    // Stores the low 32 bits, lowest byte first, as BundleReader::length reads them; v must
    // therefore be below 4 GiB.
    void length(std::size_t v) {
        const std::uint8_t le[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                    static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        bytes(le, 4);
    }
    template <class Range>
    void part(const Range& r) {
        length(r.size());
        bytes(r.data(), r.size());
    }
    // Gives the buffer away, so it has to be the last call on the writer.
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
    std::size_t pos_ = 0;
};

}  // namespace

std::expected<PluginPackage, std::string> plugin_read_bundle(std::span<const std::uint8_t> bytes, std::size_t largest) {
    if (bytes.size() > largest)
        return std::unexpected(
            fmt::format("the bundle is {} KB, over the {} KB limit", bytes.size() / 1024, largest / 1024));
    // The size test comes first so that memcmp doesn't read past the end of a shorter input.
    if (bytes.size() < kMagic.size() || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
        return std::unexpected("that isn't a Zelto plugin bundle");
    BundleReader r(bytes);
    r.skip(kMagic.size());
    PluginPackage p;
    auto manifest = r.text("manifest");
    if (!manifest) return std::unexpected(manifest.error());
    p.manifest = std::move(*manifest);
    auto module = r.bytes();
    if (!module) return std::unexpected(module.error());
    p.module = std::move(*module);
    auto count = r.length();
    if (!count) return std::unexpected(count.error());
    // Refused before the loop, so a made-up count can't drive it for billions of rounds.
    if (*count > kPluginMaxAssets) return std::unexpected(fmt::format("the bundle has more than {} assets", kPluginMaxAssets));
    for (std::uint32_t i = 0; i < *count; ++i) {
        PluginAsset a;
        auto name = r.text("asset name");
        if (!name) return std::unexpected(name.error());
        a.name = std::move(*name);
        auto data = r.bytes();
        if (!data) return std::unexpected(data.error());
        a.data = std::move(*data);
        p.assets.push_back(std::move(a));
    }
    // With trailing bytes refused, an accepted bundle is exactly what plugin_write_bundle would
    // produce from the package returned here.
    if (r.left() != 0) return std::unexpected(fmt::format("{} bytes after the bundle", r.left()));
    return p;
}

std::vector<std::uint8_t> plugin_write_bundle(const PluginPackage& p) {
    // The 12 is three four-byte lengths: manifest, module and asset count. An asset adds 8 for its
    // two. A 100-byte manifest, a 1000-byte module and one asset with an 8-byte name and 50 bytes
    // of data come to 8 + 12 + 1100 + 8 + 58 = 1186. A change to the layout has to change this sum
    // too.
    std::size_t total = kMagic.size() + 12 + p.manifest.size() + p.module.size();
    for (const PluginAsset& a : p.assets) total += 8 + a.name.size() + a.data.size();
    BundleWriter w(total);
    w.bytes(kMagic.data(), kMagic.size());
    w.part(p.manifest);
    w.part(p.module);
    w.length(p.assets.size());
    for (const PluginAsset& a : p.assets) {
        w.part(a.name);
        w.part(a.data);
    }
    return w.take();
}

// Accepts ASCII names without separators. Barring a dot at either end also rules out `.` and `..`.
std::expected<void, std::string> plugin_check_asset_name(std::string_view name) {
    bool ok = !name.empty() && name.size() <= 64 && name.front() != '.' && name.back() != '.';
    for (char c : name)
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                    c == '_');
    if (ok) {
        // Windows reserves device names whatever their case or extension, so the part before the
        // first dot is compared in lower case. `Con.tar.gz` is refused through its stem `con`, and
        // `com1.txt` through `com1`, while `com10.txt` passes because its stem has five
        // characters. A name without a dot is its own stem, since find then returns npos.
        const std::string stem = ascii_lower(name.substr(0, name.find('.')));
        const bool device = stem == "con" || stem == "prn" || stem == "aux" || stem == "nul" ||
                            (stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '0' &&
                             stem[3] <= '9');
        ok = !device;
    }
    if (!ok)
        return std::unexpected(fmt::format("asset `{}` must be a plain file name: 1–{} letters, digits, `.`, `-` or `_`",
                                           utf8_prefix(name, 40), 64));
    return {};
}

// Keeps the verdict and drops the decoded module; a caller that wants to run it has to decode
// again.
std::expected<void, SandboxError> plugin_verify_module(std::span<const std::uint8_t> module, const PluginLimits& limits) {
    auto m = plugin_module_check(module, limits.max_module_bytes);
    if (!m) return std::unexpected(std::move(m.error()));
    return {};
}

// Stops at the first failure and otherwise returns the manifest as plugin_manifest_parse
// normalised it, with names trimmed and defaults filled in.
std::expected<Manifest, std::string> plugin_check_package(const PluginPackage& p) {
    auto manifest = plugin_manifest_parse(p.manifest);
    if (!manifest) return std::unexpected(std::move(manifest.error()));
    // Stricter than the manifest parser, which accepts an empty version or free text of up to 32
    // characters.
    if (!plugin_version_parse(manifest->version))
        return std::unexpected(fmt::format(
            "a plugin in a directory needs a version of 1–{} numbers like 1.0.0 in its manifest (got `{}`)", 4,
            utf8_prefix(manifest->version, 40)));
    if (auto v = plugin_verify_module(p.module, PluginLimits{}); !v)
        return std::unexpected(fmt::format("{}: {}", manifest->name, v.error().display()));
    // Repeated here because a package can be built without passing through plugin_read_bundle.
    if (p.assets.size() > kPluginMaxAssets) return std::unexpected(fmt::format("more than {} assets", kPluginMaxAssets));
    std::set<std::string> seen;
    for (const PluginAsset& a : p.assets) {
        if (auto r = plugin_check_asset_name(a.name); !r) return std::unexpected(r.error());
        // Compared in lower case: `Icon.png` and `icon.png` would be one file on a file system
        // that ignores case.
        if (!seen.insert(ascii_lower(a.name)).second) return std::unexpected(fmt::format("two assets are called `{}`", a.name));
    }
    return manifest;
}

std::string plugin_sha256_hex(std::span<const std::uint8_t> bytes) { return sha256_hex(bytes); }

}  // namespace zelto
