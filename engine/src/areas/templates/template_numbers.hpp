#pragma once
// Numbers written into template texts. One writer per family, never the JSON writer: path data wants
// the shortest form without an exponent, chart paths exactly one decimal.
#include <string>

namespace zelto {

// The shortest decimal that reads back as the same value, without an exponent; a whole number has
// no decimal point ("104", "112.00000000000001", "-3.5"). Not finite: "0".
std::string tpl_svg_number(double v);
// Exactly one digit after the point, rounded from the binary value, a tie to the even digit.
std::string tpl_one_decimal(double v);

}  // namespace zelto
