#pragma once
// What the variables window works out from the document each frame: the sources of collections, the
// settled selection, free names, groups, the visible list and the commands of a group rename.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/ui/state/variables.hpp"

namespace zelto {

// One source of collections as the window lists it; the pointers live as long as the document the
// frame holds.
struct VariablesView {
    std::vector<const Collection*> collections;
    std::vector<const Variable*> variables;
    const Variables* store = nullptr;
    std::optional<std::string> library_key;  // absent: the file's own collections
    std::optional<std::string> library_name;
};

// The file's own view (library copies left out), then one per enabled library that `loaded` holds
// under the same path and key: its published collections and variables, read-only. The views point
// into `doc` and the loaded libraries' documents.
std::vector<VariablesView> vars_build_views(const Document& doc, std::span<const LoadedLibrary> loaded = {});
// Settles the selected library and collection (names become ids) and gives the chosen view's index.
std::size_t vars_settle_selection(const std::vector<VariablesView>& views, VariablesWindowState& state);
// Whether the view belongs to the state's selected library.
bool vars_view_selected(const VariablesView& view, const VariablesWindowState& state);
const Collection* vars_find_collection(const VariablesView& view, std::string_view key);

// `base`, else "base n" for n from 2 to 9999 that `taken` refuses; `base` when all are taken.
template <class Taken>
std::string vars_free_name(std::string_view base, Taken taken) {
    if (!taken(base)) return std::string(base);
    for (int n = 2; n <= 9999; ++n) {
        std::string name = std::string(base) + " " + std::to_string(n);
        if (!taken(name)) return name;
    }
    return std::string(base);
}
std::string unique_name(std::string_view base, const VariablesView& view, std::string_view collection);
std::string unique_mode_name(std::string_view base, const Collection& collection);
// A new mode's name: the first "Mode N" the collection does not have.
std::string vars_new_mode_name(const Collection& collection);
std::string vars_collection_name(const std::vector<Collection>& collections);

// The part of a name before its last "/" (empty without one).
std::string_view vars_group_of(std::string_view name);
// The distinct group paths of the collection's variables in byte order.
std::vector<std::string> vars_group_paths(const VariablesView& view, std::string_view collection);
// The group paths in byte order, each with the number of the collection's variables in it (nested
// groups included), from one pass over the view.
std::vector<std::pair<std::string_view, std::size_t>> vars_group_counts(const VariablesView& view,
                                                                       std::string_view collection);
std::size_t vars_group_depth(std::string_view path);
std::size_t vars_count_in_group(const VariablesView& view, std::string_view collection, std::string_view path);
// The new path of group `old` when its label is typed as `text`, none when the text is blank.
std::optional<std::string> vars_renamed_group(std::string_view old, std::string_view text);
Json group_rename_commands(const std::vector<const Variable*>& variables, std::string_view old_path,
                           std::string_view new_path);
// A selected group after `old` became `renamed`.
std::optional<std::string> vars_group_after_rename(const std::optional<std::string>& group, std::string_view old,
                                                   std::string_view renamed);

// The search text trimmed and lower-cased.
std::string vars_query(std::string_view search);
// The collection's variables in the group that match the query, stably sorted by group path.
std::vector<const Variable*> vars_visible(const VariablesView& view, std::string_view collection,
                                          const std::optional<std::string>& group, std::string_view query);

// The value a committed hex text writes over a cell's colour, none when it does not parse: eight digits
// keep their own alpha, fewer take the cell's.
std::optional<std::string> vars_hex_commit(std::string_view text, const Color& current);
// A value as `variable.set` takes it: a colour as its hex text, a non-finite number as null.
Json vars_value_arg(const VariableValue& value);
// The value text of a variable list row: what the default mode (the collection's first) holds, an
// alias as "→ " and its target's name, else `resolved` as text; empty without a value.
std::string vars_list_value_text(const Variables& store, const Variable& v, const std::optional<VariableValue>& resolved);
// {"type", "value"}: a colour as {"r", "g", "b", "a"}, an alias as the target's id.
Json variable_value_json(const VariableValue& value);

}  // namespace zelto
