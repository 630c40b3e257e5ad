/*
 * Describes how a branch review, its two sides, its document changes and its conflicts are written
 * as JSON, and turns JSON names into readable labels. The tables are output only, and the
 * serializers reach them through `ValueCodec`. Labels start from the same enum names that the
 * change codec writes, so a renamed property changes its label too.
 */
#include "zelto/codec/branch_review_codec.hpp"

namespace zelto {

const RecordDef<DocChange>& RecordTraits<DocChange>::def() {
    using T = DocChange;
    return codec_out_record<T>("DocChange", {out_field<T, &T::what>("what"), out_field<T, &T::change>("change")});
}

const RecordDef<ReviewSide>& RecordTraits<ReviewSide>::def() {
    using T = ReviewSide;
    return codec_out_record<T>("ReviewSide",
                               {out_field<T, &T::layers>("layers"), out_field<T, &T::document>("document"),
                                out_field<T, &T::truncated>("truncated")});
}

// `id` and `deletedBy` are left out when they hold nothing; the other members have no skip
// condition.
const RecordDef<BranchConflict>& RecordTraits<BranchConflict>::def() {
    using T = BranchConflict;
    return codec_out_record<T>(
        "BranchConflict",
        {out_field<T, &T::key>("key"), out_field<T, &T::id>("id", &skip_if_none<T, &T::id>),
         out_field<T, &T::name>("name"), out_field<T, &T::property>("property"), out_field<T, &T::branch>("branch"),
         out_field<T, &T::main>("main"), out_field<T, &T::deleted_by>("deletedBy", &skip_if_none<T, &T::deleted_by>)});
}

const RecordDef<BranchReview>& RecordTraits<BranchReview>::def() {
    using T = BranchReview;
    return codec_out_record<T>(
        "BranchReview",
        {out_field<T, &T::id>("id"), out_field<T, &T::name>("name"), out_field<T, &T::state>("state"),
         out_field<T, &T::branch>("branch"), out_field<T, &T::main>("main"), out_field<T, &T::conflicts>("conflicts")});
}

Json json_ser_doc_change_e(const DocChange& c) { return ValueCodec<DocChange>::write(c); }
Json json_ser_review_side_e(const ReviewSide& s) { return ValueCodec<ReviewSide>::write(s); }
Json json_ser_branch_conflict_e(const BranchConflict& c) { return ValueCodec<BranchConflict>::write(c); }
Json json_ser_branch_review_e(const BranchReview& r) { return ValueCodec<BranchReview>::write(r); }

// Puts a space before each ASCII capital and lowers it, so `fontSize` gives `font size`. Other
// bytes, underscores and UTF-8 sequences included, pass through unchanged. A name that starts with
// a capital gets a leading space.
std::string branch_review_label(std::string_view json_name) {
    std::string out;
    // Leaves room for four added spaces; a name with more capitals only costs a reallocation.
    out.reserve(json_name.size() + 4);
    for (char c : json_name) {
        if (c >= 'A' && c <= 'Z') {
            out += ' ';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

std::string branch_review_label(NodeProp p) { return branch_review_label(change_node_prop_name(p)); }
std::string branch_review_label(DocKey k) { return branch_review_label(change_doc_key_name(k)); }

}  // namespace zelto
