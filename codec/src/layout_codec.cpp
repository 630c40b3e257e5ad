/*
 * Maps layout, export and guide structs to and from JSON by tables: a def() pairs a struct's keys
 * with its members, and the record readers, writers and key lookups work from it. Arrays of four
 * numbers have their own codec, SidesCodec, which the padding and radii fields name in their
 * tables. The json_de calls turn a Json tree into a struct or an error, and the json_ser calls
 * build a tree from a struct. At the end stands a separate pass that copies a tree with camelCase
 * keys turned to snake_case; the readers here don't call it themselves.
 */
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/source_read.hpp"

namespace zelto {

namespace {

// Serves as the predicate of the "print" field in the ExportSetting table. It names each member of
// the PrintSettings table, so a member added there must be added here too, or a setting that
// differs only in that member would count as default.
bool print_is_default(const ExportSetting& s) {
    const auto& p = s.print;
    return p.bleed == 0 && !p.cropMarks && !p.bleedMarks && !p.cmyk;  // NaN bleed is not 0
}

// Padding and corner radii: exactly four numbers. From the text a fifth element is "trailing
// characters" at that element; a short array names its length.
struct SidesCodec : ValueCodec<std::array<double, 4>> {
    // Shared by the type and length errors of both readers, so they word the expected shape alike.
    static constexpr std::string_view kText = "an array of length 4";

    [[nodiscard]] static CodecResult<std::array<double, 4>> read_text(JsonReader& r, const ReadCtx& ctx) {
        if (r.peek() != '[') {
            // The wrong value is taken as a token, so that the error can say what was found as
            // well as what was expected.
            auto tok = r.token();
            if (!tok) return std::unexpected(std::move(tok.error()));
            return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, kText)));
        }
        if (auto b = r.begin_array(); !b) return std::unexpected(std::move(b.error()));
        std::array<double, 4> out{};
        bool first = true;
        for (std::size_t i = 0; i < out.size(); ++i) {
            auto more = r.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            // The array ended early, and i is the number of elements already read: [1, 2] stops at
            // i = 2 and reports length 2.
            if (!*more) return std::unexpected(r.error_taken(codec_invalid_length(i, kText)));
            auto x = codec_text_read<ValueCodec<double>>(r, ctx);
            if (!x) return std::unexpected(std::move(x.error()));
            out[i] = *x;
        }
        // Four elements are in, so only the closing bracket may follow. In [1, 2, 3, 4, 5] the
        // failure comes from here, at the 5, and not from a count.
        if (auto e = r.close_array(); !e) return std::unexpected(std::move(e.error()));
        return out;
    }
    [[nodiscard]] static CodecResult<std::array<double, 4>> read_content(const Content& c, const ReadCtx&) {
        if (!c.is_array()) return std::unexpected(codec_invalid_type(codec_found(c), kText));
        // Checked before the elements are read: a short array reports its length even if one of
        // its elements is not a number.
        if (c.items.size() < 4) return std::unexpected(codec_invalid_length(c.items.size(), kText));
        std::array<double, 4> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            auto x = codec_read_f64(codec_found(c.items[i]));
            if (!x) return std::unexpected(std::move(x.error()));
            out[i] = *x;
        }
        // Checked after the elements are read: with five elements of which the second is a string,
        // the error is about the string. The text reader also meets a bad element among the first
        // four before it sees the surplus.
        if (c.items.size() > 4) return std::unexpected(codec_invalid_length(c.items.size(), codec_in_sequence(4)));
        return out;
    }
};

// The result is the key's position in the table, so reordering the fields of a def() changes what
// callers of the json_visit functions get. In LayoutGrid, "kind" gives 0 and "gutter" gives 3; a
// key that isn't listed gives nullopt. The match is exact, including case.
template <class T>
std::optional<std::size_t> visit_fields(const RecordDef<T>& d, std::string_view key) {
    for (std::size_t i = 0; i < d.fields.size(); ++i)
        if (d.fields[i].key == key) return i;
    return std::nullopt;
}

}  // namespace

const RecordDef<PrintSettings>& RecordTraits<PrintSettings>::def() {
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid; C++ makes this first build thread-safe. The other def() functions here do the
    // same. The keys are camelCase in this table and in ExportSetting, and snake_case in the rest.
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
    // Each predicate is true when its field holds the value treated as default. That value is true
    // for contentsOnly, svgOutlineText and svgSimplifyStroke, but false for includeBoundingBox and
    // svgIdAttribute, which is why those two are negated. The predicates have to agree with the
    // struct's own defaults: if a default changes, its predicate must change with it. The first
    // three fields have no predicate.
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
    // The last entry is a track with fill sizing and value 1, where the other tables in this file
    // pass an empty {}.
    static const RecordDef<GridTrack> d{"GridTrack",
                                        {field<GridTrack, &GridTrack::sizing>("sizing"),
                                         field<GridTrack, &GridTrack::value>("value")},
                                        GridTrack{Sizing::fill, 1}};
    return d;
}

const RecordDef<AutoLayout>& RecordTraits<AutoLayout>::def() {
    using A = AutoLayout;
    // Padding names SidesCodec, so its length and type errors are the ones written above; the
    // other fields leave the choice of codec to their type.
    static const RecordDef<A> d{"AutoLayout",
                                {field<A, &A::mode>("mode"), field<A, &A::wrap>("wrap"), field<A, &A::gap>("gap"),
                                 field<A, &A::cross_gap>("cross_gap"), field<A, &A::padding, SidesCodec>("padding"),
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
    // The order of these fields is also the numbering that json_visit_layout_grid_fields_e()
    // returns.
    static const RecordDef<G> d{"LayoutGrid",
                                {field<G, &G::kind>("kind"), field<G, &G::size>("size"), field<G, &G::count>("count"),
                                 field<G, &G::gutter>("gutter"), field<G, &G::offset>("offset"),
                                 field<G, &G::align>("align"), field<G, &G::color>("color"),
                                 field<G, &G::visible>("visible")},
                                {}};
    return d;
}

const RecordDef<ChildLayout>& RecordTraits<ChildLayout>::def() {
    using C = ChildLayout;
    // The two grid_align predicates hold when the field tests false, that is, when no alignment is
    // set. The fields before them have no predicate, whatever their value.
    static const RecordDef<C> d{
        "ChildLayout",
        {field<C, &C::sizing_h>("sizing_h"), field<C, &C::sizing_v>("sizing_v"), field<C, &C::absolute>("absolute"),
         field<C, &C::min_w>("min_w"), field<C, &C::max_w>("max_w"), field<C, &C::min_h>("min_h"),
         field<C, &C::max_h>("max_h"), field<C, &C::grid_column>("grid_column"), field<C, &C::grid_row>("grid_row"),
         field<C, &C::grid_column_span>("grid_column_span"), field<C, &C::grid_row_span>("grid_row_span"),
         field<C, &C::grid_align_h>("grid_align_h", Absent::defaulted, {}, +[](const C& c) { return !c.grid_align_h; }),
         field<C, &C::grid_align_v>("grid_align_v", Absent::defaulted, {}, +[](const C& c) { return !c.grid_align_v; })},
        {}};
    return d;
}

const RecordDef<Corners>& RecordTraits<Corners>::def() {
    // The radii go through the same codec as padding, so a change to SidesCodec affects both.
    static const RecordDef<Corners> d{
        "Corners", {field<Corners, &Corners::radii, SidesCodec>("radii"), field<Corners, &Corners::smoothing>("smoothing")}, {}};
    return d;
}

const RecordDef<Guide>& RecordTraits<Guide>::def() {
    // Both fields are marked required, unlike any in the other tables of this file: an object with
    // "vertical" but no "offset" is not filled up with a default.
    static const RecordDef<Guide> d{"Guide",
                                    {field<Guide, &Guide::vertical>("vertical", Absent::required),
                                     field<Guide, &Guide::offset>("offset", Absent::required)},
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
// RecordCodec finds the table through RecordTraits, while the writers above pass it by hand.
// Either way the table decides which keys are written.
Json json_ser_child_layout_e(const ChildLayout& c) { return RecordCodec<ChildLayout>::write(c); }
Json json_ser_corners_e(const Corners& c) { return RecordCodec<Corners>::write(c); }
Json json_ser_guide_e(const Guide& g) { return RecordCodec<Guide>::write(g); }

// The tree readers take no context from their caller and pass an empty one, so nothing set in a
// ReadCtx elsewhere reaches them.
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
    // Goes to the general array codec and not to SidesCodec, so a change to the readers above does
    // not reach this call.
    return ValueCodec<std::array<double, 4>>::read(v, {});
}

CodecResult<ChildLayout> json_de_child_layout_e(const Json& v) { return RecordCodec<ChildLayout>::read(v, {}); }
CodecResult<Corners> json_de_corners_e(const Json& v) { return RecordCodec<Corners>::read(v, {}); }
CodecResult<Guide> json_de_guide_e(const Json& v) { return RecordCodec<Guide>::read(v, {}); }
CodecResult<std::vector<Guide>> json_de_vec_guide_e(const Json& v) { return codec_read_list<Guide>(v, {}); }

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

// An underscore goes before each ASCII capital, with no regard for its neighbours: "cropMarks"
// becomes "crop_marks", "svgID" becomes "svg_i_d" and "Width" becomes "_width". Digits,
// underscores and non-ASCII bytes pass unchanged, so a snake_case key comes out as it went in. The
// four spare bytes are only a guess at the capitals; more of them make the string grow.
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
    if (depth >= kJsonMaxDepth) return v;  // deeper values go on as they are; their reader refuses them
    if (v.is_array()) {
        Json a = Json::array();
        // Arrays have no keys of their own but count as a level, so the depth limit bounds the
        // recursion through mixed nesting too.
        for (const auto& e : v) a.push_back(rewrite_keys(e, depth + 1));
        return a;
    }
    if (!v.is_object()) return v;
    Json o = Json::object();
    // Two keys can meet in one: "minW" and "min_w" both become "min_w", and the one visited later
    // overwrites the other. Objects are visited in byte order, where capitals come before the
    // underscore, so the key already in snake_case wins.
    for (auto it = v.begin(); it != v.end(); ++it) {
        // Neither key has a capital to change; what differs is that their values are copied whole,
        // so keys nested below "type" or "kind" keep their spelling.
        if (it.key() == "type" || it.key() == "kind")
            o[it.key()] = it.value();
        else
            o[camel_to_snake(it.key())] = rewrite_keys(it.value(), depth + 1);
    }
    return o;
}

}  // namespace

// Starts at depth 0 and builds a new tree; the caller's tree is left as it was.
Json json_keys_camel_to_snake(const Json& v) { return rewrite_keys(v, 0); }

}  // namespace zelto
