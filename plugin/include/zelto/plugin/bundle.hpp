/*
 * Turns a package into one run of bytes and back, with its checks kept as separate calls. Reading
 * a bundle and checking the package are two steps, each refusing with its own text.
 */
#pragma once
// A plugin package (manifest text, module, assets) and its one-file form, the bundle beginning `QXPLUGB1`.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "zelto/document/plugin_manifest.hpp"
#include "zelto/plugin/limits.hpp"

namespace zelto {

struct PluginAsset {
    std::string name;
    std::vector<std::uint8_t> data;
    bool operator==(const PluginAsset&) const = default;
};

struct PluginPackage {
    std::string manifest;
    std::vector<std::uint8_t> module;
    std::vector<PluginAsset> assets;
    // Compares member by member, so the same assets in another order make an unequal package; the
    // bundle fuzzer's read, write and read again relies on this.
    bool operator==(const PluginPackage&) const = default;
};

inline constexpr std::size_t kPluginMaxAssets = 32;
// 32 MiB, twice the default `max_module_bytes`: a module of the full 16 MiB leaves 16 MiB for
// everything else.
inline constexpr std::size_t kPluginBundleInstallBytes = 33'554'432;

[[nodiscard]] std::expected<PluginPackage, std::string> plugin_read_bundle(std::span<const std::uint8_t> bytes,
                                                                         std::size_t largest);
// Has no way to report an error, so refusals come only from the reader and the checks.
std::vector<std::uint8_t> plugin_write_bundle(const PluginPackage& package);
[[nodiscard]] std::expected<void, std::string> plugin_check_asset_name(std::string_view name);
[[nodiscard]] std::expected<Manifest, std::string> plugin_check_package(const PluginPackage& package);
// The module check alone: nothing is instantiated.
[[nodiscard]] std::expected<void, SandboxError> plugin_verify_module(std::span<const std::uint8_t> module,
                                                                   const PluginLimits& limits);
// 64 lower-case hex digits.
std::string plugin_sha256_hex(std::span<const std::uint8_t> bytes);

}  // namespace zelto
