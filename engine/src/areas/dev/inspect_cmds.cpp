// inspect.properties, inspect.assets and inspect.readyForDev: the dev-mode reads of a layer, of
// the layers to hand over and of the layers marked for handoff.
#include "dev_handlers.hpp"

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Three handlers turn JSON arguments into calls on the dev functions and encode what comes back as
// JSON. The properties read settles on one layer and a color format, the assets read passes a list
// of target ids on, and the handoff read combines a status filter with an optional page. Bad
// arguments come back as errors carrying the command's name, so a caller sees which command
// refused them.
constexpr std::string_view kProperties = "inspect.properties";
constexpr std::string_view kReady = "inspect.readyForDev";

// `page` as a page id of the document; missing or null is every page.
std::expected<std::optional<NodeId>, CmdError> page_arg(const Document& doc, const Json& args) {
    // Arguments that aren't an object count as no page given. The outer expected carries a
    // refusal, the inner optional an absent filter, so the two can't be confused.
    if (!args.is_object()) return std::optional<NodeId>{};
    auto it = args.find("page");
    if (it == args.end() || it->is_null()) return std::optional<NodeId>{};
    std::optional<NodeId> id;
    if (it->is_number_unsigned()) id = it->get<NodeId>();
    // A JSON integer may be stored signed or unsigned, so both are taken: a signed 7 becomes id 7,
    // while -1 or 2.0 sets no id and is refused below.
    if (it->is_number_integer() && !it->is_number_unsigned() && it->get<std::int64_t>() >= 0)
        id = static_cast<NodeId>(it->get<std::int64_t>());
    if (it->is_string())
        if (auto parsed = doc_parse_node_id(it->get_ref<const std::string&>())) id = *parsed;
    // The id must be in the document's page list, so the id of an ordinary layer is refused too.
    if (!id || std::find(doc.pages.begin(), doc.pages.end(), *id) == doc.pages.end())
        return std::unexpected(cmd_error(kReady, "page: a page id"));
    return id;
}

}  // namespace

CmdResult cmd_inspect_properties(const CmdCtx& ctx, const Json& args) {
    std::optional<NodeId> id = cmd_arg_node_id_opt(args, "id");
    if (!id) {
        const DocTab* tab = ctx.tab;
        if (!tab || tab->selection.empty()) return std::unexpected(cmd_error(kProperties, "select a layer or pass `id`"));
        // An explicit `id` wins over the selection; of several selected layers only the first is
        // described.
        id = tab->selection.front();
    }
    ColorFormat format = ColorFormat::hex;
    if (auto text = cmd_arg_str_opt(args, "colorFormat")) {
        const auto parsed = dev_parse_color_format(*text);
        if (!parsed) return std::unexpected(cmd_error(kProperties, "colorFormat: hex|rgb|css|hsl|hsb"));
        format = *parsed;
    }
    const DocTab* tab = ctx.tab;
    // Needed although the selection branch tests the tab as well: a call with an explicit `id`
    // skips that branch.
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    if (!doc_node(doc, *id)) return std::unexpected(cmd_error(kProperties, "no such layer"));
    return json_dev_inspect_sections(dev_inspect_sections(doc, *id, format, engine_context(ctx.engine).caches()));
}

CmdResult cmd_inspect_assets(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> ids = cmd_arg_target_ids(ctx.tab, args);
    std::vector<DevAsset> assets;
    for (DevAssetFound& found : dev_collect_assets(*ctx.tab->document, ids)) assets.push_back(std::move(found.asset));
    return json_dev_assets(assets);
}

CmdResult cmd_inspect_ready_for_dev(const CmdCtx& ctx, const Json& args) {
    // Stands when `status` is absent; an unknown word is refused rather than treated as this
    // default.
    DevStatusFilter filter = DevStatusFilter::readyForDev;
    if (auto text = cmd_arg_str_opt(args, "status")) {
        if (ascii_iequal(*text, "readyForDev"))
            filter = DevStatusFilter::readyForDev;
        else if (ascii_iequal(*text, "completed"))
            filter = DevStatusFilter::completed;
        else if (ascii_iequal(*text, "any") || ascii_iequal(*text, "all"))
            filter = DevStatusFilter::any;
        else
            return std::unexpected(cmd_error(kReady, "status: readyForDev|completed|any"));
    }
    const DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    auto page = page_arg(doc, args);
    if (!page) return std::unexpected(page.error());
    // The flag says whether the page id counts: with no page the call gets false and 0, and the 0
    // is only a filler.
    return json_dev_handoff_items(
        dev_status_list(doc, filter, page->has_value(), page->value_or(0), engine_context(ctx.engine).caches()));
}

}  // namespace zelto
