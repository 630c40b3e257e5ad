// The control methods' dispatcher and the readers of their parameters.
#include <gtest/gtest.h>

#include <filesystem>

#include "control_fixture.hpp"
#include "test_dir.hpp"
#include "zelto/app/control_params.hpp"
#include "zelto/engine/annotations.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using ControlDispatch = test::ControlCalls;

// An id of the wrong kind is told as a missing one: text that is no number for a node, a number
// for a menu item, a negative number for a window. Window 4 is a well-formed id, so its error
// names it instead.
TEST_F(ControlDispatch, MethodsAndTheirArgumentErrors) {
    EXPECT_EQ(error_of("ui.Set", Json::object()), "unknown method `ui.Set`");
    EXPECT_EQ(error_of("no.such", Json::object()), "unknown method `no.such`");
    EXPECT_EQ(error_of("node.get", Json{{"id", "abc"}}), "`id` required");
    EXPECT_EQ(error_of("ui.menu.invoke", Json{{"id", 3}}), "`id` required");
    EXPECT_EQ(error_of("window.focus", Json{{"id", -1}}), "`id` required");
    EXPECT_EQ(error_of("window.focus", Json{{"id", 4}}), "no window 4");
    EXPECT_EQ(error_of("ui.render", Json{{"scale", 2}}), "`path` required");
    // 0 is the main window's id and must not be read as no id.
    EXPECT_EQ(ok("window.focus", Json{{"id", 0}}), (Json{{"focused", 0}}));
}

TEST_F(ControlDispatch, AMenuItemAnswersForItselfAlone) {
    // An id that names nothing fails the request itself; the next item that runs is ok, with no error
    // of the one before.
    EXPECT_EQ(error_of("ui.menu.invoke", Json{{"id", "no.such.item"}}), "no menu item `no.such.item`");
    const Json fine = ok("ui.menu.invoke", Json{{"id", "view.zoomIn"}});
    EXPECT_EQ(fine["ok"], true) << fine.dump();
    EXPECT_TRUE(fine["lastError"].is_null()) << fine.dump();
}

TEST_F(ControlDispatch, CommandsNameTheirMenuAndShortcut) {
    const Json list = ok("engine.commands");
    std::set<std::string> ids;
    const Json* save = nullptr;
    std::size_t without_menu = 0;
    for (const Json& c : list) {
        // insert gives false in second for an id seen before, so a duplicate command fails here.
        EXPECT_TRUE(ids.insert(c["id"].get<std::string>()).second) << c["id"];
        if (c["id"] == "file.save") save = &c;
        if (c["menu"].is_null()) ++without_menu;
    }
    ASSERT_NE(save, nullptr);
    EXPECT_EQ((*save)["menu"], "File");
    EXPECT_TRUE((*save)["shortcut"].is_string());
    // At least one command must stand in no menu, which its entry says with a null.
    EXPECT_GT(without_menu, 0u);
}

TEST_F(ControlDispatch, DocumentInspectAndRender) {
    const Json d = ok("document.inspect");
    EXPECT_EQ(d["name"], "Page");
    EXPECT_EQ(d["pages"].size(), 1u);
    EXPECT_EQ(d["colorProfile"], "srgb");
    test::TempDir dir;
    const fs::path out = dir.path / "shot.png";
    run("node.create", Json{{"type", "rectangle"}, {"width", 20}, {"height", 10}});
    // None of the three ids can name a node, and the render still succeeds: unusable ids don't
    // fail the request.
    auto r = call("ui.render", Json{{"path", out.string()}, {"scale", 2}, {"ids", Json::array({"abc", -3, 2.5})}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(fs::exists(out));
    while (!ui->engine.tabs().empty()) run("file.close", Json{{"force", true}});
    // The new rectangle left the document changed, hence the force above. With no tab left,
    // inspect still answers, with a count of 0, while a method that needs a document fails.
    EXPECT_EQ(ok("document.inspect"), (Json{{"documents", 0}}));
    EXPECT_EQ(error_of("node.get", Json{{"id", 1}}), "no open document");
}

TEST_F(ControlDispatch, WindowListTellsTheFocusedWindowAndTheDefaultTargetApart) {
    const Json list = ok("window.list");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (Json{{"id", 0}, {"main", true}, {"title", "Page – Zelto"}, {"files", {"Page"}},
                             {"active", "Page"}, {"focused", true}, {"target", true}}));
    // The keyboard in another window: the main window is no longer the focused one, and it stays the
    // control channel's target.
    ui->focused_window = 3;
    EXPECT_EQ(ok("window.list")[0]["focused"], false);
    EXPECT_EQ(ok("window.list")[0]["target"], true);
    const Json inspected = ok("ui.inspect");
    EXPECT_EQ(inspected["window"], 0);
    // ui.inspect carries the same list as window.list, so its focused and target flags follow the
    // change above too.
    EXPECT_EQ(inspected["windows"], ok("window.list"));
    run("node.create", Json{{"type", "rectangle"}, {"width", 20}, {"height", 10}});
    // The dot marks unsaved changes; undoing the one change takes it away again.
    EXPECT_EQ(ok("window.list")[0]["title"], "Page • – Zelto");
    run("edit.undo");
    EXPECT_EQ(ok("window.list")[0]["title"], "Page – Zelto");
}

TEST(ControlParams, Readers) {
    // Ids come as numbers or as text, and 1:40 gives the part after the colon. What can't be an id
    // is left out and the order kept, so these eight values give 12, 7 and 40.
    const std::vector<Json> ids = {"12", 7, "abc", -3, 2.5, "1:40", true, nullptr};
    EXPECT_EQ(control_param_ids(ids), (std::vector<NodeId>{12, 7, 40}));
    EXPECT_EQ(control_param_text(Json{{"a", "x"}}, "a"), "x");
    EXPECT_EQ(control_param_text(Json{{"a", 1}}, "a"), std::nullopt);
    EXPECT_EQ(control_param_text(Json("a"), "a"), std::nullopt);
    // An id of null is a given id and comes back as null; a request that isn't an object has none.
    EXPECT_EQ(control_take_id(Json{{"id", nullptr}}), Json(nullptr));
    EXPECT_EQ(control_take_id(Json{{"id", "t"}}), Json("t"));
    EXPECT_EQ(control_take_id(Json::array({1})), std::nullopt);
    EXPECT_EQ(style_picker_kind_from_name("fill"), StylePickerKind::fill);
    EXPECT_EQ(style_picker_kind_from_name("text"), StylePickerKind::text);
    EXPECT_EQ(style_picker_kind_from_name("Fill"), std::nullopt);

    // fills counts only as a boolean, so the text "no" reads as the default, true. index is held
    // to 0..1000: 5000 becomes 1000, and -1 becomes 0.
    const ColorPickerTarget t = control_color_picker_target(Json{{"fills", "no"}, {"index", 5000}}, nullptr);
    EXPECT_EQ(t, (ColorPickerTarget{{}, 1000, true}));
    EXPECT_EQ(control_color_picker_target(Json{{"index", -1}, {"fills", false}}, nullptr), (ColorPickerTarget{{}, 0, false}));

    const std::vector<AnnotationCategory> cats = {{"c1", "Spacing", {}}, {"c2", "Motion", {}}};
    // The text is matched without its outer spaces and in either case. A category goes by name or
    // by id, and the filter keeps the id: motion gives c2.
    EXPECT_EQ(annotation_filter_parse(cats, "  NONE "), AnnotationFilter(AnnotationFilterNone{}));
    EXPECT_EQ(annotation_filter_parse(cats, "All"), AnnotationFilter(AnnotationFilterAll{}));
    EXPECT_EQ(annotation_filter_parse(cats, "motion"), AnnotationFilter(AnnotationFilterCategory{"c2"}));
    EXPECT_EQ(annotation_filter_parse(cats, "c1"), AnnotationFilter(AnnotationFilterCategory{"c1"}));
    EXPECT_EQ(annotation_filter_parse(cats, "gone"), std::nullopt);
    EXPECT_EQ(annotation_filter_label(AnnotationFilterCategory{"c2"}, cats), "Motion");
    // An id that no category has is labelled as if nothing were filtered out.
    EXPECT_EQ(annotation_filter_label(AnnotationFilterCategory{"c9"}, cats), "All categories");
    EXPECT_EQ(annotation_filter_label(AnnotationFilterNone{}, cats), "No category");
}

}  // namespace
}  // namespace zelto
