// The small texts of generated code: numbers, literals, rem units, identifiers and class names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zelto/engine/code/code_model.hpp"
#include "zelto/engine/code/code_text.hpp"
#include "areas/dev/dev_routines.hpp"
#include "code_keywords.hpp"

namespace zelto {
namespace {

// Checks the helpers that turn values and layer names into pieces of generated code, most of it as
// tables of an input and the exact text wanted. The helpers for parameter and class names also
// take a set of names in use, which they read and add to, so the order of rows sharing a set
// matters. The keyword tests run the same helpers over the word lists in the test data, so a word
// added there is covered without a new test.
TEST(CodeNumber, RoundsToTwoDecimalsNeverAnExponent) {
    struct Case {
        double v;
        const char* want;
    };
    // 10.125 is exact in binary and rounds up, while 1.005 is stored slightly below its written
    // value and gives 1. A small negative that rounds to zero loses its sign. Values outside the
    // 64-bit integer range stop at its ends, and NaN and infinity become 0.
    for (auto [v, want] : std::to_array<Case>({
             {10.125, "10.13"},
             {1.005, "1"},
             {-0.004, "0"},
             {0.1 + 0.2, "0.3"},
             {1e21, "9223372036854775807"},
             {1e307, "9223372036854775807"},
             {-1.7e308, "-9223372036854775808"},
             {-1e300, "-9223372036854775808"},
             {std::nan(""), "0"},
             {INFINITY, "0"},
             {12.0, "12"},
             {-3, "-3"},
             {0.5, "0.5"},
             {-0.07, "-0.07"},
             {123456789.25, "123456789.25"},
             {1e-7, "0"},
         }))
        EXPECT_EQ(dev_code_number(v), want) << v;
}

TEST(CodeStringLiteral, EscapesPerLanguageAndKeepsTenThousandCharacters) {
    // The tab, the quote and the line feed are escaped, but the carriage return is dropped.
    EXPECT_EQ(dev_code_string_literal("a\tb\"c\nd\re", false), "\"a\\tb\\\"c\\nd" "e\"");
    // The flag is for Kotlin, where a bare dollar sign in a string would start a template.
    EXPECT_EQ(dev_code_string_literal("$name", false), "\"$name\"");
    EXPECT_EQ(dev_code_string_literal("$name", true), "\"\\$name\"");
    // The line separator U+2028 becomes an ordinary line break, while the control characters
    // U+0001 and U+0085 disappear.
    EXPECT_EQ(dev_code_string_literal("x\xE2\x80\xA8y\x01\xC2\x85z\\", true), "\"x\\ny" "z\\\\\"");
    const std::string long_text(12000, 'a');
    EXPECT_EQ(dev_code_string_literal(long_text, false), "\"" + std::string(10000, 'a') + "\"");
    // Dropped characters count towards the limit too.
    EXPECT_EQ(dev_code_string_literal(std::string(9999, '\r') + "ab", false), "\"a\"");
    EXPECT_EQ(dev_code_js_string(std::string("q\"\\\b\f\x01\r", 7)), "\"q\\\"\\\\\\b\\f\\u0001\\r\"");
    // The 10,000 characters kept plus the two quotes.
    EXPECT_EQ(dev_code_js_string(long_text).size(), 10002u);
    // The length is passed because the text holds a zero character, at which a plain C string
    // would end.
    EXPECT_EQ(dev_code_leptos_string(std::string("a\0\t\"\\\n\r", 7)), "\"a\\0\\t\\\"\\\\\\n\\r\"");
    // A combining mark and an unprintable character are written as code points.
    EXPECT_EQ(dev_code_leptos_string("e\xCC\x81\xC2\x85\xC3\xA9"), "\"e\\u{301}\\u{85}\xC3\xA9\"");
}

TEST(CodeCommentText, NothingLeavesTheComment) {
    // A space between the star and the slash keeps a layer's name from closing the comment it is
    // written in.
    EXPECT_EQ(dev_code_comment_text("a */ b"), "a * / b");
    // The line feed, the line separator and the delete character each become a space, so the
    // comment stays on one line.
    EXPECT_EQ(dev_code_comment_text("a\nb\xE2\x80\xA8" "c\x7F"), "a b c ");
    EXPECT_EQ(dev_code_comment_text("**/"), "** /");
}

TEST(PaintFirstColor, SkipsInvisibleAndImagePaints) {
    Paint hidden = doc_solid_paint(Color{1, 0, 0, 1});
    hidden.visible = false;
    Paint image{ImagePaint{}, 1, true, BlendMode::normal};
    Gradient g;
    g.stops = {{1, Color{1, 0, 0, 1}}, {0, Color{0, 0, 1, 1}}};
    Paint grad{g, 0.2f, true, BlendMode::normal};
    // The hidden paint and the image are passed over. The gradient gives the stop at the lowest
    // position, blue at 0, although it is listed second, and its paint's opacity of 0.2 doesn't
    // enter the alpha.
    EXPECT_EQ(dev_paint_first_color({hidden, image, grad}), (Color{0, 0, 1, 1}));
    Paint white = doc_solid_paint(Color{1, 1, 1, 1});
    white.opacity = 0.5f;
    // For a solid paint the opacity is multiplied into the alpha: 1 × 0.5 = 0.5.
    EXPECT_EQ(dev_paint_first_color({white}), (Color{1, 1, 1, 0.5f}));
    white.opacity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(dev_paint_first_color({white})->a, 0.0f);  // a product that is not finite
    EXPECT_FALSE(dev_paint_first_color({}));
    EXPECT_FALSE(dev_paint_first_color({image}));
    Paint empty_gradient{Gradient{}, 1, true, BlendMode::normal};
    // A gradient without stops still counts as a paint and gives opaque black, unlike an empty
    // list, which gives no colour.
    EXPECT_EQ(dev_paint_first_color({empty_gradient}), (Color{0, 0, 0, 1}));
}

TEST(PxToRem, OnlyLengthsStandingAloneChange) {
    struct Case {
        const char* in;
        const char* want;
    };
    // 24 / 16 = 1.5 and 13 / 16 = 0.8125, written 0.81. A length stays as it is when a letter,
    // digit, dash, underscore or non-ASCII character touches it on the wrong side. In 10px10px the
    // first is followed by a digit and stays, while the second ends cleanly and changes. 1.2.3 is
    // no number, and .5 / 16 rounds to 0.03.
    for (auto [in, want] : std::to_array<Case>({
             {"width: 24px;", "width: 1.5rem;"},
             {"border: 1px solid", "border: 0.06rem solid"},
             {"a10px", "a10px"},
             {"10pxx", "10pxx"},
             {"10px-a", "10px-a"},
             {"margin: -8px", "margin: -0.5rem"},
             {"10px10px", "10px0.63rem"},
             {"h1px 2pxa 4px-2 _3px", "h1px 2pxa 4px-2 _3px"},
             {"13px 32px", "0.81rem 2rem"},
             {"1.2.3px -px .5px", "1.2.3px -px 0.03rem"},
             {"\xC3\xA9" "5px 5px\xC3\xA9", "\xC3\xA9" "5px 5px\xC3\xA9"},
             {"px", "px"},
         }))
        EXPECT_EQ(dev_css_px_to_rem(in, 16), want) << in;
    // A root size of zero gives 0rem and no division by zero.
    EXPECT_EQ(dev_css_px_to_rem("8px", 0), "0rem");
}

TEST(CodeIdentifiers, TypeAndParameterNames) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Twelve words are joined at most, so the m is dropped. A leading digit gets Component in
    // front, and a name without ASCII letters or digits becomes Component alone. Non-ASCII letters
    // split words: Héllo is read as H and llo.
    for (auto [in, want] : std::to_array<Case>({
             {"my button", "MyButton"},
             {"button--2", "Button2"},
             {"2 columns", "Component2Columns"},
             {"!!!", "Component"},
             {"\xD0\xBA\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0", "Component"},
             {"text", "TextComponent"},
             {"View", "ViewComponent"},
             {"Self", "SelfComponent"},
             {"Any", "AnyComponent"},
             {"a b c d e f g h i j k l m", "ABCDEFGHIJKL"},
             {"H\xC3\xA9llo", "HLlo"},
         }))
        EXPECT_EQ(dev_code_type_name(in), want) << in;
    // Type names are cut at 60 characters.
    EXPECT_EQ(dev_code_type_name(std::string(70, 'x')), "X" + std::string(59, 'x'));
    // The plain conversion doesn't look at reserved type names; dev_code_type_name adds that step.
    EXPECT_EQ(dev_code_pascal_ident("text"), "Text");

    CodeNameSet taken;
    // These rows share one set of taken names. label, Label and LABEL! all reduce to label, so the
    // second and third get 2 and 3.
    for (auto [in, want] : std::to_array<Case>({
             {"Is Disabled", "isDisabled"},
             {"URL Path", "urlPath"},
             {"default", "defaultValue"},
             {"3d", "p3d"},
             {"", "prop"},
             {"label", "label"},
             {"Label", "label2"},
             {"LABEL!", "label3"},
         }))
        EXPECT_EQ(dev_code_param_name(in, taken), want) << in;
    EXPECT_EQ(dev_code_param_name(std::string(50, 'y'), taken), std::string(40, 'y'));
    // A name taken on its own before the numbering reaches it is skipped.
    CodeNameSet t2;
    dev_code_param_name("size2", t2);
    dev_code_param_name("size", t2);
    EXPECT_EQ(dev_code_param_name("size", t2), "size3");
    EXPECT_EQ(dev_code_param_name("Value", t2), "value");

    // Each capital starts a word of its own, so URLValue becomes u_r_l_value. Words that Rust or
    // Leptos needs get an underscore at the end.
    for (auto [in, want] : std::to_array<Case>({
             {"isDisabled", "is_disabled"},
             {"children", "children_"},
             {"URLValue", "u_r_l_value"},
             {"Type", "type_"},
             {"x", "x"},
         }))
        EXPECT_EQ(dev_code_snake_ident(in), want) << in;
    EXPECT_EQ(dev_code_leptos_type_name("Self"), "SelfComponent");
    // A first letter outside ASCII is left as it is, so the bytes of the é aren't changed.
    EXPECT_EQ(dev_code_capitalize("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
}

// Every word a language never takes as a plain name is changed wherever a name made from it lands: parameters
// (shared by TypeScript, Swift and Kotlin), Swift enum cases, Rust snake_case names and enum variants, and type names.
TEST(CodeIdentifiers, NoReservedWordOfAnyLanguageSurvives) {
    const auto lists = test::code_keyword_lists();
    for (const char* list : {"typescript", "swift", "kotlin"}) {
        // The lookup below would throw on a missing list, so the test ends here with the list's
        // name.
        ASSERT_TRUE(lists.contains(list)) << list;
        for (const std::string& word : lists.at(list)) {
            // The word as it stands, capitalised, and with a space and a mark around it all have
            // to reach the same changed name.
            for (const std::string& name : {word, dev_code_capitalize(word), " " + word + "!"}) {
                // A new set for every spelling, or the second one would get a number.
                CodeNameSet fresh;
                EXPECT_EQ(dev_code_param_name(name, fresh), word + "Value") << list << ": " << name;
            }
            // Swift accepts a reserved word as a case name between backquotes, so cases keep the
            // word where parameters change it.
            EXPECT_EQ(dev_code_case_names({word, "x"}, CaseMode::swift)[0], "`" + word + "`") << word;
        }
    }
    for (const std::string& word : lists.at("rust")) {
        EXPECT_EQ(dev_code_snake_ident(word), word + "_") << word;
        CodeNameSet fresh;
        // Leptos parameters go through both steps, so the result of the two together must not be a
        // Rust word: type stays type as a parameter name and becomes type_ here.
        const std::string snake = dev_code_snake_ident(dev_code_param_name(word, fresh));
        EXPECT_TRUE(std::ranges::find(lists.at("rust"), snake) == lists.at("rust").end()) << word << " -> " << snake;
    }
    for (const char* list : {"swift-types", "rust-types"}) {
        for (const std::string& word : lists.at(list)) {
            std::string lower = word;
            // This arithmetic needs words that start with an ASCII capital, as the two lists of
            // types have to.
            lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
            for (const std::string& name : {word, lower, lower + " !"}) {
                EXPECT_EQ(dev_code_type_name(name), word + "Component") << name;
                EXPECT_NE(dev_code_leptos_type_name(dev_code_type_name(name)), word) << name;
            }
            EXPECT_TRUE(dev_code_reserved_type_name(word)) << word;  // so an enum nested in a view is renamed too
        }
    }
    for (const std::string& word : lists.at("rust-types")) EXPECT_NE(dev_code_enum_cases({word})[0], word) << word;
    // Contextual words keep their plain form where nothing else stands in the way.
    CodeNameSet t;
    for (const char* word : {"type", "get", "value", "open", "left", "data", "initial"}) EXPECT_EQ(dev_code_param_name(word, t), word);
}

TEST(CodeIdentifiers, CaseNamesPerMode) {
    // The second name gets a 2 although the first is written `default`: as a parameter that word
    // becomes defaultValue, and the name counts as taken.
    EXPECT_EQ(dev_code_case_names({"Default", "default value", "Primary"}, CaseMode::swift),
              (std::vector<std::string>{"`default`", "defaultValue2", "primary"}));
    EXPECT_EQ(dev_code_enum_cases({"small", "Small", ""}), (std::vector<std::string>{"Small", "Small2", "Component"}));
    EXPECT_EQ(dev_code_enum_cases({"***"}), (std::vector<std::string>{"Value"}));
    EXPECT_EQ(dev_code_case_names({"***", "if"}, CaseMode::swift), (std::vector<std::string>{"prop", "`if`"}));
    PropCodeModel p;
    // The Leptos component macro generates a struct named CardProps for a component Card, so an
    // enum for a property called Props needs another name.
    p.enum_name = "Props";
    EXPECT_EQ(dev_code_leptos_enum_name("Card", p), "CardPropsVariant");
    p.enum_name = "Size";
    EXPECT_EQ(dev_code_leptos_enum_name("Self", p), "SelfComponentSize");
}

TEST(CssClassName, LowerCaseWordsNumberedPerRun) {
    CodeNameSet used;
    struct Case {
        std::string in;
        std::string want;
    };
    // The rows share one set, so a repeated name gets -2. A class selector can't start with a bare
    // digit, hence the layer- prefix. Runs of other characters become one dash, dropped at the
    // ends. The cut at 40 characters comes after that, so 39 letters and a dash keep the dash.
    for (const auto& [in, want] : std::to_array<Case>({
             {"3 Items", "layer-3-items"},
             {"3 Items", "layer-3-items-2"},
             {"", "layer-"},
             {"H\xC3\xA9llo W\xC3\xB6rld", "h-llo-w-rld"},
             {"\xC3\x89T\xC3\x89", "t"},
             {std::string(50, 'A'), std::string(40, 'a')},
             {std::string(39, 'b') + " more", std::string(39, 'b') + "-"},
             {"Card -- ", "card"},
             {"card", "card-2"},
         }))
        EXPECT_EQ(dev_css_class_name(in, used), want) << in;
}

TEST(CodeLanguages, ParseIdsLabelsAndNothingElse) {
    struct Case {
        const char* in;
        std::optional<CodeLanguage> want;
    };
    // Case is ignored but spacing isn't: "html + css" is a label and matches, while "html+css" or
    // a space at either end doesn't.
    for (auto [in, want] : std::to_array<Case>({
             {"JSX", CodeLanguage::react},
             {"Tsx", CodeLanguage::react},
             {"react", CodeLanguage::react},
             {"html + css", CodeLanguage::html},
             {"HTML + CSS", CodeLanguage::html},
             {"html+css", std::nullopt},
             {" css", std::nullopt},
             {"css ", std::nullopt},
             {"SwiftUI", CodeLanguage::swiftui},
             {"COMPOSE", CodeLanguage::compose},
             {"leptos", CodeLanguage::leptos},
             {"jsxx", std::nullopt},
             {"", std::nullopt},
         }))
        EXPECT_EQ(dev_code_language_parse(in), want) << in;
}

}  // namespace
}  // namespace zelto
