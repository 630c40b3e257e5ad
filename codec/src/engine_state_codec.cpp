/*
 * Writes the editor's live state as JSON: text editing, vector and width handles, guides, cursors,
 * the tool overlay and references to files and pages. Everything here goes one way, from record to
 * JSON. Most records are plain field tables reached through ValueCodec, and small codecs at the
 * top give points, handles and circles a compact array form. Hover and handle variants are written
 * as objects with a "kind" tag, and the cursor has a form of its own.
 */
#include "zelto/codec/engine_state_codec.hpp"

namespace zelto {

namespace {

// Names the tag key for InternalTagWriteCodec, which takes it as a type; the three variant writers
// at the end share it, so a change here changes all of them.
struct KindKey {
    static constexpr std::string_view kKey = "kind";
};

// Writes four points as an array of four [x, y] pairs, in the order they are stored. The position
// alone tells a reader which point is which.
struct Point4Codec {
    static Json write(const std::array<Point, 4>& c) {
        Json a = Json::array();
        for (const Point& p : c) a.push_back(json_ser_f64x2_e(p.x, p.y));
        return a;
    }
};
// The same form for two points: (1, 2) and (3, 4) become [[1, 2], [3, 4]].
struct Point2Codec {
    static Json write(const std::array<Point, 2>& c) {
        return Json::array({json_ser_f64x2_e(c[0].x, c[0].y), json_ser_f64x2_e(c[1].x, c[1].y)});
    }
};
// Writes a bare pair, seg first and start second, with no keys. Readers depend on that order,
// unlike the handle lines, which name both fields.
struct SelectedHandleCodec {
    static Json write(const SelectedHandle& h) { return Json::array({json_u64(h.seg), Json(h.start)}); }
};
struct BrushCircleCodec {
    static Json write(const std::optional<std::array<double, 3>>& b) {
        // An unset circle is written as null, and the overlay table has no test to drop it, so the
        // brush key is there either way.
        if (!b) return nullptr;
        return Json::array({json_f64((*b)[0]), json_f64((*b)[1]), json_f64((*b)[2])});
    }
};
// Lifts a codec for one element to a codec for a vector of them. It is needed where the elements
// use one of the array forms above instead of the usual ValueCodec.
template <class Elem>
struct ListOf {
    template <class V>
    static Json write(const std::vector<V>& list) {
        // An explicit array, so an empty list gives [] and not null.
        Json a = Json::array();
        for (const auto& e : list) a.push_back(Elem::write(e));
        return a;
    }
};

}  // namespace

// Tables of the tagged hover and handle variants; the tag `kind` sits beside their fields.
ZELTO_CODEC_RECORD_TABLE(VectorHoverVertex);
// Only the variant's own field is listed; the tag is added by the writer, so a hover over vertex 2
// has an index of 2 next to its kind.
const RecordDef<VectorHoverVertex>& RecordTraits<VectorHoverVertex>::def() {
    using T = VectorHoverVertex;
    return codec_out_record<T>("VectorHoverVertex", {out_field<T, &T::index>("index")});
}
// This has to precede the def() below it, because a member of a specialization can be defined only
// after the specialization is declared.
ZELTO_CODEC_RECORD_TABLE(VectorHoverHandle);
const RecordDef<VectorHoverHandle>& RecordTraits<VectorHoverHandle>::def() {
    using T = VectorHoverHandle;
    return codec_out_record<T>("VectorHoverHandle", {out_field<T, &T::seg>("seg"), out_field<T, &T::start>("start")});
}
ZELTO_CODEC_RECORD_TABLE(VectorHoverSegment);
// Carries seg like the handle variant, but t in place of start, so a reader must look at kind
// before it reads the rest.
const RecordDef<VectorHoverSegment>& RecordTraits<VectorHoverSegment>::def() {
    using T = VectorHoverSegment;
    return codec_out_record<T>("VectorHoverSegment", {out_field<T, &T::seg>("seg"), out_field<T, &T::t>("t")});
}
ZELTO_CODEC_RECORD_TABLE(WidthHoverPoint);
const RecordDef<WidthHoverPoint>& RecordTraits<WidthHoverPoint>::def() {
    using T = WidthHoverPoint;
    return codec_out_record<T>("WidthHoverPoint", {out_field<T, &T::index>("index")});
}
ZELTO_CODEC_RECORD_TABLE(WidthHoverHandle);
const RecordDef<WidthHoverHandle>& RecordTraits<WidthHoverHandle>::def() {
    using T = WidthHoverHandle;
    return codec_out_record<T>("WidthHoverHandle", {out_field<T, &T::index>("index"), out_field<T, &T::side>("side")});
}
ZELTO_CODEC_RECORD_TABLE(WidthHoverPath);
// A path hover has no index, since it is not on an existing point; t and side are its only fields.
const RecordDef<WidthHoverPath>& RecordTraits<WidthHoverPath>::def() {
    using T = WidthHoverPath;
    return codec_out_record<T>("WidthHoverPath", {out_field<T, &T::t>("t"), out_field<T, &T::side>("side")});
}
ZELTO_CODEC_RECORD_TABLE(ShapeHandleRadius);
const RecordDef<ShapeHandleRadius>& RecordTraits<ShapeHandleRadius>::def() {
    using T = ShapeHandleRadius;
    return codec_out_record<T>("ShapeHandleRadius", {out_field<T, &T::corner>("corner")});
}
ZELTO_CODEC_RECORD_TABLE(ShapeHandleRatio);
const RecordDef<ShapeHandleRatio>& RecordTraits<ShapeHandleRatio>::def() {
    // This variant has no fields, so the tag is all that tells it apart in the output.
    return codec_unit_record_def<ShapeHandleRatio>();
}

const RecordDef<TextPreedit>& RecordTraits<TextPreedit>::def() {
    using T = TextPreedit;
    return codec_out_record<T>("TextPreedit", {out_field<T, &T::text>("text"), out_field<T, &T::cursor>("cursor")});
}

const RecordDef<TextEditView>& RecordTraits<TextEditView>::def() {
    using T = TextEditView;
    // The record is named TextEditState although the type is TextEditView. The preedit key is left
    // out when there is none, while caret and anchor are both written even if they are equal.
    return codec_out_record<T>(
        "TextEditState",
        {out_field<T, &T::id>("id"), out_field<T, &T::caret>("caret"), out_field<T, &T::anchor>("anchor"),
         out_field<T, &T::created>("created"), out_field<T, &T::preedit>("preedit", &skip_if_none<T, &T::preedit>)});
}

// Each line gives seg and start to identify the handle and two further fields, vertex and handle;
// all four keys are always written.
const RecordDef<VectorHandleLine>& RecordTraits<VectorHandleLine>::def() {
    using T = VectorHandleLine;
    return codec_out_record<T>("VectorHandleLine",
                               {out_field<T, &T::seg>("seg"), out_field<T, &T::start>("start"),
                                out_field<T, &T::vertex>("vertex"), out_field<T, &T::handle>("handle")});
}

const RecordDef<VectorEditOverlay>& RecordTraits<VectorEditOverlay>::def() {
    using T = VectorEditOverlay;
    // Segments and selected handles name their own codecs because they use the compact forms: a
    // segment is four points, a selected handle a pair. The remaining fields use the codec of
    // their type. Several keys are in camel case and differ from the member names, so renaming a
    // member does not rename its key.
    return codec_out_record<T>(
        "VectorEditOverlay",
        {out_field<T, &T::segments, ListOf<Point4Codec>>("segments"), out_field<T, &T::vertices>("vertices"),
         out_field<T, &T::handles>("handles"), out_field<T, &T::selected_vertices>("selectedVertices"),
         out_field<T, &T::selected_segments>("selectedSegments"),
         out_field<T, &T::selected_handles, ListOf<SelectedHandleCodec>>("selectedHandles"),
         out_field<T, &T::anchor>("anchor")});
}

// Both sides travel as one two-point array under "sides", in stored order, even when oneSided is
// true.
const RecordDef<WidthPointView>& RecordTraits<WidthPointView>::def() {
    using T = WidthPointView;
    return codec_out_record<T>(
        "WidthPointView",
        {out_field<T, &T::index>("index"), out_field<T, &T::at>("at"), out_field<T, &T::sides, Point2Codec>("sides"),
         out_field<T, &T::width>("width"), out_field<T, &T::one_sided>("oneSided")});
}

const RecordDef<GuideLine>& RecordTraits<GuideLine>::def() {
    using T = GuideLine;
    // The dashed key appears only when it is true, so a reader has to take its absence as false. A
    // plain guide has five keys, a dashed one six.
    return codec_out_record<T>(
        "GuideLine",
        {out_field<T, &T::x0>("x0"), out_field<T, &T::y0>("y0"), out_field<T, &T::x1>("x1"), out_field<T, &T::y1>("y1"),
         out_field<T, &T::label>("label"), out_field<T, &T::dashed>("dashed", &skip_if_false<T, &T::dashed>)});
}

const RecordDef<ArcHandles>& RecordTraits<ArcHandles>::def() {
    using T = ArcHandles;
    return codec_out_record<T>("ArcHandles", {out_field<T, &T::id>("id"), out_field<T, &T::sweep>("sweep"),
                                              out_field<T, &T::start>("start"), out_field<T, &T::ratio>("ratio")});
}

// The label names its handle and its place, so a reader can show it without the ArcHandles record.
const RecordDef<ArcLabel>& RecordTraits<ArcLabel>::def() {
    using T = ArcLabel;
    return codec_out_record<T>(
        "ArcLabel", {out_field<T, &T::handle>("handle"), out_field<T, &T::label>("label"), out_field<T, &T::at>("at")});
}

const RecordDef<ShapeLabel>& RecordTraits<ShapeLabel>::def() {
    using T = ShapeLabel;
    // Like ArcLabel in shape, but the text or number sits under "value" instead of "label", so the
    // two are not interchangeable for a reader.
    return codec_out_record<T>("ShapeLabel", {out_field<T, &T::handle>("handle"), out_field<T, &T::value>("value"),
                                              out_field<T, &T::at>("at")});
}

const RecordDef<ScaleOverlay>& RecordTraits<ScaleOverlay>::def() {
    using T = ScaleOverlay;
    return codec_out_record<T>("ScaleOverlay", {out_field<T, &T::factor>("factor"), out_field<T, &T::pivot>("pivot")});
}

const RecordDef<ToolOverlayView>& RecordTraits<ToolOverlayView>::def() {
    using T = ToolOverlayView;
    // No field has a test for leaving it out, so each key is present in each overlay and a reader
    // can rely on the full set. Only brush names its own codec. The keys here are in snake case,
    // unlike the camel case of VectorEditOverlay, and the record is named ToolOverlay, without the
    // View of the type.
    return codec_out_record<T>("ToolOverlay", {out_field<T, &T::marquee>("marquee"),
                                               out_field<T, &T::guides>("guides"),
                                               out_field<T, &T::cursor>("cursor"),
                                               out_field<T, &T::pen>("pen"),
                                               out_field<T, &T::rubber>("rubber"),
                                               out_field<T, &T::drop_target>("drop_target"),
                                               out_field<T, &T::insert_line>("insert_line"),
                                               out_field<T, &T::swap_target>("swap_target"),
                                               out_field<T, &T::drop_cell>("drop_cell"),
                                               out_field<T, &T::vector_hover>("vector_hover"),
                                               out_field<T, &T::vector_hover_on>("vector_hover_on"),
                                               out_field<T, &T::width_hover>("width_hover"),
                                               out_field<T, &T::lasso>("lasso"),
                                               out_field<T, &T::brush, BrushCircleCodec>("brush"),
                                               out_field<T, &T::face>("face"),
                                               out_field<T, &T::builder_regions>("builder_regions"),
                                               out_field<T, &T::builder_remove>("builder_remove"),
                                               out_field<T, &T::measure_box>("measure_box"),
                                               out_field<T, &T::scale>("scale"),
                                               out_field<T, &T::arc_hover>("arc_hover"),
                                               out_field<T, &T::arc>("arc"),
                                               out_field<T, &T::shape_hover>("shape_hover"),
                                               out_field<T, &T::shape>("shape")});
}

const RecordDef<PublishedFile>& RecordTraits<PublishedFile>::def() {
    using T = PublishedFile;
    // None of the seven fields is dropped when unset, so a reader can expect every key.
    return codec_out_record<T>("PublishedFile", {out_field<T, &T::server>("server"), out_field<T, &T::file>("file"),
                                                 out_field<T, &T::name>("name"), out_field<T, &T::edit>("edit"),
                                                 out_field<T, &T::view>("view"), out_field<T, &T::owner>("owner"),
                                                 out_field<T, &T::expires>("expires")});
}

const RecordDef<PageRef>& RecordTraits<PageRef>::def() {
    using T = PageRef;
    return codec_out_record<T>("PageRef", {out_field<T, &T::id>("id"), out_field<T, &T::name>("name")});
}

Json json_ser_text_preedit_e(const TextPreedit& p) { return ValueCodec<TextPreedit>::write(p); }
Json json_ser_text_edit_state_e(const TextEditView& s) { return ValueCodec<TextEditView>::write(s); }
Json json_ser_vector_handle_line_e(const VectorHandleLine& h) { return ValueCodec<VectorHandleLine>::write(h); }
Json json_ser_vector_edit_overlay_e(const VectorEditOverlay& o) { return ValueCodec<VectorEditOverlay>::write(o); }
Json json_ser_width_point_view_e(const WidthPointView& w) { return ValueCodec<WidthPointView>::write(w); }
// The list goes through the vector codec, which applies the same table to each element as the
// single writer above.
Json json_ser_width_point_views_e(const std::vector<WidthPointView>& list) {
    return ValueCodec<std::vector<WidthPointView>>::write(list);
}
Json json_ser_guide_line_e(const GuideLine& g) { return ValueCodec<GuideLine>::write(g); }
Json json_ser_guide_lines_e(const std::vector<GuideLine>& list) { return ValueCodec<std::vector<GuideLine>>::write(list); }

// The cursor takes one of two forms. Kinds with data become an object with a single key, the
// kind's name: a resize cursor at 45 has 45 under that key. Other kinds are just the name as a
// string, so a reader must accept both.
Json json_ser_cursor_e(const ToolCursor& c) {
    std::string_view name = doc_enum_name(c.kind);
    Json o = Json::object();
    switch (c.kind) {
        case CursorKind::resize:
        // Resize falls through to here, so both kinds carry the angle; c.pen is ignored for them,
        // as c.angle is for the pen.
        case CursorKind::rotate: codec_put(o, name, json_f64(c.angle)); return o;
        case CursorKind::pen: codec_put(o, name, json_ser_enum_e(c.pen)); return o;
        // Any kind not listed above is written as a bare name, so a new kind that carries data
        // needs a case of its own or its data is lost.
        default: return Json(std::string(name));
    }
}

// These three write whichever variant is held, with its kind beside its fields in one object, and
// depend on the tables defined earlier for those fields.
Json json_ser_vector_hover_e(const VectorHover& h) { return InternalTagWriteCodec<VectorHover, KindKey>::write(h); }
Json json_ser_width_hover_e(const WidthHover& h) { return InternalTagWriteCodec<WidthHover, KindKey>::write(h); }
Json json_ser_shape_handle_e(const ShapeHandle& h) { return InternalTagWriteCodec<ShapeHandle, KindKey>::write(h); }
Json json_ser_arc_handles_e(const ArcHandles& a) { return ValueCodec<ArcHandles>::write(a); }
Json json_ser_arc_label_e(const ArcLabel& a) { return ValueCodec<ArcLabel>::write(a); }
Json json_ser_shape_label_e(const ShapeLabel& s) { return ValueCodec<ShapeLabel>::write(s); }
Json json_ser_scale_overlay_e(const ScaleOverlay& s) { return ValueCodec<ScaleOverlay>::write(s); }
Json json_ser_tool_overlay_e(const ToolOverlayView& o) { return ValueCodec<ToolOverlayView>::write(o); }
Json json_ser_published_file_e(const PublishedFile& f) { return ValueCodec<PublishedFile>::write(f); }
Json json_ser_page_ref_e(const PageRef& p) { return ValueCodec<PageRef>::write(p); }
// No pages give an empty list, so the caller need not treat that case on its own.
Json json_ser_page_refs_e(const std::vector<PageRef>& list) { return ValueCodec<std::vector<PageRef>>::write(list); }

}  // namespace zelto
