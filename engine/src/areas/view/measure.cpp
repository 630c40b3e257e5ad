// The measure area: the distances and the padding Alt-hover shows.
#include "core/area_rows.hpp"

#include "shared/distance/measure.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// Lists two commands whose handlers live with the shared distance code. The rows are static so
// that the returned span stays valid, and both carry false where the guide commands that write to
// the document carry true.
std::span<const CommandSpec> measure_rows() {
    static const CommandSpec kRows[] = {
        {"measure.distances", "Measure distances", R"~({ids? (default selection), to? (layer id; default the parent)} → {lines: [{x0, y0, x1, y1, label, dashed}]} (page space; what Alt-hover shows))~", measure_distances, false, {}, 23050},
        {"measure.padding", "Measure auto layout padding", R"~({id? (an auto layout frame or a child; default the selection)} → {frame, lines} (padding and gaps; what Shift+Alt-hover shows))~", measure_padding, false, {}, 23060},
    };
    return kRows;
}

}  // namespace zelto
