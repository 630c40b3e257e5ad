// variable.bind and variable.setMode: the binding of a layer field to a variable and the mode a
// layer chooses for a collection. The post-edit pass then writes the values into the layers.
#include <fmt/format.h>

#include <algorithm>

#include "variable.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Ties layer fields to variables and picks the mode a layer uses for a collection, by storing ids
// on the layers: a field key maps to a variable id, a collection id to a mode id. Both commands
// first resolve names and check them against the document as it stands, and only then ask
// ctx.doc() for the one to edit, so a refusal by those checks leaves the layers as they were. For
// binding, component property keys are judged by component_property_refusal and other fields by
// var_field_accepts_type.
constexpr std::string_view kBindComponentProps = "componentProperties/";

// Why the layer can't take the variable at a component property key, or none.
std::optional<std::string> component_property_refusal(const Document& doc, NodeId id, std::string_view name,
                                                      VariableType type) {
    const Node* n = doc_node(doc, id);
    const InstanceKind* inst = n ? n->as<InstanceKind>() : nullptr;
    if (!inst) return fmt::format("{} is not an instance (component properties are bound on instances)", id);
    const Node* main = doc_node(doc, inst->component);
    // Variant properties belong to the component set, the parent of the main component, so they
    // are looked up there before the component's own properties. A name that is an axis is settled
    // here: a string variable passes, whatever its value, and another type is refused.
    if (main && main->parent) {
        const Node* set = doc_node(doc, *main->parent);
        if (set && set->is<ComponentSetKind>()) {
            const auto axes = comp_variant_axes(doc, set->id);
            if (std::any_of(axes.begin(), axes.end(), [&](const VariantAxis& a) { return a.property == name; })) {
                if (type != VariableType::string) return fmt::format("`{}` is a variant property: bind a string variable", name);
                return std::nullopt;
            }
        }
    }
    const ComponentKind* comp = main ? main->as<ComponentKind>() : nullptr;
    // The empty iterator only fills the other branch of the choice. It can't be compared with a
    // real end(), which is why the next line tests `comp` first.
    auto def = comp ? comp->props.find(std::string(name)) : decltype(comp->props.end()){};
    if (!comp || def == comp->props.end()) return fmt::format("the instance has no property named `{}`", name);
    if (std::holds_alternative<PropBoolean>(def->second)) {
        if (type != VariableType::boolean) return fmt::format("`{}` is a boolean property: bind a boolean variable", name);
        return std::nullopt;
    }
    if (std::holds_alternative<PropText>(def->second)) {
        if (type != VariableType::string) return fmt::format("`{}` is a text property: bind a string variable", name);
        return std::nullopt;
    }
    return fmt::format("`{}`: only boolean and text properties can be bound to variables", name);
}

}  // namespace

CmdResult cmd_variable_bind(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.bind";
    auto field = cmd_arg_str(cmd, args, "field");
    if (!field) return std::unexpected(field.error());
    auto targets = ctx.target_ids(cmd, args);
    if (!targets) return std::unexpected(targets.error());
    // A value that is there but isn't text is refused here, so that a mistyped argument can't
    // reach the unbinding branch below.
    const Json* given = cmd_arg_value_opt(args, "variable");
    if (given && !given->is_string())
        return std::unexpected(cmd_error(cmd, "`variable` must be a variable's id or name (null unbinds)"));
    const std::optional<std::string> vtext = cmd_arg_str_opt(args, "variable");
    // Unbinding checks neither the field nor its type. Erasing a key that isn't bound does
    // nothing, so layers without the binding pass unchanged.
    if (!vtext) {
        Document& doc = ctx.doc();
        for (NodeId id : *targets) {
            auto n = doc_node_mut(doc, id);
            if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
            (*n)->bound_mut().erase(*field);
        }
        return cmd_ok();
    }
    const Document& now = *ctx.tab->document;
    const Variable* var = doc_variable_find(*now.variables, *vtext);
    if (!var) return std::unexpected(cmd_error(cmd, "no such variable"));
    // Copied because `var` points into the document as it was before ctx.doc(), which may put a
    // copy in its place.
    const std::string var_id = var->id;
    // The key needs a name after the prefix: `componentProperties/Label` is cut after 20
    // characters to `Label`, while the bare prefix is judged as an ordinary field and not as a
    // property with an empty name.
    const bool component_key = field->size() > kBindComponentProps.size() && field->starts_with(kBindComponentProps);
    // The type is checked on each target before the first write, so one unsuitable layer among
    // five refuses the whole command and the other four keep their bindings.
    for (NodeId id : *targets) {
        if (component_key) {
            if (auto why = component_property_refusal(now, id, std::string_view(*field).substr(kBindComponentProps.size()),
                                                      var->resolvedType))
                return std::unexpected(cmd_error_owned(cmd, std::move(*why)));
        } else if (!var_field_accepts_type(now, id, *field, var->resolvedType)) {
            return std::unexpected(cmd_error_owned(
                cmd, fmt::format("`{}` doesn't take a {} variable", *field, doc_variable_type_name(var->resolvedType))));
        }
    }
    Document& doc = ctx.doc();
    for (NodeId id : *targets) {
        auto n = doc_node_mut(doc, id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        (*n)->bound_mut().insert_or_assign(*field, var_id);
    }
    return cmd_ok();
}

CmdResult cmd_variable_set_mode(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.setMode";
    auto ctext = cmd_arg_str(cmd, args, "collection");
    if (!ctext) return std::unexpected(ctext.error());
    const Variables& vars = *ctx.tab->document->variables;
    auto ci = var_find_collection_index(vars, *ctext);
    if (!ci) return std::unexpected(cmd_error(cmd, "no such collection"));
    const Collection& c = vars.collections[*ci];
    std::optional<std::string> mode;
    // A missing `mode` and a null one differ. Null skips this block and leaves `mode` empty, which
    // removes the layer's choice below; a missing key goes on to cmd_arg_str, to be reported as an
    // absent argument. The key test also comes first so that `args["mode"]` isn't read when it
    // isn't there.
    const bool has_mode_key = args.is_object() && args.contains("mode");
    if (!has_mode_key || !args["mode"].is_null()) {
        auto mtext = cmd_arg_str(cmd, args, "mode");
        if (!mtext) return std::unexpected(mtext.error());
        const Mode* m = var_find_mode(c, *mtext);
        if (!m) return std::unexpected(cmd_error(cmd, "no such mode"));
        mode = m->id;
    }
    const std::string cid = c.id;
    std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    // With no layers to act on, the choice is stored on the tab's current page.
    if (targets.empty()) targets.push_back(ctx.tab->page);
    Document& doc = ctx.doc();
    for (NodeId id : targets) {
        auto n = doc_node_mut(doc, id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        // A layer holds at most one mode for each collection, so a new choice replaces the old
        // one. Erasing the entry puts the layer back on the mode of its parent.
        if (mode) (*n)->var_modes_mut().insert_or_assign(cid, *mode);
        else (*n)->var_modes_mut().erase(cid);
    }
    return cmd_ok();
}

}  // namespace zelto
