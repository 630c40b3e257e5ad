#pragma once
// A paint or an effect as its source gives it, before the import takes its meaning: the REST
// reader fills it from a node's JSON, the exchange file's mapping from the decoded message, and one
// builder makes the document's paint or effect and its bindings from it. Every field is the value of the REST key of the
// same name, absent when the key is absent or doesn't read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/optional_box.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/color.hpp"
#include "zelto/format/flat_json.hpp"
#include "zelto/format/flat_value.hpp"

namespace zelto {

struct RestStopRecord {
    std::optional<double> position;
    std::optional<Color> color;
    // The variable its "boundVariables" binds to "color".
    std::optional<std::string> color_variable;
};

// The fields of gradients and images.
struct RestPaintDetail {
    // "gradientHandlePositions": the first three that read as points.
    std::vector<Point> handles;
    std::vector<RestStopRecord> stops;
    std::optional<std::string> image_ref;
    std::optional<std::string> scale_mode;
    std::optional<Affine> image_transform;
    std::optional<double> scaling_factor;
    std::optional<double> rotation;
    // "filters": exposure, contrast, saturation, temperature, tint, highlights, shadows.
    std::optional<std::array<std::optional<double>, 7>> filters;
};

struct RestPaintRecord {
    // Absent: the element isn't a paint (it is skipped, but keeps its place for the bindings).
    std::optional<std::string> type;
    std::optional<double> opacity;
    std::optional<bool> visible;
    std::optional<std::string> blend;
    std::optional<Color> color;
    std::optional<std::string> color_variable;
    // Kept apart, so the many solid paints stay small; none for a solid paint.
    OptionalBox<RestPaintDetail> detail;

    const RestPaintDetail& details() const;
};

struct RestEffectRecord {
    // Absent: the element isn't an effect (it is skipped, but keeps its place for the bindings).
    std::optional<std::string> type;
    std::optional<bool> visible;
    std::optional<double> radius, spread, start_radius, density, opacity, noise_size;
    std::optional<std::string> blend, noise_type, blur_type;
    std::optional<bool> show_behind, clip_to_shape;
    std::optional<Color> color, secondary_color;
    // "offset", "startOffset", "endOffset", "noiseSizeVector".
    std::optional<Point> offset, start_offset, end_offset, noise_size_vector;
    // "lightAngle", "lightIntensity", "refraction", "depth", "dispersion", "splay".
    std::optional<std::array<std::optional<double>, 6>> glass;
    // "boundVariables": each field that names a variable, in their order.
    std::vector<std::pair<std::string, std::string>> bound;
};

// The lists a mapped tree names by their place: a layer's "fills" or "strokes" given as a number
// is its place in `paint_lists`, its "effects" its place in `effect_lists`. A REST file has none.
// Every list's records lie in one run, in the order the mapping made them (which is the order the
// import reads them in): the open run the mapping adds to, or one adopted whole.
struct RestRecordRange {
    std::size_t begin = 0, size = 0;
    // 0 for `paints` or `effects`, k for the kth adopted run.
    std::size_t run = 0;
};
struct RestMappedRecords {
    std::vector<RestPaintRecord> paints;
    std::vector<RestRecordRange> paint_lists;
    std::vector<RestEffectRecord> effects;
    std::vector<RestRecordRange> effect_lists;
    // Runs of records adopted whole, as a piece of a page mapped them, rather than moved one by one.
    std::vector<std::vector<RestPaintRecord>> adopted_paints;
    std::vector<std::vector<RestEffectRecord>> adopted_effects;

    // The list at a place; none past the last.
    std::optional<std::span<const RestPaintRecord>> paint_list(std::uint64_t at) const;
    std::optional<std::span<const RestEffectRecord>> effect_list(std::uint64_t at) const;
    // Adds a list of the records from `begin` to the end; its place.
    std::uint64_t close_paint_list(std::size_t begin);
    std::uint64_t close_effect_list(std::size_t begin);
};

// One element of a paint array read into its record.
RestPaintRecord rest_paint_record(FlatValue paint);

// {r, g, b, a} and {x, y} (null for a coordinate that isn't finite), as records write them.
FlatRef rest_color_json(FlatJson& t, const Color& c);
FlatRef rest_point_json(FlatJson& t, Point p);
// {type: "VARIABLE_ALIAS", id}.
FlatRef rest_alias_json(FlatJson& t, std::string_view id);

// Members of an object written from a record's values, under constant keys: an absent value
// writes none.
struct RestJsonMembers {
    FlatJson& t;
    FlatRef object;
    void put(std::string_view key, const std::optional<std::string>& v) const;
    void put(std::string_view key, const std::optional<double>& v) const;
    void put(std::string_view key, const std::optional<bool>& v) const;
    void put(std::string_view key, const std::optional<Color>& v) const;
    void put(std::string_view key, const std::optional<Point>& v) const;
};

// The REST JSON of a record, in the keys the reader takes back.
FlatRef rest_paint_json(FlatJson& t, const RestPaintRecord& p);
FlatRef rest_paints_json(FlatJson& t, std::span<const RestPaintRecord> list);

RestEffectRecord rest_effect_record(FlatValue effect);
FlatRef rest_effect_json(FlatJson& t, const RestEffectRecord& e);
FlatRef rest_effects_json(FlatJson& t, std::span<const RestEffectRecord> list);

}  // namespace zelto
