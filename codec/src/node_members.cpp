/*
 * Builds the field tables of a layer's member records and reads and writes two shapes of its own:
 * component properties, told apart by a `type` tag, and six-number transforms. Each table is a
 * function-local static handed out by reference, naming the record's members, which are required,
 * and for some a codec or a test for the empty value. A property from text, a value tree or
 * buffered content is first brought to `Content` and then read by one function, which picks the
 * table by the tag. Transforms have a separate reader for each source, so that errors fit that
 * source. Writing a property uses the same tables.
 */
#include "node_members.hpp"

#include <fmt/format.h>

namespace zelto::node_codec {

namespace {

// A field marked with this one must be in the input: a `Guide` without `offset` is an error, not a
// guide at zero.
constexpr auto kReq = Absent::required;
// Spelled out only where a field also carries a test, since the test comes after this argument;
// the shorter `field` calls leave both to the defaults of `field`.
constexpr auto kDef = Absent::defaulted;

}  // namespace

// The static is built on the first call, and the language lets only one thread build it while
// others wait. That matters here because layers are read and written on several threads at once,
// and it also frees the tables from any order of initialization between source files. The
// reference stays good until the program's statics are torn down. The other tables in this file
// work alike.
const RecordDef<Corners>& corners_def() {
    using R = Corners;
    static const RecordDef<R> d{"Corners", {field<R, &R::radii>("radii"), field<R, &R::smoothing>("smoothing")}, {}};
    return d;
}

const RecordDef<ChildLayout>& child_layout_def() {
    using R = ChildLayout;
    // The unary plus turns a lambda without captures into a plain function pointer. Such a test
    // can use nothing but the record it is given, so it cannot depend on the document around it.
    static const RecordDef<R> d{
        "ChildLayout",
        {field<R, &R::sizing_h>("sizing_h"), field<R, &R::sizing_v>("sizing_v"), field<R, &R::absolute>("absolute"),
         field<R, &R::min_w>("min_w"), field<R, &R::max_w>("max_w"), field<R, &R::min_h>("min_h"),
         field<R, &R::max_h>("max_h"), field<R, &R::grid_column>("grid_column"), field<R, &R::grid_row>("grid_row"),
         field<R, &R::grid_column_span>("grid_column_span"), field<R, &R::grid_row_span>("grid_row_span"),
         field<R, &R::grid_align_h>("grid_align_h", kDef, {}, +[](const R& r) { return !r.grid_align_h; }),
         field<R, &R::grid_align_v>("grid_align_v", kDef, {}, +[](const R& r) { return !r.grid_align_v; })},
        {}};
    return d;
}

const RecordDef<Guide>& guide_def() {
    using R = Guide;
    static const RecordDef<R> d{"Guide", {field<R, &R::vertical>("vertical", kReq), field<R, &R::offset>("offset", kReq)}, {}};
    return d;
}

const RecordDef<StyleRefs>& style_refs_def() {
    using R = StyleRefs;
    static const RecordDef<R> d{"StyleRefs",
                                {field<R, &R::fill>("fill"), field<R, &R::stroke>("stroke"), field<R, &R::effect>("effect"),
                                 field<R, &R::grid>("grid"), field<R, &R::text>("text")},
                                {}};
    return d;
}

const RecordDef<Annotation>& annotation_def() {
    using R = Annotation;
    static const RecordDef<R> d{
        "Annotation",
        {field<R, &R::label>("label", kDef, {}, +[](const R& r) { return r.label.empty(); }),
         field<R, &R::properties>("properties", kDef, {}, +[](const R& r) { return r.properties.empty(); }),
         field<R, &R::category>("category", kDef, {}, +[](const R& r) { return !r.category; })},
        {}};
    return d;
}

const RecordDef<CodeLink>& code_link_def() {
    using R = CodeLink;
    // The member is `template_` because `template` is a keyword; the string is the name in the
    // data, so renaming the member leaves the format alone, while changing the string does not.
    static const RecordDef<R> d{
        "CodeLink",
        {field<R, &R::language>("language", kReq),
         field<R, &R::import_path>("import_path", kDef, {}, +[](const R& r) { return r.import_path.empty(); }),
         field<R, &R::name>("name", kReq), field<R, &R::template_>("template", kReq)},
        {}};
    return d;
}

const RecordDef<DevResource>& dev_resource_def() {
    using R = DevResource;
    static const RecordDef<R> d{"DevResource", {field<R, &R::url>("url", kReq), field<R, &R::name>("name", kReq)}, {}};
    return d;
}

const RecordDef<Flow>& flow_def() {
    using R = Flow;
    static const RecordDef<R> d{
        "Flow",
        {field<R, &R::name>("name", kReq), field<R, &R::start>("start", kReq), field<R, &R::description>("description")},
        {}};
    return d;
}

const RecordDef<PrototypeSettings>& prototype_settings_def() {
    using R = PrototypeSettings;
    // The test on `custom_size` compares both sides exactly with 1280 by 720: 1280 by 800 fails
    // it, and so does 720 by 1280. If the record's initial size changes, this test has to change
    // with it.
    static const RecordDef<R> d{
        "PrototypeSettings",
        {field<R, &R::device>("device"), field<R, &R::background>("background"), field<R, &R::rotation>("rotation"),
         field<R, &R::color>("color", kDef, {}, +[](const R& r) { return r.color.empty(); }),
         field<R, &R::custom_size, PairCodec<Array2Text>>(
             "custom_size", kDef, {}, +[](const R& r) { return r.custom_size.x == 1280 && r.custom_size.y == 720; }),
         field<R, &R::responsive>("responsive", kDef, {}, +[](const R& r) { return !r.responsive; })},
        {}};
    return d;
}

const RecordDef<ParaList>& para_list_def() {
    using R = ParaList;
    static const RecordDef<R> d{"ParaList", {field<R, &R::list>("list"), field<R, &R::indent>("indent")}, {}};
    return d;
}

const RecordDef<WidthPoint>& width_point_def() {
    using R = WidthPoint;
    static const RecordDef<R> d{
        "WidthPoint", {field<R, &R::t>("t", kReq), field<R, &R::scale>("scale", kReq), field<R, &R::bias>("bias")}, {}};
    return d;
}

const RecordDef<WidthProfile>& width_profile_def() {
    using R = WidthProfile;
    // The third template argument names the codec for the member's value, here a list whose
    // elements each go through `WidthPointCodec`.
    static const RecordDef<R> d{"WidthProfile", {field<R, &R::points, ListOf<WidthPointCodec>>("points")}, {}};
    return d;
}

const RecordDef<StrokeProps>& stroke_props_def() {
    using R = StrokeProps;
    // `width_profile` may be unset, so its codec is wrapped in `OptOf` and its test asks whether
    // it holds a profile, not whether that profile has points.
    static const RecordDef<R> d{
        "StrokeProps",
        {field<R, &R::weight>("weight"), field<R, &R::align>("align"), field<R, &R::sides>("sides"),
         field<R, &R::cap_start>("cap_start"), field<R, &R::cap_end>("cap_end"), field<R, &R::join>("join"),
         field<R, &R::miter_limit>("miter_limit"), field<R, &R::dashes>("dashes"),
         field<R, &R::width_profile, OptOf<WidthProfileCodec>>("width_profile", kDef, {},
                                                                +[](const R& r) { return !r.width_profile; }),
         field<R, &R::brush>("brush", kDef, {}, +[](const R& r) { return !r.brush; })},
        {}};
    return d;
}

const RecordDef<Vertex>& vertex_def() {
    using R = Vertex;
    static const RecordDef<R> d{"Vertex",
                                {field<R, &R::x>("x", kReq), field<R, &R::y>("y", kReq), field<R, &R::radius>("radius"),
                                 field<R, &R::mirror>("mirror", kDef, {}, +[](const R& r) { return !r.mirror; }),
                                 field<R, &R::cap>("cap", kDef, {}, +[](const R& r) { return !r.cap; }),
                                 field<R, &R::join>("join", kDef, {}, +[](const R& r) { return !r.join; })},
                                {}};
    return d;
}

const RecordDef<Segment>& segment_def() {
    using R = Segment;
    static const RecordDef<R> d{"Segment",
                                {field<R, &R::a>("a", kReq), field<R, &R::b>("b", kReq), field<R, &R::ta>("ta"),
                                 field<R, &R::tb>("tb")},
                                {}};
    return d;
}

const RecordDef<Region>& region_def() {
    using R = Region;
    static const RecordDef<R> d{"Region", {field<R, &R::loops>("loops"), field<R, &R::winding>("winding")}, {}};
    return d;
}

const RecordDef<VectorNetwork>& vector_network_def() {
    using R = VectorNetwork;
    static const RecordDef<R> d{"VectorNetwork",
                                {field<R, &R::vertices, ListOf<VertexCodec>>("vertices"),
                                 field<R, &R::segments, ListOf<SegmentCodec>>("segments"),
                                 field<R, &R::regions, ListOf<RegionCodec>>("regions")},
                                {}};
    return d;
}

// ---- component properties

namespace {

// Declared without a body on purpose of use: a new alternative of `PropDef` needs a specialization
// of its own, or the visits and the reader below do not build.
template <class R>
const RecordDef<R>& prop_def();
template <>
const RecordDef<PropBoolean>& prop_def() {
    using R = PropBoolean;
    static const RecordDef<R> d{"PropBoolean", {field<R, &R::default_value>("default", kReq)}, {}};
    return d;
}
template <>
const RecordDef<PropText>& prop_def() {
    using R = PropText;
    static const RecordDef<R> d{"PropText", {field<R, &R::default_value>("default", kReq)}, {}};
    return d;
}
template <>
const RecordDef<PropInstanceSwap>& prop_def() {
    using R = PropInstanceSwap;
    static const RecordDef<R> d{
        "PropInstanceSwap",
        {field<R, &R::default_value>("default", kReq),
         field<R, &R::preferred>("preferred", kDef, {}, +[](const R& r) { return r.preferred.empty(); })},
        {}};
    return d;
}
template <>
const RecordDef<PropVariant>& prop_def() {
    using R = PropVariant;
    // Field order counts in these tables, since the array form has no names to go by: `["variant",
    // options, default]` has its options ahead of its default.
    static const RecordDef<R> d{
        "PropVariant", {field<R, &R::options>("options", kReq), field<R, &R::default_value>("default", kReq)}, {}};
    return d;
}
template <>
const RecordDef<PropSlot>& prop_def() {
    using R = PropSlot;
    static const RecordDef<R> d{"PropSlot", {field<R, &R::preferred>("preferred")}, {}};
    return d;
}

// The position found here also selects the alternative of `PropDef`, so the order must be that of
// the variant: "text" is found at 1 and makes alternative 1. Names are read from this list but
// written from each type's `kName`, so the two must agree for a written property to read back.
constexpr std::string_view kPropNames[] = {"boolean", "text", "instanceSwap", "variant", "slot"};
// Used only in the text of length errors, by the same index as the list above, so both lists must
// grow together and in the same order.
constexpr std::string_view kPropIdents[] = {"Boolean", "Text", "InstanceSwap", "Variant", "Slot"};

// Accepts both forms of a tagged value: `{"type": "text", "default": "x"}` and `["text", "x"]`
// give the same property. `allow_index` says whether an object's tag may be the alternative's
// index instead of its name; an array's tag may be either in any case. `tag` and `rest` point into
// `c`, which has to outlive the call.
CodecResult<PropDef> prop_from_content(const Content& c, const ReadCtx& ctx, bool allow_index) {
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    // The fields are read from content already held in memory, so their context is marked as
    // buffered, even when the property came from a value tree; codecs such as `AffineCodec::read`
    // word their errors by that mark.
    const ReadCtx body = inner->as_buffered();
    const Content* tag = nullptr;
    std::span<const Content> rest;
    if (c.is_object()) {
        // The loop goes on after the first tag so that a second one is refused, wherever it stands
        // and before either is checked against the names. The tag need not be the first member.
        for (const auto& [k, v] : c.entries) {
            if (k != "type") continue;
            if (tag) return std::unexpected(codec_duplicate_field("type"));
            tag = &v;
        }
        if (!tag) return std::unexpected(codec_missing_field("type"));
    } else if (c.is_array()) {
        // Checked before the first element is taken, as an empty array has none. With one element,
        // `rest` is empty and the record's reader decides what that means for its fields.
        if (c.items.empty()) return std::unexpected(codec_missing_field("type"));
        tag = &c.items[0];
        rest = std::span<const Content>(c.items).subspan(1);
    } else {
        return std::unexpected(codec_invalid_type(codec_found(c), "internally tagged enum PropDef"));
    }
    auto index = codec_content_variant_id(*tag, kPropNames, allow_index || c.is_array());
    if (!index) return std::unexpected(std::move(index.error()));
    return codec_make_variant<PropDef>(*index, [&]<class K>(std::type_identity<K>) {
        const auto& d = prop_def<K>();
        // The entries still contain the tag, so its name is passed along to the record's reader;
        // in the array form `rest` has already left it out.
        return c.is_object()
                   ? codec_read_record_entries(d, c.entries, body, "type")
                   : codec_read_record_items(d, rest, body,
                                             codec_struct_len_text(fmt::format("struct variant PropDef::{}", kPropIdents[*index]),
                                                                   d.fields.size()));
    });
}

}  // namespace

CodecResult<PropDef> StandInPropDef::read(const Json& v, const ReadCtx& c) {
    // Value trees are the one source that refuses an index as an object's tag. The converted
    // content is a temporary that lives until the call returns.
    return prop_from_content(content_from_json(v), c, false);
}
CodecResult<PropDef> StandInPropDef::read_text(JsonReader& r, const ReadCtx& c) {
    // The whole value is taken from the text first, because the tag may come after the fields that
    // need it to be understood. An error found afterwards goes through the reader, which has by
    // then moved past the value.
    auto content = r.buffer();
    if (!content) return std::unexpected(std::move(content.error()));
    auto v = prop_from_content(*content, c, true);
    if (!v) return std::unexpected(r.error_taken(v.error()));
    return v;
}
CodecResult<PropDef> StandInPropDef::read_content(const Content& x, const ReadCtx& c) {
    return prop_from_content(x, c, true);
}
Json StandInPropDef::write(const PropDef& p) {
    return std::visit(
        [](const auto& v) {
            using K = std::decay_t<decltype(v)>;
            // `decltype(v)` is a reference to const, so the decay above is what yields the plain
            // type that `prop_def` is specialized for. The result is the object form, never the
            // array one.
            Json o = codec_write_record(prop_def<K>(), v);
            codec_put(o, "type", std::string(K::kName));
            return o;
        },
        p);
}
void StandInPropDef::write_text(JsonSink& s, const PropDef& p) {
    std::visit(
        [&](const auto& v) {
            using K = std::decay_t<decltype(v)>;
            auto o = JsonFrame::object(s);
            // Text goes out in the order of these calls, so the tag comes ahead of the fields
            // here, while the tree version adds it to a finished object.
            o.key("type").string(K::kName);
            codec_write_fields_text(prop_def<K>(), v, o);
            o.close();
        },
        p);
}

// ---- transforms

namespace {

constexpr std::string_view kSix = "an array of length 6";

// Length is checked as the items are consumed, so a bad number among the first six is reported
// before a wrong count: four items with a bad second one fail on the second, four good ones on
// length 4.
CodecResult<Affine> affine_items(std::span<const Content> items, const ReadCtx& ctx) {
    Affine a;
    for (std::size_t i = 0; i < 6; ++i) {
        if (i >= items.size()) return std::unexpected(codec_invalid_length(items.size(), kSix));
        auto v = codec_read_f64(codec_found(items[i]));
        if (!v) return std::unexpected(std::move(v.error()));
        a.m[i] = *v;
    }
    // Reached only when the first six are good numbers; a seventh item then fails the read instead
    // of being dropped.
    if (items.size() > 6) return std::unexpected(codec_invalid_length(items.size(), codec_in_sequence(6)));
    (void)ctx;
    return a;
}

}  // namespace

CodecResult<Affine> AffineCodec::read(const Json& v, const ReadCtx& c) {
    if (!v.is_array()) return std::unexpected(codec_invalid_type(v, kSix));
    Affine a;
    for (std::size_t i = 0; i < 6; ++i) {
        if (i >= v.size()) return std::unexpected(codec_invalid_length(v.size(), kSix));
        auto x = codec_read_f64(v[i]);
        if (!x) return std::unexpected(std::move(x.error()));
        a.m[i] = *x;
    }
    // Too many elements get a different message depending on whether the value came by way of
    // buffered content; too few get the same one in both cases.
    if (v.size() > 6)
        return std::unexpected(c.buffered ? codec_invalid_length(v.size(), codec_in_sequence(6))
                                          : codec_invalid_length(v.size(), "fewer elements in array"));
    return a;
}
CodecResult<Affine> AffineCodec::read_text(JsonReader& r, const ReadCtx&) {
    // Anything but an array is still read as a token, so that the error can say what was found and
    // where it stands.
    if (r.peek() != '[') {
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, kSix)));
    }
    if (auto b = r.begin_array(); !b) return std::unexpected(std::move(b.error()));
    Affine a;
    bool first = true;
    for (std::size_t i = 0; i < 6; ++i) {
        auto more = r.next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        // The text does not tell its length ahead, so the count reported is the number of elements
        // read so far: `[1, 0, 0]` ends with `i` at 3.
        if (!*more) return std::unexpected(r.error_taken(codec_invalid_length(i, kSix)));
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        auto x = codec_read_f64(*tok);
        if (!x) return std::unexpected(codec_detail::place(r, *tok, x.error()));
        a.m[i] = *x;
    }
    // This is where a seventh element is caught, since the loop stops after six without looking
    // for another.
    if (auto e = r.close_array(); !e) return std::unexpected(std::move(e.error()));
    return a;
}
CodecResult<Affine> AffineCodec::read_content(const Content& x, const ReadCtx& c) {
    if (!x.is_array()) return std::unexpected(codec_invalid_type(codec_found(x), kSix));
    return affine_items(x.items, c);
}
Json AffineCodec::write(const Affine& a) {
    Json o = Json::array();
    // Writes every entry of `m` with no count of its own; the readers take exactly six, so a
    // change to the length of `m` has to reach their loops and messages too.
    for (double x : a.m) o.push_back(json_f64(x));
    return o;
}
void AffineCodec::write_text(JsonSink& s, const Affine& a) {
    auto o = JsonFrame::array(s);
    for (double x : a.m) o.element().f64(x);
    o.close();
}

}  // namespace zelto::node_codec
