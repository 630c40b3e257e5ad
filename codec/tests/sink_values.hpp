#pragma once
// The values the export's tree tests build and compare.
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_sink.hpp"

namespace zelto::test {

// The sink's text of a value tells the sign of a zero, which equality of values doesn't.
inline std::string sink_text(const Json& v) {
    std::string out;
    JsonSink s(out);
    s.value(v);
    return out;
}

// 1.5 inside `levels` arrays and objects in turn.
inline Json alternately_nested(int levels) {
    Json v = Json(1.5);
    for (int i = 0; i < levels; ++i) v = i % 2 ? Json::object({{"k", v}}) : Json::array({v});
    return v;
}

}  // namespace zelto::test
