#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/format/flat_json.hpp"
#include "zelto/format/flat_value.hpp"

namespace zelto {
namespace {

// Json → tree → Json gives the value back with every number of the same kind.
TEST(FlatJson, RoundTripsThroughJsonKeepingKindsAndOrder) {
    const std::string long_text(200'000, 'x');
    const std::string block_edge(64 * 1024, 'y');
    struct Case {
        const char* what;
        Json value;
    };
    const Case cases[] = {
        {"null", Json(nullptr)},
        {"true", Json(true)},
        {"false", Json(false)},
        {"zero", Json(std::uint64_t{0})},
        {"negative", Json(std::int64_t{-5})},
        {"largest signed", Json(std::numeric_limits<std::int64_t>::min())},
        {"largest unsigned", Json(std::numeric_limits<std::uint64_t>::max())},
        {"one as float", Json(1.0)},
        {"negative zero", Json(-0.0)},
        {"fraction", Json(0.30000001192092896)},
        {"empty text", Json("")},
        {"text with zero byte", Json(std::string("a\0b", 3))},
        {"long text", Json(long_text)},
        {"text at the block size", Json(block_edge)},
        {"empty array", Json::array()},
        {"empty object", Json::object()},
        {"nested empties", R"({"a": [], "b": {}, "c": [[], {}]})"_json},
        {"keys by bytes", R"({"b": 1, "a": 2, "B": 3, "aa": 4, "": 5})"_json},
        {"nesting", R"({"doc": {"children": [{"id": "1:2", "size": {"x": 1.5, "y": -2}}, [1, [2, [3]]]]}})"_json},
        {"mixed array", R"([null, true, 0, -1, 1.0, "t", [], {}])"_json},
    };
    for (const auto& c : cases) {
        FlatJson tree;
        const FlatRef r = flat_from_json(tree, c.value);
        const Json back = tree.to_json(r);
        EXPECT_TRUE(json_strict_eq(back, c.value)) << c.what << ": " << back.dump();
    }
}

TEST(FlatJson, NumbersFollowTheSignRule) {
    FlatJson t;
    struct Case {
        FlatRef ref;
        FlatKind kind;
        Json json;
    };
    const Case cases[] = {
        {t.integer(0), FlatKind::unsigned_integer, Json(std::uint64_t{0})},
        {t.integer(7), FlatKind::unsigned_integer, Json(std::uint64_t{7})},
        {t.integer(-7), FlatKind::integer, Json(std::int64_t{-7})},
        {t.unsigned_integer(std::uint64_t{1} << 63), FlatKind::unsigned_integer, Json(std::uint64_t{1} << 63)},
        {t.floating(7.0), FlatKind::floating, Json(7.0)},
        {t.floating(-1e300), FlatKind::floating, Json(-1e300)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.node(c.ref).kind, c.kind) << c.json.dump();
        EXPECT_TRUE(json_strict_eq(t.to_json(c.ref), c.json)) << c.json.dump();
    }
    // 7 and 7.0 stay apart.
    EXPECT_FALSE(json_strict_eq(t.to_json(cases[1].ref), t.to_json(cases[4].ref)));
    EXPECT_TRUE(std::isnan(t.to_json(t.floating(std::nan(""))).get<double>()));
}

TEST(FlatJson, BuildsInAnyOrderAndReadsBack) {
    FlatJson t;
    const FlatRef root = t.object();
    const FlatRef children = t.array();
    // Placed first, filled afterwards: containers link their members, so a late member still counts.
    t.set_constant(root, "children", children);
    for (int i = 0; i < 3; ++i) {
        const FlatRef child = t.object();
        t.push(children, child);
        t.set_constant(child, "id", t.string("0:" + std::to_string(i)));
    }
    std::string dynamic = "key-from-a-file";
    t.set(root, dynamic, t.boolean(true));
    dynamic.assign(dynamic.size(), '?');  // the copied key must not follow its source
    t.set_constant(root, "name", t.string("Page"));

    EXPECT_EQ(t.node(root).size, 3u);
    EXPECT_EQ(t.node(children).size, 3u);
    ASSERT_NE(t.find(root, "key-from-a-file"), kFlatNone);
    EXPECT_EQ(t.find(root, "missing"), kFlatNone);
    EXPECT_EQ(t.find(children, "id"), kFlatNone);  // an array has no members by key
    EXPECT_EQ(t.node(t.find(root, "name")).string(), "Page");
    // Members in the order set.
    std::string keys;
    for (FlatRef m = t.first(root); m != kFlatNone; m = t.next(m)) keys += std::string(t.node(m).key()) + ",";
    EXPECT_EQ(keys, "children,key-from-a-file,name,");
    t.set_constant(root, "Name", t.null());
    t.set_constant(root, "", t.null());
    std::string sorted;
    for (FlatRef m : t.members_by_key(root)) sorted += std::string(t.node(m).key()) + ",";
    EXPECT_EQ(sorted, ",Name,children,key-from-a-file,name,");  // bytes: upper case before lower
    EXPECT_TRUE(t.members_by_key(children).empty());
    t.set_constant(root, "Name", t.string("x"));  // a replaced member keeps its place in both orders
    EXPECT_EQ(t.node(t.members_by_key(root)[1]).string(), "x");
    EXPECT_EQ(t.to_json(root),
              R"({"children": [{"id": "0:0"}, {"id": "0:1"}, {"id": "0:2"}], "key-from-a-file": true, "name": "Page",
                  "Name": "x", "": null})"_json);
}

// Setting a key again replaces its value where it stood, as assigning a member of a `Json` object does,
// and the new value can still be filled afterwards.
TEST(FlatJson, SettingAKeyAgainReplacesItsValueInPlace) {
    FlatJson t;
    const FlatRef root = t.object();
    t.set_constant(root, "a", t.integer(1));
    t.set_constant(root, "b", t.integer(2));
    t.set_constant(root, "c", t.integer(3));
    const FlatRef list = t.array();
    t.set(root, "b", list);
    t.push(list, t.string("late"));
    t.set_constant(root, "c", t.floating(3.5));
    t.set_constant(root, "a", t.null());
    EXPECT_EQ(t.node(root).size, 3u);
    std::string keys;
    for (FlatRef m = t.first(root); m != kFlatNone; m = t.next(m)) keys += std::string(t.node(m).key());
    EXPECT_EQ(keys, "abc");
    EXPECT_TRUE(json_strict_eq(t.to_json(root), R"({"a": null, "b": ["late"], "c": 3.5})"_json));
    // A member appended after a replaced last one.
    t.set_constant(root, "d", t.boolean(false));
    EXPECT_TRUE(json_strict_eq(t.to_json(root), R"({"a": null, "b": ["late"], "c": 3.5, "d": false})"_json));
}

// Every way a member gets its key leaves it findable, however many keys share an object and
// however alike they are; keys never set are not found.
TEST(FlatJson, EveryWriterLeavesItsKeyFindable) {
    std::vector<std::string> keys{"", "a", "b", "ab", "ba", "aXb", "aYb", "fills", "fillz", "strokes"};
    for (int i = 0; i < 300; ++i) keys.push_back("key" + std::to_string(i));
    const std::vector<std::string> absent{"c", "aZb", "fillx", "key300", "key-1", "Fills", "ke", "key0 "};
    enum class Writer { set, set_constant, append, append_constant, from_json };
    for (const Writer w : {Writer::set, Writer::set_constant, Writer::append, Writer::append_constant, Writer::from_json}) {
        FlatJson t;
        // A cleared tree first: its reused first node must not keep the old object's keys.
        for (int round = 0; round < 2; ++round) {
            t.clear();
            FlatRef root = kFlatNone;
            if (w == Writer::from_json) {
                Json j = Json::object();
                for (std::size_t i = 0; i < keys.size(); ++i) j[keys[i]] = i;
                root = flat_from_json(t, round == 0 ? Json::object({{"other", 1}}) : j);
            } else {
                root = t.object();
                const std::size_t count = round == 0 ? 1 : keys.size();
                for (std::size_t i = 0; i < count; ++i) {
                    const std::string& k = round == 0 ? absent[0] : keys[i];
                    const FlatRef v = t.unsigned_integer(i);
                    if (w == Writer::set) t.set(root, k, v);
                    if (w == Writer::set_constant) t.set_constant(root, k, v);
                    if (w == Writer::append) t.append(root, k, v);
                    if (w == Writer::append_constant) t.append_constant(root, k, v);
                }
            }
            if (round == 0) continue;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const FlatRef m = t.find(root, keys[i]);
                ASSERT_NE(m, kFlatNone) << static_cast<int>(w) << " '" << keys[i] << "'";
                EXPECT_EQ(t.node(m).unsigned_integer, i) << keys[i];
            }
            for (const auto& k : absent) EXPECT_EQ(t.find(root, k), kFlatNone) << static_cast<int>(w) << " '" << k << "'";
            // A replaced value and an assigned one stay under their keys.
            t.set(root, "fills", t.string("again"));
            t.assign(t.find(root, "key7"), t.object());
            EXPECT_EQ(t.node(t.find(root, "fills")).string(), "again");
            EXPECT_EQ(t.node(t.find(root, "key7")).kind, FlatKind::object);
            EXPECT_EQ(t.node(root).size, keys.size());
        }
    }
}

// A tabled object answers every key as the walk does, before and after the tree changes under it.
TEST(FlatJson, AnIndexedObjectAnswersAsTheWalkDoes) {
    for (const std::size_t count : {3, 7, 8, 9, 40, 300}) {
        FlatJson t;
        const FlatRef other = t.object();
        t.append(other, "x", t.unsigned_integer(1));
        const FlatRef root = t.object();
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < count; ++i) keys.push_back(i % 2 ? "k" + std::to_string(i) : "fill" + std::to_string(i));
        for (std::size_t i = 0; i < count; ++i) t.append(root, keys[i], t.unsigned_integer(i));
        // A key appended twice: the first member is the one both lookups give.
        t.append(root, keys[0], t.unsigned_integer(999));
        t.index_members(root);
        for (std::size_t i = 0; i < count; ++i) {
            const FlatRef m = t.find(root, keys[i]);
            ASSERT_NE(m, kFlatNone) << count << " " << keys[i];
            EXPECT_EQ(t.node(m).unsigned_integer, i) << count << " " << keys[i];
        }
        for (const std::string_view k : {"", "x", "fill", "k", "fill1", "k0", "K1", "fills"})
            EXPECT_EQ(t.find(root, k), kFlatNone) << count << " '" << k << "'";
        EXPECT_NE(t.find(other, "x"), kFlatNone);

        // Changes drop the table: a replaced value, a new key and a cleared tree read afresh.
        t.set(root, keys[1 % count], t.string("again"));
        EXPECT_EQ(t.node(t.find(root, keys[1 % count])).string(), "again") << count;
        t.index_members(root);
        t.append(root, "late", t.boolean(true));
        EXPECT_NE(t.find(root, "late"), kFlatNone) << count;
        t.index_members(root);
        t.index_members(other);
        EXPECT_EQ(t.node(t.find(root, keys[0])).unsigned_integer, 0u) << count;
        t.index_members(root);
        t.clear();
        const FlatRef fresh = t.object();
        const FlatRef again = t.object();
        for (std::size_t i = 0; i < count; ++i) t.append(again, "new" + std::to_string(i), t.unsigned_integer(i + 1));
        EXPECT_EQ(t.find(again, keys[0]), kFlatNone) << count;
        EXPECT_EQ(t.find(fresh, "x"), kFlatNone) << count;
        EXPECT_EQ(t.node(t.find(again, "new0")).unsigned_integer, 1u) << count;
    }
}

TEST(FlatJson, RefusesToPlaceAValueTwiceOrInsideItself) {
    FlatJson t;
    const FlatRef root = t.object();
    const FlatRef list = t.array();
    const FlatRef v = t.integer(1);
    t.push(list, v);
    EXPECT_THROW(t.push(list, v), std::invalid_argument);
    EXPECT_THROW(t.set(root, "v", v), std::invalid_argument);
    EXPECT_THROW(t.push(list, list), std::invalid_argument);
    EXPECT_THROW(t.set(root, "self", root), std::invalid_argument);
    EXPECT_THROW(t.push(root, t.null()), std::invalid_argument);        // an object is not an array
    EXPECT_THROW(t.set(list, "k", t.null()), std::invalid_argument);    // nor the reverse
    t.set(root, "k", t.null());
    EXPECT_THROW(t.set(root, "k", v), std::invalid_argument);           // the replacing value is placed already
    EXPECT_TRUE(json_strict_eq(t.to_json(root), R"({"k": null})"_json));
    EXPECT_TRUE(json_strict_eq(t.to_json(list), R"([1])"_json));
}

// A key the caller knows is new is appended, copied or (a constant name) viewed; the value rules stay
// those of `set`.
TEST(FlatJson, AppendingANewKeyCopiesOrViewsTheKey) {
    FlatJson t;
    const FlatRef root = t.object();
    std::string key = "b";
    t.append(root, key, t.integer(2));
    key = "zz";
    t.append(root, "a", t.string("x"));
    t.set_constant(root, "c", t.boolean(true));
    EXPECT_EQ(t.node(root).size, 3u);
    EXPECT_EQ(t.find(root, "zz"), kFlatNone) << "the key was copied, not viewed";
    EXPECT_NE(t.find(root, "b"), kFlatNone);
    EXPECT_TRUE(json_strict_eq(t.to_json(root), R"({"a": "x", "b": 2, "c": true})"_json));
    const FlatRef placed = t.find(root, "a");
    EXPECT_THROW(t.append(root, "d", placed), std::invalid_argument);
    EXPECT_THROW(t.append(root, "e", root), std::invalid_argument);
    EXPECT_THROW(t.append(t.array(), "f", t.null()), std::invalid_argument);
    EXPECT_EQ(t.node(root).size, 3u) << "a refused value leaves the object as it was";
    static constexpr std::string_view kName = "named";
    t.append_constant(root, kName, t.integer(-1));
    EXPECT_EQ(t.node(t.find(root, "named")).key().data(), kName.data()) << "a constant key is viewed";
    EXPECT_THROW(t.append_constant(root, "g", placed), std::invalid_argument);
    EXPECT_TRUE(json_strict_eq(t.to_json(root), R"({"a": "x", "b": 2, "c": true, "named": -1})"_json));
}

// Keys of every length on either side of the longest a node holds itself, through each writer: read
// back, found, replaced in place, assigned over, copied and converted as any other key.
TEST(FlatJson, KeysOfAnyLengthReadBackThroughEveryWriter) {
    struct Case {
        const char* writer;
        std::size_t length;
    };
    const Case cases[] = {{"set", 0},        {"set", 65534},           {"set", 65535},
                          {"set", 70000},    {"set_constant", 65534},  {"set_constant", 65535},
                          {"append", 65535}, {"append", 200000},       {"append_constant", 65535},
                          {"append_constant", 65536}, {"append", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " " + std::to_string(c.length));
        std::string key(c.length, 'k');
        if (!key.empty()) key.back() = 'z';
        const std::string constant = key;  // outlives the tree, as a constant name does
        FlatJson t;
        const FlatRef root = t.object();
        t.append(root, "before", t.integer(1));
        const std::string_view w = c.writer;
        if (w == "set") t.set(root, key, t.string("v"));
        if (w == "set_constant") t.set_constant(root, constant, t.string("v"));
        if (w == "append") t.append(root, key, t.string("v"));
        if (w == "append_constant") t.append_constant(root, constant, t.string("v"));
        t.append(root, "after", t.integer(2));
        key.assign(c.length, '#');  // a copied key doesn't follow its source
        const FlatRef m = t.find(root, constant);
        ASSERT_NE(m, kFlatNone);
        EXPECT_EQ(t.node(m).key(), constant);
        EXPECT_EQ(FlatValue(t, root).find(constant).text(), "v");
        t.set(root, constant, t.integer(7));
        EXPECT_EQ(t.node(root).size, 3u) << "setting the key again replaces its value";
        t.assign(t.find(root, constant), t.boolean(true));
        const FlatRef again = t.find(root, constant);
        ASSERT_NE(again, kFlatNone);
        EXPECT_EQ(t.node(again).key(), constant);
        EXPECT_TRUE(FlatValue(t, again).get<bool>());
        t.index_members(root);
        EXPECT_EQ(t.find(root, constant), again) << "a tabled object finds it too";
        Json want = Json::object();
        want["before"] = 1;
        want[constant] = true;
        want["after"] = 2;
        EXPECT_TRUE(json_strict_eq(t.to_json(root), want));
        FlatJson copy;
        const FlatRef copied = flat_copy(copy, FlatValue(t, root));
        EXPECT_TRUE(json_strict_eq(copy.to_json(copied), want));
        FlatJson back;
        EXPECT_TRUE(json_strict_eq(back.to_json(flat_from_json(back, want)), want));
        std::string order;
        for (FlatRef r : t.members_by_key(root)) order += std::string(t.node(r).key().substr(0, 5)) + ",";
        EXPECT_EQ(order, c.length == 0 ? ",after,befor," : c.length == 3 ? "after,befor,kkz," : "after,befor,kkkkk,");
    }
}

// Many texts across blocks stay where they were written while the node store grows.
TEST(FlatJson, TextsStayValidAcrossBlocksAndGrowth) {
    FlatJson t;
    const FlatRef list = t.array();
    for (int i = 0; i < 20'000; ++i) t.push(list, t.string(std::string(i % 97, static_cast<char>('a' + i % 26))));
    int i = 0;
    for (FlatRef m = t.first(list); m != kFlatNone; m = t.next(m), ++i)
        ASSERT_EQ(t.node(m).string(), std::string(i % 97, static_cast<char>('a' + i % 26))) << i;
    EXPECT_EQ(i, 20'000);
    FlatJson moved = std::move(t);
    EXPECT_EQ(moved.node(moved.first(list)).string(), "");
    EXPECT_EQ(moved.to_json(list).size(), 20'000u);
}

// Appending skips the search for an equal key; assigning gives a member a new value where it stands.
TEST(FlatJson, AppendAndAssignKeepPlacesAndRefuseMisuse) {
    FlatJson t;
    const FlatRef root = t.object();
    t.append(root, "b", t.integer(1));
    const FlatRef a = t.array();
    t.append(root, "a", a);
    t.push(a, t.integer(5));
    t.append(root, "c", t.string("x"));
    const FlatRef b = t.find(root, "b");
    const FlatRef inner = t.object();
    t.set_constant(inner, "k", t.boolean(true));
    t.assign(b, inner);
    t.assign(t.find(root, "c"), t.floating(2.5));
    std::string keys;
    for (FlatRef m = t.first(root); m != kFlatNone; m = t.next(m)) keys += std::string(t.node(m).key());
    EXPECT_EQ(keys, "bac");
    EXPECT_TRUE(json_strict_eq(t.to_json(root), R"({"a": [5], "b": {"k": true}, "c": 2.5})"_json));
    // The spent value can't be placed again; a loose node can't take another's value.
    EXPECT_THROW(t.push(a, inner), std::invalid_argument);
    EXPECT_THROW(t.assign(t.find(root, "a"), inner), std::invalid_argument);
    EXPECT_THROW(t.assign(t.null(), t.null()), std::invalid_argument);
    EXPECT_THROW(t.assign(b, b), std::invalid_argument);
    EXPECT_THROW(t.append(a, "k", t.null()), std::invalid_argument);
}

// A cleared tree is empty and builds again, its kept text block reused without overwriting what
// the new tree holds.
TEST(FlatJson, ClearedTreeBuildsAgain) {
    FlatJson t;
    for (int round = 0; round < 3; ++round) {
        const FlatRef root = t.object();
        t.set(root, "short", t.string("s" + std::to_string(round)));
        t.set(root, "long", t.string(std::string(70'000, static_cast<char>('a' + round))));
        const FlatRef list = t.array();
        t.set(root, "list", list);
        for (int i = 0; i < 5'000; ++i) t.push(list, t.string(std::to_string(i)));
        EXPECT_EQ(root, 0u);
        const Json back = t.to_json(root);
        EXPECT_EQ(back["short"], "s" + std::to_string(round));
        EXPECT_EQ(back["long"], std::string(70'000, static_cast<char>('a' + round)));
        EXPECT_EQ(back["list"][4'999], "4999");
        t.clear();
        EXPECT_EQ(t.node_count(), 0u);
    }
}

TEST(FlatValue, ReadsLikeTheJsonItStandsFor) {
    FlatJson t;
    const Json source = R"({"t": "text", "n": -3, "u": 7, "f": 1.5, "b": true, "z": null,
        "list": [1, 2, 3, 4], "obj": {"y": 1, "x": 2, "B": 3}})"_json;
    const FlatValue v(t, flat_from_json(t, source));
    ASSERT_TRUE(v.is_object());
    EXPECT_EQ(v.size(), 8u);
    EXPECT_EQ(v.find("t").text(), "text");
    EXPECT_TRUE(v.find("t") == std::string_view("text"));
    EXPECT_FALSE(v.find("n") == std::string_view("-3"));
    EXPECT_EQ(v.find("n").get<double>(), -3.0);
    EXPECT_EQ(v.find("n").get<std::int64_t>(), -3);
    EXPECT_TRUE(v.find("n").is_number_integer());
    EXPECT_FALSE(v.find("n").is_number_unsigned());
    EXPECT_TRUE(v.find("u").is_number_unsigned());
    EXPECT_EQ(v.find("u").get<std::uint64_t>(), 7u);
    EXPECT_TRUE(v.find("f").is_number_float());
    EXPECT_EQ(v.find("f").get<double>(), 1.5);
    EXPECT_TRUE(v.find("b").get<bool>());
    EXPECT_TRUE(v.find("z").is_null());
    // A missing member is an empty handle that answers no to everything.
    const FlatValue none = v.find("missing");
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(none.is_null() || none.is_object() || none.is_number());
    EXPECT_FALSE(none.find("x"));
    EXPECT_EQ(none.size(), 0u);
    EXPECT_TRUE(none.to_json().is_null());
    // Scalars hold no members; a text's value of another kind reads as zero.
    EXPECT_EQ(v.find("t").size(), 0u);
    EXPECT_EQ(v.find("t").get<double>(), 0.0);
    EXPECT_EQ(v.find("u").text(), "");
    // Elements by place and in order, a range cut to a count.
    const FlatValue list = v.find("list");
    EXPECT_EQ(list[2].get<int>(), 3);
    EXPECT_FALSE(list[4]);
    std::vector<int> seen;
    for (FlatValue e : FlatRange(t, t.first(list.ref()), 3)) seen.push_back(e.get<int>());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(FlatRange(t, kFlatNone, 3).empty());
    auto past = FlatRange(t, t.first(list.ref()), 1).begin();
    ++past;
    ++past;  // stepping on from the end stays at the end
    EXPECT_TRUE(past == FlatRange::iterator());
    EXPECT_EQ(FlatRange(t, t.first(list.ref()), 3)[2].get<int>(), 3);
    EXPECT_FALSE(FlatRange(t, t.first(list.ref()), 3)[3]);
    // Members in key byte order, as a Json object iterates.
    std::string keys;
    for (const auto& [k, m] : v.find("obj").items()) keys += k + "=" + std::to_string(m.get<int>()) + " ";
    EXPECT_EQ(keys, "B=3 x=2 y=1 ");
    EXPECT_TRUE(v.find("list").items().empty());
    EXPECT_TRUE(json_strict_eq(v.to_json(), source));
    EXPECT_TRUE(flat_empty_object().is_object());
    EXPECT_TRUE(flat_empty_object().empty());
}

TEST(FlatValue, CopiesIntoAnotherTreeWhole) {
    FlatJson from;
    const Json source = R"({"a": [1, -2, 2.5, "t", null, true, {"deep": [[], {}]}], "b": {"": "empty key"}})"_json;
    const FlatRef at = flat_from_json(from, source);
    FlatJson into;
    into.string("already there");
    const FlatRef copy = flat_copy(into, FlatValue(from, at));
    from = FlatJson();  // the copy owns all it holds
    EXPECT_TRUE(json_strict_eq(into.to_json(copy), source));
    EXPECT_EQ(flat_copy(into, FlatValue()), kFlatNone);
}

}  // namespace
}  // namespace zelto
