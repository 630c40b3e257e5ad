#pragma once
// Bound layers take their variables' values, each in its own effective modes.
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/base/json_fwd.hpp"

namespace zelto {

struct EngineCaches;
struct EngineServices;

// Every bound layer of the scope (all bound layers without one), in id order: plain keys go through
// the property applier, list keys into copies of the lists that are written only when they differ,
// component property keys into the instance's values and its variant. The property applier runs with
// the services of the engine the pass is for.
void var_apply_bound_values(Document& doc, const std::vector<NodeId>* scope, const EngineServices& services);
// The post-edit form: without a scope, when only variable values changed since `previous`, only the
// layers bound to those variables (or to variables aliasing them) and the layers the edit changed
// are visited. The layers bound to each variable come from the engine's kept index.
void var_apply_bound_values(Document& doc, const Document* previous, const std::vector<NodeId>* scope,
                            const EngineServices& services, EngineCaches& caches);
// That narrowed scope; none when more than values changed (a full pass is needed).
std::optional<std::vector<NodeId>> var_values_only_scope(const Document& doc, const Document& previous,
                                                         EngineCaches& caches);

// The JSON value a plain key takes for a resolved variable value (null for a number that converts
// to something not finite).
Json var_plain_value_json(std::string_view key, const VariableValue& value);

}  // namespace zelto
