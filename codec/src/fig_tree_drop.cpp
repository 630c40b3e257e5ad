// A large value given back on the thread pool, member by member of its top object or array.
#include <cstddef>
#include <utility>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zelto/codec/fig_value.hpp"

namespace zelto {

namespace {

// Members per freeing task: a layer's value holds some tens of values.
constexpr std::size_t kMembersPerDropTask = 256;

}  // namespace

void codec_fig_tree_drop(Json&& v) {
    Json tree = std::move(v);
    std::vector<Json> parts;
    if (tree.is_object()) {
        auto& m = tree.get_ref<Json::object_t&>();
        parts.reserve(m.size());
        for (auto& member : m) parts.push_back(std::move(member.second));
    } else if (tree.is_array()) {
        parts = std::move(tree.get_ref<Json::array_t&>());
    }
    tree = Json();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, parts.size(), kMembersPerDropTask), [&](const auto& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) parts[i] = Json();
    });
}

}  // namespace zelto
