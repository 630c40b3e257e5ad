// The typed state store and its accessors: type checks, writes, removals and the compound operations.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "zelto/base/internal_error.hpp"

#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slots.hpp"

namespace zelto {
namespace {

// Two ids must differ wherever two slots differ, or one value would be stored over another. The
// pairs below are the ones most easily confused: parts that join to the same text, a number beside
// its own digits, and a child beside a two-part id.
TEST(UiIds, EqualInputsGiveEqualIdsAndPartsStaySeparate) {
    EXPECT_EQ(ui_id("zelto_tokens"), ui_id("zelto_tokens"));
    // Both pairs join to "abc", so the boundary between the parts has to count in the id.
    EXPECT_NE(ui_id("ab", "c"), ui_id("a", "bc"));
    EXPECT_NE(ui_id("fx_open", std::uint64_t{1}), ui_id("fx_open", std::uint64_t{2}));
    EXPECT_NE(ui_id("fx_open", std::uint64_t{1}), ui_id("fx_open", "1"));
    EXPECT_NE(ui_id_child(ui_id("field"), "editing"), ui_id_child(ui_id("field"), "kept"));
    // A slot stored under a child id can't be reached through the two-part id of the same words,
    // so callers must build the id the same way for the write and the read.
    EXPECT_NE(ui_id_child(ui_id("a"), "b"), ui_id("a", "b"));
}

// The context has no lock: only the thread that made it may touch it, and any other is stopped at the
// first access, whichever it is, before it reads or writes anything.
TEST(UiContextThread, AccessFromAnotherThreadIsAnInternalError) {
    UiContext ctx;
    ui_mem_set_string(ctx, ui_id("slot"), "kept");
    // Plain ints are enough: the other thread alone changes them, and this one reads them after
    // the join.
    int refused = 0, reached = 0;
    std::thread other([&] {
        // Each access runs in its own try, so a refusal doesn't keep the later ones from being
        // tried. An exception of another type would leave the thread's function and end the
        // program.
        auto attempt = [&](auto&& f) {
            try {
                f();
                ++reached;
            } catch (const InternalError&) {
                ++refused;
            }
        };
        attempt([&] { ui_mem_set_string(ctx, ui_id("slot"), "overwritten"); });
        attempt([&] { (void)ui_mem_get_string(ctx, ui_id("slot")); });
        attempt([&] { (void)ctx.current_window(); });
        attempt([&] { (void)ctx.find_window(0); });
        attempt([&] { ui_frame_begin(ctx, 1, 0, false); });
        // The increment is inside the attempt: had the scratch state been handed out, the depth
        // would read 1 at the end of the test.
        attempt([&] { ++ctx.scratch().popup_depth; });
        attempt([&] { (void)ctx.fonts(); });
    });
    // The join has to come before the checks, both for the counters and because the context is
    // used again from here.
    other.join();
    EXPECT_EQ(refused, 7);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(ui_mem_get_string(ctx, ui_id("slot")), "kept");
    // The refused frame asked for window 1, so finding no such window shows that it was stopped
    // before it made one.
    EXPECT_EQ(ctx.find_window(1), nullptr);
    EXPECT_EQ(ctx.scratch().popup_depth, 0);
}

TEST(UiStore, ReadsCheckTheTypeAndWritesReplace) {
    UiContext ctx;
    UiId id = ui_id("slot");
    // An id with nothing stored reads as an empty optional, not as an empty text.
    EXPECT_FALSE(ui_mem_get_string(ctx, id));
    EXPECT_FALSE(ui_slot_is_set<std::string>(ctx, id));
    ui_mem_set_string(ctx, id, "draft");
    // Read as a flag while only a text is stored: absent, and the text stays.
    EXPECT_FALSE(ui_mem_get_bool(ctx, id));
    EXPECT_EQ(ui_mem_get_string(ctx, id), "draft");
    ui_mem_set_string(ctx, id, "second");
    EXPECT_EQ(ui_mem_get_string(ctx, id), "second");
    // The same id holds one value of each type at once.
    ui_mem_set_bool(ctx, id, true);
    EXPECT_EQ(ui_mem_get_bool(ctx, id), true);
    EXPECT_EQ(ui_mem_get_string(ctx, id), "second");
    // Removal goes by id and type together: the text goes, the flag under the same id stays.
    ui_slot_remove<std::string>(ctx, id);
    ui_slot_remove<std::string>(ctx, id);  // removing an absent slot does nothing
    EXPECT_FALSE(ui_mem_get_string(ctx, id));
    EXPECT_EQ(ui_mem_get_bool(ctx, id), true);
    // A value stored under another type's key never reads as that type.
    ctx.store().set_mistyped<double>(ui_id("clash"), std::string("text"));
    // The key says double but the value is a string, so the read has to check the type of the
    // value itself and report it as absent instead of converting it.
    EXPECT_FALSE(ui_mem_get_f64(ctx, ui_id("clash")));
    // A new context is empty: nothing survives a restart.
    UiContext fresh;
    EXPECT_FALSE(ui_mem_get_bool(fresh, id));
    EXPECT_FALSE(ui_tokens(fresh));
}

TEST(UiStore, ReadsCloneValuesAndSharedHoldersByReference) {
    UiContext ctx;
    ui_slot_set<std::vector<std::string>>(ctx, ui_id("list"), {"a"});
    // The optional holds a copy of the list, so the push below makes the copy two long and leaves
    // the stored one at one. To change a stored list it must be set again.
    auto copy = ui_slot_get<std::vector<std::string>>(ctx, ui_id("list"));
    copy->push_back("b");
    EXPECT_EQ(ui_slot_get<std::vector<std::string>>(ctx, ui_id("list"))->size(), 1u);
    struct Shots {
        int n = 0;
    };
    // The first call makes the holder and the second returns the same object, so the 3 written
    // through one pointer is read through the other.
    auto a = ui_pending_shots<Shots>(ctx);
    a->n = 3;
    auto b = ui_pending_shots<Shots>(ctx);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(b->n, 3);
}

TEST(UiSlots, Toggles) {
    UiContext ctx;
    // A flag not stored yet counts as false, so the first toggle stores true. The second stores
    // false and doesn't remove the slot.
    ui_blend_open_toggle(ctx);
    EXPECT_EQ(ui_mem_get_bool(ctx, ui_id("blend_open")), true);
    ui_blend_open_toggle(ctx);
    EXPECT_EQ(ui_mem_get_bool(ctx, ui_id("blend_open")), false);
    // A text under the id counts as false.
    ui_mem_set_string(ctx, ui_id("other"), "x");
    // The toggle writes a flag beside the text, since the two types have separate places under one
    // id.
    ui_slot_toggle(ctx, ui_id("other"));
    EXPECT_EQ(ui_mem_get_bool(ctx, ui_id("other")), true);
    // The flag passed is the state before the click, and the slot ends with its opposite: false
    // gives true, then true gives false.
    ui_indep_corners_toggle(ctx, false);
    EXPECT_EQ(ui_mem_get_bool(ctx, ui_id("indep_corners")), true);
    ui_indep_corners_toggle(ctx, true);
    EXPECT_EQ(ui_mem_get_bool(ctx, ui_id("indep_corners")), false);
}

TEST(UiSlots, RecentFonts) {
    UiContext ctx;
    EXPECT_FALSE(ui_recent_fonts(ctx));
    ui_recent_fonts_add(ctx, "Roboto");
    ui_recent_fonts_add(ctx, "inter");
    // Names are compared without regard to case: "Inter" replaces "inter", takes the newest
    // spelling and goes to the front, so the list has two names and not three.
    ui_recent_fonts_add(ctx, "Inter");
    EXPECT_EQ(*ui_recent_fonts(ctx), (std::vector<std::string>{"Inter", "Roboto"}));
    // Seven more names after the two make nine, one over the limit of eight. The list ends as G,
    // F, E, D, C, B, A, Inter.
    for (const char* f : {"A", "B", "C", "D", "E", "F", "G"}) ui_recent_fonts_add(ctx, f);
    auto list = *ui_recent_fonts(ctx);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list.front(), "G");
    EXPECT_EQ(list.back(), "Inter");  // Roboto, the oldest, was dropped
}

TEST(UiSlots, RowFlagsMoveWithTheirRows) {
    struct Case {
        // An empty optional is a row with no flag stored, which is kept apart from a stored false.
        std::array<std::optional<bool>, 4> before;
        // The target is the row's position after the move, counted once the row has been taken
        // out.
        std::size_t from, to;
        std::array<std::optional<bool>, 4> after;
    };
    // In the first case the true at 0 is taken out, leaving none, false, none, and put back at 2:
    // none, false, true, none. Position 0 must lose its flag, not just keep the old one, because
    // the row that moved there had none.
    const auto cases = std::to_array<Case>({
        {{true, std::nullopt, false, std::nullopt}, 0, 2, {std::nullopt, false, true, std::nullopt}},
        {{true, std::nullopt, false, std::nullopt}, 2, 0, {false, true, std::nullopt, std::nullopt}},
        {{true, false, std::nullopt, true}, 3, 3, {true, false, std::nullopt, true}},
        {{std::nullopt, std::nullopt, std::nullopt, true}, 3, 0, {true, std::nullopt, std::nullopt, std::nullopt}},
    });
    for (const Case& c : cases) {
        UiContext ctx;
        for (std::size_t p = 0; p < 4; ++p)
            if (c.before[p]) ui_mem_set_bool(ctx, ui_id("fx_open", static_cast<std::uint64_t>(p)), *c.before[p]);
        ui_row_flags_move(ctx, "fx_open", 4, c.from, c.to);
        // All four positions are read, so a stale flag left behind shows up as well as a missing
        // one.
        for (std::size_t p = 0; p < 4; ++p)
            EXPECT_EQ(ui_fx_open_get(ctx, p), c.after[p]) << c.from << "->" << c.to << " at " << p;
    }
}

// The kept text has at most two decimals, with trailing zeros dropped: 0.125 gives "0.13" and
// 1.999999999 gives "2". A small negative that rounds to zero loses its sign, and an absent,
// infinite or NaN value gives an empty text.
TEST(UiSlots, NumericEditBeginStoresTheValueText) {
    struct Case {
        std::optional<double> value;
        const char* kept;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [value, kept] : std::to_array<Case>({
             {12.0, "12"},
             {0.125, "0.13"},
             {1.999999999, "2"},
             {-0.001, "0"},
             {10.5, "10.5"},
             {inf, ""},
             {std::numeric_limits<double>::quiet_NaN(), ""},
             {std::nullopt, ""},
             // Beyond the 64-bit range: saturates instead of an undefined cast.
             {1e300, "9223372036854775807"},
             {-1e300, "-9223372036854775808"},
         })) {
        UiContext ctx;
        UiId field = ui_id("w");
        UiId buffer = ui_id_child(field, "editing"), kept_id = ui_id_child(field, "kept");
        // No starting text is passed here, so the buffer begins empty while the value's text goes
        // to the kept slot, and the field is marked to select all.
        ui_numeric_edit_begin(ctx, buffer, kept_id, field, std::nullopt, value, false);
        EXPECT_EQ(ui_mem_get_string(ctx, kept_id), kept) << (value ? *value : -1);
        EXPECT_EQ(ui_mem_get_string(ctx, buffer), "");
        EXPECT_EQ(ui_mem_get_bool(ctx, ui_id_child(field, "selectall")), true);
    }
    UiContext ctx;
    UiId field = ui_id("h");
    // With a starting text of "4" and the last flag true, the buffer begins with that text and
    // select-all is stored as false, so the next key adds to the 4 instead of replacing it.
    ui_numeric_edit_begin(ctx, ui_id_child(field, "editing"), ui_id_child(field, "kept"), field, "4", 4.0, true);
    EXPECT_EQ(ui_mem_get_string(ctx, ui_id_child(field, "editing")), "4");
    EXPECT_EQ(ui_mem_get_bool(ctx, ui_id_child(field, "selectall")), false);
    // The same field is used again, so this also shows that beginning a text edit turns the false
    // left by the call above back to true.
    ui_text_edit_begin(ctx, ui_id_child(field, "te"), "name", field);
    EXPECT_EQ(ui_mem_get_string(ctx, ui_id_child(field, "te")), "name");
    EXPECT_EQ(ui_mem_get_bool(ctx, ui_id_child(field, "selectall")), true);
}

TEST(UiSlots, LayerRowsRebuiltOnlyWhenAnInputChanges) {
    UiContext ctx;
    int builds = 0;
    // The rows hold the number of the build that made them, which tells a cached result from a new
    // one.
    auto build = [&] {
        ++builds;
        return std::vector<int>{builds};
    };
    auto map1 = std::make_shared<int>(1);
    auto r1 = ui_layer_rows_cached<std::vector<int>>(ctx, map1, 7, 99, "a", build);
    auto r2 = ui_layer_rows_cached<std::vector<int>>(ctx, map1, 7, 99, "a", build);
    EXPECT_EQ(r1.get(), r2.get());
    EXPECT_EQ(builds, 1);
    auto r3 = ui_layer_rows_cached<std::vector<int>>(ctx, map1, 7, 99, "ab", build);
    // r2 is still held here, so the new rows can't have been given its address and the pointers
    // may be compared.
    EXPECT_NE(r3.get(), r2.get());
    // An equal map that is another object is another document version.
    auto map2 = std::make_shared<int>(1);
    // From here each call changes one input from the call before: the map, then 7 to 8, then 99 to
    // 100. These three builds and the two above make five.
    ui_layer_rows_cached<std::vector<int>>(ctx, map2, 7, 99, "ab", build);
    ui_layer_rows_cached<std::vector<int>>(ctx, map2, 8, 99, "ab", build);
    ui_layer_rows_cached<std::vector<int>>(ctx, map2, 8, 100, "ab", build);
    EXPECT_EQ(builds, 5);
    EXPECT_EQ((*r1)[0], 1);  // the caller's reference outlives the replacement
}

// Operations that clear several slots together, so that no part of a closed picker or a finished
// drag is left for the next one.
TEST(UiSlots, CompoundRemovals) {
    struct Picker {
        int kind = 0;
    };
    struct Drag {};
    struct Preview {
        float at = 0;
    };
    UiContext ctx;
    // Closing the picker when none is open still clears its search text.
    ui_mem_set_string(ctx, ui_id("variable_picker_query"), "col");
    ui_var_picker_close<Picker>(ctx, ui_id("variable_picker_query"));
    EXPECT_FALSE(ui_mem_get_string(ctx, ui_id("variable_picker_query")));
    ui_var_picker_open(ctx, Picker{2});
    EXPECT_TRUE(ui_var_picker_is_open<Picker>(ctx));
    ui_var_picker_close<Picker>(ctx, ui_id("variable_picker_query"));
    EXPECT_FALSE(ui_var_picker_is_open<Picker>(ctx));

    ui_slot_set(ctx, ui_id("guide_drag"), Drag{});
    ui_guide_preview_set(ctx, std::optional<Preview>(Preview{3}));
    EXPECT_TRUE(ui_slot_is_set<Preview>(ctx, ui_id("guide_preview")));
    // An empty optional removes the preview. The type is written out because nullopt gives the
    // compiler nothing to deduce it from.
    ui_guide_preview_set<Preview>(ctx, std::nullopt);
    EXPECT_FALSE(ui_slot_is_set<Preview>(ctx, ui_id("guide_preview")));
    // The preview is set again so that both slots are filled when the drag ends; otherwise its
    // absence afterwards would prove nothing.
    ui_guide_preview_set(ctx, std::optional<Preview>(Preview{3}));
    ui_guide_drag_end<Drag, Preview>(ctx);
    EXPECT_FALSE(ui_slot_is_set<Drag>(ctx, ui_id("guide_drag")));
    EXPECT_FALSE(ui_slot_is_set<Preview>(ctx, ui_id("guide_preview")));

    ui_slot_set<NodeId>(ctx, ui_id("layer_drag"), 42);
    ui_slot_set(ctx, ui_id("layer_drag_hold"), UiLayerHold{42, 1.5});
    // Just the drag's id is passed, yet the hold stored under its own id must go too.
    ui_layer_drag_end(ctx, ui_id("layer_drag"));
    EXPECT_FALSE(ui_slot_is_set<NodeId>(ctx, ui_id("layer_drag")));
    EXPECT_FALSE(ui_slot_is_set<UiLayerHold>(ctx, ui_id("layer_drag_hold")));

    UiId adding = ui_id("devres_adding", "k"), editing = ui_id("devres_editing", "k");
    ui_devres_state_set(ctx, adding, true, editing, 3);
    EXPECT_EQ(ui_mem_get_index(ctx, editing), 3u);
    // The two slots are cleared differently: adding is stored as false, while an empty index
    // removes the editing slot.
    ui_devres_state_set(ctx, adding, false, editing, std::nullopt);
    EXPECT_EQ(ui_mem_get_bool(ctx, adding), false);
    EXPECT_FALSE(ui_mem_get_index(ctx, editing));
}

TEST(UiSlots, ShellSlots) {
    UiContext ctx;
    EXPECT_FALSE(ui_tokens(ctx));
    ui_tokens_set(ctx, ui_tokens_dark());
    EXPECT_EQ(ui_tokens(ctx), ui_tokens_dark());
    ui_toolbar_last_set(ctx, "move", 3);
    EXPECT_EQ(ui_toolbar_last_get(ctx, "move"), 3);
    ui_toolbar_last_set(ctx, "move", 18);  // beyond the last tool: the group's first
    // The 3 stored before must not show through: after an index out of range the group reads as
    // having no last tool.
    EXPECT_FALSE(ui_toolbar_last_get(ctx, "move"));
    ui_panel_edge_set(ctx, "left_panel", 2.5f);
    EXPECT_EQ(ui_panel_edge_get(ctx, "left_panel"), 2.5f);
    // Edges are kept by panel name, so setting the left one leaves the right one absent.
    EXPECT_FALSE(ui_panel_edge_get(ctx, "right_panel"));
    ui_field_nudge_set(ctx, {1, 10});
    EXPECT_EQ(ui_field_nudge_get(ctx), (UiF64Pair{1, 10}));
    // A default converter still counts as set; it is the empty optional below that removes it.
    ui_screen_conversion_set(ctx, ColorConverter{});
    EXPECT_TRUE(ui_screen_conversion(ctx));
    ui_screen_conversion_set(ctx, std::nullopt);
    EXPECT_FALSE(ui_screen_conversion(ctx));
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// Two constants with the same text would make the same id, and values of one type stored under
// both would overwrite each other. The list is written by hand, so a new constant is covered once
// it is added here.
TEST(UiSlotIds, EveryLiteralIsWrittenOnce) {
    const std::vector<std::string_view> all{
        slot::kTokens, slot::kA11y, slot::kScreenConversion, slot::kFieldNudge, slot::kPanelEdge, slot::kToolbarLast,
        slot::kCreditsView, slot::kPendingShots, slot::kEditing, slot::kTextEdit, slot::kBuffer, slot::kKept,
        slot::kSelectAll, slot::kScrub, slot::kListDrag, slot::kDragging, slot::kDraft, slot::kIndepCorners,
        slot::kBlendOpen, slot::kPresetCategory, slot::kFxOpen, slot::kColorStop, slot::kGridOpen, slot::kStrokeAdvanced,
        slot::kExportPreview, slot::kTypeInstancesOpen, slot::kTypeSettingsTab, slot::kTypeAxisLive,
        slot::kTypeAxisCancelled, slot::kFontQuery, slot::kRecentFonts, slot::kStyleFolderRename,
        slot::kLocalComponents, slot::kVariablePicker, slot::kVariablePickerQuery, slot::kAssetThumbs,
        slot::kAssetDrag, slot::kAssetFilter, slot::kAssetListing, slot::kAssetCollapsedLibraries,
        slot::kAssetLibrariesChecked, slot::kAssetServerLibrariesChecked, slot::kAssetPublishForm,
        slot::kAssetLibraryUsage, slot::kLayerDrag, slot::kLayerDragHold, slot::kLayerToggleSweep, slot::kLayerRows,
        slot::kTemplateThumbs, slot::kGuideDrag, slot::kGuidePreview, slot::kHandleDrag, slot::kProtoConditionText,
        slot::kProtoKeyCapture, slot::kProtoCanvasDrag, slot::kCodeConnectTemplate, slot::kDevReason,
        slot::kInspectRem, slot::kInspectColorFormat, slot::kInspectLang, slot::kDevresAdding, slot::kDevresEditing,
        slot::kCommentHover};
    // The set drops repeats: one text used twice makes it one smaller than the list.
    std::set<std::string_view> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
}

}  // namespace
}  // namespace zelto
