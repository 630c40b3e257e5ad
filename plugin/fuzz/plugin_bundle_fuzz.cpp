// Random bytes through the bundle reader and the package checks: any input is read or refused with a
// text, and a bundle that reads writes back to one that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "zelto/plugin/bundle.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto package = plugin_read_bundle(bytes, kPluginBundleInstallBytes);
    if (!package) {
        if (package.error().empty()) std::abort();
        return 0;
    }
    if (package->assets.size() > kPluginMaxAssets) std::abort();
    auto again = plugin_read_bundle(plugin_write_bundle(*package), kPluginBundleInstallBytes);
    if (!again || !(*again == *package)) std::abort();
    if (auto checked = plugin_check_package(*package); !checked && checked.error().empty()) std::abort();
    return 0;
}
