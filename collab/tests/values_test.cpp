// Values at every kind of key, the change that brings a key to a value, key texts and the
// equality of changes (JSON numbers by kind).
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/codec/json_text.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

// Checks reading a store's value by key, building the change that writes a value, naming keys as
// text and comparing changes. The larger tests walk a table of inputs and expected texts, matching
// JSON dumps so that a number's kind shows: 0.0 does not match 0. The first test fills a document
// with awkward contents, converts it to a CollabDoc and reads from that, while the others build
// their values directly. J dereferences the parse result unchecked, so its argument must be valid
// JSON.
Json J(std::string_view text) { return *codec_parse_json(text); }

// Keeps a missing value apart from a JSON null, which dumps as null. A JSON string dumps with its
// quotes, so no value can be mistaken for the bare (none).
std::string dump(const std::optional<Json>& v) { return v ? v->dump() : "(none)"; }

TEST(StoreValues, ValueAtEachKindOfKey) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.at(0);
    const NodeId rect = *doc_create_node(doc, page, RectangleKind{}, "R", 0, 0, 0, 5);
    // JSON can write neither NaN nor infinity, so the table expects null for both this opacity and
    // the height below.
    doc_node_mut_opt(doc, rect)->opacity = std::nanf("");
    doc_node_mut_opt(doc, rect)->height = INFINITY;
    Comment c7, c3;
    c7.id = 7;
    c3.id = 3;
    // Ids run 7 then 3, so the expected [7,3] shows that commentOrder follows the list and is not
    // sorted by id.
    doc.comments = std::vector<Comment>{c7, c3};
    Style s1, s2;
    // A duplicate id on purpose: styleOrder must list it twice, while a lookup by id must settle
    // on one record.
    s1.id = s2.id = "S:1";
    s1.name = "first";
    s2.name = "second";
    doc.styles = std::vector<Style>{s1, s2};
    ImageEntry img;
    // Bytes 1 and 2 are 16 bits, which base64 writes as three symbols and one pad: AQI=.
    img.data = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2});
    img.width = 3;
    img.height = 4;
    doc.image_index.mut()["h"] = img;
    doc.dev_snapshots.mut()[rect] = Shared<DevSnapshot>::make();
    CollabDoc store = collab_doc_from_document(doc);
    // Erased after the conversion, so rect is still a layer but has no position entry. It must
    // then read as an empty string, unlike the unknown id 999, which has no value at all.
    store.positions.erase(rect);

    struct Case {
        EntryKey key;
        std::string want;  // "?": checked below
    };
    // A null here is a value that is present but unset, such as a page's parent; (none) means the
    // record itself does not exist. Width reads 0.0 because the field is a double.
    for (const auto& [key, want] : std::vector<Case>{
             {NodeEntryKey{rect, NodeProp::position}, R"("")"},
             {NodeEntryKey{page, NodeProp::position}, R"("a0")"},
             {NodeEntryKey{page, NodeProp::parent}, "null"},
             {NodeEntryKey{rect, NodeProp::parent}, std::to_string(page)},
             {NodeEntryKey{rect, NodeProp::opacity}, "null"},
             {NodeEntryKey{rect, NodeProp::width}, "0.0"},
             {NodeEntryKey{rect, NodeProp::height}, "null"},
             {NodeEntryKey{rect, NodeProp::layout}, "null"},
             {NodeEntryKey{rect, NodeProp::boolOp}, "null"},
             {NodeEntryKey{999, NodeProp::name}, "(none)"},
             {NodeEntryKey{999, NodeProp::position}, "(none)"},
             {DocEntryKey{DocKey::colorProfile}, R"("srgb")"},
             {DocEntryKey{DocKey::commentOrder}, "[7,3]"},
             {DocEntryKey{DocKey::styleOrder}, R"(["S:1","S:1"])"},
             {DocEntryKey{DocKey::annotationCategories}, "null"},
             {EntryStyle{"S:1"}, "?"},
             {EntryStyle{"S:9"}, "(none)"},
             {EntryComment{3}, "?"},
             {EntryImage{"h"}, R"({"bytes":"AQI=","height":4,"width":3})"},
             {EntryImage{"nope"}, "(none)"},
             {EntryDevSnapshot{rect}, R"({"nodes":[]})"},
             {EntryDevSnapshot{rect + 1}, "(none)"},
         }) {
        const auto got = collab_value_at(store, key);
        if (want == "?")
            EXPECT_TRUE(got) << key.index();
        else
            EXPECT_EQ(dump(got), want) << key.index();
    }
    // Two styles with one id: the first.
    EXPECT_EQ(collab_value_at(store, EntryStyle{"S:1"})->at("name"), "first");
    EXPECT_EQ(collab_value_at(store, EntryComment{3})->at("id"), 3);
    store.doc.color_profile = ColorProfile::displayP3;
    EXPECT_EQ(dump(collab_value_at(store, DocEntryKey{DocKey::colorProfile})), R"("displayP3")");
    // A list that is set but empty reads as [], where the unset list in the table read as null.
    store.doc.annotation_categories = std::optional<std::vector<AnnotationCategory>>(std::vector<AnnotationCategory>{});
    EXPECT_EQ(dump(collab_value_at(store, DocEntryKey{DocKey::annotationCategories})), "[]");
}

TEST(StoreValues, ImageAndSnapshotValues) {
    // Sizes 0 to 3 cover each base64 padding case: one leftover byte gives two pads, two give one,
    // and a full group of three gives none. Zero bytes encode as the letter A.
    for (const auto& [size, bytes] : std::vector<std::pair<std::size_t, const char*>>{
             {0, ""}, {1, "AA=="}, {2, "AAA="}, {3, "AAAA"}}) {
        ImageEntry img;
        img.data = std::make_shared<const std::vector<std::uint8_t>>(size, std::uint8_t{0});
        EXPECT_EQ(collab_image_value(img)["bytes"], bytes);
    }
    EXPECT_EQ(collab_snapshot_value(DevSnapshot{}).dump(), R"({"nodes":[]})");
}

// With no value, an entry key yields a remove change, but a node property or document key yields
// no change at all.
TEST(StoreValues, ChangesForValuesAndKeyTexts) {
    struct Case {
        EntryKey key;
        std::optional<Json> value;
        const char* want;
    };
    for (const auto& [key, value, want] : std::vector<Case>{
             {NodeEntryKey{12, NodeProp::position}, Json("a1"), R"({"set":{"id":12,"prop":"position","value":"a1"}})"},
             {NodeEntryKey{12, NodeProp::name}, std::nullopt, "(none)"},
             {DocEntryKey{DocKey::name}, Json("N"), R"({"setDoc":{"prop":"name","value":"N"}})"},
             {DocEntryKey{DocKey::name}, std::nullopt, "(none)"},
             {EntryComment{7}, Json(1), R"({"put":{"entry":{"comment":7},"value":1}})"},
             {EntryImage{"h"}, std::nullopt, R"({"remove":{"entry":{"image":"h"}}})"},
         }) {
        const auto c = collab_change_for_value(key, value);
        EXPECT_EQ(c ? json_ser_change_op_e(*c).dump() : "(none)", want);
    }
    struct Text {
        ConflictKey key;
        const char* want;
    };
    for (const auto& [key, want] : std::vector<Text>{
             {NodeEntryKey{12, NodeProp::fills}, "12/fills"},
             {NodeEntryKey{12, NodeProp::childLayout}, "12/childLayout"},
             {LayerConflictKey{12}, "12/layer"},
             {DocEntryKey{DocKey::currentPage}, "doc/currentPage"},
             {EntryStyle{"S:1"}, "style/S:1"},
             {EntryComment{7}, "comment/7"},
             {EntryCollection{"C:1"}, "collection/C:1"},
             {EntryVariable{"V:1"}, "variable/V:1"},
             {EntryDevSnapshot{4}, "devSnapshot/4"},
             {EntryImage{"ab"}, "image/ab"},
         })
        EXPECT_EQ(collab_conflict_key_text(key), want);
    // These names start with a capital, while the key texts above use lower camel case, as in
    // 12/childLayout.
    EXPECT_EQ(collab_node_prop_name(NodeProp::parent), "Parent");
    EXPECT_EQ(collab_node_prop_name(NodeProp::devResources), "DevResources");
    EXPECT_EQ(collab_doc_key_name(DocKey::variableOrder), "VariableOrder");
}

TEST(StoreValues, ChangeEquality) {
    const ChangeOp one = ChangeSet{1, NodeProp::opacity, J("1")};
    // Parsed from text so that 1 stays an integer and 1.0 a float; the two must count as different
    // changes.
    const ChangeOp one_float = ChangeSet{1, NodeProp::opacity, J("1.0")};
    EXPECT_TRUE(collab_change_eq(one, ChangeSet{1, NodeProp::opacity, J("1")}));
    EXPECT_FALSE(collab_change_eq(one, one_float));
    EXPECT_FALSE(collab_change_eq(one, ChangeSet{1, NodeProp::width, J("1")}));
    EXPECT_FALSE(collab_change_eq(one, ChangeDelete{1}));
    ChangeCreate a{3, J(R"({"type":"frame"})"), 1, "a0", {{NodeProp::name, J(R"("x")")}, {NodeProp::visible, J("false")}}};
    ChangeCreate b = a;
    EXPECT_TRUE(collab_change_eq(a, b));
    // Same properties in another order: a create change compares its properties as a sequence, not
    // as a set.
    std::swap(b.props.pairs()[0], b.props.pairs()[1]);
    EXPECT_FALSE(collab_change_eq(a, b));
    // Copied afresh to undo the swap, so the missing parent is the only difference left.
    b = a;
    b.parent.reset();
    EXPECT_FALSE(collab_change_eq(a, b));
    EXPECT_TRUE(collab_change_eq(ChangePut{EntryComment{7}, J("{}")}, ChangePut{EntryComment{7}, J("{}")}));
    // The number and value match, so only the kind of entry can tell these two apart.
    EXPECT_FALSE(collab_change_eq(ChangePut{EntryComment{7}, J("{}")}, ChangePut{EntryDevSnapshot{7}, J("{}")}));
    EXPECT_FALSE(collab_change_eq(ChangeRemove{EntryStyle{"a"}}, ChangeRemove{EntryStyle{"b"}}));
    EXPECT_TRUE(collab_entry_key_eq(NodeEntryKey{1, NodeProp::name}, NodeEntryKey{1, NodeProp::name}));
    EXPECT_FALSE(collab_entry_key_eq(EntryStyle{"7"}, EntryComment{7}));
    EXPECT_FALSE(collab_changes_contain({}, one));
    EXPECT_TRUE(collab_changes_contain({ChangeDelete{2}, one}, one));
    EXPECT_FALSE(collab_changes_contain({ChangeDelete{2}, one_float}, one));
}

TEST(StoreValues, RecordsDifferOnlyWhereTheirValuesDo) {
    Style a;
    a.id = "S:1";
    a.kind = StylePaint{{doc_solid_paint(Color{std::nanf(""), 0, 0, 1})}};
    // IEEE equality says changed; the values (NaN written null) say the same.
    EXPECT_NE(a, a);
    EXPECT_FALSE(collab_records_differ(a, a));
    // The NaN paint is in both records, so the name alone must make them differ.
    Style b = a;
    b.name = "other";
    EXPECT_TRUE(collab_records_differ(a, b));
}

}  // namespace
}  // namespace zelto
