#pragma once
// Variable collections, modes and variables, with lookups and value resolution.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/document/color.hpp"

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

struct Variables {
    std::vector<Collection> collections;
    std::vector<Variable> variables;

    friend bool operator==(const Variables&, const Variables&) = default;
};

// Collection id -> mode id.
using ModeChoices = std::map<std::string, std::string>;

std::string_view doc_variable_type_name(VariableType t);
std::optional<VariableType> doc_variable_type_of(const VariableValue& v);
// "color", "number", "string", "boolean" or "alias".
std::string_view doc_variable_value_kind_name(const VariableValue& v);

const Variable* doc_variable_find(const Variables& store, std::string_view key);
Variable* doc_variable_find_mut(Variables& store, std::string_view key);
const Collection* doc_collection_find(const std::vector<Collection>& collections, std::string_view key);
Collection* doc_collection_find_mut(std::vector<Collection>& collections, std::string_view key);
const Mode* doc_collection_find_mode(const Collection& c, std::string_view key);
bool doc_variable_allows_scope(const Variable& v, std::string_view scope);
std::optional<VariableValue> doc_variable_resolve(const Variables& store, std::string_view key,
                                                  const ModeChoices& modes);
std::string doc_variable_value_text(const VariableValue& v);

// Number display shared by variables, line heights and export sizes: rounded to two decimals,
// an integer when whole, else the shortest text that reads back.
std::string doc_number_text_2dp(double v);

}  // namespace zelto
