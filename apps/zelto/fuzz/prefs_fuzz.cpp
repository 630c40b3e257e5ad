// libFuzzer target: random text as the preferences record. Whatever reads must write a value that
// reads back to the same record (plugins without a path are never written).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zelto/app/prefs_file.hpp"
#include "zelto/base/json.hpp"

namespace {

constexpr int kMaxDepth = 127;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelto;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bool too_deep = false;
    Json v = Json::parse(
        text,
        [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth) too_deep = true;
            return true;
        },
        false);
    if (v.is_discarded() || too_deep) return 0;
    v = json_normalize(std::move(v));
    // A stand-in protection that marks the token, so both directions of the owner field run.
    TokenProtector tp;
    tp.protect = [](const std::string& plain) -> std::optional<std::string> { return kProtectedPrefix + plain; };
    tp.unprotect = [](const std::string& stored) -> std::optional<std::string> {
        return stored.substr(std::string_view(kProtectedPrefix).size());
    };
    (void)installed_plugin_from_json(v);
    (void)online_file_from_json(v);
    auto p = prefs_from_json(v, tp);
    if (!p) return 0;
    std::erase_if(p->plugins, [](const InstalledPlugin& ip) { return !ip.path; });
    auto back = prefs_from_json(json_normalize(prefs_to_json(*p, tp)), tp);
    if (!back || !(*back == *p)) std::abort();
    return 0;
}
