#pragma once
// The plugin directory's listing columns, the same on every engine: a version's search text and
// whether it is its plugin's newest, kept at publishing and unpublishing so that a listing reads only
// the plugins it returns.
#include <compare>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/ascii.hpp"
#include "zelto/codec/plugin_directory_codec.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

// Id, name, description and author with 'A' to 'Z' lowered, one per line: the validator refuses control
// characters in all four, so a query (itself free of line breaks) found in it is found in one of them.
inline std::string plugin_search_text(const StoredPlugin& p) {
    return ascii_lower(p.id + '\n' + p.name + '\n' + p.description + '\n' + p.author);
}

// Which of a plugin's versions (by publication) is the newest: the greatest by version order, the first
// published of equals; a text that isn't a version sorts first.
inline std::size_t plugin_newest_of(std::span<const StoredPlugin> versions) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < versions.size(); ++i)
        if (plugin_version_cmp(versions[i].version, versions[best].version) == std::strong_ordering::greater) best = i;
    return best;
}

// One version's listing columns.
struct PluginListingMark {
    std::string id;
    std::string version;
    std::string search;
    bool newest = false;
};

// The marks of every row of `rows` (by id, then publication, as the listing reads them).
inline std::vector<PluginListingMark> plugin_listing_marks(std::span<const StoredPlugin> rows) {
    std::vector<PluginListingMark> out;
    out.reserve(rows.size());
    for (std::size_t at = 0; at < rows.size();) {
        std::size_t end = at + 1;
        while (end < rows.size() && rows[end].id == rows[at].id) ++end;
        const std::size_t newest = at + plugin_newest_of(rows.subspan(at, end - at));
        for (; at < end; ++at) out.push_back({rows[at].id, rows[at].version, plugin_search_text(rows[at]), at == newest});
    }
    return out;
}

}  // namespace zelto::server
