// The shape builder area: its regions, merging and removing them, and the click mode.
#include "core/area_rows.hpp"

#include "areas/tools/shape_builder/builder_merge.hpp"
#include "areas/tools/shape_builder/builder_mode.hpp"
#include "zelto/engine/tools/builder_regions.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The merge, remove and mode handlers repeat their own command names when they build errors, and
// the tool's pointer code runs merge and remove by name. A renamed command therefore has to change
// in those places as well as in its row.
std::span<const CommandSpec> shape_builder_rows() {
    // Static storage, because the returned span only points at the rows: an automatic array would
    // be gone once the function returns. The texts between the arrows describe the JSON that the
    // handlers read and write, so a new argument or result key belongs here too.
    static const CommandSpec kRows[] = {
        {"shapeBuilder.regions", "Shape builder regions", R"~({ids?} → {sources (bottom to top), regions: [{index, path (SVG, page), sources (top-most first), parts: [{id, stroke}] (the fills and outlined strokes covering it, top-most first), bounds [x, y, w, h], point [x, y] inside}]} — visible strokes take part as their outlined areas, so stroked lines and open paths split regions)~", cmd_shape_builder_regions, false, {}, 21010},
        {"shapeBuilder.merge", "Merge regions", R"~({ids?, regions?: [i, ...], points?: [[x, y], ...] (page)} → {id, changed, removed, outlines, regions} — one new shape from the regions, styled like the top-most fill or stroke over the first; the shapes lose those areas (strokes of the shapes involved become outlined vectors: `outlines`))~", cmd_shape_builder_merge, true, {}, 21020},
        {"shapeBuilder.remove", "Remove regions", R"~({ids?, regions?: [i, ...], points?: [[x, y], ...] (page)} → {changed, removed, outlines, regions} — the shapes (and strokes) covering the regions lose them)~", cmd_shape_builder_remove, true, {}, 21030},
        {"shapeBuilder.mode", "Shape builder mode", R"~({mode: merge|remove} (what a click does; Alt does the other))~", cmd_shape_builder_mode, false, {.needs_document = false}, 21040},
    };
    return kRows;
}

}  // namespace zelto
