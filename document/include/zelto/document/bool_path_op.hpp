#pragma once
// The path operation a boolean layer folds its operands with.
#include "zelto/curves/sweep.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

inline PathOp doc_bool_path_op(BoolOp op) {
    switch (op) {
        case BoolOp::union_: return PathOp::Union;
        case BoolOp::subtract: return PathOp::Difference;
        case BoolOp::intersect: return PathOp::Intersection;
        case BoolOp::exclude: return PathOp::Exclusion;
    }
    return PathOp::Union;
}

}  // namespace zelto
