// The rules every store value follows, read straight from a JSON value and from its buffered copy:
// key matching, duplicate and missing members, array forms, numbers, tags and unit forms.
#include "store_reads.hpp"

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

using test::kBuffered;
using test::kDirect;
using test::store_cases;

// Runs tables of JSON texts through store_cases, which reads each text with the type's codec,
// directly and from its buffered copy, and compares the written result or the error text. The
// tables move from plain records and their array forms through numbers to tagged variants, the
// kind inside a layer, and enums without a payload. Where the two settings accept different input
// or word an error differently, the text has a row for each, marked kDirect or kBuffered. Rows
// share no state, but a read that succeeds or fails against expectation ends its table, so later
// rows then go unchecked.
TEST(StoreFrame, RecordKeysOrderAndArrayForms) {
    store_cases<Guide>({
        // Unmatched keys are skipped whatever they hold; integers become doubles.
        {R"({"vertical": true, "offset": 5, "color": "red"})", R"(={"offset": 5.0, "vertical": true})"},
        {R"({"Vertical": true, "offset": 5})", "missing field `vertical`"},
        {R"({})", "missing field `vertical`"},
        {R"({"vertical": false})", "missing field `offset`"},
        // A bad member before a missing one; among bad members the first in key order.
        {R"({"offset": "x"})", R"(invalid type: string "x", expected f64)"},
        {R"({"vertical": 1, "offset": "x"})", R"(invalid type: string "x", expected f64)"},
        {R"([true, 5])", R"(={"offset": 5.0, "vertical": true})"},
        {R"([true])", "invalid length 1, expected struct Guide with 2 elements"},
        {R"([true, 5, 6])", "invalid length 3, expected fewer elements in array", kDirect},
        {R"([true, 5, 6])", "invalid length 3, expected 2 elements in sequence", kBuffered},
        {R"("x")", R"(invalid type: string "x", expected struct Guide)"},
        {R"(null)", "invalid type: null, expected struct Guide"},
    });
    // A record whose first field has a default and whose second is required.
    store_cases<Interaction>({
        {"[]", "invalid length 1, expected struct Interaction with 6 elements"},
        {R"(["x"])", R"(invalid type: string "x", expected internally tagged enum Trigger)"},
    });
}

// A list fails as a whole with the error of its bad element: the first guide in the last row reads
// from its array form, yet the "x" after it decides the result. An empty list is a value, null is
// not.
TEST(StoreFrame, ListsOptionalsAndNumbers) {
    store_cases<std::vector<Guide>>({
        {"null", "invalid type: null, expected a sequence"},
        {"{}", "invalid type: map, expected a sequence"},
        {"[]", "=[]"},
        {R"([[true, 1], "x"])", R"(invalid type: string "x", expected struct Guide)"},
    });
    // Null is accepted only because the guide is optional here; anything else goes to the guide's
    // own reader, so its array form works too.
    store_cases<std::optional<Guide>>({{"null", "=null"}, {"[true, 1]", R"(={"offset": 1.0, "vertical": true})"}});
    // The error separates range from type: 4294967296 is one above 2^32 - 1 and is an invalid
    // value, while 3.0 is an invalid type although it is a whole number.
    store_cases<std::uint32_t>({
        {"4294967295", "=4294967295"},
        {"4294967296", "invalid value: integer `4294967296`, expected u32"},
        {"-1", "invalid value: integer `-1`, expected u32"},
        {"3.0", "invalid type: floating point `3.0`, expected u32"},
        {"null", "invalid type: null, expected u32"},
    });
    // The first row is 2^64 - 1, which a double cannot hold exactly, so the integer must not pass
    // through one. The exponent makes 1e3 a floating point number, and it is refused even though
    // it equals 1000.
    store_cases<std::uint64_t>({
        {"18446744073709551615", "=18446744073709551615"},
        {"1e3", "invalid type: floating point `1000.0`, expected u64"},
    });
    // Integers widen to a double, but text and booleans are not converted.
    store_cases<double>({{"3", "=3.0"}, {R"("3")", R"(invalid type: string "3", expected f64)"}, {"true", "invalid type: boolean `true`, expected f64"}});
    // Beyond the 32-bit range an f32 is refused in the store, never kept as an infinity.
    store_cases<float>({
        {"0.1", "=0.10000000149011612"},
        {"3.4028234663852886e38", "=3.4028234663852886e38"},
        {"1e39", "invalid value: floating point `1000000000000000000000000000000000000000.0`, expected f32"},
    });
    // Neither null nor 0 stands for false.
    store_cases<bool>({{"null", "invalid type: null, expected a boolean"}, {"0", "invalid type: integer `0`, expected a boolean"}});
}

// The tag picks the variant before the body is read. In the array form the tag is taken off first,
// so ["back", 1] has one element left where the variant takes none. Indexes count from 0 in the
// order of the names in the last error: 1 is back, and 11 is the first number past the end. A
// negative number is no index at all, hence a type error in both settings.
TEST(StoreFrame, TagsDirectAndBuffered) {
    store_cases<Action>({
        {R"({"type": "back", "whatever": 1})", R"(={"type": "back"})"},
        {R"(["back"])", R"(={"type": "back"})"},
        {R"(["back", 1])", "invalid length 1, expected 0 elements in sequence"},
        // A variant index selects only inside buffered content.
        {R"({"type": 1})", R"(={"type": "back"})", kBuffered},
        {R"({"type": 1})", "invalid type: integer `1`, expected variant identifier", kDirect},
        {R"({"type": 11})", "invalid value: integer `11`, expected variant index 0 <= i < 11", kBuffered},
        {R"({"type": -1})", "invalid type: integer `-1`, expected variant identifier"},
        {R"({"dest": 1})", "missing field `type`"},
        {"[]", "missing field `type`"},
        {R"("navigate")", R"(invalid type: string "navigate", expected internally tagged enum Action)"},
        {R"({"type": "Navigate"})",
         "unknown variant `Navigate`, expected one of `navigate`, `back`, `scrollTo`, `openOverlay`, `swapOverlay`, "
         "`closeOverlay`, `openUrl`, `changeTo`, `setVariable`, `setVariableMode`, `conditional`"},
    });
    // The tag is settled first, so the unknown circle is reported rather than its bad count.
    // Within a body the first bad member in key order wins: the ellipse's "inner" sorts before its
    // "start". The array form again counts without the tag, so ["polygon"] has length 0.
    store_cases<NodeKind>({
        // A kind standing alone (the store's kind value) is named, never numbered.
        {R"({"type": 3})", "invalid type: integer `3`, expected variant identifier", kDirect},
        {R"(["polygon"])", "invalid length 0, expected struct variant NodeKind::Polygon with 1 element"},
        {R"(["polygon", 6])", R"(={"type": "polygon", "count": 6})"},
        {R"(["frame", 1])", "invalid length 1, expected 0 elements in sequence"},
        {R"({"type": "star", "count": 5})", "missing field `inner_ratio`"},
        {R"({"type": "ellipse", "start": "a", "inner": "b"})", R"(invalid type: string "b", expected f64)"},
        {R"({"type": "circle", "count": "x"})",
         "unknown variant `circle`, expected one of `page`, `frame`, `group`, `section`, `rectangle`, `ellipse`, "
         "`polygon`, `star`, `line`, `vector`, `text`, `booleanOp`, `component`, `componentSet`, `instance`, `slice`"},
    });
}

// Inside a layer object the kind is read from the members set aside, where an index selects.
TEST(StoreFrame, KindIndexInsideALayer) {
    // Counting from page at 0, frame 1 and group 2, index 3 is section, and with sixteen kinds 16
    // is the first one outside. The layer's own required members are checked before the kind is
    // read: the third row has both an unknown kind and no width, and the missing width is
    // reported.
    store_cases<Node>({
        {R"({"id": 1, "name": "n", "type": 3, "width": 1, "height": 2})",
         R"(={"id": 1, "name": "n", "type": "section", "contents_hidden": false, "width": 1.0, "height": 2.0})"},
        {R"({"id": 1, "name": "n", "type": 16, "width": 1, "height": 2})", "invalid value: integer `16`, expected variant index 0 <= i < 16"},
        {R"({"id": 1, "name": "n", "type": "x", "height": 2})", "missing field `width`"},
        {R"({"name": "n", "width": 1, "height": 2})", "missing field `id`"},
        {R"({"id": 1, "name": "n", "width": 1, "height": 2})", "missing field `type`"},
        {R"([1, "n"])", "invalid type: sequence, expected struct Node"},
    });
}

// A variant without a payload may be given as its name or as a map with that one key. Both are
// written back as the bare name, so the map form does not survive a round trip. The map needs
// exactly one key, and its payload must be null, or an empty map where the content is buffered.
TEST(StoreFrame, UnitForms) {
    store_cases<WindingRule>({
        {R"("nonZero")", R"(="nonZero")"},
        {R"({"nonZero": null})", R"(="nonZero")"},
        {R"({"nonZero": {}})", R"(="nonZero")", kBuffered},
        {R"({"nonZero": {}})", "invalid type: map, expected unit", kDirect},
        {R"({"nonZero": 1})", "invalid type: integer `1`, expected unit"},
        {"{}", "invalid value: map, expected map with a single key"},
        {R"({"nonZero": null, "evenOdd": null})", "invalid value: map, expected map with a single key"},
        {R"("even_odd")", "unknown variant `even_odd`, expected `nonZero` or `evenOdd`"},
        // A bare integer never names a unit variant, in buffered content neither.
        {"1", "invalid type: integer `1`, expected string or map"},
        {"null", "invalid type: null, expected string or map"},
        {"[]", "invalid type: sequence, expected string or map"},
    });
    // Three or more names are listed after "one of", while the two winding rules above are joined
    // by "or"; the error text depends on the number of variants.
    store_cases<GridKind>({{R"("dots")", "unknown variant `dots`, expected one of `grid`, `columns`, `rows`"}});
    // Names match by exact letter case, and a boolean is turned away before any name is compared.
    store_cases<MaskType>({
        {R"("Alpha")", "unknown variant `Alpha`, expected one of `alpha`, `vector`, `luminance`"},
        {"true", "invalid type: boolean `true`, expected string or map"},
    });
}

}  // namespace
}  // namespace zelto
