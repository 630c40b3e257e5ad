// The style picker's entries and the text style editor's rules, and the text style's JSON form the
// picker sends.
#include <gtest/gtest.h>

#include <limits>

#include "fixtures/shell_fixture.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/panels/right/design/style_entries.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

// Checks which style a selection shares, which colour variables the style picker lists, how the
// text style editor changes a style, and the JSON a text style travels as. The fixture writes
// straight into the tab's document instead of sending commands, so a test can set up references to
// styles that do not exist. The picker's groups point into the documents they came from. The
// editor and JSON tests need no document and use plain values.
struct StyleEntries : ShellFixture {
    Document& d() { return doc_mut(tab()); }
    // The result is unwrapped unchecked, so the page must be there before the first call.
    NodeId text() { return *doc_create_node(d(), page, TextData{}, "T", 0, 0, 10, 10); }
    // Copies the layer's present references and replaces the text one, so the other slots keep
    // their values. Passing nullopt unlinks the text style.
    void link(NodeId id, std::optional<std::string> style) {
        StyleRefs r = doc_node(d(), id)->styles();
        r.text = std::move(style);
        (*doc_node_mut(d(), id))->set_styles(std::move(r));
    }
};

// A shared reference has three outcomes: none, one id, or several. The links are added one at a
// time to pass through each.
TEST_F(StyleEntries, CommonReferenceAndRowLabel) {
    const NodeId a = text(), b = text();
    const NodeId ab[] = {a, b};
    EXPECT_EQ(style_common_ref(*tab().document, ab, kStyleKindText), StyleCommonRef(StyleRefNone{}));
    link(a, "S:1");
    // One linked and one unlinked layer already count as several.
    EXPECT_EQ(style_common_ref(*tab().document, ab, kStyleKindText), StyleCommonRef(StyleRefSeveral{}));
    link(b, "S:1");
    // The missing id comes first, so it must be skipped and not taken as the value the others are
    // compared with.
    const NodeId with_missing[] = {999999, a, b};
    EXPECT_EQ(style_common_ref(*tab().document, with_missing, kStyleKindText), StyleCommonRef(std::string("S:1")));
    const NodeId none[] = {999999};
    // With no layer left to read, the answer is several and not none.
    EXPECT_EQ(style_common_ref(*tab().document, none, kStyleKindText), StyleCommonRef(StyleRefSeveral{}));
    // Both layers still share S:1 in the text slot, so the slot asked for decides which reference
    // is read.
    EXPECT_EQ(style_common_ref(*tab().document, ab, 0), StyleCommonRef(StyleRefNone{})) << "the fill slot";

    // The layers already point to S:1 while the document has no such style. The label is looked up
    // by id, so adding the style below is enough to change it.
    EXPECT_EQ(style_row_label(*tab().document, std::string("S:1")), "Missing style") << "no such style";
    d().styles.mut().push_back(Style{"S:1", "Heading", "", StyleText{}, {}});
    EXPECT_EQ(style_row_label(*tab().document, std::string("S:1")), "Heading");
    EXPECT_EQ(style_row_label(*tab().document, StyleRefSeveral{}), "Mixed");

    EXPECT_EQ(style_kind_heading(0), style_kind_heading(1)) << "fill and stroke share \"Color styles\"";
    EXPECT_EQ(style_kind_which(4), "text");
    EXPECT_EQ(style_kind_which(2), "effect");
}

// The local collections cover three cases: one with variables, one with none, and one recorded as
// copied from a library. The library part then adds its own collections after the local ones.
TEST_F(StyleEntries, PickerGroupsListColourVariablesBySearch) {
    Variables& vars = d().variables.mut();
    vars.collections = {Collection{"C:1", "Brand", {}, {}}, Collection{"C:2", "Empty", {}, {}},
                        Collection{"C:3", "Copied", {}, {}}};
    // The type is left at its default, which the picker counts as a colour; size is the one
    // variable given another type.
    auto variable = [](std::string id, std::string name, std::string collection) {
        Variable v;
        v.id = std::move(id);
        v.name = std::move(name);
        v.collection = std::move(collection);
        return v;
    };
    Variable red = variable("V:1", "Red", "C:1");
    // The name also contains "Red", so only its number type can keep it out of the search results.
    Variable size = variable("V:2", "Redundant size", "C:1");
    size.resolvedType = VariableType::number;
    Variable blue = variable("V:3", "Blue", "C:1");
    Variable copied = variable("V:4", "Red copy", "C:3");
    vars.variables = {red, size, blue, copied};
    // This record names C:3 as imported. Without it, "Red copy" would match the search and give a
    // second group.
    d().libraries.mut().collections.push_back(ImportedRecord{"L:1", "key", "C:3", 1});
    // The search ignores case: "RED" finds "Red".
    auto groups = style_picker_groups(*tab().document, {}, "RED");
    ASSERT_EQ(groups.size(), 1u) << "the empty and the copied collections are not listed";
    EXPECT_EQ(groups[0].collection->id, "C:1");
    ASSERT_EQ(groups[0].variables.size(), 1u);
    EXPECT_EQ(groups[0].variables[0]->id, "V:1") << "colour variables only";
    // An empty search keeps Red and Blue. The number variable stays out even without a filter.
    EXPECT_EQ(style_picker_groups(*tab().document, {}, "").at(0).variables.size(), 2u);

    // A loaded library's published collections follow, tagged with the library, each with the colour
    // variables it publishes; its unpublished collection and variables never show.
    Document kit = new_empty_document("Kit");
    Variables& kv = kit.variables.mut();
    // The kit reuses the ids C:1 and V:1 of the tab's document, so an id alone does not tell two
    // groups apart; the library and source fields do.
    kv.collections = {Collection{"C:1", "Palette", {}, {}}, Collection{"C:2", "Drafts", {}, {}}};
    Variable kit_red = variable("V:1", "Red", "C:1"), kit_reddish = variable("V:2", "Reddish", "C:1"),
             draft_red = variable("V:3", "Red draft", "C:2");
    kv.variables = {kit_red, kit_reddish, draft_red};
    LibraryManifest m;
    m.id = "K1";
    m.name = "Kit";
    // The last flag says whether the entry is published. "Red draft" is published itself but
    // belongs to the unpublished "Drafts", so it must stay hidden, while "Reddish" is hidden by
    // its own flag.
    m.collections = {LibraryCollection{"C:1", "Palette", 1, true}, LibraryCollection{"C:2", "Drafts", 1, false}};
    m.variables = {LibraryVariable{"V:1", "Red", "C:1", "COLOR", 1, true}, LibraryVariable{"V:2", "Reddish", "C:1", "COLOR", 1, false},
                   LibraryVariable{"V:3", "Red draft", "C:2", "COLOR", 1, true}};
    const std::vector<LoadedLibrary> loaded{
        LoadedLibrary{"/kits/kit.zelto", std::make_shared<const PublishedLibrary>(
                                             PublishedLibrary{m, std::make_shared<const Document>(std::move(kit))})}};
    // The kit was moved into the library above, so its address is taken from there and no longer
    // from the local variable.
    const Document* kit_doc = loaded[0].library->document.get();
    groups = style_picker_groups(*tab().document, loaded, "red");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].library, std::nullopt);
    // Sources are compared by address: the group must refer to the tab's own document and not to a
    // copy.
    EXPECT_EQ(groups[0].source, &*tab().document);
    EXPECT_EQ(groups[1].collection->name, "Palette");
    EXPECT_EQ(groups[1].library, "K1");
    EXPECT_EQ(groups[1].source, kit_doc);
    ASSERT_EQ(groups[1].variables.size(), 1u);
    EXPECT_EQ(groups[1].variables[0]->id, "V:1");
    EXPECT_EQ(style_picker_groups(*tab().document, loaded, "green").size(), 0u) << "groups without a match go";
}

// Each family switch starts from a fresh copy of the same bold style, so the cases do not affect
// each other.
TEST(TextStyleEditor, FamilyAndStyleSwitchesAndThePendingSlot) {
    TextStyle s;
    s.font_style = "Bold";
    // The wght and slnt axes belong to the chosen style and are dropped when it changes, while
    // opsz is independent of it and stays.
    s.variations = {{"wght", 700}, {"opsz", 14}, {"slnt", -5}};
    const std::vector<std::string> with_bold = {"Regular", "Bold"};
    TextStyle kept = s;
    text_style_set_font_family(kept, "Other", with_bold);
    EXPECT_EQ(kept.font_style, "Bold");
    EXPECT_EQ(kept.variations.size(), 3u) << "the style stays and so do its axes";

    // There is no Bold here, so the style falls back to Regular, matched without regard to case.
    const std::vector<std::string> lower = {"regular", "Italic"};
    TextStyle switched = s;
    text_style_set_font_family(switched, "Third", lower);
    EXPECT_EQ(switched.font_style, "regular") << "spelled as the family spells it";
    EXPECT_EQ(switched.variations, (std::map<std::string, double>{{"opsz", 14}}));
    // With neither the old style nor a Regular, the first one listed is taken.
    const std::vector<std::string> no_regular = {"Light", "Black"};
    TextStyle first = s;
    text_style_set_font_family(first, "Fourth", no_regular);
    EXPECT_EQ(first.font_style, "Light");
    TextStyle unknown = s;
    text_style_set_font_family(unknown, "Missing", {});
    EXPECT_EQ(unknown.font_style, "Bold") << "a family without styles changes only the family";

    // The slot fills only when the copy differs; choosing a style always drops the style axes.
    std::optional<PendingStyleValue> slot;
    // The change is made to a copy of the style and the result compared with the original, so an
    // edit that sets the value already there leaves nothing to save.
    text_style_edit_apply("S:1", s, slot, [](TextStyle& t) { t.font_family = "Inter"; });
    EXPECT_FALSE(slot) << "the same family again";
    // A new style is already Regular and has no axes to drop, so this choice changes nothing.
    TextStyle plain;
    text_style_edit_apply("S:1", plain, slot, [](TextStyle& t) { text_style_set_font_style(t, "Regular"); });
    EXPECT_FALSE(slot);
    // The style is already Bold, but choosing it again drops wght and slnt, and that difference is
    // enough to fill the slot.
    text_style_edit_apply("S:1", s, slot, [](TextStyle& t) { text_style_set_font_style(t, "Bold"); });
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->style, "S:1");
    EXPECT_EQ(slot->value.variations, (std::map<std::string, double>{{"opsz", 14}}));

    // Typed line heights and letter spacings go through the value readers.
    EXPECT_EQ(text_style_typed_line_height("150%", LineHeightAuto{}), LineHeight{LineHeightPercent{150}});
    EXPECT_EQ(text_style_typed_line_height("auto", LineHeightPixels{3}), LineHeight{LineHeightAuto{}});
    // A bare number is read as pixels when the present line height is auto.
    EXPECT_EQ(text_style_typed_line_height("20", LineHeightAuto{}), LineHeight{LineHeightPixels{20}});
    // "*2" scales the present value, and auto has no number to scale.
    EXPECT_EQ(text_style_typed_line_height("*2", LineHeightAuto{}), std::nullopt);
    // A bare number keeps the present unit, percent here, and is rounded to two decimals. A typed
    // unit, as in the next case, replaces it.
    EXPECT_EQ(text_style_typed_letter_spacing("1.234", LetterSpacingPercent{0}),
              LetterSpacing{LetterSpacingPercent{1.23}});
    EXPECT_EQ(text_style_typed_letter_spacing("-1px", LetterSpacingPercent{0}), LetterSpacing{LetterSpacingPixels{-1}});
    EXPECT_EQ(text_style_typed_letter_spacing("", LetterSpacingPercent{0}), std::nullopt);
}

// Unset properties come in two forms: some are sent as null, others are left out altogether, and
// both are checked.
TEST(TextStyleJson, TheFormThePickerSendsAndReads) {
    TextStyle s;
    // JSON has no infinity, so the size needs a form of its own.
    s.font_size = std::numeric_limits<double>::infinity();
    const Json args = style_update_text_args({"S:7", s});
    EXPECT_EQ(args.at("style"), "S:7");
    const Json& v = args.at("value");
    EXPECT_EQ(v.at("line_height"), json_parse(R"({"unit":"auto"})"));
    EXPECT_TRUE(v.at("font_size").is_null()) << "a size that is not finite is null";
    EXPECT_TRUE(v.at("fills").is_null());
    EXPECT_TRUE(v.at("link").is_null());
    for (const char* absent : {"decoration_look", "variations", "style_id"}) EXPECT_FALSE(v.contains(absent)) << absent;
    // Even a look with default values is written once it is set.
    s.decoration_look = DecorationLook{};
    EXPECT_EQ(json_ser_text_style_e(s).at("decoration_look").at("thickness"), json_parse(R"({"unit":"auto"})"));

    // An empty expectation means the reader must refuse the text.
    struct Case {
        const char* json;
        std::optional<LineHeight> line_height;
    };
    // A line height is an object or an array of unit and value. Units match in lower case only,
    // unknown keys are ignored, and percent needs its value, while auto ignores one. The array
    // form needs both elements, so ["auto"] is refused although the object form of auto may leave
    // the value out.
    for (const Case& c : {Case{R"({"value":12,"unit":"pixels","other":[1]})", LineHeightPixels{12}},
                          Case{R"({"unit":"PIXELS","value":12})", std::nullopt},
                          Case{R"({"unit":"percent"})", std::nullopt},
                          Case{R"({"unit":"auto","value":null})", LineHeightAuto{}},
                          Case{R"(["percent",150])", LineHeightPercent{150}}, Case{R"(["auto"])", std::nullopt},
                          Case{"12", std::nullopt}, Case{R"("auto")", std::nullopt}}) {
        auto read = json_de_line_height_e(json_parse(c.json));
        if (c.line_height) {
            ASSERT_TRUE(read) << c.json;
            EXPECT_EQ(*read, *c.line_height) << c.json;
        } else {
            EXPECT_FALSE(read) << c.json;
        }
    }
}

}  // namespace
}  // namespace zelto::shell
