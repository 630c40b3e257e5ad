#pragma once
// Developer handoff texts: resources, gradient stops, corner radii, export labels, CSS shadows and numbers, text style ranges.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/document/width_profile.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "shared/css_names.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

std::vector<Json> dev_resource_own_entries(const std::vector<DevResource>& resources, std::uint64_t first_index);

std::vector<Json> dev_resource_inherited_entries(const std::vector<DevResource>& resources, NodeId from);

// "{css colour} {position}%" per stop.
std::vector<std::string> dev_gradient_stop_css(const std::vector<ColorStop>& stops);

// "{colour} {position}%" per stop, the colour written by `color_text` (the inspector's chosen format).
std::vector<std::string> dev_gradient_stop_texts(const std::vector<ColorStop>& stops,
                                                 const std::function<std::string(const Color&)>& color_text);

// The CSS value of each corner (top-left, top-right, bottom-right, bottom-left): "{}px", handed with
// the corner's binding keys (its own, then `cornerRadius`) to `bound_value`, which writes a bound
// variable as var(name, fallback) and the plain text otherwise.
using CssBoundValue = std::function<std::string(const std::vector<std::string>& keys, const std::string& value)>;

std::array<std::string, 4> dev_corner_radius_values(const std::array<double, 4>& radii,
                                                    const CssBoundValue& bound_value);

// "{format} {size}" per export setting.
std::vector<std::string> dev_export_labels(const std::vector<ExportSetting>& exports);

// The one number text of generated code: two decimals at most (halves away from zero), whole
// values as a saturated integer, never an exponent, "0" for what is not finite.
std::string dev_code_number(double v);

// "2px 4.5px 8.26px 0px <colour>", "inset ..." for inner shadows; none for other kinds.
std::optional<std::string> dev_css_shadow(const Effect& effect);

// [start, end, style id] for a span whose style names a text style.
std::optional<Json> dev_text_style_range(const TextStyleSpan& span);

}  // namespace zelto
