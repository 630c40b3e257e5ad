// `branch.review` by command: each side's layer and document changes since the base, and the
// conflicts between them told in words, for every kind of key the store compares.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/branches.hpp"
#include "zelto/engine/engine_execute.hpp"

namespace zelto {
namespace {

using test::args_of;

// After SetUp, tab 0 is the main file and tab 1 the open, active branch. The style and the two
// extra pages are added before the branch is made, so they are in the base and only later edits
// count as changes.
struct BranchReviewCommand : test::PageFixture {
    NodeId box = 0, second = 0, third = 0;
    std::string branch;
    void SetUp() override {
        test::PageFixture::SetUp();
        box = rect(0, 0, 10, 10);
        edit(box).name = "Box";
        Document& d = doc_mut(tab());
        d.styles.mut() = {Style{"S:1", "Brand", "", StylePaint{}, {}}};
        second = *doc_add_page(d, "Second");
        third = *doc_add_page(d, "Third");
        branch = run("branch.create", args_of({{"name", "B"}}))["id"];
    }
    DocTab& main() { return tab(0); }
    void to_main() { ASSERT_TRUE(engine_execute(e, "doc.switch", args_of({{"index", 0}}))); }
    // The branch is passed by id, so a review can be asked for from either tab.
    Json review() { return run("branch.review", args_of({{"id", branch}})); }
    // The one conflict of a review.
    Json conflict() {
        // The size is checked with EXPECT because an ASSERT can't be used in a function that
        // returns a value. With no conflict the result is a null value, so the empty list is never
        // indexed.
        const Json r = review();
        EXPECT_EQ(r["conflicts"].size(), 1u) << r.dump();
        return r["conflicts"].empty() ? Json() : r["conflicts"][0];
    }
};

TEST_F(BranchReviewCommand, ANewBranchHasNothingToShow) {
    const Json r = review();
    EXPECT_EQ(r["id"], branch);
    EXPECT_EQ(r["name"], "B");
    EXPECT_EQ(r["state"], "active");
    for (const char* side : {"branch", "main"})
        EXPECT_EQ(r[side], json_parse(R"({"document":[],"layers":[],"truncated":false})")) << side;
    EXPECT_EQ(r["conflicts"], Json::array());
    // Reviewing changes nothing.
    EXPECT_FALSE(tab(1).undo.size());
}

TEST_F(BranchReviewCommand, TheOpenTabsDesignIsReviewedBeforeAnyCommandSyncsIt) {
    // The node is edited in the document itself and not by command, so nothing has yet carried the
    // new name into the branch's record.
    Node* n = doc_node_mut_opt(doc_mut(tab(1)), box);
    n->name = "Edited";
    // The first number is the main file's tab and the second the branch's place in its list.
    const auto docs = file_branch_review_docs(e, 0, 0);
    ASSERT_TRUE(docs);
    EXPECT_EQ(docs->head, tab(1).document);
    // The record still holds the older head, so the review has to read the open tab to show the
    // edit.
    EXPECT_NE(docs->head, main().branches[0].head);
    EXPECT_EQ(docs->main, main().document);
    EXPECT_EQ(docs->base, main().branches[0].base);
    // The file has one branch and there are two tabs, so a branch index of 1 and a tab index of 2
    // both give nothing.
    EXPECT_FALSE(file_branch_review_docs(e, 0, 1));
    EXPECT_FALSE(file_branch_review_docs(e, 2, 0));
}

TEST_F(BranchReviewCommand, SidesListTheirLayerAndDocumentChanges) {
    run("node.set", args_of({{"id", box}, {"name", "Branch box"}}));
    // Each side changes a different style: the branch adds one and the main file drops the one
    // from the base. Each change must be listed under its own side only.
    doc_mut(tab(1)).styles.mut().push_back(Style{"S:9", "New style", "", StylePaint{}, {}});
    to_main();
    doc_mut(main()).styles.mut().clear();
    const Json r = review();
    ASSERT_EQ(r["branch"]["layers"].size(), 1u);
    EXPECT_EQ(r["branch"]["layers"][0]["id"], box);
    EXPECT_EQ(r["main"]["layers"], Json::array());
    EXPECT_EQ(r["branch"]["document"], json_parse(R"([{"change":"added","what":"Style \u201cNew style\u201d"}])"));
    EXPECT_EQ(r["main"]["document"], json_parse(R"([{"change":"removed","what":"Style \u201cBrand\u201d"}])"));
}

TEST_F(BranchReviewCommand, ConflictsAreToldInWords) {
    run("node.set", args_of({{"id", box}, {"name", "Branch name"}}));
    to_main();
    run("node.set", args_of({{"id", box}, {"name", "Main name"}}));
    const Json c = conflict();
    EXPECT_EQ(c["key"], fmt::format("{}/name", box));
    EXPECT_EQ(c["id"], box);
    EXPECT_EQ(c["name"], "Main name") << "named as the main file names it";
    EXPECT_EQ(c["property"], "name");
    // A side is told as the property followed by its value on that side, hence "name" before the
    // layer's name.
    EXPECT_EQ(c["branch"], "name Branch name");
    EXPECT_EQ(c["main"], "name Main name");
    EXPECT_FALSE(c.contains("deletedBy"));
}

TEST_F(BranchReviewCommand, ALayerDeletedOnOneSideAndMovedOnTheOther) {
    // The branch moves the box from x 0 to x 40 before the main file deletes it, so one side edits
    // what the other has removed.
    run("node.set", args_of({{"id", box}, {"x", 40}}));
    to_main();
    run("edit.delete", args_of({{"ids", ids({box})}}));
    const Json c = conflict();
    // The whole object is compared, so an extra member would fail too. Doubled braces are literal
    // ones for the formatter. The layer still has its name, although the main file no longer holds
    // it.
    EXPECT_EQ(c, json_parse(fmt::format(
                     R"({{"branch":"edited","deletedBy":"main","id":{},"key":"{}/layer","main":"deleted","name":"Box","property":"layer"}})",
                     box, box)));
}

TEST_F(BranchReviewCommand, EntriesAndDocumentKeysBothChanged) {
    // The change gets the name of the side it is applied to, so that it can leave a different
    // value on each.
    auto both = [&](const std::function<void(Document&, const char*)>& change) {
        change(doc_mut(tab(1)), "branch");
        change(doc_mut(main()), "main");
        run("branch.list");  // the branch tab's edit reaches its record
    };
    both([](Document& d, const char* side) { d.styles.mut()[0].description = side; });
    Json c = conflict();
    EXPECT_EQ(c, json_parse(R"({"branch":"Changed","key":"style/S:1","main":"Changed","name":"Brand","property":"style"})"));

    // This starts again with a new branch, as the style conflict above would otherwise be a second
    // one and conflict() expects exactly one.
    SetUp();
    // The store leaves the shown page out of a comparison; the document's colours count.
    both([&](Document& d, const char* side) {
        d.current_page = std::string_view(side) == "branch" ? second : third;
        // Red on the branch and blue on the main file: both differ from the base and from each
        // other.
        d.document_colors.mut() = {std::string_view(side) == "branch" ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1}};
    });
    c = conflict();
    EXPECT_EQ(c["key"], "doc/documentColors");
    // A document key belongs to no layer, so the conflict goes by "File" and the key's last part
    // is put into words as the property.
    EXPECT_EQ(c["name"], "File");
    EXPECT_EQ(c["property"], "document colors");
    EXPECT_EQ(c["branch"], "changed");
    EXPECT_EQ(c["main"], "changed");
}

TEST_F(BranchReviewCommand, AMergedBranchIsStillReviewed) {
    run("branch.merge");
    EXPECT_EQ(review()["state"], "merged");
    // The merge closed the branch's tab, so the active tab no longer stands for a branch and the
    // id can't be left out.
    EXPECT_EQ(fail("branch.review"), "invalid parameters for `branch.review`: pass the branch `id`");
    EXPECT_EQ(fail("branch.review", args_of({{"id", "zz"}})), "invalid parameters for `branch.review`: no branch `zz`");
}

}  // namespace
}  // namespace zelto
