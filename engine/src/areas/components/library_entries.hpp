#pragma once
// Library entries as JSON and the variable aliases a library import follows.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/width_profile.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

// Variable ids that the values of the variables (outside `skip`) alias, in variable order.
std::vector<std::string> lib_alias_targets_except(const VariableList& variables,
                                                  const std::set<std::string>& skip);

// The same walk, skipping the variables that the library import records list as local copies.
std::vector<std::string> lib_alias_targets_of_locals(const VariableList& variables, const Libraries& libs);

// {id, name} per record (asset records, enabled libraries).
template <class Record>
std::vector<Json> lib_entries_json(const std::vector<Record>& records) {
    std::vector<Json> out;
    out.reserve(records.size());
    for (const Record& r : records) {
        Json o = Json::object();
        o["id"] = json_normalize(Json(r.id));
        o["name"] = r.name;
        out.push_back(std::move(o));
    }
    return out;
}

// An update offered for an asset known by a text key: {id (null when empty), key, name (null when
// no asset has the key)}.
struct LibUpdateText {
    std::string id;
    std::string key;
};

std::vector<Json> lib_update_entries_json(const std::vector<LibUpdateText>& updates,
                                          const std::map<std::string, std::string>& names_by_key);

// The same with numeric ids: {id, key, name (empty when no entry has the key)}.
struct LibUpdateNumbered {
    std::uint64_t id = 0;
    std::uint64_t key = 0;
};

std::vector<Json> lib_update_entries_numbered(const std::vector<LibUpdateNumbered>& updates,
                                              const std::vector<std::pair<std::uint64_t, std::string>>& names);

}  // namespace zelto
