#pragma once
// Export, stroke-brush and layout records as JSON values.
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/export_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/width_profile.hpp"

namespace zelto {

Json json_ser_print_settings_e(const PrintSettings& p);
// `size`, `suffix`, `format` always; `print` and the five flags only when not at their defaults.
Json json_ser_export_setting_e(const ExportSetting& s);
Json json_ser_brush_e(const Brush& b);
Json json_ser_constraints_e(const Constraints& c);
Json json_ser_auto_layout_e(const AutoLayout& a);
Json json_ser_grid_track_e(const GridTrack& t);
Json json_ser_layout_grid_e(const LayoutGrid& g);
// Eleven members, `min_w` ... `grid_row` null when absent; `grid_align_h`/`grid_align_v` only when set.
Json json_ser_child_layout_e(const ChildLayout& c);
Json json_ser_corners_e(const Corners& c);
Json json_ser_guide_e(const Guide& g);

[[nodiscard]] CodecResult<PrintSettings> json_de_print_settings_e(const Json& v);
[[nodiscard]] CodecResult<ExportSetting> json_de_export_setting_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<ExportSetting>> json_de_vec_export_setting_e(const Json& v);
[[nodiscard]] CodecResult<Brush> json_de_brush_e(const Json& v);
[[nodiscard]] CodecResult<Constraints> json_de_constraints_e(const Json& v);
[[nodiscard]] CodecResult<AutoLayout> json_de_auto_layout_e(const Json& v);
[[nodiscard]] CodecResult<GridTrack> json_de_grid_track_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<GridTrack>> json_de_vec_grid_track_e(const Json& v);
[[nodiscard]] CodecResult<LayoutGrid> json_de_layout_grid_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<LayoutGrid>> json_de_vec_layout_grid_e(const Json& v);
[[nodiscard]] CodecResult<std::array<double, 4>> json_de_padding_e(const Json& v);
// Every member defaulted; null reads as absent for the limits, cells and cell alignments.
[[nodiscard]] CodecResult<ChildLayout> json_de_child_layout_e(const Json& v);
[[nodiscard]] CodecResult<Corners> json_de_corners_e(const Json& v);
// Both members required.
[[nodiscard]] CodecResult<Guide> json_de_guide_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<Guide>> json_de_vec_guide_e(const Json& v);

// Field index (declaration order) a key names, or nothing for a key to skip.
std::optional<std::size_t> json_visit_layout_grid_fields_e(std::string_view key);
std::optional<std::size_t> json_visit_export_setting_fields_e(std::string_view key);
std::optional<std::size_t> json_visit_auto_layout_fields_e(std::string_view key);

// The property applier's key rewrite: every object key at any depth from lowerCamel to snake_case,
// members named `type` or `kind` copied untouched.
Json json_keys_camel_to_snake(const Json& v);

template <>
struct RecordTraits<PrintSettings> {
    static const RecordDef<PrintSettings>& def();
};
template <>
struct RecordTraits<ExportSetting> {
    static const RecordDef<ExportSetting>& def();
};
template <>
struct RecordTraits<Brush> {
    static const RecordDef<Brush>& def();
};
template <>
struct RecordTraits<Constraints> {
    static const RecordDef<Constraints>& def();
};
template <>
struct RecordTraits<AutoLayout> {
    static const RecordDef<AutoLayout>& def();
};
template <>
struct RecordTraits<GridTrack> {
    static const RecordDef<GridTrack>& def();
};
template <>
struct RecordTraits<LayoutGrid> {
    static const RecordDef<LayoutGrid>& def();
};
template <>
struct RecordTraits<ChildLayout> {
    static const RecordDef<ChildLayout>& def();
};
template <>
struct RecordTraits<Corners> {
    static const RecordDef<Corners>& def();
};
template <>
struct RecordTraits<Guide> {
    static const RecordDef<Guide>& def();
};
template <>
struct ValueCodec<PrintSettings> : RecordCodec<PrintSettings> {};
template <>
struct ValueCodec<ExportSetting> : RecordCodec<ExportSetting> {};
template <>
struct ValueCodec<Brush> : RecordCodec<Brush> {};
template <>
struct ValueCodec<Constraints> : RecordCodec<Constraints> {};
template <>
struct ValueCodec<AutoLayout> : RecordCodec<AutoLayout> {};
template <>
struct ValueCodec<GridTrack> : RecordCodec<GridTrack> {};
template <>
struct ValueCodec<LayoutGrid> : RecordCodec<LayoutGrid> {};
template <>
struct ValueCodec<ChildLayout> : RecordCodec<ChildLayout> {};
template <>
struct ValueCodec<Corners> : RecordCodec<Corners> {};
template <>
struct ValueCodec<Guide> : RecordCodec<Guide> {};

}  // namespace zelto
