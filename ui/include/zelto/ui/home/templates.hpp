#pragma once
// The templates gallery of the home view: search and kind chips, the card grid with previews rendered
// from the template documents on the interface thread (one per grid and frame) and kept for the run.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/engine/templates/templates.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/texture.hpp"

namespace zelto::shell {

struct WindowFrame;

// Whether the template passes the kind filter (255: all) and the query (trimmed, lower-cased) is in
// its names, descriptions, kind labels (English and translated) or size text.
bool template_matches(const TemplateEntry& t, std::string_view query, std::uint8_t kind_filter);
std::string_view template_kind_label(TemplateKind k);
// Columns of 248-px cards with 20-px gaps for the available width (at least 1).
int template_grid_columns(float available);

// A produced preview: the texture (none without a GPU) with its size and the grey behind it.
struct TemplateThumb {
    bool failed = false;
    std::shared_ptr<UiTexture> texture;
    std::uint32_t width = 0, height = 0;
    UiColor background;
};
// The previews of the run, by (template id, dark theme).
struct TemplateThumbCache {
    std::map<std::pair<std::string, bool>, TemplateThumb> entries;
    // Makes the texture; tests without a GPU replace it.
    std::function<std::shared_ptr<UiTexture>(const std::string& name, const UiColorImage& image)> make_texture;
};
// The cache in the toolkit's memory under "template_thumbs".
TemplateThumbCache& template_thumb_cache(UiContext& ctx);
// Renders the template's first page as a preview at `pixels_per_point`.
TemplateThumb template_thumb_produce(const TemplateEntry& t, bool dark, float pixels_per_point,
                                     const TemplateThumbCache& cache);

// The grid for these templates; a click opens a new document from the card's template.
void template_card_grid(WindowFrame wf, UiContext& ctx, std::span<const TemplateEntry* const> templates);
// The Templates page.
void templates_gallery(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
