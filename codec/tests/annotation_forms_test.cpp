// The developer records: written text, and what the readers of each source accept and refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_forms.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/component_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/text_write.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

using test::from_content;
using test::from_text;
using test::OutcomeCase;
using test::from_tree;
using test::outcome;
using test::text_of;
using test::without_place;
using test::expect_all_sources;

// Fixes the exact written text, field order included, then the forms the readers accept, and last
// the errors, each given as an input with its expected message.
TEST(AnnotationForms, WrittenAndRead) {
    // A default annotation writes no keys at all, so empty label, empty properties and unset
    // category are each left out.
    EXPECT_EQ(text_of(Annotation{}), "{}");
    EXPECT_EQ(text_of(Annotation{"Check", {}, std::nullopt}), R"({"label":"Check"})");
    EXPECT_EQ(text_of(Annotation{"", {"width", "fill"}, "c1"}), R"({"properties":["width","fill"],"category":"c1"})");
    // null is taken as an unset category, but the same null is refused for properties further
    // down.
    EXPECT_EQ(*from_text<Annotation>(R"({"category":null})"), Annotation{});
    // Records can also be read from an array, with the elements matched to the fields by position.
    EXPECT_EQ(*from_text<Annotation>(R"(["a",["b"],"c"])"), (Annotation{"a", {"b"}, "c"}));
    // The empty import path must vanish from the text and come back as empty. The other link below
    // sets it, and there it is written between language and name.
    const CodeLink link{"react", "", "Button", "<Button size={size}>{label}</Button>"};
    EXPECT_EQ(text_of(link), R"({"language":"react","name":"Button","template":"<Button size={size}>{label}</Button>"})");
    EXPECT_EQ(*from_text<CodeLink>(text_of(link)), link);
    EXPECT_EQ(text_of(CodeLink{"react", "./b", "B", "t"}), R"({"language":"react","import_path":"./b","name":"B","template":"t"})");
    // The named function and the codec must give the same JSON, with the optional field both
    // absent and present.
    for (const CodeLink& c : {link, CodeLink{"react", "./b", "B", "t"}})
        EXPECT_TRUE(json_strict_eq(ValueCodec<CodeLink>::write(c), json_ser_code_link_e(c)));
    for (const Annotation& a : {Annotation{}, Annotation{"x", {"y"}, "z"}})
        EXPECT_TRUE(json_strict_eq(ValueCodec<Annotation>::write(a), json_ser_annotation_e(a)));

    const AnnotationCategory cat{"c1", "Spacing", Color{1, 0, 0, 1}};
    // Six hex digits carry no alpha, and the color compares equal to one with alpha 1: ff, 00, 00
    // become 1, 0, 0.
    EXPECT_EQ(*from_text<AnnotationCategory>(R"({"id":"c1","name":"Spacing","color":"#ff0000"})"), cat);
    EXPECT_EQ(*from_text<AnnotationCategory>(text_of(cat)), cat);

    expect_all_sources<Annotation>({R"({"properties":null})", "invalid type: null, expected a sequence"});
    expect_all_sources<Annotation>({R"({"label":"a","label":"b"})", "duplicate field `label`"});
    expect_all_sources<AnnotationCategory>({R"({"id":"c","name":"n"})", "missing field `color`"});
    // Two elements fill id and name, and the third has no default, so the length reported is 2.
    expect_all_sources<AnnotationCategory>({R"(["c","n"])", "invalid length 2, expected struct AnnotationCategory with 3 elements"});
    expect_all_sources<CodeLink>({R"({"language":"react","name":"B"})", "missing field `template`"});
    // The array holds one element, yet the length reported is 2: import_path at position 1 may be
    // absent, so the first field found missing is name, at position 2.
    expect_all_sources<CodeLink>({R"(["react"])", "invalid length 2, expected struct CodeLink with 4 elements"});
    expect_all_sources<DevResource>({R"({"url":"https://x"})", "missing field `name`"});
    expect_all_sources<DevResource>({R"(["u"])", "invalid length 1, expected struct DevResource with 2 elements"});
    expect_all_sources<DevResource>({R"({"url":3,"name":"n"})", "invalid type: integer `3`, expected a string"});
    EXPECT_EQ(text_of(DevResource{"https://x", "Docs"}), R"({"url":"https://x","name":"Docs"})");
}

}  // namespace
}  // namespace zelto
