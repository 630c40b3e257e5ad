// Element markup: one <div> (a <p> for text) per layer with one CSS class and rule each, bindings
// to the component's properties as expressions, nested instances as usages; and the component
// body of React and Leptos files with the other variants' differences as override rules.
#include <fmt/format.h>

#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "zelto/engine/code/code_gen.hpp"
#include "areas/dev/dev_routines.hpp"

namespace zelto {

namespace {

// Two spaces a level for React and four for the others: depth 3 gives 6 or 12.
std::string indent(CodeLanguage lang, unsigned depth) {
    return std::string(static_cast<std::size_t>(depth) * (lang == CodeLanguage::react ? 2 : 4), ' ');
}

// The parameter a binding of the layer's field uses in this run's language, or none.
std::optional<std::string> bound_param(const MarkupWriter& w, const Node& n, std::string_view field) {
    // An HTML run has no parameters to refer to, so its layers are written with their own values.
    if (w.lang == CodeLanguage::html) return std::nullopt;
    const PropCodeModel* p = dev_code_bound_prop(w.ctx, n, field);
    if (p == nullptr) return std::nullopt;
    // The same conversion names the parameters in dev_leptos_component; the two must agree or the
    // markup would use an undeclared name.
    return w.lang == CodeLanguage::leptos ? dev_code_snake_ident(p->param) : p->param;
}

// Keeps the rule twice: as indented text in w.css, and unindented in w.rules under the layer's
// path, where dev_markup_component_body compares a variant's rules with the main ones.
void css_rule(MarkupWriter& w, const std::string& path, const std::string& cls, std::string decls) {
    w.css += ".";
    w.css += cls;
    w.css += " {\n";
    std::size_t start = 0;
    while (start < decls.size()) {
        std::size_t end = decls.find('\n', start);
        if (end == std::string::npos) end = decls.size();
        std::string_view line(decls.data() + start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        w.css += "  ";
        w.css += line;
        w.css += '\n';
        start = end + 1;
    }
    w.css += "}\n";
    // Moved last, as the loop's line views point into decls.
    w.rules.push_back(CssRule{path, cls, std::move(decls)});
}

// Escapes a layer's text for the language and turns its line breaks into elements. HTML gets the
// full text, the component languages what dev_code_text_prefix keeps.
std::string text_content(CodeLanguage lang, std::string_view chars) {
    std::string out;
    if (lang == CodeLanguage::html) {
        for (char c : chars) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '\n': out += "<br>"; break;
                default: out += c;
            }
        }
        return out;
    }
    const std::string cut = dev_code_text_prefix(chars);
    if (lang == CodeLanguage::leptos) {
        // Each line becomes a string literal of its own with a break between: "a", newline, "b"
        // gives two literals around one <br/>. Empty text still gives one empty literal.
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = cut.find('\n', start);
            out += dev_code_leptos_string(std::string_view(cut).substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos) break;
            out += "<br/>";
            start = end + 1;
        }
        return out;
    }
    // In JSX a bare brace would open or close an expression, so it is written as an expression
    // holding that brace as a string.
    for (char c : cut) {
        switch (c) {
            case '\r': break;
            case '\n': out += "<br />"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '{': out += "{\"{\"}"; break;
            case '}': out += "{\"}\"}"; break;
            default: out += c;
        }
    }
    return out;
}

// Writes one layer and, through dev_markup_node, those below it. The position goes into s first;
// then an instance leaves early as a usage, a text as a <p>, and the rest become a <div> with
// children.
void markup_element(MarkupWriter& w, const Node& n, const Node* parent, unsigned d, const std::string& path) {
    const Document& doc = *w.ctx.doc;
    const bool is_root = n.id == w.ctx.root;
    // Taken and cleared at once, so the reserved class can go to the first element of a run and to
    // none after it.
    const bool reserved = std::exchange(w.has_reserved_root_class, false);
    // A wrapper placing an instance gets a class of its own: the component's own class, which its
    // declaration styles, would give the wrapper the component's padding and fill a second time.
    const bool placed_usage = w.lang != CodeLanguage::html && n.is<InstanceKind>() && !is_root;
    bool fill_w = false, fill_h = false;
    std::string cls;
    // The reserved name is still recorded as used, so a descendant with the same name gets another
    // class.
    if (reserved && is_root) {
        cls = std::move(w.reserved_root_class);
        w.used_classes.add(cls);
    } else {
        const std::string role = n.is<TextData>() ? dev_code_text_role(n.name, n.as<TextData>()->characters) : n.name;
        cls = dev_css_class_name(placed_usage ? role + " place" : role, w.used_classes);
    }
    const std::string_view attr = w.lang == CodeLanguage::react ? "className" : "class";
    const std::string i = indent(w.lang, d);
    std::string s;
    bool in_flow = false;
    // The root is the box that absolutely placed children are measured from, so it needs a
    // position of its own.
    if (is_root) {
        s = "position: relative;\n";
    } else if (parent != nullptr && parent->layout() && !n.child_layout().absolute) {
        in_flow = true;
        s += dev_css_fill_in_flow(doc, n, fill_w, fill_h);
    } else {
        // Outside auto layout a layer is placed by its transform's translation, the point where
        // its own top left corner lands. That is why a rotation below turns about 0 0 and not
        // about CSS's default, the centre.
        s = fmt::format("position: absolute;\nleft: {}px;\ntop: {}px;\n", dev_code_number(n.transform.e()),
                        dev_code_number(n.transform.f()));
        const double r = dev_code_rotation_degrees(n.transform);
        // Angles up to a hundredth of a degree count as unturned, so rounding noise adds no
        // transform.
        if (std::fabs(r) > 0.01)
            s += fmt::format("transform: rotate({}deg);\ntransform-origin: 0 0;\n", dev_code_number(-r));
    }
    if (placed_usage) {
        // With nothing to say about position the usage stands alone at this depth; otherwise it
        // goes one level deeper, inside a wrapper. An instance in the flow that doesn't fill gives
        // an empty s.
        const unsigned d2 = s.empty() ? d : d + 1;
        std::optional<std::string> usage;
        // An instance bound to a swap property shows the parameter in place of a fixed component:
        // {icon} in React, {icon.run()} in Leptos for a parameter called icon.
        if (auto p = bound_param(w, n, "mainComponent"))
            usage = fmt::format("{}{{{}{}}}\n", indent(w.lang, d2), *p, w.lang == CodeLanguage::leptos ? ".run()" : "");
        else
            usage = dev_instance_usage(doc, n.id, w.lang, d2, w.usage_budget);
        // Without a usage the instance is drawn below like an ordinary layer, from its own
        // children.
        if (usage) {
            if (s.empty()) {
                w.markup += *usage;
            } else {
                w.markup += fmt::format("{}<div {}=\"{}\">\n{}{}</div>\n", i, attr, cls, *usage, i);
                css_rule(w, path, cls, std::move(s));
                // The component's root has its own size, which the wrapper's stretch leaves alone.
                std::string fill;
                if (fill_w) fill += "width: 100%;\n";
                if (fill_h) fill += "height: 100%;\n";
                // Paths of children end in "#" and a number, so "/>" keys this second rule apart
                // from them. Variants then compare it like the rule of a layer.
                if (!fill.empty()) css_rule(w, path + "/>", cls + " > *", std::move(fill));
            }
            return;
        }
    }
    const TextData* text = n.as<TextData>();
    bool skip_w = fill_w, skip_h = fill_h;
    // An auto layout or text that hugs its content takes its size from that content; a written
    // width or height would freeze it when a property changes the text.
    if (n.layout() || text) {
        skip_w = skip_w || n.child_layout().sizing_h == Sizing::hug;
        skip_h = skip_h || n.child_layout().sizing_v == Sizing::hug;
    }
    std::string decls = dev_css_declarations(doc, n, w.css_vars, skip_w, skip_h);
    // Children of a layer without auto layout are placed absolutely. In the flow this layer has no
    // position yet, so without this line they would be measured from an ancestor.
    if (!n.layout() && !is_root && !n.children.empty() && in_flow) decls += "position: relative;\n";
    css_rule(w, path, cls, s + decls);
    const std::string extra = is_root ? w.root_attrs : std::string();
    if (text != nullptr) {
        std::string content;
        // The Leptos parameter is an owned String; it is cloned because several layers may be
        // bound to it and the first use would otherwise move it away.
        if (auto p = bound_param(w, n, "characters"))
            content = w.lang == CodeLanguage::leptos ? "{" + *p + ".clone()}" : "{" + *p + "}";
        else
            content = text_content(w.lang, text->characters);
        w.markup += fmt::format("{}<p {}=\"{}\"{}>{}</p>\n", i, attr, cls, extra, content);
        return;
    }
    const std::string start = fmt::format("{}<div {}=\"{}\"{}>", i, attr, cls, extra);
    const std::vector<NodeId> children = dev_code_children(n, w.ctx);
    const auto slot = bound_param(w, n, "slot");
    // With no children of its own a slot has no fallback: React shows the parameter, and Leptos
    // runs the view function if there is one.
    if (children.empty()) {
        if (!slot)
            w.markup += start + "</div>\n";
        else if (w.lang == CodeLanguage::react)
            w.markup += start + "{" + *slot + "}</div>\n";
        else
            w.markup += start + "{" + *slot + ".as_ref().map(|c| c.run())}</div>\n";
        return;
    }
    // Stops the recursion on very deep trees. Depth is counted from the level the run started at,
    // so the limit is the same for a bare layer and for a component body that starts at level 2.
    if (d > w.ctx.base_level + kCodeDepthLimit) {
        w.markup += start + "</div>\n";
        return;
    }
    w.markup += start + "\n";
    const std::string i1 = indent(w.lang, d + 1), i2 = indent(w.lang, d + 2);
    unsigned child_depth = d + 1;
    // A slot with children keeps them as the default, shown when the caller passes nothing. React
    // opens the expression and a fragment, so the children go two levels deeper than usual; the
    // Leptos match adds one.
    if (slot) {
        if (w.lang == CodeLanguage::react) {
            w.markup += fmt::format("{}{{{} ?? (\n{}<>\n", i1, *slot, i2);
            child_depth = d + 3;
        } else {
            w.markup += fmt::format("{}{{match &{} {{ Some(c) => c.run(), None => view! {{\n", i1, *slot);
            child_depth = d + 2;
        }
    }
    // Counts the children of each name so far to build paths that tell twins apart: two layers
    // called Icon become "/Icon#0" and "/Icon#1". Paths use names, not ids, so that a layer can be
    // matched with its counterpart in another variant.
    std::unordered_map<std::string, unsigned> seen;
    for (NodeId c : children) {
        const Node* child = doc_node(doc, c);
        if (child == nullptr) continue;
        unsigned& k = seen[child->name];
        dev_markup_node(w, c, &n, child_depth, fmt::format("{}/{}#{}", path, child->name, k));
        ++k;
    }
    // Closes what was opened before the children; the two blocks have to be changed together. In
    // Leptos into_any lets both arms of the match have one type.
    if (slot) {
        if (w.lang == CodeLanguage::react)
            w.markup += fmt::format("{}</>\n{})}}\n", i2, i1);
        else
            w.markup += i1 + "}.into_any() }}\n";
    }
    w.markup += i + "</div>\n";
}

}  // namespace

// Entry for one layer of the walk; it adds the condition for a bound visibility and leaves the
// element to markup_element.
void dev_markup_node(MarkupWriter& w, NodeId id, const Node* parent, unsigned depth, const std::string& path) {
    const Node* n = doc_node(*w.ctx.doc, id);
    if (n == nullptr) return;
    // The root is exempt: it is the component itself, and the body needs an element there.
    if (n->id != w.ctx.root) {
        if (auto p = bound_param(w, *n, "visible")) {
            const std::string i = indent(w.lang, depth);
            if (w.lang == CodeLanguage::react)
                w.markup += fmt::format("{}{{{} && (\n", i, *p);
            else
                w.markup += fmt::format("{}{{{}.then(|| view! {{\n", i, *p);
            // One level deeper because of the condition around it. The path stays the same, so the
            // binding does not affect how rules are matched between variants.
            markup_element(w, *n, parent, depth + 1, path);
            w.markup += i + (w.lang == CodeLanguage::react ? ")}\n" : "})}\n");
            return;
        }
    }
    markup_element(w, *n, parent, depth, path);
}

// Writes the main component once for markup and CSS, then walks the other variants of its set for
// their rules alone and keeps the lines that differ as overrides chosen by data attributes.
ComponentBody dev_markup_component_body(const Document& doc, const ComponentCodeModel& model, CodeLanguage lang,
                                        unsigned* usage_budget) {
    ComponentBody out;
    const Node* comp = doc_node(doc, model.component);
    const Node* set = model.in_set ? doc_node(doc, model.set) : nullptr;
    {
        // In a set the class comes from the set's name, so it stands for the component and not for
        // one variant. The name set is new, so no earlier name can alter it.
        CodeNameSet fresh;
        out.root_class = dev_css_class_name(set ? set->name : comp ? comp->name : std::string(), fresh);
    }
    std::vector<const PropCodeModel*> variant_props;
    std::vector<std::string> data_attrs;
    std::string root_attrs;
    for (const PropCodeModel& p : model.props) {
        if (p.kind.tag != PropCodeKindTag::variant) continue;
        CodeNameSet fresh;
        data_attrs.push_back("data-" + dev_css_class_name(p.name, fresh));
        variant_props.push_back(&p);
        // A Leptos variant is an enum, and its as_str gives back the option's name; in React the
        // parameter already is that string.
        if (lang == CodeLanguage::leptos)
            root_attrs += fmt::format(" {}={{{}.as_str()}}", data_attrs.back(), dev_code_snake_ident(p.param));
        else
            root_attrs += fmt::format(" {}={{{}}}", data_attrs.back(), p.param);
    }
    // Used when the caller brings no budget. Either way the main run and the variant runs draw on
    // one count.
    unsigned own_budget = kCodeUsageBudget;
    unsigned& budget = usage_budget ? *usage_budget : own_budget;
    MarkupWriter main;
    main.lang = lang;
    // Level 2 is where the body sits in both files: four spaces inside React's `return (`, eight
    // inside Leptos's `view! {`.
    main.ctx = CodeWriterCtx{&doc, model.component, &model, 2};
    main.has_reserved_root_class = true;
    main.reserved_root_class = out.root_class;
    main.root_attrs = root_attrs;
    main.usage_budget = &budget;
    dev_markup_node(main, model.component, nullptr, 2, "");
    std::string overrides;
    if (set != nullptr) {
        std::unordered_map<std::string, std::size_t> main_by_path;
        // try_emplace keeps the first rule should a path occur twice.
        for (std::size_t r = 0; r < main.rules.size(); ++r) main_by_path.try_emplace(main.rules[r].path, r);
        // The declaration lines of a main rule, split once and reused by later variants. The views
        // point into main.rules, which must not change while this map is in use.
        std::unordered_map<std::size_t, std::unordered_set<std::string_view>> main_lines;
        std::size_t done = 0;
        for (NodeId v : set->children) {
            // At most 64 variants are compared, to bound the work on large sets. The main
            // component, missing nodes and other kinds of layer don't count.
            if (done >= 64) break;
            if (v == model.component) continue;
            const Node* variant = doc_node(doc, v);
            if (variant == nullptr || !variant->is<ComponentKind>()) continue;
            ++done;
            // Builds the condition that selects this variant on the root: a property with
            // attribute data-size and the value Large adds [data-size="Large"]. Conditions stand
            // side by side, so they must hold together.
            const auto values = dev_code_variant_values(variant->name);
            std::string suffix;
            for (std::size_t k = 0; k < variant_props.size(); ++k) {
                for (const auto& [key, value] : values) {
                    if (key != variant_props[k]->name) continue;
                    std::string clean;
                    // A quote would end the selector's string and a backslash would start an
                    // escape, so both are left out.
                    for (char c : value)
                        if (c != '"' && c != '\\') clean += c;
                    suffix += fmt::format("[{}=\"{}\"]", data_attrs[k], clean);
                    break;
                }
            }
            // Walks the variant as a root of its own. Its markup is dropped and its rules are
            // read, so the root attributes are not set here.
            MarkupWriter run;
            run.lang = lang;
            run.ctx = CodeWriterCtx{&doc, v, &model, 2};
            run.has_reserved_root_class = true;
            run.reserved_root_class = out.root_class;
            run.usage_budget = &budget;
            dev_markup_node(run, v, nullptr, 2, "");
            for (const CssRule& rule : run.rules) {
                auto m = main_by_path.find(rule.path);
                // A layer with no counterpart in the main markup has no element to style.
                if (m == main_by_path.end()) continue;
                // The main rule supplies the class name, since that is the one the written markup
                // carries.
                const CssRule& base = main.rules[m->second];
                auto [lines_it, fresh] = main_lines.try_emplace(m->second);
                if (fresh) {
                    std::string_view all = base.declarations;
                    for (std::size_t a = 0; a < all.size();) {
                        std::size_t e = all.find('\n', a);
                        if (e == std::string_view::npos) e = all.size();
                        lines_it->second.insert(all.substr(a, e - a));
                        a = e + 1;
                    }
                }
                std::string body;
                std::string_view all = rule.declarations;
                for (std::size_t a = 0; a < all.size();) {
                    std::size_t e = all.find('\n', a);
                    if (e == std::string_view::npos) e = all.size();
                    const std::string_view line = all.substr(a, e - a);
                    // Keeps a line if the main rule lacks that exact text. With "width: 80px;" and
                    // "color: red;" in the main rule and "width: 96px;" and "color: red;" in the
                    // variant, just the new width is written.
                    if (!lines_it->second.contains(line)) body += fmt::format("  {}\n", line);
                    a = e + 1;
                }
                if (body.empty()) continue;
                // The root carries the attributes itself, so its condition is attached to its
                // class; other layers are reached as descendants, as in
                // `.button[data-size="Large"] .label`.
                const std::string selector = rule.path.empty()
                                                 ? fmt::format(".{}{}", out.root_class, suffix)
                                                 : fmt::format(".{}{} .{}", out.root_class, suffix, base.class_name);
                overrides += fmt::format("{} {{\n{}}}\n", selector, body);
            }
        }
    }
    // The overrides come after the main rules they change, and their attribute conditions also
    // make them more specific.
    out.css = dev_css_root_vars(main.css_vars) + main.css + overrides;
    out.markup = std::move(main.markup);
    return out;
}

// Returns the flex declarations for a child that fills its auto layout parent, and reports which
// sizes must not be written. The early return leaves both flags untouched, so callers start them
// at false.
std::string dev_css_fill_in_flow(const Document& doc, const Node& n, bool& fill_w, bool& fill_h) {
    const Node* parent = n.parent ? doc_node(doc, *n.parent) : nullptr;
    if (parent == nullptr || !parent->layout() || n.child_layout().absolute) return {};
    // Filling along the parent's direction becomes flex growth, across it a stretch. In a vertical
    // parent a child with sizing_h fill and sizing_v hug gets "align-self: stretch;" and fill_w
    // alone.
    const bool vertical = parent->layout()->mode == LayoutMode::vertical;
    const Sizing main = vertical ? n.child_layout().sizing_v : n.child_layout().sizing_h;
    const Sizing cross = vertical ? n.child_layout().sizing_h : n.child_layout().sizing_v;
    std::string s;
    if (main == Sizing::fill) s += "flex: 1 1 0;\n";
    if (cross == Sizing::fill) s += "align-self: stretch;\n";
    // The flags follow width and height, not the parent's direction, because that is how the
    // declarations skip them.
    fill_w = n.child_layout().sizing_h == Sizing::fill;
    fill_h = n.child_layout().sizing_v == Sizing::fill;
    return s;
}

namespace {

// The imports of the components the markup uses: each instance's component in the tree (not inside another
// instance, whose layers are its own component's) whose tag the markup holds, from its code link when it has
// one, else from a file of its own name beside this one; sorted, each once.
std::string component_imports(const Document& doc, const ComponentCodeModel& model, const std::string& markup,
                              CodeLanguage lang) {
    std::set<std::string> lines;
    std::unordered_map<NodeId, bool> seen;
    // Starts at the set when there is one, so instances in any variant are met; the tag test below
    // drops those the markup doesn't use.
    std::vector<NodeId> stack{model.in_set ? model.set : model.component};
    // The count bounds the walk on huge trees; instances beyond it add no import.
    for (std::size_t visited = 0; !stack.empty() && visited < 20000; ++visited) {
        const Node* n = doc_node(doc, stack.back());
        stack.pop_back();
        if (n == nullptr) continue;
        if (!n->is<InstanceKind>()) {
            stack.insert(stack.end(), n->children.begin(), n->children.end());
            continue;
        }
        const auto comp = dev_codegen_component_of(doc, n->id);
        // A component is looked at once, however many instances it has.
        if (!comp || !seen.emplace(*comp, true).second) continue;
        const auto used = dev_codegen_component_model(doc, *comp);
        // A file must not import the component it declares.
        if (!used || used->type_name == model.type_name) continue;
        const std::string tag = lang == CodeLanguage::leptos ? dev_code_leptos_type_name(used->type_name) : used->type_name;
        // The character after the tag is part of the test, or <Icon would also be found in
        // <IconButton. A usage that became a linked snippet with another tag is not matched here.
        if (markup.find("<" + tag + " ") == std::string::npos && markup.find("<" + tag + ">") == std::string::npos) continue;
        if (const CodeLink* link = dev_code_link_of(doc, n->id, lang)) {
            // A link may give no import line; then none is written, and the local file below isn't
            // used in its place.
            if (std::string line = dev_code_connect_import_line(*link, lang); !line.empty()) lines.insert(std::move(line));
            continue;
        }
        // Unlinked components are expected beside this file: tag Card gives `import { Card } from
        // "./Card";` in React.
        if (lang == CodeLanguage::leptos)
            lines.insert(fmt::format("use super::{}::{};", dev_code_snake_ident(tag), tag));
        else
            lines.insert(fmt::format("import {{ {0} }} from \"./{0}\";", tag));
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace

std::string dev_react_component(const Document& doc, const ComponentCodeModel& model, unsigned* usage_budget) {
    // The body comes first because the imports are chosen by the tags found in its markup.
    const ComponentBody body = dev_markup_component_body(doc, model, CodeLanguage::react, usage_budget);
    std::string out = component_imports(doc, model, body.markup, CodeLanguage::react);
    // The same root class names the stylesheet here and in the comment that heads the CSS at the
    // end; the two must match.
    out += fmt::format("import \"./{}.css\";\n\n", body.root_class);
    if (!model.props.empty()) {
        out += fmt::format("export interface {}Props {{\n", model.type_name);
        // Properties are optional in the interface, since the parameter list supplies defaults and
        // a slot may be left out.
        for (const PropCodeModel& p : model.props) {
            std::string type;
            switch (p.kind.tag) {
                case PropCodeKindTag::boolean: type = "boolean"; break;
                case PropCodeKindTag::text: type = "string"; break;
                // The type is a union of the option names as strings, so a wrong name fails to
                // compile; with no options it widens to string.
                case PropCodeKindTag::variant:
                    for (const std::string& o : p.kind.options) {
                        if (!type.empty()) type += " | ";
                        type += dev_code_js_string(o);
                    }
                    if (type.empty()) type = "string";
                    break;
                default: type = "React.ReactNode";
            }
            out += fmt::format("  {}?: {};\n", p.param, type);
        }
        out += "}\n\n";
        std::string params;
        for (const std::string& e : dev_react_prop_params(doc, model)) params += fmt::format("  {},\n", e);
        out += fmt::format("export function {0}({{\n{1}}}: {0}Props) {{\n", model.type_name, params);
    } else {
        out += fmt::format("export function {}() {{\n", model.type_name);
    }
    out += fmt::format("  return (\n{}  );\n}}\n\n/* {}.css */\n{}", body.markup, body.root_class, body.css);
    return out;
}

// Writes the Leptos file in the order imports, one enum per variant property, the component
// function, then the CSS as a comment heading and text.
std::string dev_leptos_component(const Document& doc, const ComponentCodeModel& model, unsigned* usage_budget) {
    const ComponentBody body = dev_markup_component_body(doc, model, CodeLanguage::leptos, usage_budget);
    std::string out = "use leptos::prelude::*;\n" + component_imports(doc, model, body.markup, CodeLanguage::leptos) + "\n";
    for (const PropCodeModel& p : model.props) {
        if (p.kind.tag != PropCodeKindTag::variant) continue;
        const std::string e = dev_code_leptos_enum_name(model.type_name, p);
        const auto cases = dev_code_enum_cases(p.kind.options);
        // Stays 0 when the default is missing or not an option, so the first case is marked. The
        // derived Default needs one marked case, and the `optional` property below relies on it.
        std::size_t dflt = 0;
        if (p.default_value.is_string()) {
            for (std::size_t k = 0; k < p.kind.options.size(); ++k)
                if (p.kind.options[k] == p.default_value.get_ref<const std::string&>()) {
                    dflt = k;
                    break;
                }
        }
        out += fmt::format("#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]\npub enum {} {{\n", e);
        for (std::size_t k = 0; k < cases.size(); ++k)
            out += fmt::format("{}    {},\n", k == dflt ? "    #[default]\n" : "", cases[k]);
        out += fmt::format(
            "}}\n\nimpl {} {{\n    /// The variant's name, as its `data-*` attribute.\n    pub fn as_str(self) -> &'static "
            "str {{\n        match self {{\n",
            e);
        // as_str returns the option's own name and not the case name, because the data attributes
        // carry it and the override selectors are written with it.
        for (std::size_t k = 0; k < cases.size() && k < p.kind.options.size(); ++k)
            out += fmt::format("            Self::{} => {},\n", cases[k],
                               dev_code_leptos_string(dev_code_text_prefix(p.kind.options[k])));
        out += "        }\n    }\n}\n\n";
    }
    out += fmt::format("#[component]\npub fn {}(", dev_code_leptos_type_name(model.type_name));
    if (!model.props.empty()) {
        out += '\n';
        for (const PropCodeModel& p : model.props) {
            // Used by text, instance-swap and boolean properties; a variant takes its enum's
            // default and a slot starts as None.
            const std::string lit = dev_code_prop_literal(doc, model, p, p.default_value, CodeLanguage::leptos);
            std::string attr, type;
            switch (p.kind.tag) {
                // `into` lets a caller pass a plain string literal for the String parameter; the
                // default has to be converted by hand.
                case PropCodeKindTag::text: attr = "into, default = " + lit + ".to_string()", type = "String"; break;
                case PropCodeKindTag::instanceSwap: attr = "into, default = (" + lit + ").into()", type = "ViewFn"; break;
                case PropCodeKindTag::variant:
                    attr = "optional", type = dev_code_leptos_enum_name(model.type_name, p);
                    break;
                // An Option, so that the markup can tell a slot left out from one given and show
                // the layer's own children for the former.
                case PropCodeKindTag::slot: attr = "optional, into", type = "Option<ViewFn>"; break;
                case PropCodeKindTag::boolean: attr = "default = " + lit, type = "bool"; break;
            }
            out += fmt::format("    #[prop({})] {}: {},\n", attr, dev_code_snake_ident(p.param), type);
        }
    }
    // The markup already carries its indentation from level 2, so it is put between the braces as
    // it is.
    out += fmt::format(") -> impl IntoView {{\n    view! {{\n{}    }}\n}}\n\n/* {}.css */\n{}", body.markup,
                       body.root_class, body.css);
    return out;
}

}  // namespace zelto
