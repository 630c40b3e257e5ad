#pragma once
// A Json that cannot change, held by every copy at once: records that keep the same value in several
// places (a command's arguments in the log and as the last command) pay for one copy, not one each.
// Like JsonBox it keeps the JSON library out of the header; an empty or moved-from value reads as null.
#include <iosfwd>
#include <memory>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

class SharedJson {
public:
    SharedJson() noexcept = default;
    SharedJson(const Json& value);  // implicit: records are built from values
    SharedJson(Json&& value);
    // `part`, a value inside `whole`'s, held with it: a list's items are held without copies.
    static SharedJson part_of(const SharedJson& whole, const Json& part);

    const Json& get() const;
    const Json& operator*() const { return get(); }
    const Json* operator->() const { return &get(); }
    operator const Json&() const { return get(); }

    // The value's own equality; the same held value is equal without a look inside.
    friend bool operator==(const SharedJson& a, const SharedJson& b);
    friend bool operator==(const SharedJson& a, const Json& b);
    friend std::ostream& operator<<(std::ostream& out, const SharedJson& value);

private:
    std::shared_ptr<const Json> value_;
};

}  // namespace zelto
