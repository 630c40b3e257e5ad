// Code of layers and components: HTML markup, the React and Leptos files with variant overrides,
// SwiftUI and Compose trees and declarations, instance usages with slots, and the limits.
#include <gtest/gtest.h>

#include "code_gen_fixture.hpp"
#include "zelto/engine/code/code_connect.hpp"
#include "zelto/render/gradient_concentric.hpp"

namespace zelto {
namespace {

using test::CodeFixture;

// Places layers on a page and compares the code generated for them, whole where it is short and by
// telling fragments where it is long. Two helper designs recur: a set of two variants that differ
// in fill, and a card whose slot an instance can fill. Tests edit the document between calls and
// ask again, so each call has to reflect the layers as they stand. Copies inside an instance are
// built by hand, and their source must name the main's layer, because that is how an instance's
// text or slot finds its property.
struct CodeWriters : CodeFixture {
    // A set "Button" of the variants Small/Default (red) and Large/Hover (blue).
    NodeId button_set(NodeId* small = nullptr, NodeId* large = nullptr) {
        const NodeId s = set("Button");
        // These are two of the four combinations of Size and State. Small with Hover and Large
        // with Default don't exist, which the switch over variants has to allow for.
        const NodeId a = component("Size=Small, State=Default", s, 0, 0);
        const NodeId b = component("Size=Large, State=Hover", s, 200, 0);
        fill(a, Color{1, 0, 0, 1});
        fill(b, Color{0, 0, 1, 1});
        // A caller that needs just the set or one variant leaves the other pointers null.
        if (small) *small = a;
        if (large) *large = b;
        return s;
    }
    // "Card" with the slot "Content" held by its frame "Slot"; returns the component.
    NodeId card(NodeId* slot_frame) {
        const NodeId c = component("Card");
        prop(c, "Content", PropSlot{});
        *slot_frame = frame("Slot", 0, 0, 80, 30, c);
        // The reference by name ties the frame to the slot property, so the component's code puts
        // the slot's content in this frame.
        edit(*slot_frame).prop_refs_mut()["slot"] = "Content";
        return c;
    }
    // An instance of the card whose slot copy is filled; returns the instance and its slot copy.
    std::pair<NodeId, NodeId> card_instance(NodeId c, NodeId slot_frame, NodeId parent = 0) {
        const NodeId i = instance(c, "Card", parent);
        const NodeId copy = frame("Slot", 0, 0, 80, 30, i);
        edit(copy).source = slot_frame;
        // The override marks the slot as filled by this instance. Without it, usages leave the
        // slot out.
        edit(copy).overrides_mut().insert("slot");
        return {i, copy};
    }
};

TEST_F(CodeWriters, HtmlOfAPlainTreeWithItsStyleBlock) {
    const NodeId card = frame("Card", 10, 20, 200, 100);
    fill(card, Color{1, 1, 1, 1});
    rect(5, 6, 20, 20, card);
    // The rect helper names its layers Rectangle; the new name gives the class box.
    edit(node(card).children[0]).name = "Box";
    const NodeId label = text("Label", "a<b & c\n</style>", card);
    // The family name lands inside the style block, where HTML escapes don't apply. There the < is
    // written as the CSS escape \3c, so the name can't end the block.
    edit(label).as_mut<TextData>()->style.font_family = "</style><script>";
    // Rules follow the order of the markup. The root is positioned relative and its own 10, 20
    // isn't written, while its children are placed absolutely by their offsets in it. The line
    // break in the text becomes a br tag.
    EXPECT_EQ(code(card, CodeLanguage::html),
              "<div class=\"card\">\n"
              "    <div class=\"box\"></div>\n"
              "    <p class=\"label\">a&lt;b &amp; c<br>&lt;/style&gt;</p>\n"
              "</div>\n"
              "\n<style>\n"
              ".card {\n  position: relative;\n  width: 200px;\n  height: 100px;\n  background: #FFFFFF;\n}\n"
              ".box {\n  position: absolute;\n  left: 5px;\n  top: 6px;\n  width: 20px;\n  height: 20px;\n}\n"
              ".label {\n  position: absolute;\n  left: 0px;\n  top: 0px;\n  width: 40px;\n  height: 16px;\n"
              "  font-family: \"\\3c /style>\\3c script>\";\n  font-size: 12px;\n  font-weight: 400;\n}\n"
              "</style>\n");
    // An id without a layer still gives the frame of an HTML answer, an empty style block, but an
    // empty text for CSS.
    EXPECT_EQ(code(424242, CodeLanguage::html), "\n<style>\n</style>\n");
    EXPECT_EQ(code(424242, CodeLanguage::css), "");
    edit(card).name = "a */ b\nc";
    EXPECT_EQ(code(card, CodeLanguage::css).substr(0, 16), "/* a * / b c */\n");
}

TEST_F(CodeWriters, PositionsOfChildrenAndRotation) {
    const NodeId outer = frame("Outer", 0, 0, 300, 300);
    // An auto layout with its default settings is a row, which decides how the two filled sides
    // below are written.
    AutoLayout al;
    edit(outer).set_layout(al);
    const NodeId flow = frame("Flow", 0, 0, 50, 50, outer);
    // Across the row, the main axis, filling is written as flex: 1 1 0; down it, as align-self:
    // stretch.
    edit(flow).child_layout_mut().sizing_h = Sizing::fill;
    edit(flow).child_layout_mut().sizing_v = Sizing::fill;
    rect(1, 1, 5, 5, flow);
    const NodeId abs = frame("Abs", 7, 8, 50, 50, outer);
    // An absolute child leaves the row's flow, so it gets left and top where Flow gets none.
    edit(abs).child_layout_mut().absolute = true;
    // A rotation of -90 degrees about the layer's top left corner, with the same 7, 8 as
    // translation.
    edit(abs).transform = Affine{{0, -1, 1, 0, 7, 8}};
    rect(1, 1, 5, 5, abs);
    MarkupWriter w;
    // The markup writer is driven directly here, so the test can look at single rules and their
    // paths before they are joined into a style block.
    w.ctx = CodeWriterCtx{&doc(), outer, nullptr, 0};
    dev_markup_node(w, outer, nullptr, 0, "");
    // Outer, Flow, its rectangle, Abs and its rectangle, in that order; the indexes below rely on
    // it.
    ASSERT_EQ(w.rules.size(), 5u);
    EXPECT_EQ(w.rules[1].path, "/Flow#0");
    // Filled both ways, it holds no size of its own: a fixed one would beat the stretch.
    EXPECT_EQ(w.rules[1].declarations, "flex: 1 1 0;\nalign-self: stretch;\nposition: relative;\n");
    EXPECT_EQ(w.rules[3].path, "/Abs#0");
    EXPECT_EQ(w.rules[3].declarations,
              "position: absolute;\nleft: 7px;\ntop: 8px;\ntransform: rotate(-90deg);\ntransform-origin: 0 0;\n"
              "width: 50px;\nheight: 50px;\ntransform: rotate(-90deg);\ntransform-origin: top left;\n");
    EXPECT_EQ(w.rules[4].path, "/Abs#0/Rectangle#0");
}

TEST_F(CodeWriters, ReactComponentWithBoundLayers) {
    const NodeId c = component("Button");
    AutoLayout al;
    al.gap = 8;
    al.padding = {4, 4, 4, 4};
    edit(c).set_layout(al);
    prop(c, "Label", PropText{"OK"});
    prop(c, "Show Icon", PropBoolean{true});
    const NodeId title = text("Title", "x", c);
    // The reference binds the text to the property, so {label} is written where the layer's own
    // "x" would stand.
    edit(title).prop_refs_mut()["characters"] = "Label";
    const NodeId icon = rect(0, 0, 10, 10, c);
    edit(icon).name = "Icon";
    edit(icon).visible = false;
    // The layer is hidden, but its visibility is bound to a property. It is therefore written
    // behind a condition, with the property's default of true, where an unbound hidden layer would
    // be left out.
    edit(icon).prop_refs_mut()["visible"] = "Show Icon";
    rect(0, 0, 3, 3, c);
    edit(node(c).children[2]).visible = false;  // hidden and unbound: left out
    // The flex row places the children, so their rules hold a size but no left or top. The markup,
    // the props and the style sheet come as one text, with the sheet's file name as a comment
    // between them.
    EXPECT_EQ(code(c, CodeLanguage::react),
              "import \"./button.css\";\n\n"
              "export interface ButtonProps {\n  label?: string;\n  showIcon?: boolean;\n}\n\n"
              "export function Button({\n  label = \"OK\",\n  showIcon = true,\n}: ButtonProps) {\n"
              "  return (\n"
              "    <div className=\"button\">\n"
              "      <p className=\"title\">{label}</p>\n"
              "      {showIcon && (\n"
              "        <div className=\"icon\"></div>\n"
              "      )}\n"
              "    </div>\n"
              "  );\n}\n\n/* button.css */\n"
              ".button {\n  position: relative;\n  width: 100px;\n  height: 40px;\n  display: flex;\n"
              "  flex-direction: row;\n  gap: 8px;\n  padding: 4px 4px 4px 4px;\n  justify-content: flex-start;\n"
              "  align-items: flex-start;\n}\n"
              ".title {\n  width: 40px;\n  height: 16px;\n  font-family: \"Inter\";\n  font-size: 12px;\n  font-weight: 400;\n}\n"
              ".icon {\n  width: 10px;\n  height: 10px;\n}\n");
    const std::string lep = code(c, CodeLanguage::leptos);
    // The text parameter accepts anything that converts into a String and spells its default out,
    // while the boolean takes a plain default. Show Icon becomes show_icon in Rust.
    const std::string head = "use leptos::prelude::*;\n\n#[component]\npub fn Button(\n"
                             "    #[prop(into, default = \"OK\".to_string())] label: String,\n"
                             "    #[prop(default = true)] show_icon: bool,\n) -> impl IntoView {\n    view! {\n"
                             "        <div class=\"button\">\n";
    EXPECT_EQ(lep.substr(0, head.size()), head);
    // The Rust form of the condition: then runs its closure, and so builds the icon, when
    // show_icon is true.
    EXPECT_NE(lep.find("            <p class=\"title\">{label.clone()}</p>\n"
                       "            {show_icon.then(|| view! {\n"
                       "                <div class=\"icon\"></div>\n"
                       "            })}\n"),
              std::string::npos)
        << lep;
}

TEST_F(CodeWriters, TextEscapesPerLanguage) {
    const NodeId f = frame("F", 0, 0, 10, 10);
    text("T", "a\r\nb{c}<&>", f);
    const std::string react = code(f, CodeLanguage::react);
    // A carriage return and line feed count as one break. In JSX a bare brace would open an
    // expression, so each brace is written as a string inside one.
    EXPECT_NE(react.find(">a<br />b{\"{\"}c{\"}\"}&lt;&amp;&gt;</p>"), std::string::npos) << react;
    edit(node(f).children[0]).as_mut<TextData>()->characters = "one\ntwo\n";
    const std::string lep = code(f, CodeLanguage::leptos);
    // Leptos text is written as quoted strings with br tags between them. The line feed at the end
    // leaves an empty last line, kept as "".
    EXPECT_NE(lep.find(">\"one\"<br/>\"two\"<br/>\"\"</p>"), std::string::npos) << lep;
}

TEST_F(CodeWriters, VariantOverridesOnlyForNewOrChangedLines) {
    NodeId small = 0, large = 0;
    const NodeId s = button_set(&small, &large);
    edit(small).opacity = 0.5f;  // only in the default variant: no override
    // The markup is drawn from the default variant, so a layer that the large variant alone has
    // shows up neither in the div nor as a rule.
    const NodeId only_large = rect(0, 0, 4, 4, large);
    (void)only_large;
    const std::string react = code(large, CodeLanguage::react);
    EXPECT_NE(react.find("    <div className=\"button\" data-size={size} data-state={state}></div>\n"), std::string::npos)
        << react;
    const std::string css = react.substr(react.find("/* button.css */\n"));
    // The text is compared to its very end, so an extra rule would show. Both variants are 100 by
    // 40, which leaves the background as the one line the large variant changes.
    EXPECT_EQ(css, "/* button.css */\n"
                   ".button {\n  position: relative;\n  width: 100px;\n  height: 40px;\n  opacity: 0.5;\n"
                   "  background: #FF0000;\n}\n"
                   ".button[data-size=\"Large\"][data-state=\"Hover\"] {\n  background: #0000FF;\n}\n");
    EXPECT_NE(react.find("  size?: \"Small\" | \"Large\";\n  state?: \"Default\" | \"Hover\";\n"), std::string::npos);
    // Selecting the set or any variant gives the same file.
    EXPECT_EQ(code(s, CodeLanguage::react), react);
    // The large variant, the set and the small variant were all asked for, and all three resolve
    // to the same component.
    EXPECT_EQ(code(small, CodeLanguage::react), react);
    // Seventy more variants: the first 64 of them get overrides.
    for (int k = 0; k < 70; ++k) {
        const NodeId v = component(fmt::format("Size=S{}", k).c_str(), s, 300 + k, 300);
        // A green fill differs from the default's red, so each of these variants has a line to
        // override.
        fill(v, Color{0, 1, 0, 1});
    }
    const std::string many = code(s, CodeLanguage::react);
    std::size_t rules = 0;
    // The bracket in the search text matters: the markup holds data-size={size} without one, so
    // just the selectors are counted.
    for (std::size_t at = many.find("[data-size="); at != std::string::npos; at = many.find("[data-size=", at + 1)) ++rules;
    // The large variant uses up one of the 64 as well: 71 variants differ from the default, and
    // the limit covers them together.
    EXPECT_EQ(rules, 64u);
}

TEST_F(CodeWriters, LeptosEnumsAndSwiftAndComposeDeclarations) {
    NodeId small = 0;
    button_set(&small);
    prop(small, "Label", PropText{"OK"});
    const std::string lep = code(small, CodeLanguage::leptos);
    // The part before the component macro is the enums. The first value of each axis is marked as
    // the default, and as_str gives back the name from the design, so the attribute matches the
    // selectors in the style sheet.
    EXPECT_EQ(lep.substr(0, lep.find("#[component]")),
              "use leptos::prelude::*;\n\n"
              "#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]\npub enum ButtonSize {\n    #[default]\n    Small,\n"
              "    Large,\n}\n\nimpl ButtonSize {\n    /// The variant's name, as its `data-*` attribute.\n"
              "    pub fn as_str(self) -> &'static str {\n        match self {\n            Self::Small => \"Small\",\n"
              "            Self::Large => \"Large\",\n        }\n    }\n}\n\n"
              "#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]\npub enum ButtonState {\n    #[default]\n"
              "    Default,\n    Hover,\n}\n\nimpl ButtonState {\n    /// The variant's name, as its `data-*` attribute.\n"
              "    pub fn as_str(self) -> &'static str {\n        match self {\n            Self::Default => \"Default\",\n"
              "            Self::Hover => \"Hover\",\n        }\n    }\n}\n\n");
    // Enum parameters can be optional without a value because their types derive Default; the text
    // has to state its own.
    EXPECT_NE(lep.find("pub fn Button(\n    #[prop(optional)] size: ButtonSize,\n    #[prop(optional)] state: ButtonState,\n"
                       "    #[prop(into, default = \"OK\".to_string())] label: String,\n) -> impl IntoView {\n"),
              std::string::npos)
        << lep;
    // The declarations' heads; their bodies draw each variant (SwiftUIAndComposeDrawEachVariant).
    const std::string compose = code(small, CodeLanguage::compose);
    // The cut includes the four characters searched for, the end of the parameter list and the
    // opening of the body.
    EXPECT_EQ(compose.substr(0, compose.find(") {\n") + 4),
              "enum class ButtonSize { Small, Large }\n\nenum class ButtonState { Default, Hover }\n\n"
              "@Composable\nfun Button(\n    size: ButtonSize = ButtonSize.Small,\n    state: ButtonState = ButtonState.Default,\n"
              "    label: String = \"OK\",\n    modifier: Modifier = Modifier,\n) {\n");
    const std::string swift = code(small, CodeLanguage::swiftui);
    // Each case keeps the design's name as its raw value. Default is a Swift keyword, so it is in
    // backquotes both where it is declared and where it is used as the default.
    EXPECT_EQ(swift.substr(0, swift.find("        switch")),
              "struct Button: View {\n    enum Size: String, CaseIterable {\n        case small = \"Small\"\n"
              "        case large = \"Large\"\n    }\n    enum State: String, CaseIterable {\n"
              "        case `default` = \"Default\"\n        case hover = \"Hover\"\n    }\n"
              "    var size: Size = .small\n    var state: State = .`default`\n    var label: String = \"OK\"\n"
              "    var stretch: Axis.Set = []\n\n    var body: some View {\n");
    const NodeId lone = component("Lone");
    // Without properties the Compose signature fits on one line and keeps its modifier, as the
    // SwiftUI view keeps stretch: both let the caller size the component.
    EXPECT_TRUE(code(lone, CodeLanguage::compose).starts_with("@Composable\nfun Lone(modifier: Modifier = Modifier) {\n"))
        << code(lone, CodeLanguage::compose);
    EXPECT_TRUE(code(lone, CodeLanguage::swiftui)
                    .starts_with("struct Lone: View {\n    var stretch: Axis.Set = []\n\n    var body: some View {"))
        << code(lone, CodeLanguage::swiftui);
}

// A sign-in screen of two "Input" instances and a "Button" instance whose texts are their own: each
// component's text no property names becomes a text property, and the usages pass the instances' texts;
// the wrapper placing an instance has a class of its own, not the component's.
TEST_F(CodeWriters, InstancesPassTheirOwnTextsAndWrappersKeepTheirOwnClass) {
    const NodeId input = component("Input");
    text("Placeholder", "Text", input);
    const NodeId button = component("Button");
    AutoLayout al;
    al.padding = {8, 16, 8, 16};
    // The layout gives the button padding, which belongs in the component's code and not in the
    // code of a screen that uses it.
    edit(button).set_layout(al);
    fill(button, Color{0, 0, 1, 1});
    text("Label", "Button", button);
    const NodeId screen = frame("Sign in", 0, 200, 320, 400);
    AutoLayout col;
    col.mode = LayoutMode::vertical;
    edit(screen).set_layout(col);
    // Places an instance on the screen with a text of its own. The source names the first child of
    // the main, and through it the instance's text is matched to the property made from that
    // child.
    const auto placed = [&](NodeId main, const char* name, const char* label, const char* chars) {
        const NodeId i = instance(main, name, screen);
        const NodeId t = text(label, chars, i);
        edit(t).source = node(main).children.front();
        return i;
    };
    placed(input, "Input", "Placeholder", "Email");
    placed(input, "Input", "Placeholder", "Password");
    const NodeId sign_in = placed(button, "Button", "Label", "Sign in");
    // The screen is a column, so a filled width is a stretch across it. The two inputs keep their
    // size and serve as the contrast.
    edit(sign_in).child_layout_mut().sizing_h = Sizing::fill;
    // The declarations take the text as a property, its default the main's text.
    const std::string react_button = code(button, CodeLanguage::react);
    // Nobody defined a property here: the name label comes from the text layer and the default
    // from its characters.
    EXPECT_NE(react_button.find("  label = \"Button\",\n"), std::string::npos) << react_button;
    EXPECT_NE(react_button.find("<p className=\"label\">{label}</p>"), std::string::npos) << react_button;
    EXPECT_NE(code(button, CodeLanguage::swiftui).find("    var label: String = \"Button\"\n"), std::string::npos);
    EXPECT_NE(code(button, CodeLanguage::swiftui).find("Text(label)"), std::string::npos);
    // In the declaration the parameter has to replace the literal text, or every usage would show
    // the same words.
    EXPECT_NE(code(button, CodeLanguage::compose).find("text = label,"), std::string::npos);
    // The screen passes each instance's own text.
    const std::string react = code(screen, CodeLanguage::react);
    for (const char* want : {"<Input placeholder=\"Email\" />", "<Input placeholder=\"Password\" />", "<Button label=\"Sign in\" />"})
        EXPECT_NE(react.find(want), std::string::npos) << want << "\n" << react;
    // The stretch takes a different form in each language: an argument in SwiftUI, a modifier in
    // Compose, and nothing in the Leptos usage, where the style sheet handles it.
    for (const auto& [lang, want] : {std::pair{CodeLanguage::leptos, "<Button label=\"Sign in\" />"},
                                     std::pair{CodeLanguage::swiftui, "Button(label: \"Sign in\", stretch: .horizontal)"},
                                     std::pair{CodeLanguage::compose, "Button(label = \"Sign in\", modifier = Modifier.fillMaxWidth())"}}) {
        const std::string out = code(screen, lang);
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
        EXPECT_NE(out.find("\"Password\""), std::string::npos) << out;
    }
    // Compose components take the caller's modifier first, so the stretched button fills the column.
    EXPECT_NE(code(button, CodeLanguage::compose).find("modifier = modifier.size(100.dp, 40.dp)"), std::string::npos)
        << code(button, CodeLanguage::compose);
    // SwiftUI components keep their size unless the caller stretches them; the inputs keep theirs.
    EXPECT_NE(code(button, CodeLanguage::swiftui)
                  .find(".frame(minWidth: stretch.contains(.horizontal) ? 0 : 100, maxWidth: stretch.contains(.horizontal) "
                        "? .infinity : 100, minHeight: stretch.contains(.vertical) ? 0 : 40, maxHeight: "
                        "stretch.contains(.vertical) ? .infinity : 40, alignment: .topLeading)"),
              std::string::npos)
        << code(button, CodeLanguage::swiftui);
    // A plain fixed frame would hold the width at 100 even when the caller asks for a stretch.
    EXPECT_EQ(code(button, CodeLanguage::swiftui).find(".frame(width: 100"), std::string::npos)
        << code(button, CodeLanguage::swiftui);
    EXPECT_NE(code(screen, CodeLanguage::swiftui).find("Input(placeholder: \"Email\")\n"), std::string::npos)
        << code(screen, CodeLanguage::swiftui);
    // The stretched button's wrapper has its own class; the component's class keeps its padding alone.
    EXPECT_NE(react.find("<div className=\"button-place\">"), std::string::npos) << react;
    EXPECT_EQ(react.find("<div className=\"button\">"), std::string::npos) << react;
}

// A card whose texts were typed in place, so each is named by what it says: code calls them by their role,
// "text", "text2", as sample text ("$2,450.00") makes no name; a text the designer named keeps its name.
TEST_F(CodeWriters, TextsNamedByTheirSampleTextAreCalledText) {
    const NodeId card = component("Card");
    text("Checking", "Checking", card);
    // The layer's name equals the first line of the text, not the whole of it, and that is enough
    // for it to count as named by its content.
    text("$2,450.00", "$2,450.00\nsecond line", card);
    text("Label", "Label", card);  // named as it reads, but a word: kept all the same as a name by content
    text("Caption", "Due today", card);
    const std::string react = code(card, CodeLanguage::react);
    // The numbers follow the order of the layers: Checking is text, the amount text2 and Label
    // text3. Caption differs from what it says, so it keeps its name and takes no number. Classes
    // use the same names with a dash, as in text-2.
    for (const char* want : {"  text = \"Checking\",\n", "  text2 = \"$2,450.00\\nsecond line\",\n",
                             "  text3 = \"Label\",\n", "  caption = \"Due today\",\n",
                             "<p className=\"text\">{text}</p>", "<p className=\"text-2\">", "<p className=\"caption\">",
                             ".text-3 {"})
        EXPECT_NE(react.find(want), std::string::npos) << want << "\n" << react;
    // The names the sample texts would have made. The search is case-sensitive, so the default
    // "Checking" in the code doesn't match.
    for (const char* gone : {"checking", "p245000", "layer-2-450"})
        EXPECT_EQ(react.find(gone), std::string::npos) << gone << "\n" << react;
    // An instance passes its own texts under the same names.
    const NodeId screen = frame("Home", 0, 200, 320, 400);
    const NodeId i = instance(card, "Card", screen);
    // The copy now reads "$9.00", so its name no longer equals its text. It still has to be passed
    // as text2, since the main's text decides the name and not the copy's.
    const NodeId t = text("$2,450.00", "$9.00", i);
    // Index 1 is the amount, the second text added to the card.
    edit(t).source = node(card).children[1];
    const std::string usage = code(screen, CodeLanguage::react);
    EXPECT_NE(usage.find("text2=\"$9.00\""), std::string::npos) << usage;
}

// A component that hugs its content takes the content's size in SwiftUI and Compose, as on the canvas: its
// drawn 93 × 52 fixes nothing; an axis of fixed size keeps its number, and a caller still stretches it.
TEST_F(CodeWriters, SwiftUIAndComposeLeaveAHuggingAxisToItsContent) {
    struct Case {
        const char* what;
        Sizing w, h;
        const char* swift;
        const char* compose;
    };
    // In SwiftUI's frame a nil leaves that limit unset, so a hugging axis gets a maximum just when
    // the caller stretches it. A fixed axis has minimum and maximum at its drawn size, 52 here,
    // until it is stretched. In Compose a hugging axis has no size modifier: hugging both ways
    // goes straight on to the background.
    const Case cases[] = {
        {"hugging both ways", Sizing::hug, Sizing::hug,
         ".frame(maxWidth: stretch.contains(.horizontal) ? .infinity : nil, maxHeight: stretch.contains(.vertical) ? "
         ".infinity : nil, alignment: .topLeading)",
         "modifier = modifier.background("},
        {"hugging its width only", Sizing::hug, Sizing::fixed,
         ".frame(maxWidth: stretch.contains(.horizontal) ? .infinity : nil, minHeight: stretch.contains(.vertical) ? 0 : "
         "52, maxHeight: stretch.contains(.vertical) ? .infinity : 52, alignment: .topLeading)",
         "modifier = modifier.height(52.dp)"},
        {"fixed both ways", Sizing::fixed, Sizing::fixed, "minWidth: stretch.contains(.horizontal) ? 0 : 93,",
         "modifier = modifier.size(93.dp, 52.dp)"},
    };
    for (const Case& c : cases) {
        // Built without the component helper, which would make it 100 by 40.
        const NodeId button = bare(ComponentKind{}, "Pay", 0, 0, 93, 52, 0);
        AutoLayout al;
        al.padding = {18, 16, 18, 16};
        edit(button).set_layout(al);
        edit(button).child_layout_mut().sizing_h = c.w;
        edit(button).child_layout_mut().sizing_v = c.h;
        fill(button, Color{0, 0, 1, 1});
        text("Label", "Pay", button);
        const std::string swift = code(button, CodeLanguage::swiftui), compose = code(button, CodeLanguage::compose);
        EXPECT_NE(swift.find(c.swift), std::string::npos) << c.what << "\n" << swift;
        EXPECT_NE(compose.find(c.compose), std::string::npos) << c.what << "\n" << compose;
        // When the width hugs, the drawn 93 must not appear anywhere in the output, whatever form
        // it might take.
        if (c.w == Sizing::hug) {
            EXPECT_EQ(swift.find("93"), std::string::npos) << c.what << "\n" << swift;
            EXPECT_EQ(compose.find("93"), std::string::npos) << c.what << "\n" << compose;
        }
    }
    // A hugging frame inside a screen keeps only its fixed axis too.
    const NodeId screen = frame("Screen", 0, 200, 320, 400);
    const NodeId row = frame("Row", 0, 0, 200, 40, screen);
    // With the default layout the row lays its text out sideways, and the next line lets its width
    // follow that text.
    edit(row).set_layout(AutoLayout{});
    edit(row).child_layout_mut().sizing_h = Sizing::hug;
    text("Label", "Hi", row);
    const std::string swift = code(screen, CodeLanguage::swiftui);
    // A frame on a screen has no caller that could stretch it, so its fixed height is written
    // plainly, without the stretch conditions components get.
    EXPECT_NE(swift.find(".frame(height: 40, alignment: .topLeading)"), std::string::npos) << swift;
    EXPECT_NE(code(screen, CodeLanguage::compose).find("Modifier.height(40.dp)"), std::string::npos) << code(screen, CodeLanguage::compose);
}

// React and Leptos code imports the components it uses: a button's icon, a screen's button; not the
// components whose instances sit inside another instance, nor a component it doesn't show.
TEST_F(CodeWriters, ReactAndLeptosImportTheComponentsTheyUse) {
    const NodeId icon = component("Icon");
    const NodeId button = component("Pay Button");
    instance(icon, "Icon", button);
    const NodeId unused = component("Badge");
    // The badge's instance exists but is hidden. The markup leaves it out, so an import for it
    // would go unused.
    edit(instance(unused, "Badge", button)).visible = false;
    const NodeId screen = frame("Home", 0, 200, 320, 400);
    instance(button, "Pay Button", screen);
    const std::string react_button = code(button, CodeLanguage::react);
    // The import uses the type name, while the style sheet uses the class name: Pay Button is
    // PayButton in one and pay-button in the other.
    EXPECT_TRUE(react_button.starts_with("import { Icon } from \"./Icon\";\nimport \"./pay-button.css\";\n")) << react_button;
    // The closing brace ties the search to an import line for Badge.
    EXPECT_EQ(react_button.find("Badge }"), std::string::npos) << react_button;
    const std::string react_screen = code(screen, CodeLanguage::react);
    EXPECT_TRUE(react_screen.starts_with("import { PayButton } from \"./PayButton\";\nimport \"./home.css\";\n")) << react_screen;
    // The screen writes the button as one usage, and what is inside the button belongs to the
    // button's own file.
    EXPECT_EQ(react_screen.find("import { Icon }"), std::string::npos) << "the button's own icon\n" << react_screen;
    EXPECT_TRUE(code(button, CodeLanguage::leptos).starts_with("use leptos::prelude::*;\nuse super::icon::Icon;\n\n"))
        << code(button, CodeLanguage::leptos);
    // Rust modules are in snake case, so PayButton is looked up in pay_button, beside the module
    // of the screen.
    EXPECT_TRUE(code(screen, CodeLanguage::leptos).starts_with("use leptos::prelude::*;\nuse super::pay_button::PayButton;\n\n"))
        << code(screen, CodeLanguage::leptos);
}

// A button instance and a row frame filling the width of a screen's column stretch in React, Leptos and the
// CSS tab as they do in SwiftUI and Compose: the button's own root fills its wrapper, and no filled side keeps
// the width it was drawn at.
TEST_F(CodeWriters, AFillingInstanceStretchesInTheMarkupAndTheCssTab) {
    const NodeId button = component("Button");
    text("Label", "Pay", button);
    const NodeId screen = frame("Screen", 0, 200, 390, 600);
    AutoLayout col;
    col.mode = LayoutMode::vertical;
    edit(screen).set_layout(col);
    const NodeId placed = instance(button, "Button", screen);
    // The width the instance was drawn at. It differs from the component's 100, so if it leaked
    // into the code the search below would find it.
    edit(placed).width = 370;
    edit(placed).child_layout_mut().sizing_h = Sizing::fill;
    const NodeId row = frame("Row", 0, 0, 370, 40, screen);
    edit(row).child_layout_mut().sizing_h = Sizing::fill;
    for (CodeLanguage lang : {CodeLanguage::react, CodeLanguage::leptos}) {
        const std::string out = code(screen, lang);
        // Two rules are needed: the first stretches the wrapper across the column, and the second
        // makes the component's root fill the wrapper, since that root has a width of its own from
        // the component's style sheet.
        EXPECT_NE(out.find(".button-place {\n  align-self: stretch;\n}\n.button-place > * {\n  width: 100%;\n}\n"),
                  std::string::npos)
            << out;
        // The row fills its width but not its height, so 40px stays.
        EXPECT_NE(out.find(".row {\n  align-self: stretch;\n  height: 40px;\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("width: 370px"), std::string::npos) << out;
    }
    // The CSS tab shows a single layer without its parent, yet the parent's column still decides
    // how the filled side is written.
    for (NodeId id : {placed, row}) {
        const std::string css = code(id, CodeLanguage::css);
        EXPECT_NE(css.find("align-self: stretch;\n"), std::string::npos) << css;
        EXPECT_EQ(css.find("width: 370px"), std::string::npos) << "the CSS tab fixes the filled width\n" << css;
    }
}

// SwiftUI and Compose draw the variant their properties name: a switch over them, each variant its own
// tree, the default variant for combinations no variant has.
TEST_F(CodeWriters, SwiftUIAndComposeDrawEachVariant) {
    NodeId small = 0;
    button_set(&small);
    const std::string swift = code(small, CodeLanguage::swiftui);
    // The switch runs over the properties as a tuple, in the order of the axes in the variant
    // names.
    EXPECT_NE(swift.find("        switch (size, state) {\n        case (.small, .`default`):\n"), std::string::npos) << swift;
    EXPECT_NE(swift.find("        case (.large, .hover):\n"), std::string::npos) << swift;
    // Swift requires a switch to cover all combinations. Small with Hover and Large with Default
    // have no variant, and they land here.
    EXPECT_NE(swift.find("        default:\n"), std::string::npos) << swift;
    // The small variant's drawing ends with its red fill and the next case follows at once, so
    // nothing of another variant is mixed in.
    EXPECT_NE(swift.find("opacity: 1))\n        case (.large"), std::string::npos) << swift;
    EXPECT_NE(swift.find("Color(red: 0, green: 0, blue: 1, opacity: 1)"), std::string::npos) << "the blue variant is missing\n" << swift;
    const std::string compose = code(small, CodeLanguage::compose);
    // Compose has no tuple to match on, so each branch of when compares the parameters one by one.
    EXPECT_NE(compose.find("    when {\n        size == ButtonSize.Small && state == ButtonState.Default -> {\n"),
              std::string::npos)
        << compose;
    EXPECT_NE(compose.find("        size == ButtonSize.Large && state == ButtonState.Hover -> {\n"), std::string::npos) << compose;
    // Compose colours are written with the alpha first: FF for opaque, then 0000FF for blue.
    EXPECT_NE(compose.find("Color(0xFF0000FF)"), std::string::npos) << "the blue variant is missing\n" << compose;
}

TEST_F(CodeWriters, LeptosNamesDefaultsAndQuotedOptions) {
    const NodeId self = component("Self");
    // Self is a Rust keyword, so the function is renamed. Without properties the parameter list is
    // an empty pair of brackets on the same line.
    EXPECT_NE(code(self, CodeLanguage::leptos).find("#[component]\npub fn SelfComponent() -> impl IntoView {\n"),
              std::string::npos);
    // The default names no option of the property, so the first option is marked as the default in
    // the enum.
    prop(self, "Tone", PropVariant{{"Say \"hi\"", "Calm"}, "Missing"});
    const std::string lep = code(self, CodeLanguage::leptos);
    // The quotes can't be part of a Rust name and are dropped, while the enum's prefix repeats the
    // changed name of the component.
    EXPECT_NE(lep.find("pub enum SelfComponentTone {\n    #[default]\n    SayHi,\n    Calm,\n}"), std::string::npos) << lep;
    // The text of the option is kept whole on the right side, with its quotes escaped as a Rust
    // string needs.
    EXPECT_NE(lep.find("            Self::SayHi => \"Say \\\"hi\\\"\",\n"), std::string::npos) << lep;
    EXPECT_NE(lep.find("    #[prop(optional)] tone: SelfComponentTone,\n"), std::string::npos) << lep;
}

TEST_F(CodeWriters, SwiftUIAndComposeTrees) {
    const NodeId card = frame("Card", 0, 0, 100, 50);
    const NodeId r = rect(10, 20, 30, 30, card);
    fill(r, Color{1, 0, 0, 1});
    // A frame without auto layout stacks its children from the top left corner, and the rectangle
    // is moved to 10, 20 by an offset. The card has no fill, so no background is written.
    EXPECT_EQ(code(card, CodeLanguage::swiftui),
              "ZStack(alignment: .topLeading) {\n    RoundedRectangle(cornerRadius: 0)\n"
              "        .fill(Color(red: 1, green: 0, blue: 0, opacity: 1))\n        .frame(width: 30, height: 30)\n"
              "        .offset(x: 10, y: 20)\n}\n    .frame(width: 100, height: 50, alignment: .topLeading)\n");
    // In Compose the offset sits on a box of its own around the rectangle, so position and
    // appearance stay in separate modifiers.
    EXPECT_EQ(code(card, CodeLanguage::compose),
              "Box(modifier = Modifier.size(100.dp, 50.dp)) {\n    Box(modifier = Modifier.offset(10.dp, 20.dp)) {\n"
              "        Box(modifier = Modifier.size(30.dp, 30.dp).background(Color(0xFFFF0000), RectangleShape))\n"
              "    }\n}\n");
    AutoLayout al;
    al.mode = LayoutMode::vertical;
    al.gap = 8;
    al.padding = {16, 16, 16, 16};
    // With a layout the same children flow in a column, so the rectangle's offset and the box that
    // held it go away.
    edit(card).set_layout(al);
    // Both languages get one radius for the four corners, here 8, the largest of them.
    edit(r).set_corners(Corners{{0, 8, 0, 2}, 0});
    edit(r).opacity = 0.5f;
    // A star has no shape to write in either language, so it becomes an image with a comment
    // naming its kind. The quote in its name tests the escaping of the image name and of the
    // description.
    const NodeId star = bare(StarKind{}, "S\"tar", 0, 0, 5, 6, card);
    (void)star;
    EXPECT_EQ(code(card, CodeLanguage::compose),
              "Column(\n    modifier = Modifier.size(100.dp, 50.dp).padding(start = 16.dp, top = 16.dp, end = 16.dp, bottom = 16.dp),\n"
              "    verticalArrangement = Arrangement.spacedBy(8.dp),\n) {\n"
              "    Box(modifier = Modifier.size(30.dp, 30.dp).background(Color(0xFFFF0000), RoundedCornerShape(8.dp)).alpha(0.5f))\n"
              "    // Star: export as an image asset\n"
              "    Image(painter = painterResource(R.drawable.asset), contentDescription = \"S\\\"tar\", modifier = Modifier.size(5.dp, 6.dp))\n"
              "}\n");
    EXPECT_EQ(code(card, CodeLanguage::swiftui),
              "VStack(alignment: .leading, spacing: 8) {\n    RoundedRectangle(cornerRadius: 8)\n"
              "        .fill(Color(red: 1, green: 0, blue: 0, opacity: 1))\n        .frame(width: 30, height: 30)\n"
              "        .opacity(0.5)\n    // Star: export as an image asset\n    Image(\"S\\\"tar\")\n        .resizable()\n"
              "        .frame(width: 5, height: 6)\n}\n"
              "    .padding(EdgeInsets(top: 16, leading: 16, bottom: 16, trailing: 16))\n"
              "    .frame(width: 100, height: 50, alignment: .topLeading)\n");
    // Weight names by the style's weight.
    const NodeId t = text("T", "w");
    struct Case {
        std::optional<double> wght;
        const char* style;
        const char* swift;
        const char* compose;
    };
    // A wght variation beats the style name: with Regular, 751 still gives heavy. Without one the
    // name decides, so Semi Bold is 600. SwiftUI takes the nearest hundred, with 450 still regular
    // and 751 already heavy. Compose cuts down to the hundred, so 751 is W700, and 0 is raised to
    // W100.
    for (auto [wght, style, swift, compose] : std::to_array<Case>({
             {std::nullopt, "Semi Bold", ".semibold", "W600"},
             {749.6, "Regular", ".bold", "W700"},
             {751, "Regular", ".heavy", "W700"},
             {0, "Regular", ".thin", "W100"},
             {450, "Regular", ".regular", "W400"},
             {std::nullopt, "Black", ".black", "W900"},
         })) {
        TextStyle& st = edit(t).as_mut<TextData>()->style;
        st.font_style = style;
        // The same text layer serves all rows, so the weight of the row before has to be removed.
        st.variations.clear();
        if (wght) st.variations["wght"] = *wght;
        EXPECT_NE(code(t, CodeLanguage::swiftui).find(std::string(".weight(") + swift + "))"), std::string::npos) << swift;
        EXPECT_NE(code(t, CodeLanguage::compose).find(std::string("FontWeight.") + compose), std::string::npos) << compose;
    }
}

TEST_F(CodeWriters, GradientFillsAreWrittenWholeInSwiftUIAndCompose) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // The points are fractions of the layer's box: from is the start or centre, to the end of the
    // first axis and width the end of the second.
    const auto gradient = [](GradientKind kind, Point from, Point to, Point width, std::vector<ColorStop> stops) {
        Gradient g;
        g.kind = kind;
        g.from = from;
        g.to = to;
        g.width = width;
        g.stops = std::move(stops);
        return g;
    };
    struct Case {
        const char* what;
        Gradient g;
        double w, h;
        float opacity;
        const char* swift;    // the fill's shape style
        const char* compose;  // the background's brush
    };
    // The end stop is listed first, so the cases that use this list also need the stops sorted by
    // position.
    const std::vector<ColorStop> two{{1, blue}, {0, red}};
    // The linear case halves the alpha to 0x80. The circle's radius is 0.5 × 40 = 20. The turned
    // one runs 0.3 and 0.4 of 100, and √(30² + 40²) = 50. The wide ellipse has half axes of 50 and
    // 25; SwiftUI writes it as an ellipse, while Compose takes a circle with their mean. In the
    // upward sweep, position 0 shows the colour a quarter of the way from red to blue: 0.75 × 255
    // gives BF and 0.25 × 255 gives 40.
    for (const Case& c : std::vector<Case>{
             {"linear, stops sorted, the paint's opacity in their alpha",
              gradient(GradientKind::linear, {0, 0.5}, {1, 0.5}, {0, 1}, {{1, blue}, {0.25f, red}}), 100, 50, 0.5f,
              "LinearGradient(stops: [Gradient.Stop(color: Color(red: 1, green: 0, blue: 0, opacity: 0.5), location: 0.25), "
              "Gradient.Stop(color: Color(red: 0, green: 0, blue: 1, opacity: 0.5), location: 1)], "
              "startPoint: UnitPoint(x: 0, y: 0.5), endPoint: UnitPoint(x: 1, y: 0.5))",
              "object : ShaderBrush() { override fun createShader(size: Size) = LinearGradientShader("
              "Offset(size.width * 0f, size.height * 0.5f), Offset(size.width * 1f, size.height * 0.5f), "
              "listOf(Color(0x80FF0000), Color(0x800000FF)), listOf(0.25f, 1f)) }"},
             {"a circle", gradient(GradientKind::radial, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, two), 40, 40, 1,
              "RadialGradient(stops: [Gradient.Stop(color: Color(red: 1, green: 0, blue: 0, opacity: 1), location: 0), "
              "Gradient.Stop(color: Color(red: 0, green: 0, blue: 1, opacity: 1), location: 1)], "
              "center: UnitPoint(x: 0.5, y: 0.5), startRadius: 0, endRadius: 20)",
              "object : ShaderBrush() { override fun createShader(size: Size) = RadialGradientShader("
              "Offset(size.width * 0.5f, size.height * 0.5f), size.width * 0.5f, "
              "listOf(Color(0xFFFF0000), Color(0xFF0000FF)), listOf(0f, 1f)) }"},
             {"a circle turned", gradient(GradientKind::radial, {0.5, 0.5}, {0.8, 0.9}, {0.1, 0.8}, two), 100, 100, 1,
              "RadialGradient(stops: [Gradient.Stop(color: Color(red: 1, green: 0, blue: 0, opacity: 1), location: 0), "
              "Gradient.Stop(color: Color(red: 0, green: 0, blue: 1, opacity: 1), location: 1)], "
              "center: UnitPoint(x: 0.5, y: 0.5), startRadius: 0, endRadius: 50)",
              "RadialGradientShader(Offset(size.width * 0.5f, size.height * 0.5f), size.width * 0.5f, "},
             {"an ellipse filling a wide box", gradient(GradientKind::radial, {0.5, 0.5}, {0.5, 1}, {1, 0.5}, two), 100, 50, 1,
              "EllipticalGradient(stops: [Gradient.Stop(color: Color(red: 1, green: 0, blue: 0, opacity: 1), location: 0), "
              "Gradient.Stop(color: Color(red: 0, green: 0, blue: 1, opacity: 1), location: 1)], "
              "center: UnitPoint(x: 0.5, y: 0.5), startRadiusFraction: 0, endRadiusFraction: 0.5)",
              "RadialGradientShader(Offset(size.width * 0.5f, size.height * 0.5f), (size.width * 0.5f + size.height * 0.5f) / 2, "},
             {"a diamond as a radial one", gradient(GradientKind::diamond, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, two), 40, 40, 1,
              "RadialGradient(stops: [Gradient.Stop(color: Color(red: 1, green: 0, blue: 0, opacity: 1), location: 0), "
              "Gradient.Stop(color: Color(red: 0, green: 0, blue: 1, opacity: 1), location: 1)], "
              "center: UnitPoint(x: 0.5, y: 0.5), startRadius: 0, endRadius: 20)",
              "RadialGradientShader(Offset(size.width * 0.5f, size.height * 0.5f), size.width * 0.5f, "},
             // Compose's sweep starts at +x: starting straight up, the stops move on three quarters of a
             // turn, and the colour a quarter along closes it at both ends.
             {"angular, starting straight up", gradient(GradientKind::angular, {0.5, 0.5}, {0.5, 0}, {1, 0.5}, two), 100, 100, 1,
              "AngularGradient(stops: [Gradient.Stop(color: Color(red: 1, green: 0, blue: 0, opacity: 1), location: 0), "
              "Gradient.Stop(color: Color(red: 0, green: 0, blue: 1, opacity: 1), location: 1)], "
              "center: UnitPoint(x: 0.5, y: 0.5), angle: .degrees(-90))",
              "SweepGradientShader(Offset(size.width * 0.5f, size.height * 0.5f), "
              "listOf(Color(0xFFBF0040), Color(0xFF0000FF), Color(0xFFFF0000), Color(0xFFBF0040)), listOf(0f, 0.75f, 0.75f, 1f))"},
             // Turned half way, a hard edge at the middle lands on the start and stays hard.
             {"angular, a hard edge turned onto the start",
              gradient(GradientKind::angular, {0.5, 0.5}, {0, 0.5}, {0.5, 0}, {{0, red}, {0.5f, red}, {0.5f, blue}, {1, blue}}), 100, 100, 1,
              "angle: .degrees(180))",
              "listOf(Color(0xFFFF0000), Color(0xFFFF0000), Color(0xFF0000FF), Color(0xFF0000FF), Color(0xFFFF0000), "
              "Color(0xFFFF0000)), listOf(0f, 0f, 0f, 0.5f, 0.5f, 1f))"},
         }) {
        const NodeId r = rect(0, 0, c.w, c.h);
        // The opacity belongs to the paint and not to the gradient, so the writers have to carry
        // it into the colour of every stop.
        edit(r).set_fills({Paint{c.g, c.opacity, true, BlendMode::normal}});
        const std::string swift = code(r, CodeLanguage::swiftui), compose = code(r, CodeLanguage::compose);
        EXPECT_NE(swift.find(c.swift), std::string::npos) << c.what << "\n" << swift;
        EXPECT_NE(compose.find(c.compose), std::string::npos) << c.what << "\n" << compose;
    }
    // A focal gradient is written as the circles about one centre that stand for it.
    Gradient focal = gradient(GradientKind::radial, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, two);
    // The focal point lies off the centre at the upper edge of the box, which neither SwiftUI's
    // nor Compose's radial gradient can express directly.
    focal.focal = {0.5, 0};
    const NodeId a = rect(0, 0, 40, 40), b = rect(0, 0, 40, 40);
    edit(a).set_fills({Paint{focal, 1, true, BlendMode::normal}});
    edit(b).set_fills({Paint{*render_gradient_concentric(focal), 1, true, BlendMode::normal}});
    // The rectangles are alike except for their fills, so equal code means that the focal gradient
    // went through the same conversion as the one converted by hand.
    EXPECT_EQ(code(a, CodeLanguage::swiftui), code(b, CodeLanguage::swiftui));
    EXPECT_EQ(code(a, CodeLanguage::compose), code(b, CodeLanguage::compose));
    Gradient dropped = focal;
    dropped.focal = {};
    const NodeId d = rect(0, 0, 40, 40);
    edit(d).set_fills({Paint{dropped, 1, true, BlendMode::normal}});
    // The same gradient without its focal point has to give other code; otherwise the two
    // equalities above would also hold if the focal point were ignored.
    EXPECT_NE(code(a, CodeLanguage::swiftui), code(d, CodeLanguage::swiftui));
    // Containers take it as their background, text as its style.
    const NodeId f = frame("F", 0, 0, 100, 50);
    const NodeId t = text("T", "Hi");
    const Gradient across = gradient(GradientKind::linear, {0, 0}, {1, 0}, {0, 1}, two);
    for (const NodeId id : {f, t}) edit(id).set_fills({Paint{across, 1, true, BlendMode::normal}});
    EXPECT_NE(code(f, CodeLanguage::swiftui).find("    .background(LinearGradient(stops: ["), std::string::npos);
    EXPECT_NE(code(f, CodeLanguage::compose).find("Box(modifier = Modifier.size(100.dp, 50.dp).background(object : ShaderBrush()"),
              std::string::npos);
    EXPECT_NE(code(t, CodeLanguage::swiftui).find("    .foregroundStyle(LinearGradient(stops: ["), std::string::npos);
    EXPECT_NE(code(t, CodeLanguage::compose).find("    style = TextStyle(brush = object : ShaderBrush() {"), std::string::npos);
    // The brush in the text style takes the place of the colour, so no colour argument may stand
    // beside it.
    EXPECT_EQ(code(t, CodeLanguage::compose).find("color ="), std::string::npos);
}

TEST_F(CodeWriters, InstanceUsagesLeaveDefaultsOut) {
    const NodeId c = component("Button");
    prop(c, "Label", PropText{"OK"});
    prop(c, "Disabled", PropBoolean{false});
    // The default is the button itself, so the id given to the instance further down can equal it.
    prop(c, "Icon", PropInstanceSwap{c, {}});
    const NodeId i = instance(c);
    // Depth 1 shows the indent of each language: two spaces in React and four in the others. The
    // word "none" stands for a layer that has no usage.
    auto usage = [&](CodeLanguage l) { return dev_instance_usage(doc(), i, l, 1).value_or("none"); };
    EXPECT_EQ(usage(CodeLanguage::react), "  <Button />\n");
    EXPECT_EQ(usage(CodeLanguage::swiftui), "    Button()\n");
    // The default is stored as a number and this value as text. They mean the same layer, so the
    // property still counts as unchanged and stays out of the usage.
    value(i, "Icon", Json(std::to_string(c)));  // the same id as text
    value(i, "Label", Json("Hi"));
    EXPECT_EQ(usage(CodeLanguage::react), "  <Button label=\"Hi\" />\n");
    EXPECT_EQ(usage(CodeLanguage::leptos), "    <Button label=\"Hi\" />\n");
    EXPECT_EQ(usage(CodeLanguage::compose), "    Button(label = \"Hi\")\n");
    value(i, "Label", Json("Say \"hi\""));
    value(i, "Disabled", Json(true));
    // A quoted JSX attribute has no backslash escapes, so a text containing quotes moves into
    // braces as a JavaScript string. Arguments follow the model's order, Disabled before Label.
    EXPECT_EQ(usage(CodeLanguage::react), "  <Button disabled={true} label={\"Say \\\"hi\\\"\"} />\n");
    EXPECT_EQ(usage(CodeLanguage::swiftui), "    Button(disabled: true, label: \"Say \\\"hi\\\"\")\n");
    // Usage, a blank line and the declaration; a deleted main gives the plain tree.
    const std::string all = code(i, CodeLanguage::react);
    // The declaration starts at its first import, so everything before it is the usage and one
    // blank line.
    EXPECT_EQ(all.substr(0, all.find("import")), "<Button disabled={true} label={\"Say \\\"hi\\\"\"} />\n\n");
    // The id belongs to no layer, as after the main was deleted. The instance is then written like
    // a frame under its own name, and there is no usage to give.
    edit(i).as_mut<InstanceKind>()->component = 999999;
    EXPECT_EQ(code(i, CodeLanguage::react).substr(0, 32), "import \"./instance.css\";\n\nexport");
    EXPECT_EQ(usage(CodeLanguage::react), "none");
}

TEST_F(CodeWriters, FilledSlotsAreWrittenInline) {
    NodeId slot = 0;
    const NodeId c = card(&slot);
    auto [i, copy] = card_instance(c, slot);
    const NodeId pic = rect(0, 0, 8, 8, copy);
    edit(pic).name = "Pic";
    // A JSX expression needs a single root, so the slot's content is wrapped in a fragment.
    EXPECT_EQ(dev_instance_usage(doc(), i, CodeLanguage::react, 0).value(),
              "<Card content={(\n  <>\n    <div className=\"pic\"></div>\n  </>\n)} />\n");
    // Leptos takes the content as a closure that returns a view, which needs no wrapper around
    // several children.
    EXPECT_EQ(dev_instance_usage(doc(), i, CodeLanguage::leptos, 0).value(),
              "<Card content={|| view! {\n    <div class=\"pic\"></div>\n}} />\n");
    EXPECT_EQ(dev_instance_usage(doc(), i, CodeLanguage::compose, 0).value(),
              "Card(content = {\n        Box(modifier = Modifier.size(8.dp, 8.dp))\n    })\n");
    // The slot's type in SwiftUI is AnyView, so the content is grouped and its own type erased.
    EXPECT_EQ(dev_instance_usage(doc(), i, CodeLanguage::swiftui, 0).value(),
              "Card(content: AnyView(Group {\n        RoundedRectangle(cornerRadius: 0)\n"
              "            .frame(width: 8, height: 8)\n    }))\n");
    // An unfilled slot is left out; the component's own slot frame shows its default content.
    edit(copy).overrides_mut().erase("slot");
    EXPECT_EQ(dev_instance_usage(doc(), i, CodeLanguage::react, 0).value(), "<Card />\n");
    const std::string file = code(c, CodeLanguage::react);
    // In the component's file the slot frame keeps its element and class, and the content handed
    // in replaces what is inside it.
    EXPECT_NE(file.find("      <div className=\"slot\">{content}</div>\n"), std::string::npos) << file;
}

// Slot content starts a fresh depth count, so nested usages share one budget: a slot holding an
// instance of its own component, 200 levels down, ends after 64 of them.
TEST_F(CodeWriters, NestedSlotUsagesEndAfterTheirBudget) {
    NodeId slot = 0;
    const NodeId c = card(&slot);
    auto [top, copy] = card_instance(c, slot);
    NodeId holder = copy;
    // Every new card goes into the slot copy of the card before, so the next usage can be reached
    // just by writing out the previous one's content. With the top one there are 201.
    for (int k = 0; k < 200; ++k) holder = card_instance(c, slot, holder).second;
    for (CodeLanguage l : {CodeLanguage::react, CodeLanguage::leptos, CodeLanguage::swiftui, CodeLanguage::compose}) {
        const std::string u = dev_instance_usage(doc(), top, l, 0).value();
        std::size_t n = 0;
        // Each usage writes the word Card once and the slot's property is called content, so the
        // count equals the number of usages.
        for (std::size_t at = u.find("Card"); at != std::string::npos; at = u.find("Card", at + 1)) ++n;
        // The usage asked for isn't charged to the budget, only those nested in it: 64 + 1 = 65.
        EXPECT_EQ(n, kCodeUsageBudget + 1) << dev_code_language_id(l);
        // Asking for the layer's full code takes the same nested path and has to end too.
        EXPECT_FALSE(code(top, l).empty());
    }
}

TEST_F(CodeWriters, DeepTreesStopTwelveLevelsDown) {
    NodeId parent = frame("Root", 0, 0, 10, 10);
    const NodeId root = parent;
    // The frame with k = 12 lies 13 levels below the root, the first one past the limit. Its name
    // holds a comment end and a line break because that name is written into the comment that
    // marks the cut. With 100,000 levels, a walk to the bottom would show in time, stack use or
    // size.
    for (int k = 0; k < 100'000; ++k) parent = frame(k == 12 ? "Deep */\nx" : "F", 0, 0, 10, 10, parent);
    for (CodeLanguage l : {CodeLanguage::css, CodeLanguage::html, CodeLanguage::react, CodeLanguage::leptos,
                           CodeLanguage::swiftui, CodeLanguage::compose}) {
        const std::string text = code(root, l);
        // The bound on the size holds for all languages, since the text must depend on the limit
        // and not on the depth of the tree.
        EXPECT_LT(text.size(), 20'000u) << dev_code_language_id(l);
    }
    const std::string swift = code(root, CodeLanguage::swiftui);
    // The cut is marked with the cleaned name of the frame left out and an ellipsis.
    EXPECT_NE(swift.find("// Deep * / x …\n"), std::string::npos) << swift;
    // 250 children: the first 200 are written.
    const NodeId wide = frame("Wide", 0, 0, 10, 10);
    for (int k = 0; k < 250; ++k) rect(0, 0, 1, 1, wide);
    const std::string html = code(wide, CodeLanguage::html);
    // Equal names are numbered within one run, so the 200th rectangle has the class rectangle-200.
    // The closing quote in the search text keeps longer numbers from matching.
    EXPECT_NE(html.find("rectangle-200\""), std::string::npos);
    EXPECT_EQ(html.find("rectangle-201\""), std::string::npos);
}

TEST_F(CodeWriters, ConnectedComponentsUseTheirTemplate) {
    const NodeId c = component("Button");
    prop(c, "Label", PropText{"OK"});
    // The link holds the language, the import path, the component's name in code and the template.
    // For a dotted name the part before the dot is imported, here Button.
    edit(c).code_links_mut().push_back(CodeLink{"react", "@ui/button", "Button.Primary", "<Button.Primary label={label} />"});
    const NodeId i = instance(c);
    value(i, "Label", Json("Go"));
    // The placeholder names the parameter, label, and as an attribute value it becomes a quoted
    // string.
    EXPECT_EQ(code(i, CodeLanguage::react), "import { Button } from \"@ui/button\";\n\n<Button.Primary label=\"Go\" />\n");
    // The component itself has no instance values, so its template is filled with the defaults.
    EXPECT_EQ(code(c, CodeLanguage::react), "import { Button } from \"@ui/button\";\n\n<Button.Primary label=\"OK\" />\n");
    // Inside other code the link's template stands for the instance, indented to its place.
    const NodeId page_frame = frame("Page", 0, 0, 300, 300);
    instance(c, "Inner", page_frame);
    // The wrapper that places the instance takes its class from the instance's name, Inner, while
    // the template inside knows just the component's properties.
    value(node(page_frame).children[0], "Label", Json("In"));
    const std::string file = code(page_frame, CodeLanguage::react);
    EXPECT_NE(file.find("      <div className=\"inner-place\">\n        <Button.Primary label=\"In\" />\n      </div>\n"), std::string::npos) << file;
    // Templates: placeholders, conditionals and what stays as written.
    ComponentCodeModel m = *dev_codegen_component_model(doc(), c);
    // A placeholder may use the property's name or its parameter name. An unknown name stays as
    // written, doubled braces lose nothing but the inner pair, and a brace without an end is plain
    // text.
    CodeLink swift{"swiftui", "", "B", "{Label} {missing} {{label}} {a b"};
    EXPECT_EQ(dev_code_template_render(doc(), m, {{"Label", Json("x")}}, swift, CodeLanguage::swiftui, ""),
              "\"x\" {missing} {\"x\"} {a b\n");
    swift.language = "react";
    // In React the same value stands among children and not in an attribute, so it needs braces of
    // its own. The indent passed in goes in front of the line.
    EXPECT_EQ(dev_code_template_render(doc(), m, {{"Label", Json("x")}}, swift, CodeLanguage::react, "  "),
              "  {\"x\"} {missing} {{\"x\"}} {a b\n");
    // Without quoted choices this isn't a conditional, and the whole text stays one literal piece.
    EXPECT_EQ(dev_code_template_parse("{on ? yes : no}")->size(), 1u);
    // Once a quoted choice follows the question mark, a missing colon is an error, and its message
    // shows the form to use.
    EXPECT_EQ(dev_code_template_parse("{on ? \"yes\" no}").error(), "write {on ? \"a\" : \"b\"}");
    // Covers the three places a placeholder can stand in: a conditional within quotes, which gives
    // the chosen text alone; a bare attribute value; and a name with spaces inside the braces. The
    // text "off" counts as false and "On" as true.
    CodeLink cond{"react", "", "B", "<B a=\"{Label ? \"y\" : \"n\"}\" b={label} c=\"{ Label }\" />"};
    for (auto [v, want] : std::to_array<std::pair<Json, const char*>>({
             {Json("off"), "<B a=\"n\" b=\"off\" c=\"{\"off\"}\" />\n"},
             {Json("On"), "<B a=\"y\" b=\"On\" c=\"{\"On\"}\" />\n"},
         }))
        EXPECT_EQ(dev_code_template_render(doc(), m, {{"Label", v}}, cond, CodeLanguage::react, ""), want);
    // The carriage return is dropped, the blank line gets no indent, and a line break is added at
    // the end. An empty text stays empty and gets none.
    EXPECT_EQ(dev_code_indent_lines("  ", "a\r\n\nb"), "  a\n\n  b\n");
    EXPECT_EQ(dev_code_indent_lines("  ", ""), "");
}

}  // namespace
}  // namespace zelto
