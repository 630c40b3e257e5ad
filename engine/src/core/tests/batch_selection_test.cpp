// A batch step's selection keeps only layers on the tab's page, also when the steps before found them
// there and a later step moved what holds them.
#include <gtest/gtest.h>

#include "core/batch_page_memo.hpp"
#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

using test::args_of;

struct BatchSelection : test::EngineFixture {
    Json step(std::string_view command, Json params) { return Json{{"command", command}, {"params", std::move(params)}}; }
};

TEST_F(BatchSelection, ALayerWhoseHolderMovedToAnotherPageLeavesTheSelection) {
    const NodeId page = tab().page;
    const NodeId other = run("page.add")["id"].get<NodeId>();
    const NodeId away = run("frame.create", args_of({{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}, {"parent", other}}))["id"].get<NodeId>();
    run("page.select", args_of({{"id", page}}));
    const NodeId next = tab().document->next_id;
    const NodeId outer = next, inner = next + 1, deepest = next + 2;
    const Json frame = args_of({{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
    Json in_outer = frame, in_inner = frame;
    in_outer["parent"] = outer;
    in_inner["parent"] = inner;
    const Json made = Json::array({step("frame.create", frame), step("frame.create", in_outer), step("frame.create", in_inner)});
    const Json select_deepest = step("select.set", args_of({{"ids", ids({deepest})}}));
    // Each batch against the same steps run one by one: the same page and the same selection.
    const Json moves[] = {
        step("object.moveToPage", args_of({{"ids", ids({outer})}, {"page", other}})),
        step("node.reparent", args_of({{"ids", ids({outer})}, {"parent", away}})),
        step("node.reparent", args_of({{"ids", ids({inner})}, {"parent", away}})),
        step("object.rename", args_of({{"ids", ids({outer})}, {"name", "Still here"}})),
        step("page.select", args_of({{"id", other}})),
    };
    for (const Json& moving : moves) {
        Json steps = made;
        steps.push_back(moving);
        steps.push_back(select_deepest);
        steps.push_back(step("page.select", args_of({{"id", page}})));
        steps.push_back(select_deepest);
        const DocPtr start = tab().document;
        for (const Json& s : steps) run(s["command"].get<std::string>(), s["params"]);
        const NodeId one_by_one_page = tab().page;
        const std::vector<NodeId> one_by_one = tab().selection;
        while (tab().document != start && !tab().undo.empty()) run("edit.undo");
        run("page.select", args_of({{"id", page}}));
        run("command.batch", args_of({{"commands", steps}}));
        EXPECT_EQ(tab().page, one_by_one_page) << moving.dump();
        EXPECT_EQ(tab().selection, one_by_one) << moving.dump();
        run("edit.undo");
        run("page.select", args_of({{"id", page}}));
    }
}

// What the memo knows of a layer lasts only while no layer it knows was moved or removed.
TEST(BatchPageMemo, KnownLayersLastUntilOneOfThemMovesOrGoes) {
    Document doc = new_empty_document("Doc");
    const NodeId page = doc.pages.front();
    const NodeId other = *doc_add_page(doc, "Two");
    const NodeId outer = test::add_node(doc, FrameKind{}, "Outer", 0, 0, 40, 40);
    const NodeId inner = test::add_node(doc, FrameKind{}, "Inner", 0, 0, 20, 20, outer);
    const NodeId deepest = test::add_rect(doc, 0, 0, 10, 10, inner);
    const NodeId far = test::add_rect(doc, 0, 0, 10, 10, other);
    const auto base = std::make_shared<const Document>(doc);
    BatchPageMemo memo;
    memo.base = base;
    memo.page = page;
    EXPECT_TRUE(batch_page_memo_on_page(memo, doc, deepest));
    EXPECT_FALSE(batch_page_memo_on_page(memo, doc, far));
    EXPECT_TRUE(memo.known.contains(outer));

    // A rename keeps what is known; a move of the holder to the other page ends it.
    doc_node_mut_opt(doc, outer)->name = "Renamed";
    const NodeId renamed[] = {outer};
    batch_page_memo_note_writes(memo, doc, renamed);
    EXPECT_TRUE(memo.known.contains(outer));
    ASSERT_TRUE(doc_move_node(doc, outer, other));
    const NodeId moved[] = {outer, page, other};
    batch_page_memo_note_writes(memo, doc, moved);
    EXPECT_FALSE(batch_page_memo_on_page(memo, doc, deepest));
    EXPECT_FALSE(batch_page_memo_on_page(memo, doc, inner));
}

// A layer nested deeper than a walk up to the page reaches is off the page, and known so: the layer a
// next step puts inside it stops its walk there instead of walking the whole depth again.
TEST(BatchPageMemo, LayersPastTheWalkLimitAreKnownToBeOffThePage) {
    Document doc = new_empty_document("Doc");
    const NodeId page = doc.pages.front();
    NodeId at = page;
    std::vector<NodeId> chain;
    for (std::size_t i = 0; i < kPageOfLimit + 2; ++i) {
        at = test::add_node(doc, FrameKind{}, "Frame", 0, 0, 10, 10, at == page ? 0 : at);
        chain.push_back(at);
    }
    const auto base = std::make_shared<const Document>(doc);
    BatchPageMemo memo;
    memo.base = base;
    memo.page = page;
    EXPECT_TRUE(batch_page_memo_on_page(memo, doc, chain[kPageOfLimit - 2]));
    EXPECT_FALSE(batch_page_memo_on_page(memo, doc, chain.back()));
    EXPECT_TRUE(memo.known.contains(chain.back())) << "the walk past the limit is not kept";
    const NodeId deeper = test::add_node(doc, FrameKind{}, "Frame", 0, 0, 10, 10, chain.back());
    EXPECT_FALSE(batch_page_memo_on_page(memo, doc, deeper));
    EXPECT_EQ(memo.known.at(deeper).above, memo.known.at(chain.back()).above + 1);
}

}  // namespace
}  // namespace zelto
