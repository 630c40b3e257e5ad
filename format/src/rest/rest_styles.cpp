#include "zelto/format/rest/rest_styles.hpp"

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/format/rest/rest_effects.hpp"
#include "zelto/format/rest/rest_json.hpp"
#include "zelto/format/rest/rest_paints.hpp"
#include "zelto/format/rest/rest_text.hpp"

namespace zelto {

namespace {

std::optional<StyleKind> style_kind(RestImport& im, std::string_view type, const Json& node) {
    if (type == "FILL") return StylePaint{rest_read_paints(im, node, "fills").value_or(std::vector<Paint>{})};
    if (type == "TEXT") {
        static const Json kEmpty = Json::object();
        const Json* style = rest_member(node, "style");
        return StyleText{doc_text_style_unlinked(rest_read_text_style(im, style ? *style : kEmpty, TextStyle{}))};
    }
    if (type == "EFFECT") return StyleEffect{rest_read_effects(im, node)};
    if (type == "GRID") return StyleGrid{rest_read_layout_grids(node)};
    return std::nullopt;
}

}  // namespace

void rest_read_style_definitions(RestImport& im, const Json& root) {
    for (const Json& def : rest_get_array(root, "styleDefinitions", kRestStyleDefinitionsMax)) {
        auto id_text = rest_get_text(def, "id");
        const Json* node = rest_get_object(def, "node");
        auto type = rest_get_text(def, "styleType");
        if (!id_text || id_text->empty() || !node || !type) continue;
        std::string id = rest_cut_text(*id_text);
        if (doc_style_find(*im.document.styles, id)) continue;
        auto kind = style_kind(im, *type, *node);
        if (!kind) continue;
        Style s;
        auto name = rest_get_text(def, "name");
        s.name = name ? rest_cut_text(*name) : fmt::format("Style {}", id);
        if (auto d = rest_get_text(def, "description")) s.description = rest_cut_text(*d);
        s.id = std::move(id);
        s.kind = std::move(*kind);
        im.document.styles.mut().push_back(std::move(s));
    }
}

}  // namespace zelto
