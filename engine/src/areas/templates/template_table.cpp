// The table of starter templates and its listing form.
#include "zelto/engine/templates/templates.hpp"

#include "areas/templates/template_builders.hpp"
#include "zelto/base/json.hpp"

namespace zelto {

// Holds one row per starter template, with its listing texts, its builder and its kind, and offers
// lookup and JSON forms of the rows. The row order is the order of the full listing. The array's
// length is part of its type, so adding a template means raising the count as well; a count above
// the number of rows would add an empty entry to the listing.
const std::array<TemplateEntry, 8> STARTER_TEMPLATES = {{
    {"mobile-app", "Mobile app", "Four screens of a trail app with components and a prototype flow", "390 × 844",
     tpl_build_mobile_app, TemplateKind::app},
    {"landing-page", "Landing page", "A responsive product page: hero, features, figures, a quote and a footer",
     "1440 wide", tpl_build_landing_page, TemplateKind::website},
    {"dashboard", "Dashboard", "An analytics screen on a grid: figures, charts drawn from vectors and a table",
     "1440 × 960", tpl_build_dashboard, TemplateKind::app},
    {"design-system", "Design system starter",
     "Colour and text styles, Light and Dark variables, buttons, inputs and cards", "2 pages",
     tpl_build_design_system, TemplateKind::kit},
    {"wireframe-kit", "Wireframe kit", "Greyscale components and two example screens to sketch a flow with",
     "390 and 1280 wide", tpl_build_wireframe_kit, TemplateKind::kit},
    {"social-posts", "Social post sizes",
     "One announcement in five common sizes: square, portrait, story, link and banner", "5 sizes",
     tpl_build_social_posts, TemplateKind::media},
    {"slides", "Presentation slides", "A title, an agenda, a big figure, a chart and a closing slide",
     "1920 × 1080", tpl_build_slides, TemplateKind::media},
    {"icon-set", "Icon set starter", "Icon components on a 24 px grid with keylines and a size preview", "24 × 24",
     tpl_build_icon_set, TemplateKind::kit},
}};

// Compares ids exactly, including case, and returns the first match, so ids must be unique. The
// pointer leads into the constant table: it stays valid and is not the caller's to free. An
// unknown id gives null.
const TemplateEntry* template_by_id(std::string_view id) {
    for (const TemplateEntry& t : STARTER_TEMPLATES)
        if (t.id == id) return &t;
    return nullptr;
}

std::string_view template_kind_word(TemplateKind kind) {
    switch (kind) {
        case TemplateKind::app: return "app";
        case TemplateKind::website: return "website";
        case TemplateKind::kit: return "kit";
        // Leaves the switch so that the function returns a word on every path. A kind added to the
        // enum without its own case would also be listed as "media".
        case TemplateKind::media: break;
    }
    return "media";
}

// The builder is left out, since a function has no JSON form; a caller goes from the listed id
// back to it through template_by_id.
Json template_list_json(const TemplateEntry& entry) {
    return Json{{"description", entry.description},
                {"id", entry.id},
                {"kind", template_kind_word(entry.kind)},
                {"name", entry.name},
                {"size", entry.size}};
}

Json template_list_all_json() {
    Json out = Json::array();
    for (const TemplateEntry& t : STARTER_TEMPLATES) out.push_back(template_list_json(t));
    return out;
}

}  // namespace zelto
