#pragma once
// Stroke settings, corner radii and export settings of a REST node: the first two update the
// layer's values in place (a missing key keeps them), the export list replaces the layer's.
#include <string_view>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/stroke.hpp"

namespace zelto {

StrokeCap rest_parse_stroke_cap(std::string_view name);
void rest_read_stroke_props(FlatValue json, StrokeProps& stroke);
void rest_read_corners(FlatValue json, Corners& corners);
std::vector<ExportSetting> rest_read_export_settings(FlatValue json);

}  // namespace zelto
