// The document-level values and entry records as the store reads them: id orders and small forms,
// the colour profile, presets, styles and comments, libraries and annotations.
#include "store_reads.hpp"

#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/image_value_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/plain_forms.hpp"
#include "zelto/codec/style_codec.hpp"

namespace zelto {
namespace {

using test::kBuffered;
using test::kDirect;
using test::store_cases;

// In these tables an expectation opening with `=` or `~` is a read that succeeds, followed by the
// JSON it is held to; any other expectation is the error's message. A last argument of `kDirect`
// or `kBuffered` ties a case to one setting, needed where the two word an error differently.
TEST(StoreDocument, OrdersAndSmallForms) {
    // The style, comment, collection and variable orders.
    store_cases<std::vector<std::string>>({
        {R"(["S:2", "S:1"])", R"(=["S:2", "S:1"])"},
        {"[1]", "invalid type: integer `1`, expected a string"},
        {"null", "invalid type: null, expected a sequence"},
    });
    // 4294967297 is 2^32 + 1, so an id cut to 32 bits would come back as 1 and be mistaken for the
    // second one. A negative integer is refused as a bad value, a fraction as a bad type.
    store_cases<std::vector<NodeId>>({
        {"[4294967297, 1]", "=[4294967297, 1]"},
        {"[-1]", "invalid value: integer `-1`, expected u64"},
        {"[1.5]", "invalid type: floating point `1.5`, expected u64"},
    });
    // A layer's `source`, a document's current page.
    store_cases<std::optional<NodeId>>({
        {"null", "=null"},
        {"12", "=12"},
        {"-1", "invalid value: integer `-1`, expected u64"},
        {"1.5", "invalid type: floating point `1.5`, expected u64"},
    });
    // Values must be strings already: the integer 1 is refused, not turned into "1".
    store_cases<std::map<std::string, std::string>>({
        {R"({"fills": "V:1"})", R"(={"fills": "V:1"})"},
        {"[]", "invalid type: sequence, expected a map"},
        {R"({"a": 1})", "invalid type: integer `1`, expected a string"},
    });
    // The list is read as a set: the second "b" is dropped and the rest come back in byte order,
    // which puts "B" (0x42) before "a" (0x61).
    store_cases<TextSetCodec::V, TextSetCodec>({
        {R"(["b", "a", "B", "b"])", R"(=["B", "a", "b"])"},
        {R"("a")", R"(invalid type: string "a", expected a sequence)"},
    });
    // Exactly six numbers are taken, and whole ones come back as floating point. Five fail with
    // the same words in both settings; seven are refused in both, but the direct read and the
    // buffered one phrase it differently, hence a case for each.
    store_cases<Affine, AffineCodec>({
        {"[1, 0, 0, 1, 5, 6]", "=[1.0, 0.0, 0.0, 1.0, 5.0, 6.0]"},
        {"[1, 0, 0, 1, 5]", "invalid length 5, expected an array of length 6"},
        {"[1, 0, 0, 1, 5, 6, 7]", "invalid length 7, expected fewer elements in array", kDirect},
        {"[1, 0, 0, 1, 5, 6, 7]", "invalid length 7, expected 6 elements in sequence", kBuffered},
        {R"([1, 0, 0, 1, 5, "6"])", R"(invalid type: string "6", expected f64)"},
    });
    // No category list (null) is not an empty one.
    store_cases<std::optional<std::vector<AnnotationCategory>>>({
        {"null", "=null"},
        {"[]", "=[]"},
        {R"([["c", "Note", [1, 0, 0]]])", R"(=[{"id": "c", "name": "Note", "color": {"r": 1.0, "g": 0.0, "b": 0.0, "a": 1.0}}])"},
        {R"([["c", "Note"]])", "invalid length 2, expected struct AnnotationCategory with 3 elements"},
    });
    // A quoted number is not parsed: "2" fails even after a good first element.
    store_cases<std::vector<double>>({{"[4, 2.5]", "=[4.0, 2.5]"}, {R"([4, "2"])", R"(invalid type: string "2", expected f64)"}});
    // An array is accepted as a struct's positional form, so an empty one fails for its length and
    // not for its type.
    store_cases<ImageValue>({{"[]", "invalid length 0, expected struct ImageValue with 3 elements"}});
}

TEST(StoreDocument, ProfilePresetsAndStyles) {
    // A variant is read from its bare name or from a map of that single key to null, and is
    // written as the bare name. Two keys are refused even though each names a known variant.
    store_cases<ColorProfile>({
        {R"("srgb")", R"(="srgb")"},
        {R"({"displayP3": null})", R"(="displayP3")"},
        {R"("p3")", "unknown variant `p3`, expected `srgb` or `displayP3`"},
        {R"({"srgb": {}})", "invalid type: map, expected unit", kDirect},
        {R"({"srgb": null, "displayP3": null})", "invalid value: map, expected map with a single key"},
        {"1", "invalid type: integer `1`, expected string or map"},
    });
    // `filters` itself is required, but inside it each member may be absent and reads as 0, so an
    // empty object gives seven zeros.
    store_cases<std::vector<ImagePreset>>({
        {"{}", "invalid type: map, expected a sequence"},
        {"[]", "=[]"},
        {R"([{"name": "Warm", "filters": {}}])",
         R"(=[{"name": "Warm", "filters": {"exposure": 0.0, "contrast": 0.0, "saturation": 0.0, "temperature": 0.0, "tint": 0.0, "highlights": 0.0, "shadows": 0.0}}])"},
        {R"([{"name": "Warm"}])", "missing field `filters`"},
        {R"([["Warm"]])", "invalid length 1, expected struct ImagePreset with 2 elements"},
    });
    // One bad element fails the whole list, even after a good style. An integer type is taken as a
    // variant index, and 4 is the first past the end of 0 to 3.
    store_cases<std::vector<Style>>({
        {R"([{"id": "S:1", "name": "A", "type": "paint", "paints": []}, "x"])", R"(invalid type: string "x", expected struct Style)"},
        {R"([{"id": "S:1", "name": "A", "paints": []}])", "missing field `type`"},
        {R"([{"id": "S:1", "name": "A", "type": 4}])", "invalid value: integer `4`, expected variant index 0 <= i < 4"},
    });
    // Both enumerators are written under exactly their own spelling, so renaming one would have to
    // leave this text as it is.
    EXPECT_EQ(json_ser_node_prop_e(NodeProp::childLayout), "childLayout");
    EXPECT_EQ(json_ser_doc_key_e(DocKey::colorProfile), "colorProfile");
}

TEST(StoreDocument, VariablesAndSnapshots) {
    // The positional form must match the struct's length: one element too few and one too many are
    // both errors, with different messages.
    store_cases<Mode>({
        {R"(["m", "Light"])", R"(={"id": "m", "name": "Light"})"},
        {R"(["m"])", "invalid length 1, expected struct Mode with 2 elements"},
        {R"(["m", "Light", 1])", "invalid length 3, expected fewer elements in array", kDirect},
        {R"("m")", R"(invalid type: string "m", expected struct Mode)"},
    });
    // Three elements are enough although the struct has four, because the last may be absent or
    // null. `modes` has no such default: leaving it out fails in the array form, where the length
    // is reported as 2, and in the object form.
    store_cases<Collection>({
        {R"(["C:1", "Theme", [["m", "Light"]]])", R"(~{"id": "C:1", "name": "Theme", "modes": [{"id": "m", "name": "Light"}]})"},
        {R"(["C:1", "Theme", [], null])", R"(~{"id": "C:1", "name": "Theme", "modes": []})"},
        {R"(["C:1", "Theme"])", "invalid length 2, expected struct Collection with 4 elements"},
        {R"({"id": "C:1", "name": "Theme"})", "missing field `modes`"},
    });
    // Five of the eleven positions suffice; the first case stops at four, just before the required
    // `values`. Type names are matched by case, so `Color` is not `color`.
    store_cases<Variable>({
        {R"(["V:1", "bg", "C:1", "color"])", "invalid length 4, expected struct Variable with 11 elements"},
        {R"(["V:1", "bg", "C:1", "number", {"m": {"type": "number", "value": 2}}])",
         R"(~{"id": "V:1", "name": "bg", "collection": "C:1", "resolvedType": "number", "values": {"m": {"type": "number", "value": 2}}})"},
        {R"({"id": "V:1", "name": "bg", "collection": "C:1", "resolvedType": "Color", "values": {}})",
         "unknown variant `Color`, expected one of `color`, `number`, `string`, `boolean`"},
    });
    // The snapshot can be given as an array, but a layer inside it cannot: `[1, "n"]` is refused
    // for being a sequence, not for its length.
    store_cases<DevSnapshot>({
        {"[]", "invalid length 0, expected struct DevSnapshot with 1 element"},
        {R"({"nodes": ["x"]})", R"(invalid type: string "x", expected struct Node)"},
        {R"({"nodes": [[1, "n"]]})", "invalid type: sequence, expected struct Node"},
        {"{}", "missing field `nodes`"},
        {R"({"nodes": [{"id": 1, "name": "R", "type": "rectangle", "width": 1, "height": 2}]})",
         R"(={"nodes": [{"id": 1, "name": "R", "type": "rectangle", "width": 1.0, "height": 2.0}]})"},
    });
}

TEST(StoreDocument, Comments) {
    // The smallest thread that reads: these six members are required, and the first case below
    // shows what the others default to.
    const char* thread = R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t"})";
    // A default stands in for an absent member, not for a null one: null is accepted for `anchor`
    // but refused for `resolved`, `created` and `replies`. An unknown member such as `type` is
    // ignored. `{"text": 5}` reports the missing `id` and not the wrong type, since the comment's
    // own members are settled before its message's. An empty `read_by` that was given is written
    // back, while an absent one is not written, so the two stay distinct.
    store_cases<Comment>({
        {thread, R"(={"anchor": null, "author": "a", "created": 0, "id": 1, "page": 2, "replies": [], "resolved": false, "text": "t", "x": 0.0, "y": 0.0})"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "anchor": null, "type": "x"})", R"(~{"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t"})"},
        {"{}", "missing field `id`"},
        {R"({"id": 1})", "missing field `page`"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0})", "missing field `author`"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a"})", "missing field `text`"},
        {R"({"text": 5})", "missing field `id`"},
        {R"({"id": 1, "page": 2, "x": "3", "y": 0, "author": "a", "text": "t"})", R"(invalid type: string "3", expected f64)"},
        {R"({"id": 1.5, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t"})", "invalid type: floating point `1.5`, expected u64"},
        {R"({"id": -1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t"})", "invalid value: integer `-1`, expected u64"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "resolved": null})", "invalid type: null, expected a boolean"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "created": null})", "invalid type: null, expected u64"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "replies": null})", "invalid type: null, expected a sequence"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "replies": [["b", "u"]]})",
         R"(={"anchor": null, "author": "a", "created": 0, "id": 1, "page": 2, "replies": [{"author": "b", "text": "u", "created": 0}], "resolved": false, "text": "t", "x": 0.0, "y": 0.0})"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "replies": [["b"]]})",
         "invalid length 1, expected struct Message with 5 elements"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "read_by": []})",
         R"(={"anchor": null, "author": "a", "created": 0, "id": 1, "page": 2, "read_by": [], "replies": [], "resolved": false, "text": "t", "x": 0.0, "y": 0.0})"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "reactions": [{"emoji": "x"}]})", "missing field `users`"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "reactions": [{"users": []}]})", "missing field `emoji`"},
        // The first bad member in byte order of the keys: `anchor` before `id`.
        {R"({"id": "7", "anchor": "x", "page": 2, "x": 0, "y": 0, "author": "a", "text": "t"})", R"(invalid type: string "x", expected u64)"},
        {"[1, 2, 0, 0]", "invalid type: sequence, expected struct Comment"},
    });
    // The unknown `count` is dropped on reading and so does not come back when the value is
    // written.
    store_cases<Reaction>({
        {R"(["👍"])", "invalid length 1, expected struct Reaction with 2 elements"},
        {R"({"emoji": "👍", "users": ["a"], "count": 3})", R"(={"emoji": "👍", "users": ["a"]})"},
    });
}

// The thread's own message comes from the members the comment itself does not name.
TEST(StoreDocument, CommentOwnMessage) {
    // With both `author` and `text` missing, `author` is the one reported. `edited` also belongs
    // to the message, and its range is checked there, so -1 fails.
    store_cases<Comment>({
        {R"({"id": 1, "page": 2, "x": 0, "y": 0})", "missing field `author`"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "text": "t"})", "missing field `author`"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": 5, "text": "t"})", "invalid type: integer `5`, expected a string"},
        {R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "edited": -1})", "invalid value: integer `-1`, expected u64"},
    });
    // `foo` is known neither to the comment nor to its message, and its nested array and object
    // must be skipped whole without disturbing the members around it.
    auto c = test::store_read<Comment>(
        test::store_json(R"({"id": 1, "page": 2, "x": 0, "y": 0, "author": "a", "text": "t", "foo": [1, {"b": 2}]})"), kDirect);
    ASSERT_TRUE(c) << c.error();
    // The whole message is compared, so the members not given in the text must hold their zero or
    // empty defaults too.
    EXPECT_EQ(c->message, (Message{"a", "t", 0, 0, {}}));
}

TEST(StoreDocument, LibrariesAndImportedComponents) {
    // An empty object is complete: lists default to empty, and a null `store` reads the same as
    // none. Six positions are accepted in array form, more than the four members written for an
    // empty value, so only the seventh element is refused.
    store_cases<Libraries>({
        {"{}", R"(={"enabled": [], "components": [], "styles": [], "store": null})"},
        {R"({"store": null})", "~{}"},
        {"[[], null, [], [], [], [], 1]", "invalid length 7, expected fewer elements in array", kDirect},
    });
    // No member is required, so an empty array is as good as an empty object here, unlike the
    // image value above.
    store_cases<Annotation>({{"{}", "={}"}, {"[]", "={}"}});
    // `["css"]` holds one element yet reports length 2: the second position may be absent and is
    // passed over, and the count is of positions gone through before a required one, here the
    // third, is found missing.
    store_cases<CodeLink>({
        {R"({"language": "css", "name": "n", "template": "t"})", R"(={"language": "css", "name": "n", "template": "t"})"},
        {R"({"language": "css", "name": "n"})", "missing field `template`"},
        {R"({"language": "css"})", "missing field `name`"},
        {R"(["css"])", "invalid length 2, expected struct CodeLink with 4 elements"},
    });
    store_cases<DevResource>({{"{}", "missing field `url`"}});
    // The keys of `ids` are numbers in quotes, and a bad one fails in three ways: `x12` does not
    // start as a number, `12x` has text where the closing quote should be, and `-3` parses but is
    // out of range. An absent `version` reads as 0.
    store_cases<ImportedComponent>({
        {R"({"library": "L", "key": 1, "root": 2, "ids": {"10": 20, "9": 30}})",
         R"(={"library": "L", "key": 1, "root": 2, "version": 0, "ids": {"10": 20, "9": 30}})"},
        {R"({"library": "L", "key": 1, "root": 2, "ids": {"x12": 1}})", "invalid value: expected key to be a number in quotes"},
        // Digits then other text: the document reader's syntax error, the same in every setting.
        {R"({"library": "L", "key": 1, "root": 2, "ids": {"12x": 1}})", "expected `\"`"},
        {R"({"library": "L", "key": 1, "root": 2, "ids": {"-3": 1}})", "invalid value: integer `-3`, expected u64"},
        {R"({"library": "L", "key": 1, "root": 2, "version": -1})", "invalid value: integer `-1`, expected u64"},
        {R"({"library": "L", "key": 1, "root": 2, "version": 1.5})", "invalid type: floating point `1.5`, expected u64"},
        {R"({"library": "L", "key": 1})", "missing field `root`"},
        {R"(["L", 1])", "invalid length 2, expected struct ImportedComponent with 5 elements"},
    });
    auto ic = test::store_read<ImportedComponent>(test::store_json(R"({"library": "L", "key": 1, "root": 2, "ids": {"10": 20, "9": 30}})"), kDirect);
    ASSERT_TRUE(ic);
    // In memory the keys are numbers, so 9 sorts before 10, the reverse of the written order
    // checked next.
    EXPECT_EQ(ic->ids, (std::map<NodeId, NodeId>{{9, 30}, {10, 20}}));
    // Written keys in byte order of their text: "10" before "9".
    const Json w = ValueCodec<ImportedComponent>::write(*ic);
    // The first characters decide it: '1' (0x31) comes before '9' (0x39), whatever the numbers'
    // sizes.
    EXPECT_EQ(w["ids"].begin().key(), "10");
}

}  // namespace
}  // namespace zelto
