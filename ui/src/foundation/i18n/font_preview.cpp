// Font and text style previews rendered by the document renderer and kept as textures.
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/font_preview.hpp"

#include <imgui.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "zelto/base/ascii.hpp"
#include "zelto/base/siphash.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/text/text_metrics.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/host/texture.hpp"

namespace zelto {

namespace {

// Renders short text samples in a given style to textures and keeps them for painting. A family
// name first passes a style choice and a glyph check; then a hash key is looked up, and on a miss
// the sample is laid out in a throwaway document, rasterised, uploaded and stored. The caller's
// budget limits how many misses are rendered, and a miss beyond it leaves a repaint flag in the UI
// store. Entries and retired textures share the cache's lock, which is not held while rendering.
// Painting crops the texture to the space given and tints it.
constexpr double kMaxWidth = 400, kMaxHeight = 60;
constexpr std::uint8_t kTextEnd = 0xFF;  // never a byte of UTF-8

// The end byte keeps neighbouring strings apart: without it, family "ab" with style "c" would feed
// the hash the same bytes as "a" with "bc".
void hash_text(detail::SipHasher<1, 3>& h, std::string_view s) {
    h.write(s);
    h.write_u8(kTextEnd);
}

// Takes back what a clear set aside once the frame that cleared it is over.
void drop_retired(FontPreviewCache& c) {
    // The caller must hold the cache's lock. Without a toolkit context nothing is freed, as there
    // is no frame to compare with.
    if (!c.retired.empty() && ImGui::GetCurrentContext() && ImGui::GetFrameCount() != c.retired_frame)
        c.retired.clear();
}

float display_pixels_per_point() {
    if (!ImGui::GetCurrentContext()) return 1;
    const float s = ImGui::GetIO().DisplayFramebufferScale.x;
    return s > 0 ? s : 1;
}

}  // namespace

FontPreviewCache& ui_font_preview_cache(UiContext& ctx) {
    auto& slot = ctx.store().get_or_create<std::shared_ptr<FontPreviewCache>>(ui_id("font_previews"));
    if (!slot) {
        slot = std::make_shared<FontPreviewCache>();
        // Set only on creation, so an uploader put in its place later stays.
        slot->upload = ui_texture_shared;
    }
    return *slot;
}

// Leaves out the fills, link and style id, which ui_text_style_preview_image resets, so styles
// that differ only in those share an entry. A field that starts to affect the picture has to be
// added here, or stale textures are returned.
std::uint64_t ui_text_style_preview_key(const TextStyle& style, std::string_view text, float pixels_per_point) {
    detail::SipHasher<1, 3> h;
    hash_text(h, style.font_family);
    hash_text(h, style.font_style);
    h.write_f64(style.font_size);
    hash_text(h, text);
    // Hashed by its bits, so densities 1 and 1.25 get separate textures.
    h.write_u64(std::bit_cast<std::uint32_t>(pixels_per_point));
    hash_text(h, doc_line_height_text(style.line_height));
    hash_text(h, doc_letter_spacing_text(style.letter_spacing));
    h.write_u8(static_cast<std::uint8_t>(style.decoration));
    h.write_u8(static_cast<std::uint8_t>(style.case_));
    for (const auto& [tag, value] : style.variations) {  // a map: tag order
        hash_text(h, tag);
        h.write_f64(value);
    }
    return h.finish();
}

std::optional<UiColorImage> ui_text_style_preview_image(const TextStyle& style, std::string_view text,
                                                        float pixels_per_point) {
    Document doc = doc_new_document("preview");
    if (doc.pages.empty()) return std::nullopt;
    const NodeId page = doc.pages.front();
    TextData data;
    data.characters = std::string(text);
    data.style = style;
    data.style.fills.reset();
    data.style.link.reset();
    data.style.style_id.reset();
    auto id = doc_alloc_node_id(doc);
    if (!id) return std::nullopt;
    // The 1 by 1 size only stands until text_auto_size has measured the node.
    Node node = doc_node_new(*id, NodeKind{KindBox<TextData>(std::move(data))}, "preview", 1, 1);
    // White, because painting multiplies the tint into the texture's colour.
    node.set_fills({doc_solid_paint({1, 1, 1, 1})});
    const auto size = text_auto_size(node);
    if (!size) return std::nullopt;
    node.width = std::min(size->first, kMaxWidth);
    node.height = std::min(size->second, kMaxHeight);
    if (!doc_insert_node(doc, std::move(node), page)) return std::nullopt;
    const std::optional<Rect> box = doc_node_render_bounds(doc, *id);
    if (!box) return std::nullopt;
    // A density of 0.5 becomes 1 and 4 becomes 3. NaN passes through clamp unchanged and is caught
    // by the isfinite test in the next statement.
    const double scale = std::clamp(static_cast<double>(pixels_per_point), 1.0, 3.0);
    auto pix = render_rasterize_nodes(doc, {*id}, *box, std::isfinite(scale) ? scale : 1.0, 0);
    if (!pix) return std::nullopt;
    UiColorImage image{pix->width, pix->height, render_pixmap_to_rgba(*pix)};
    if (image.rgba.size() != std::size_t(image.width) * image.height * 4) return std::nullopt;
    return image;
}

// Null means either that the budget is spent or that the sample could not be made. The second case
// is stored as a null entry, so later calls hit it at no cost instead of failing again every
// frame, until the cache is cleared.
FontPreviewRef ui_text_style_preview(UiContext& ctx, const TextStyle& style, std::string_view text,
                                     std::uint32_t& budget) {
    FontPreviewCache& cache = ui_font_preview_cache(ctx);
    const float ppp = display_pixels_per_point();
    const std::uint64_t key = ui_text_style_preview_key(style, text, ppp);
    {
        std::lock_guard lock(cache.lock);
        drop_retired(cache);
        if (auto it = cache.entries.find(key); it != cache.entries.end()) return it->second;
        if (budget == 0) {
            ui_mem_set_bool(ctx, ui_id("font_previews_repaint"), true);
            return nullptr;
        }
    }
    // The budget is above 0 here, so the unsigned count can't wrap. A failed render costs one too.
    --budget;
    FontPreviewRef made;
    if (auto image = ui_text_style_preview_image(style, text, ppp)) {
        auto texture = cache.upload ? cache.upload("font-preview", *image) : nullptr;
        if (texture) made = std::make_shared<const FontPreview>(FontPreview{image->width, image->height, *texture});
    }
    std::lock_guard lock(cache.lock);
    ++cache.rendered;
    // Tested before the insert, so the map can reach kFontPreviewCacheMax + 1 entries before all
    // are cleared at once.
    if (cache.entries.size() > kFontPreviewCacheMax) {
        // Rows of this frame may already have queued draws of these textures.
        for (auto& [k, v] : cache.entries)
            if (v) cache.retired.push_back(std::move(v));
        // No frame count equals -1, so the next call made with a context frees them.
        cache.retired_frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : -1;
        cache.entries.clear();
    }
    // The lock was released during rendering, so the key may have been added meanwhile; the newer
    // texture then replaces it.
    cache.entries.insert_or_assign(key, made);
    return made;
}

// The checks run on every call, ahead of the cache lookup. A null from them neither costs budget
// nor asks for a repaint.
FontPreviewRef ui_font_family_preview(UiContext& ctx, std::string_view family, double size, std::uint32_t& budget) {
    const std::vector<std::string> styles = text_family_style_names(family);
    if (styles.empty()) return nullptr;
    const auto regular = std::find_if(styles.begin(), styles.end(),
                                      [](const std::string& s) { return ascii_iequal(s, "Regular"); });
    const std::string& style_name = regular != styles.end() ? *regular : styles.front();
    const SharedFace face = text_font_resolve(family, style_name);
    // A face of another family gives no preview, so a name isn't shown in letters that are not its
    // own.
    if (!face || !ascii_iequal(face->family, family)) return nullptr;
    for (std::size_t i = 0; i < family.size();) {
        char32_t c = 0;
        i += utf8_decode_at(family, i, c);
        // Glyph 0 is the font's missing-glyph box; one such character rejects the whole name.
        if (c != U' ' && face->glyph_for(c) == 0) return nullptr;
    }
    TextStyle style;
    style.font_family = std::string(family);
    style.font_style = style_name;
    style.font_size = size;
    return ui_text_style_preview(ctx, style, family, budget);
}

// The left edge is at x and the middle at y; what doesn't fit is cut from the right, and equally
// from top and bottom. A 200 by 60 texture at density 2 is 100 by 30 points; limits of 80 and 20
// give uv 0 to 0.8 across and 1/6 to 5/6 down.
FontPreviewPlacement ui_text_preview_placement(std::uint32_t width, std::uint32_t height, float pixels_per_point,
                                               float x, float y, float max_width, float max_height) {
    const float ppp = std::max(pixels_per_point, 0.5f);
    const float tw = static_cast<float>(width) / ppp, th = static_cast<float>(height) / ppp;
    // NaN means no limit, and a negative limit counts as 0.
    const auto limit = [](float v, float max) { return std::isnan(max) ? v : std::min(v, std::max(max, 0.0f)); };
    const float dw = limit(tw, max_width), dh = limit(th, max_height);
    const float pw = std::max(static_cast<float>(width), 1.0f), ph = std::max(static_cast<float>(height), 1.0f);
    const float fw = static_cast<float>(width) > 0 ? dw * ppp / pw : 0, fh = dh * ppp / ph;
    const float v0 = std::max(0.0f, (static_cast<float>(height) - dh * ppp) / 2 / ph);
    return {{x, y - dh / 2, x + dw, y + dh / 2}, {0, v0, fw, v0 + fh}};
}

// Returns the width taken even when nothing is drawn, so it can also be used to measure.
float ui_paint_text_preview(ImDrawList* painter, const FontPreview& preview, float x, float y, float max_width,
                            float max_height, UiColor tint) {
    const FontPreviewPlacement p =
        ui_text_preview_placement(preview.width, preview.height, display_pixels_per_point(), x, y, max_width, max_height);
    if (painter && preview.texture)
        painter->AddImage(preview.texture->toolkit_id(), ImVec2(p.rect.x0, p.rect.y0), ImVec2(p.rect.x1, p.rect.y1),
                          ImVec2(p.uv.x0, p.uv.y0), ImVec2(p.uv.x1, p.uv.y1), ui_color_to_toolkit(tint));
    return p.rect.width();
}

// Reading clears the flag, so several refused previews lead to one true result.
bool ui_font_preview_repaint_take(UiContext& ctx) {
    const UiId id = ui_id("font_previews_repaint");
    const bool asked = ui_mem_get_bool(ctx, id).value_or(false);
    if (asked) ctx.store().remove<bool>(id);
    return asked;
}

}  // namespace zelto
