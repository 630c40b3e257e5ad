// The kit's command layer: running a command for the layer it makes, the style-name registry and
// the page operations.
#include "areas/templates/template_kit.hpp"

#include <cmath>

#include <fmt/format.h>

#include "zelto/engine/command_log.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {

// Runs editing commands on a private engine and turns each result into a status, a layer id or an
// error. Commands pass through `kit_execute`; `kit_run` drops the result's value and
// `kit_run_for_id` reads a layer id from it. The shared state is `style_ids`: `kit_register_style`
// fills it and `kit_resolve_style_names` reads it when layers are made or changed, so a style must
// be registered before a layer names it. `kit_take_document` ends a build by removing the tab,
// after which commands return a no-document error.
TemplateKit::TemplateKit(std::unique_ptr<Engine> e) : engine(std::move(e)) {}
// The moves and the destructor are defaulted here, where `Engine` is a complete type; the header
// only forward-declares it, and `unique_ptr` needs the full type to delete it.
TemplateKit::TemplateKit(TemplateKit&&) noexcept = default;
TemplateKit& TemplateKit::operator=(TemplateKit&&) noexcept = default;
TemplateKit::~TemplateKit() = default;

TemplateKit tpl_kit_new(std::string name, std::shared_ptr<const CommandRegistry> registry) {
    TemplateKit kit(std::make_unique<Engine>(engine_new_with_document(new_empty_document(std::move(name)))));
    engine_context(*kit.engine).registry() = std::move(registry);
    // Nothing undoes a build: each command keeps only the last snapshot, not every version made.
    for (DocTab& tab : kit.engine->tabs()) tab.undo_limit = 1;
    return kit;
}

std::shared_ptr<const CommandRegistry> kit_registry_of(const Engine& e) { return e.context().registry(); }

std::expected<Document, CmdError> kit_take_document(TemplateKit& kit) {
    Engine& e = *kit.engine;
    if (e.tabs().empty()) return std::unexpected(CmdError::no_document());
    DocTab tab = engine_take_tab(e, e.tabs().size() - 1);
    // Only the tab's own reference left: the document moves out instead of being copied.
    tab.undo.clear();
    tab.redo.clear();
    tab.saved.reset();
    return std::move(doc_mut(tab));
}

CmdResult kit_execute(TemplateKit& kit, std::string_view command, const Json& args) {
    // The kit's engine holds the one tab it builds, named; none once the document was taken.
    Engine& e = *kit.engine;
    if (e.tabs().empty()) return std::unexpected(CmdError::no_document());
    CmdResult r = e.execute(e.tabs().front().id, command, args);
    // Trims after failed commands too. With `keep_log` off the log is empty between commands, so
    // `kit_log_entry` has no entry to read.
    if (!kit.keep_log) engine_command_log_trim(e, 0);
    return r;
}

CmdStatus kit_run(TemplateKit& kit, std::string_view command, const Json& args) {
    auto r = kit_execute(kit, command, args);
    if (!r) return std::unexpected(std::move(r.error()));
    return {};
}

std::size_t kit_log_size(const TemplateKit& kit) { return engine_command_log(*kit.engine).size(); }

Json kit_log_entry(const TemplateKit& kit, std::size_t i) {
    const LogEntry& entry = engine_command_log(*kit.engine).at(i);
    return Json{{"args", entry.args.get()}, {"id", entry.id}};
}

// Requires an open tab: the active tab is dereferenced unchecked, so this must not be called once
// `kit_take_document` has removed it.
const Document& kit_document(const TemplateKit& kit) { return *kit.engine->active_tab()->document; }

std::size_t kit_undo_depth(const TemplateKit& kit) { return kit.engine->tabs().empty() ? 0 : kit.engine->tabs().back().undo.size(); }

// On a shared key `b` wins: {"x": 1, "y": 2} with {"x": 5} gives x 5 and y 2. The merge is
// shallow, so a nested object is replaced whole.
Json tpl_merge_props(Json a, Json b) {
    if (!a.is_object() || !b.is_object()) return a;
    for (auto& [k, v] : b.items()) a[k] = std::move(v);
    return a;
}

Json tpl_num(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

KitId kit_run_for_id(TemplateKit& kit, std::string_view command, const Json& args) {
    CmdResult r = kit_execute(kit, command, args);
    if (!r) return std::unexpected(std::move(r.error()));
    if (r->is_object()) {
        if (const auto it = r->find("id"); it != r->end()) {
            if (it->is_number_unsigned()) return it->get<NodeId>();
            // A non-negative id may still be stored as a signed integer, which the unsigned test
            // above misses. A negative one, like a text that does not parse, falls through to the
            // error below.
            if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return it->get<NodeId>();
            if (it->is_string())
                if (auto id = doc_parse_node_id(it->get_ref<const std::string&>())) return *id;
        }
    }
    return std::unexpected(CmdError::message(fmt::format("`{}` made no layer", command)));
}

KitId kit_node_create(TemplateKit& kit, std::string_view type, NodeId parent, Json extra, Json props) {
    Json args = {{"type", type}, {"parent", parent}, {"select", false}, {"props", kit_resolve_style_names(kit, std::move(props))}};
    // Style names are resolved in `props` only. `extra` lands on the top-level arguments, so a
    // "props" key in it would replace all the resolved ones.
    return kit_run_for_id(kit, "node.create", tpl_merge_props(std::move(args), std::move(extra)));
}

CmdStatus tpl_node_set(TemplateKit& kit, NodeId id, const Json& props) {
    return kit_run(kit, "node.set", Json{{"ids", Json::array({id})}, {"props", kit_resolve_style_names(kit, props)}});
}

// A result without a text `id` is ignored silently; the name then stays unregistered, and layers
// using it pass it on as a plain value.
void kit_register_style(TemplateKit& kit, std::string_view name, const Json& result) {
    if (!result.is_object()) return;
    const auto it = result.find("id");
    if (it == result.end() || !it->is_string()) return;
    kit.style_ids.insert_or_assign(std::string(name), it->get<std::string>());
}

Json kit_resolve_style_names(const TemplateKit& kit, Json props) {
    if (!props.is_object()) return props;
    Json out = Json::object();
    for (auto& [key, value] : props.items()) {
        const std::string* id = nullptr;
        if (value.is_string())
            if (const auto it = kit.style_ids.find(value.get_ref<const std::string&>()); it != kit.style_ids.end())
                id = &it->second;
        // Both the key and the value decide. A `fill` of "Surface/Card", once registered, becomes
        // `fillStyle` with its id; "#E2574C" matches no style and stays a `fill`; a `name` that
        // equals a style's name is copied as it is.
        if (id && key == "textStyle")
            out["textStyle"] = *id;
        else if (id && key == "fill")
            out["fillStyle"] = *id;
        else if (id && key == "stroke")
            out["strokeStyle"] = *id;
        else
            out[key] = std::move(value);
    }
    return out;
}

CmdStatus tpl_rename_page(TemplateKit& kit, std::string_view name) { return kit_run(kit, "page.rename", Json{{"name", name}}); }

CmdStatus tpl_select_page(TemplateKit& kit, NodeId page) { return kit_run(kit, "page.select", Json{{"id", page}}); }

KitId tpl_add_page(TemplateKit& kit, std::string_view name) {
    if (auto r = kit_run(kit, "page.add", Json{{"name", name}}); !r) return std::unexpected(std::move(r.error()));
    return kit_current_page(kit);
}

KitId kit_current_page(const TemplateKit& kit) {
    const DocTab* tab = kit.engine->active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    return tab->page;
}

}  // namespace zelto
