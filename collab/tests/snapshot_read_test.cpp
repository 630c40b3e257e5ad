// Reading a large file's snapshot as a publish brings it: its created layers are read side by side,
// yet it is refused exactly as reading its changes one after another refuses it, at the first
// failing change in order, and what it builds is the file.
#include "store_fixture.hpp"

#include <fmt/format.h>

#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/change_wire_read.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/position_key.hpp"

namespace zelto {
namespace {

Json J(std::string_view text) { return *codec_parse_json(text); }

constexpr int kLayers = 4600;

// The changes as the server reads a publish: each create's values kept as the text that came.
std::vector<ChangeOp> as_published(const std::vector<ChangeOp>& changes) {
    WireBytes bytes;
    EXPECT_TRUE(wire_encode_change_list_e(bytes, changes));
    WireReader reader{bytes};
    reader.creates_read_by_type = true;
    auto got = wire_take_change_list(reader);
    EXPECT_TRUE(got);
    return got ? std::move(*got) : std::vector<ChangeOp>{};
}

// The refusal of reading `changes` one change after another, or "ok".
std::string read_in_turn(const std::vector<ChangeOp>& changes) {
    CollabDoc store = collab_doc_from_document(Document{});
    // A table of kept records takes each create in its turn.
    CreateRecords none;
    auto r = collab_apply_changes(store, changes, false, &none);
    return r ? "ok" : collab_error_text(r.error());
}

// The store reading `changes` one change after another builds, or its refusal.
std::expected<CollabDoc, std::string> built_in_turn(const std::vector<ChangeOp>& changes) {
    CollabDoc store = collab_doc_from_document(Document{});
    CreateRecords none;
    auto r = collab_apply_changes(store, changes, false, &none);
    if (!r) return std::unexpected(collab_error_text(r.error()));
    return store;
}

std::string read_snapshot(const std::vector<ChangeOp>& changes) {
    auto r = collab_doc_from_snapshot(changes);
    return r ? "ok" : collab_error_text(r.error());
}

struct SnapshotRead : ::testing::Test {
    CollabDoc file = test::store_with_layers(kLayers);
    NodeId page = file.doc.pages.at(0);
    NodeId rect = doc_node(file.doc, page)->children.at(10);
    std::vector<ChangeOp> changes = *collab_snapshot_changes(file);

    ChangeCreate create(NodeId id, std::string_view kind, std::optional<NodeId> parent, std::string key = "a0",
                        std::vector<std::pair<NodeProp, std::string_view>> props = {}) const {
        ChangeCreate c{id, J(kind), parent, std::move(key), {}};
        for (auto [p, text] : props) c.props.emplace_back(p, J(text));
        return c;
    }
    ChangeCreate rect_with(std::vector<std::pair<NodeProp, std::string_view>> props) const {
        return create(900'001, R"({"type":"rectangle"})", page, "a0", std::move(props));
    }
};

TEST_F(SnapshotRead, EachRefusalIsTheFirstInOrderAsReadingInTurnGivesIt) {
    ASSERT_GT(changes.size(), 4600U);
    struct Case {
        std::string what;
        ChangeOp change;
        std::string error;
        // Refused by the last check, after every change: a later fault comes first.
        bool at_the_end = false;
    };
    const std::vector<Case> cases = {
        {"an unknown kind", create(900'001, R"({"type":"nope"})", page), "kind: unknown variant `nope`"},
        {"a kind without its type", create(900'001, R"({"characters":"x"})", page), "kind: missing field `type`"},
        {"a text kind of the wrong form", create(900'001, R"({"characters":5,"type":"text"})", page), "kind: "},
        {"a value out of range", rect_with({{NodeProp::opacity, "1e39"}}), "opacity: invalid value: "},
        {"a paint of the wrong form", rect_with({{NodeProp::fills, R"([{"color":7,"type":"solid"}])"}}), "fills: "},
        {"a kind among the values", rect_with({{NodeProp::kind, "{}"}}), "a created node's kind is its own field"},
        {"a parent among the values", rect_with({{NodeProp::parent, "1"}}), "Parent is not a field"},
        {"an opacity over 1", rect_with({{NodeProp::opacity, "1.5"}}), "900001 has an invalid opacity", true},
        {"a transform too far", rect_with({{NodeProp::transform, "[1, 0, 0, 1, 2e9, 0]"}}), "900001 has an invalid transform", true},
        {"an id in use", create(rect, R"({"type":"rectangle"})", page), fmt::format("node {} already exists", rect)},
        {"a bad position key", create(900'001, R"({"type":"rectangle"})", page, "0a"), "invalid position key 0a"},
        {"a layer without a parent", create(900'001, R"({"type":"rectangle"})", std::nullopt), "pages, and only pages, have no parent"},
        {"a page with a parent", create(900'001, R"({"type":"page"})", page), "pages, and only pages, have no parent"},
        {"a parent not there", create(900'001, R"({"type":"rectangle"})", 999'999), "no such node 999999"},
        {"a parent that holds no layers", create(900'001, R"({"type":"rectangle"})", rect), fmt::format("{} can't contain children", rect)},
        {"a set of the wrong type", ChangeSet{rect, NodeProp::visible, J("1")}, "visible: invalid type: integer `1`, expected a boolean"},
        {"a set of a layer not there", ChangeSet{999'999, NodeProp::name, J(R"("n")")}, "no such node 999999"},
        {"the page deleted", ChangeDelete{page}, "a file needs at least one page", true},
    };
    // A later fault, which only a read out of order would report first.
    const ChangeOp later = create(900'002, R"({"type":"later"})", page);
    const std::size_t at = 2500;
    for (const Case& c : cases) {
        std::vector<ChangeOp> list = changes;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), c.change);
        if (!c.at_the_end) list.insert(list.begin() + static_cast<std::ptrdiff_t>(at + 1500), later);
        const std::vector<ChangeOp> received = as_published(list);
        const std::string got = read_snapshot(received);
        EXPECT_TRUE(got.starts_with(c.error)) << c.what << ": " << got;
        EXPECT_EQ(got, read_in_turn(received)) << c.what;
        EXPECT_EQ(got, read_snapshot(list)) << c.what << ", as a tree";
    }
    std::vector<ChangeOp> list = changes;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at + 1500), later);
    EXPECT_TRUE(read_snapshot(as_published(list)).starts_with("kind: unknown variant `later`"));
}

// Records read ahead belong to their place in the list, not their id: a layer made, deleted and made
// again is the second one.
TEST_F(SnapshotRead, WhatItBuildsIsTheFileEvenWhereAnIdIsMadeTwice) {
    auto back = collab_doc_from_snapshot(as_published(changes));
    ASSERT_TRUE(back) << collab_error_text(back.error());
    test::expect_same_document(back->doc, file.doc);
    test::expect_same_keys(*back, file);

    std::vector<ChangeOp> list = changes;
    const auto at = [&](std::size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
    list.insert(at(4000), create(900'001, R"({"type":"rectangle"})", page, "a0", {{NodeProp::name, R"("second")"}}));
    list.insert(at(3000), ChangeDelete{900'001});
    list.insert(at(2000), create(900'001, R"({"type":"ellipse"})", page, "a0", {{NodeProp::name, R"("first")"}}));
    auto twice = collab_doc_from_snapshot(as_published(list));
    ASSERT_TRUE(twice) << collab_error_text(twice.error());
    const Node* made = doc_node(twice->doc, 900'001);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "second");
    EXPECT_TRUE(doc_kind_is<RectangleKind>(made->kind));
    EXPECT_EQ(twice->doc.nodes.size(), file.doc.nodes.size() + 1);
}

// Layers that each append to their parent's list are placed together; the rest one by one. Either
// way the file is what reading in turn builds: layers before their siblings' keys, under a layer made
// just before, back under a parent after a nested layer, among the page's layers, after a set.
TEST_F(SnapshotRead, WhatItBuildsIsWhatReadingInTurnBuilds) {
    const std::string frame = R"({"type":"frame"})", rect_kind = R"({"type":"rectangle"})";
    const std::string last = test::key_at(file, doc_node(file.doc, page)->children.back());
    const std::string after = *position_key_between(last, std::nullopt);
    const std::string first = test::key_at(file, doc_node(file.doc, page)->children.front());
    const std::string before = *position_key_between(std::nullopt, first);
    const std::vector<ChangeOp> run = {
        create(900'001, frame, page, after),
        create(900'002, rect_kind, 900'001, "a5"),
        create(900'003, rect_kind, 900'001, "a3"),
        create(900'004, frame, 900'001, "a7"),
        create(900'005, rect_kind, 900'004, "a1"),
        create(900'006, rect_kind, 900'001, "a8"),
        create(900'007, rect_kind, page, before),
        create(900'008, rect_kind, 900'004, "a9"),
        ChangeSet{900'002, NodeProp::name, J(R"("set")")},
        create(900'009, rect_kind, 900'001, "a9"),
        create(900'010, rect_kind, 900'001, "a6"),
    };
    std::vector<ChangeOp> list = changes;
    list.insert(list.begin() + 3000, run.begin(), run.end());
    const std::vector<ChangeOp> received = as_published(list);
    auto want = built_in_turn(received);
    ASSERT_TRUE(want) << want.error();
    auto got = collab_doc_from_snapshot(received);
    ASSERT_TRUE(got) << collab_error_text(got.error());
    test::expect_same_document(got->doc, want->doc);
    test::expect_same_keys(*got, *want);
    test::expect_same_keys(*want, *got);
    EXPECT_EQ(doc_node(got->doc, 900'001)->children, (std::vector<NodeId>{900'003, 900'002, 900'010, 900'004, 900'006, 900'009}));
    EXPECT_EQ(doc_node(got->doc, page)->children.front(), 900'007);

    // A layer under one that holds none, made just before it, is refused as in turn.
    list.insert(list.begin() + 3000 + run.size(), create(900'011, rect_kind, 900'010, "a1"));
    const std::vector<ChangeOp> refused = as_published(list);
    EXPECT_EQ(read_snapshot(refused), built_in_turn(refused).error());
    EXPECT_EQ(read_snapshot(refused), "900010 can't contain children");
}

}  // namespace
}  // namespace zelto
