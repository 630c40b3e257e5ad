// The templates gallery: matching, kind chips, card grid and the previews rendered from the templates.
#include "zelto/ui/home/templates.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "widgets/common.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/render/render.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/home/home.hpp"
#include "home/menus.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/state.hpp"
#include "host/toolkit_state.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The width is tied to other numbers here: template_grid_columns divides by 268, the card plus its
// 20 px gap, and the preview area ends at x + 247. Change them together.
constexpr float kCardW = 248, kCardH = 234;

std::string lower(std::string_view s) { return doc_unicode_lower(s); }

// Returns a view into the caller's text, valid only as long as that text. Only the six ASCII
// blanks are removed.
std::string_view trim(std::string_view s) {
    const auto sp = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && sp(s.front())) s.remove_prefix(1);
    while (!s.empty() && sp(s.back())) s.remove_suffix(1);
    return s;
}

void top_rounded(UiRect r, UiColor c) {
    painter()->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), col(c), 7, ImDrawFlags_RoundCornersTop);
}

std::shared_ptr<UiTexture> template_texture(const std::string& name, const UiColorImage& image) {
    auto t = UiTexture::create(name, image, UiTextureFilter::linear);
    // The error is dropped. Without a texture the card still gets its preview background, just no
    // picture.
    return t ? std::make_shared<UiTexture>(std::move(*t)) : nullptr;
}

void template_card_frame(UiRect r, const UiResult& res, const Tokens& t) {
    fill(r, res.hovered ? t.hover_bg : t.panel_bg, 8);
    outline(r, t.border, 8, 1);
    // The ring lies 2 px outside the card, so it stays visible beside the card's own border.
    if (res.has_focus) painter()->AddRect(ImVec2(r.x0 - 2, r.y0 - 2), ImVec2(r.x1 + 2, r.y1 + 2), col(t.focus_ring), 9, 0, 2);
}

}  // namespace

// Returns the untranslated key. Callers pass it through ui_tr_text for display, and
// template_matches searches both forms.
std::string_view template_kind_label(TemplateKind k) {
    switch (k) {
        case TemplateKind::app: return ui_tr_key("Apps");
        case TemplateKind::website: return ui_tr_key("Websites");
        case TemplateKind::kit: return ui_tr_key("Kits");
        case TemplateKind::media: break;
    }
    return ui_tr_key("Social and slides");
}

bool template_matches(const TemplateEntry& t, std::string_view query, std::uint8_t kind_filter) {
    // 255 means no kind filter; any other value must equal the template's kind.
    if (kind_filter != 255 && kind_filter != static_cast<std::uint8_t>(t.kind)) return false;
    const std::string q = lower(trim(query));
    // A query of blanks only is empty after trimming and matches every template of the kind.
    if (q.empty()) return true;
    const std::string_view kind = template_kind_label(t.kind);
    // Each text is searched on its own, in the original and the translated form, so a query cannot
    // match across two fields. A query of "kit" finds every template of that kind through its
    // label.
    for (std::string_view s : {t.name, ui_tr_text(t.name), t.description, ui_tr_text(t.description), kind,
                               ui_tr_text(kind), t.size})
        if (lower(s).find(q) != std::string::npos) return true;
    return false;
}

int template_grid_columns(float available) {
    // n cards need n * 248 + (n - 1) * 20, hence the added 20. A width of 784 gives 804 / 268 = 3
    // columns and 783 gives 2. A narrow or negative width still gives 1, which the grid's loop
    // step relies on.
    return std::max(1, static_cast<int>(std::floor((available + 20) / 268)));
}

// Kept in the context's store under a fixed id, so the previews last from frame to frame. The slot
// starts as a null pointer and is filled on first use.
TemplateThumbCache& template_thumb_cache(UiContext& ctx) {
    auto& slot = ctx.store().get_or_create<std::shared_ptr<TemplateThumbCache>>(ui_id("template_thumbs"));
    if (!slot) {
        slot = std::make_shared<TemplateThumbCache>();
        slot->make_texture = template_texture;
    }
    return *slot;
}

TemplateThumb template_thumb_produce(const TemplateEntry& t, bool dark, float ppp, const TemplateThumbCache& cache) {
    // Starts out marked as failed; each early return below hands back that state, and the card
    // then shows its placeholder.
    TemplateThumb out{true, nullptr, 0, 0, {}};
    // The same gray is used for the document's page and for the background behind the picture, so
    // no edge shows between them.
    const float g = dark ? 30.0f / 255.0f : 245.0f / 255.0f;
    auto doc = tpl_build_document(t, Color{g, g, g, 1});
    if (!doc || doc->pages.empty()) return out;
    const Node* page = doc_node(*doc, doc->pages.front());
    if (!page) return out;
    std::optional<Rect> u;
    std::vector<NodeId> ids;
    // Every child of the page is rendered, but only those with render bounds widen the crop.
    for (NodeId id : page->children) {
        ids.push_back(id);
        if (auto b = doc_node_render_bounds(*doc, id)) u = u ? u->union_with(*b) : *b;
    }
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (!u || !(u->width() > 0) || !(u->height() > 0)) return out;
    Rect crop = *u;
    // Keeps the top of a long page, up to 1.5 times the height that would fill the preview's
    // shape. A width of 1130 allows 1130 * 126 / 226 * 1.5 = 945.
    crop.y1 = std::min(u->y1, u->y0 + u->width() * 126.0 / 226.0 * 1.5);
    // Fits the crop into 226 by 126 points at the screen's density, without enlarging. For 1130 by
    // 945 at density 2 the scale is 2 * min(0.133, 0.2) = 0.267, about 301 by 252 pixels.
    const double s = std::min(1.0, static_cast<double>(ppp) * std::min(126.0 / crop.height(), 226.0 / crop.width()));
    auto pix = render_rasterize_nodes(*doc, ids, crop, s, 0);
    if (!pix) return out;
    const UiColorImage img = ui_pixmap_to_color_image(std::move(pix->data), pix->width, pix->height,
                                                      doc->color_profile == ColorProfile::displayP3);
    // Cleared only once the pixels exist. A texture that could not be made does not count as a
    // failure.
    out.failed = false;
    out.width = img.width;
    out.height = img.height;
    if (cache.make_texture) out.texture = cache.make_texture("template-thumb-" + std::string(t.id), img);
    const auto v = static_cast<std::uint8_t>(std::clamp(std::lround(g * 255.0f), 0L, 255L));
    out.background = UiColor{v, v, v, 255};
    return out;
}

void template_card_grid(WindowFrame wf, UiContext& ctx, std::span<const TemplateEntry* const> templates) {
    UiState& ui = wf.app;
    const Tokens tk = widget::tokens(ctx);
    const int n = template_grid_columns(available_width());
    TemplateThumbCache& cache = template_thumb_cache(ctx);
    const bool dark = ui.dark;
    bool rendered = false;
    const TemplateEntry* clicked = nullptr;
    const UiRect clip = ui_toolkit_window_clip();
    const bool visible = !ui_toolkit_window_skips_items();
    for (std::size_t first = 0; first < templates.size(); first += static_cast<std::size_t>(n)) {
        const std::size_t end = std::min(templates.size(), first + static_cast<std::size_t>(n));
        const UiRect row = alloc(available_width(), kCardH);
        for (std::size_t k = first; k < end; ++k) {
            const TemplateEntry& t = *templates[k];
            const float x = row.x0 + static_cast<float>(k - first) * (kCardW + 20);
            const UiRect card{x, row.y0, x + kCardW, row.y1};
            // The theme is part of the key, so light and dark previews are kept side by side and
            // switching back needs no new rendering.
            const auto key = std::make_pair(std::string(t.id), dark);
            auto it = cache.entries.find(key);
            // Cards outside the clip get no preview rendered, though they still take part in input
            // and accessibility below.
            const bool in_view = card.y1 >= clip.y0 && card.y0 <= clip.y1 && card.x1 >= clip.x0 && card.x0 <= clip.x1;
            if (it == cache.entries.end() && visible && in_view) {
                if (rendered) {
                    ui.repaint.now = true;  // one preview a frame; the next comes with the next frame
                } else {
                    // A failed result is stored too, so a template that cannot be rendered is not
                    // tried again every frame.
                    it = cache.entries.emplace(key, template_thumb_produce(t, dark, pixels_per_point(), cache)).first;
                    rendered = true;
                }
            }
            const std::string_view name = ui_tr_text(t.name);
            const std::string_view desc = ui_tr_text(t.description);
            UiResult res = interact(ctx, child_id("template_card", 0, t.id), card, Sense{true, false, true});
            ui_a11y_button(ctx, res.id, card, std::string(name) + ": " + std::string(desc));
            template_card_frame(card, res, tk);
            const UiRect area{x + 1, row.y0 + 1, x + 247, row.y0 + 147};
            // Null both for a preview not made yet and for a failed one; the two look the same on
            // the card.
            const TemplateThumb* th = it != cache.entries.end() && !it->second.failed ? &it->second : nullptr;
            if (th && th->width > 0) {
                top_rounded(area, th->background);
                // The picture is in pixels and is fitted back to 226 by 126 here. One of 301 by
                // 252 gets min(0.75, 0.5) and is drawn about 150 by 126. The width check above
                // keeps an empty picture out of this division.
                const float s = std::min(226.0f / static_cast<float>(th->width), 126.0f / static_cast<float>(th->height));
                const float w = static_cast<float>(th->width) * s, h = static_cast<float>(th->height) * s;
                const float cx = (area.x0 + area.x1) / 2, cy = (area.y0 + area.y1) / 2;
                if (th->texture)
                    ui_draw_texture_premultiplied(painter(), *th->texture, {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2});
            } else {
                top_rounded(area, tk.field_bg);
                icon(square_at((area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2, 20), Icon::Frame, tk.icon_secondary);
            }
            painter()->AddLine(ImVec2(x + 1, row.y0 + 147), ImVec2(x + 247, row.y0 + 147), col(tk.border), 1);
            family_text_lc(ctx, "semibold", x + 14, row.y0 + 167, ui_elide(name, 220, 12), 12, tk.text);
            // The end pointer is passed because a string_view need not end in a null character.
            // The text wraps at 220 px.
            painter()->AddText(ImGui::GetFont(), 11, ImVec2(x + 14, row.y0 + 178), col(tk.text_secondary), desc.data(),
                               desc.data() + desc.size(), 220);
            const std::string footer =
                std::string(ui_tr_text(template_kind_label(t.kind))) + " \u00B7 " + std::string(t.size);
            family_text_lc(ctx, "proportional", x + 14, row.y0 + 219, ui_elide(footer, 220, 10), 10, tk.text_tertiary);
            if (res.clicked) clicked = &t;
        }
        (void)alloc(available_width(), 20);
    }
    // Runs after all cards are drawn. The home view closes only if the command succeeds, so a
    // failure leaves the gallery open.
    if (clicked && shell_run_command(wf, "file.newFromTemplate",
                                     Json{{"template", clicked->id}, {"name", ui_tr_text(clicked->name)}}))
        wf.win.home_view.home = false;
}

void templates_gallery(WindowFrame wf, UiContext& ctx) {
    const Tokens tk = widget::tokens(ctx);
    HomeUi& home = wf.win.home_view;
    const UiRect title = alloc(available_width(), 24);
    family_text_lc(ctx, "semibold", title.x0, title.y0 + 12, ui_tr_text("Templates"), 18, tk.text);
    (void)alloc(available_width(), 24);
    // The search box and the kind chips in one row.
    const UiRect row = alloc(available_width(), 24);
    ImGui::SetCursorScreenPos(ImVec2(row.x0, row.y0));
    const UiId search = child_id("home_template_search");
    // Edits the stored search text in place and comes before the matching, so the grid follows the
    // typing in the same frame.
    const UiResult box = ui_text_box(ctx, search, home.template_search, 260, ui_tr_text("Search templates"));
    ui_a11y_text_input(ctx, box.id, box.rect, ui_tr_text("Search templates"), home.template_search);
    const std::string_view labels[] = {ui_tr_text("All"), ui_tr_text("Apps"), ui_tr_text("Websites"), ui_tr_text("Kits"),
                                       ui_tr_text("Social and slides")};
    // 280 is the search box's 260 plus a gap of 20.
    ImGui::SetCursorScreenPos(ImVec2(row.x0 + 280, row.y0));
    template_kind_chips(ctx, labels, home.template_kind);
    // Back to the row's left edge, since the box and the chips were placed by moving the cursor.
    ImGui::SetCursorScreenPos(ImVec2(row.x0, row.y1));
    (void)alloc(available_width(), 24);
    std::vector<const TemplateEntry*> matches;
    for (const TemplateEntry& t : STARTER_TEMPLATES)
        if (template_matches(t, home.template_search, home.template_kind)) matches.push_back(&t);
    if (!matches.empty()) {
        template_card_grid(wf, ctx, matches);
        return;
    }
    (void)alloc(available_width(), 24);
    const UiRect a = alloc(available_width(), 16);
    family_text_lc(ctx, "semibold", a.x0, a.y0 + 8, ui_tr_text("No templates match your search"), 13, tk.text);
    (void)alloc(available_width(), 6);
    const UiRect b = alloc(available_width(), 16);
    family_text_lc(ctx, "proportional", b.x0, b.y0 + 8, ui_tr_text("Try another word, or look at every kind."), 12,
                   tk.text_secondary);
    (void)alloc(available_width(), 14);
    if (ui_text_button(ctx, ui_tr_text("Show all templates"), false, true).clicked) {
        // Both filters have to go, as either alone can leave the gallery empty. The matching for
        // this frame is already done, so the templates return with the next one.
        home.template_search.clear();
        home.template_kind = 255;
    }
}

}  // namespace zelto::shell
