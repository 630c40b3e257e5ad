/*
 * Exercises the kit helpers that templates are built from, one call at a time, against a live kit.
 * Most tests call a helper and then read the newest entry of the kit's command log, so they check
 * the exact arguments sent rather than the finished layer. Style names have to be registered
 * before a call that mentions them, because a name is swapped for its id while the arguments are
 * being put together. The log has to be read straight after the call under test, since a further
 * command would become the last entry.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

#include "areas/templates/template_kit.hpp"
#include "areas/templates/template_styles.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

// Neither value can be written as a JSON number. The tests pass them in to show that they reach
// the command as null.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// GoogleTest constructs the fixture anew for each test, so styles, pages and log entries from one
// test are not seen by the next.
struct Kit : ::testing::Test {
    TemplateKit kit = tpl_kit_new("Kit");
    NodeId page() { return *kit_current_page(kit); }
    // The index is the log size less one, so at least one command must have been logged before
    // this is called.
    Json last() { return kit_log_entry(kit, kit_log_size(kit) - 1); }
    Json last_args() { return last()["args"]; }
    std::string last_id() { return last()["id"]; }
    // Puts a name and id straight into the kit without running a command. No style with that id is
    // created in the document, so this suits tests of name lookup and not tests that create
    // layers; those use paint() and text().
    void add_style(std::string name, std::string id) { kit_register_style(kit, name, Json{{"id", std::move(id)}}); }
    // A real paint style, for props that reach a command; its id.
    std::string paint(std::string_view name) {
        const PaintStyleRow row[] = {{name, "#1F6F5C"}};
        EXPECT_TRUE(tpl_paint_style(kit, row));
        return kit.style_ids.find(name)->second;
    }
    std::string text(std::string_view name) {
        const TextStyleRow row[] = {{name, "Regular", 13, 18}};
        EXPECT_TRUE(tpl_text_style(kit, row));
        return kit.style_ids.find(name)->second;
    }
};

TEST_F(Kit, NodeCreateSendsTypeParentSelectAndResolvedProps) {
    const std::string accent = paint("Brand/Accent");
    // The infinite width is sent as null while x, y and height stay numbers, and the command still
    // succeeds. The fill is given by style name and arrives as fillStyle with the id that paint()
    // returned.
    auto id = tpl_sized_node(kit, "rectangle", page(), "Box", TplRect{1, 2, kInf, 4}, Json{{"fill", "Brand/Accent"}});
    ASSERT_TRUE(id) << cmd_error_fmt(id.error());
    EXPECT_EQ(last_id(), "node.create");
    EXPECT_EQ(last_args(), (Json{{"type", "rectangle"}, {"parent", page()}, {"select", false}, {"name", "Box"},
                                 {"x", 1.0}, {"y", 2.0}, {"width", nullptr}, {"height", 4.0},
                                 {"props", {{"fillStyle", accent}}}}));
}

TEST_F(Kit, StyleNamesResolveOnlyWhenRegistered) {
    add_style("Text/Primary", "S:1");
    add_style("Body/M", "S:2");
    add_style("Border", "S:3");
    add_style("Border", "S:4");  // the later of one name wins
    // Each pair is the input props and the expected result. A registered name under fill or stroke
    // moves to fillStyle or strokeStyle as an id, while textStyle keeps its key. Unknown names and
    // plain colours pass through. With both fill "Text/Primary" and fillStyle "S:9" given, the
    // explicit "S:9" stays and the fill is dropped. A layer called "Border" keeps its name
    // although a style is called that too.
    const std::pair<Json, Json> cases[] = {
        {Json{{"fill", "Text/Primary"}}, Json{{"fillStyle", "S:1"}}},
        {Json{{"fill", "#14201C"}}, Json{{"fill", "#14201C"}}},
        {Json{{"stroke", "Border"}}, Json{{"strokeStyle", "S:4"}}},
        {Json{{"textStyle", "Body/M"}}, Json{{"textStyle", "S:2"}}},
        {Json{{"textStyle", "Body/XL"}}, Json{{"textStyle", "Body/XL"}}},
        {Json{{"fill", "Text/Primary"}, {"fillStyle", "S:9"}}, Json{{"fillStyle", "S:9"}}},
        {Json{{"name", "Border"}}, Json{{"name", "Border"}}},
        {Json(nullptr), Json(nullptr)},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(kit_resolve_style_names(kit, in), want) << in.dump();
    // A style result whose id is not a string, or which is not an object at all, registers
    // nothing, so a later lookup cannot return a value that is no id.
    kit_register_style(kit, "Ignored", Json{{"id", 5}});
    kit_register_style(kit, "Ignored", Json::array());
    EXPECT_FALSE(kit.style_ids.contains("Ignored"));
}

TEST_F(Kit, AutoLayoutFrameDefaultsGiveWayToTheCallersProps) {
    const std::string surface = paint("Surface");
    struct Case {
        Json props;
        double gap;
        Json want;
    };
    const Json base = {{"clip", false}, {"layout", "horizontal"}, {"padding", 8.0}, {"sizingH", "hug"}, {"sizingV", "hug"}};
    // Keys in the extra props replace those of the base, which the clip case depends on: base has
    // clip false and the merged result has true.
    auto with = [&](Json extra) { return tpl_merge_props(base, std::move(extra)); };
    // The empty fills list is a default for frames given no paint. A caller's fills replaces it,
    // and a caller's fill removes it, so the Surface case expects fillStyle and no fills key. Null
    // props behave like an empty object.
    const Case cases[] = {
        {Json::object(), 4, with({{"gap", 4.0}, {"fills", Json::array()}})},
        {Json(nullptr), 0, with({{"gap", 0.0}, {"fills", Json::array()}})},
        {Json{{"fills", Json::array({"#FFFFFF"})}}, 4, with({{"gap", 4.0}, {"fills", Json::array({"#FFFFFF"})}})},
        {Json{{"fill", "Surface"}}, 4, with({{"gap", 4.0}, {"fillStyle", surface}})},
        {Json{{"clip", true}}, 4, with({{"gap", 4.0}, {"fills", Json::array()}, {"clip", true}})},
    };
    // A gap that is no number goes as null, which `node.create` refuses.
    EXPECT_EQ(tpl_num(kNaN), Json(nullptr));
    EXPECT_EQ(tpl_num(-kInf), Json(nullptr));
    EXPECT_FALSE(tpl_auto_layout_frame(kit, "frame", page(), "Row", "horizontal", kNaN, 8.0, Json::object()));
    for (const Case& c : cases) {
        auto made = tpl_auto_layout_frame(kit, "frame", page(), "Row", "horizontal", c.gap, 8.0, c.props);
        ASSERT_TRUE(made) << c.props.dump() << ": " << cmd_error_fmt(made.error());
        EXPECT_EQ(last_args()["props"], c.want) << c.props.dump();
        EXPECT_EQ(last_args()["name"], "Row");
    }
}

TEST_F(Kit, TextNodesTakeTheirStyleAndFillUnlessThePropsSayOtherwise) {
    const std::string secondary = paint("Text/Secondary");
    const std::string body = text("Body/S");
    const std::string other = text("Body/M");
    const NodeId row = *tpl_auto_layout_frame(kit, "frame", page(), "Row", "vertical", 0, 0.0, Json::object());
    ASSERT_TRUE(tpl_text_node(kit, row, "Hi", "Body/S", "Text/Secondary", Json::object()));
    EXPECT_EQ(last_args()["props"], (Json{{"fillStyle", secondary}, {"textStyle", body}}));
    EXPECT_EQ(last_args()["text"], "Hi");
    // The caller's textStyle replaces the "Body/S" argument, and "#14201C" stays under fill
    // because no style has that name.
    ASSERT_TRUE(tpl_text_node(kit, row, "Hi", "Body/S", "#14201C", Json{{"textStyle", "Body/M"}}));
    EXPECT_EQ(last_args()["props"], (Json{{"fill", "#14201C"}, {"textStyle", other}}));
    // A fill in the props displaces the fill argument completely. If the id of "Text/Secondary"
    // were still sent as fillStyle, the layer would be given two competing paints.
    ASSERT_TRUE(tpl_text_node(kit, row, "Hi", "Body/S", "Text/Secondary", Json{{"fill", "#000000"}}));
    EXPECT_EQ(last_args()["props"], (Json{{"fill", "#000000"}, {"textStyle", body}}));
    auto wide = tpl_text_fill_width(kit, row, "Wide", "Body/S", "#14201C");
    ASSERT_TRUE(wide);
    EXPECT_EQ(last_args()["props"],
              (Json{{"fill", "#14201C"}, {"sizingH", "fill"}, {"textAutoResize", "height"}, {"textStyle", body}}));
}

TEST_F(Kit, PagesAddRenameAndSelect) {
    // Kept before another page is added, because page() follows whichever page is current.
    const NodeId first = page();
    // Renaming acts on the current page, which is still the first one here. The last check finds
    // the new name under that page's id.
    ASSERT_TRUE(tpl_rename_page(kit, "Screens"));
    auto second = tpl_add_page(kit, "Components");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, first);
    // A divider does not become current.
    EXPECT_EQ(tpl_add_page(kit, "---"), *second);
    ASSERT_TRUE(tpl_select_page(kit, first));
    EXPECT_EQ(page(), first);
    const Document& d = kit_document(kit);
    EXPECT_EQ(doc_node(d, first)->name, "Screens");
}

}  // namespace
}  // namespace zelto
