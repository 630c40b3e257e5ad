#pragma once
// The result of `branch.review`: what changed on each side since the branch's base, and where the
// two sides conflict. Written only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/change_codec.hpp"
#include "zelto/codec/compare_codec.hpp"
#include "zelto/codec/engine_state_codec.hpp"

namespace zelto {

struct DocChange {
    std::string what;
    ChangeKind change = ChangeKind::changed;
};

struct ReviewSide {
    std::vector<LayerChange> layers;
    std::vector<DocChange> document;
    bool truncated = false;
};

enum class ReviewSideName : std::uint8_t { branch, main };
ZELTO_CODEC_ENUM_NAMES(ReviewSideName, "branch", "main");

struct BranchConflict {
    std::string key;  // the change key under which a resolution is given
    std::optional<NodeId> id;  // left out when the conflict concerns no layer
    std::string name;
    std::string property;
    std::string branch;
    std::string main;
    std::optional<ReviewSideName> deleted_by;  // "deletedBy", left out when nobody deleted
};

struct BranchReview {
    std::string id;
    std::string name;
    BranchState state = BranchState::active;
    ReviewSide branch;
    ReviewSide main;
    std::vector<BranchConflict> conflicts;
};

ZELTO_CODEC_WRITE_ONLY(DocChange);
ZELTO_CODEC_WRITE_ONLY(ReviewSide);
ZELTO_CODEC_WRITE_ONLY(BranchConflict);
ZELTO_CODEC_WRITE_ONLY(BranchReview);

Json json_ser_doc_change_e(const DocChange& c);
Json json_ser_review_side_e(const ReviewSide& s);
Json json_ser_branch_conflict_e(const BranchConflict& c);
Json json_ser_branch_review_e(const BranchReview& r);

// "documentColors" -> "document colors": each capital becomes a space and its lower-case letter.
std::string branch_review_label(std::string_view json_name);
std::string branch_review_label(NodeProp p);
std::string branch_review_label(DocKey k);
// The label of a change of a layer's place in the tree.
inline constexpr std::string_view kBranchReviewPlaceLabel = "place in layers";

}  // namespace zelto
