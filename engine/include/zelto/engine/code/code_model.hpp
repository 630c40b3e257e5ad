#pragma once
// A component prepared for code generation (its type name and properties as parameters), the
// code languages, the context the writers share and the value literals of each language.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

enum class PropCodeKindTag : std::uint8_t { boolean, text, instanceSwap, variant, slot };

struct PropCodeKind {
    PropCodeKindTag tag = PropCodeKindTag::text;
    std::vector<std::string> options;  // variant only
};

struct PropCodeModel {
    std::string name;
    std::string param;
    std::string enum_name;  // variant only
    PropCodeKind kind;
    Json default_value;
    // A text of the component that no property names: the name of the text layer it stands for, so
    // that instances pass their own text.
    std::string text_layer;
};

struct ComponentCodeModel {
    bool in_set = false;
    NodeId set = 0;
    std::string type_name;
    std::vector<PropCodeModel> props;
    NodeId component = 0;
};

// (property name, value) in model order.
using CodePropValues = std::vector<std::pair<std::string, Json>>;

// "boolean", "text", "instanceSwap", "variant", "slot".
std::string_view dev_code_kind_name(PropCodeKindTag tag);

std::optional<NodeId> dev_codegen_component_of(const Document& doc, NodeId id);
std::optional<ComponentCodeModel> dev_codegen_component_model(const Document& doc, NodeId component);
std::optional<CodePropValues> dev_code_instance_prop_values(const Document& doc, NodeId id,
                                                            const ComponentCodeModel& model);
CodePropValues dev_code_prop_defaults(const ComponentCodeModel& model);
Json dev_code_props_json(const ComponentCodeModel& model, const CodePropValues* values);
// The "Prop=Value, …" pairs of a variant's name; a later piece wins.
std::vector<std::pair<std::string, std::string>> dev_code_variant_values(std::string_view name);

// The layer holding the code links of the layer's component: the set for a variant.
std::optional<NodeId> dev_code_link_holder(const Document& doc, NodeId id);

// ---- Languages and the writers' context
std::optional<CodeLanguage> dev_code_language_parse(std::string_view text);
std::string_view dev_code_language_id(CodeLanguage l);

struct CodeWriterCtx {
    const Document* doc = nullptr;
    NodeId root = 0;
    const ComponentCodeModel* model = nullptr;
    unsigned base_level = 0;
};

// Writers stop this many levels below their root.
inline constexpr unsigned kCodeDepthLimit = 12;
// Children of one layer that code is written for at most.
inline constexpr std::size_t kCodeChildLimit = 200;

std::vector<NodeId> dev_code_children(const Node& node, const CodeWriterCtx& ctx);
// The property of the context's model that the layer's field is bound to, if any.
const PropCodeModel* dev_code_bound_prop(const CodeWriterCtx& ctx, const Node& node, std::string_view field);

// ---- Literals
std::string dev_code_prop_literal(const Document& doc, const ComponentCodeModel& model, const PropCodeModel& prop,
                                  const Json& value, CodeLanguage lang);
std::vector<std::string> dev_react_prop_params(const Document& doc, const ComponentCodeModel& model);
std::string dev_code_leptos_enum_name(const std::string& type_name, const PropCodeModel& prop);
// The component named by an instance-swap value: a non-negative integer or a decimal id text.
std::optional<NodeId> dev_code_swap_id(const Json& value);

}  // namespace zelto
