/*
 * Keeps a JSON value on the heap and allocates it only when needed: an empty box reads as null
 * through one shared constant, and copies duplicate the value rather than share it.
 */
#include "zelto/base/json_box.hpp"

#include <ostream>
#include <utility>

#include "zelto/base/json.hpp"

namespace zelto {
namespace {

const Json& null_json() {
    static const Json null;
    return null;
}

}  // namespace

JsonBox::JsonBox() noexcept = default;
JsonBox::JsonBox(Json value) : value_(std::make_unique<Json>(std::move(value))) {}
JsonBox::JsonBox(const JsonBox& other) : value_(other.value_ ? std::make_unique<Json>(*other.value_) : nullptr) {}
JsonBox::JsonBox(JsonBox&& other) noexcept = default;
JsonBox::~JsonBox() = default;

JsonBox& JsonBox::operator=(const JsonBox& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<Json>(*other.value_) : nullptr;
    return *this;
}

JsonBox& JsonBox::operator=(JsonBox&& other) noexcept = default;

// Reuses an existing allocation, so references from get() stay valid, unlike after assigning
// another box.
JsonBox& JsonBox::operator=(Json value) {
    if (value_)
        *value_ = std::move(value);
    else
        value_ = std::make_unique<Json>(std::move(value));
    return *this;
}

const Json& JsonBox::get() const { return value_ ? *value_ : null_json(); }

// Allocates a null value in an empty box even if the caller only reads, because the shared null
// must not be written to.
Json& JsonBox::get() {
    if (!value_) value_ = std::make_unique<Json>();
    return *value_;
}

// An empty box equals one that holds an explicit null.
bool operator==(const JsonBox& a, const JsonBox& b) { return a.get() == b.get(); }
bool operator==(const JsonBox& a, const Json& b) { return a.get() == b; }
std::ostream& operator<<(std::ostream& out, const JsonBox& box) { return out << box.get(); }

}  // namespace zelto
