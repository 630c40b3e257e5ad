// The template area: `template.list`, and `file.newFromTemplate`, whose row the file area lists.
#include "areas/templates/template.hpp"

#include "core/area_rows.hpp"

#include "areas/edit/page.hpp"
#include "areas/files/file_tabs.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args.hpp"
#include "areas/templates/template_kit.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/templates/templates.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

namespace {

// Upper limit, in characters, on a caller's document name; a longer one is cut to fit, not
// refused.
constexpr std::size_t kNameMaxChars = 200;

}  // namespace

std::span<const CommandSpec> template_rows() {
    static const CommandSpec kRows[] = {
        {"template.list", "List templates", R"~({}  the starter templates: [{id, name, description, kind (app|website|kit|media), size}])~", cmd_template_list, false, {.needs_document = false}, 27060},
    };
    return kRows;
}

CmdResult cmd_template_list(const CmdCtx&, const Json&) { return template_list_all_json(); }

CmdResult cmd_file_new_from_template(const CmdCtx& ctx, const Json& args) {
    // With no `template` key nothing is opened: the call pushes the `home.templates` effect and
    // succeeds with the list, so a caller must look for `templates` in the reply to tell the two
    // outcomes apart.
    if (!args.is_object() || !args.contains("template")) {
        engine_push_effect(ctx.engine, "home.templates", Json::object());
        return Json{{"templates", template_list_all_json()}};
    }
    const Json& asked = args["template"];
    // A `template` that is not a string gives the same null entry as an unknown id, so both end in
    // the one error below.
    const TemplateEntry* entry = asked.is_string() ? template_by_id(asked.get_ref<const std::string&>()) : nullptr;
    if (!entry) return std::unexpected(cmd_error("file.newFromTemplate", "`template` must be an id from `template.list`"));
    // The scratch engine looks commands up where this engine does.
    auto doc = tpl_build_document(*entry, page_new_background(ctx.engine), kit_registry_of(ctx.engine));
    if (!doc) return std::unexpected(std::move(doc.error()));
    // Trimming comes before the cut, so leading spaces do not use up the limit. A name of spaces
    // alone trims to nothing and the document keeps the name it was built with.
    if (const auto name = cmd_arg_str_opt(args, "name")) {
        std::string kept = utf8_prefix(unicode_trim(*name), kNameMaxChars);
        if (!kept.empty()) doc->name = std::move(kept);
    }
    Json out = file_tab_open_new(ctx.engine, std::move(*doc));
    // `doc` has been moved from by now, so the id is read from `entry`.
    out["template"] = entry->id;
    return out;
}

}  // namespace zelto
