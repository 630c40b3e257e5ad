// The short forms a text style value may use for its line height and letter spacing, as the node
// properties take them: "auto", "140%", 24 or "24px", "-2%".
#include "zelto/base/json.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/engine/props/text_props.hpp"
#include "areas/styles/style_values.hpp"

namespace zelto {

Json style_text_value_shorthands(const Json& value) {
    if (!value.is_object()) return value;
    Json out = value;
    // A value that does not parse stays as given, for the reader to report.
    if (auto it = out.find("line_height"); it != out.end() && !it->is_object())
        if (auto lh = cmd_json_line_height(*it)) *it = json_ser_line_height_e(*lh);
    if (auto it = out.find("letter_spacing"); it != out.end() && !it->is_object())
        if (auto ls = cmd_json_letter_spacing(*it)) *it = json_ser_letter_spacing_e(*ls);
    return out;
}

}  // namespace zelto
