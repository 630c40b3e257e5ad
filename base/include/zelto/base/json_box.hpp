#pragma once
// A Json held behind a pointer, for records that keep a value but sit in headers most translation
// units include: the record stays complete without the whole JSON library. Copies are deep; an
// empty or moved-from box reads as null.
#include <iosfwd>
#include <memory>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

class JsonBox {
public:
    JsonBox() noexcept;
    JsonBox(Json value);  // implicit: records are built from values
    JsonBox(const JsonBox& other);
    JsonBox(JsonBox&& other) noexcept;
    JsonBox& operator=(const JsonBox& other);
    JsonBox& operator=(JsonBox&& other) noexcept;
    JsonBox& operator=(Json value);
    ~JsonBox();

    const Json& get() const;
    Json& get();
    const Json& operator*() const { return get(); }
    Json& operator*() { return get(); }
    const Json* operator->() const { return &get(); }
    Json* operator->() { return &get(); }
    operator const Json&() const { return get(); }
    operator Json&() { return get(); }

    // The value's own equality.
    friend bool operator==(const JsonBox& a, const JsonBox& b);
    friend bool operator==(const JsonBox& a, const Json& b);
    friend std::ostream& operator<<(std::ostream& out, const JsonBox& box);

private:
    std::unique_ptr<Json> value_;
};

}  // namespace zelto
