// The inspect area: code, handoff status, assets and properties of layers for developers. The code
// commands are handled here; the other handlers live with the dev-mode inspection module.
#include <cmath>

#include "core/area_rows.hpp"
#include "areas/dev/dev_handlers.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/code/code_connect.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_parts.hpp"

namespace zelto {

namespace {

constexpr std::string_view kCode = "inspect.code";
constexpr std::string_view kComponentCode = "inspect.componentCode";

// The languages inspect.componentCode accepts. CSS and HTML parse as languages but are turned down
// by this test.
bool is_component_language(CodeLanguage l) {
    return l == CodeLanguage::react || l == CodeLanguage::leptos || l == CodeLanguage::swiftui ||
           l == CodeLanguage::compose;
}

// Checks the arguments first, then generates the code and converts its units last. Only the first
// target id is used.
CmdResult cmd_inspect_code(const CmdCtx& ctx, const Json& args) {
    const auto ids = cmd_arg_target_ids(ctx.tab, args);
    if (ids.empty()) return std::unexpected(cmd_error(kCode, "select a layer"));
    CodeLanguage lang = CodeLanguage::css;
    if (auto text = cmd_arg_str_opt(args, "language")) {
        auto parsed = dev_code_language_parse(*text);
        if (!parsed) return std::unexpected(cmd_error(kCode, "language: css|html|react|leptos|swiftui|compose"));
        lang = *parsed;
    }
    bool rem = false;
    if (const Json* unit = cmd_arg_value_opt(args, "unit")) {
        // A unit that is not a string becomes empty text, which matches neither name and so gets
        // the same error as an unknown unit.
        const std::string u = unit->is_string() ? unit->get<std::string>() : std::string();
        if (ascii_iequal(u, "rem"))
            rem = true;
        else if (!ascii_iequal(u, "px"))
            return std::unexpected(cmd_error(kCode, "unit: px|rem"));
    }
    double root = 16;
    // The root size is read only for rem. With px, a `rootFontSize` is ignored even when it is out
    // of range.
    if (rem) {
        if (auto v = cmd_arg_number_opt(args, "rootFontSize")) root = *v;
        // Written as a negated condition so that NaN, which fails every comparison, is refused
        // along with zero, negative and oversized values.
        if (!(root > 0 && std::isfinite(root) && root <= 1000))
            return std::unexpected(cmd_error(kCode, "rootFontSize: a positive number of pixels (up to 1000)"));
    }
    const Document& doc = *ctx.tab->document;
    if (doc_node(doc, ids.front()) == nullptr) return std::unexpected(cmd_error(kCode, "no such layer"));
    // Reports whether the layer has a code link for the chosen language, so the same layer can be
    // connected in React and not in CSS.
    const bool connected = dev_code_link_of(doc, ids.front(), lang) != nullptr;
    std::string code = dev_code_for_layer(doc, ids.front(), lang, engine_context(ctx.engine).caches());
    // The conversion works on the finished text and is skipped for SwiftUI and Compose, which have
    // no rem unit; for those a rem request is accepted and changes nothing. The root is pixels per
    // rem, so at the default of 16 a length of 24px equals 1.5rem.
    if (rem && !(lang == CodeLanguage::swiftui || lang == CodeLanguage::compose))
        code = dev_css_px_to_rem(code, root);
    Json out = Json::object();
    out["code"] = std::move(code);
    out["language"] = std::string(dev_code_language_id(lang));
    out["connected"] = connected;
    return out;
}

// Describes the component behind the target. The name, properties and definition come from the
// component's model, while the values, usage and code link are looked up for the target itself.
CmdResult cmd_inspect_component_code(const CmdCtx& ctx, const Json& args) {
    const auto ids = cmd_arg_target_ids(ctx.tab, args);
    if (ids.empty()) return std::unexpected(cmd_error(kComponentCode, "select a component or instance"));
    CodeLanguage lang = CodeLanguage::react;
    if (auto text = cmd_arg_str_opt(args, "language")) {
        auto parsed = dev_code_language_parse(*text);
        // An unknown language and a known one without component code share one message.
        if (!parsed || !is_component_language(*parsed))
            return std::unexpected(cmd_error(kComponentCode, "language: react|leptos|swiftui|compose"));
        lang = *parsed;
    }
    const Document& doc = *ctx.tab->document;
    const NodeId target = ids.front();
    std::optional<ComponentCodeModel> model;
    // The model stays empty both when the target leads to no component and when no model can be
    // built for the one found, so a single test below covers both.
    if (const auto comp = dev_codegen_component_of(doc, target)) model = dev_codegen_component_model(doc, *comp);
    if (!model) return std::unexpected(cmd_error(kComponentCode, "not a component, set or instance"));
    // Filled only when the target has property values of its own, as an instance does. It decides
    // whether the properties carry values and whether the reply has a `usage` key.
    const auto values = dev_code_instance_prop_values(doc, target, *model);
    Json out = Json::object();
    out["component"] = Json(static_cast<std::uint64_t>(model->component));
    out["name"] = model->type_name;
    // A component outside a set answers with null, so the key is always there.
    out["set"] = model->in_set ? Json(static_cast<std::uint64_t>(model->set)) : Json(nullptr);
    out["properties"] = dev_code_props_json(*model, values ? &*values : nullptr);
    out["definition"] = dev_code_component_declaration(doc, *model, lang);
    out["language"] = std::string(dev_code_language_id(lang));
    if (values) {
        const auto usage = dev_instance_usage(doc, target, lang, 0);
        // An absent `usage` key means the target has no instance values; a null one means that it
        // has them but no usage text came back.
        out["usage"] = usage ? Json(*usage) : Json(nullptr);
    }
    // Starts as null and becomes an object only when a link exists for this target and language,
    // so readers must test for null first.
    Json connected(nullptr);
    if (const CodeLink* link = dev_code_link_of(doc, target, lang)) {
        connected = Json::object();
        connected["importPath"] = link->import_path;
        connected["name"] = link->name;
        connected["template"] = link->template_;
        connected["import"] = dev_code_connect_import_line(*link, lang);
        // A link can exist without yielding a snippet. Then `code` is null while the import and
        // template are still reported.
        const auto snippet = dev_code_connect_snippet(doc, target, lang, *link);
        connected["code"] = snippet ? Json(*snippet) : Json(nullptr);
    }
    out["connected"] = std::move(connected);
    return out;
}

}  // namespace

// Joins the two handlers above with those declared in dev_handlers.hpp. Both handlers here read
// the open document directly, so their rows leave out the `needs_document = false` that
// readyForDev and properties set.
std::span<const CommandSpec> inspect_rows() {
    static const CommandSpec kRows[] = {
        {"inspect.code", "Code for layer", R"~({id?, language?: css|html|react|leptos|swiftui|compose (default css; html, react and leptos are the whole layer tree; components take their properties as parameters, instances pass their values; a component connected to code (codeConnect.set) gives its import and snippet instead), unit?: px|rem (CSS, HTML, React and Leptos; default px), rootFontSize? (rem: pixels per rem, default 16)} → {code, language, connected})~", cmd_inspect_code, false, {}, 21050},
        {"inspect.readyForDev", "Ready for dev", R"~({status?: readyForDev|completed|any (default readyForDev), page? (page id; default every page)} → {items: [{id, name, page, status}]}  frames and sections by handoff status (set it with `node.set {devStatus}`))~", cmd_inspect_ready_for_dev, false, {.needs_document = false}, 21060},
        {"inspect.assets", "Inspect assets", R"~({ids? (default the selection)} → {assets: [{id, name, kind: export|icon|image, exports}]}  the layers in and under them to hand over as files: those with export settings, icons (small, vector shapes only; SVG) and images (PNG). Export them with `file.exportLayers {assets: true}`)~", cmd_inspect_assets, false, {}, 21070},
        {"inspect.properties", "Inspect properties", R"~({id?, colorFormat?: hex|rgb|css|hsl|hsb (default hex)} → {sections: [{title, rows: [{label, value, color?, token?}]}]}  layout (positions from the frame around the layer), auto layout, typography, fills, strokes and effects, with style and variable names)~", cmd_inspect_properties, false, {.needs_document = false}, 21080},
        {"inspect.componentCode", "Component code", R"~({id? (component, set or instance; default the selection), language?: react|leptos|swiftui|compose (default react)} → {component, name, set, properties: [{name, param, type, default, value? (instances)}], definition, usage? (instances; the connected snippet when the component is connected to code), connected: {importPath, name, template, import, code} | null})~", cmd_inspect_component_code, false, {}, 21090},
    };
    return kRows;
}

}  // namespace zelto
