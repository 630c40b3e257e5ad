/*
 * Checks small text, prototype and branch helpers by exact result, without going through the
 * command channel. The first three tests compare strings, pairs and error values, so a changed
 * wording fails here. The last two edit `TextStyle` values in place, where weight and slant can
 * sit in the style name or on a variation axis, and look at the name, the axes or both. Each test
 * builds its own values, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "areas/text/text_proto_routines.hpp"

namespace zelto {
namespace {

TEST(TextProtoRoutines, SortKeysAndFlowNames) {
    EXPECT_EQ(codeconnect_link_sort_key(Json{{"component", "Button"}, {"language", "react"}}),
              (std::pair<std::string, std::string>{"Button", "react"}));
    // A component that is not a string, like a value that is not an object, gives an empty key.
    EXPECT_EQ(codeconnect_link_sort_key(Json{{"component", 3}}), (std::pair<std::string, std::string>{"", ""}));
    EXPECT_EQ(codeconnect_link_sort_key(Json::array()), (std::pair<std::string, std::string>{"", ""}));

    auto flows = [](std::initializer_list<const char*> names) {
        std::vector<Flow> out;
        for (const char* n : names) out.push_back(Flow{n, 0, ""});
        return out;
    };
    EXPECT_EQ(proto_default_flow_name({}), "Flow 1");
    // A gap is not filled: Flow 1 is free here, yet the new name is Flow 4. List order does not
    // matter either, as Flow 4 before Flow 3 gives Flow 5.
    EXPECT_EQ(proto_default_flow_name(flows({"Flow 2", "Flow 3"})), "Flow 4");
    EXPECT_EQ(proto_default_flow_name(flows({"Flow 3", "Other"})), "Flow 4");
    EXPECT_EQ(proto_default_flow_name(flows({"Flow 4", "Flow 3"})), "Flow 5");
}

TEST(TextProtoRoutines, ErrorValues) {
    EXPECT_EQ(collab_diff_nothing_to_undo(), CmdError::unavailable("collab.diff", "nothing to undo"));
    EXPECT_EQ(branch_merge_error("conflicts left"), CmdError::message("can't merge: conflicts left"));
    EXPECT_EQ(branch_error_message("no branch"), CmdError::message("no branch"));
    EXPECT_EQ(proto_arg_error("proto.action.add", "action", "unknown variant"),
              CmdError::invalid_params("proto.action.add", "`action`: unknown variant"));
    EXPECT_EQ(proto_device_color_error("proto.settings", {"Black", "Silver"}),
              CmdError::invalid_params("proto.settings", "color: Black|Silver"));
    EXPECT_EQ(proto_device_color_error("proto.settings", {}),
              CmdError::invalid_params("proto.settings", "this device has no colours"));
    EXPECT_EQ(playground_error("bad props", "oops"), CmdError::message("bad props: oops"));
}

TEST(TextProtoRoutines, BranchLayerNames) {
    Document a = doc_new_document("A");
    Document b = a;
    // The rectangle goes in after the copy, so only `b` has it and its name must come from the
    // second document. An id found in no document reads as its number.
    const NodeId r = test::add_rect(b, 0, 0, 1, 1);
    doc_node_mut_opt(b, r)->name = "Box";
    EXPECT_EQ(branch_layer_name(&a, &b, nullptr, r), "Box");
    EXPECT_EQ(branch_layer_name(&a, nullptr, nullptr, 4242), "4242");
}

TEST(TextProtoRoutines, WeightBoldAndItalic) {
    struct Case {
        const char* style;
        bool up;
        const char* want;
    };
    for (auto [style, up, want] : std::to_array<Case>({{"Regular", true, "Medium"},
                                                       {"Bold Italic", true, "Extra Bold Italic"},
                                                       {"Black", true, "Black"},
                                                       {"Thin", false, "Thin"},
                                                       {"Medium", false, "Regular"}})) {
        TextStyle s;
        s.font_style = style;
        text_weight_step(s, up);
        EXPECT_EQ(s.font_style, want) << style;
    }
    TextStyle axis;
    // The axis weight 612.6 counts as Semi Bold, so one step up is Bold. Weight and slant move
    // into the name and their axes go, while `wdth` stays.
    axis.variations = {{"wght", 612.6}, {"slnt", -5}, {"wdth", 90}};
    text_weight_step(axis, true);
    EXPECT_EQ(axis.font_style, "Bold Italic");  // slanted counts as italic
    EXPECT_EQ(axis.variations, (std::map<std::string, double>{{"wdth", 90}}));

    TextStyle semi;
    semi.font_style = "Semi Bold";
    // False adds the slant and true takes it away; a bare Italic then falls back to Regular, not
    // to an empty name.
    text_italic_toggle(semi, false);
    EXPECT_EQ(semi.font_style, "Semi Bold Italic");
    TextStyle italic;
    italic.font_style = "Italic";
    text_italic_toggle(italic, true);
    EXPECT_EQ(italic.font_style, "Regular");

    TextStyle bold_italic;
    bold_italic.font_style = "Bold Italic";
    text_bold_toggle(bold_italic, true);
    EXPECT_EQ(bold_italic.font_style, "Italic");
    TextStyle plain;
    text_bold_toggle(plain, false);
    EXPECT_EQ(plain.font_style, "Bold");
}

TEST(TextProtoRoutines, Variations) {
    TextStyle s;
    s.variations = {{"wght", 500}, {"wdth", 80}};
    // With false the edits merge: an empty value drops `wdth`, `opsz` is added and `wght` stays.
    // With true the old axes go first.
    text_set_variations(s, false, {{"wdth", std::nullopt}, {"opsz", 14.0}});
    EXPECT_EQ(s.variations, (std::map<std::string, double>{{"opsz", 14}, {"wght", 500}}));
    text_set_variations(s, true, {{"slnt", -10.0}});
    EXPECT_EQ(s.variations, (std::map<std::string, double>{{"slnt", -10}}));
}

}  // namespace
}  // namespace zelto
