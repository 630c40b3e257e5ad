/*
 * Pins down the `view` group of the command catalogue: which rows it has, in which order, with
 * which titles and, for a sample of them, which argument help. The rows come from
 * `catalogue_group_rows` and are checked against `engine_command_lookup`, so the listed row and
 * the one found by id must agree. A last test runs a few of these commands on an engine and looks
 * at what they leave behind: an entry in the command log, but no undo step and nothing to repeat.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine_test_support.hpp"
#include "core/command_modules.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

// A mismatch here means that a row was added, dropped, renamed or moved. The group is wider than
// its name: it also holds window, preference, app, help and tool commands, and `edit.pickColor`.
TEST(ViewList, RowsInCatalogueOrder) {
    // Order matters, since entry `i` is compared with row `i`. The size is part of the type, so a
    // new row needs both an entry in its place and a higher number; without the higher number the
    // list does not compile.
    const std::array<std::pair<const char*, const char*>, 92> want = {{
        {"view.zoomIn", "Zoom in"},
        {"view.zoomOut", "Zoom out"},
        {"view.zoom100", "Zoom to 100%"},
        {"view.zoom50", "Zoom to 50%"},
        {"view.zoom200", "Zoom to 200%"},
        {"view.zoomFit", "Zoom to fit"},
        {"view.zoomSelection", "Zoom to selection"},
        {"view.set", "Set view"},
        {"view.zoomAt", "Zoom tool"},
        {"view.get", "Get view"},
        {"view.prevFrame", "Zoom to previous frame"},
        {"view.nextFrame", "Zoom to next frame"},
        {"view.prevPage", "Previous page"},
        {"view.nextPage", "Next page"},
        {"view.pixelGrid", "Pixel grid"},
        {"view.layoutGrids", "Layout grids"},
        {"view.rulers", "Rulers"},
        {"view.slices", "Slices"},
        {"view.comments", "Comments"},
        {"view.multiplayerCursors", "Multiplayer cursors"},
        {"view.pan", "Pan the view"},
        {"view.outlines", "Outlines"},
        {"view.outlinesSelection", "Outlines for selection"},
        {"view.outlinesHiddenLayers", "Include hidden layers in outlines"},
        {"view.outlinesObjectBounds", "Include object bounds in outlines"},
        {"view.maskOutlines", "Mask outlines"},
        {"view.pixelPreview", "Pixel preview"},
        {"view.frameOutlines", "Frame outlines"},
        {"view.proofSrgb", "Soft-proof sRGB"},
        {"view.snapGeometry", "Snap to geometry"},
        {"view.snapObjects", "Snap to objects"},
        {"view.snapPixel", "Snap to pixel grid"},
        {"view.toggleUi", "Show/Hide UI"},
        {"view.fullscreen", "Full screen"},
        {"view.layers", "Layers panel"},
        {"view.assets", "Assets panel"},
        {"view.design", "Design panel"},
        {"view.prototype", "Prototype panel"},
        {"view.designPrototype", "Switch between Design and Prototype"},
        {"view.devMode", "Dev Mode"},
        {"view.leftSidebar", "Show/Hide left sidebar"},
        {"view.panelWidths", "Reset panel widths"},
        {"window.new", "New window"},
        {"window.focus", "Bring window to front"},
        {"view.nextRegion", "Focus next region"},
        {"view.previousRegion", "Focus previous region"},
        {"view.contextMenu", "Show context menu"},
        {"view.themeLight", "Light theme"},
        {"view.themeDark", "Dark theme"},
        {"view.themeSystem", "Follow system theme"},
        {"pref.keepTool", "Keep tool selected after use"},
        {"pref.highlightHover", "Highlight layers on hover"},
        {"pref.renameDuplicates", "Rename duplicated layers"},
        {"pref.showDimensions", "Show dimensions on objects"},
        {"pref.numberKeysOpacity", "Use number keys for opacity"},
        {"pref.reduceMotion", "Reduce motion"},
        {"pref.nudge", "Nudge amount"},
        {"pref.userName", "Your name in comments"},
        {"pref.publishServer", "Server for online sharing"},
        {"pref.language", "Interface language"},
        {"pref.eulaAccept", "Accept Terms of Service and EULA"},
        {"app.preferences", "Preferences"},
        {"app.actions", "Actions"},
        {"app.quit", "Quit"},
        {"help.shortcuts", "Keyboard shortcuts"},
        {"help.about", "About Zelto"},
        {"help.eula", "Terms & EULA"},
        {"help.page", "Help page"},
        {"help.gettingStarted", "Getting started"},
        {"libraries.open", "Libraries"},
        {"tool.set", "Choose tool"},
        {"tool.place", "Place with the tool"},
        {"tool.pencilBrush", "Pencil brush"},
        {"tool.scaleAnchor", "Scale anchor"},
        {"tool.move", "Move"},
        {"tool.scale", "Scale"},
        {"tool.hand", "Hand"},
        {"tool.frame", "Frame"},
        {"tool.section", "Section"},
        {"tool.slice", "Slice"},
        {"tool.rectangle", "Rectangle"},
        {"tool.line", "Line"},
        {"tool.arrow", "Arrow"},
        {"tool.ellipse", "Ellipse"},
        {"tool.polygon", "Polygon"},
        {"tool.star", "Star"},
        {"tool.pen", "Pen"},
        {"tool.pencil", "Pencil"},
        {"tool.text", "Text"},
        {"tool.comment", "Comment"},
        {"tool.shapeBuilder", "Shape builder"},
        {"edit.pickColor", "Pick color"},
    }};
    const auto rows = catalogue_group_rows(CatalogueGroup::view);
    // Stops the test when the counts differ, because the loop indexes `want` by the row number and
    // would otherwise read past its end.
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, want[i].first) << i;
        EXPECT_EQ(rows[i].title, want[i].second) << i;
        // Holds for the whole group, including the preference rows: these commands change the
        // view, the settings or the window, and are not marked as changing the document.
        EXPECT_FALSE(rows[i].mutates) << rows[i].id;
        // Every row the catalogue finds is this row.
        const CommandSpec* found = engine_command_lookup(rows[i].id);
        // Must be an ASSERT, as the pointer is dereferenced right after it.
        ASSERT_NE(found, nullptr) << rows[i].id;
        EXPECT_EQ(found->title, rows[i].title);
        // Title and handler together show that the lookup leads to the same command. If another
        // row used the same id, the lookup could return that one, and a different handler would
        // give it away.
        EXPECT_EQ(found->handler, rows[i].handler);
    }
}

// The help is compared as exact text, spaces included: some rows put two spaces between the
// argument list and the explanation. A question mark after a name marks an argument that may be
// left out, and `{}` means that the command takes none.
TEST(ViewList, ArgumentHelpAsWritten) {
    struct Case {
        const char* id;
        const char* help;
    };
    // Only a sample of the rows, chosen by id, so the order here has no meaning. It covers rows
    // with no arguments, with optional and required ones, and with a list of allowed words.
    for (auto [id, help] : std::to_array<Case>({
             {"view.zoomIn", "{}"},
             {"view.rulers", "{on?}"},
             {"view.set", "{zoom?, cx?, cy? (page coordinate at the centre), vw?, vh? (viewport size)}"},
             {"view.multiplayerCursors", "{on?}  others' cursors in a live session"},
             {"view.pixelPreview", "{on?, scale? (1|2: rendered pixels per page pixel; turns it on)}"},
             {"window.focus", "{id}  a window id (control channel `window.list`)"},
             {"pref.userName", "{name (blank: the default, \"You\")}"},
             {"pref.eulaAccept", "{accepted?: bool}"},
             {"tool.set",
              "{tool: move|scale|hand|frame|section|slice|rectangle|line|arrow|ellipse|polygon|star|pen|pencil|text|"
              "comment|shapeBuilder}"},
             {"tool.scaleAnchor",
              "{anchor?: tl|t|tr|l|c|r|bl|b|br} (the point of the selection that stays put when the Scale tool "
              "scales; omit to read it)"},
             {"edit.pickColor", "{}"},
         })) {
        const CommandSpec* row = engine_command_lookup(id);
        // A misspelt id would give a null pointer, so the test ends here before the row is read.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->args_help, help) << id;
    }
}

// The five ids cover a view flag, a zoom, a preference, a panel and a tool, so the rule is not
// tied to one kind of handler. All of them run with empty arguments, which each must accept.
TEST(ViewList, ViewCommandsRecordNoHistory) {
    Document doc = new_empty_document("history");
    test::add_rect(doc, 0, 0, 10, 10);
    // The engine takes the document over, so the rectangle has to be added before this line.
    Engine e = engine_new_with_document(std::move(doc));
    for (const char* id : {"view.rulers", "view.zoomIn", "pref.keepTool", "view.layers", "tool.rectangle"})
        ASSERT_TRUE(e.execute(id, Json::object())) << id;
    // Building the document records no undo step either, so an empty list speaks for both the
    // setup and the five commands.
    EXPECT_TRUE(e.active_tab()->undo.empty());
    EXPECT_FALSE(e.last_command().has_value());  // nothing here is repeatable
    // The log counts all five, although none can be repeated or undone: it follows what was
    // executed, not what changed the document.
    EXPECT_EQ(engine_command_log(e).size(), 5u);
}

}  // namespace
}  // namespace zelto
