/*
 * Holds one immutable JSON value behind a shared pointer, so that many holders can read it, or a
 * part of it, without copying.
 */
#include "zelto/base/shared_json.hpp"

#include <ostream>
#include <utility>

#include "zelto/base/json.hpp"

namespace zelto {

SharedJson::SharedJson(const Json& value) : value_(std::make_shared<const Json>(value)) {}
SharedJson::SharedJson(Json&& value) : value_(std::make_shared<const Json>(std::move(value))) {}

SharedJson SharedJson::part_of(const SharedJson& whole, const Json& part) {
    SharedJson out;
    // The aliasing constructor points at part but keeps whole alive, so part must lie inside
    // whole's value.
    out.value_ = std::shared_ptr<const Json>(whole.value_, &part);
    return out;
}

const Json& SharedJson::get() const {
    // Empty holders read as this one null value.
    static const Json null;
    return value_ ? *value_ : null;
}

// A shared pointer settles equality without a deep comparison.
bool operator==(const SharedJson& a, const SharedJson& b) { return a.value_ == b.value_ || a.get() == b.get(); }
bool operator==(const SharedJson& a, const Json& b) { return a.get() == b; }
std::ostream& operator<<(std::ostream& out, const SharedJson& value) { return out << value.get(); }

}  // namespace zelto
