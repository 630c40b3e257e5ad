#pragma once
// Variable collections, modes and variables, with lookups and value resolution.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/document/shared_list.hpp"

namespace zelto {

enum class VariableType : std::uint8_t { color, number, string, boolean };

// A reference to another variable by id (or name) whose value this one takes.
struct VariableAlias {
    static constexpr std::string_view kName = "alias";
    std::string id;
    friend bool operator==(const VariableAlias&, const VariableAlias&) = default;
};

// Variants in order: color, number, string, boolean, alias.
using VariableValue = std::variant<Color, double, std::string, bool, VariableAlias>;

struct Mode {
    std::string id;
    std::string name;

    friend bool operator==(const Mode&, const Mode&) = default;
};

struct Collection {
    std::string id;
    std::string name;
    std::vector<Mode> modes;  // the first is the default mode
    std::optional<std::string> extends;

    friend bool operator==(const Collection&, const Collection&) = default;
};

struct Variable {
    std::string id;
    std::string name;
    std::string collection;
    VariableType resolvedType = VariableType::color;
    std::map<std::string, VariableValue> values;  // mode id -> value
    std::string description;
    std::optional<std::vector<std::string>> scopes;
    bool hiddenFromPublishing = false;
    std::optional<std::string> extends;
    std::set<std::string> overrides;
    std::map<std::string, std::string> codeSyntax;

    friend bool operator==(const Variable&, const Variable&) = default;
};

// The largest "VariableID:" number overall and in each id space (its high 32 bits), kept with the
// list so a new id needs no pass over every variable.
struct VariableIdTops {
    std::optional<std::uint64_t> top;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> spaces;
    void add(const Variable& v);
    std::optional<std::uint64_t> top_in(std::uint32_t space) const;
};

using VariableList = SharedList<Variable, VariableIdTops>;

struct Variables {
    std::vector<Collection> collections;
    VariableList variables;

    friend bool operator==(const Variables&, const Variables&) = default;
};

// Collection id -> mode id.
using ModeChoices = std::map<std::string, std::string>;

std::string_view doc_variable_type_name(VariableType t);
std::optional<VariableType> doc_variable_type_of(const VariableValue& v);
// "color", "number", "string", "boolean" or "alias".
std::string_view doc_variable_value_kind_name(const VariableValue& v);

const Variable* doc_variable_find(const Variables& store, std::string_view key);
// The index of the first variable with this id or name.
std::optional<std::size_t> doc_variable_index(const Variables& store, std::string_view key);
// A writable copy of the variable found (other versions keep the record they share).
Variable* doc_variable_find_mut(Variables& store, std::string_view key);
const Collection* doc_collection_find(const std::vector<Collection>& collections, std::string_view key);
Collection* doc_collection_find_mut(std::vector<Collection>& collections, std::string_view key);
const Mode* doc_collection_find_mode(const Collection& c, std::string_view key);
bool doc_variable_allows_scope(const Variable& v, std::string_view scope);
// The most variables one resolution visits: a chain of at most kAliasChainVariables - 1 aliases
// resolves, a longer one gives nothing (an alias that would make one is refused where it is set).
inline constexpr int kAliasChainVariables = 32;
std::optional<VariableValue> doc_variable_resolve(const Variables& store, std::string_view key,
                                                  const ModeChoices& modes);
std::string doc_variable_value_text(const VariableValue& v);

// Number display shared by variables, line heights and export sizes: rounded to two decimals,
// an integer when whole, else the shortest text that reads back.
std::string doc_number_text_2dp(double v);

}  // namespace zelto
