// Variable rows and line-chart paths from template tables.
#include "areas/templates/template_values.hpp"

#include "areas/templates/template_numbers.hpp"

namespace zelto {

// Puts both colours into one row in mode order, the first before the second.
std::vector<VariableRow> tpl_color_variable_rows(std::span<const ColorVariableRow> rows) {
    std::vector<VariableRow> out;
    for (const ColorVariableRow& r : rows) out.push_back({std::string(r.name), "color", {Json(r.first), Json(r.second)}});
    return out;
}

std::vector<VariableRow> tpl_number_variable_rows(std::span<const NumberVariableRow> rows) {
    std::vector<VariableRow> out;
    for (const NumberVariableRow& r : rows) out.push_back({std::string(r.name), "number", {tpl_num(r.value)}});
    return out;
}

// The index, not the position in `values`, picks the opening. Values {0, 0.5, 1} from index 0 with
// step 10 and height 100 give the points (0, 100), (10, 50) and (20, 0). From index 3 the text
// opens with " L", so it can only continue a path already begun. No values give an empty string.
std::string tpl_line_chart_path(std::span<const double> values, std::size_t first_index, double step, double height) {
    std::string out;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::size_t i = first_index + k;
        out += i == 0 ? "M" : " L";
        out += tpl_one_decimal(static_cast<double>(i) * step);
        out += ' ';
        out += tpl_one_decimal(height - values[k] * height);
    }
    return out;
}

}  // namespace zelto
