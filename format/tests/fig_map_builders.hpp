#pragma once
// Small messages for the mapping tests, built as the decoder would give them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "fig_map_json.hpp"
#include "zelto/format/fig/kiwi_value.hpp"

namespace zelto::figtest {

inline KiwiValue obj(std::initializer_list<KiwiEntry> e) { return KiwiValue::object(std::vector<KiwiEntry>(e)); }
inline KiwiValue arr(std::vector<KiwiValue> v) { return KiwiValue::array(std::move(v)); }
inline KiwiValue s(std::string v) { return KiwiValue::str(std::move(v)); }
inline KiwiValue en(std::string_view v) { return KiwiValue::enumeration(v); }
inline KiwiValue f(float v) { return KiwiValue::float32(v); }
inline KiwiValue u(std::uint64_t v) { return KiwiValue::uint(v); }
inline KiwiValue b(bool v) { return KiwiValue::boolean(v); }
// An {x, y} of 32-bit floats.
inline KiwiValue vec(float x, float y) { return obj({{"x", f(x)}, {"y", f(y)}}); }
inline KiwiValue guid(std::uint64_t session, std::uint64_t local) {
    return obj({{"sessionID", u(session)}, {"localID", u(local)}});
}
inline KiwiValue parent(std::uint64_t session, std::uint64_t local, std::string position) {
    return obj({{"guid", guid(session, local)}, {"position", s(std::move(position))}});
}
inline constexpr std::int64_t kNoParent = -1;
// A node record 1:local: its guid, type and parent 1:parent_local, then any further fields.
inline KiwiValue node(std::uint64_t local, std::string_view type, std::int64_t parent_local, std::string position,
                      std::vector<KiwiEntry> more = {}) {
    std::vector<KiwiEntry> e{{"guid", guid(1, local)}, {"type", en(type)}};
    if (parent_local >= 0) e.push_back({"parentIndex", parent(1, static_cast<std::uint64_t>(parent_local), std::move(position))});
    for (auto& m : more) e.push_back(std::move(m));
    return KiwiValue::object(std::move(e));
}
inline KiwiValue message(std::vector<KiwiValue> nodes, std::vector<KiwiEntry> more = {}) {
    std::vector<KiwiEntry> e{{"nodeChanges", arr(std::move(nodes))}};
    for (auto& m : more) e.push_back(std::move(m));
    return KiwiValue::object(std::move(e));
}
// The document 1:0 with one page 1:1 holding the given layers.
inline KiwiValue one_page(std::vector<KiwiValue> layers) {
    std::vector<KiwiValue> all{node(0, "DOCUMENT", kNoParent, ""), node(1, "CANVAS", 0, "a")};
    for (auto& l : layers) all.push_back(std::move(l));
    return message(std::move(all));
}

// A layer without the keys every layer gets (and the clipping every container gets), recursively, for tests of the other keys.
inline Json bare(Json layer) {
    if (layer.is_array()) {
        for (auto& e : layer) e = bare(std::move(e));
        return layer;
    }
    for (const char* key : {"fills", "strokes", "relativeTransform", "constraints"}) layer.erase(key);
    if (layer.value("clipsContent", false)) layer.erase("clipsContent");
    if (layer.contains("children")) layer["children"] = bare(std::move(layer["children"]));
    if (layer.contains("node")) layer["node"] = bare(std::move(layer["node"]));
    return layer;
}

}  // namespace zelto::figtest
