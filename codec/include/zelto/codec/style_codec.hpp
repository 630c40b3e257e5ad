#pragma once
// Local styles, style references, variable collections, variables and image presets as JSON values.
#include <vector>

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/doc/style.hpp"
#include "zelto/doc/variables.hpp"

namespace zelto {

// `id`, `name`, `description`, `type` with its payload key; `bound` only when not empty.
Json json_ser_style_e(const Style& s);
Json json_ser_styles_e(const std::vector<Style>& styles);
Json json_ser_style_refs_e(const StyleRefs& r);
Json json_ser_variable_type_e(VariableType t);
Json json_ser_mode_e(const Mode& m);
// `extends` only when set.
Json json_ser_collection_e(const Collection& c);
// `scopes`, `extends` when set, `hiddenFromPublishing` when true, `overrides`, `codeSyntax` when not empty.
Json json_ser_variable_e(const Variable& v);
Json json_ser_variables_e(const Variables& v);
Json json_ser_image_preset_e(const ImagePreset& p);

}  // namespace zelto
