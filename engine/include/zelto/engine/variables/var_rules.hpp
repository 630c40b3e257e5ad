#pragma once
// Rules the variable commands share: names, scopes, which fields take which types, the alias
// check, the value reader, first-match lookups and the removal of variables from a document.
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// "color", "number"/"float", "string", "boolean"/"bool" after ASCII lower-casing.
std::optional<VariableType> var_type_from_word(std::string_view word);

// Split at "/", pieces trimmed of white space, empty ones dropped, joined, cut to 500 characters.
std::optional<std::string> var_clean_name(std::string_view text);
// White space trimmed at both ends, cut to `max_chars` characters.
std::string var_trim_cut(std::string_view text, std::size_t max_chars);

// The stored form of a scope list: none means every supported property.
std::optional<std::vector<std::string>> var_normalize_scopes(VariableType type, const std::vector<std::string>& ids);
// Whether the id is a scope of the type's table (ALL_SCOPES and ALL_FILLS not counted).
bool var_scope_in_table(VariableType type, std::string_view id);
// The scope governing a bindable field of the layer; none where no scope governs it.
std::optional<std::string> var_scope_for_field(const Document& doc, NodeId layer, std::string_view key);
bool var_field_accepts_type(const Document& doc, NodeId layer, std::string_view key, VariableType type);

// First-match lookup of variables by id or name, built once for many lookups in one store.
class VarIndex {
    const Variables* vars_;
    std::unordered_map<std::string_view, std::size_t> first_;

public:
    explicit VarIndex(const Variables& vars);
    const Variable* find(std::string_view text) const;
    const Variables& vars() const { return *vars_; }
};

// "the alias would make a chain of {} aliases: at most 31 resolve" for a chain of that many variables.
std::string var_alias_chain_message(std::size_t variables);

// The target's id when `holder` may alias it, else the message why not. The walk for a loop
// visits every variable the target leads to, once.
std::expected<std::string, std::string> var_alias_check(const Variables& vars, const Variable& holder,
                                                        std::string_view target);
std::expected<std::string, std::string> var_alias_check(const VarIndex& index, const Variable& holder,
                                                        std::string_view target);

// A JSON argument as a value of the type ({"alias": text} is an alias of any type).
std::optional<VariableValue> var_read_value(const Json& value, VariableType type);
// Black, 0, empty text or true.
VariableValue var_default_value(VariableType type);

// First mode of the collection whose id or name equals the text.
const Mode* var_find_mode(const Collection& collection, std::string_view text);
// Index of the first collection whose id or name equals the text.
std::optional<std::size_t> var_find_collection_index(const Variables& vars, std::string_view text);
std::optional<std::size_t> var_find_variable_index(const Variables& vars, std::string_view text);

// Aliases to the removed variables take their values, the variables go, and layers bound to them
// keep their values but lose the bindings.
[[nodiscard]] CmdStatus var_remove_variables(Document& doc, const std::set<std::string>& ids);
// Layers choosing a mode of the collection (any mode, or only `mode`) lose that choice.
[[nodiscard]] CmdStatus var_clear_layer_modes(Document& doc, std::string_view collection,
                                              std::optional<std::string_view> mode);

// A collection name that no collection has: the name, else "{name} {n}" for n from 2 to 999.
std::string var_unique_collection_name(const Document& doc, std::string_view name);
// Extended collections brought back in line with the collections they extend.
void var_sync_extended_collections(Document& doc);
// Whether the collection id is the local copy of a library collection.
bool var_is_library_copy(const Document& doc, std::string_view collection_id);

}  // namespace zelto
