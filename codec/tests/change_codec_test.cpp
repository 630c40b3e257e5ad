/*
 * Pins down the two written forms of document changes: the JSON objects and the compact wire
 * bytes, in which values travel as JSON text. Most tests run a table of inputs against literal
 * results, so a changed tag, key number or number format shows up as a mismatch. Peer presence is
 * checked in JSON only. The last test covers values that cannot be written and must come back as
 * errors.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

#include "normalized_json.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/codec/change_wire.hpp"

namespace zelto {
namespace {

using test::J;

// Two upper-case digits per byte with single spaces between, to match the tables: 1, 2, 5 gives
// "01 02 05". The last space is dropped only if there is one, since pop_back on an empty string is
// undefined.
std::string hex(const WireBytes& b) {
    std::string out;
    for (auto c : b) out += fmt::format("{:02X} ", c);
    if (!out.empty()) out.pop_back();
    return out;
}

TEST(ChangeCodec, ChangeOpsAreExternallyTagged) {
    struct Case {
        ChangeOp op;
        const char* want;
    };
    // The expected text is parsed before comparing, so its spacing and line breaks don't matter.
    // An absent parent is written as null and an empty props list as [], not left out; props are
    // pairs in an array, which keeps their order.
    for (const auto& c : std::to_array<Case>({
             {ChangeDelete{42}, R"({"delete": {"id": 42}})"},
             {ChangeCreate{5, Json("rectangle"), std::nullopt, "a0", {}},
              R"({"create": {"id": 5, "kind": "rectangle", "parent": null, "position": "a0", "props": []}})"},
             {ChangeCreate{5, Json("frame"), 1, "a1", {{NodeProp::name, Json("F")}, {NodeProp::childLayout, Json(nullptr)}}},
              R"({"create": {"id": 5, "kind": "frame", "parent": 1, "position": "a1",
                             "props": [["name", "F"], ["childLayout", null]]}})"},
             {ChangeSet{3, NodeProp::parent, Json(std::uint64_t{1})}, R"({"set": {"id": 3, "prop": "parent", "value": 1}})"},
             {ChangeSet{3, NodeProp::position, Json("b")}, R"({"set": {"id": 3, "prop": "position", "value": "b"}})"},
             {ChangeSetDoc{DocKey::currentPage, Json(std::uint64_t{9})}, R"({"setDoc": {"prop": "currentPage", "value": 9}})"},
             {ChangePut{EntryComment{300}, J(R"({"x": 1})")}, R"({"put": {"entry": {"comment": 300}, "value": {"x": 1}}})"},
             {ChangeRemove{EntryDevSnapshot{4}}, R"({"remove": {"entry": {"devSnapshot": 4}}})"},
             {ChangeRemove{EntryStyle{"S:1"}}, R"({"remove": {"entry": {"style": "S:1"}}})"},
             {ChangePut{EntryImage{"abc"}, Json(true)}, R"({"put": {"entry": {"image": "abc"}, "value": true}})"},
         }))
        EXPECT_TRUE(json_strict_eq(json_ser_change_op_e(c.op), J(c.want))) << c.want;
}

// The numbers matter as much as the names, because the wire form writes a key as its number:
// visible appears as 04 in the encodings below. A key inserted in the middle would shift the later
// ones and change the meaning of bytes already written.
TEST(ChangeCodec, KeyNamesKeepTheirOrder) {
    EXPECT_EQ(json_ser_node_prop_e(NodeProp::devResources), "devResources");
    EXPECT_EQ(json_ser_node_prop_e(NodeProp::constrainProportions), "constrainProportions");
    EXPECT_EQ(static_cast<int>(NodeProp::devResources), 43);
    EXPECT_EQ(json_ser_doc_key_e(DocKey::variableOrder), "variableOrder");
    EXPECT_EQ(static_cast<int>(DocKey::variableOrder), 14);
    EXPECT_EQ(json_ser_entry_e(EntryCollection{"VariableCollectionId:1"}), J(R"({"collection": "VariableCollectionId:1"})"));
}

TEST(ChangeCodec, PeerPresence) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // With nothing set, the four keys are still written, each as null.
    PeerPresence away;
    EXPECT_TRUE(json_strict_eq(json_ser_peer_presence_e(away),
                               J(R"({"cursor": null, "selection": null, "viewport": null, "editing_text": null})")));
    PeerPresence p;
    // JSON has no infinity, so that coordinate is expected as null while its neighbors stay
    // numbers. The empty selection must come out as [], distinct from the null of an unset one.
    p.cursor = PresenceCursor{1, 10, kInf};
    p.selection = std::vector<NodeId>{};
    p.viewport = PresenceViewport{1, 0, 0, 800, 600};
    p.editing_text = EditingText{7, 3, std::nullopt};
    EXPECT_TRUE(json_strict_eq(json_ser_peer_presence_e(p),
                               J(R"({"cursor": [1, 10.0, null], "selection": [],
                                     "viewport": [1, 0.0, 0.0, 800.0, 600.0],
                                     "editing_text": {"node": 7, "caret": 3, "selection": null}})")));
    // The caret range is an optional pair: null above, and a two-element array once set.
    p.editing_text->selection = std::pair<std::uint64_t, std::uint64_t>{1, 4};
    p.selection = std::vector<NodeId>{4, 5};
    Json got = json_ser_peer_presence_e(p);
    EXPECT_TRUE(json_strict_eq(got["editing_text"]["selection"], J("[1, 4]")));
    EXPECT_TRUE(json_strict_eq(got["selection"], J("[4, 5]")));
}

TEST(ChangeWire, Encodings) {
    struct Case {
        std::vector<ChangeOp> list;
        const char* want;
    };
    // The first byte is the number of changes, the next the kind of change. "01 01 01 04 04 74 72
    // 75 65" is one change, a set, on node 1, key 4, then four bytes of text, "true". Numbers go
    // out seven bits at a time, lowest first, with the high bit meaning more follow: 300 is 2 *
    // 128 + 44, so AC 02. The id 4294967301 is 2^32 + 5 and checks that ids aren't cut to 32 bits.
    for (const auto& c : std::to_array<Case>({
             {{}, "00"},
             {{ChangeDelete{5}}, "01 02 05"},
             {{ChangeDelete{4294967301}}, "01 02 85 80 80 80 10"},
             {{ChangeSet{1, NodeProp::visible, Json(true)}}, "01 01 01 04 04 74 72 75 65"},
             {{ChangeRemove{EntryComment{300}}}, "01 05 01 AC 02"},
             {{ChangeRemove{EntryStyle{"S:1"}}}, "01 05 00 03 53 3A 31"},
             {{ChangeCreate{2, Json(nullptr), std::nullopt, "", {}}}, "01 00 02 04 6E 75 6C 6C 00 00 00"},
             {{ChangeCreate{2, Json(nullptr), 1, "", {{NodeProp::opacity, Json(0.5)}}}},
              "01 00 02 04 6E 75 6C 6C 01 01 00 01 06 03 30 2E 35"},
             {{ChangeSetDoc{DocKey::name, Json("a\nb")}}, "01 03 00 06 22 61 5C 6E 62 22"},
         })) {
        WireBytes out;
        ASSERT_TRUE(wire_encode_change_list_e(out, c.list).has_value());
        EXPECT_EQ(hex(out), c.want);
    }
    // The size is one more than the encoded bytes: the empty list encodes as the single byte 00
    // but counts 2, and the delete of node 5 takes three bytes but counts 4.
    EXPECT_EQ(wire_change_list_size({}), 2u);
    EXPECT_EQ(wire_change_list_size({ChangeDelete{5}}), 4u);
}

TEST(ChangeWire, CompactJsonText) {
    struct Case {
        Json value;
        const char* want;
    };
    // Object keys come out sorted. Doubles keep a fraction or an exponent, so 2.0 doesn't turn
    // into the integer 2; plain digits still serve for 1e15 and 0.00001, while 1e16 and 1.5e-7 use
    // an exponent. Control character 01 is escaped, but 7F and the UTF-8 bytes pass through as
    // they are, and NaN becomes null.
    for (const auto& c : std::to_array<Case>({
             {J(R"({"b": [1, -2, 2.0, true, null], "a": "x"})"), R"({"a":"x","b":[1,-2,2.0,true,null]})"},
             {Json(0.1), "0.1"},
             {Json(-0.0), "-0.0"},
             {Json(1e16), "1e16"},
             {Json(1e15), "1000000000000000.0"},
             {Json(1.5e-7), "1.5e-7"},
             {Json(0.00001), "0.00001"},
             {Json(123.456), "123.456"},
             {Json(std::string("q\"\\\b\f\r\t\x01\x7f") + "\xC3\xA9"), "\"q\\\"\\\\\\b\\f\\r\\t\\u0001\x7f\xC3\xA9\""},
             {Json(std::numeric_limits<double>::quiet_NaN()), "null"},
         })) {
        std::string out;
        ASSERT_TRUE(wire_json_compact_text(out, c.value).has_value());
        EXPECT_EQ(out, c.want);
    }
}

TEST(ChangeWire, RefusesValuesWithoutText) {
    WireBytes out;
    // A binary value can be held in a Json but has no JSON text, so the failure has to travel up
    // from the value to the whole list.
    Json bin = Json::binary({1, 2});
    auto r = wire_encode_change_list_e(out, {ChangeSet{1, NodeProp::name, bin}});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text, "the value has no JSON text");
    Json deep = Json::array();
    // Each pass wraps the array in one more, giving 601 levels with the innermost. Asking only for
    // the size must fail too, with an error instead of running out of stack.
    for (int i = 0; i < 600; ++i) deep = Json::array({deep});
    auto d = wire_change_list_size({ChangeSet{1, NodeProp::name, deep}});
    ASSERT_FALSE(d.has_value());
    EXPECT_EQ(d.error().text, "recursion limit exceeded");
}

}  // namespace
}  // namespace zelto
