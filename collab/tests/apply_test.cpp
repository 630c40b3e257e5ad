// Applying batches: placement among siblings, the page list, documents values and entries, the
// labels of refused values, strict checks against lenient skipping, and peer input that must
// fail cleanly.
#include "store_fixture.hpp"
// The deep-value builder the codec's own tests use.
#include "deep_values.hpp"

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/change_wire_read.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/values.hpp"

namespace zelto {
namespace {

using test::key_at;

// The text must be valid JSON, as the parse result is dereferenced without a test.
Json J(std::string_view text) { return *codec_parse_json(text); }

// Gives each test a fresh store with one page and three layers. apply changes store in place, so
// the steps of a test build on one another, while page and layers keep the ids from the start.
struct StoreApply : ::testing::Test {
    CollabDoc store;
    NodeId page = 0;
    std::vector<NodeId> layers;
    void SetUp() override {
        store = test::store_with_layers(3);
        page = store.doc.pages.at(0);
        layers = doc_node(store.doc, page)->children;
    }
    // "ok" or the error's text; strict unless asked.
    std::string apply(const std::vector<ChangeOp>& batch, bool lenient = false) {
        auto r = collab_apply_changes(store, batch, lenient);
        if (!r) return collab_error_text(r.error());
        // Replaced on success alone: after a refused batch, outcome still describes the batch
        // before it.
        outcome = *r;
        return "ok";
    }
    // Falls back to the test's page when no parent is given, so a case that needs a rectangle
    // without a parent has to build its ChangeCreate by hand.
    ChangeCreate rect(NodeId id, std::string key, std::optional<NodeId> parent = std::nullopt) {
        return ChangeCreate{id, J(R"({"type":"rectangle"})"), parent ? parent : page, std::move(key), {}};
    }
    std::vector<NodeId> children(NodeId id) const { return doc_node(store.doc, id)->children; }
    ApplyOutcome outcome;
};

TEST_F(StoreApply, PlacesLayersBySiblingOrder) {
    // "a1" then "a0" under one parent: "a0" first; equal keys by id.
    const NodeId frame = 50;
    // The frame comes first because the others name it as their parent, and a strict batch refuses
    // a parent that doesn't exist yet.
    ASSERT_EQ(apply({ChangeCreate{frame, J(R"({"type":"frame"})"), page, "a5", {}}, rect(61, "a1", frame),
                     rect(60, "a0", frame), rect(63, "a1", frame), rect(62, "a1", frame)}),
              "ok");
    EXPECT_EQ(children(frame), (std::vector<NodeId>{60, 61, 62, 63}));
    // A frame made without fills keeps the fill a new frame has.
    EXPECT_EQ(doc_node(store.doc, frame)->fills(), doc_node_new(frame, FrameKind{}, "", 0, 0).fills());
    EXPECT_EQ(doc_node(store.doc, frame)->parent, page);
    // Position among siblings, then into another parent keeping the key.
    ASSERT_EQ(apply({ChangeSet{63, NodeProp::position, J(R"("Zz")")}}), "ok");
    // Keys compare as bytes, and an upper-case Z comes before a lower-case a, so Zz puts 63 ahead
    // of a0.
    EXPECT_EQ(children(frame), (std::vector<NodeId>{63, 60, 61, 62}));
    ASSERT_EQ(apply({ChangeSet{61, NodeProp::parent, J(std::to_string(page))}}), "ok");
    EXPECT_EQ(key_at(store, 61), "a1");
    // The kept key a1 places 61 between the second and third layers, and the frame at a5 stays
    // last.
    EXPECT_EQ(children(page), (std::vector<NodeId>{layers[0], layers[1], 61, layers[2], frame}));
    // A move touches three nodes: the parent that lost the layer, the layer, and the parent that
    // gained it.
    EXPECT_EQ(outcome.changed, (std::set<NodeId>{frame, 61, page}));
    // Pages: Parent null on a page changes nothing; a Position re-sorts the page list.
    ASSERT_EQ(apply({rect(71, "a1", 999), ChangeCreate{70, J(R"({"type":"page"})"), std::nullopt, "a1", {}}}, true), "ok");
    // 71 names a parent that doesn't exist and is skipped, yet the page after it in the batch is
    // still made.
    EXPECT_EQ(outcome.skipped, 1u);
    EXPECT_EQ(store.doc.pages, (std::vector<NodeId>{page, 70}));
    // A page has no parent already, so even a strict batch accepts null here; on a layer the same
    // value is refused.
    ASSERT_EQ(apply({ChangeSet{page, NodeProp::parent, J("null")}, ChangeSet{70, NodeProp::position, J(R"("Zz")")}}), "ok");
    EXPECT_EQ(store.doc.pages, (std::vector<NodeId>{70, page}));
    // Deleting a page drops its key and its place; the last page can't go.
    ASSERT_EQ(apply({ChangeDelete{70}, ChangeDelete{12345}}), "ok");
    // No node has id 12345, and deleting it is no error in a strict batch.
    EXPECT_EQ(store.doc.pages, std::vector<NodeId>{page});
    EXPECT_EQ(key_at(store, 70), "(none)");
    EXPECT_EQ(apply({ChangeDelete{page}}), "a file needs at least one page");
    // A deleted frame takes its subtree, parent first.
    CollabDoc before = store;
    ASSERT_EQ(apply({ChangeDelete{frame}}), "ok");
    // The frame comes first, then its children in sibling order. 61 isn't among them because it
    // was moved to the page earlier.
    EXPECT_EQ(outcome.removed, (std::vector<NodeId>{frame, 63, 60, 62}));
    for (NodeId id : outcome.removed) EXPECT_EQ(key_at(store, id), "(none)");
}

TEST_F(StoreApply, SiblingIndexByHalvesMatchesOnePass) {
    // The fixed seed repeats the same keys on each run. 300 layers draw from 40 possible keys (two
    // letters, ten digits, with or without V), so many siblings share a key and their ids have to
    // decide.
    std::mt19937 rng(7);
    std::vector<ChangeOp> batch;
    for (NodeId id = 100; id < 400; ++id) {
        std::string key = rng() % 3 ? "a" : "Z";
        key += "0123456789"[rng() % 10];
        if (rng() % 4 == 0) key += "V";
        batch.push_back(rect(id, key));
    }
    ASSERT_EQ(apply(batch), "ok");
    const auto siblings = children(page);
    // Counts the siblings that sort before the given key and id. This plain count is the reference
    // that collab_sibling_index is held to.
    const auto one_pass = [&](NodeId id, std::string_view key) {
        std::size_t n = 0;
        for (NodeId s : siblings) {
            // The layer being placed may already be in the list under a different key; counting it
            // could make its index one too high.
            if (s == id) continue;
            // A sibling without a key is treated as having an empty one, which sorts before the
            // rest.
            const std::string k = key_at(store, s) == "(none)" ? "" : key_at(store, s);
            n += k < key || (k == key && s < id);
        }
        return n;
    };
    // A lies below the generated keys and b00 above them, while Z5V, a5V and a9V probe the longer
    // form. Ids 0 and 1000 lie outside the batch's range, and 150, 399 and the two ends are in the
    // list, so ties are tried from both sides.
    for (std::string_view key : {"A", "Z0", "Z5V", "a0", "a5", "a5V", "a9V", "b00"})
        for (NodeId id : {NodeId{0}, NodeId{150}, NodeId{399}, siblings.front(), siblings.back(), NodeId{1000}})
            EXPECT_EQ(collab_sibling_index(store, siblings, id, key), one_pass(id, key)) << key << " " << id;
}

TEST_F(StoreApply, DocumentValuesAndEntries) {
    Style a, b, c;
    a.id = "a";
    b.id = "b";
    c.id = "c";
    const auto style = [](const Style& s) { return collab_encode_value(s); };
    ASSERT_EQ(apply({ChangeSetDoc{DocKey::styles, collab_encode_value(std::vector<Style>{a, b, c})},
                     ChangeSetDoc{DocKey::styleOrder, J(R"(["b", "x", "a"])")}}),
              "ok");
    const auto ids = [&] {
        std::string s;
        for (const Style& x : *store.doc.styles) s += x.id;
        return s;
    };
    // Listed ids come first in the listed order, the unknown x is passed over, and c, which the
    // order leaves out, goes to the end.
    EXPECT_EQ(ids(), "bac");
    ASSERT_EQ(apply({ChangeSetDoc{DocKey::styles, collab_encode_value(std::vector<Style>{a, b, a})},
                     ChangeSetDoc{DocKey::styleOrder, J(R"(["a", "a"])")}}),
              "ok");
    // The list holds two records with id a and the order names a twice: neither record is lost or
    // doubled, and the unlisted b comes last.
    EXPECT_EQ(ids(), "aab");
    Style a2 = a;
    a2.name = "second a";
    ASSERT_EQ(apply({ChangePut{EntryStyle{"d"}, style(Style{"d", "", "", {}, {}})}, ChangePut{EntryStyle{"b"}, style(b)}}), "ok");
    // The new id d is appended, while b is already in the list and is replaced where it stands.
    EXPECT_EQ(ids(), "aabd");
    // One removal takes out both records with id a, and removing zz, which isn't there, is
    // accepted.
    ASSERT_EQ(apply({ChangeRemove{EntryStyle{"a"}}, ChangeRemove{EntryStyle{"zz"}}}), "ok");
    EXPECT_EQ(ids(), "bd");
    EXPECT_EQ(apply({ChangePut{EntryStyle{"q"}, style(b)}}), "an entry's id must match the entry it is put at");
    // An empty list and null are two states: the first leaves a list with no categories in it, the
    // second leaves no list at all.
    ASSERT_EQ(apply({ChangeSetDoc{DocKey::annotationCategories, J("[]")}}), "ok");
    EXPECT_TRUE(store.doc.annotation_categories->has_value());
    ASSERT_EQ(apply({ChangeSetDoc{DocKey::annotationCategories, J("null")}}), "ok");
    EXPECT_FALSE(store.doc.annotation_categories->has_value());
    ASSERT_EQ(apply({ChangePut{EntryImage{"h"}, J(R"({"width": 2, "height": 3, "bytes": "AQI="})")},
                     ChangePut{EntryDevSnapshot{layers[0]}, J(R"({"nodes": []})")}}),
              "ok");
    // The store holds the decoded bytes, not the base64 text the change carried.
    EXPECT_EQ(*store.doc.image_index->at("h").data, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(store.doc.dev_snapshots->contains(layers[0]));
    // The strict batch accepts 777 as current page although this test creates no page with that
    // id.
    ASSERT_EQ(apply({ChangeSetDoc{DocKey::commentOrder, J("[3, 1]")}, ChangeSetDoc{DocKey::currentPage, J("777")}}), "ok");
    EXPECT_EQ(store.doc.current_page, 777u);
}

// Follows one edit among 150 variables from diff to store: it must travel as a single entry, and
// landing it must replace one record while the others stay the same objects.
TEST_F(StoreApply, AVariableEditTravelsAndLandsAsItsOwnEntry) {
    Collection tokens{"C:1", "Tokens", {Mode{"M:1", "Light"}}, {}};
    std::vector<Variable> list;
    for (int i = 0; i < 150; ++i) {
        Variable v;
        v.id = "V:" + std::to_string(i);
        v.name = "n" + std::to_string(i);
        v.collection = tokens.id;
        v.resolvedType = VariableType::number;
        v.values["M:1"] = static_cast<double>(i);
        list.push_back(std::move(v));
    }
    ASSERT_EQ(apply({ChangeSetDoc{DocKey::collections, collab_encode_value(std::vector<Collection>{tokens})},
                     ChangeSetDoc{DocKey::variables, collab_encode_value(list)}}),
              "ok");
    // Checks that the records now in the store are the very ones in before, not equal copies. They
    // are looked up by id because a reorder or removal shifts places. except is a place in before;
    // SIZE_MAX lies past the end of the list and so excepts none.
    const auto kept_all_but = [&](const VariableList& before, std::size_t except, const char* what) {
        const VariableList& now = store.doc.variables->variables;
        for (std::size_t i = 0; i < now.size(); ++i) {
            auto was = std::find_if(before.begin(), before.end(), [&](const Variable& v) { return v.id == now[i].id; });
            ASSERT_NE(was, before.end()) << what;
            if (was.index() == except) continue;
            EXPECT_TRUE(now.record(i).same(before.record(was.index()))) << what << ": " << now[i].id << " was copied";
        }
    };

    // One variable edited travels as one entry.
    Document edited = store.doc;
    // The edit goes through mut() on a second document and must leave store.doc at 77 for V:77, or
    // the diff below would find nothing.
    edited.variables.mut().variables.mut(77).values["M:1"] = 1000.0;
    std::vector<ChangeOp> ops;
    collab_diff_doc_entries(store.doc, edited, ops);
    ASSERT_EQ(ops.size(), 1u);
    const auto* put = std::get_if<ChangePut>(&ops[0]);
    // ASSERT and not EXPECT, because the lines that follow dereference put and read its entry as a
    // variable.
    ASSERT_NE(put, nullptr);
    ASSERT_TRUE(std::holds_alternative<EntryVariable>(put->entry));
    EXPECT_EQ(std::get<EntryVariable>(put->entry).id, "V:77");

    // It lands by replacing that record; a move and a removal keep the records they keep.
    VariableList before = store.doc.variables->variables;
    ASSERT_EQ(apply(ops), "ok");
    EXPECT_EQ(std::get<double>(store.doc.variables->variables[77].values.at("M:1")), 1000.0);
    // Ids and places still agree at this point, so 77 is the place of V:77 in before.
    kept_all_but(before, 77, "put");
    before = store.doc.variables->variables;
    // The two listed ids move to the front and the rest keep their old order behind them: V:149,
    // V:0, V:1 and so on.
    ASSERT_EQ(apply({ChangeSetDoc{DocKey::variableOrder, J(R"(["V:149", "V:0"])")}}), "ok");
    EXPECT_EQ(store.doc.variables->variables[0].id, "V:149");
    EXPECT_EQ(store.doc.variables->variables[2].id, "V:1");
    kept_all_but(before, SIZE_MAX, "order");
    before = store.doc.variables->variables;
    ASSERT_EQ(apply({ChangeRemove{EntryVariable{"V:3"}}}), "ok");
    EXPECT_EQ(store.doc.variables->variables.size(), 149u);
    // The helper walks the records that are there now, so it can't notice one that is gone; the
    // size check above covers that.
    kept_all_but(before, SIZE_MAX, "remove");
}

// Page 80 is left out of pages while libraries names it, and comes back when the map is cleared,
// with no change to the page itself. Setting libraries therefore has to bring the page list up to
// date as well.
TEST_F(StoreApply, LibrariesDecideWhichParentlessPagesAreListed) {
    ASSERT_EQ(apply({ChangeCreate{80, J(R"({"type":"page"})"), std::nullopt, "a5", {}},
                     ChangeSetDoc{DocKey::libraries, J(R"({"store": 80})")}}),
              "ok");
    EXPECT_EQ(store.doc.pages, std::vector<NodeId>{page});
    ASSERT_EQ(apply({ChangeSetDoc{DocKey::libraries, J("{}")}}), "ok");
    EXPECT_EQ(store.doc.pages, (std::vector<NodeId>{page, 80}));
}

// Puts each refused change through four routes: a strict batch, the same change received as text,
// a copy, and a lenient batch. Deep nesting and structural refusals follow the table, since they
// need a batch or a store of their own.
TEST_F(StoreApply, RefusalsAndTheirLabels) {
    const NodeId r = layers[0];
    // A key of 1,000,002 characters. The expected message quotes the first 40, so the error text
    // stays short however long the key is.
    const std::string huge_key = "a0" + std::string(1'000'000, '1');
    // error is matched as a prefix: an entry such as "kind: " pins down the label and leaves the
    // rest of the message open.
    struct Case {
        ChangeOp change;
        std::string error;
    };
    const std::vector<Case> cases = {
        {ChangeSet{r, NodeProp::opacity, J("1.5")}, fmt::format("{} has an invalid opacity", r)},
        {ChangeSet{r, NodeProp::width, J("-1")}, fmt::format("{} has an invalid size", r)},
        {ChangeSet{r, NodeProp::transform, J("[1, 0, 0, 1, 2e9, 0]")}, fmt::format("{} has an invalid transform", r)},
        {ChangeSet{r, NodeProp::visible, J("1")}, "visible: invalid type: integer `1`, expected a boolean"},
        {ChangeSet{r, NodeProp::blend, J(R"("Multiply")")}, "blend: unknown variant `Multiply`, expected one of `passThrough`, `normal`, `darken`, `multiply`"},
        {ChangeSet{r, NodeProp::opacity, J("null")}, "opacity: invalid type: null, expected f32"},
        {ChangeSet{r, NodeProp::parent, J(R"("x")")}, R"(parent: invalid type: string "x", expected u64)"},
        {ChangeSet{r, NodeProp::position, J("5")}, "position: invalid type: integer `5`, expected a string"},
        {ChangeSet{r, NodeProp::position, Json(huge_key)}, "invalid position key " + huge_key.substr(0, 40)},
        {ChangeSet{999, NodeProp::name, J(R"("n")")}, "no such node 999"},
        {ChangeSet{r, NodeProp::parent, J("999")}, "no such node 999"},
        {ChangeSet{r, NodeProp::parent, J("null")}, "pages, and only pages, have no parent"},
        {ChangeSet{page, NodeProp::parent, J(std::to_string(r))}, "pages, and only pages, have no parent"},
        {ChangeSet{r, NodeProp::kind, J(R"({"type":"page"})")}, "a node can't become or stop being a page"},
        {ChangeSet{page, NodeProp::kind, J(R"({"type":"frame"})")}, "a node can't become or stop being a page"},
        {ChangeSet{r, NodeProp::kind, J(R"({"type":"nope"})")}, "kind: unknown variant `nope`"},
        {ChangeCreate{r, J(R"({"type":"rectangle"})"), page, "a0", {}}, fmt::format("node {} already exists", r)},
        {ChangeCreate{90, J(R"({"type":"rectangle"})"), page, "0a", {}}, "invalid position key 0a"},
        {ChangeCreate{90, J(R"({"type":"rectangle"})"), page, "a0", {{NodeProp::kind, J("{}")}}}, "a created node's kind is its own field"},
        {ChangeCreate{90, J(R"({"type":"rectangle"})"), page, "a0", {{NodeProp::parent, J("1")}}}, "Parent is not a field"},
        {ChangeCreate{90, J(R"({"type":"rectangle"})"), std::nullopt, "a0", {}}, "pages, and only pages, have no parent"},
        {ChangeCreate{90, J(R"({"type":"page"})"), page, "a0", {}}, "pages, and only pages, have no parent"},
        {ChangeCreate{90, J(R"({"type":"rectangle"})"), 999, "a0", {}}, "no such node 999"},
        {ChangeCreate{90, J(R"({"type":"rectangle"})"), r, "a0", {}}, fmt::format("{} can't contain children", r)},
        // A created layer's values as a peer's text are read without a value tree: refused alike.
        {ChangeCreate{90, J(R"({"type":"nope"})"), page, "a0", {}}, "kind: unknown variant `nope`"},
        {ChangeCreate{90, J(R"({"characters":"x"})"), page, "a0", {}}, "kind: missing field `type`"},
        {ChangeCreate{90, J(R"({"characters":5,"type":"text"})"), page, "a0", {}}, "kind: "},
        {ChangeCreate{90, J(R"({"runs":[{"end":1,"start":0,"style":{"case":1}}],"type":"text"})"), page, "a0", {}}, "kind: "},
        {ChangeCreate{90, J(R"({"type":"rectangle"})"), page, "a0", {{NodeProp::opacity, J("1e39")}}}, "opacity: invalid value: "},
        {ChangeCreate{90, J(R"({"type":"rectangle"})"), page, "a0", {{NodeProp::fills, J(R"([{"opacity":2,"type":"solid"}])")}}}, "fills: "},
        {ChangeCreate{90, J(R"({"type":"rectangle"})"), page, "a0", {{NodeProp::fills, J(R"([{"color":7,"type":"solid"}])")}}}, "fills: "},
        {ChangePut{EntryImage{"h"}, J(R"({"width": 1, "height": 1, "bytes": "AQI"})")}, "image: Invalid padding"},
        {ChangePut{EntryImage{"h"}, J(R"({"width": 1, "height": 1, "bytes": "AQ I="})")}, "image: Invalid symbol 32, offset 2."},
        {ChangePut{EntryImage{"h"}, J(R"({"width": -1, "height": 1, "bytes": ""})")}, "image: invalid value: integer `-1`, expected u32"},
        {ChangePut{EntryStyle{"s"}, J("5")}, "entry: invalid type: integer `5`, expected struct Style"},
        {ChangePut{EntryDevSnapshot{1}, J("{}")}, "dev snapshot: missing field `nodes`"},
        {ChangeSetDoc{DocKey::styleOrder, J("[1]")}, "order: invalid type: integer `1`, expected a string"},
        {ChangeSetDoc{DocKey::comments, J("{}")}, "list: invalid type: map, expected a sequence"},
        {ChangeSetDoc{DocKey::name, J("1")}, "name: invalid type: integer `1`, expected a string"},
        {ChangeSetDoc{DocKey::colorProfile, J(R"("p3")")}, "color_profile: unknown variant `p3`, expected `srgb` or `displayP3`"},
        {ChangeSetDoc{DocKey::currentPage, J("-1")}, "current_page: invalid value: integer `-1`, expected u64"},
        {ChangeSetDoc{DocKey::documentColors, J("5")}, "document_colors: "},
        {ChangeSetDoc{DocKey::imagePresets, J("5")}, "image_presets: "},
        {ChangeSetDoc{DocKey::annotationCategories, J("5")}, "annotation_categories: "},
        {ChangeSetDoc{DocKey::libraries, J("5")}, "libraries: "},
        {ChangeSetDoc{DocKey::collections, J("5")}, "list: "},
        {ChangeSetDoc{DocKey::commentOrder, J("[-1]")}, "order: "},
        {ChangePut{EntryComment{1}, J("5")}, "entry: "},
        {ChangePut{EntryVariable{"v"}, J("5")}, "entry: "},
    };
    for (const Case& c : cases) {
        // The runs below change the store, so each case starts from a new one.
        SetUp();
        const CollabDoc before = store;
        // Strict: the first change applies, the second fails.
        auto r2 = collab_apply_changes(store, {ChangeSetDoc{DocKey::name, J(R"("first")")}, c.change}, false);
        ASSERT_FALSE(r2) << c.error;
        EXPECT_TRUE(collab_error_text(r2.error()).starts_with(c.error)) << collab_error_text(r2.error());
        // A strict batch isn't rolled back in place: the rename ahead of the refused change stays.
        // That is why the next run restores the store from before.
        EXPECT_EQ(store.doc.name, "first");
        // The same change as a peer's text: the same refusal.
        store = before;
        WireBytes bytes;
        ASSERT_TRUE(wire_encode_change_list_e(bytes, {c.change}));
        WireReader reader{bytes};
        // Reading the list must succeed even though it carries a bad value; the refusal has to
        // come from applying it.
        auto received = wire_take_change_list(reader);
        ASSERT_TRUE(received);
        auto r3 = collab_apply_changes(store, *received, false);
        ASSERT_FALSE(r3) << c.error;
        // The full texts are compared here, so even the wording beyond the table's prefix must
        // agree between the two routes.
        EXPECT_EQ(collab_error_text(r3.error()), collab_error_text(r2.error()));
        // All or nothing on a copy; lenient skips it (and keeps what only the strict checks refuse).
        store = before;
        EXPECT_FALSE(collab_apply_to_copy(store, {c.change}, false));
        EXPECT_EQ(store.doc.name, "D");
        // The refused change sits between two renames, so a final name of y shows that the batch
        // went on past it.
        auto lenient = collab_apply_changes(store, {ChangeSetDoc{DocKey::name, J(R"("x")")}, c.change, ChangeSetDoc{DocKey::name, J(R"("y")")}}, true);
        ASSERT_TRUE(lenient);
        EXPECT_EQ(store.doc.name, "y");
        // Lenient mode lets an out-of-range opacity, size or transform through, so nothing is
        // skipped for those three; in the other cases the one refused change is counted.
        EXPECT_EQ(lenient->skipped, c.error.ends_with("invalid opacity") || c.error.ends_with("invalid size") ||
                                            c.error.ends_with("invalid transform")
                                        ? 0u
                                        : 1u)
            << c.error;
    }
    // An interaction whose action nests 10,000 levels, built and passed by moves (a copy would
    // recurse as deep).
    SetUp();
    // Starts from a default interaction and replaces its actions, so the depth is what gets
    // refused.
    Json interaction = json_ser_interaction_e(Interaction{});
    Json actions = Json::array();
    actions.push_back(test::nested_conditionals(J(R"({"type": "back"})"), 10'000));
    interaction["actions"] = std::move(actions);
    Json interactions = Json::array();
    interactions.push_back(std::move(interaction));
    std::vector<ChangeOp> batch;
    // Filled by push_back because the elements of a braced list can only be copied, and that copy
    // would go down the 10,000 levels.
    batch.push_back(ChangeSet{r, NodeProp::interactions, std::move(interactions)});
    auto deep_result = collab_apply_changes(store, batch, false);
    ASSERT_FALSE(deep_result);
    // Too much depth ends as an ordinary error under the property's label, before the recursion
    // can use up the stack.
    EXPECT_EQ(collab_error_text(deep_result.error()), "interactions: recursion limit exceeded");
    // A move into its own subtree.
    SetUp();
    ASSERT_EQ(apply({ChangeCreate{90, J(R"({"type":"frame"})"), page, "a5", {}}, ChangeCreate{91, J(R"({"type":"frame"})"), 90, "a0", {}}}), "ok");
    // Refusing this takes a look at the new parent's ancestors: 91 sits in 90, the very layer
    // being moved.
    EXPECT_EQ(apply({ChangeSet{90, NodeProp::parent, J("91")}}), "moving 90 into 91 would create a cycle");
    EXPECT_EQ(apply({}), "ok");
    // A layer holding children stops being a container.
    EXPECT_EQ(apply({ChangeSet{90, NodeProp::kind, J(R"({"type":"rectangle"})")}}), "90 can't contain layers");
}

// Layers whose values nest unions and runs (paints, effects, styled text, a network), created from a
// peer's text (members in key order) and from their value trees: the same records.
TEST_F(StoreApply, LayersCreatedFromTheirTextAreThoseTheirTreesMake) {
    std::vector<Node> made;
    Node rect = doc_node_new(90, RectangleKind{}, "R", 0, 0);
    rect.set_fills({doc_solid_paint(Color{0.1f, 0.2f, 0.3f, 1}), doc_solid_paint(Color{1, 0, 0, 0.5f})});
    DropShadow shadow;
    shadow.radius = 8;
    rect.set_effects({Effect{shadow, true}, Effect{LayerBlur{}, false}});
    made.push_back(rect);
    TextData t;
    t.characters = "Hello there";
    t.style.font_size = 14;
    t.style.fills = std::vector<Paint>{doc_solid_paint(Color{0, 0, 0, 1})};
    TextStyle bold = t.style;
    bold.font_style = "Bold";
    bold.case_ = TextCase::upper;
    // The runs cover Hello (0 to 5) and there (6 to 11). The space at 5 lies in neither, so a gap
    // between runs has to survive as well.
    t.runs = {StyleRun{0, 5, bold}, StyleRun{6, 11, t.style}};
    made.push_back(doc_node_new(91, KindBox<TextData>(std::move(t)), "T", 0, 0));
    VectorNetwork net;
    // The x values 0, 2.5 and 5 mix whole and fractional numbers, and the third vertex belongs to
    // no segment.
    for (int i = 0; i < 3; ++i) net.vertices.push_back(Vertex{static_cast<double>(i) * 2.5, 1.25, 0, {}, {}, {}});
    net.segments.push_back(Segment{0, 1, {1.5, 0}, {-1.5, 0}});
    made.push_back(doc_node_new(92, KindBox<VectorKind>(VectorKind{std::move(net)}), "V", 0, 0));
    std::vector<ChangeOp> batch;
    for (Node& n : made) {
        // Set before the creation is built from the node, since a layer without a parent would be
        // refused. Ids 90 to 92 get the keys a5 to a7.
        n.parent = page;
        batch.push_back(collab_create_op(n, fmt::format("a{}", n.id - 85)));
    }
    const CollabDoc before = store;
    ASSERT_EQ(apply(batch), "ok");
    const CollabDoc by_tree = store;
    // The second run needs the store as it was, or its creations would be refused because the ids
    // already exist.
    store = before;
    WireBytes bytes;
    ASSERT_TRUE(wire_encode_change_list_e(bytes, batch));
    WireReader reader{bytes};
    auto received = wire_take_change_list(reader);
    ASSERT_TRUE(received);
    // Guards the comparison: if the received kind were a value tree, both runs would take the same
    // route and their agreement would show nothing.
    ASSERT_TRUE(std::get<ChangeCreate>(received->at(1)).kind.is_text());
    ASSERT_EQ(apply(*received), "ok");
    // The nodes in made supply the ids; the comparison is between the two stores, not with the
    // nodes as first built.
    for (const Node& n : made) EXPECT_EQ(*doc_node(store.doc, n.id), *doc_node(by_tree.doc, n.id)) << n.id;
}

// 1e300 fits a double but is far beyond a 32-bit float, whose range ends near 3.4e38. Corner radii
// and stroke weight take such a value, while opacity refuses 1e39.
TEST_F(StoreApply, HugeButFiniteValuesApplyAndSave) {
    const NodeId r = layers[0];
    ASSERT_EQ(apply({ChangeSet{r, NodeProp::corners, J(R"({"radii": [1e300, 0, 0, 0], "smoothing": 0})")},
                     ChangeSet{r, NodeProp::stroke, J(R"({"weight": 1e300})")}}),
              "ok");
    const Json written = collab_encode_value(*doc_node(store.doc, r));
    // What apply accepts must also load again, so the node is written, read back with the store's
    // read options and expected to come out equal.
    auto back = ValueCodec<Node>::read(written, kStoreRead);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, *doc_node(store.doc, r));
    // A peer's number beyond the 32-bit range is refused under its label.
    EXPECT_EQ(apply({ChangeSet{r, NodeProp::opacity, J("1e39")}}).substr(0, 24), "opacity: invalid value: ");
}

TEST(StoreHelpers, PageIdsAndShadowedSets) {
    Document doc = doc_new_document("D");
    const NodeId p1 = doc.pages[0];
    const NodeId p2 = *doc_add_page(doc, "Two");
    (void)doc_create_node(doc, p1, RectangleKind{}, "R", 0, 0, 1, 1);
    std::set<NodeId> pages{p1};
    // p1 is in the set beforehand and p2 is not: page ids are added to what is there, and the
    // rectangle's id is left out.
    collab_collect_page_ids(doc.nodes, pages);
    EXPECT_EQ(pages, (std::set<NodeId>{p1, p2}));
    std::set<NodeId> none{5};
    collab_collect_page_ids(NodeMap{}, none);
    // An empty map leaves the set's earlier contents alone.
    EXPECT_EQ(none, std::set<NodeId>{5});

    const NodeId n = 3, m = 4;
    std::vector<ChangeOp> list = {ChangeSet{n, NodeProp::name, Json("a")}, ChangeSet{n, NodeProp::opacity, Json(1)},
                                  ChangeSet{m, NodeProp::name, Json("b")}, ChangeDelete{n}, ChangeDelete{m}};
    // A set is dropped when both its node and its property are named. n's name goes, n's opacity
    // and m's name stay, and so does the deletion of n, although n is named.
    collab_drop_shadowed_sets(list, {{n, NodeProp::name}});
    // Comparing the serialized lists checks the order of the remaining changes along with their
    // content.
    EXPECT_EQ(json_ser_change_ops_e(list).dump(),
              json_ser_change_ops_e({ChangeSet{n, NodeProp::opacity, Json(1)}, ChangeSet{m, NodeProp::name, Json("b")},
                                     ChangeDelete{n}, ChangeDelete{m}})
                  .dump());
    collab_drop_shadowed_sets(list, {});
    EXPECT_EQ(list.size(), 4u);
    // This names the two sets still in the list, which leaves the two deletions.
    collab_drop_shadowed_sets(list, {{n, NodeProp::opacity}, {m, NodeProp::name}});
    EXPECT_EQ(list.size(), 2u);
    std::vector<ChangeOp> empty;
    collab_drop_shadowed_sets(empty, {{n, NodeProp::name}});
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace zelto
