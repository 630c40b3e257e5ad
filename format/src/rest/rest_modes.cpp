/*
 * Copies a node's explicit variable modes into a map, keeping only pairs whose collection and mode
 * are both in the import's tables. The tables must therefore be filled before this runs.
 */
#include "rest/rest_modes.hpp"

#include <algorithm>

#include "rest/rest_json.hpp"

namespace zelto {

TextMap rest_read_explicit_modes(RestImport& im, FlatValue node) {
    TextMap out;
    FlatValue modes = rest_get_object(node, "explicitVariableModes");
    if (!modes) return out;
    for (const auto& [collection, mode] : modes->items()) {
        const auto& modes_known = rest_tables(im).collection_modes;
        auto known = modes_known.find(collection);
        // A value that isn't text, an unknown collection and an unknown mode all end at the same
        // warning, and the remaining pairs are still read.
        if (mode.is_string() && known != modes_known.end()) {
            const auto& ids = known->second;
            const std::string_view m = mode.text();
            if (std::find(ids.begin(), ids.end(), m) != ids.end()) {
                out[collection] = m;
                continue;
            }
        }
        rest_import_warn(im, "variable modes of collections that aren't in the variables JSON were skipped");
    }
    return out;
}

}  // namespace zelto
