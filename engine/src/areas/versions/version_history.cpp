// The version list of a tab: ids from the clock, pruning, snapshots that share the live design, and
// naming a version by `id` or `index`.
#include "areas/versions/versions.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/format/version_history.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {

// Reads two clocks: the milliseconds come from the system, the seconds from the engine's own
// clock, so the two need not agree. Negative readings become 0, since casting them to unsigned
// would give huge values.
VersionClock version_clock_now(const Engine& e) {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    const std::int64_t secs = engine_context(e).unix_clock();
    return {ms > 0 ? static_cast<std::uint64_t>(ms) : 0, secs > 0 ? static_cast<std::uint64_t>(secs) : 0};
}

std::string version_new_id(const std::vector<VersionEntry>& versions, std::uint64_t unix_ms) {
    auto taken = [&](const std::string& id) {
        return std::any_of(versions.begin(), versions.end(), [&](const VersionEntry& v) { return v.id == id; });
    };
    // Versions made in the same millisecond would collide. For 255 the id is "ff"; if that is
    // taken, the next tried is "100".
    std::string id = fmt::format("{:x}", unix_ms);
    while (taken(id)) id = fmt::format("{:x}", ++unix_ms);
    return id;
}

Json version_json(const VersionEntry& v, std::size_t index) {
    Json out = Json::object();
    out["id"] = v.id;
    out["index"] = static_cast<std::uint64_t>(index);
    out["name"] = v.name;
    out["description"] = v.description;
    out["time"] = v.time;
    // `auto` is left out for named versions, so readers must treat a missing key as false.
    if (v.automatic) out["auto"] = true;
    return out;
}

std::optional<Json> version_add(DocTab& tab, std::string_view name, std::string_view description, bool automatic,
                                VersionClock clock) {
    auto& list = tab.version_list;
    const auto autos = static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const VersionEntry& v) { return v.automatic; }));
    // Room is made by dropping the first automatic entry, which is the oldest because new ones are
    // appended. An autosave does this at 20 autosaves, any version at 100 entries. With 20
    // autosaves and 30 named versions, a new autosave replaces the oldest and the total stays 50.
    // Named versions are never pruned.
    if ((automatic && autos >= kAutosavesMax) || list.size() >= kVersionsMax) {
        const auto oldest = std::find_if(list.begin(), list.end(), [](const VersionEntry& v) { return v.automatic; });
        if (oldest != list.end()) {
            list.erase(oldest);
            // Marked here as well as at the end, because the list has already changed if the next
            // check refuses: a list of 101 entries loses one and is still full.
            tab.unsaved_extra = true;
        }
    }
    if (list.size() >= kVersionsMax) return std::nullopt;

    // The design the tab commits to, never a version shown in its place.
    const DocPtr& design = engine_tab_committed_document(tab);
    DocPtr snapshot = design;
    // The snapshot shares the design when its current page is already the tab's. Otherwise a copy
    // records the tab's page, which a restore can fall back on.
    if (!design->current_page || *design->current_page != tab.page) {
        Document copy = *design;
        copy.current_page = tab.page;
        snapshot = doc_share(std::move(copy));
    }
    VersionEntry v;
    v.id = version_new_id(list, clock.unix_ms);
    v.time = clock.unix_secs;
    v.name = utf8_prefix(name, kVersionNameChars);
    v.description = utf8_prefix(description, kVersionDescriptionChars);
    v.content = std::move(snapshot);
    v.automatic = automatic;
    list.push_back(std::move(v));
    tab.unsaved_extra = true;
    // Stores the design and not the snapshot, which may be a copy, so that
    // version_design_is_versioned can match by pointer while the design is unchanged.
    tab.last_version_doc = design;
    return version_json(list.back(), list.size() - 1);
}

bool version_design_is_versioned(const DocTab& tab, const DocPtr& design) {
    const DocPtr& last = tab.last_version_doc;
    // The pointer test spares the full comparison in the common case. A tab with nothing versioned
    // yet has a null `last` and gives false.
    return last && design && (last == design || engine_document_eq(*last, *design));
}

void version_checkpoint(DocTab& tab, VersionClock clock) {
    if (tab.branch) return;
    if (version_design_is_versioned(tab, engine_tab_committed_document(tab))) return;
    (void)version_add(tab, "Autosave", "", true, clock);
}

std::expected<std::size_t, CmdError> version_resolve(std::string_view cmd, const std::vector<VersionEntry>& versions,
                                                     const Json& args) {
    // An `id` that matches nothing is an error even when `index` is also given; there is no
    // falling back from one to the other.
    if (auto id = cmd_arg_str_opt(args, "id")) {
        const auto it = std::find_if(versions.begin(), versions.end(), [&](const VersionEntry& v) { return v.id == *id; });
        if (it == versions.end()) return std::unexpected(cmd_error_owned(cmd, fmt::format("no version `{}`", *id)));
        return static_cast<std::size_t>(it - versions.begin());
    }
    if (cmd_arg_value_opt(args, "index")) {
        auto index = cmd_arg_uint(cmd, args, "index");
        if (!index) return std::unexpected(index.error());
        // Compared before the cast to size_t, so a huge index is refused and not cut down to a
        // valid one. An empty list refuses every index.
        if (*index >= versions.size())
            return std::unexpected(cmd_error_owned(cmd, fmt::format("no version at index {}", *index)));
        return static_cast<std::size_t>(*index);
    }
    return std::unexpected(cmd_error(cmd, "pass the version's `id` or `index`"));
}

// Puts the version's name in front of the format's error, so the user can tell which version
// failed to load.
std::expected<DocPtr, CmdError> version_snapshot_document(const VersionEntry& v) {
    auto doc = version_document(v);
    if (!doc)
        return std::unexpected(CmdError::message(
            fmt::format("version \u201c{}\u201d can't be read: {}", v.name, format_error_display(doc.error()))));
    return *doc;
}

}  // namespace zelto
