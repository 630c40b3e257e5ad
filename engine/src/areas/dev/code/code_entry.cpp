// The one entry of code generation: a layer in one of the six languages.
#include <fmt/format.h>

#include "zelto/engine/code/code_gen.hpp"

namespace zelto {

namespace {

// A "<" in a style block's text would let a value such as a font family end the block.
std::string style_block_safe(std::string css) {
    std::string out;
    // The space after "3c" is part of the CSS escape: it ends the hex digits, so "<b" becomes "\3c
    // b" and the "b" isn't read as a third digit.
    out.reserve(css.size());
    for (char c : css) {
        if (c == '<')
            out += "\\3c ";
        else
            out += c;
    }
    return out;
}

// Tries the sources in a fixed order: a linked snippet, then the component model, then the bare
// layer. A missing layer gives an empty string.
std::string component_dispatch(const Document& doc, NodeId id, CodeLanguage lang, unsigned* budget) {
    const Node* n = doc_node(doc, id);
    if (n == nullptr) return {};
    if (const CodeLink* link = dev_code_link_of(doc, id, lang)) {
        // A link that yields no snippet falls through to the generated code below.
        if (auto snippet = dev_code_connect_snippet(doc, id, lang, *link)) return *snippet;
    }
    std::optional<ComponentCodeModel> model;
    if (const auto comp = dev_codegen_component_of(doc, id)) model = dev_codegen_component_model(doc, *comp);
    if (model) {
        // An instance shows how it is used, then the component it comes from. With no usage the
        // text starts with the blank line alone.
        if (n->is<InstanceKind>()) {
            const std::string usage = dev_instance_usage(doc, id, lang, 0, budget).value_or(std::string());
            return usage + "\n" + dev_code_component_declaration(doc, *model, lang, budget);
        }
        if (n->is<ComponentKind>() || n->is<ComponentSetKind>())
            return dev_code_component_declaration(doc, *model, lang, budget);
    }
    // A layer without a component model is written as a component with no properties, so React and
    // Leptos still get a whole function named after the layer.
    if (lang == CodeLanguage::react || lang == CodeLanguage::leptos) {
        ComponentCodeModel plain;
        plain.type_name = dev_code_type_name(n->name);
        plain.component = id;
        return lang == CodeLanguage::react ? dev_react_component(doc, plain, budget)
                                           : dev_leptos_component(doc, plain, budget);
    }
    std::string out;
    const CodeWriterCtx ctx{&doc, id, nullptr, 0};
    if (lang == CodeLanguage::swiftui)
        dev_swiftui_node(ctx, id, 0, out, {}, budget);
    else
        dev_compose_node(ctx, id, 0, out, budget);
    return out;
}

}  // namespace

std::string dev_code_for_layer(const Document& doc, NodeId id, CodeLanguage lang, EngineCaches* caches) {
    // One budget for the whole call, handed on by pointer so that nested usages and declarations
    // draw on the same count.
    unsigned budget = kCodeUsageBudget;
    switch (lang) {
        case CodeLanguage::react:
        case CodeLanguage::leptos:
        case CodeLanguage::swiftui:
        case CodeLanguage::compose: return component_dispatch(doc, id, lang, &budget);
        case CodeLanguage::css: {
            const Node* n = doc_node(doc, id);
            if (n == nullptr) return {};
            CssVars vars;
            vars.caches = caches;
            // A layer filling its auto layout parent stretches there: a fixed size would stop it.
            bool fill_w = false, fill_h = false;
            // Has to run before the declarations are written, as it sets fill_w and fill_h; inside
            // the format call the order of the arguments would not be fixed.
            const std::string fill = dev_css_fill_in_flow(doc, *n, fill_w, fill_h);
            return fmt::format("/* {} */\n{}{}", dev_code_comment_text(n->name), fill,
                               dev_css_declarations(doc, *n, vars, fill_w, fill_h));
        }
        default: break;
    }
    // HTML has no component model, so the context carries none and the layer itself is the root.
    MarkupWriter w;
    w.css_vars.caches = caches;
    w.lang = CodeLanguage::html;
    w.ctx = CodeWriterCtx{&doc, id, nullptr, 0};
    w.usage_budget = &budget;
    dev_markup_node(w, id, nullptr, 0, "");
    // The root variables are written after the walk because the walk passes w.css_vars to the
    // declarations of each element.
    return fmt::format("{}\n<style>\n{}</style>\n", w.markup, style_block_safe(dev_css_root_vars(w.css_vars) + w.css));
}

}  // namespace zelto
