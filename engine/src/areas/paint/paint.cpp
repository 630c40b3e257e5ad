// The paint area: the solid colours used on a page, most used first (the style module lists it).
#include <algorithm>
#include <cmath>

#include "areas/styles/style.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/styles/document_colors.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Reports the solid colours counted on one page, each with its count, in the order the style
// module returns them. The page defaults to the one held by the tab. The result is an object with
// a `colors` array, which is empty when nothing was counted.
CmdResult cmd_paint_document_colors(const CmdCtx& ctx, const Json& args) {
    std::optional<NodeId> page = cmd_arg_node_id_opt(args, "page");
    auto given = cmd_arg_number_given("paint.documentColors", args, "limit");
    if (!given) return std::unexpected(given.error());
    // A missing limit means 21. A given one is clamped as a double before the cast, so 0 gives 1
    // and 9000 gives 500.
    const std::size_t limit = *given ? saturating_cast<std::size_t>(std::clamp(**given, 1.0, 500.0)) : 21;
    const auto counted = style_document_colors(ctx.tab->document->nodes, page.value_or(ctx.tab->page));
    Json colors = Json::array();
    // Stops at whichever ends first, so three colours under a limit of 21 give three rows.
    for (std::size_t i = 0; i < counted.size() && i < limit; ++i)
        colors.push_back(Json{{"color", doc_color_hex6(counted[i].color)}, {"count", counted[i].count}});
    return Json{{"colors", std::move(colors)}};
}

std::span<const CommandSpec> paint_rows() {
    static const CommandSpec kRows[] = {
        {"paint.documentColors", "Document colours",
         R"~({page?, limit? (default 21)} → solid colours used on the page, most used first)~",
         cmd_paint_document_colors, false, {}, 12010},
    };
    return kRows;
}

}  // namespace zelto
