// How an instance is written in code (a call of its component with the values that differ from
// the defaults, filled slots inline) and the declaration of a component in each language.
#include <fmt/format.h>

#include <algorithm>

#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/components/comp_structure.hpp"

namespace zelto {

namespace {

// Writes the call that stands for an instance and the declaration such a call refers to.
// dev_instance_usage resolves the component, its model and the instance's values, then writes
// those that differ from the defaults; a filled slot goes through slot_content, which runs the
// layer writer of the language and can lead back here for nested instances.
// dev_code_component_declaration writes the SwiftUI and Compose declarations, with a body that
// chooses between variants, and hands other languages to their own writers. Calls and declarations
// have to agree on parameter names, order and defaults.
std::string unit_indent(CodeLanguage lang, unsigned depth) {
    return std::string(static_cast<std::size_t>(depth) * (lang == CodeLanguage::react ? 2 : 4), ' ');
}

bool same_as_default(const PropCodeModel& p, const Json& value) {
    // Swap values are compared by the id taken from them, other kinds by strict JSON equality. A
    // match keeps the property out of the call, so the declared default applies.
    if (p.kind.tag == PropCodeKindTag::instanceSwap) {
        const auto a = dev_code_swap_id(value), b = dev_code_swap_id(p.default_value);
        return a == b;
    }
    return json_strict_eq(value, p.default_value);
}

std::string slot_content(const Document& doc, NodeId frame_id, CodeLanguage lang, unsigned d, unsigned* budget) {
    const Node* frame = doc_node(doc, frame_id);
    if (frame == nullptr) return {};
    // The slot frame is the root of its own context, without a component model, and just its
    // children are written. The base level restarts at d, so the depth limit does not bound slots
    // nested in slots; the shared budget does.
    const CodeWriterCtx ctx{&doc, frame_id, nullptr, d};
    const std::vector<NodeId> children = dev_code_children(*frame, ctx);
    if (lang == CodeLanguage::react || lang == CodeLanguage::leptos) {
        MarkupWriter w;
        w.lang = lang;
        w.ctx = ctx;
        w.usage_budget = budget;
        // React puts a fragment inside parentheses, which takes two levels, while Leptos has a
        // single view block. For d = 1 the React children are at depth 3, after 6 spaces.
        const unsigned depth = lang == CodeLanguage::react ? d + 2 : d + 1;
        for (NodeId c : children) dev_markup_node(w, c, frame, depth, "");
        if (lang == CodeLanguage::react)
            return fmt::format("(\n{0}<>\n{1}{0}</>\n{2})", unit_indent(lang, d + 1), w.markup, unit_indent(lang, d));
        return fmt::format("|| view! {{\n{}{}}}", w.markup, unit_indent(lang, d));
    }
    std::string text;
    for (NodeId c : children) {
        if (lang == CodeLanguage::swiftui)
            dev_swiftui_node(ctx, c, d + 2, text, {}, budget);
        else
            dev_compose_node(ctx, c, d + 2, text, budget);
    }
    // A Swift slot is declared as an optional AnyView, so the children are grouped into one view
    // and type-erased. A Compose slot is a lambda, for which the braces are enough.
    if (lang == CodeLanguage::swiftui) return fmt::format("AnyView(Group {{\n{}{}}})", text, unit_indent(lang, d + 1));
    return fmt::format("{{\n{}{}}}", text, unit_indent(lang, d + 1));
}

// The directions a layer fills its auto layout parent in; none outside one or placed absolutely.
struct FillAxes {
    bool horizontal = false;
    bool vertical = false;
    // Tells compose_stretch which axis runs along the parent. It is also false when there is no
    // auto layout parent, but then both fill flags are false and it has no effect.
    bool parent_vertical = false;
};

FillAxes fill_axes(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    const Node* parent = n && n->parent ? doc_node(doc, *n->parent) : nullptr;
    // An absolutely placed layer is outside the parent's flow, so its fill settings do not count.
    if (!parent || !parent->layout() || n->child_layout().absolute) return {};
    return {n->child_layout().sizing_h == Sizing::fill, n->child_layout().sizing_v == Sizing::fill,
            parent->layout()->mode == LayoutMode::vertical};
}

// How a layer filling its auto layout parent stretches in Compose: fillMax… across the parent's
// direction, a weight along it; empty for a layer that keeps its size.
std::string compose_stretch(const Document& doc, NodeId id) {
    const FillAxes f = fill_axes(doc, id);
    // In a vertical parent, a child that fills both ways has along and across set and gives
    // Modifier.fillMaxWidth().weight(1f). In a horizontal parent, one that fills only its width
    // gives Modifier.weight(1f).
    const bool along = f.parent_vertical ? f.vertical : f.horizontal;
    const bool across = f.parent_vertical ? f.horizontal : f.vertical;
    std::string m;
    if (across) m += f.parent_vertical ? ".fillMaxWidth()" : ".fillMaxHeight()";
    if (along) m += ".weight(1f)";
    return m.empty() ? m : "Modifier" + m;
}

// The same in SwiftUI: the axes the component's `stretch` takes; empty for a layer that keeps its size.
std::string swiftui_stretch(const Document& doc, NodeId id) {
    const FillAxes f = fill_axes(doc, id);
    if (f.horizontal && f.vertical) return "[.horizontal, .vertical]";
    // Axis.Set is an option set, so a single axis is a complete value without brackets.
    if (f.horizontal) return ".horizontal";
    if (f.vertical) return ".vertical";
    return {};
}

// One argument of a call, held as source text until the language decides between attribute and
// argument syntax.
struct Arg {
    std::string value;
    std::string name;
    // Markup may write the value straight after the equals sign, so it has to bring its own
    // quotes; otherwise it goes in braces.
    bool plain = false;
};

std::string jsx_attr(bool snake, const Arg& a) {
    const std::string name = snake ? dev_code_snake_ident(a.name) : a.name;
    return a.plain ? fmt::format(" {}={}", name, a.value) : fmt::format(" {}={{{}}}", name, a.value);
}

// Each variant of a set with the case of every variant property it has, in the model's order; empty
// for a lone component. Variants whose values repeat an earlier one's, or lack one, are left out.
struct VariantCase {
    NodeId id = 0;
    std::vector<std::string> cases;
};
// Within an entry the cases follow the order of the variant properties in model.props. The switch
// and when writers pair them with those properties by index, so both sides must walk the
// properties in the same order.
std::vector<VariantCase> variant_cases(const Document& doc, const ComponentCodeModel& model, CaseMode mode) {
    std::vector<VariantCase> out;
    const Node* set = model.in_set ? doc_node(doc, model.set) : nullptr;
    if (!set) return out;
    std::vector<const PropCodeModel*> axes;
    for (const PropCodeModel& p : model.props)
        if (p.kind.tag == PropCodeKindTag::variant) axes.push_back(&p);
    if (axes.empty()) return out;
    for (NodeId c : set->children) {
        const Node* v = doc_node(doc, c);
        if (!v || !v->is<ComponentKind>()) continue;
        const auto values = dev_code_variant_values(v->name);
        VariantCase vc{c, {}};
        for (const PropCodeModel* p : axes) {
            std::string value;
            for (const auto& [name, val] : values)
                if (name == p->name) value = val;
            const auto it = std::find(p->kind.options.begin(), p->kind.options.end(), value);
            // A value that is not among the options ends the loop early and leaves cases short,
            // and the size check below then drops the variant.
            if (it == p->kind.options.end()) break;
            // These must be the names the declaration gives its enum cases, so each language uses
            // the same naming function here and there.
            const auto names = mode == CaseMode::swift ? dev_code_case_names(p->kind.options, mode)
                                                       : dev_code_enum_cases(p->kind.options);
            vc.cases.push_back(names.at(static_cast<std::size_t>(it - p->kind.options.begin())));
        }
        if (vc.cases.size() != axes.size()) continue;
        // A repeated combination would make a branch that can never be reached, so the first
        // variant in the set's order wins.
        if (std::any_of(out.begin(), out.end(), [&](const VariantCase& o) { return o.cases == vc.cases; })) continue;
        out.push_back(std::move(vc));
    }
    return out;
}

// The number of value combinations of the model's variant properties.
std::size_t variant_combinations(const ComponentCodeModel& model) {
    // Three sizes and two states give 6. A property without options counts as 1, which keeps it
    // from turning the product into 0.
    std::size_t n = 1;
    for (const PropCodeModel& p : model.props)
        if (p.kind.tag == PropCodeKindTag::variant) n *= std::max<std::size_t>(p.kind.options.size(), 1);
    return n;
}

// A SwiftUI body that draws the variant its properties name: a switch over them, one case a variant.
void swiftui_variant_body(const Document& doc, const ComponentCodeModel& model, std::string& out, unsigned* budget) {
    const std::vector<VariantCase> cases = variant_cases(doc, model, CaseMode::swift);
    // With fewer than two usable variants there is nothing to choose, so the model's own component
    // is drawn directly. Level 2 is the depth inside body.
    if (cases.size() < 2) {
        const CodeWriterCtx ctx{&doc, model.component, &model, 2};
        dev_swiftui_node(ctx, model.component, 2, out, {}, budget);
        return;
    }
    std::vector<std::string> params;
    for (const PropCodeModel& p : model.props)
        if (p.kind.tag == PropCodeKindTag::variant) params.push_back(p.param);
    // A single property needs no tuple: it gives size and .small. Two give (size, state) and
    // (.small, .hover).
    const auto joined = [](const std::vector<std::string>& v, std::string_view prefix) {
        std::string s;
        for (const std::string& e : v) s += (s.empty() ? "" : ", ") + std::string(prefix) + e;
        return v.size() == 1 ? s : "(" + s + ")";
    };
    out += fmt::format("        switch {} {{\n", joined(params, ""));
    for (const VariantCase& c : cases) {
        out += fmt::format("        case {}:\n", joined(c.cases, "."));
        // Each variant is the root of its own context and so brings its own size, but it keeps the
        // shared model, because its bindings refer to the properties declared once for the whole
        // set.
        const CodeWriterCtx ctx{&doc, c.id, &model, 3};
        dev_swiftui_node(ctx, c.id, 3, out, {}, budget);
    }
    // A Swift switch has to be exhaustive. The cases are distinct, so a count below the product
    // means some combination has no variant: with 5 of 6 a default draws the model's own
    // component, with 6 of 6 none is written.
    if (cases.size() < variant_combinations(model)) {
        out += "        default:\n";
        const CodeWriterCtx ctx{&doc, model.component, &model, 3};
        dev_swiftui_node(ctx, model.component, 3, out, {}, budget);
    }
    out += "        }\n";
}

// The same for Compose: a `when` over the properties, one branch a variant.
void compose_variant_body(const Document& doc, const ComponentCodeModel& model, std::string& out, unsigned* budget) {
    const std::vector<VariantCase> cases = variant_cases(doc, model, CaseMode::pascal);
    if (cases.size() < 2) {
        const CodeWriterCtx ctx{&doc, model.component, &model, 1};
        dev_compose_node(ctx, model.component, 1, out, budget);
        return;
    }
    std::vector<const PropCodeModel*> axes;
    for (const PropCodeModel& p : model.props)
        if (p.kind.tag == PropCodeKindTag::variant) axes.push_back(&p);
    out += "    when {\n";
    for (const VariantCase& c : cases) {
        std::string test;
        // A when without a subject takes conditions, so the branch tests each property in turn, as
        // in size == ButtonSize.Small && state == ButtonState.Hover. The component's name is part
        // of the enum's name because the declaration puts these enums at file level.
        for (std::size_t k = 0; k < axes.size(); ++k)
            test += fmt::format("{}{} == {}{}.{}", k ? " && " : "", axes[k]->param, model.type_name, axes[k]->enum_name,
                                c.cases[k]);
        out += fmt::format("        {} -> {{\n", test);
        const CodeWriterCtx ctx{&doc, c.id, &model, 3};
        dev_compose_node(ctx, c.id, 3, out, budget);
        out += "        }\n";
    }
    // Without an else, a combination that has no variant would draw nothing, so it falls back to
    // the model's own component.
    if (cases.size() < variant_combinations(model)) {
        out += "        else -> {\n";
        const CodeWriterCtx ctx{&doc, model.component, &model, 3};
        dev_compose_node(ctx, model.component, 3, out, budget);
        out += "        }\n";
    }
    out += "    }\n";
}

}  // namespace

// Returns nothing when the component, its model or the values can't be resolved. The SwiftUI
// writer then draws the instance from its own layers, so an empty result is a normal outcome for
// callers.
std::optional<std::string> dev_instance_usage(const Document& doc, NodeId id, CodeLanguage lang, unsigned depth,
                                              unsigned* usage_budget) {
    // A caller without a counter gets a fresh one for this call, and the slots nested below it
    // share that one.
    unsigned own_budget = kCodeUsageBudget;
    unsigned* budget = usage_budget ? usage_budget : &own_budget;
    const auto comp = dev_codegen_component_of(doc, id);
    if (!comp) return std::nullopt;
    const auto model = dev_codegen_component_model(doc, *comp);
    if (!model) return std::nullopt;
    const auto values = dev_code_instance_prop_values(doc, id, *model);
    if (!values) return std::nullopt;
    const std::string i = unit_indent(lang, depth);
    // A code link takes the place of the generated call: its template receives the values, and the
    // argument, slot and stretch steps below are skipped.
    if (const CodeLink* link = dev_code_link_of(doc, id, lang))
        return dev_code_template_render(doc, *model, *values, *link, lang, i);
    const auto slots = comp_list_slot_frames(doc, id);
    std::vector<Arg> args;
    // Values are matched to properties by index, and the shorter list sets the end.
    const std::size_t n = std::min(model->props.size(), values->size());
    for (std::size_t k = 0; k < n; ++k) {
        const PropCodeModel& p = model->props[k];
        const Json& v = (*values)[k].second;
        if (p.kind.tag == PropCodeKindTag::slot) {
            // A slot's value is only a flag that it is filled; the content comes from the frame
            // listed under the property's name. An unfilled slot gives no argument and keeps its
            // default.
            if (!(v.is_boolean() && v.get<bool>())) continue;
            const auto frame = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.second == p.name; });
            if (frame == slots.end()) continue;
            // Past the budget a usage leaves its slot content out: slots that hold their own
            // component would otherwise nest without end.
            if (*budget == 0) continue;
            // Spent before descending, so nested usages already see the lower count. The zero
            // check above keeps the unsigned counter from wrapping.
            --*budget;
            args.push_back(Arg{slot_content(doc, frame->first, lang, depth, budget), p.param, false});
            continue;
        }
        if (same_as_default(p, v)) continue;
        std::string lit = dev_code_prop_literal(doc, *model, p, v, lang);
        // A quoted JSX attribute does not interpret backslash escapes, so a literal that contains
        // one, such as an escaped quote, has to go in braces as an expression.
        const bool plain = (p.kind.tag == PropCodeKindTag::text || p.kind.tag == PropCodeKindTag::variant) &&
                           lit.find('\\') == std::string::npos;
        args.push_back(Arg{std::move(lit), p.param, plain});
    }
    if (lang == CodeLanguage::react || lang == CodeLanguage::leptos) {
        std::string attrs;
        for (const Arg& a : args) attrs += jsx_attr(lang == CodeLanguage::leptos, a);
        const std::string name =
            lang == CodeLanguage::leptos ? dev_code_leptos_type_name(model->type_name) : model->type_name;
        return fmt::format("{}<{}{} />\n", i, name, attrs);
    }
    std::string joined;
    // The arguments keep the model's order, which Swift requires because its memberwise
    // initializer takes them in declared order. Compose names its arguments, so there the order is
    // free.
    for (const Arg& a : args) {
        if (!joined.empty()) joined += ", ";
        joined += lang == CodeLanguage::swiftui ? fmt::format("{}: {}", a.name, a.value) : fmt::format("{} = {}", a.name, a.value);
    }
    // An instance that fills its auto layout parent passes the stretch on.
    if (lang == CodeLanguage::compose)
        if (const std::string stretch = compose_stretch(doc, id); !stretch.empty())
            joined += fmt::format("{}modifier = {}", joined.empty() ? "" : ", ", stretch);
    // stretch goes last for the same reason: the declaration places it after the component's own
    // properties.
    if (lang == CodeLanguage::swiftui)
        if (const std::string stretch = swiftui_stretch(doc, id); !stretch.empty())
            joined += fmt::format("{}stretch: {}", joined.empty() ? "" : ", ", stretch);
    return fmt::format("{}{}({})\n", i, model->type_name, joined);
}

std::string dev_code_component_declaration(const Document& doc, const ComponentCodeModel& model, CodeLanguage lang,
                                           unsigned* usage_budget) {
    if (lang == CodeLanguage::leptos) return dev_leptos_component(doc, model, usage_budget);
    // React is the fallback for languages that are neither Leptos, SwiftUI nor Compose.
    if (lang != CodeLanguage::swiftui && lang != CodeLanguage::compose) return dev_react_component(doc, model, usage_budget);
    std::string out;
    if (lang == CodeLanguage::swiftui) {
        out += fmt::format("struct {}: View {{\n", model.type_name);
        for (const PropCodeModel& p : model.props) {
            if (p.kind.tag != PropCodeKindTag::variant) continue;
            out += fmt::format("    enum {}: String, CaseIterable {{\n", p.enum_name);
            // Case names and options run in parallel. The raw value keeps the option's text from
            // the document, whatever the case name had to become.
            const auto cases = dev_code_case_names(p.kind.options, CaseMode::swift);
            for (std::size_t k = 0; k < cases.size(); ++k)
                out += fmt::format("        case {} = {}\n", cases[k], dev_code_string_literal(p.kind.options[k], false));
            out += "    }\n";
        }
        // A var with a default may be left out of the memberwise initializer, which is what lets a
        // usage name just the values that differ.
        for (const PropCodeModel& p : model.props) {
            std::string type, dflt;
            switch (p.kind.tag) {
                case PropCodeKindTag::boolean: type = "Bool"; break;
                case PropCodeKindTag::text: type = "String"; break;
                case PropCodeKindTag::instanceSwap: type = "AnyView"; break;
                case PropCodeKindTag::variant: type = p.enum_name; break;
                case PropCodeKindTag::slot: type = "AnyView?"; break;
            }
            // With nil the body's if let fails, and the slot shows the layers drawn in the
            // component.
            dflt = p.kind.tag == PropCodeKindTag::slot
                       ? "nil"
                       : dev_code_prop_literal(doc, model, p, p.default_value, CodeLanguage::swiftui);
            out += fmt::format("    var {}: {} = {}\n", p.param, type, dflt);
        }
        // The directions a caller stretches the component in, as an auto layout's filling child.
        out += "    var stretch: Axis.Set = []\n\n";
        out += "    var body: some View {\n";
        swiftui_variant_body(doc, model, out, usage_budget);
        out += "    }\n}\n";
        return out;
    }
    // Kotlin enums are written at file level, so the component's name goes in front: Button and
    // Size give ButtonSize. Two components with a Size property would clash otherwise. In SwiftUI
    // the enum is nested in the struct and needs no prefix.
    for (const PropCodeModel& p : model.props) {
        if (p.kind.tag != PropCodeKindTag::variant) continue;
        std::string cases;
        for (const std::string& c : dev_code_enum_cases(p.kind.options)) {
            if (!cases.empty()) cases += ", ";
            cases += c;
        }
        out += fmt::format("enum class {}{} {{ {} }}\n\n", model.type_name, p.enum_name, cases);
    }
    out += fmt::format("@Composable\nfun {}(", model.type_name);
    // Without properties the signature stays on one line. Otherwise each parameter has its own
    // line and a trailing comma, which Kotlin accepts before the closing parenthesis.
    if (model.props.empty()) out += "modifier: Modifier = Modifier";
    if (!model.props.empty()) {
        out += "\n";
        for (const PropCodeModel& p : model.props) {
            std::string type;
            switch (p.kind.tag) {
                case PropCodeKindTag::boolean: type = "Boolean"; break;
                case PropCodeKindTag::text: type = "String"; break;
                case PropCodeKindTag::instanceSwap: type = "@Composable () -> Unit"; break;
                // Has to match the name of the enum class written above and the one tested in
                // compose_variant_body.
                case PropCodeKindTag::variant: type = model.type_name + p.enum_name; break;
                case PropCodeKindTag::slot: type = "(@Composable () -> Unit)?"; break;
            }
            const std::string dflt = p.kind.tag == PropCodeKindTag::slot
                                         ? "null"
                                         : dev_code_prop_literal(doc, model, p, p.default_value, CodeLanguage::compose);
            out += fmt::format("    {}: {} = {},\n", p.param, type, dflt);
        }
        out += "    modifier: Modifier = Modifier,\n";
    }
    out += ") {\n";
    compose_variant_body(doc, model, out, usage_budget);
    out += "}\n";
    return out;
}

}  // namespace zelto
