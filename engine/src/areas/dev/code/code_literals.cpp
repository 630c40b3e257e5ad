// A property value as a literal of each component language.
#include <algorithm>

#include "zelto/engine/code/code_model.hpp"
#include "zelto/engine/code/code_text.hpp"

namespace zelto {

namespace {

// A value that is not a string reads as empty text, where get would throw.
std::string text_of(const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// The type name of the component an instance-swap value names, when it is a component or a set.
std::optional<std::string> swap_type_name(const Document& doc, const Json& value) {
    // A component that sits in a set is named after the set, since the set is what gets declared
    // as one type and its members are that type's variants.
    const auto id = dev_code_swap_id(value);
    if (!id) return std::nullopt;
    const Node* n = doc_node(doc, *id);
    if (n == nullptr || !(n->is<ComponentKind>() || n->is<ComponentSetKind>())) return std::nullopt;
    const Node* named = n;
    if (n->is<ComponentKind>() && n->parent) {
        const Node* p = doc_node(doc, *n->parent);
        if (p != nullptr && p->is<ComponentSetKind>()) named = p;
    }
    return dev_code_type_name(named->name);
}

}  // namespace

std::optional<NodeId> dev_code_swap_id(const Json& value) {
    // The unsigned test comes first because is_number_integer is true for unsigned numbers too,
    // and an id above the signed range would turn negative in the branch below. Negative numbers
    // and strings that don't parse give none.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= 0) return static_cast<NodeId>(v);
        return std::nullopt;
    }
    if (value.is_string()) {
        auto id = doc_parse_node_id(value.get_ref<const std::string&>());
        if (id) return *id;
    }
    return std::nullopt;
}

// Leptos generates a struct named after the component plus "Props", so an enum of that name would
// clash: type Button with enum_name "Props" gives ButtonPropsVariant instead of ButtonProps.
std::string dev_code_leptos_enum_name(const std::string& type_name, const PropCodeModel& prop) {
    const std::string t = dev_code_leptos_type_name(type_name);
    std::string name = t + prop.enum_name;
    if (name == t + "Props") name += "Variant";
    return name;
}

std::string dev_code_prop_literal(const Document& doc, const ComponentCodeModel& model, const PropCodeModel& prop,
                                  const Json& value, CodeLanguage lang) {
    switch (prop.kind.tag) {
        // A missing or mistyped value counts as false; the string "true" does too.
        case PropCodeKindTag::boolean: return value.is_boolean() && value.get<bool>() ? "true" : "false";
        case PropCodeKindTag::slot: return "null";
        case PropCodeKindTag::text: {
            const std::string t = text_of(value);
            switch (lang) {
                case CodeLanguage::leptos: return dev_code_leptos_string(dev_code_text_prefix(t));
                case CodeLanguage::swiftui: return dev_code_string_literal(t, false);
                case CodeLanguage::compose: return dev_code_string_literal(t, true);
                default: return dev_code_js_string(t);
            }
        }
        case PropCodeKindTag::instanceSwap: {
            // A value that names no component becomes an empty view in the form of the language,
            // so the literal still fits the parameter's type.
            const auto name = swap_type_name(doc, value);
            switch (lang) {
                case CodeLanguage::leptos:
                    return name ? "|| view! { <" + dev_code_leptos_type_name(*name) + " /> }" : "|| ()";
                case CodeLanguage::swiftui: return name ? "AnyView(" + *name + "())" : "AnyView(EmptyView())";
                case CodeLanguage::compose: return name ? "{ " + *name + "() }" : "{}";
                default: return name ? "<" + *name + " />" : "null";
            }
        }
        case PropCodeKindTag::variant: {
            // These languages take the variant's name itself as a string, whether or not it is
            // among the options.
            if (lang == CodeLanguage::react || lang == CodeLanguage::css || lang == CodeLanguage::html)
                return dev_code_js_string(text_of(value));
            const auto& options = prop.kind.options;
            // Must come before the indexing below, which needs at least one option.
            if (options.empty()) return lang == CodeLanguage::leptos ? dev_code_leptos_enum_name(model.type_name, prop) + "::Unknown"
                                        : lang == CodeLanguage::swiftui ? ".unknown"
                                                                         : model.type_name + prop.enum_name + ".unknown";
            // A value that is not among the options falls back to the first. With options Small
            // and Large, "Large" gives index 1 and "Huge" gives 0.
            std::size_t at = 0;
            if (value.is_string()) {
                auto it = std::find(options.begin(), options.end(), value.get_ref<const std::string&>());
                if (it != options.end()) at = static_cast<std::size_t>(it - options.begin());
            }
            // The case names are looked up by the option's index, so both name functions must
            // return one name per option in the same order.
            if (lang == CodeLanguage::swiftui) return "." + dev_code_case_names(options, CaseMode::swift)[at];
            const std::string c = dev_code_enum_cases(options)[at];
            if (lang == CodeLanguage::leptos) return dev_code_leptos_enum_name(model.type_name, prop) + "::" + c;
            return model.type_name + prop.enum_name + "." + c;
        }
    }
    return "null";
}

std::vector<std::string> dev_react_prop_params(const Document& doc, const ComponentCodeModel& model) {
    std::vector<std::string> out;
    for (const PropCodeModel& p : model.props) {
        if (p.kind.tag == PropCodeKindTag::slot)
            out.push_back(p.param);
        else
            out.push_back(p.param + " = " + dev_code_prop_literal(doc, model, p, p.default_value, CodeLanguage::react));
    }
    return out;
}

}  // namespace zelto
