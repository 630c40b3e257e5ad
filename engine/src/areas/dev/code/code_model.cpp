// The component code model: which component code is written for, its properties as parameters,
// an instance's values, the property listing, the languages and the children writers descend into.
#include "zelto/engine/code/code_model.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "zelto/engine/code/code_text.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

namespace {

// Only the letters A to Z are folded; all other bytes must match exactly, so the result does not
// depend on the locale. Different lengths never match.
bool ascii_ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lo = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lo(a[i]) != lo(b[i])) return false;
    }
    return true;
}

// Collects the properties in the order `add` is called, which becomes the order of parameters and
// of every list built from the model. `types` keeps enum names apart from each other and from the
// component's type name, `params` does the same for parameter names, so a property pushed to
// `model` without `add` could clash.
struct ModelBuilder {
    ComponentCodeModel model;
    CodeNameSet types;
    CodeNameSet params;

    void add(const std::string& name, PropCodeKind kind, Json dflt) {
        PropCodeModel p;
        // The designer's name stays unchanged, because values, bindings and slots are matched by
        // it and not by `param`.
        p.name = name;
        if (kind.tag == PropCodeKindTag::variant) {
            std::string base = dev_code_pascal_ident(name);
            // A variant property called "Type" would give a reserved type name, so its enum
            // becomes "TypeVariant". "Component" is also what dev_code_pascal_ident returns for a
            // name with no ASCII letter or digit, and it becomes "ComponentVariant".
            if (base == "Component" || dev_code_reserved_type_name(base)) base += "Variant";
            p.enum_name = types.unique(base);
        }
        p.param = dev_code_param_name(name, params);
        // `kind` is moved from here, so its tag has to be read above this line.
        p.kind = std::move(kind);
        p.default_value = std::move(dflt);
        model.props.push_back(std::move(p));
    }
};

// The texts of a layer's tree with no property bound to their text, outside nested instances (whose
// texts are their own component's), in tree order; at most 32, none deeper than the writers go.
void own_texts(const Document& doc, const Node& n, unsigned depth, std::vector<const Node*>& out) {
    // Callers start at depth 0. The size test here keeps a full list from descending into further
    // branches; the one inside the loop stops additions among the remaining siblings.
    if (depth > kCodeDepthLimit || out.size() >= 32) return;
    for (NodeId id : n.children) {
        const Node* c = doc_node(doc, id);
        if (c == nullptr || c->is<InstanceKind>()) continue;
        if (c->is<TextData>()) {
            // A text whose characters are bound is already covered by that property, so taking it
            // here would give it a second parameter.
            if (!c->prop_refs().contains("characters") && out.size() < 32) out.push_back(c);
            continue;
        }
        own_texts(doc, *c, depth + 1, out);
    }
}

// The first text named `name` in an instance's tree, outside the instances nested in it.
const Node* own_text_named(const Document& doc, const Node& n, const std::string& name, unsigned depth) {
    if (depth > kCodeDepthLimit) return nullptr;
    for (NodeId id : n.children) {
        const Node* c = doc_node(doc, id);
        if (c == nullptr || c->is<InstanceKind>()) continue;
        // The walk is depth first and the first match wins, so of two layers with the same name
        // the earlier in tree order supplies the value. The model likewise keeps just one property
        // per layer name.
        if (c->is<TextData>() && c->name == name) return c;
        if (const Node* t = own_text_named(doc, *c, name, depth + 1)) return t;
    }
    return nullptr;
}

// The component a component or an instance stands for, when it exists and is one.
const Node* component_behind(const Document& doc, const Node& n) {
    NodeId c = 0;
    if (n.is<ComponentKind>())
        c = n.id;
    else if (const auto* ik = n.as<InstanceKind>())
        c = ik->component;
    else
        return nullptr;
    // One check serves both cases: an instance whose component id no longer resolves, or resolves
    // to another kind of node, yields null.
    const Node* comp = doc_node(doc, c);
    return comp != nullptr && comp->is<ComponentKind>() ? comp : nullptr;
}

// The component set a component is a variant of, or null.
const Node* set_of(const Document& doc, const Node& comp) {
    // Only the direct parent counts; a component deeper inside a set is not treated as its
    // variant.
    const Node* p = comp.parent ? doc_node(doc, *comp.parent) : nullptr;
    return p != nullptr && p->is<ComponentSetKind>() ? p : nullptr;
}

// The pointer refers into `values` and is good only while that vector lives unchanged. Null means
// the key is absent, which differs from a present but empty value such as the one in "State=".
const std::string* value_of(const std::vector<std::pair<std::string, std::string>>& values, std::string_view key) {
    for (const auto& [k, v] : values)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace

std::string_view dev_code_kind_name(PropCodeKindTag tag) {
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a new kind. The return after the switch covers values outside the enum.
    switch (tag) {
        case PropCodeKindTag::boolean: return "boolean";
        case PropCodeKindTag::text: return "text";
        case PropCodeKindTag::instanceSwap: return "instanceSwap";
        case PropCodeKindTag::variant: return "variant";
        case PropCodeKindTag::slot: return "slot";
    }
    return "text";
}

// Reads a variant's name as its values: "Size=Large, State=Hover" gives (Size, Large) and (State,
// Hover), in the order written. Pieces without "=" are ignored, and a repeated key keeps its first
// position but takes the last value, so "Size=S, Size=L" gives (Size, L).
std::vector<std::pair<std::string, std::string>> dev_code_variant_values(std::string_view name) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    // `start` can equal the size, for an empty name or after a trailing comma. The piece is then
    // empty and adds nothing, and the next `start` ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find(',', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view piece = name.substr(start, end - start);
        // The split is at the first "=", so "A=B=C" has the key "A" and the value "B=C".
        if (const std::size_t eq = piece.find('='); eq != std::string_view::npos) {
            std::string key(unicode_trim(piece.substr(0, eq)));
            std::string value(unicode_trim(piece.substr(eq + 1)));
            auto it = std::find_if(out.begin(), out.end(), [&](const auto& kv) { return kv.first == key; });
            if (it != out.end())
                it->second = std::move(value);
            else
                out.emplace_back(std::move(key), std::move(value));
        }
        start = end + 1;
    }
    return out;
}

// Every variant of a set, every instance of one and the set itself lead to the set's default
// variant, so they all share one piece of generated code. A component outside a set stands for
// itself, and any other node gives nullopt.
std::optional<NodeId> dev_codegen_component_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (n == nullptr) return std::nullopt;
    if (n->is<ComponentSetKind>()) return comp_set_default_variant(doc, id);
    const Node* c = component_behind(doc, *n);
    if (c == nullptr) return std::nullopt;
    if (const Node* set = set_of(doc, *c)) return comp_set_default_variant(doc, set->id);
    return c->id;
}

// Properties go in as variant axes first, then declared properties, then unbound texts; when two
// names reduce to the same parameter, the earlier one has first claim to it. A set's id gives
// nullopt here, so ids of sets and instances go through dev_codegen_component_of first.
std::optional<ComponentCodeModel> dev_codegen_component_model(const Document& doc, NodeId component) {
    const Node* c = doc_node(doc, component);
    if (c == nullptr) return std::nullopt;
    const auto* ck = c->as<ComponentKind>();
    if (ck == nullptr) return std::nullopt;
    ModelBuilder b;
    const Node* set = set_of(doc, *c);
    b.model.in_set = set != nullptr;
    b.model.set = b.model.in_set ? set->id : 0;
    b.model.type_name = dev_code_type_name(b.model.in_set ? set->name : c->name);
    b.model.component = component;
    // The component's type name is registered before any enum, so a variant property "Button" in a
    // set "Button" gets a different enum name.
    b.types.add(b.model.type_name);
    std::vector<std::string> axis_names;
    if (b.model.in_set) {
        // An axis defaults to the value this variant's own name gives it: for "Size=Small" the
        // default of Size is "Small". An axis the name leaves out takes its first listed value, or
        // an empty string when it has none.
        const auto own = dev_code_variant_values(c->name);
        for (const VariantAxis& axis : comp_variant_axes(doc, set->id)) {
            std::string dflt;
            if (const std::string* v = value_of(own, axis.property))
                dflt = *v;
            else if (!axis.values.empty())
                dflt = axis.values.front();
            b.add(axis.property, PropCodeKind{PropCodeKindTag::variant, axis.values}, Json(dflt));
            axis_names.push_back(axis.property);
        }
    }
    for (const auto& [name, def] : ck->props) {  // std::map: ascending byte order
        // An axis already stands for this name. A second property with it would be hidden from the
        // lookups by name, which stop at the first match.
        if (std::find(axis_names.begin(), axis_names.end(), name) != axis_names.end()) continue;
        if (const auto* p = std::get_if<PropBoolean>(&def))
            b.add(name, {PropCodeKindTag::boolean, {}}, Json(p->default_value));
        else if (const auto* t = std::get_if<PropText>(&def))
            b.add(name, {PropCodeKindTag::text, {}}, Json(t->default_value));
        else if (const auto* s = std::get_if<PropInstanceSwap>(&def))
            b.add(name, {PropCodeKindTag::instanceSwap, {}}, Json(static_cast<std::uint64_t>(s->default_value)));
        else if (const auto* v = std::get_if<PropVariant>(&def))
            b.add(name, {PropCodeKindTag::variant, v->options}, Json(v->default_value));
        else
            b.add(name, {PropCodeKindTag::slot, {}}, Json(nullptr));
    }
    // The component's own texts that no property names become text properties of their own.
    std::vector<const Node*> texts;
    own_texts(doc, *c, 0, texts);
    for (const Node* t : texts) {
        // Two unbound layers called "Label" give one property, since values are found by layer
        // name and the second could not be told from the first. A declared property of that name
        // also keeps the layer out.
        if (std::any_of(b.model.props.begin(), b.model.props.end(),
                        [&](const PropCodeModel& p) { return p.text_layer == t->name || p.name == t->name; }))
            continue;
        const std::string& chars = t->as<TextData>()->characters;
        // Texts named by what they say all play the role "Text"; values are found by name, so each is its own.
        const std::string role = dev_code_text_role(t->name, chars);
        std::string name = role;
        // Counting starts at 2, so three such texts become "Text", "Text 2" and "Text 3", with the
        // parameter names "text", "text2" and "text3" if those are free.
        for (int k = 2; std::any_of(b.model.props.begin(), b.model.props.end(),
                                    [&](const PropCodeModel& p) { return p.name == name; });
             ++k)
            name = role + " " + std::to_string(k);
        b.add(name, {PropCodeKindTag::text, {}}, Json(chars));
        // `text_layer` marks the property as taken from a layer: instance values are then read
        // from the layer of that name, dev_code_bound_prop matches on it and dev_code_props_json
        // leaves it out. `back()` is the property just added.
        b.model.props.back().text_layer = t->name;
    }
    // A member of a local is not moved implicitly on return, so without std::move the whole model
    // would be copied.
    return std::move(b.model);
}

// Gives one value per model property, in the model's order, whatever the instance itself sets;
// where it has nothing to say, the model's default stands in. Nullopt means the node is missing or
// is not an instance.
std::optional<CodePropValues> dev_code_instance_prop_values(const Document& doc, NodeId id,
                                                            const ComponentCodeModel& model) {
    const Node* n = doc_node(doc, id);
    if (n == nullptr) return std::nullopt;
    const auto* ik = n->as<InstanceKind>();
    if (ik == nullptr) return std::nullopt;
    const Node* main = doc_node(doc, ik->component);
    // The decltype only names the vector type for the empty case. With the main component gone,
    // variant properties fall back to their defaults.
    const auto main_values = main ? dev_code_variant_values(main->name) : decltype(dev_code_variant_values("")){};
    const auto slots = comp_list_slot_frames(doc, id);
    CodePropValues out;
    out.reserve(model.props.size());
    for (const PropCodeModel& p : model.props) {
        // In a set, the choice of variant lies in which component the instance points to, so the
        // value is read from that component's name: an instance of "Size=Large" reports "Large"
        // even if the model's default is "Small". Variant properties outside a set are read from
        // the instance's own properties below.
        if (p.kind.tag == PropCodeKindTag::variant && model.in_set) {
            const std::string* v = value_of(main_values, p.name);
            out.emplace_back(p.name, v ? Json(*v) : p.default_value);
        } else if (p.kind.tag == PropCodeKindTag::slot) {
            // A slot's value is whether it was filled, not its content: one frame of this property
            // with a "slot" override is enough.
            bool filled = false;
            for (const auto& [frame, prop] : slots) {
                if (prop != p.name) continue;
                const Node* f = doc_node(doc, frame);
                if (f != nullptr && f->overrides().contains("slot")) filled = true;
            }
            out.emplace_back(p.name, Json(filled));
        } else if (!p.text_layer.empty()) {
            const Node* t = own_text_named(doc, *n, p.text_layer, 0);
            out.emplace_back(p.name, t ? Json(t->as<TextData>()->characters) : p.default_value);
        } else {
            // The instance stores only some properties; one without an entry has the default.
            auto it = ik->props.find(p.name);
            out.emplace_back(p.name, it != ik->props.end() ? it->second.json() : p.default_value);
        }
    }
    return out;
}

// Same order and names as dev_code_instance_prop_values, but a slot is null here, where an
// instance reports true or false.
CodePropValues dev_code_prop_defaults(const ComponentCodeModel& model) {
    CodePropValues out;
    for (const PropCodeModel& p : model.props) out.emplace_back(p.name, p.default_value);
    return out;
}

Json dev_code_props_json(const ComponentCodeModel& model, const CodePropValues* values) {
    Json arr = Json::array();
    for (const PropCodeModel& p : model.props) {
        // The component's declared properties; its texts that stand in for missing ones are the code's own.
        if (!p.text_layer.empty()) continue;
        Json o = Json::object();
        o["name"] = p.name;
        o["param"] = p.param;
        o["type"] = std::string(dev_code_kind_name(p.kind.tag));
        o["default"] = p.default_value;
        // Without `values` the "value" key is absent; with them it is there for each listed
        // property, and null when no entry has that name.
        if (values != nullptr) {
            Json v(nullptr);
            for (const auto& [name, value] : *values)
                if (name == p.name) {
                    v = value;
                    break;
                }
            o["value"] = std::move(v);
        }
        arr.push_back(std::move(o));
    }
    return arr;
}

// Unlike dev_codegen_component_of, this gives the set itself and not its default variant, so a
// link reached from any variant or instance is held in one place.
std::optional<NodeId> dev_code_link_holder(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (n == nullptr) return std::nullopt;
    if (n->is<ComponentSetKind>()) return id;
    const Node* c = component_behind(doc, *n);
    if (c == nullptr) return std::nullopt;
    const Node* set = set_of(doc, *c);
    return set ? set->id : c->id;
}

// ---- Languages

namespace {
// The order must follow the CodeLanguage enumerators, because parsing casts an index into this
// table to the enum and dev_code_language_id indexes it by the enum. Each entry is the id and the
// display name, and both are accepted as input.
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"css", "CSS"},       {"html", "HTML + CSS"}, {"react", "React"},
    {"leptos", "Leptos"}, {"swiftui", "SwiftUI"},  {"compose", "Compose"},
};
}  // namespace

std::optional<CodeLanguage> dev_code_language_parse(std::string_view text) {
    // "jsx" and "tsx" in any case mean React. Setting bit 0x20 turns an ASCII capital into its
    // small letter, as 'J' (0x4A) into 'j' (0x6A).
    if (text.size() == 3) {
        const char a = static_cast<char>(text[0] | 0x20), s = static_cast<char>(text[1] | 0x20),
                   x = static_cast<char>(text[2] | 0x20);
        if ((a == 'j' || a == 't') && s == 's' && x == 'x') return CodeLanguage::react;
    }
    for (std::size_t i = 0; i < std::size(kLanguages); ++i)
        if (ascii_ieq(text, kLanguages[i].first) || ascii_ieq(text, kLanguages[i].second))
            return static_cast<CodeLanguage>(i);
    return std::nullopt;
}

std::string_view dev_code_language_id(CodeLanguage l) {
    const auto i = static_cast<std::size_t>(l);
    return i < std::size(kLanguages) ? kLanguages[i].first : "css";
}

// The result points into the context's model and lives no longer than it. An explicit reference
// decides alone: if it names a property the model lacks, the answer is null, with no fallback to
// the layer's name.
const PropCodeModel* dev_code_bound_prop(const CodeWriterCtx& ctx, const Node& node, std::string_view field) {
    if (ctx.model == nullptr) return nullptr;
    const TextMap& refs = node.prop_refs();
    auto it = refs.find(std::string(field));
    if (it == refs.end()) {
        // A text no property names stands for its own text property.
        if (field != "characters" || !node.is<TextData>()) return nullptr;
        for (const PropCodeModel& p : ctx.model->props)
            if (!p.text_layer.empty() && p.text_layer == node.name) return &p;
        return nullptr;
    }
    for (const PropCodeModel& p : ctx.model->props)
        if (p.name == it->second) return &p;
    return nullptr;
}

std::vector<NodeId> dev_code_children(const Node& node, const CodeWriterCtx& ctx) {
    std::vector<NodeId> out;
    // The limit is applied before filtering, so hidden and unresolved children use up places too.
    const std::size_t n = std::min(node.children.size(), kCodeChildLimit);
    for (std::size_t i = 0; i < n; ++i) {
        const Node* c = doc_node(*ctx.doc, node.children[i]);
        if (c == nullptr) continue;
        // A hidden child stays when its visibility is bound to a property, since the generated
        // code must be able to show it.
        if (c->visible || dev_code_bound_prop(ctx, *c, "visible") != nullptr) out.push_back(c->id);
    }
    return out;
}

}  // namespace zelto
