// Random JSON text through the text reader and every value reader; what reads must write and,
// written, read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/text_codec.hpp"

using namespace zelto;

namespace {

// A value that read must write into something that reads back.
template <class Read, class Write>
void round_trip(const Json& v, Read read, Write write) {
    auto r = read(v);
    if (!r) return;
    Json w = write(*r);
    auto again = read(w);
    // Non-finite numbers are written as null and refused on the way back; nothing else may fail.
    if (!again && w.dump().find("null") == std::string::npos) std::abort();
}

void read_all(const Json& v) {
    round_trip(v, json_de_paint_elem_e, json_ser_paint_e);
    round_trip(v, json_de_effect_elem_e, json_ser_effect_e);
    round_trip(v, json_de_color_e, json_ser_color_e);
    round_trip(v, json_de_export_setting_e, json_ser_export_setting_e);
    round_trip(v, json_de_layout_grid_e, json_ser_layout_grid_e);
    round_trip(v, json_de_auto_layout_e, json_ser_auto_layout_e);
    round_trip(v, json_de_brush_e, json_ser_brush_e);
    round_trip(v, json_de_text_style_e, json_ser_text_style_e);
    round_trip(v, json_de_line_height_e, json_ser_line_height_e);
    round_trip(v, json_de_interaction_e, json_ser_interaction_e);
    round_trip(v, json_de_action_e, json_ser_action_e);
    round_trip(v, json_de_action_c_e, json_ser_action_e);
    round_trip(v, json_de_trigger_e, json_ser_trigger_e);
    round_trip(v, json_de_transition_e, json_ser_transition_e);
    round_trip(v, json_de_easing_e, json_ser_easing_e);
    round_trip(v, json_de_expr_e, json_ser_expr_e);
    round_trip(v, json_de_expr_c_e, json_ser_expr_e);
    round_trip(v, json_de_variable_value_e, json_ser_variable_value_e);
    round_trip(v, json_de_export_size_e, json_ser_export_size_e);
    (void)json_de_vec_effect_e(v);
    (void)json_de_vec_paint_e(v);
    (void)json_de_interaction_list_e(v);
    (void)json_de_text_style_value_e(v);
    (void)json_de_library_manifest_value_e(v);
    (void)json_de_enum_e<BlendMode>(v);
    (void)json_de_pattern_tile_e(v);
    (void)json_keys_camel_to_snake(v);
    (void)codec_describe(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto v = codec_parse_json(text);
    (void)json_de_library_manifest_e(text);
    if (!v) return 0;
    read_all(*v);
    if (v->is_array() || v->is_object())
        for (const auto& e : *v) read_all(e);
    return 0;
}
