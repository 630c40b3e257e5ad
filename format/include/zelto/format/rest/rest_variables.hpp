#pragma once
// Variable collections and variables of a variables JSON source read into an import's document.
// One import can read two sources (the file's own, then a separate one): ids read by the first are
// kept, and the second can alias to its variables.
#include <optional>
#include <string>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

// The object holding `variableCollections` (an object): the value's `meta`, else the value itself.
FlatValue rest_variables_source(FlatValue value);
// Appends the source's collections and variables; what can't be used becomes a warning.
void rest_import_variables(RestImport& im, FlatValue source);
// A variable's `scopes` elements in stored form: none means every scope.
std::optional<std::vector<std::string>> rest_read_scopes(VariableType type, FlatValue elements);

struct VariablesJsonRead {
    Variables store;
    std::vector<std::string> warnings;  // "{text} (×{n})" for a text seen n times
};
// A variables JSON on its own into a fresh store; none without a variables source.
std::optional<VariablesJsonRead> rest_variables_json_read(const Json& value);
// The local variables JSON: `meta.variableCollections` and `meta.variables`.
bool rest_is_variables_json(const Json& value);

}  // namespace zelto
