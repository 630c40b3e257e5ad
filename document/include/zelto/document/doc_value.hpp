#pragma once
// A JSON value the model keeps without looking inside it: the chosen property values of an
// instance and the value of a set-variable action. Its form belongs to the codecs, so the model's
// headers see the JSON type only as a forward declaration. Copies share the value, which never
// changes once made.
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace zelto {

class DocValue {
public:
    DocValue() noexcept = default;  // null
    // Reads and writes as its JSON value.
    DocValue(const nlohmann::json& v);  // NOLINT
    DocValue(nlohmann::json&& v);       // NOLINT
    DocValue(const char* text);         // NOLINT: a string value

    const nlohmann::json& json() const noexcept;
    operator const nlohmann::json&() const noexcept { return json(); }  // NOLINT

    // Strict: numbers must agree in kind and value (1 differs from 1.0); objects key by key.
    friend bool operator==(const DocValue& a, const DocValue& b);
    friend bool operator==(const DocValue& a, const nlohmann::json& b);

private:
    std::shared_ptr<const nlohmann::json> v_;  // none: null
};

}  // namespace zelto
