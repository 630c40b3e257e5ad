#include "zelto/codec/text_codec.hpp"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/codec/enum_codec.hpp"

namespace zelto {

namespace {

constexpr std::string_view kLineHeightUnits[] = {"auto", "pixels", "percent"};
constexpr std::string_view kLetterSpacingUnits[] = {"pixels", "percent"};

// Adjacently tagged by `unit`/`value`; `Make(index, value)` builds the variant, `unit_index` is the
// index of a variant without payload (or -1).
template <class V, class Make>
[[nodiscard]] CodecResult<V> read_adjacent(const Json& v, const ReadCtx& ctx, std::span<const std::string_view> units,
                             int unit_index, std::string_view type_text, std::string_view unit_text, Make make) {
    auto content = [&](std::size_t tag, const Json* value) -> CodecResult<V> {
        if (static_cast<int>(tag) == unit_index) {
            if (value && !value->is_null()) return std::unexpected(codec_invalid_type(*value, unit_text));
            return make(tag, 0.0);
        }
        if (!value) return std::unexpected(codec_missing_field("value"));
        auto x = codec_read_f64(*value);
        if (!x) return std::unexpected(x.error());
        return make(tag, *x);
    };
    if (v.is_object()) {
        auto u = v.find("unit");
        if (u == v.end()) return std::unexpected(codec_missing_field("unit"));
        auto tag = codec_read_unit_variant(*u, units, ctx);
        if (!tag) return std::unexpected(std::move(tag.error()));
        auto val = v.find("value");
        return content(*tag, val == v.end() ? nullptr : &*val);
    }
    if (v.is_array()) {
        if (v.empty()) return std::unexpected(codec_invalid_length(0, type_text));
        auto tag = codec_read_variant_id(v[0], units, ctx.buffered);
        if (!tag) return std::unexpected(std::move(tag.error()));
        if (v.size() < 2) return std::unexpected(codec_invalid_length(1, type_text));
        auto r = content(*tag, &v[1]);
        if (!r) return r;
        if (v.size() > 2) return std::unexpected(codec_surplus(v.size(), 2, ctx));
        return r;
    }
    return std::unexpected(codec_invalid_type(v, type_text));
}

bool no_look(const TextStyle& s) { return !s.decoration_look; }
bool no_variations(const TextStyle& s) { return s.variations.empty(); }
bool no_style_id(const TextStyle& s) { return !s.style_id; }
bool not_flipped(const TextPath& p) { return !p.flip; }

// A finite number from a JSON number, a boolean, or text with an optional "px" and trailing "%".
std::optional<double> loose_number(const Json& v) {
    if (v.is_number()) {
        auto d = codec_read_f64(v);
        return d && std::isfinite(*d) ? std::optional<double>(*d) : std::nullopt;
    }
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (!v.is_string()) return std::nullopt;
    std::string_view t = v.get_ref<const std::string&>();
    auto trim = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    t = trim(t);
    while (!t.empty() && t.back() == '%') t.remove_suffix(1);
    if (t.size() >= 2 && t.substr(t.size() - 2) == "px") t.remove_suffix(2);
    t = trim(t);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    double d = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    if (ec != std::errc{} || end != t.data() + t.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

bool ends_with_percent(const Json& v) {
    return v.is_string() && !v.get_ref<const std::string&>().empty() && v.get_ref<const std::string&>().back() == '%';
}

}  // namespace

CodecResult<LineHeight> ValueCodec<LineHeight>::read(const Json& v, const ReadCtx& ctx) {
    return read_adjacent<LineHeight>(v, ctx, kLineHeightUnits, 0, "adjacently tagged enum LineHeight",
                                     "unit variant LineHeight::Auto", [](std::size_t tag, double x) -> LineHeight {
                                         if (tag == 0) return LineHeightAuto{};
                                         if (tag == 1) return LineHeightPixels{x};
                                         return LineHeightPercent{x};
                                     });
}

CodecResult<LetterSpacing> ValueCodec<LetterSpacing>::read(const Json& v, const ReadCtx& ctx) {
    return read_adjacent<LetterSpacing>(v, ctx, kLetterSpacingUnits, -1, "adjacently tagged enum LetterSpacing", "",
                                        [](std::size_t tag, double x) -> LetterSpacing {
                                            if (tag == 0) return LetterSpacingPixels{x};
                                            return LetterSpacingPercent{x};
                                        });
}

Json json_ser_line_height_e(const LineHeight& v) {
    Json o = Json::object();
    o["unit"] = std::string(doc_variant_name(v));
    if (auto* p = std::get_if<LineHeightPixels>(&v)) o["value"] = json_f64(p->value);
    if (auto* p = std::get_if<LineHeightPercent>(&v)) o["value"] = json_f64(p->value);
    return o;
}

Json json_ser_letter_spacing_e(const LetterSpacing& v) {
    Json o = Json::object();
    o["unit"] = std::string(doc_variant_name(v));
    o["value"] = json_f64(std::visit([](const auto& x) { return x.value; }, v));
    return o;
}

const RecordDef<DecorationLook>& RecordTraits<DecorationLook>::def() {
    using D = DecorationLook;
    static const RecordDef<D> d{"DecorationLook",
                                {field<D, &D::style>("style"), field<D, &D::thickness>("thickness"),
                                 field<D, &D::offset>("offset"), field<D, &D::skip_ink>("skip_ink"),
                                 field<D, &D::color>("color")},
                                {}};
    return d;
}

const RecordDef<TextStyle>& RecordTraits<TextStyle>::def() {
    using S = TextStyle;
    static const RecordDef<S> d{"TextStyle",
                                {field<S, &S::font_family>("font_family"), field<S, &S::font_style>("font_style"),
                                 field<S, &S::font_size>("font_size"), field<S, &S::line_height>("line_height"),
                                 field<S, &S::letter_spacing>("letter_spacing"),
                                 field<S, &S::decoration>("decoration"),
                                 field<S, &S::decoration_look>("decoration_look", Absent::defaulted, {}, &no_look),
                                 field<S, &S::case_>("case"), field<S, &S::fills>("fills"), field<S, &S::link>("link"),
                                 field<S, &S::variations>("variations", Absent::defaulted, {}, &no_variations),
                                 field<S, &S::style_id>("style_id", Absent::defaulted, {}, &no_style_id)},
                                {}};
    return d;
}

const RecordDef<StyleRun>& RecordTraits<StyleRun>::def() {
    static const RecordDef<StyleRun> d{"StyleRun",
                                       {field<StyleRun, &StyleRun::start>("start", Absent::required),
                                        field<StyleRun, &StyleRun::end>("end", Absent::required),
                                        field<StyleRun, &StyleRun::style>("style", Absent::required)},
                                       {}};
    return d;
}

const RecordDef<TextPath>& RecordTraits<TextPath>::def() {
    static const RecordDef<TextPath> d{"TextPath",
                                       {field<TextPath, &TextPath::d>("d"), field<TextPath, &TextPath::start>("start"),
                                        field<TextPath, &TextPath::flip>("flip", Absent::defaulted, {}, &not_flipped)},
                                       {}};
    return d;
}

Json json_ser_decoration_look_e(const DecorationLook& v) { return RecordCodec<DecorationLook>::write(v); }
Json json_ser_text_style_e(const TextStyle& v) { return RecordCodec<TextStyle>::write(v); }
Json json_ser_style_run_e(const StyleRun& v) { return RecordCodec<StyleRun>::write(v); }
Json json_ser_text_path_e(const TextPath& v) { return RecordCodec<TextPath>::write(v); }

CodecResult<LineHeight> json_de_line_height_e(const Json& v) { return ValueCodec<LineHeight>::read(v, {}); }
CodecResult<LetterSpacing> json_de_letter_spacing_e(const Json& v) { return ValueCodec<LetterSpacing>::read(v, {}); }
CodecResult<DecorationLook> json_de_decoration_look_e(const Json& v) { return RecordCodec<DecorationLook>::read(v, {}); }
CodecResult<TextStyle> json_de_text_style_e(const Json& v) { return RecordCodec<TextStyle>::read(v, {}); }
CodecResult<StyleRun> json_de_style_run_e(const Json& v) { return RecordCodec<StyleRun>::read(v, {}); }
CodecResult<TextPath> json_de_text_path_e(const Json& v) { return RecordCodec<TextPath>::read(v, {}); }

std::optional<TextCase> json_de_text_case_text(const Json& v) { return json_de_enum_text_e<TextCase>(v); }
std::optional<TextAlignH> json_de_text_align_h_text(const Json& v) { return json_de_enum_text_e<TextAlignH>(v); }
std::optional<AutoResize> json_de_auto_resize_text(const Json& v) { return json_de_enum_text_e<AutoResize>(v); }

std::optional<LineHeight> json_loose_line_height(const Json& v) {
    if (v.is_object()) {
        auto r = json_de_line_height_e(v);
        return r ? std::optional<LineHeight>(*r) : std::nullopt;
    }
    if (v.is_string()) {
        if (ascii_iequal(v.get_ref<const std::string&>(), "auto")) return LineHeightAuto{};
    }
    auto n = loose_number(v);
    if (!n) return std::nullopt;
    if (ends_with_percent(v)) return LineHeightPercent{*n};
    return LineHeightPixels{*n};
}

std::optional<LetterSpacing> json_loose_letter_spacing(const Json& v) {
    if (v.is_object()) {
        auto r = json_de_letter_spacing_e(v);
        return r ? std::optional<LetterSpacing>(*r) : std::nullopt;
    }
    auto n = loose_number(v);
    if (!n) return std::nullopt;
    if (ends_with_percent(v)) return LetterSpacingPercent{*n};
    return LetterSpacingPixels{*n};
}

CodecResult<TextStyle> json_de_text_style_value_e(const Json& v) {
    if (!v.is_object()) return json_de_text_style_e(v);
    Json copy = v;
    if (auto it = copy.find("line_height"); it != copy.end() && !it->is_object())
        if (auto lh = json_loose_line_height(*it)) *it = json_ser_line_height_e(*lh);
    if (auto it = copy.find("letter_spacing"); it != copy.end() && !it->is_object())
        if (auto ls = json_loose_letter_spacing(*it)) *it = json_ser_letter_spacing_e(*ls);
    auto r = json_de_text_style_e(copy);
    if (!r) return r;
    r->link.reset();
    r->style_id.reset();
    return r;
}

}  // namespace zelto
