// The Design tab's rows that depend on the document around a selection: the page section's counts and
// background, content inside instances and frame-like selections, the section and status rows, and the
// variable-mode rows with the commands they send.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "panels/right/design/design_tab_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/var_modes.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/ui_engine.hpp"

namespace zelto::shell {
namespace {

using test::DesignTab;

// Sets up the document around a selection, such as libraries, pages, sections, instances and
// variable collections, and checks the rows that result. An import record ties a library item to
// its local copy by the local id, and the counts, the style test and the mode collections all look
// through those records. Mode rows go one step further: a collection entry and a selection give
// the text to show, the same entry gives the command to send, and the last test runs that command
// through the engine and reads the row again.
TEST_F(DesignTab, PageSectionCountsAndBackground) {
    auto variable = [](std::string id) {
        Variable v;
        v.id = std::move(id);
        return v;
    };
    Variables& vars = d().variables.mut();
    vars.variables.push_back(variable("v1"));
    vars.variables.push_back(variable("v2"));
    Libraries& libs = doc_libraries_make_mut(d());
    // The third field is the id of the local copy. v1 and v2 are both in the document, yet with
    // records naming them neither counts as local; v3 has no record and brings the count to 1.
    libs.variables.push_back(ImportedRecord{"lib", "k1", "v1", 1});
    libs.variables.push_back(ImportedRecord{"lib", "k2", "v2", 1});
    EXPECT_EQ(local_variable_count(doc()), 0u);
    d().variables.mut().variables.push_back(variable("v3"));
    EXPECT_EQ(local_variable_count(doc()), 1u);

    EXPECT_FALSE(has_own_style(doc()));
    Style style;
    style.id = "s1";
    d().styles.mut().push_back(style);
    EXPECT_TRUE(has_own_style(doc()));
    // The style itself stays in the document; a record with its id is enough to stop it counting
    // as the document's own.
    doc_libraries_make_mut(d()).styles.push_back(ImportedRecord{"lib", "k", "s1", 1});
    EXPECT_FALSE(has_own_style(doc())) << "every style is imported";

    struct Case {
        const char* typed;
        std::optional<std::string> sent;
    };
    // The command colour gains a leading # and upper-case digits, and an alpha pair is kept:
    // "ff000080" becomes "#FF000080". Text that is not a colour sends nothing.
    for (const Case& c : {Case{"FF0000", "#FF0000"}, Case{"ff000080", "#FF000080"}, Case{"xyz", std::nullopt}})
        EXPECT_EQ(page_background_command_color(c.typed), c.sent) << c.typed;
    // A page that does not exist still gives a usable opaque colour; the red part is 245/255,
    // hence the float comparison.
    const Color missing = page_background(doc(), 999999);
    EXPECT_FLOAT_EQ(missing.r, 0.9607843f);
    EXPECT_EQ(missing.a, 1);
}

TEST_F(DesignTab, InstanceContentAndFrameLikeTests) {
    const NodeId inst = make(InstanceKind{});
    const NodeId inside = make(RectangleKind{}, inst);
    const NodeId free = make(RectangleKind{});
    // One layer inside an instance is enough to fail the whole selection, wherever it stands in
    // the list.
    const NodeId a[] = {free, inside};
    EXPECT_FALSE(selection_free_of_instance_content(doc(), a));
    const NodeId b[] = {free, inst};
    EXPECT_TRUE(selection_free_of_instance_content(doc(), b)) << "the instance itself is not inside one";
    // Layers of one parent share the answer; each parent gives its own.
    const NodeId sibling = make(RectangleKind{}, inst);
    // Two page layers come first and two instance children follow, so an answer remembered for the
    // page must not be carried over to the next parent.
    const NodeId c[] = {free, make(RectangleKind{}), sibling, inside};
    EXPECT_FALSE(selection_free_of_instance_content(doc(), c));
    const NodeId frame = make(FrameKind{});
    const NodeId d[] = {make(RectangleKind{}, frame), make(RectangleKind{}, frame), free, inst};
    EXPECT_TRUE(selection_free_of_instance_content(doc(), d));
    // An instance counts as frame-like, while a missing id does not.
    const NodeId frames[] = {make(FrameKind{}), inst};
    EXPECT_TRUE(all_frame_like(doc(), frames));
    const NodeId with_missing[] = {frames[0], 999999};
    EXPECT_FALSE(all_frame_like(doc(), with_missing));
}

TEST_F(DesignTab, SectionAndStatusRows) {
    const NodeId s1 = make(SectionKind{}), s2 = make(SectionKind{});
    const NodeId top = make(FrameKind{});
    const NodeId nested = make(FrameKind{}, top);
    const NodeId in_section = make(FrameKind{}, s1);
    const NodeId inst = make(InstanceKind{});
    const NodeId text = make(TextData{});
    struct Case {
        std::vector<NodeId> ids;
        bool shown, sections;
    };
    // The rows appear when every layer is a section, or a frame placed directly on the page or in
    // a section. One nested frame, instance, text or missing id hides them all. An empty selection
    // gives false for both flags, although "all sections" would hold trivially for no layers.
    const Case cases[] = {
        {{s1, s2}, true, true},     {{top}, true, false},      {{nested}, false, false},
        {{in_section}, true, false}, {{s1, top}, true, false}, {{top, inst}, false, false},
        {{text}, false, false},     {{s1, 999999}, false, false}, {{}, false, false},
    };
    for (const Case& c : cases) {
        const SectionPropsRows r = section_props_rows(doc(), c.ids);
        // The first id is printed to tell cases of equal size apart, and the empty case needs the
        // guard because it has no first id.
        EXPECT_EQ(r.shown, c.shown) << c.ids.size() << " " << (c.ids.empty() ? 0 : c.ids[0]);
        EXPECT_EQ(r.all_sections, c.sections) << c.ids.size();
    }
    const NodeId both[] = {top, in_section};
    edit(top).set_dev_note("moved");
    edit(in_section).set_dev_note("moved");
    EXPECT_EQ(section_props_rows(doc(), both).last_change, "moved");
    edit(in_section).set_dev_note("");
    // An empty note beside "moved" is a difference, so no last change is shown.
    EXPECT_EQ(section_props_rows(doc(), both).last_change, std::nullopt);
    // Only top gets the status and the change flag; in_section is left alone, so one layer is
    // enough to bring up the change row.
    edit(top).dev_status = DevStatus::readyForDev;
    edit(top).dev_changed = true;
    EXPECT_TRUE(section_props_rows(doc(), both).change_row);
}

TEST_F(DesignTab, VariableModeRowsAndTheirCommands) {
    Variables& vars = d().variables.mut();
    // The mode order matters: the first mode, Light, is what a layer falls back to when nothing
    // pins another.
    vars.collections.push_back(Collection{"c1", "Theme", {Mode{"m1", "Light"}, Mode{"m2", "Dark"}}, std::nullopt});
    vars.collections.push_back(Collection{"c2", "Single", {Mode{"s1", "Only"}}, std::nullopt});
    vars.collections.push_back(Collection{"c3", "Copied", {Mode{"k1", "A"}, Mode{"k2", "B"}}, std::nullopt});
    Libraries& libs = doc_libraries_make_mut(d());
    libs.collections.push_back(ImportedRecord{"lib1", "key3", "c3", 1});
    libs.enabled.push_back(LibraryLink{"lib1", "Brand", "/libs/brand.zelto", 1});
    // A copy recorded twice is listed once; a copied collection of one mode is not listed.
    libs.collections.push_back(ImportedRecord{"lib1", "key3b", "c3", 1});
    vars.collections.push_back(Collection{"c4", "Copied single", {Mode{"q1", "Q"}}, std::nullopt});
    libs.collections.push_back(ImportedRecord{"lib1", "key4", "c4", 1});
    const auto entries = var_mode_collections(doc());
    ASSERT_EQ(entries.size(), 2u) << "a one-mode collection is not listed";
    EXPECT_EQ(entries[0].collection->id, "c1");
    EXPECT_EQ(entries[1].library_name, "Brand");
    // The library's name comes from its link, but the entry has no key here, and the key decides
    // below which command is sent.
    EXPECT_EQ(entries[1].collection_key, std::nullopt);

    const NodeId outer = make(FrameKind{});
    edit(outer).var_modes_mut()["c1"] = "m2";
    const NodeId inner = make(FrameKind{}, outer);
    const NodeId top = make(FrameKind{});
    auto row = [&](std::vector<NodeId> ids) {
        // Inherited modes are read from the parent of the first id only, and a layer on the page
        // has none. The list must therefore start with an existing layer.
        std::optional<ModeChoices> inherited;
        if (const Node* n = doc_node(doc(), ids[0]); n->parent) inherited = doc_node_var_modes(doc(), *n->parent);
        return variable_mode_row(doc(), ids, entries[0], inherited);
    };
    EXPECT_EQ(row({inner}).text, "Auto (Dark)") << "inherits the parent's pin";
    EXPECT_EQ(row({top}).text, "Auto (Light)") << "the first mode on a page";
    // A pinned frame beside one on Auto is mixed, even though each has a definite mode in effect.
    EXPECT_EQ(row({outer, top}).state, VariableModeState::Mixed);
    edit(top).var_modes_mut()["c1"] = "m2";
    const VariableModeRow pinned = row({outer, top});
    EXPECT_EQ(pinned.state, VariableModeState::Pinned);
    EXPECT_EQ(pinned.text, "Dark");

    const NodeId ids[] = {outer, top};
    auto cmd = variable_mode_command(entries[0], ids, std::nullopt);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->first, "variable.setMode");
    // Auto travels as a null mode, not as a missing member.
    EXPECT_EQ(cmd->second, (Json{{"ids", {outer, top}}, {"collection", "c1"}, {"mode", nullptr}}));
    // A copy whose library is not loaded runs variable.setMode on the copy.
    cmd = variable_mode_command(entries[1], ids, std::string("k2"));
    EXPECT_EQ(cmd->first, "variable.setMode");
    ModeCollectionEntry library = entries[1];
    // With a key set, the command addresses the library: it sends "lib1" and "key3" in place of
    // the local id c3.
    library.collection_key = "key3";
    cmd = variable_mode_command(library, ids, std::string("k2"));
    EXPECT_EQ(cmd->first, "library.setVariableMode");
    EXPECT_EQ(cmd->second, (Json{{"library", "lib1"}, {"collection", "key3"}, {"ids", {outer, top}}, {"mode", "k2"}}));
    // Without a local collection there is no pin that Auto could take away, so no command is
    // returned.
    library.local_collection_id.reset();
    EXPECT_FALSE(variable_mode_command(library, ids, std::nullopt)) << "Auto without a copy runs nothing";

    // Choosing Dark through the command pins it on both frames.
    ASSERT_TRUE(engine_execute(ui_engine(ui), "variable.setMode", variable_mode_command(entries[0], ids, std::string("m1"))->second));
    // The command sent m1, which replaces the m2 pinned on both frames earlier, so the row reads
    // Light without "Auto".
    EXPECT_EQ(row({outer, top}).text, "Light");
}

}  // namespace
}  // namespace zelto::shell
