#include "zelto/codec/layout_codec.hpp"

namespace zelto {

namespace {

bool print_is_default(const ExportSetting& s) {
    const auto& p = s.print;
    return p.bleed == 0 && !p.cropMarks && !p.bleedMarks && !p.cmyk;  // NaN bleed is not 0
}

template <class T>
std::optional<std::size_t> visit_fields(const RecordDef<T>& d, std::string_view key) {
    for (std::size_t i = 0; i < d.fields.size(); ++i)
        if (d.fields[i].key == key) return i;
    return std::nullopt;
}

}  // namespace

const RecordDef<PrintSettings>& RecordTraits<PrintSettings>::def() {
    static const RecordDef<PrintSettings> d{"PrintSettings",
                                            {field<PrintSettings, &PrintSettings::bleed>("bleed"),
                                             field<PrintSettings, &PrintSettings::cropMarks>("cropMarks"),
                                             field<PrintSettings, &PrintSettings::bleedMarks>("bleedMarks"),
                                             field<PrintSettings, &PrintSettings::cmyk>("cmyk")},
                                            {}};
    return d;
}

const RecordDef<ExportSetting>& RecordTraits<ExportSetting>::def() {
    using S = ExportSetting;
    static const RecordDef<S> d{
        "ExportSetting",
        {field<S, &S::size>("size"), field<S, &S::suffix>("suffix"), field<S, &S::format>("format"),
         field<S, &S::print>("print", Absent::defaulted, {}, &print_is_default),
         field<S, &S::contentsOnly>("contentsOnly", Absent::defaulted, {}, +[](const S& s) { return s.contentsOnly; }),
         field<S, &S::includeBoundingBox>("includeBoundingBox", Absent::defaulted, {},
                                          +[](const S& s) { return !s.includeBoundingBox; }),
         field<S, &S::svgOutlineText>("svgOutlineText", Absent::defaulted, {},
                                      +[](const S& s) { return s.svgOutlineText; }),
         field<S, &S::svgIdAttribute>("svgIdAttribute", Absent::defaulted, {},
                                      +[](const S& s) { return !s.svgIdAttribute; }),
         field<S, &S::svgSimplifyStroke>("svgSimplifyStroke", Absent::defaulted, {},
                                         +[](const S& s) { return s.svgSimplifyStroke; })},
        {}};
    return d;
}

const RecordDef<Brush>& RecordTraits<Brush>::def() {
    static const RecordDef<Brush> d{"Brush",
                                    {field<Brush, &Brush::preset>("preset"), field<Brush, &Brush::spacing>("spacing"),
                                     field<Brush, &Brush::size_jitter>("size_jitter"),
                                     field<Brush, &Brush::rotation_jitter>("rotation_jitter"),
                                     field<Brush, &Brush::scatter>("scatter"), field<Brush, &Brush::seed>("seed")},
                                    {}};
    return d;
}

const RecordDef<Constraints>& RecordTraits<Constraints>::def() {
    static const RecordDef<Constraints> d{"Constraints",
                                          {field<Constraints, &Constraints::horizontal>("horizontal"),
                                           field<Constraints, &Constraints::vertical>("vertical")},
                                          {}};
    return d;
}

const RecordDef<GridTrack>& RecordTraits<GridTrack>::def() {
    static const RecordDef<GridTrack> d{"GridTrack",
                                        {field<GridTrack, &GridTrack::sizing>("sizing"),
                                         field<GridTrack, &GridTrack::value>("value")},
                                        GridTrack{Sizing::fill, 1}};
    return d;
}

const RecordDef<AutoLayout>& RecordTraits<AutoLayout>::def() {
    using A = AutoLayout;
    static const RecordDef<A> d{"AutoLayout",
                                {field<A, &A::mode>("mode"), field<A, &A::wrap>("wrap"), field<A, &A::gap>("gap"),
                                 field<A, &A::cross_gap>("cross_gap"), field<A, &A::padding>("padding"),
                                 field<A, &A::main_align>("main_align"), field<A, &A::cross_align>("cross_align"),
                                 field<A, &A::content_align>("content_align"), field<A, &A::grid_columns>("grid_columns"),
                                 field<A, &A::grid_rows>("grid_rows"), field<A, &A::column_tracks>("column_tracks"),
                                 field<A, &A::row_tracks>("row_tracks"),
                                 field<A, &A::strokes_included>("strokes_included"),
                                 field<A, &A::reverse_z>("reverse_z")},
                                {}};
    return d;
}

const RecordDef<LayoutGrid>& RecordTraits<LayoutGrid>::def() {
    using G = LayoutGrid;
    static const RecordDef<G> d{"LayoutGrid",
                                {field<G, &G::kind>("kind"), field<G, &G::size>("size"), field<G, &G::count>("count"),
                                 field<G, &G::gutter>("gutter"), field<G, &G::offset>("offset"),
                                 field<G, &G::align>("align"), field<G, &G::color>("color"),
                                 field<G, &G::visible>("visible")},
                                {}};
    return d;
}

Json json_ser_print_settings_e(const PrintSettings& p) {
    return codec_write_record(RecordTraits<PrintSettings>::def(), p);
}
Json json_ser_export_setting_e(const ExportSetting& s) {
    return codec_write_record(RecordTraits<ExportSetting>::def(), s);
}
Json json_ser_brush_e(const Brush& b) { return codec_write_record(RecordTraits<Brush>::def(), b); }
Json json_ser_constraints_e(const Constraints& c) { return codec_write_record(RecordTraits<Constraints>::def(), c); }
Json json_ser_auto_layout_e(const AutoLayout& a) { return codec_write_record(RecordTraits<AutoLayout>::def(), a); }
Json json_ser_grid_track_e(const GridTrack& t) { return codec_write_record(RecordTraits<GridTrack>::def(), t); }
Json json_ser_layout_grid_e(const LayoutGrid& g) { return codec_write_record(RecordTraits<LayoutGrid>::def(), g); }

CodecResult<PrintSettings> json_de_print_settings_e(const Json& v) { return RecordCodec<PrintSettings>::read(v, {}); }
CodecResult<ExportSetting> json_de_export_setting_e(const Json& v) { return RecordCodec<ExportSetting>::read(v, {}); }
CodecResult<std::vector<ExportSetting>> json_de_vec_export_setting_e(const Json& v) {
    return codec_read_list<ExportSetting>(v, {});
}
CodecResult<Brush> json_de_brush_e(const Json& v) { return RecordCodec<Brush>::read(v, {}); }
CodecResult<Constraints> json_de_constraints_e(const Json& v) { return RecordCodec<Constraints>::read(v, {}); }
CodecResult<AutoLayout> json_de_auto_layout_e(const Json& v) { return RecordCodec<AutoLayout>::read(v, {}); }
CodecResult<GridTrack> json_de_grid_track_e(const Json& v) { return RecordCodec<GridTrack>::read(v, {}); }
CodecResult<std::vector<GridTrack>> json_de_vec_grid_track_e(const Json& v) {
    return codec_read_list<GridTrack>(v, {});
}
CodecResult<LayoutGrid> json_de_layout_grid_e(const Json& v) { return RecordCodec<LayoutGrid>::read(v, {}); }
CodecResult<std::vector<LayoutGrid>> json_de_vec_layout_grid_e(const Json& v) {
    return codec_read_list<LayoutGrid>(v, {});
}
CodecResult<std::array<double, 4>> json_de_padding_e(const Json& v) {
    return ValueCodec<std::array<double, 4>>::read(v, {});
}

std::optional<std::size_t> json_visit_layout_grid_fields_e(std::string_view key) {
    return visit_fields(RecordTraits<LayoutGrid>::def(), key);
}
std::optional<std::size_t> json_visit_export_setting_fields_e(std::string_view key) {
    return visit_fields(RecordTraits<ExportSetting>::def(), key);
}
std::optional<std::size_t> json_visit_auto_layout_fields_e(std::string_view key) {
    return visit_fields(RecordTraits<AutoLayout>::def(), key);
}

namespace {

std::string camel_to_snake(std::string_view k) {
    std::string out;
    out.reserve(k.size() + 4);
    for (char c : k) {
        if (c >= 'A' && c <= 'Z') {
            out += '_';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

Json rewrite_keys(const Json& v, int depth) {
    if (depth >= kCodecMaxDepth) return v;  // deeper values go on as they are; their reader refuses them
    if (v.is_array()) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(rewrite_keys(e, depth + 1));
        return a;
    }
    if (!v.is_object()) return v;
    Json o = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "type" || it.key() == "kind")
            o[it.key()] = it.value();
        else
            o[camel_to_snake(it.key())] = rewrite_keys(it.value(), depth + 1);
    }
    return o;
}

}  // namespace

Json json_keys_camel_to_snake(const Json& v) { return rewrite_keys(v, 0); }

}  // namespace zelto
