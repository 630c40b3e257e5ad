#pragma once
// Effects and layout grids of a REST node or style.
#include <span>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/format/rest/rest_paint_record.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

std::vector<Effect> rest_read_effects(RestImport& im, FlatValue json);
// The records under "effects": the array's elements read into `storage`, or the mapped list a
// number names; empty when it holds neither.
std::span<const RestEffectRecord> rest_effect_records(const RestImport& im, FlatValue json, std::vector<RestEffectRecord>& storage);
// The document's effects of records: elements that aren't supported effects are skipped (with a
// warning for an unknown type).
std::vector<Effect> rest_build_effects(RestImport& im, std::span<const RestEffectRecord> list);
std::vector<LayoutGrid> rest_read_layout_grids(FlatValue json);

}  // namespace zelto
