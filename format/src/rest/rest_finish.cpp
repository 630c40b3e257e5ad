#include "rest/rest_finish.hpp"

#include <fmt/format.h>

#include <span>
#include <string_view>
#include <utility>

#include "rest/rest_components.hpp"
#include "rest/rest_interactions.hpp"
#include "rest/rest_json.hpp"

namespace zelto {

namespace {

// Flow starts name their first frame by REST id; one whose layer isn't there is dropped.
void set_flows(RestImport& im) {
    for (RestPendingFlow& f : im.pending_flows) {
        const NodeId* it = im.node_ids.find(f.start);
        if (!it) continue;
        Node* page = doc_node_mut_opt(im.document, f.page);
        PageKind* kind = page ? page->as_mut<PageKind>() : nullptr;
        if (kind) kind->flows.push_back(Flow{std::move(f.name), *it, {}});
    }
}

void report_missing_images(RestImport& im) {
    const std::uint64_t n = im.missing_images;
    if (n == 0) return;
    rest_import_warn(im, fmt::format("{} image{} without image data {} a grey placeholder named by its imageRef (put the downloaded "
                        "images, named by imageRef, in an `images` folder next to the JSON)",
                        n, n == 1 ? "" : "s", n == 1 ? "shows" : "show"));
}

// A file style becomes a local style only from a layer that uses it.
void report_unused_styles(RestImport& im) {
    std::uint64_t n = 0;
    for (const auto& [id, style] : im.file_styles)
        if (!doc_style_find(*im.document.styles, id)) ++n;
    if (n == 0) return;
    rest_import_warn(im, fmt::format("{} style{} that no layer uses {} skipped (the file JSON carries style values only on layers)", n,
                        n == 1 ? "" : "s", n == 1 ? "was" : "were"));
}

}  // namespace

void rest_keep_for_finish(RestImport& im) {
    static constexpr std::string_view kInstance[] = {"componentId", "componentProperties", "overrides"};
    static constexpr std::string_view kReaction[] = {"interactions", "transitionNodeID", "transitionDuration",
                                                     "transitionEasing"};
    static constexpr std::string_view kOverlay[] = {"overlayPositionType", "overlayBackground",
                                                    "overlayBackgroundInteraction"};
    // Copies of the members, in a tree of the import's own that outlives the layers' JSON.
    const auto keep = [&](FlatValue& at, std::span<const std::string_view> keys) {
        const FlatRef to = im.kept.object();
        for (std::string_view key : keys)
            if (FlatValue m = rest_member(at, key)) im.kept.set_constant(to, key, flat_copy(im.kept, m));
        at = FlatValue(im.kept, to);
    };
    for (; im.kept_instances < im.pending_instances.size(); ++im.kept_instances)
        keep(im.pending_instances[im.kept_instances].second, kInstance);
    for (; im.kept_reactions < im.pending_reactions.size(); ++im.kept_reactions)
        keep(im.pending_reactions[im.kept_reactions].second, kReaction);
    for (FlatValue* at : std::exchange(im.overlays_to_keep, {})) keep(*at, kOverlay);
}

void rest_forget_file_tables(RestImport& im) {
    // The file's tables are read while the layers are made; afterwards only the style ids count.
    im.component_meta.clear();
    im.component_set_meta.clear();
    for (auto& [id, style] : im.file_styles) style = nullptr;
}

void rest_finish_import(RestImport& im) {
    rest_resolve_instances(im);
    rest_resolve_reactions(im);
    set_flows(im);
    report_missing_images(im);
    report_unused_styles(im);
}

}  // namespace zelto
