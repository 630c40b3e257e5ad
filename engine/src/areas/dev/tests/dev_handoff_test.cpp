// The layers handed over as files and the layers marked for handoff, as the walks find them and as
// inspect.assets, inspect.readyForDev and file.exportLayers {assets} report them.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/export_jobs.hpp"
#include "zelto/engine/image_store.hpp"
#include "zelto/engine/inspect.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::PageFixture;

// Fixture for layers built in the current tab. Each layer sits at 0,0, and parent 0 puts it
// straight on the fixture's page, which is why a walk from `page` finds such layers.
struct Handoff : PageFixture {
    NodeId add(NodeKind kind, const char* name, double w, double h, NodeId parent = 0) {
        return test::add_node(doc_mut(tab()), std::move(kind), name, 0, 0, w, h, parent);
    }
    // A square vector with one solid black fill. The tests change its size or paints afterwards to
    // move it in or out of the icon rule.
    NodeId vector(NodeId parent, double size = 24) {
        const NodeId v = add(KindBox<VectorKind>(VectorKind{}), "V", size, size, parent);
        edit(v).set_fills({doc_solid_paint({0, 0, 0, 1})});
        return v;
    }
    // "name:kind:exports" per asset.
    std::vector<std::string> assets(const std::vector<NodeId>& ids) {
        std::vector<std::string> out;
        for (const DevAssetFound& a : dev_collect_assets(doc(), ids)) {
            std::string exports;
            for (const std::string& t : a.asset.exports) exports += (exports.empty() ? "" : ",") + t;
            // Indexed by the numeric value of the asset kind, so the order of these names must
            // follow the enumerators; a new or moved kind needs the same change here.
            static constexpr const char* kKinds[] = {"export", "icon", "image"};
            out.push_back(a.asset.name + ":" + kKinds[static_cast<int>(a.asset.kind)] + ":" + exports);
        }
        return out;
    }
    using List = std::vector<std::string>;
};

TEST_F(Handoff, IconsImagesAndExportsInWalkOrder) {
    const NodeId icon = add(GroupKind{}, "Icon", 24, 24);
    vector(icon);
    vector(icon);
    EXPECT_EQ(assets({icon}), (List{"Icon:icon:SVG 1x"})) << "its vectors are not listed separately";

    // The text child keeps the group from being an icon. The walk then reaches the children, where
    // the vector is an icon on its own and the text yields nothing.
    const NodeId with_text = add(GroupKind{}, "Mixed", 24, 24);
    vector(with_text);
    add(KindBox<TextData>(TextData{}), "Label", 10, 10, with_text);
    EXPECT_EQ(assets({with_text}), (List{"V:icon:SVG 1x"})) << "no icon: its children are walked instead";

    const NodeId boxes = add(GroupKind{}, "Boxes", 24, 24);
    add(RectangleKind{}, "R", 10, 10, boxes);
    EXPECT_EQ(assets({boxes}), List{}) << "no vector shape was met";

    // At 24 by 24 with a solid fill this vector would count as an icon. An image paint among the
    // strokes rules that out but does not make it an image asset; only the image paint among the
    // fills does.
    const NodeId stroked = vector(0);
    edit(stroked).name = "Stroked";
    edit(stroked).set_strokes({Paint{ImagePaint{}}});
    EXPECT_EQ(assets({stroked}), List{});
    edit(stroked).set_fills({Paint{ImagePaint{}}});
    EXPECT_EQ(assets({stroked}), (List{"Stroked:image:PNG 1x"}));

    const NodeId wide = vector(0, 24);
    // Only the width grows and the height stays 24, so one long side is enough to lose the icon
    // kind.
    edit(wide).width = 200;
    EXPECT_EQ(assets({wide}), List{});

    const NodeId frame = add(FrameKind{}, "Card", 300, 300);
    // A default export setting reads as "PNG 1x". Being an export does not end the walk, so the
    // icon group inside is listed after its frame.
    edit(frame).exports_mut() = {ExportSetting{}};
    const NodeId inner = add(GroupKind{}, "Inner", 24, 24, frame);
    vector(inner);
    EXPECT_EQ(assets({frame, frame}), (List{"Card:export:PNG 1x", "Inner:icon:SVG 1x"}))
        << "an export frame is walked into; an id given twice is listed once";
    // Hiding the frame drops its own export as well as the icon below it. It is shown again
    // because the page listing that follows expects "Inner" last.
    edit(frame).visible = false;
    EXPECT_EQ(assets({frame}), List{}) << "nothing under a hidden layer";
    edit(frame).visible = true;

    const List page_assets = assets({page});
    EXPECT_EQ(page_assets.front(), "Icon:icon:SVG 1x") << "a page lists its children in document order";
    EXPECT_EQ(page_assets.back(), "Inner:icon:SVG 1x");

    // The made-up settings of icons and images are the ones the exporter gets.
    const auto found = dev_collect_assets(doc(), std::vector<NodeId>{icon});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].settings.size(), 1u);
    EXPECT_EQ(found[0].settings[0].format, ExportFormat::svg);
    // Generated icon settings outline text, simplify strokes and leave out ids, so a change to
    // these defaults changes the exported SVG too.
    EXPECT_TRUE(found[0].settings[0].svgOutlineText && found[0].settings[0].svgSimplifyStroke);
    EXPECT_FALSE(found[0].settings[0].svgIdAttribute);
}

TEST_F(Handoff, WalkLimits) {
    // Each vector is an asset of its own, so 300 candidates meet the cap and the list ends at 200.
    for (int i = 0; i < 300; ++i) vector(0);
    EXPECT_EQ(assets({page}).size(), 200u);

    // An icon test stops at depth 16: a chain of 17 groups is no icon.
    NodeId at = add(GroupKind{}, "Deep", 24, 24);
    // Keeps the outermost group while `at` moves down. With "Deep" at depth 0, the sixteen groups
    // take depths 1 to 16 and the vector lies at 17, out of the test's reach.
    const NodeId top = at;
    for (int i = 0; i < 16; ++i) at = add(GroupKind{}, "G", 24, 24, at);
    vector(at);
    bool found = false;
    EXPECT_FALSE(dev_is_icon_tree(doc(), top, 0, found));
    // An id that belongs to no layer is simply not an icon.
    EXPECT_FALSE(dev_is_icon_tree(doc(), 424242, 0, found));

    // 20,000 visits end the walk: empty frames use them up before any asset is reached.
    Document big = new_empty_document("Big");
    const NodeId big_page = big.pages.front();
    const NodeId holder = *doc_create_node(big, big_page, FrameKind{}, "Holder", 0, 0, 1000, 1000);
    // These frames have no export settings and no children, so they add nothing to the result but
    // still cost a visit each. "Late" is created after "Holder" on the page, so its turn comes
    // once the visits are spent.
    for (int i = 0; i < 20'000; ++i) (void)doc_create_node(big, holder, FrameKind{}, "F", 0, 0, 500, 500);
    (void)doc_create_node(big, big_page, KindBox<VectorKind>(VectorKind{}), "Late", 0, 0, 10, 10);
    EXPECT_TRUE(dev_collect_assets(big, std::vector<NodeId>{big_page}).empty());
}

TEST_F(Handoff, AssetCommands) {
    const NodeId icon = add(GroupKind{}, "Home", 24, 24);
    vector(icon);
    // With no `ids` parameter the command works on the selection.
    select({icon});
    EXPECT_EQ(run("inspect.assets"), json_parse(fmt::format(
                                         R"({{"assets":[{{"id":{},"name":"Home","kind":"icon","exports":["SVG 1x"]}}]}})", icon)));
    // An empty `ids` array is not the same as a missing one: it gives an empty list even though a
    // layer is still selected.
    EXPECT_EQ(run("inspect.assets", args_of({{"ids", Json::array()}})), json_parse(R"({"assets":[]})"));

    // file.exportLayers {assets} exports exactly what the walk found, with its settings.
    const Json out = run("file.exportLayers", args_of({{"assets", true}}));
    ASSERT_EQ(out.at("files").size(), 1u) << out.dump();
    EXPECT_EQ(out.at("files")[0].at("name"), "Home.svg");
    // The file data travels as base64 text, so it is decoded before its start is compared.
    const auto svg = image_base64_decode(out.at("files")[0].at("data").get<std::string>());
    ASSERT_TRUE(svg);
    EXPECT_TRUE(std::string(svg->begin(), svg->end()).starts_with("<svg")) << "icons go out as SVG";
    // The interface's export of assets lists the same jobs before it writes anything.
    const auto jobs = file_export_asset_jobs(e, doc(), std::vector<NodeId>{icon});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, "Home.svg");
    EXPECT_EQ(jobs[0].setting.format, ExportFormat::svg);
    // A fresh engine has no document, so everything that needs `doc()` must come before this.
    e = Engine{};
    EXPECT_EQ(fail("inspect.assets"), "no open document");
}

TEST_F(Handoff, ReadyForDevListing) {
    // The set covers a marked frame inside a marked section, a marked but invisible frame, and a
    // marked frame on a second page.
    const NodeId section = add(SectionKind{}, "Flow", 500, 500);
    const NodeId frame = add(FrameKind{}, "Login", 100, 100, section);
    const NodeId hidden = add(FrameKind{}, "Hidden", 100, 100);
    edit(section).dev_status = DevStatus::completed;
    edit(frame).dev_status = DevStatus::readyForDev;
    edit(hidden).dev_status = DevStatus::readyForDev;
    edit(hidden).visible = false;
    const NodeId second = *doc_add_page(doc_mut(tab()), "Two");
    const NodeId other = test::add_node(doc_mut(tab()), FrameKind{}, "Other", 0, 0, 10, 10, second);
    edit(other).dev_status = DevStatus::readyForDev;

    // Runs the command and keeps only the names, in the order reported.
    const auto names = [&](const Json& args) {
        std::vector<std::string> out;
        const Json items = run("inspect.readyForDev", args)["items"];
        for (const Json& item : items) out.push_back(item["name"]);
        return out;
    };
    // Without parameters the status is readyForDev and all pages are searched. Unlike the asset
    // walk, this listing keeps hidden layers.
    EXPECT_EQ(names(Json::object()), (List{"Login", "Hidden", "Other"}));
    // Status words match in either case, and "ALL" means the same as "any".
    EXPECT_EQ(names(args_of({{"status", "Completed"}})), (List{"Flow"}));
    EXPECT_EQ(names(args_of({{"status", "ALL"}})), (List{"Flow", "Login", "Hidden", "Other"}))
        << "the section first, then the frame inside it";
    EXPECT_EQ(names(args_of({{"status", "any"}, {"page", second}})), (List{"Other"}));
    // A null page counts as no page filter, so the same three layers return as with no parameters.
    EXPECT_EQ(names(args_of({{"page", nullptr}})).size(), 3u);
    EXPECT_EQ(run("inspect.readyForDev")["items"][0],
              json_parse(fmt::format(R"({{"id":{},"name":"Login","page":{},"status":"readyForDev"}})", frame, page)));
    const std::string p = "invalid parameters for `inspect.readyForDev`: ";
    // Status text is not trimmed: the leading space alone makes " any" invalid.
    EXPECT_EQ(fail("inspect.readyForDev", args_of({{"status", " any"}})), p + "status: readyForDev|completed|any");
    // The id must be that of a page; an existing frame's id fails with the same message as a
    // negative number.
    EXPECT_EQ(fail("inspect.readyForDev", args_of({{"page", frame}})), p + "page: a page id");
    EXPECT_EQ(fail("inspect.readyForDev", args_of({{"page", -1}})), p + "page: a page id");

    // 600 marked frames give the first 500.
    for (int i = 0; i < 600; ++i) edit(add(FrameKind{}, "M", 1, 1)).dev_status = DevStatus::readyForDev;
    // The four layers marked earlier bring the candidates to 604, well past the cap.
    EXPECT_EQ(dev_status_list(doc(), DevStatusFilter::any, false, 0).size(), 500u);
    e = Engine{};
    EXPECT_EQ(fail("inspect.readyForDev", args_of({{"status", "bogus"}})), p + "status: readyForDev|completed|any")
        << "the status is read before the document is looked at";
    EXPECT_EQ(fail("inspect.readyForDev"), "no open document");
}

}  // namespace
}  // namespace zelto
