/*
 * Checks the JSON built for branch reviews and for developer results such as handoff items,
 * inspect rows, assets and the prototype part of a node's description. The tests fill records by
 * hand and compare the output with literals, mostly by strict equality so that number types count
 * too. An optional field without a value leaves its key out instead of writing null. Lists inside
 * these records are written even when empty, but the interactions and flows of a description
 * appear only once there are some.
 */
#include <gtest/gtest.h>

#include "normalized_json.hpp"
#include "zelto/codec/branch_review_codec.hpp"
#include "zelto/codec/dev_result_codec.hpp"

namespace zelto {
namespace {

using test::J;

TEST(BranchReviewCodec, SidesAndConflicts) {
    // An empty side still writes both lists and the truncated flag, so the three keys can be
    // relied on.
    EXPECT_TRUE(json_strict_eq(json_ser_review_side_e({}), J(R"({"layers": [], "document": [], "truncated": false})")));
    // A conflict about the document itself has no node id and no deleting side, and the strict
    // comparison shows that neither "id" nor "deletedBy" is written for it.
    BranchConflict doc_level{"doc/name", std::nullopt, "File", "name", "renamed to A", "renamed to B", std::nullopt};
    EXPECT_TRUE(json_strict_eq(json_ser_branch_conflict_e(doc_level),
                               J(R"({"key": "doc/name", "name": "File", "property": "name", "branch": "renamed to A",
                                     "main": "renamed to B"})")));
    // A layer conflict where one side deleted the layer: now the id is present, and deletedBy
    // names the side that did it.
    BranchConflict deleted{"5/layer", 5, "Card", "layer", "deleted", "changed fills", ReviewSideName::branch};
    Json got = json_ser_branch_conflict_e(deleted);
    EXPECT_TRUE(json_strict_eq(got["id"], Json(std::uint64_t{5})));
    EXPECT_EQ(got["deletedBy"], "branch");

    // The two sides are filled differently, layers on the branch and a document change with the
    // truncated flag on main, so swapping them in the output would be noticed.
    BranchReview r;
    r.id = "b1";
    r.name = "Try";
    r.state = BranchState::merged;
    r.branch.layers = {LayerChange{5, "Card", "FRAME", ChangeKind::removed, 0, 2, {}}};
    r.main.document = {DocChange{"document colors", ChangeKind::changed}};
    r.main.truncated = true;
    r.conflicts = {doc_level};
    Json review = json_ser_branch_review_e(r);
    EXPECT_EQ(review["state"], "merged");
    EXPECT_TRUE(json_strict_eq(review["main"], J(R"({"layers": [], "document": [{"what": "document colors", "change": "changed"}],
                                                      "truncated": true})")));
    EXPECT_EQ(review["branch"]["layers"][0]["change"], "removed");
    EXPECT_EQ(review["conflicts"].size(), 1u);
}

TEST(BranchReviewCodec, Labels) {
    struct Case {
        std::string_view name;
        const char* want;
    };
    // Each capital starts a new word and is lowered: "constrainProportions" becomes "constrain
    // proportions". A name without capitals, such as "name", is left as it is.
    for (const auto& c : std::to_array<Case>({{"documentColors", "document colors"},
                                               {"currentPage", "current page"},
                                               {"name", "name"},
                                               {"constrainProportions", "constrain proportions"}}))
        EXPECT_EQ(branch_review_label(c.name), c.want);
    // The enumerators of node properties and document keys give labels of the same kind as the
    // plain names above.
    EXPECT_EQ(branch_review_label(NodeProp::childLayout), "child layout");
    EXPECT_EQ(branch_review_label(DocKey::annotationCategories), "annotation categories");
    EXPECT_EQ(kBranchReviewPlaceLabel, "place in layers");
}

TEST(DevResultCodec, Records) {
    EXPECT_TRUE(json_strict_eq(json_dev_handoff_items({{3, "Login", 1, DevStatus::readyForDev}}),
                               J(R"({"items": [{"id": 3, "name": "Login", "page": 1, "status": "readyForDev"}]})")));
    // The Solid row has a colour and the Opacity row has none, and neither has a token. The rows
    // expected below therefore differ in their keys and not merely in their values.
    InspectSection s{"Fills", {{"Solid", "#FF0000", "#FF0000", std::nullopt}, {"Opacity", "50%", std::nullopt, std::nullopt}}};
    EXPECT_TRUE(json_strict_eq(json_dev_inspect_sections({s}),
                               J(R"({"sections": [{"title": "Fills", "rows": [
                                     {"label": "Solid", "value": "#FF0000", "color": "#FF0000"},
                                     {"label": "Opacity", "value": "50%"}]}]})")));
    // The fourth field is the token; here it is set and the colour is not, the reverse of the
    // Solid row.
    EXPECT_TRUE(json_strict_eq(json_ser_inspect_row_e({"Font", "Inter", std::nullopt, "font/body"}),
                               J(R"({"label": "Font", "value": "Inter", "token": "font/body"})")));
    // export_ has its underscore because export is a C++ keyword, and it is written as "export".
    // An asset with no export formats still writes an empty list.
    EXPECT_TRUE(json_strict_eq(json_dev_assets({{8, "Logo", DevAssetKind::export_, {}}, {9, "Icon", DevAssetKind::icon, {"SVG"}}}),
                               J(R"({"assets": [{"id": 8, "name": "Logo", "kind": "export", "exports": []},
                                                {"id": 9, "name": "Icon", "kind": "icon", "exports": ["SVG"]}]})")));
}

TEST(DevResultCodec, PrototypeKeysOfADescription) {
    Node frame = doc_node_new(4, FrameKind{}, "F", 10, 10);
    Json desc = Json::object();
    // A frame without interactions adds no key at all, so the description stays an empty object.
    dev_describe_prototype(desc, frame);
    EXPECT_EQ(desc, Json::object());
    // The same description is then filled by a second call, which adds the key to the object
    // passed in. No "flows" key appears, since this node is a frame and not a page.
    frame.interactions_mut().push_back(Interaction{});
    frame.interactions_mut().back().actions.push_back(Action(ActionBack{}));
    dev_describe_prototype(desc, frame);
    ASSERT_TRUE(desc.contains("interactions"));
    EXPECT_EQ(desc["interactions"].size(), 1u);
    EXPECT_FALSE(desc.contains("flows"));

    PageKind page_kind;
    Node page = doc_node_new(1, page_kind, "P", 0, 0);
    Json page_desc = Json::object();
    dev_describe_prototype(page_desc, page);
    // A page without flows has no "flows" key either; an empty list is not written.
    EXPECT_FALSE(page_desc.contains("flows"));
    (*page.as_mut<PageKind>()).flows.push_back(Flow{"Main", 4, ""});
    dev_describe_prototype(page_desc, page);
    // Once there is a flow, its empty description is written as "" and not left out.
    EXPECT_TRUE(json_strict_eq(page_desc["flows"], J(R"([{"name": "Main", "start": 4, "description": ""}])")));
}

}  // namespace
}  // namespace zelto
