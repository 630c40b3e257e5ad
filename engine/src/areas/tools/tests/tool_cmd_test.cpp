/*
 * Runs the tool commands through `Engine::execute` and checks three things: the JSON or error text
 * that comes back, the engine's tool state, and what happened to the active tab's document,
 * selection and undo stack. Choosing a tool changes tool state and may end an edit or a drag;
 * `tool.place` first chooses the tool if one is named, then makes a layer as a click would. That
 * order shows in the refusals, where a failed place can still leave a new tool chosen. Tests write
 * to `engine_tools` and `engine_live` directly when they need a state the commands would not give
 * them.
 */
#include <gtest/gtest.h>

#include <array>

#include "areas/tools/tool.hpp"
#include "zelto/base/ascii.hpp"
#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::error_text;

// Holds helpers only. Each test builds its own engine, so no tool choice or document carries over
// from one test to the next.
class ToolCommands : public ::testing::Test {
protected:
    // The view centre is set to (500, 300) because `tool.place` falls back to it when it gets no
    // complete point. The expected boxes around that centre depend on these two numbers.
    static Engine engine_with_doc() {
        Engine e = engine_new_with_document(new_empty_document("tools"));
        e.active_tab()->viewport.cx = 500;
        e.active_tab()->viewport.cy = 300;
        return e;
    }
    // Dereferences both the active tab and the bounds without a check, so the engine must have a
    // document open and `id` must be a layer in it.
    static Rect box_of(const Engine& e, NodeId id) { return *doc_node_world_bounds(*e.active_tab()->document, id); }
};

TEST_F(ToolCommands, PerToolCommandsChooseTheirTool) {
    Engine e = engine_with_doc();
    // The position in this list is the tool's id as well as its index in `kToolNames`, so the
    // order matters: a command put in the middle shifts every later expectation. `edit.pickColor`
    // stands at 16, the eyedropper, although its name lacks the `tool.` prefix.
    const std::array<const char*, 18> ids = {
        "tool.move",    "tool.scale",   "tool.hand",     "tool.frame",    "tool.section", "tool.slice",
        "tool.rectangle", "tool.line",  "tool.arrow",    "tool.ellipse",  "tool.polygon", "tool.star",
        "tool.pen",     "tool.pencil",  "tool.text",     "tool.comment",  "edit.pickColor", "tool.shapeBuilder"};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto r = e.execute(ids[i], Json::object());
        ASSERT_TRUE(r) << ids[i] << ": " << error_text(r);
        EXPECT_EQ((*r)["tool"], std::string(kToolNames[i])) << ids[i];
        EXPECT_EQ(e.tools().active, i);
    }
    // Eighteen choices in a row leave no undo step, since choosing a tool is not an edit of the
    // document.
    EXPECT_TRUE(e.active_tab()->undo.empty());
}

TEST_F(ToolCommands, SetByNameIgnoringCase) {
    Engine e;  // choosing a tool needs no document
    auto rect = e.execute("tool.set", args_of({{"tool", "Rectangle"}}));
    ASSERT_TRUE(rect);
    EXPECT_TRUE(json_strict_eq(*rect, json_parse(R"({"tool": "rectangle"})")));
    EXPECT_EQ(e.tools().active, 6);
    ASSERT_TRUE(e.execute("tool.set", args_of({{"tool", "EYEDROPPER"}})));
    EXPECT_EQ(e.tools().active, 16);
    ASSERT_TRUE(e.execute("tool.set", args_of({{"tool", "shapebuilder"}})));
    EXPECT_EQ(e.tools().active, 17);

    // Case is ignored but spaces are not trimmed: the trailing space makes the name unknown, and
    // the message quotes it as given.
    EXPECT_EQ(error_text(e.execute("tool.set", args_of({{"tool", "rectangle "}}))),
              "invalid parameters for `tool.set`: unknown tool `rectangle `");
    // 6 is the id of the rectangle tool, yet a number is refused: the argument takes names only.
    EXPECT_EQ(error_text(e.execute("tool.set", args_of({{"tool", 6}}))),
              "invalid parameters for `tool.set`: `tool` must be a string");
    EXPECT_EQ(error_text(e.execute("tool.set", Json::object())),
              "invalid parameters for `tool.set`: `tool` must be a string");
    EXPECT_EQ(error_text(e.execute("tool.set", args_of({{"tool", Json::array()}}))),
              "invalid parameters for `tool.set`: `tool` must be a string");
    // None of the four refused calls touched the choice made last.
    EXPECT_EQ(e.tools().active, 17);
}

TEST_F(ToolCommands, RefusedWhileTheDocumentCannotBeEdited) {
    Engine e = engine_with_doc();
    LiveSession s;
    s.tab = e.active_tab()->id;
    s.view_only = true;
    engine_live(e).sessions[1] = std::move(s);
    const std::string view_only = "View only: the link you joined with lets you see this file, not change it";
    EXPECT_EQ(error_text(e.execute("tool.frame", Json::object())),
              "command `tool.frame` is not available right now: " + view_only);
    // The refusal names the chosen tool's own command, not the one that was run: `edit.pickColor`
    // is reported as `tool.eyedropper`, and below `tool.set` with "Pen" as `tool.pen`.
    EXPECT_EQ(error_text(e.execute("edit.pickColor", Json::object())),
              "command `tool.eyedropper` is not available right now: " + view_only);
    EXPECT_EQ(error_text(e.execute("tool.set", args_of({{"tool", "Pen"}}))),
              "command `tool.pen` is not available right now: " + view_only);
    EXPECT_EQ(e.tools().active, 0);
    // Hand and Move can still be chosen in a view-only session.
    EXPECT_TRUE(e.execute("tool.hand", Json::object()));
    EXPECT_TRUE(e.execute("tool.move", Json::object()));

    engine_live(e).sessions[1].kind = LiveSessionKind::onlineFile;
    // View-only is cleared so that publishing is the one reason left to refuse, and its message is
    // the one that comes back.
    engine_live(e).sessions[1].view_only = false;
    engine_live(e).sessions[1].publishing = true;
    EXPECT_EQ(error_text(e.execute("tool.scale", Json::object())),
              "command `tool.scale` is not available right now: The file is being published: you can edit it "
              "again once it is on the server");
}

TEST_F(ToolCommands, PlaceCentresTheClickLayer) {
    struct Case {
        const char* tool;
        Json at;
        Rect want;
    };
    // The click point is the centre of the new layer. A section is 400 by 300, so a click at (0,
    // 0) gives -200..200 by -150..150. A line is 100 wide and has no height, and its x given as
    // the string "10" is read as a number: 10 - 50 = -40 to 10 + 50 = 60, at y 20.
    for (const Case& c : std::vector<Case>{
             {"rectangle", Json::object(), Rect{450, 250, 550, 350}},
             {"rectangle", args_of({{"x", 0}, {"y", 0}}), Rect{-50, -50, 50, 50}},
             {"rectangle", args_of({{"x", 0}}), Rect{450, 250, 550, 350}},  // only x: the view centre
             {"section", args_of({{"x", 0}, {"y", 0}}), Rect{-200, -150, 200, 150}},
             {"line", args_of({{"x", "10"}, {"y", 20}}), Rect{-40, 20, 60, 20}},
         }) {
        Engine e = engine_with_doc();
        Json args = c.at;
        args["tool"] = c.tool;
        auto r = e.execute("tool.place", args);
        ASSERT_TRUE(r) << c.tool << ": " << error_text(r);
        ASSERT_EQ((*r)["ids"].size(), 1u);
        const NodeId id = (*r)["ids"][0].get<NodeId>();
        EXPECT_EQ(e.active_tab()->selection, std::vector<NodeId>{id});
        EXPECT_EQ(box_of(e, id), c.want) << c.tool << " " << c.at.dump();
        // A click: one undo step named after the tool, no drag left, and the Move tool back.
        EXPECT_FALSE(tool_state_busy(e.tools()));
        EXPECT_FALSE(e.active_tab()->gesture.has_value());
        EXPECT_EQ(e.tools().active, tool_kind::Move) << c.tool;
        ASSERT_EQ(e.active_tab()->undo.size(), 1u);
        // The undo label is capitalised ("Rectangle"), so it is lowered before it is compared with
        // the tool's name.
        EXPECT_EQ(ascii_lower(e.active_tab()->undo[0].label), c.tool);
    }
}

TEST_F(ToolCommands, PlaceWithTheCurrentTool) {
    Engine e = engine_with_doc();
    // Set directly, and no `tool` argument follows, so the place has to use the tool that is
    // already active.
    engine_tools(e).active = 9;  // ellipse
    auto r = e.execute("tool.place", args_of({{"x", 100}, {"y", 100}}));
    ASSERT_TRUE(r) << error_text(r);
    EXPECT_EQ(box_of(e, (*r)["ids"][0].get<NodeId>()), (Rect{50, 50, 150, 150}));
    // The bounds alone would also fit a rectangle of the same size, so the kind is checked too.
    EXPECT_TRUE(doc_node(*e.active_tab()->document, (*r)["ids"][0].get<NodeId>())->is<EllipseKind>());
    EXPECT_EQ(e.active_tab()->undo.back().label, "Ellipse");
}

TEST_F(ToolCommands, PlaceRefusals) {
    Engine e = engine_with_doc();
    // Move is chosen, then placing fails; the move tool stays chosen.
    engine_tools(e).active = 6;
    EXPECT_EQ(error_text(e.execute("tool.place", args_of({{"tool", "move"}}))),
              "command `tool.place` is not available right now: choose a shape or frame tool first");
    // The active tool was 6 before the call, so 0 shows that the choice took effect before the
    // placing was refused.
    EXPECT_EQ(e.tools().active, 0);
    for (const char* tool : {"pen", "text", "hand", "comment", "pencil", "shapeBuilder", "eyedropper", "scale"})
        EXPECT_EQ(error_text(e.execute("tool.place", args_of({{"tool", tool}}))),
                  "command `tool.place` is not available right now: choose a shape or frame tool first")
            << tool;
    EXPECT_EQ(error_text(e.execute("tool.place", args_of({{"tool", "blob"}}))),
              "invalid parameters for `tool.place`: unknown tool `blob`");

    // A tool that can place is active again, so the open drag is the only thing left to refuse. No
    // `tool` is passed, because choosing one would end the drag first.
    engine_tools(e).active = 6;
    engine_tools(e).drag = drag::Pan{};
    EXPECT_EQ(error_text(e.execute("tool.place", Json::object())),
              "command `tool.place` is not available right now: finish the drag first");
    engine_tools(e).drag = DragState{};

    Engine none;
    // The tool is chosen before the document is looked for, which is why this error comes with a
    // changed tool.
    EXPECT_EQ(error_text(none.execute("tool.place", args_of({{"tool", "frame"}}))), "no open document");
    EXPECT_EQ(none.tools().active, 3);  // the choice stays

    // A view-only session refuses the choice itself.
    LiveSession s;
    s.tab = e.active_tab()->id;
    s.view_only = true;
    engine_live(e).sessions[4] = std::move(s);
    EXPECT_EQ(error_text(e.execute("tool.place", args_of({{"tool", "star"}}))),
              "command `tool.star` is not available right now: View only: the link you joined with lets you see "
              "this file, not change it");
    // Checked once at the end for all the refusals above: none left an undo step or a layer on the
    // page.
    EXPECT_TRUE(e.active_tab()->undo.empty());
    EXPECT_TRUE(doc_node(*e.active_tab()->document, e.active_tab()->page)->children.empty());
}

TEST_F(ToolCommands, PlaceFailuresPutTheDocumentBack) {
    Engine e = engine_with_doc();
    // Chosen before the preview is set, so the place below needs no choice and fails at the press
    // itself.
    ASSERT_TRUE(e.execute("tool.rectangle", Json::object()));
    DocTab& tab = *e.active_tab();
    const DocPtr before = tab.document;
    // A version preview refuses the press's gesture.
    tab.version_preview = VersionPreview{};
    // The message names `Rectangle`, the label of the gesture that could not begin, rather than
    // `tool.place`.
    EXPECT_EQ(error_text(e.execute("tool.place", Json::object())),
              "command `Rectangle` is not available right now: you're viewing an earlier version: restore it or go "
              "back to the current version to edit");
    EXPECT_FALSE(tab.gesture.has_value());
    EXPECT_FALSE(tool_state_busy(e.tools()));
    EXPECT_EQ(tab.document, before);
    EXPECT_TRUE(tab.undo.empty());
    // The tool goes back to Move only after a click that made a layer; after this failure the
    // rectangle tool stays active.
    EXPECT_EQ(e.tools().active, 6);
}

TEST_F(ToolCommands, ScaleAnchor) {
    Engine e;
    // Without an `anchor` argument the command only reads, and a new engine answers top left.
    auto read = e.execute("tool.scaleAnchor", Json::object());
    ASSERT_TRUE(read);
    EXPECT_TRUE(json_strict_eq(*read, json_parse(R"({"anchor": "tl"})")));
    auto br = e.execute("tool.scaleAnchor", args_of({{"anchor", "  BR "}}));
    ASSERT_TRUE(br);
    EXPECT_TRUE(json_strict_eq(*br, json_parse(R"({"anchor": "br"})")));
    // The anchor is stored as column then row, each 0 to 2: "br" is {2, 2}, "t" is {1, 0} and "l"
    // is {0, 1}. Swapping the two would turn "t" into "l".
    EXPECT_EQ(e.tools().scale_anchor, (std::array<std::uint8_t, 2>{2, 2}));
    ASSERT_TRUE(e.execute("tool.scaleAnchor", args_of({{"anchor", "t"}})));
    EXPECT_EQ(e.tools().scale_anchor, (std::array<std::uint8_t, 2>{1, 0}));
    ASSERT_TRUE(e.execute("tool.scaleAnchor", args_of({{"anchor", "l"}})));
    EXPECT_EQ(e.tools().scale_anchor, (std::array<std::uint8_t, 2>{0, 1}));

    // Spaces and case are forgiven when matching, as "  BR " showed, but the error quotes the
    // argument untrimmed.
    EXPECT_EQ(error_text(e.execute("tool.scaleAnchor", args_of({{"anchor", " middle "}}))),
              "invalid parameters for `tool.scaleAnchor`: unknown anchor ` middle `");
    EXPECT_EQ(e.tools().scale_anchor, (std::array<std::uint8_t, 2>{0, 1}));

    // Values above 2 read as 2.
    engine_tools(e).scale_anchor = {7, 9};
    EXPECT_EQ((*e.execute("tool.scaleAnchor", Json::object()))["anchor"], "br");

    // A stored anchor redraws the canvas of the open tab.
    Engine d = engine_with_doc();
    // A second engine is needed here because `e` has no tab, and so no revision to watch.
    const auto rev = d.active_tab()->revision;
    ASSERT_TRUE(d.execute("tool.scaleAnchor", args_of({{"anchor", "c"}})));
    EXPECT_GE(d.active_tab()->revision, rev + 2);  // its own bump and the executor's
}

TEST_F(ToolCommands, PencilBrushThroughTheCatalogue) {
    Engine e;
    auto read = e.execute("tool.pencilBrush", Json::object());
    ASSERT_TRUE(read) << error_text(read);
    EXPECT_TRUE(json_strict_eq(*read, json_parse(R"({"brush": null})")));
    ASSERT_TRUE(e.execute("tool.pencilBrush", args_of({{"preset", "dots"}})));
    ASSERT_TRUE(e.tools().pencil_brush.has_value());
    EXPECT_EQ(e.tools().pencil_brush->preset, "dots");
    // An explicit null clears the brush, while leaving `preset` out, as in the first call, only
    // reads it.
    ASSERT_TRUE(e.execute("tool.pencilBrush", args_of({{"preset", nullptr}})));
    EXPECT_FALSE(e.tools().pencil_brush.has_value());
}

TEST(ToolCommandsWhileEditing, ChoosingKeepsOrEndsTheEditsPlacingMakesALayer) {
    Document doc = new_empty_document("plain");
    const NodeId vec = *doc_create_node(doc, doc.pages.front(), VectorKind{}, "Vector", 0, 0, 10, 10);
    TextData chars;
    chars.characters = "T";  // an empty text would go when its edit ends
    const NodeId text = *doc_create_node(doc, doc.pages.front(), chars, "Text", 0, 0, 10, 10);
    Engine e = engine_new_with_document(std::move(doc));
    DocTab& tab = *e.active_tab();
    tab.vector_edit = VectorEditSession{};
    tab.vector_edit->node = vec;
    tab.text_edit = TextEditState{};
    tab.text_edit->node = text;
    // An open drag, so that choosing the hand also has something to end.
    engine_tools(e).drag = drag::Pan{};
    ASSERT_TRUE(e.execute("tool.hand", Json::object()));
    EXPECT_TRUE(tab.vector_edit.has_value());  // move, scale and hand keep vector editing
    EXPECT_FALSE(tool_state_busy(e.tools()));
    EXPECT_FALSE(tab.text_edit.has_value());
    // Choosing the hand ended the text edit, so it is opened again to see whether the text tool
    // keeps it.
    tab.text_edit = TextEditState{};
    tab.text_edit->node = text;
    ASSERT_TRUE(e.execute("tool.text", Json::object()));
    EXPECT_FALSE(tab.vector_edit.has_value());
    EXPECT_TRUE(tab.text_edit.has_value());  // the text tool keeps text editing
    EXPECT_EQ(e.tools().active, 14);

    auto placed = e.execute("tool.place", args_of({{"tool", "rectangle"}, {"x", 300}, {"y", 300}}));
    ASSERT_TRUE(placed) << error_text(placed);
    EXPECT_FALSE(tab.text_edit.has_value());  // the rectangle tool ended the text edit
    // The vector, the text and the new rectangle. The text survives the end of its edit because it
    // has a character.
    EXPECT_EQ(doc_node(*tab.document, tab.page)->children.size(), 3u);
    EXPECT_EQ(e.tools().active, 0);  // back to Move after the click
    // The anchor is the engine's own state, unknown names refused.
    EXPECT_EQ((*e.execute("tool.scaleAnchor", Json::object()))["anchor"], "tl");
    EXPECT_EQ((*e.execute("tool.scaleAnchor", args_of({{"anchor", "r"}})))["anchor"], "r");
    EXPECT_EQ(error_text(e.execute("tool.scaleAnchor", args_of({{"anchor", "top"}}))),
              "invalid parameters for `tool.scaleAnchor`: unknown anchor `top`");
    // So is the pencil brush.
    ASSERT_TRUE(e.execute("tool.pencilBrush", args_of({{"preset", "ink"}})));
    EXPECT_EQ(e.tools().pencil_brush->preset, "ink");
}

}  // namespace
}  // namespace zelto
