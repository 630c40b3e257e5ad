/*
 * Turns library update offers into JSON rows and collects the variable ids that aliases point to.
 * Both alias functions use one walk over the values of each mode; the second only builds the skip
 * set from the import records. The two row builders keep the order of the updates and differ in
 * how they find a name: a map lookup for text keys, a sorted index for numeric ones.
 */
#include "areas/components/library_entries.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

std::vector<std::string> lib_alias_targets_except(const VariableList& variables,
                                                  const std::set<std::string>& skip) {
    std::vector<std::string> out;
    for (const Variable& v : variables) {
        if (skip.contains(v.id)) continue;
        // A variable holds one value per mode, so an id aliased in two modes is listed twice.
        // Values that are no alias add nothing.
        for (const auto& [mode, value] : v.values)
            if (const auto* a = std::get_if<VariableAlias>(&value)) out.push_back(a->id);
    }
    return out;
}

std::vector<std::string> lib_alias_targets_of_locals(const VariableList& variables, const Libraries& libs) {
    std::set<std::string> locals;
    for (const ImportedRecord& r : libs.variables) locals.insert(r.local);
    return lib_alias_targets_except(variables, locals);
}

std::vector<Json> lib_update_entries_json(const std::vector<LibUpdateText>& updates,
                                          const std::map<std::string, std::string>& names_by_key) {
    std::vector<Json> out;
    for (const LibUpdateText& u : updates) {
        Json o = Json::object();
        o["id"] = u.id.empty() ? Json(nullptr) : Json(u.id);
        o["key"] = u.key;
        auto it = names_by_key.find(u.key);
        o["name"] = it == names_by_key.end() ? Json(nullptr) : Json(it->second);
        out.push_back(std::move(o));
    }
    return out;
}

std::vector<Json> lib_update_entries_numbered(const std::vector<LibUpdateNumbered>& updates,
                                              const std::vector<std::pair<std::uint64_t, std::string>>& names) {
    std::vector<Json> out;
    // The first name of a key counts: names sorted once by key, keeping their order within a key.
    std::vector<const std::pair<std::uint64_t, std::string>*> by_key;
    // Without updates nothing is looked up, so the index stays empty and the sort is skipped.
    if (!updates.empty()) {
        by_key.reserve(names.size());
        for (const auto& n : names) by_key.push_back(&n);
        std::ranges::stable_sort(by_key, {}, [](const auto* n) { return n->first; });
    }
    for (const LibUpdateNumbered& u : updates) {
        Json o = Json::object();
        o["id"] = Json(u.id);
        o["key"] = Json(u.key);
        // The search stops at the first entry not below the key. Names (5, A), (3, B), (5, C) are
        // indexed as B, A, C: key 5 gives A, while key 4 also stops at A and is turned down by the
        // key check below.
        auto it = std::ranges::lower_bound(by_key, u.key, {}, [](const auto* n) { return n->first; });
        o["name"] = it == by_key.end() || (*it)->first != u.key ? std::string() : (*it)->second;
        out.push_back(std::move(o));
    }
    return out;
}

}  // namespace zelto
