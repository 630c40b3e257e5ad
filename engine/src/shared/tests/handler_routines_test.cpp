/*
 * Tests small helper routines on their own, mostly without running commands: branch ids, snapshot
 * comparison, component roots, layout changes, file types, style ranges and the default text.
 * Inputs are built by hand, and the results are compared with fixed values. Several tests change
 * one thing at a time on shared data, so the order of their steps matters.
 */
#include "zelto/base/json.hpp"
#include "areas/versions/branch_routines.hpp"
#include "shared/component_roots.hpp"
#include "areas/dev/dev_routines.hpp"
#include "areas/files/file_routines.hpp"
#include "shared/layout_change.hpp"
#include "shared/tab_routines.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/text_routines.hpp"
#include "areas/vector/vector_routines.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "zelto/document/tree_edit.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace {

TEST(HandlerRoutines, BranchIdsCountUpPastTakenOnes) {
    DocTab tab;
    EXPECT_EQ(branch_new_id_at(tab, 0), "0");
    // The id is the number written in lowercase hexadecimal, without a prefix or padding.
    EXPECT_EQ(branch_new_id_at(tab, 1766230000000), "19b3b830180");
    tab.branches.push_back(BranchRecord{"3e8", "a", {}, nullptr, nullptr});
    tab.branches.push_back(BranchRecord{"3e9", "b", {}, nullptr, nullptr});
    // An id stored in decimal by an older build is a taken text like any other.
    tab.branches.push_back(BranchRecord{"1000", "c", {}, nullptr, nullptr});
    // 1000 is 3e8 in hexadecimal. That and 3e9 are taken, so counting up ends at 3ea.
    EXPECT_EQ(branch_new_id_at(tab, 1000), "3ea");
    EXPECT_EQ(branch_new_id_at(tab, 4096), "1001") << "4096 is 0x1000, taken";
    // The form without a number can't be compared with a fixed text, so only its presence is
    // checked.
    EXPECT_FALSE(branch_new_id(tab).empty());
    EXPECT_EQ(invalid_path_coordinates_error(), CmdError::message("path contains invalid coordinates"));
}

// A snapshot counts as changed when its tab now holds another document object. The comparison is
// by identity, not by content, so an equal copy is a change.
TEST(HandlerRoutines, SnapshotsOfChangedTabs) {
    Engine e = engine_new_with_document(doc_new_document("t"));
    DocTab& tab = e.tabs().at(0);
    TabSnapshot snap;
    snap.document = tab.document;
    snap.tab = tab.id;
    snap.page = tab.page;
    EXPECT_FALSE(tab_snapshot_changed(e.tabs(), snap));  // same shared document
    tab.document = doc_share(*tab.document);            // equal copy, other object
    EXPECT_TRUE(tab_snapshot_changed(e.tabs(), snap));
    // While the tab has a gesture in progress no change is reported, although the document still
    // differs from the one in the snapshot.
    tab.gesture = GestureSnapshot{"Move", {}, tab.document};
    EXPECT_FALSE(tab_snapshot_changed(e.tabs(), snap));
    // No open tab has this id, and a snapshot without its tab is not reported as changed.
    snap.tab = 999;
    EXPECT_FALSE(tab_snapshot_changed(e.tabs(), snap));
}

TEST(HandlerRoutines, OwnRootsAndLayoutChanges) {
    Document doc = doc_new_document("t");
    NodeId page = doc.pages.at(0);
    (void)doc_insert_node(doc, doc_node_new(10, ComponentSetKind{}, "set", 10, 10), page);
    (void)doc_insert_node(doc, doc_node_new(11, ComponentKind{}, "variant", 10, 10), 10);
    (void)doc_insert_node(doc, doc_node_new(12, ComponentKind{}, "solo", 10, 10), page);
    (void)doc_insert_node(doc, doc_node_new(13, InstanceKind{}, "inst", 10, 10), page);
    // A component set and a component standing alone are their own roots. A variant is not, as it
    // belongs to its set; an instance and an unknown id aren't either.
    EXPECT_TRUE(comp_is_own_root(doc, 10));
    EXPECT_FALSE(comp_is_own_root(doc, 11));
    EXPECT_TRUE(comp_is_own_root(doc, 12));
    EXPECT_FALSE(comp_is_own_root(doc, 13));
    EXPECT_FALSE(comp_is_own_root(doc, 99));

    // The copy starts out equal, then takes one edit after another: a new name doesn't affect
    // layout, a new width does.
    Document after = doc;
    EXPECT_FALSE(node_layout_relevant_change(doc, after, 12));
    (*doc_node_mut(after, 12))->name = "renamed";
    EXPECT_FALSE(node_layout_relevant_change(doc, after, 12));
    (*doc_node_mut(after, 12))->width = 11;
    EXPECT_TRUE(node_layout_relevant_change(doc, after, 12));
    // A node found in neither document counts as changed, so the answer for an unknown id is yes.
    EXPECT_TRUE(node_layout_relevant_change(doc, after, 99));
}

TEST(HandlerRoutines, RegularFilesAndTextStyleRanges) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(zelto::test::scratch_dir()) / "routines_files";
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before it is examined.
    std::ofstream(dir / "a.txt") << "x";
    // `create_symlink` throws if the name exists, so a link left in the directory has to go first.
    // Removing a missing path is no error.
    fs::remove(dir / "link");
    fs::create_symlink(dir / "a.txt", dir / "link");
    EXPECT_TRUE(path_is_regular_file(fs::directory_entry(dir / "a.txt")));
    // The link points to a regular file but doesn't count as one, so the check looks at the entry
    // itself and doesn't follow it.
    EXPECT_FALSE(path_is_regular_file(fs::directory_entry(dir / "link")));
    EXPECT_FALSE(path_is_regular_file(fs::directory_entry(dir)));

    TextStyle plain;
    TextStyle linked;
    linked.style_id = "S:1";
    // A range without a linked style gives no entry; a linked one gives an array of start, end and
    // style id.
    EXPECT_EQ(dev_text_style_range({0, 3, &plain}), std::nullopt);
    EXPECT_EQ(dev_text_style_range({2, 5, &linked}), (Json::array({2u, 5u, "S:1"})));
}

// Pins the starting values of a new text, so that a changed default shows up here.
TEST(HandlerRoutines, DefaultTextBody) {
    const TextData t = text_data_default();
    const TextStyle& s = t.style;
    EXPECT_EQ(s.font_family, "Inter");
    EXPECT_EQ(s.font_style, "Regular");
    EXPECT_EQ(s.font_size, 12);
    EXPECT_TRUE(std::holds_alternative<LineHeightAuto>(s.line_height));
    // This has to be an `ASSERT`, because `std::get` on the next line throws if the variant holds
    // another type.
    ASSERT_TRUE(std::holds_alternative<LetterSpacingPercent>(s.letter_spacing));
    EXPECT_EQ(std::get<LetterSpacingPercent>(s.letter_spacing).value, 0);
    EXPECT_EQ(s.decoration, TextDecoration::none);
    EXPECT_EQ(s.case_, TextCase::original);
    // One check covers four optional fields: a value in any of them makes it fail.
    EXPECT_FALSE(s.decoration_look || s.fills || s.link || s.style_id);
    EXPECT_TRUE(s.variations.empty());

    EXPECT_TRUE(t.characters.empty() && t.runs.empty() && t.paragraphs.empty() && t.features.empty());
    EXPECT_EQ(t.paragraph_spacing, 0);
    EXPECT_EQ(t.paragraph_indent, 0);
    EXPECT_EQ(t.list_spacing, 0);
    EXPECT_FALSE(t.path);
    EXPECT_EQ(t.max_lines, 0u);
    EXPECT_FALSE(t.hanging_punctuation || t.hanging_list);
    EXPECT_EQ(t.leading_trim, LeadingTrim::none);
    EXPECT_EQ(t.align_v, TextAlignV::top);
    EXPECT_EQ(t.align_h, TextAlignH::left);
    EXPECT_EQ(t.list, ListKind::none);
    EXPECT_EQ(t.auto_resize, AutoResize::widthAndHeight);
}

}  // namespace
}  // namespace zelto
