// Random JSON text through the text reader and every value reader; what reads must write and,
// written, read again. The collaborative store's readers take the value straight, from its
// buffered copy and wrapped deep in conditional blocks; a layer's members one at a time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "deep_values.hpp"

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/image_value_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/node_field_codec.hpp"
#include "zelto/codec/plain_forms.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/union_read.hpp"
#include "zelto/codec/vector_codec.hpp"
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
    (void)json_de_library_manifest_value_e(v);
    (void)json_de_enum_e<BlendMode>(v);
    (void)json_de_pattern_tile_e(v);
    (void)json_keys_camel_to_snake(v);
    (void)codec_describe(v);
}

// A store value read straight and from its buffered copy: the two may differ in what they accept,
// but what either reads writes into a value that reads back (non-finite numbers aside).
template <class T, class Codec = ValueCodec<T>>
void store_read(const Json& v) {
    auto direct = Codec::read(v, kStoreRead);
    if (direct) {
        Json w = Codec::write(*direct);
        if (!Codec::read(w, kStoreRead) && w.dump().find("null") == std::string::npos) std::abort();
    }
    auto content = codec_tree_content(v, kStoreRead);
    if (!content) return;
    (void)codec_content_read<Codec>(*content, kStoreRead);
}

void store_reads(const Json& v) {
    store_read<Node>(v);
    store_read<NodeKind>(v);
    store_read<DevSnapshot>(v);
    store_read<std::vector<Paint>>(v);
    store_read<std::vector<Effect>>(v);
    store_read<std::vector<Interaction>>(v);
    store_read<std::vector<Style>>(v);
    store_read<std::vector<Comment>>(v);
    store_read<Comment>(v);
    store_read<Libraries>(v);
    store_read<ImportedComponent>(v);
    store_read<std::vector<ImagePreset>>(v);
    store_read<std::optional<std::vector<AnnotationCategory>>>(v);
    store_read<std::vector<Color>>(v);
    store_read<ColorProfile>(v);
    store_read<Collection>(v);
    store_read<Variable>(v);
    store_read<ImageValue>(v);
    store_read<VectorNetwork>(v);
    store_read<TextData>(v);
    store_read<std::vector<std::string>>(v);
    store_read<std::optional<NodeId>>(v);
    store_read<std::map<std::string, std::string>>(v);
    store_read<TextSetCodec::V, TextSetCodec>(v);
    store_read<Affine, AffineCodec>(v);
    // Every member of a layer alone; a failed read leaves the record as it was.
    for (std::size_t i = 0; i < node_field_count(); ++i) {
        Node n;
        const NodeField f{static_cast<std::uint8_t>(i)};
        if (node_field_read(n, f, v)) {
            if (!(n == Node{})) std::abort();
            continue;
        }
        Node again;
        const Json w = node_field_write(n, f);
        if (node_field_read(again, f, w) && w.dump().find("null") == std::string::npos) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto v = codec_parse_json(text);
    (void)json_de_library_manifest_e(text);
    if (!v) return 0;
    read_all(*v);
    store_reads(*v);
    if (v->is_array() || v->is_object())
        for (const auto& e : *v) {
            read_all(e);
            store_reads(e);
        }
    // The first byte sets how deep the value is wrapped, up to far past the depth limit.
    Json deep = Json::array();
    deep.push_back(test::nested_conditionals(*v, size > 0 ? std::size_t{data[0]} * 40 : 0));
    (void)ValueCodec<Action>::read(deep[0], kStoreRead);
    store_read<std::vector<Action>>(deep);
    return 0;
}
