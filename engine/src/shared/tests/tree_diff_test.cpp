// The layer-by-layer comparison of two document states: which layers are reported, in what order
// and at what depth, and how each changed property reads.
#include <gtest/gtest.h>

#include <functional>

#include "engine_test_support.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/tree_diff.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

using test::args_of;

// A PropertyChange without its joined text, comparable with ==, so a test can state its expected
// rows as a plain list.
struct Prop {
    std::string section, property, before, after;
    friend bool operator==(const Prop&, const Prop&) = default;
};

// Also checks that the joined text of each row is built from its three parts, so tests that read
// rows through this function cover that wording as well.
std::vector<Prop> props_of(const LayerChange& c) {
    std::vector<Prop> out;
    for (const PropertyChange& p : c.properties) {
        EXPECT_EQ(p.text, fmt::format("{} {} \u2192 {}", p.property, p.before, p.after));
        out.push_back({p.section, p.property, p.before, p.after});
    }
    return out;
}

// Makes rows readable in failure messages, since gtest has no printer for Prop.
std::string dump(const std::vector<Prop>& props) {
    std::string s;
    for (const Prop& p : props) s += fmt::format("[{} | {} | {} | {}] ", p.section, p.property, p.before, p.after);
    return s;
}

// The tests follow one pattern: build layers, keep `tab().document` as the old state, edit, then
// call since(). This works as long as an edit leaves the kept document as it was, which is why
// direct edits fetch their document through doc_mut after the state was kept.
struct TreeDiffs : test::EngineFixture {
    // A parent of 0 is left out of the arguments and the layer lands on the page; an empty name is
    // left out too, so the command picks the default. The size is fixed at 10 by 10 unless the
    // command does otherwise.
    NodeId make(std::string_view type, double x = 0, NodeId parent = 0, std::string name = "") {
        Json a = args_of({{"type", type}, {"x", x}, {"y", 0}, {"width", 10}, {"height", 10}});
        if (parent) a["parent"] = parent;
        if (!name.empty()) a["name"] = name;
        return run("node.create", a)["id"].get<NodeId>();
    }
    void set(NodeId id, const Json& props) { run("node.set", args_of({{"ids", ids({id})}, {"props", props}})); }
    // Changes a node without the node.set command, for fields and states a test wants to set on
    // their own. The id must exist, because the pointer is used unchecked.
    Node& write(NodeId id) { return *doc_node_mut_opt(doc_mut(tab()), id); }
    CompareResult since(const DocPtr& before) { return diff_documents(*before, doc(), engine_build_services()); }
};

TEST_F(TreeDiffs, EachLayerPropertyReadsAsItsOwnChange) {
    using Props = std::vector<Prop>;
    // One character over the limit: the first 60 are kept and an ellipsis follows inside the
    // quotes.
    const std::string sixty_one(61, 'x');
    struct Case {
        const char* what;
        std::function<NodeId(TreeDiffs&)> make;
        std::function<void(TreeDiffs&, NodeId)> edit;
        Props want;
    };
    // The rows in `want` are in report order, since the lists are compared as a whole. One new
    // blend mode gives two rows, and the same old state reads as Normal under Layer but as none
    // under Layout. A single fill is called "fill"; once there are two, the new one is "fill 2".
    // An empty `want` means that the edit must not be reported at all, as with the dev-mode
    // status.
    const Case cases[] = {
        {"hidden", [](TreeDiffs& t) { return t.make("rectangle"); },
         [](TreeDiffs& t, NodeId id) { t.set(id, args_of({{"visible", false}})); },
         {{"Layer", "visibility", "visible", "hidden"}}},
        {"renamed and blended", [](TreeDiffs& t) { return t.make("rectangle"); },
         [](TreeDiffs& t, NodeId id) { t.set(id, args_of({{"name", "Box"}, {"blendMode", "multiply"}})); },
         {{"Layer", "name", "Rectangle", "Box"},
          {"Layer", "blend", "Normal", "Multiply"},
          {"Layout", "blend", "none", "Multiply"}}},
        {"a text's characters, quoted and cut at 60",
         [](TreeDiffs& t) {
             // The layer gets its text by command here, while the edit writes the characters
             // directly. The expected list has the text row alone, so the layer name must not
             // change along with it.
             const NodeId id = t.make("text");
             t.set(id, args_of({{"characters", "Hi"}}));
             return id;
         },
         [&](TreeDiffs& t, NodeId id) { t.write(id).as_mut<TextData>()->characters = sixty_one; },
         {{"Layer", "text", "\u201cHi\u201d", "\u201c" + sixty_one.substr(0, 60) + "\u2026\u201d"}}},
        {"a rectangle turned into an ellipse", [](TreeDiffs& t) { return t.make("rectangle"); },
         [](TreeDiffs& t, NodeId id) {
             // The name changes together with the kind, yet one type row is expected: going from
             // one type's default name to the other's adds no name row.
             Node& n = t.write(id);
             n.kind = EllipseKind{};
             n.name = "Ellipse";
         },
         {{"Layer", "type", "RECTANGLE", "ELLIPSE"}}},
        {"a second fill", [](TreeDiffs& t) { return t.make("rectangle"); },
         [](TreeDiffs& t, NodeId id) { t.set(id, args_of({{"fills", Json::array({"#D9D9D9", "#FF0000"})}})); },
         {{"Fills", "fill 2", "none", "#FF0000"}}},
        {"the one fill's colour", [](TreeDiffs& t) { return t.make("rectangle"); },
         [](TreeDiffs& t, NodeId id) { t.set(id, args_of({{"fills", Json::array({"#00FF00"})}})); },
         {{"Fills", "fill", "#D9D9D9", "#00FF00"}}},
        {"only the dev-mode status", [](TreeDiffs& t) { return t.make("frame"); },
         [](TreeDiffs& t, NodeId id) { t.write(id).dev_status = DevStatus::completed; }, {}},
        {"a frame's clip content",
         [](TreeDiffs& t) {
             const NodeId id = t.make("frame");
             // Set by hand so that the edit to true is a real change, whatever value a new frame
             // starts with.
             t.write(id).clip = false;
             return id;
         },
         [](TreeDiffs& t, NodeId id) { t.write(id).clip = true; }, {{"Layer", "clip content", "off", "on"}}},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps layers of earlier cases out of the comparison and
        // out of the default names.
        open(new_empty_document("Doc"));
        const NodeId id = c.make(*this);
        // Taken after the layer was made and before the edit; any earlier and the layer would be
        // reported as added.
        const DocPtr before = tab().document;
        c.edit(*this, id);
        const CompareResult r = since(before);
        // There is no first change to look at in this case, so the checks below are skipped.
        if (c.want.empty()) {
            EXPECT_TRUE(r.changes.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(r.changes.size(), 1u) << c.what;
        const LayerChange& ch = r.changes[0];
        EXPECT_EQ(ch.id, id) << c.what;
        EXPECT_EQ(ch.change, ChangeKind::changed) << c.what;
        // The page is depth 0, so a layer directly on it is at 1. The layer count includes the
        // layer itself, hence 1 for one without children.
        EXPECT_EQ(ch.depth, 1u) << c.what;
        EXPECT_EQ(ch.layers, 1u) << c.what;
        EXPECT_EQ(props_of(ch), c.want) << c.what << ": " << dump(props_of(ch));
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.modified, 1u);
    }
}

TEST_F(TreeDiffs, TwoEqualDocumentsGiveNothing) {
    make("rectangle");
    // The same document stands on both sides. The result still carries the document's name, with
    // id 0 and the snapshot flag set.
    const CompareResult r = diff_documents(doc(), doc(), engine_build_services());
    EXPECT_TRUE(r.changes.empty());
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.snapshot);
    EXPECT_EQ(r.id, 0u);
    EXPECT_EQ(r.name, "Doc");
    // An equal copy of a changed record is no change either.
    const DocPtr before = tab().document;
    const NodeId rect = make("rectangle", 20);
    const DocPtr with = tab().document;
    // The layer already has this name, so the write may leave a separate record with the same
    // content. A comparison by address alone would report it; the contents have to be compared.
    write(rect).name = "Rectangle";
    EXPECT_TRUE(diff_documents(*with, doc(), engine_build_services()).changes.empty());
    EXPECT_EQ(since(before).added, 1u);
}

TEST_F(TreeDiffs, MovesAndOrderAmongCommonSiblings) {
    const NodeId a = make("frame", 0, 0, "Frame A");
    const NodeId b = make("frame", 100, 0, "Frame B");
    const NodeId twin = make("frame", 0, 0, "Frame A");
    const NodeId r = make("rectangle", 0, a);
    const NodeId s = make("rectangle", 20, a, "S");
    DocPtr before = tab().document;

    // Moving to another parent is a change of the same layer, matched by id, and not a removal
    // with an addition; the removed count below stays 0.
    ASSERT_TRUE(doc_move_node(doc_mut(tab()), r, b));
    CompareResult moved = since(before);
    ASSERT_EQ(moved.changes.size(), 1u);
    EXPECT_EQ(moved.changes[0].id, r);
    // The first change names both frames; its place inside the new frame follows as Layout rows.
    ASSERT_FALSE(props_of(moved.changes[0]).empty());
    EXPECT_EQ(props_of(moved.changes[0])[0], (Prop{"Layer", "parent", "Frame A", "Frame B"}));
    EXPECT_EQ(moved.removed, 0u);

    open(new_empty_document("Doc"));
    const NodeId a2 = make("frame", 0, 0, "Frame A");
    const NodeId twin2 = make("frame", 0, 0, "Frame A");
    const NodeId r2 = make("rectangle", 0, a2);
    before = tab().document;
    // The parent row shows names, and both frames are called "Frame A", so before and after read
    // the same. Both frames also stand at 0, 0, so the position gives no row either. With
    // different places the layer would be reported.
    ASSERT_TRUE(doc_move_node(doc_mut(tab()), r2, twin2));
    EXPECT_TRUE(since(before).changes.empty()) << "between frames of one name";

    // Swapping two siblings: both change place, counted from the last common sibling.
    open(new_empty_document("Doc"));
    const NodeId f = make("frame", 0, 0, "F");
    const NodeId x = make("rectangle", 0, f, "X");
    const NodeId y = make("rectangle", 20, f, "Y");
    before = tab().document;
    // The children go from X, Y to Y, X. Counted from the end, X goes from 2 to 1 and Y from 1 to
    // 2. X is now the last child, so the walk reaches it first.
    ASSERT_TRUE(doc_reorder_node(doc_mut(tab()), y, 0));
    CompareResult swapped = since(before);
    ASSERT_EQ(swapped.changes.size(), 2u);
    EXPECT_EQ(swapped.changes[0].id, x) << "walked from the last child";
    EXPECT_EQ(props_of(swapped.changes[0]), (std::vector<Prop>{{"Layer", "order", "2", "1"}}));
    EXPECT_EQ(props_of(swapped.changes[1]), (std::vector<Prop>{{"Layer", "order", "1", "2"}}));

    // A new sibling moves no old one.
    before = tab().document;
    // Z goes behind X and Y, which would raise both their numbers by one if all siblings were
    // counted. Places are counted among the siblings found in both states, so the two stay where
    // they were.
    const NodeId z = make("rectangle", 40, f, "Z");
    CompareResult added = since(before);
    ASSERT_EQ(added.changes.size(), 1u);
    EXPECT_EQ(added.changes[0].id, z);
    EXPECT_EQ(added.changes[0].change, ChangeKind::added);
    (void)s;
    (void)twin;
}

TEST_F(TreeDiffs, AddedAndRemovedLayersAreReportedWholeOnce) {
    const NodeId old = make("rectangle", 0, 0, "Old");
    const DocPtr before = tab().document;
    const NodeId frame = make("frame", 50, 0, "New");
    // The ten children are in the new frame's count, 11 with the frame itself, and get no entries
    // of their own.
    for (int i = 0; i < 10; ++i) make("rectangle", i, frame);
    run("edit.delete", args_of({{"ids", ids({old})}}));
    const CompareResult r = since(before);
    // The page first (its content box moved), then the new frame, then the one gone.
    ASSERT_EQ(r.changes.size(), 3u);
    EXPECT_EQ(r.changes[0].type, "PAGE");
    EXPECT_EQ(r.changes[1].id, frame);
    EXPECT_EQ(r.changes[1].change, ChangeKind::added);
    EXPECT_EQ(r.changes[1].layers, 11u);
    EXPECT_EQ(r.changes[1].depth, 1u);
    // A removed layer no longer exists in the new document, so its name and type have to come from
    // the old one. It lists no properties, as there is nothing to compare them with.
    EXPECT_EQ(r.changes[2].id, old);
    EXPECT_EQ(r.changes[2].change, ChangeKind::removed);
    EXPECT_EQ(r.changes[2].name, "Old");
    EXPECT_EQ(r.changes[2].type, "RECTANGLE");
    EXPECT_TRUE(r.changes[2].properties.empty());
    EXPECT_EQ(r.added, 1u);
    EXPECT_EQ(r.removed, 1u);
    // A new page is added at depth 0, a gone one removed.
    const DocPtr one_page = tab().document;
    const NodeId page = *doc_add_page(doc_mut(tab()), "Page 2");
    const CompareResult pages = since(one_page);
    ASSERT_EQ(pages.changes.size(), 1u);
    EXPECT_EQ(pages.changes[0].id, page);
    EXPECT_EQ(pages.changes[0].depth, 0u);
    // With the two documents exchanged, the page that was added reads as removed: the first
    // argument is the old state.
    EXPECT_EQ(diff_documents(doc(), *one_page, engine_build_services()).changes[0].change, ChangeKind::removed);
}

TEST_F(TreeDiffs, InstancesCompareTheirComponentAndProperties) {
    const NodeId button = run("component.create", args_of({{"ids", ids({make("frame", 0, 0, "Button")})}}))["id"];
    const NodeId card = run("component.create", args_of({{"ids", ids({make("frame", 50, 0, "Card")})}}))["id"];
    const NodeId inst = run("instance.create", args_of({{"component", button}, {"x", 200}, {"y", 0}}))["id"];
    const DocPtr before = tab().document;
    // Written directly to set the component and two property values in one step. The component row
    // shows the names of both components, not their ids.
    auto* k = write(inst).as_mut<InstanceKind>();
    k->component = card;
    // The part of a key from the # on is left out of the row. Count comes before Label although
    // Label is set first, so rows do not follow the order of assignment. A side without a value of
    // its own reads as "default".
    k->props["Label#12:0"] = DocValue(Json("Go"));
    k->props["Count#3"] = DocValue(Json(2));
    const CompareResult r = since(before);
    ASSERT_FALSE(r.changes.empty());
    const LayerChange* c = nullptr;
    // Searched by id, because the edit may lead to changes on other layers and the place in the
    // list is not fixed here.
    for (const LayerChange& ch : r.changes)
        if (ch.id == inst) c = &ch;
    ASSERT_TRUE(c);
    const std::vector<Prop> got = props_of(*c);
    // At least three, since further rows may follow when the two components differ in other ways.
    ASSERT_GE(got.size(), 3u) << dump(got);
    EXPECT_EQ(got[0], (Prop{"Layer", "component", "Button", "Card"}));
    EXPECT_EQ(got[1], (Prop{"Layer", "Count", "default", "2"}));
    EXPECT_EQ(got[2], (Prop{"Layer", "Label", "default", "Go"}));
}

TEST_F(TreeDiffs, ABoundColourShowsItsVariableOnTheSideThatHasIt) {
    const NodeId r = make("rectangle");
    run("variable.createCollection", args_of({{"name", "Theme"}}));
    // The variable has the same colour as the rectangle's default fill, so binding leaves the
    // colour alone. The variable's name in brackets is then the only thing that tells the two
    // sides apart.
    run("variable.create", args_of({{"collection", "Theme"}, {"name", "brand"}, {"type", "color"}, {"value", "#D9D9D9"}}));
    const DocPtr before = tab().document;
    run("variable.bind", args_of({{"ids", ids({r})}, {"field", "fill"}, {"variable", "brand"}}));
    const CompareResult d = since(before);
    ASSERT_EQ(d.changes.size(), 1u);
    EXPECT_EQ(props_of(d.changes[0]), (std::vector<Prop>{{"Fills", "fill", "#D9D9D9", "#D9D9D9 (brand)"}}));
}

TEST_F(TreeDiffs, EffectsAreNamedByTheirTypeOrAsEffect) {
    const Json shadow4 = json_parse(R"({"type":"dropShadow","radius":4})");
    const Json shadow8 = json_parse(R"({"type":"dropShadow","radius":8})");
    const Json blur = json_parse(R"({"type":"layerBlur","radius":2})");
    struct Case {
        Json before, after;
        std::string property, before_starts, after_starts;
    };
    // If the type is the same on both sides, it names the row and the values start with their
    // numbers. Among several effects a number is added, as in "drop shadow 1", and the unchanged
    // blur gives no row. If the type itself changes, the row is just "effect" and each side starts
    // with its own type. An effect that was not there before has "none" on the old side.
    const Case cases[] = {
        {Json::array({shadow4}), Json::array({shadow8}), "drop shadow", "0 ", "0 "},
        {Json::array({shadow4, blur}), Json::array({shadow8, blur}), "drop shadow 1", "0 ", "0 "},
        {Json::array({shadow4}), Json::array({blur}), "effect", "Drop shadow ", "Layer blur "},
        {Json::array(), Json::array({blur}), "layer blur", "none", "Layer blur "},
    };
    for (const Case& c : cases) {
        open(new_empty_document("Doc"));
        const NodeId r = make("rectangle");
        set(r, args_of({{"effects", c.before}}));
        const DocPtr before = tab().document;
        set(r, args_of({{"effects", c.after}}));
        const CompareResult d = since(before);
        ASSERT_EQ(d.changes.size(), 1u) << c.property;
        const std::vector<Prop> got = props_of(d.changes[0]);
        ASSERT_EQ(got.size(), 1u) << dump(got);
        EXPECT_EQ(got[0].section, "Effects");
        EXPECT_EQ(got[0].property, c.property) << dump(got);
        // Only the beginning of each value is checked, enough to tell whether it opens with a type
        // name, so the rest of the wording can change without breaking this test.
        EXPECT_TRUE(got[0].before.starts_with(c.before_starts)) << dump(got);
        EXPECT_TRUE(got[0].after.starts_with(c.after_starts)) << dump(got);
    }
}

TEST_F(TreeDiffs, BoundsCutTheWalk) {
    // 2500 changed layers: 2000 stored, counted, and the summary marked cut.
    std::vector<NodeId> made;
    Document& d = doc_mut(tab());
    // The layers are made directly in the document instead of by 2500 commands, and all on the
    // page, so that depth plays no part in this half.
    for (int i = 0; i < 2500; ++i) made.push_back(*doc_create_node(d, d.pages.front(), RectangleKind{}, "R", i, 0, 1, 1));
    const DocPtr before = tab().document;
    // Fetched again because `before` now holds the document that `d` was taken from; writing
    // through `d` could change the old state as well.
    Document& w = doc_mut(tab());
    for (NodeId id : made) doc_node_mut_opt(w, id)->visible = false;
    const CompareResult many = since(before);
    EXPECT_EQ(many.changes.size(), 2000u);
    EXPECT_TRUE(many.truncated);
    // The counts cover the stored changes and not the 500 beyond the limit, so a caller has to
    // read them together with the truncated flag.
    EXPECT_EQ(many.added + many.removed + many.modified, 2000u);

    // 300 levels deep: a change below depth 256 is never compared, one at 257 is reported whole.
    open(new_empty_document("Doc"));
    Document& deep = doc_mut(tab());
    // The page is entry 0, so entry k of the chain lies at depth k.
    std::vector<NodeId> chain{deep.pages.front()};
    for (int i = 0; i < 300; ++i) chain.push_back(*doc_create_node(deep, chain.back(), GroupKind{}, "G", 0, 0, 1, 1));
    const DocPtr flat = tab().document;
    Document& edit_deep = doc_mut(tab());
    doc_node_mut_opt(edit_deep, chain[280])->name = "Renamed";
    // The parent is at 256, the last depth still compared, so the new child at 257 is found from
    // there. The rename at 280 lies below and leaves no trace.
    const NodeId at_257 = *doc_create_node(edit_deep, chain[256], RectangleKind{}, "New", 0, 0, 1, 1);
    const CompareResult bounded = since(flat);
    ASSERT_EQ(bounded.changes.size(), 1u);
    EXPECT_EQ(bounded.changes[0].id, at_257);
    EXPECT_EQ(bounded.changes[0].depth, 257u);
    EXPECT_EQ(bounded.changes[0].change, ChangeKind::added);
}

TEST(TreeDiffTexts, QuotesAndLayerPropertyLines) {
    // An empty text still gets its quotes, so it can't be mistaken for a missing value.
    EXPECT_EQ(diff_quote_text(""), "\u201c\u201d");
    // Exactly 60 characters fit and get no ellipsis; the cut begins at 61.
    EXPECT_EQ(diff_quote_text(std::string(60, 'a')), "\u201c" + std::string(60, 'a') + "\u201d");
    std::string wide;
    // Each of these characters takes two bytes, so the 60 that are kept are the first 120 bytes.
    for (int i = 0; i < 61; ++i) wide += "\u00e9";
    EXPECT_EQ(diff_quote_text(wide), "\u201c" + wide.substr(0, 120) + "\u2026\u201d") << "cut by characters";
    std::vector<PropertyChange> out;
    // Equal values add no row, so a caller can pass each pair without comparing it first.
    diff_push_layer_property(out, "name", "A", "A");
    EXPECT_TRUE(out.empty());
    diff_push_layer_property(out, "name", "A", "B");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].section, "Layer");
    EXPECT_EQ(out[0].text, "name A \u2192 B");
}

}  // namespace
}  // namespace zelto
