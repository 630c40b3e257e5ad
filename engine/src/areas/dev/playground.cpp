// component.playground: a component tried with other property values on a scratch engine made on a
// copy of the open document, so the instance is laid out and synchronised as a real one would be
// while nothing of the open document, its selection or its history changes.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "dev_handlers.hpp"
#include "areas/files/file_export.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/code/code_model.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "areas/dev/dev_playground.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

constexpr std::string_view kPlayground = "component.playground";
constexpr double kPlaygroundAt = 1'000'000;
constexpr double kDefaultScale = 2;
constexpr double kMinScale = 0.01;
constexpr double kMaxScale = 16;

CmdError wrong_target() { return cmd_error(kPlayground, "select an instance, a component or a component set"); }

std::optional<NodeId> made_id(const Json& result) {
    if (!result.is_object()) return std::nullopt;
    auto it = result.find("id");
    if (it == result.end()) return std::nullopt;
    return cmd_json_node_id(*it);
}

Json size_json(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// A scratch engine whose one tab holds a copy of an open document. The copy shares every record;
// unlike a newly opened file it is neither prepared again nor fitted to the view, since the preview
// is rendered by its own box: both walk the whole page, which would make a try cost the size of
// the file.
Engine scratch_engine(Document copy) {
    Engine e;
    copy.changed.clear();
    DocTab tab;
    if (copy.current_page && std::find(copy.pages.begin(), copy.pages.end(), *copy.current_page) != copy.pages.end())
        tab.page = *copy.current_page;
    else if (!copy.pages.empty())
        tab.page = copy.pages.front();
    tab.document = doc_share(std::move(copy));
    tab.saved = tab.document;
    engine_add_tab(e, std::move(tab));
    return e;
}

// A copy of an instance on its page, far from every layer, with the texts, paints and visibility it overrides.
std::optional<NodeId> copy_alone(Document& doc, NodeId inst) {
    if (comp_is_inside_instance(doc, inst)) return std::nullopt;  // its layers copy the outer main's
    const auto page = doc_page_of(doc, inst);
    if (!page || *page == inst) return std::nullopt;
    auto copy = doc_duplicate_subtree(doc, inst, *page, std::nullopt);
    if (!copy) return std::nullopt;
    Node* c = doc_node_mut_opt(doc, *copy);
    if (c == nullptr) return std::nullopt;
    c->transform.m[4] = kPlaygroundAt;
    c->transform.m[5] = kPlaygroundAt;
    return *copy;
}

}  // namespace

std::expected<PlaygroundResult, CmdError> dev_component_playground(const Document& doc, NodeId target,
                                                                   const std::optional<Json>& values) {
    const Node* n = doc_node(doc, target);
    if (!n || !(n->is<ComponentKind>() || n->is<ComponentSetKind>() || n->is<InstanceKind>()))
        return std::unexpected(wrong_target());
    NodeId component = target;
    Json props = Json::object();
    if (const auto* inst = n->as<InstanceKind>()) {
        component = inst->component;
        for (const auto& [name, value] : inst->props) props[name] = value.json();
    }
    if (values && values->is_object())
        for (const auto& [name, value] : values->items()) props[name] = value;
    // An instance is tried as it stands, its own texts with it; a component from a new instance of it.
    Document copy = doc;
    const Node* main = doc_node(doc, component);
    const bool has_main = main != nullptr && (main->is<ComponentKind>() || main->is<ComponentSetKind>());
    // 0 while none is made: a layer id is never 0.
    NodeId id = 0;
    if (n->is<InstanceKind>() && has_main)
        if (const std::optional<NodeId> alone = copy_alone(copy, target)) id = *alone;
    Engine scratch = scratch_engine(std::move(copy));
    const TabId only = scratch.tabs().front().id;
    if (id == 0) {
        Json create = Json::object();
        create["component"] = static_cast<std::uint64_t>(component);
        create["x"] = kPlaygroundAt;
        create["y"] = kPlaygroundAt;
        auto made = scratch.execute(only, "instance.create", create);
        if (!made) return std::unexpected(made.error());
        if (const std::optional<NodeId> created = made_id(*made)) id = *created;
    }
    if (id == 0) return std::unexpected(CmdError::message("the playground instance wasn't made"));
    if (!props.empty()) {
        Json set = Json::object();
        set["ids"] = Json::array({static_cast<std::uint64_t>(id)});
        set["properties"] = std::move(props);
        if (auto ok = scratch.execute(only, "instance.setProperties", set); !ok)
            return std::unexpected(cmd_error_owned(kPlayground, cmd_error_fmt(ok.error())));
    }
    const DocTab* tab = scratch.tab_by_id(only);
    if (!tab) return std::unexpected(CmdError::no_document());
    return PlaygroundResult{tab->document, id};
}

std::expected<std::vector<std::uint8_t>, CmdError> file_render_png(const Document& doc, std::span<const NodeId> ids,
                                                                   bool include_box, double scale) {
    ExportSetting setting;
    setting.format = ExportFormat::png;
    setting.includeBoundingBox = include_box;
    // The raster export's own budget, checked before any pixel is allocated.
    if (const auto box = file_export_bounds(doc, ids, setting)) {
        const double w = std::ceil(box->width() * scale);
        const double h = std::ceil(box->height() * scale);
        if (!(w <= kMaxPixmapSide) || !(h <= kMaxPixmapSide))
            return std::unexpected(CmdError::message("render failed (empty or too large)"));
    }
    return file_export_bytes(doc, ids, setting, scale);
}

CmdResult cmd_component_playground(const CmdCtx& ctx, const Json& args) {
    const auto ids = cmd_arg_target_ids(ctx.tab, args);
    if (ids.empty()) return std::unexpected(wrong_target());
    std::optional<Json> values;
    if (const Json* p = cmd_arg_value_opt(args, "properties")) {
        if (!p->is_object()) return std::unexpected(cmd_error(kPlayground, "properties: {name: value}"));
        if (!p->empty()) values = *p;
    }
    CodeLanguage lang = CodeLanguage::react;
    if (auto text = cmd_arg_str_opt(args, "language")) {
        const auto parsed = dev_code_language_parse(*text);
        if (!parsed) return std::unexpected(cmd_error(kPlayground, "language: css|html|react|swiftui|compose"));
        lang = *parsed;
    }
    const DocPtr open = ctx.tab->document;
    auto tried = dev_component_playground(*open, ids.front(), values);
    if (!tried) return std::unexpected(tried.error());
    const Document& doc = *tried->document;
    const Node* inst = doc_node(doc, tried->instance);
    if (!inst) return std::unexpected(CmdError::no_such_node(tried->instance));
    Json out = comp_properties_json(doc, tried->instance);
    if (!out.is_object()) out = Json::object();
    out["language"] = std::string(dev_code_language_id(lang));
    out["code"] = dev_code_for_layer(doc, tried->instance, lang, ctx.engine.context().caches());
    out["width"] = size_json(inst->width);
    out["height"] = size_json(inst->height);
    if (auto path = cmd_arg_str_opt(args, "path")) {
        const double scale = std::clamp(cmd_arg_number_opt(args, "scale").value_or(kDefaultScale), kMinScale, kMaxScale);
        const std::vector<NodeId> one{tried->instance};
        auto png = file_render_png(doc, one, false, scale);
        if (!png) return std::unexpected(png.error());
        if (auto ok = file_write_atomic(*path, *png); !ok) return std::unexpected(CmdError::message(std::move(ok.error())));
        out["path"] = *path;
    }
    return out;
}

}  // namespace zelto
