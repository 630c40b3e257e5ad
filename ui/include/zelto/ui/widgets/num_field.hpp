#pragma once
// The numeric value field: scrub its label, click and type a number or expression, nudge with the
// arrow keys, type into it while focused, or bind a variable. It returns what the user did; the caller
// turns that into a command and clamps it to the property's range.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zelto/ui/widgets/num_parse.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"

namespace zelto {

struct FieldNotBindable {};
struct FieldBindable {};
struct FieldBound {
    std::string name;
};
using FieldBinding = std::variant<FieldNotBindable, FieldBindable, FieldBound>;

enum class NumSource : std::uint8_t { commit, scrub };
struct NumSet {
    double value = 0;
    NumSource source = NumSource::commit;
    bool scrub_done = false;
    friend bool operator==(const NumSet&, const NumSet&) = default;
};
struct NumRelative {
    NumOp op = NumOp::add;
    double value = 0;
    friend bool operator==(const NumRelative&, const NumRelative&) = default;
};
using NumFieldEdit = std::variant<std::monostate, NumSet, NumRelative>;

struct NumFieldOut {
    NumFieldEdit edit;
    BoundFieldAction bind;
    // The text committed by Return or leaving the field, as typed: for a caller whose units the field skips.
    std::optional<std::string> typed;
};

// Width of the label area: text max(24, 7 × characters + 12); icon 24; none and hidden 6.
float ui_num_label_width(const FieldLabel& label);
// The shown number: rounded to 2 decimals, whole numbers without a point, empty when not finite.
std::string ui_num_field_format(double value);

NumFieldOut ui_numeric_field(UiContext& ctx, UiId id, const FieldLabel& label, std::optional<double> value,
                             std::string_view suffix, float width, double step, const FieldBinding& binding,
                             std::string_view mixed_text);

}  // namespace zelto
