// The node half of a diff: which changes, in which order, with which position keys.
#include "store_fixture.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "layer_gen.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/collab/entry_key.hpp"
#include "zelto/collab/node_props.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/collab/position_key.hpp"

namespace zelto {
namespace {

using test::key_at;

std::string text_of(const std::vector<ChangeOp>& changes) { return json_ser_change_ops_e(changes).dump(); }

// A compact form of a batch: "set 3 position Zz", "create 9 a2", "delete 4".
std::vector<std::string> brief(const std::vector<ChangeOp>& changes) {
    std::vector<std::string> out;
    for (const ChangeOp& c : changes) {
        if (const auto* s = std::get_if<ChangeSet>(&c)) {
            const Json sv = s->value.json();
            std::string v = sv.is_string() ? sv.get<std::string>() : sv.dump();
            if (s->prop != NodeProp::parent && s->prop != NodeProp::position) v = "…";
            out.push_back(fmt::format("set {} {} {}", s->id, change_node_prop_name(s->prop), v));
        } else if (const auto* k = std::get_if<ChangeCreate>(&c)) {
            out.push_back(fmt::format("create {} {}", k->id, k->position));
        } else if (const auto* d = std::get_if<ChangeDelete>(&c)) {
            out.push_back(fmt::format("delete {}", d->id));
        } else if (const auto* sd = std::get_if<ChangeSetDoc>(&c)) {
            out.push_back(fmt::format("setDoc {}", collab_doc_key_name(sd->prop)));
        } else {
            out.push_back(json_ser_change_op_e(c).dump());
        }
    }
    return out;
}

struct StoreDiff : ::testing::Test {
    Document doc;
    CollabDoc store;
    NodeId page = 0;
    std::vector<NodeId> layers;  // the page's children "a0", "a1", "a2"
    void SetUp() override {
        store = test::store_with_layers(3, &doc);
        page = doc.pages.at(0);
        layers = doc_node(doc, page)->children;
    }
    std::vector<std::string> diff() {
        auto d = collab_diff_doc(store, doc);
        EXPECT_TRUE(d) << collab_error_text(d.error());
        if (!d) return {};
        // Whatever the diff says applies to the old store and reaches the new one.
        CollabDoc copy = store;
        auto applied = collab_apply_changes(copy, d->changes, false);
        EXPECT_TRUE(applied) << collab_error_text(applied.error()) << " " << text_of(d->changes);
        if (applied) {
            EXPECT_EQ(copy.doc.pages, doc.pages);
        }
        result = std::move(d->store);
        return brief(d->changes);
    }
    CollabDoc result;
};

using Lines = std::vector<std::string>;

TEST_F(StoreDiff, OrdersAndKeysOfSiblings) {
    EXPECT_EQ(diff(), Lines{});
    EXPECT_EQ(key_at(result, layers[1]), "a1");
    struct Case {
        const char* what;
        std::function<void(Document&, const std::vector<NodeId>&)> edit;
        std::function<Lines(const std::vector<NodeId>&)> want;
    };
    const std::vector<Case> cases = {
        {"append", [](Document& d, auto&) { (void)doc_create_node(d, d.pages[0], RectangleKind{}, "N", 0, 0, 1, 1); },
         [](auto&) { return Lines{"create 5 a3"}; }},
        {"insert before all",
         [](Document& d, auto&) {
             const NodeId id = *doc_create_node(d, d.pages[0], RectangleKind{}, "N", 0, 0, 1, 1);
             (void)doc_reorder_node(d, id, 0);
         },
         [](auto&) { return Lines{"create 5 Zz"}; }},
        {"last to front", [](Document& d, auto& l) { (void)doc_reorder_node(d, l[2], 0); },
         [](auto& l) { return Lines{fmt::format("set {} position Zz", l[2])}; }},
        {"swap two", [](Document& d, auto& l) { (void)doc_reorder_node(d, l[1], 0); },
         [](auto& l) { return Lines{fmt::format("set {} position Zz", l[1])}; }},
        {"delete", [](Document& d, auto& l) { (void)doc_remove_node(d, l[1]); },
         [](auto& l) { return Lines{fmt::format("delete {}", l[1])}; }},
        {"kind", [](Document& d, auto& l) { doc_node_mut_opt(d, l[0])->kind = EllipseKind{}; },
         [](auto& l) { return Lines{fmt::format("set {} kind …", l[0])}; }},
        {"new page", [](Document& d, auto&) { (void)doc_add_page(d, "P2"); },
         [](auto&) { return Lines{"create 5 a1"}; }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.edit(doc, layers);
        EXPECT_EQ(diff(), c.want(layers)) << c.what;
    }
}

TEST_F(StoreDiff, SubtreesMoveAndGoAsOne) {
    // A frame with two children, all new: the frame first, its children keyed afresh.
    const NodeId frame = *doc_create_node(doc, page, FrameKind{}, "F", 0, 0, 100, 100);
    const NodeId c1 = *doc_create_node(doc, frame, RectangleKind{}, "c1", 0, 0, 1, 1);
    const NodeId c2 = *doc_create_node(doc, frame, RectangleKind{}, "c2", 0, 0, 1, 1);
    EXPECT_EQ(diff(), (Lines{fmt::format("create {} a3", frame), fmt::format("create {} a0", c1),
                             fmt::format("create {} a1", c2)}));
    store = result;
    // Into the frame: parent then position; the moved layer's own child moves with it unseen.
    (void)doc_move_node_local(doc, layers[0], frame, 2);
    EXPECT_EQ(diff(), (Lines{fmt::format("set {} parent {}", layers[0], frame),
                             fmt::format("set {} position a2", layers[0])}));
    store = result;
    // Deleting the frame deletes its three children with it and drops all four keys.
    (void)doc_remove_node(doc, frame);
    EXPECT_EQ(diff(), Lines{fmt::format("delete {}", frame)});
    for (NodeId id : {frame, c1, c2, layers[0]}) EXPECT_EQ(key_at(result, id), "(none)");
}

TEST_F(StoreDiff, AListWhoseKeysGrowTooLongIsKeyedAfresh) {
    // Inserting again and again between the first two children makes ever longer keys.
    int rounds = 0;
    std::vector<ChangeOp> last;
    for (; rounds < 400; ++rounds) {
        const NodeId id = *doc_create_node(doc, page, RectangleKind{}, "N", 0, 0, 1, 1);
        (void)doc_reorder_node(doc, id, 1);
        auto d = collab_diff_doc(store, doc);
        ASSERT_TRUE(d);
        ASSERT_TRUE(std::holds_alternative<ChangeCreate>(d->changes.front()));
        EXPECT_LE(std::get<ChangeCreate>(d->changes.front()).position.size(), 48u);
        store = d->store;
        last = d->changes;
        if (d->changes.size() > 1) break;
    }
    ASSERT_LT(rounds, 400);
    ASSERT_GT(rounds, 20);
    // The first child keeps "a0" and is not named; every other change sets a position.
    EXPECT_LT(last.size(), doc_node(doc, page)->children.size());
    for (std::size_t i = 1; i < last.size(); ++i)
        EXPECT_EQ(std::get<ChangeSet>(last[i]).prop, NodeProp::position);
    // The whole list was keyed from "a0"; only the children whose key changed are named.
    const auto& kids = doc_node(doc, page)->children;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const auto k = position_keys_between(std::nullopt, std::nullopt, kids.size());
        EXPECT_EQ(key_at(store, kids[i]), (*k)[i]);
    }
    EXPECT_EQ(key_at(store, kids[0]), "a0");
}

TEST_F(StoreDiff, CreatesCarryOnlyWhatDiffersFromAFreshLayer) {
    Node n = doc_node_new(40, RectangleKind{}, "", 0, 0);
    n.parent = page;
    auto op = std::get<ChangeCreate>(collab_create_op(n, "a5"));
    EXPECT_TRUE(op.props.empty()) << json_ser_change_op_e(op).dump();
    EXPECT_EQ(op.position, "a5");
    EXPECT_EQ(op.parent, page);
    n.name = "Named";
    n.opacity = 0.5f;
    op = std::get<ChangeCreate>(collab_create_op(n, ""));
    ASSERT_EQ(op.props.size(), 2u);
    EXPECT_EQ(op.props[0].first, NodeProp::name);
    EXPECT_EQ(op.props[1].first, NodeProp::opacity);
    EXPECT_EQ(op.kind, json_parse(R"({"type":"rectangle"})"));
    // A shared payload that differs goes as its value; a frame's own defaults are no difference.
    n.set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
    op = std::get<ChangeCreate>(collab_create_op(n, ""));
    ASSERT_EQ(op.props.size(), 3u);
    const auto fills = std::ranges::find(op.props, NodeProp::fills, [](const auto& p) { return p.first; });
    ASSERT_NE(fills, op.props.end());
    const auto value = (*fills).second;
    ASSERT_NE(value.tree(), nullptr);
    EXPECT_TRUE(json_strict_eq(*value.tree(), collab_node_prop_value(NodeProp::fills, n)));
    Node frame = doc_node_new(41, FrameKind{}, "", 0, 0);
    frame.parent = page;
    EXPECT_TRUE(std::get<ChangeCreate>(collab_create_op(frame, "a6")).props.empty());
}

// A snapshot's creates carry their values as the texts the wire writes: the bytes are those of the
// value trees, objects in byte order of keys (escaped keys too) and floats widened as the trees hold
// them (0.3f is not "0.3" there).
TEST(StoreDiffCreate, WireTextsAreTheBytesOfTheValueTrees) {
    const auto bytes = [](const ChangeOp& op) {
        WireBytes out;
        auto r = wire_write_change_op_e(out, op);
        return r ? std::string(out.begin(), out.end()) : std::string();
    };
    std::vector<Node> layers;
    test::LayerGen gen(20270102);
    for (NodeId id = 2; id < 400; ++id) {
        Node n = gen.node(id);
        n.children.clear();
        layers.push_back(std::move(n));
    }
    Node plain = doc_node_new(500, RectangleKind{}, "Plain", 10, 10);
    plain.opacity = 0.3f;
    layers.push_back(plain);
    // Keys that sort otherwise escaped than unescaped ("\u0001" before "\"", a quote before a letter).
    Node keyed = plain;
    keyed.id = 501;
    keyed.set_var_modes({{std::string("\x01z"), "a"}, {"\"q", "b"}, {"a\\", "c"}, {"A", "d"}, {"\x7f", "e"}});
    layers.push_back(keyed);
    Node odd = plain;
    odd.width = std::numeric_limits<double>::quiet_NaN();
    odd.height = -std::numeric_limits<double>::infinity();
    odd.transform = Affine::translate(1e-7, 1e16);
    layers.push_back(odd);
    std::size_t trees = 0;
    for (const Node& n : layers) {
        SCOPED_TRACE(n.id);
        const ChangeOp tree = collab_create_op(n, "a1");
        const ChangeOp text = collab_create_op_wire_text(n, "a1");
        const auto& props = std::get<ChangeCreate>(text).props;
        ASSERT_EQ(props.size(), std::get<ChangeCreate>(tree).props.size());
        for (const auto& [p, v] : props) trees += v.is_text() ? 0 : 1;
        trees += std::get<ChangeCreate>(text).kind.is_text() ? 0 : 1;
        const std::string want = bytes(tree);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(bytes(text), want);
        if (HasFailure()) return;
    }
    // Every value of these layers has a text the wire takes, so none needed its tree.
    EXPECT_EQ(trees, 0u);
    WireBytes out;
    EXPECT_TRUE(wire_write_change_op_e(out, collab_create_op_wire_text(plain, "a1")));
    const std::string wide = fmt::format("{}", static_cast<double>(0.3f));
    EXPECT_NE(std::string(out.begin(), out.end()).find(wide), std::string::npos) << wide;
}

TEST_F(StoreDiff, EntriesInTheirFixedOrder) {
    Document base = doc;
    Style a, b, c;
    a.id = "a";
    b.id = "b";
    c.id = "c";
    base.styles = std::vector<Style>{a, b};
    Comment k;
    k.id = 9;
    base.comments = std::vector<Comment>{k};
    store = collab_doc_from_document(base);
    doc = base;
    struct Case {
        const char* what;
        std::function<void(Document&)> edit;
        Lines want;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Document&) {}, {}},
        {"append", [&](Document& d) { d.styles.mut().push_back(c); }, {R"({"put":{"entry":{"style":"c"},"value":{"description":"","id":"c","name":"","paints":[],"type":"paint"}}})"}},
        {"insert first", [&](Document& d) { d.styles.mut().insert(d.styles.mut().begin(), c); },
         {R"({"put":{"entry":{"style":"c"},"value":{"description":"","id":"c","name":"","paints":[],"type":"paint"}}})", "setDoc StyleOrder"}},
        {"swap", [](Document& d) { std::swap(d.styles.mut()[0], d.styles.mut()[1]); }, {"setDoc StyleOrder"}},
        {"remove", [](Document& d) { d.styles.mut().erase(d.styles.mut().begin()); }, {R"({"remove":{"entry":{"style":"a"}}})"}},
        {"repeated id", [&](Document& d) { d.styles.mut().push_back(a); }, {"setDoc Styles"}},
        {"doc keys first", [](Document& d) {
             d.name = "Renamed";
             d.current_page.reset();
             d.comments.mut()[0].resolved = true;
         },
         {"setDoc Name", "setDoc CurrentPage", "?"}},
    };
    for (const Case& cs : cases) {
        doc = base;
        cs.edit(doc);
        auto d = collab_diff_doc(store, doc);
        ASSERT_TRUE(d);
        Lines got = brief(d->changes);
        for (std::size_t i = 0; i < got.size() && i < cs.want.size(); ++i)
            if (cs.want[i] == "?") got[i] = "?";
        EXPECT_EQ(got, cs.want) << cs.what;
        CollabDoc copy = store;
        ASSERT_TRUE(collab_apply_changes(copy, d->changes, false)) << cs.what;
        EXPECT_EQ(*copy.doc.styles, *doc.styles) << cs.what;
        EXPECT_EQ(*copy.doc.comments, *doc.comments) << cs.what;
    }
}

TEST(StoreDiffEntries, AWholeDocumentAgainstAnEmptyOne) {
    Document doc;
    doc.name = "Plan";
    doc.color_profile = ColorProfile::displayP3;
    Style a, b;
    a.id = "S:2";
    b.id = "S:1";
    doc.styles = std::vector<Style>{a, b};
    Comment k;
    k.id = 4;
    doc.comments = std::vector<Comment>{k, k};
    ImageEntry img;
    img.data = std::make_shared<const std::vector<std::uint8_t>>(1, std::uint8_t{7});
    doc.image_index.mut()["b"] = img;
    doc.image_index.mut()["a"] = img;
    doc.dev_snapshots.mut()[9] = Shared<DevSnapshot>::make();
    std::vector<ChangeOp> out;
    collab_diff_doc_entries(Document{}, doc, out);
    // Keys only where they differ from an empty document; every entry a Put in list or key order;
    // the comments, with an id twice, whole; no Remove and no order.
    EXPECT_EQ(brief(out), (Lines{"setDoc Name", "setDoc ColorProfile",
                                 R"({"put":{"entry":{"style":"S:2"},"value":{"description":"","id":"S:2","name":"","paints":[],"type":"paint"}}})",
                                 R"({"put":{"entry":{"style":"S:1"},"value":{"description":"","id":"S:1","name":"","paints":[],"type":"paint"}}})",
                                 "setDoc Comments", R"({"put":{"entry":{"devSnapshot":9},"value":{"nodes":[]}}})",
                                 R"({"put":{"entry":{"image":"a"},"value":{"bytes":"Bw==","height":0,"width":0}}})",
                                 R"({"put":{"entry":{"image":"b"},"value":{"bytes":"Bw==","height":0,"width":0}}})"}));
    // Two equal lists send nothing, even with an id twice.
    out.clear();
    Document same = doc;
    same.comments = std::vector<Comment>(*doc.comments);
    same.styles = std::vector<Style>(*doc.styles);
    collab_diff_doc_entries(doc, same, out);
    EXPECT_TRUE(out.empty()) << json_ser_change_ops_e(out).dump();
}

}  // namespace
}  // namespace zelto
