/*
 * Writes strings and Json trees through a JsonSink set over the caller's string, and doubles
 * through a local buffer whose used length json_format_f64() returns.
 */
#include "zelto/codec/json_write.hpp"

#include "zelto/codec/json_sink.hpp"

namespace zelto {

void json_write_string(std::string& out, std::string_view s) {
    JsonSink sink(out);
    sink.string(s);
}

std::string json_float_text(double v) {
    char b[kJsonNumberPlaces];
    return std::string(b, json_format_f64(b, v));
}

void json_write_to(std::string& out, const Json& v) {
    JsonSink sink(out);
    sink.value(v);
}

std::string json_write(const Json& v) {
    std::string s;
    json_write_to(s, v);
    return s;
}

}  // namespace zelto
