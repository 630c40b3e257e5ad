// Layer records as document text: member order and skip rules, kinds and their defaults, the
// reader's refusals with their positions, the node map and the developer snapshots, and the members
// a map's layers repeat read once and shared.
#include <gtest/gtest.h>

#include <cmath>
#include <fmt/format.h>
#include <string>
#include <utility>
#include <vector>

#include "zelto/codec/fig_value.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {
namespace {

// A bare layer: every member but these at its record default.
Node node(NodeKind kind, NodeId id = 1, std::string name = "L", double w = 10, double h = 20) {
    Node n;
    n.id = id;
    n.name = std::move(name);
    n.kind = std::move(kind);
    n.width = w;
    n.height = h;
    return n;
}

std::string text_of(const Node& n) { return json_text_node(n); }

CodecResult<Node> read(std::string_view text) { return json_de_node_text(text); }

TEST(NodeCodec, WritesMembersInDeclaredOrderUnderTheirSkipRules) {
    // The five members of a bare layer are the ones that are always written. Everything else is
    // left out at its default, so a new member that is written unconditionally would break this
    // line.
    EXPECT_EQ(text_of(node(RectangleKind{})), R"({"id":1,"name":"L","type":"rectangle","width":10.0,"height":20.0})");

    Node n = node(FrameKind{}, 7, "Card", 100, 50);
    n.parent = 3;
    // The children are kept as 9, 8, because their order is part of the layer. The overrides and
    // the plugin data below are also given out of order but come out sorted, so equal sets give
    // equal bytes.
    n.children = {9, 8};
    n.visible = false;
    // The member is a 32-bit float and its text is `0.1`, the short form that reads back as the
    // same float, not the longer decimal of its widened double.
    n.opacity = 0.1f;
    n.blend = BlendMode::multiply;
    n.transform = Affine::translate(5, 6);
    n.clip = true;
    n.bool_op = BoolOp::subtract;
    n.source = 4;
    n.dev_status = DevStatus::readyForDev;
    n.set_dev_note("check");
    n.set_overrides({"name", "fills"});
    n.set_plugin_data({{"b", "2"}, {"a", "1"}});
    EXPECT_EQ(text_of(n),
              R"({"id":7,"name":"Card","type":"frame","parent":3,"children":[9,8],"visible":false,"opacity":0.1,)"
              R"("blend":"multiply","transform":[1.0,0.0,0.0,1.0,5.0,6.0],"width":100.0,"height":50.0,"clip":true,)"
              R"("bool_op":"subtract","source":4,"dev_status":"readyForDev","dev_note":"check",)"
              R"("overrides":["fills","name"],"plugin_data":{"a":"1","b":"2"}})");
    auto back = read(text_of(n));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, n);
}

TEST(NodeCodec, KindsWriteEveryMemberAndReadTheirDefaults) {
    struct Case {
        // The kind's members are not nested in an object of their own: they stand directly in the
        // layer, after `type` and before `width`. This field holds just that stretch, and the loop
        // puts the common start and end around it.
        NodeKind kind;
        std::string members;  // after the tag
    };
    // One member is changed and the others stay at 0, yet all three are expected in the text. Kind
    // members such as these are written even at their defaults, unlike the layer's own.
    EllipseKind arc;
    arc.sweep = 3.0;
    const Case cases[] = {
        {KindBox<PageKind>(PageKind{}),
         R"("type":"page","background":{"r":0.9607843,"g":0.9607843,"b":0.9607843,"a":1.0},"flows":[],)"
         R"("prototype":{"device":"None","background":{"r":0.11764706,"g":0.11764706,"b":0.11764706,"a":1.0},)"
         R"("rotation":"portrait"},"guides":[])"},
        {SectionKind{}, R"("type":"section","contents_hidden":false)"},
        {arc, R"("type":"ellipse","start":0.0,"sweep":3.0,"inner":0.0)"},
        {PolygonKind{6}, R"("type":"polygon","count":6)"},
        {StarKind{5, 0.5}, R"("type":"star","count":5,"inner_ratio":0.5)"},
        {BooleanOpKind{BoolOp::intersect}, R"("type":"booleanOp","op":"intersect")"},
        {KindBox<ComponentKind>(ComponentKind{"d", {{"On", PropBoolean{true}}}}),
         R"("type":"component","description":"d","props":{"On":{"type":"boolean","default":true}})"},
        {ComponentSetKind{}, R"("type":"componentSet","description":"")"},
        {KindBox<InstanceKind>(InstanceKind{12, {{"x", DocValue(Json(1.0))}}}),
         R"("type":"instance","component":12,"props":{"x":1.0})"},
        {KindBox<TextData>(TextData{}),
         R"("type":"text","characters":"","style":{"font_family":"Inter","font_style":"Regular","font_size":12.0,)"
         R"("line_height":{"unit":"auto"},"letter_spacing":{"unit":"percent","value":0.0},"decoration":"none",)"
         R"("case":"original","fills":null,"link":null})"},
        {SliceKind{}, R"("type":"slice")"},
    };
    for (const auto& c : cases) {
        Node n = node(c.kind);
        const std::string text = text_of(n);
        SCOPED_TRACE(text);
        EXPECT_EQ(text, R"({"id":1,"name":"L",)" + c.members + R"(,"width":10.0,"height":20.0})");
        auto back = read(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back->kind, n.kind);
    }

    // Only the tag: the kinds' own defaults.
    auto ellipse = read(R"({"id":1,"name":"e","type":"ellipse","width":1,"height":1})");
    ASSERT_TRUE(ellipse);
    EXPECT_EQ(*ellipse->as<EllipseKind>(), (EllipseKind{0, 6.283185307179586, 0}));
    auto page = read(R"({"id":1,"name":"p","type":"page","width":1,"height":1})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->as<PageKind>()->background, (Color{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1}));
    EXPECT_EQ(page->as<PageKind>()->prototype, PrototypeSettings{});
    // The tag may also be given as an index. Counted from 0 in the order page, frame, group,
    // section, rectangle, ellipse, polygon, star, line, vector, text, the number 10 is the text
    // kind. A kind put in the middle of that order would change what such a number means.
    auto text = read(R"({"id":1,"name":"t","type":10,"width":1,"height":1})");
    ASSERT_TRUE(text);
    // as() gives a null pointer when the layer is of another kind, so this has to be asserted
    // before the dereference below.
    ASSERT_NE(text->as<TextData>(), nullptr);
    EXPECT_EQ(*text->as<TextData>(), TextData{});
}

TEST(NodeCodec, TextKindLeavesOutMembersAtTheirDefaults) {
    TextData t;
    t.characters = "Hi";
    t.max_lines = 3;
    t.align_h = TextAlignH::center;
    t.features = {{"liga", false}};
    t.paragraphs = {ParaList{ListKind::bulleted, 1}};
    Node n = node(KindBox<TextData>(t));
    const std::string text = text_of(n);
    // The searched piece runs without a break from `align_h` to the layer's `width`. It therefore
    // also shows that no member left at its default slips in between, and that the text body ends
    // right there.
    EXPECT_NE(text.find(R"("align_h":"center","paragraphs":[{"list":"bulleted","indent":1}],"max_lines":3,)"
                        R"("features":{"liga":false},"width")"),
              std::string::npos)
        << text;
    auto back = read(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, n);
}

// The name `guides` exists twice: as a member of the page kind and as a member of any layer. In
// text both would be the same key of one object, so a page writes its own and must not write the
// layer's list as well.
TEST(NodeCodec, PageGuidesAreWrittenOnceAmongThePageMembers) {
    PageKind p;
    p.guides = {Guide{true, 10}, Guide{false, 20.5}, Guide{true, -3}};
    Node page = node(KindBox<PageKind>(p));
    const std::string text = text_of(page);
    EXPECT_NE(text.find(R"("guides":[{"vertical":true,"offset":10.0},{"vertical":false,"offset":20.5},)"
                        R"({"vertical":true,"offset":-3.0}],"width")"),
              std::string::npos)
        << text;
    // The first and the last occurrence are the same position, so the key stands in the text
    // exactly once.
    EXPECT_EQ(text.find("guides"), text.rfind("guides"));
    auto back = read(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->as<PageKind>()->guides, p.guides);
    // On reading, the key went to the page kind. Had it gone to the layer's own list too, the next
    // write would repeat it.
    EXPECT_TRUE(back->guides().empty());
    EXPECT_EQ(*back, page);

    // A frame keeps its guides as the layer's own, after `grids`.
    Node frame = node(FrameKind{});
    // The frame kind has no guides of its own, so the same key now belongs to the layer and is
    // written after the size.
    frame.set_guides({Guide{true, 1}});
    EXPECT_EQ(text_of(frame),
              R"({"id":1,"name":"L","type":"frame","width":10.0,"height":20.0,"guides":[{"vertical":true,"offset":1.0}]})");
    auto frame_back = read(text_of(frame));
    ASSERT_TRUE(frame_back);
    EXPECT_EQ(*frame_back, frame);
}

TEST(NodeCodec, NullReadsAsAbsentForTheOptionalMembers) {
    // Null stands for absence here only because these members are optional. The nested `unknown`
    // member is skipped whole, and `count`, which other kinds use, is dropped as well, since a
    // frame has no such member.
    auto n = read(R"({"id":2,"name":"a","type":"frame","width":1,"height":2,"parent":null,"source":null,)"
                  R"("layout":null,"bool_op":null,"visible":true,"unknown":{"deep":[1,[2,{"x":null}]]},"count":5})");
    ASSERT_TRUE(n) << n.error();
    EXPECT_FALSE(n->parent);
    EXPECT_FALSE(n->source);
    EXPECT_FALSE(n->layout());
    EXPECT_FALSE(n->bool_op);
    EXPECT_TRUE(n->visible);
    EXPECT_TRUE(n->is<FrameKind>());
    // Writing the layer again shows what was really kept. Nothing of the dropped members returns,
    // and `visible` disappears because true is its default.
    EXPECT_EQ(text_of(*n), R"({"id":2,"name":"a","type":"frame","width":1.0,"height":2.0})");
}

TEST(NodeCodec, RefusalsNameTheMemberAndThePlace) {
    // Columns count from 1 and the texts are one line long, so the size of the text is the column
    // of its closing brace. Refusals about the kind are expected there: the kind's members may
    // come before the tag, so by the general rule they are set aside and decoded when the object
    // has ended.
    auto at_end = [](std::string_view text) { return fmt::format(" at line 1 column {}", text.size()); };
    struct Case {
        std::string text;
        std::string message;  // the position follows: the end of the object unless given
        std::string where = {};
    };
    // Closes a layer with the two required sizes. A case built with it can then fail only for the
    // member it is about.
    const std::string tail = R"(,"width":1,"height":1})";
    // Sixteen kinds give the indices 0 to 15, so 16 is the first to be refused. The cases with
    // their own place are met while the layer is being read: in `{"id":1,"name":"a","name"` the
    // second name ends at column 25, and a parent of -1 ends at column 30.
    const Case cases[] = {
        {R"({"name":"a","type":"frame","width":1,"height":1})", "missing field `id`"},
        {R"({"id":1,"type":"frame","width":1,"height":1})", "missing field `name`"},
        {R"({"id":1,"name":"a","type":"frame","height":1})", "missing field `width`"},
        {R"({"id":1,"name":"a","width":1,"height":1})", "missing field `type`"},
        {R"({"id":1,"name":"a","type":"frame","type":"frame")" + tail, "duplicate field `type`"},
        {R"({"id":1,"name":"a","type":16)" + tail, "invalid value: integer `16`, expected variant index 0 <= i < 16"},
        {R"({"id":1,"name":"a","type":-1)" + tail, "invalid type: integer `-1`, expected variant identifier"},
        {R"({"id":1,"name":"a","type":3.0)" + tail, "invalid type: floating point `3.0`, expected variant identifier"},
        {R"({"id":1,"name":"a","type":null)" + tail, "invalid type: null, expected variant identifier"},
        {R"({"id":1,"name":"a","type":"Frame")" + tail,
         "unknown variant `Frame`, expected one of `page`, `frame`, `group`, `section`, `rectangle`, `ellipse`, "
         "`polygon`, `star`, `line`, `vector`, `text`, `booleanOp`, `component`, `componentSet`, `instance`, `slice`"},
        {R"({"id":1,"name":"a","type":"polygon")" + tail, "missing field `count`"},
        {R"({"id":1,"name":"a","type":"polygon","count":5.0)" + tail, "invalid type: floating point `5.0`, expected u32"},
        {R"({"id":1,"name":"a","type":"polygon","count":-1)" + tail, "invalid value: integer `-1`, expected u32"},
        {R"({"id":1,"name":"a","type":"star","inner_ratio":0.5)" + tail, "missing field `count`"},
        {R"({"id":1,"name":"a","type":"star","count":5)" + tail, "missing field `inner_ratio`"},
        {R"({"id":1,"name":"a","type":"ellipse","start":null)" + tail, "invalid type: null, expected f64"},
        {R"({"id":1,"name":"a","type":"section","contents_hidden":1)" + tail,
         "invalid type: integer `1`, expected a boolean"},
        {R"({"id":1,"name":"a","type":"instance")" + tail, "missing field `component`"},
        {R"({"id":1,"name":"a","type":"vector")" + tail, "missing field `network`"},
        {R"({"id":1,"name":"a","type":"booleanOp","op":{})" + tail, "invalid value: map, expected map with a single key"},
        {R"({"id":1,"name":"a","type":"booleanOp","op":0)" + tail, "invalid type: integer `0`, expected string or map"},
        {R"({"id":1,"name":"a","type":"booleanOp","op":["union"])" + tail,
         "invalid type: sequence, expected string or map"},
        {R"({"id":1,"name":"a","type":"booleanOp","op":{"union":1})" + tail, "invalid type: integer `1`, expected unit"},
        {R"({"id":1,"name":"a","type":"booleanOp","op":"xor")" + tail,
         "unknown variant `xor`, expected one of `union`, `subtract`, `intersect`, `exclude`"},
        // Errors of the layer's own members stand at the value.
        {R"({"id":1,"name":"a","name":"b","type":"frame","width":1,"height":1})", "duplicate field `name`",
         " at line 1 column 25"},
        {R"({"id":1,"name":"a","parent":-1,"type":"frame","width":1,"height":1})",
         "invalid value: integer `-1`, expected u64", " at line 1 column 30"},
        {R"({"id":1,"name":"a","parent":1.5,"type":"frame","width":1,"height":1})",
         "invalid type: floating point `1.5`, expected u64", " at line 1 column 31"},
        {R"([1,"a","frame",1,1])", "invalid type: sequence, expected struct Node", " at line 1 column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = read(c.text);
        ASSERT_FALSE(r.has_value());
        // An empty `where` means the refusal belongs at the end of the object. The whole message
        // is compared, so a change of position fails the test as well as a change of wording.
        EXPECT_EQ(r.error().text, c.message + (c.where.empty() ? at_end(c.text) : c.where));
    }

    // Accepted spellings of the boolean group's operation.
    for (std::string op : {R"("union")", R"({"union":null})", R"({"union":{}})"}) {
        // A variant without data may be a plain name, or a map with that name as its one key and
        // null or `{}` as its value. Any other payload, such as 1, is refused in the cases above.
        auto r = read(R"({"id":1,"name":"a","type":"booleanOp","op":)" + op + tail);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->as<BooleanOpKind>()->op, BoolOp::union_);
    }
}

// A layer in its written form is read in one pass; any other shape is read again by the general
// rule, which sets the kind's members aside. A member the layer doesn't know, put first, sends every
// layer down the general rule: both roads must give the same layer or the same refusal.
TEST(NodeCodec, WrittenFormReadsAsTheGeneralRuleReadsIt) {
    const std::string tail = R"(,"width":1,"height":1})";
    const std::string text_style = R"("style":{"font_family":"Inter","font_style":"Regular","font_size":12.0,)";
    // Gives the number 1 inside `depth` pairs of brackets: nested(3) is `[[[1]]]`.
    auto nested = [](int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
    PageKind guided;
    guided.guides = {Guide{true, 4}};
    // A text layer that carries the layer's own fills and guides as well, so the quick road has to
    // return from the kind's members to those of the layer.
    Node rich = node(KindBox<TextData>(TextData{}));
    rich.set_fills({Paint{}});
    rich.set_guides({Guide{false, 2}});
    // The list mixes texts that read with texts that don't. The test doesn't say which is which;
    // it demands agreement between the roads. The pairs with 125 and 126 brackets, or 123 and 124,
    // differ by one level, so a road that counts depth differently from the other shows up at the
    // limit.
    const std::vector<std::string> texts = {
        text_of(node(KindBox<PageKind>(guided))),
        text_of(node(StarKind{5, 0.25})),
        text_of(rich),
        text_of(node(KindBox<InstanceKind>(InstanceKind{12, {{"x", DocValue(Json(1.0))}}}))),
        // Unknown members after the tag are dropped, however deep, up to the nesting limit.
        R"({"id":1,"name":"a","type":"frame","extra":)" + nested(3) + tail,
        R"({"id":1,"name":"a","type":"frame","extra":)" + nested(125) + tail,
        R"({"id":1,"name":"a","type":"frame","extra":)" + nested(126) + tail,
        R"({"id":1,"name":"a","type":"instance","component":1,"props":{"p":)" + nested(123) + "}" + tail,
        R"({"id":1,"name":"a","type":"instance","component":1,"props":{"p":)" + nested(124) + "}" + tail,
        // Kind members before the tag, the tag as an index, twice, or unknown.
        R"({"id":1,"name":"a","count":5,"type":"polygon")" + tail,
        R"({"id":1,"name":"a","type":6,"count":5)" + tail,
        R"({"id":1,"name":"a","type":"polygon","count":5,"type":"polygon")" + tail,
        R"({"id":1,"name":"a","type":"hexagon")" + tail,
        // A kind member twice, missing, or refused; a layer member twice across the tag.
        R"({"id":1,"name":"a","type":"polygon","count":5,"count":6)" + tail,
        R"({"id":1,"name":"a","type":"polygon")" + tail,
        R"({"id":1,"name":"a","type":"polygon","count":"5")" + tail,
        R"({"id":1,"name":"a","type":"frame","name":"b")" + tail,
        R"({"id":1,"type":"frame","width":1})",
        // A page's guides given as the layer's, and a unit written `{}`.
        R"({"id":1,"name":"a","type":"page","guides":[{"vertical":true,"offset":1.0}])" + tail,
        R"({"id":1,"name":"a","type":"booleanOp","op":{"union":{}})" + tail,
        // Line height and letter spacing: the written form, and the forms only the general rule takes.
        R"({"id":1,"name":"a","type":"text",)" + text_style +
            R"("line_height":{"unit":"pixels","value":14},"letter_spacing":{"unit":"pixels","value":-0.5}})" + tail,
        R"({"id":1,"name":"a","type":"text",)" + text_style +
            R"("line_height":{"value":14,"unit":"pixels"},"letter_spacing":["percent",2]})" + tail,
        R"({"id":1,"name":"a","type":"text",)" + text_style +
            R"("line_height":{"unit":"auto","value":null},"letter_spacing":{"unit":1,"value":2}})" + tail,
        R"({"id":1,"name":"a","type":"text",)" + text_style + R"("line_height":{"unit":{"auto":{}}}})" + tail,
        R"({"id":1,"name":"a","type":"text",)" + text_style + R"("line_height":{"unit":"auto","value":3}})" + tail,
        R"({"id":1,"name":"a","type":"text",)" + text_style + R"("line_height":{"unit":"pixels"}})" + tail,
        R"({"id":1,"name":"a","type":"text",)" + text_style +
            R"("line_height":{"unit":"pixels","value":"14"}})" + tail,
        R"({"id":1,"name":"a","type":"text",)" + text_style +
            R"("letter_spacing":{"unit":"pixels","value":1,"value":2}})" + tail,
        R"({"id":1,"name":"a","type":"text",)" + text_style +
            R"("letter_spacing":{"unit":"pixels","value":1,"x":2}})" + tail,
    };
    // Cuts the message before its place. If there is none, find gives npos and the whole message
    // is kept.
    auto without_place = [](const std::string& e) { return e.substr(0, e.find(" at line ")); };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_EQ(text.front(), '{');
        // Replaces the opening brace by `{"unlisted":0,`, hence the check of the first character
        // above. The rest of the text moves 13 columns to the right, which is why the refusals can
        // be compared only without their places.
        const std::string general = R"({"unlisted":0,)" + text.substr(1);
        auto quick = read(text);
        auto slow = read(general);
        // The streamed part is evaluated only when the check fails, that is, when exactly one of
        // the two reads succeeded. It then takes the error from the other one, so error() isn't
        // called on a result that holds a layer.
        ASSERT_EQ(quick.has_value(), slow.has_value()) << (quick ? slow.error() : quick.error());
        if (quick) {
            EXPECT_EQ(*quick, *slow);
            // A third road for texts that read: the whole layer is buffered first and decoded from
            // the content, as happens to a value set aside. It must give the same layer as the
            // direct read.
            JsonReader r(text);
            auto content = r.buffer();
            ASSERT_TRUE(content);
            auto buffered = ValueCodec<Node>::read_content(*content, ReadCtx{});
            ASSERT_TRUE(buffered) << buffered.error();
            EXPECT_EQ(*quick, *buffered);
        } else {
            EXPECT_EQ(without_place(quick.error().text), without_place(slow.error().text));
        }
    }
}

TEST(NodeCodec, NodeMapIsKeyedByQuotedIdsInNumericOrder) {
    Document doc;
    // The layers go in as 10, then 9, and are expected as 9, then 10. The order is that of the
    // numbers; as quoted strings `"10"` would sort before `"9"`.
    doc_nodes_insert(doc.nodes, 10, NodeRef::make(node(FrameKind{}, 10, "ten")));
    doc_nodes_insert(doc.nodes, 9, NodeRef::make(node(GroupKind{}, 9, "nine")));
    std::string text;
    JsonSink s(text);
    json_text_node_map(s, doc.nodes);
    EXPECT_EQ(text, R"({"9":{"id":9,"name":"nine","type":"group","width":10.0,"height":20.0},)"
                    R"("10":{"id":10,"name":"ten","type":"frame","width":10.0,"height":20.0}})");

    JsonReader r(R"({"5":{"id":5,"name":"a","type":"frame","width":1,"height":1},)"
                 R"("5":{"id":5,"name":"b","type":"frame","width":1,"height":1}})");
    auto map = json_de_node_map_f(r);
    ASSERT_TRUE(map) << map.error();
    ASSERT_NE(doc_nodes_get(*map, 5), nullptr);
    // An id given twice is not refused in the map: the later layer replaces the earlier. This
    // differs from a repeated member within a layer, which is an error.
    EXPECT_EQ(doc_nodes_get(*map, 5)->name, "b");

    for (std::string bad : {R"({"x1":{}})", R"({5:{}})"}) {
        JsonReader b(bad);
        auto e = json_de_node_map_f(b);
        ASSERT_FALSE(e);
        // The second character tells the two bad keys apart: a digit where a quote is needed, or a
        // quote that opens a key that isn't a number.
        EXPECT_NE(e.error().text.find(bad[1] == '5' ? "key must be a string" : "expected key to be a number in quotes"),
                  std::string::npos)
            << e.error();
    }
}

TEST(NodeCodec, DevSnapshotsWriteTheirNodesInIdOrder) {
    DevSnapshots snaps;
    DevSnapshot twelve;
    twelve.nodes.push_back(NodeRef::make(node(FrameKind{}, 12, "f")));
    snaps[12] = Shared<DevSnapshot>::make(twelve);
    // An empty snapshot is kept and written with an empty `nodes` list. Leaving the list out would
    // make the text unreadable, since the member is required, as the refusals below show.
    snaps[3] = Shared<DevSnapshot>::make(DevSnapshot{});
    std::string text;
    JsonSink s(text);
    json_text_dev_snapshots(s, snaps);
    EXPECT_EQ(text, R"({"3":{"nodes":[]},"12":{"nodes":[{"id":12,"name":"f","type":"frame","width":10.0,"height":20.0}]}})");
    JsonReader r(text);
    auto back = json_de_dev_snapshots_f(r);
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->size(), 2u);
    // The snapshots are held through a shared handle, so both sides are compared by the records
    // they point to.
    EXPECT_EQ(*back->at(12), twelve);
    EXPECT_TRUE(back->at(3)->nodes.empty());

    // Records are refused where they close: in `{"3":[]}` and `{"3":{}}` that is column 7. A bad
    // key is refused at its first character that isn't a digit, the `a` in column 3.
    const std::pair<std::string, std::string> refusals[] = {
        {R"({"3":[]})", "invalid length 0, expected struct DevSnapshot with 1 element at line 1 column 7"},
        {R"({"3":{}})", "missing field `nodes` at line 1 column 7"},
        {R"({"ab":{"nodes":[]}})", "invalid value: expected key to be a number in quotes at line 1 column 3"},
    };
    for (const auto& [bad, message] : refusals) {
        JsonReader b(bad);
        auto e = json_de_dev_snapshots_f(b);
        ASSERT_FALSE(e) << bad;
        EXPECT_EQ(e.error().text, message);
    }
}

TEST(NodeCodec, KindStandingAloneReadsObjectsAndArraysByName) {
    // The parse result is dereferenced unchecked, so the texts given here must be well-formed
    // JSON; what is tested is the decoding of the kind from the tree.
    const auto tree = [](std::string_view text) { return ValueCodec<NodeKind>::read(*codec_parse_json(text), ReadCtx{}); };
    auto star = tree(R"(["star",5,0.25])");
    ASSERT_TRUE(star) << star.error();
    EXPECT_EQ(*doc_kind_get<StarKind>(*star), (StarKind{5, 0.25}));
    // The tag is found wherever it stands in the object. `count` is dropped, since a frame has no
    // members.
    auto frame = tree(R"({"count":3,"type":"frame"})");
    ASSERT_TRUE(frame) << frame.error();
    EXPECT_TRUE(doc_kind_is<FrameKind>(*frame));
    EXPECT_EQ(ValueCodec<NodeKind>::write(*star).dump(), R"({"count":5,"inner_ratio":0.25,"type":"star"})");

    // In the array form the lengths leave out the tag: `["star",5]` has length 1 against 2 wanted,
    // and `["polygon",3,4]` has 2 against 1. A tree also refuses the tag as an index, although a
    // layer read from text accepts one.
    const std::pair<std::string, std::string> refusals[] = {
        {R"(["star",5])", "invalid length 1, expected struct variant NodeKind::Star with 2 elements"},
        {R"(["frame",1])", "invalid length 1, expected 0 elements in sequence"},
        {R"(["polygon",3,4])", "invalid length 2, expected 1 element in sequence"},
        {R"({"type":1})", "invalid type: integer `1`, expected variant identifier"},
        {R"([])", "missing field `type`"},
        {R"("frame")", "invalid type: string \"frame\", expected internally tagged enum NodeKind"},
    };
    for (const auto& [text, message] : refusals) {
        auto r = tree(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().text, message);
    }
}

TEST(NodeCodec, FigValueHasTheTextsMembersOrderedByKey) {
    Node n = node(EllipseKind{}, 4, "o", 1.5, 2);
    n.opacity = 0.1f;
    n.parent = 2;
    auto v = codec_fig_value<ValueCodec<Node>>(n);
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(v->dump(), R"({"height":2.0,"id":4,"inner":0.0,"name":"o","opacity":0.1,"parent":2,"start":0.0,)"
                         R"("sweep":6.283185307179586,"type":"ellipse","width":1.5})");
    // This value form takes the double that the text `0.1` stands for. Widening the float directly
    // gives about 0.100000001490116, which would no longer match the number in the text.
    EXPECT_EQ((*v)["opacity"].get<double>(), 0.1);
    EXPECT_TRUE((*v)["id"].is_number_unsigned());
    // The engine's value form keeps the widened float.
    EXPECT_EQ(ValueCodec<Node>::write(n)["opacity"].get<double>(), static_cast<double>(0.1f));
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// An instance's property values are free values: read from a value tree they nest no deeper than a
// read from text may.
TEST(NodeCodec, InstancePropertyValuesKeepTheDepthLimitFromTrees) {
    // Starts from the written text of a real instance layer and swaps in its props, so the nesting
    // is the only thing that varies. Depth 0 gives the bare number, and each round wraps it in one
    // more array.
    auto with_prop = [](int depth) {
        Json v = Json(1.0);
        for (int i = 0; i < depth; ++i) v = Json::array({v});
        Json layer = json_parse(text_of(node(KindBox<InstanceKind>(InstanceKind{12, {}}))));
        layer["props"] = Json::object({{"deep", v}});
        return layer;
    };
    EXPECT_TRUE(ValueCodec<Node>::read(with_prop(20), ReadCtx{}));
    // A tree is already built, so no text reader has limited its depth. The decoder has to count
    // levels itself, and it must answer with an error instead of recursing a thousand levels.
    auto deep = ValueCodec<Node>::read(with_prop(1000), ReadCtx{});
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.error().text.find("recursion limit exceeded"), std::string::npos) << deep.error();
    std::string text = with_prop(0).dump();
    const std::string one = R"("deep":1.0)";
    // Puts the brackets into the text itself, in place of the number in the layer made with depth
    // 0, so this read meets the same depth without a tree in between.
    text.replace(text.find(one), one.size(), R"("deep":)" + std::string(1000, '[') + "1" + std::string(1000, ']'));
    auto from_text = read(text);
    ASSERT_FALSE(from_text);
    EXPECT_NE(from_text.error().text.find("recursion limit exceeded"), std::string::npos) << from_text.error();
}

// Layers read from text that repeat a paint list, a stroke, an effect list or their place in a layout share one record of it,
// read once: the values are those of a read of each layer alone, a text refused or too deep for the
// reader is read again for its error, a write to one layer's list leaves the others', and nothing is
// kept past the read.

// A rectangle in `colour`, stroked, dashed, blurred and placed apart from its frame's layout, as the
// writer writes it.
std::string shared_layer_text(NodeId id, Color colour) {
    // Just the id and the fill colour depend on the arguments. The strokes, stroke, effects and
    // child layout have the same text in every layer made here, so within one map they should all
    // end up sharing. Changing any of them per layer would break the address checks below.
    Node n;
    n.id = id;
    n.name = "L";
    n.kind = RectangleKind{};
    n.width = 10;
    n.height = 20;
    n.set_fills({doc_solid_paint(colour)});
    n.set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
    n.stroke_mut().dashes = {10, 5};
    n.set_effects({Effect{LayerBlur{}, true}});
    n.child_layout_mut().absolute = true;
    return json_text_node(n);
}

// A rectangle whose fills are given as their text.
std::string shared_fills_text(const std::string& fills) {
    // The fills are pasted in as they are, so a list that the reader refuses can be tried.
    // Everything around them is a valid layer.
    return R"({"id":1,"name":"L","type":"rectangle","width":10,"height":20,"fills":)" + fills + "}";
}

CodecResult<Node> shared_read_layer(const std::string& text, const ReadCtx& ctx) {
    // The reader works on the caller's string, which has to stay alive during the call. The
    // context is passed through, so the same text can be read under different settings.
    JsonReader r(text);
    return codec_text_read<ValueCodec<Node>>(r, ctx);
}

const Color kSharedRed{1, 0, 0, 1};
const Color kSharedBlue{0, 0, 1, 1};
// Its text differs from red's only past the bytes a kept text is first found by.
const Color kSharedFaintRed{1, 0, 0, 0.5f};
const Color kSharedColours[] = {kSharedRed, kSharedBlue, kSharedFaintRed};

TEST(SharedMembersRead, RepeatedTextsShareOneRecordDistinctOnesTheirOwn) {
    std::string map = "{";
    for (NodeId id = 2; id < 11; ++id)
        map += (id > 2 ? "," : "") + ("\"" + std::to_string(id) + "\":") + shared_layer_text(id, kSharedColours[(id - 2) % 3]);
    // The map holds layers 2 to 10, with the colours in turn: red for 2, 5 and 8, blue for 3, 6
    // and 9, faint red for 4, 7 and 10.
    map += "}";
    JsonReader r(map);
    auto nodes = json_de_node_map_f(r);
    ASSERT_TRUE(nodes) << nodes.error();
    const Node& red = *doc_nodes_get(*nodes, 2);
    const Node& blue = *doc_nodes_get(*nodes, 3);
    const Node& faint = *doc_nodes_get(*nodes, 4);
    for (NodeId id = 2; id < 11; ++id) {
        SCOPED_TRACE(id);
        const Node& n = *doc_nodes_get(*nodes, id);
        // Each as a read of the layer alone makes it.
        auto alone = shared_read_layer(shared_layer_text(id, kSharedColours[(id - 2) % 3]), ReadCtx{});
        ASSERT_TRUE(alone) << alone.error();
        EXPECT_EQ(n, *alone);
        // Finds the first layer of the same colour: for id 9, 2 + 7 % 3 = 3, which is blue.
        const Node& same = *doc_nodes_get(*nodes, 2 + (id - 2) % 3);
        // The addresses are compared, not the values, since equal lists read separately would also
        // compare equal. The fills are shared within a colour, and the other members, having one
        // text throughout, with the first red layer.
        EXPECT_EQ(&n.fills(), &same.fills());
        EXPECT_EQ(&n.strokes(), &red.strokes());
        EXPECT_EQ(&n.stroke(), &red.stroke());
        EXPECT_EQ(&n.effects(), &red.effects());
        EXPECT_EQ(&n.child_layout(), &red.child_layout());
    }
    // Lists with different texts need records of their own. Faint red is the hard case: it agrees
    // with red up to the alpha, so a lookup that trusted the beginning of the text alone would
    // hand out the wrong colour.
    for (const Node* other : {&blue, &faint}) {
        EXPECT_NE(&red.fills(), &other->fills());
        EXPECT_NE(red.fills(), other->fills());
    }
    EXPECT_EQ(faint.fills()[0], doc_solid_paint(kSharedFaintRed));
    ASSERT_EQ(red.fills().size(), 1u);
    EXPECT_EQ(red.fills()[0], doc_solid_paint(kSharedRed));
    EXPECT_EQ(blue.fills()[0], doc_solid_paint(kSharedBlue));
    EXPECT_EQ(red.stroke().dashes, (std::vector<double>{10, 5}));
    EXPECT_EQ(red.effects().size(), 1u);
}

TEST(SharedMembersRead, ATextRefusedOrTooDeepIsReadAgain) {
    // A list refused is refused each time, in its words, under either reader's settings.
    const std::pair<std::string, std::string> refused[] = {
        {R"([{"type":"solid"}])", "missing field `color`"},
        {R"([{"type":"solid","color":[1,0,0],"opacity":1e39}])", "expected f32"},
    };
    // Each list is read twice under each setting, and the default setting comes back after the
    // store's. A refusal remembered from an earlier read, or left over from the other setting,
    // would show as a success or as different words.
    for (const auto& [fills, words] : refused)
        for (const ReadCtx& ctx : {ReadCtx{}, kStoreRead, ReadCtx{}})
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(fills);
                auto e = shared_read_layer(shared_fills_text(fills), ctx);
                ASSERT_FALSE(e);
                EXPECT_NE(e.error().text.find(words), std::string::npos) << e.error();
            }
    // Beside layers whose lists are kept, in one map read.
    for (const auto& [fills, words] : refused) {
        SCOPED_TRACE(fills);
        std::string bad = shared_fills_text(fills);
        // The helper always writes id 1, which the first layer of the map already has, so the
        // refused layer becomes layer 3. The replaced piece `"id":1` is 6 characters long.
        bad.replace(bad.find("\"id\":1"), 6, "\"id\":3");
        const std::string map = "{\"1\":" + shared_layer_text(1, kSharedRed) + ",\"2\":" + shared_layer_text(2, kSharedRed) + ",\"3\":" + bad + "}";
        JsonReader r(map);
        auto e = json_de_node_map_f(r);
        ASSERT_FALSE(e);
        EXPECT_NE(e.error().text.find(words), std::string::npos) << e.error();
    }
    // Too deep for the reader left: refused as the read refuses it, not taken from what a shallower read kept.
    const std::string red = shared_layer_text(1, kSharedRed);
    // The first read shows that the text itself is good. The second reader is allowed 3 levels,
    // and the layer, its fills, a paint and the paint's colour make 4, so the refusal comes from
    // the depth alone.
    ASSERT_TRUE(shared_read_layer(red, ReadCtx{}));
    JsonReader shallow(red, 3);
    EXPECT_FALSE(codec_text_read<ValueCodec<Node>>(shallow, ReadCtx{}));
}

TEST(SharedMembersRead, AWriteToOneLayersListLeavesTheOthersAndNothingOutlivesItsRead) {
    // Reads three layers with consecutive ids, all of them red, as one map. Text and reader are
    // gone when the lambda returns, so the result has to stand on its own.
    const auto read_map = [](NodeId from) {
        std::string map = "{";
        for (NodeId id = from; id < from + 3; ++id)
            map += (id > from ? "," : "") + ("\"" + std::to_string(id) + "\":") + shared_layer_text(id, kSharedRed);
        map += "}";
        JsonReader r(map);
        return json_de_node_map_f(r);
    };
    auto first = read_map(2);
    ASSERT_TRUE(first) << first.error();
    // `a` is a copy of the layer and `b` a reference into the map. The copy still shares its
    // fills, which is asserted before the write; without that, the checks after it would hold
    // trivially.
    Node a = *doc_nodes_get(*first, 2);
    const Node& b = *doc_nodes_get(*first, 3);
    ASSERT_EQ(&a.fills(), &b.fills());
    // Asking for the list to write to has to give `a` a record of its own first. If it returned
    // the shared one, every layer holding it would turn blue.
    a.fills_mut()[0] = doc_solid_paint(kSharedBlue);
    EXPECT_EQ(b.fills()[0], doc_solid_paint(kSharedRed));
    EXPECT_EQ(a.fills()[0], doc_solid_paint(kSharedBlue));
    // The next read keeps nothing of the last one's: its records are its own, of the same values.
    auto second = read_map(10);
    ASSERT_TRUE(second) << second.error();
    const Node& c = *doc_nodes_get(*second, 10);
    // The first map is still alive here, so its record can't have been freed and its memory
    // reused. Different addresses therefore do mean different records, and the next check shows
    // that their values agree.
    EXPECT_NE(&c.fills(), &b.fills());
    EXPECT_EQ(c.fills(), b.fills());
    // One layer read alone keeps nothing either.
    auto alone = shared_read_layer(shared_layer_text(1, kSharedRed), ReadCtx{});
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->fills(), b.fills());
}

}  // namespace
}  // namespace zelto
