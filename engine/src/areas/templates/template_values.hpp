#pragma once
// Pure helpers that turn a template's tables into what the kit takes.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "areas/templates/template_styles.hpp"

namespace zelto {

struct ColorVariableRow {
    std::string_view name;
    std::string_view first;  // the first mode's colour text
    std::string_view second;
};

struct NumberVariableRow {
    std::string_view name;
    double value;
};

std::vector<VariableRow> tpl_color_variable_rows(std::span<const ColorVariableRow> rows);
// A value that is not finite becomes null.
std::vector<VariableRow> tpl_number_variable_rows(std::span<const NumberVariableRow> rows);
// "M" then " L" points at x = i × step, y = height − v × height, each with one decimal.
std::string tpl_line_chart_path(std::span<const double> values, std::size_t first_index, double step, double height);

}  // namespace zelto
