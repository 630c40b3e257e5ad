/*
 * Wraps shared, immutable JSON, storing null as an empty pointer that json() turns back into a
 * static null value.
 */
#include "zelto/document/doc_value.hpp"

#include "zelto/base/json.hpp"

namespace zelto {

DocValue::DocValue(const Json& v) : DocValue(Json(v)) {}
DocValue::DocValue(Json&& v) {
    if (!v.is_null()) v_ = std::make_shared<const Json>(std::move(v));
}
DocValue::DocValue(const char* text) : DocValue(Json(text)) {}

const Json& DocValue::json() const noexcept {
    static const Json null;
    return v_ ? *v_ : null;
}

// Values sharing one pointer are equal without a deep comparison.
bool operator==(const DocValue& a, const DocValue& b) { return a.v_ == b.v_ || json_strict_eq(a.json(), b.json()); }
bool operator==(const DocValue& a, const Json& b) { return json_strict_eq(a.json(), b); }

}  // namespace zelto
