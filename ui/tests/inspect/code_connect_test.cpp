// "Connect to code" in whole Inspect frames: no section for a plain frame, the CSS hint, connecting and
// disconnecting one language, and the template's live preview with one command when the edit ends.
#include <gtest/gtest.h>

#include <string>

#include "panels/right/component_panel_fixture.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/inspect/code_connect.hpp"
#include "zelto/ui/inspect/inspect.hpp"

namespace zelto::shell {
namespace {

// The tests look for this text on screen, so it has to match the panel's wording exactly.
constexpr std::string_view kCssHint =
    "Choose React, Leptos, SwiftUI or Compose above to connect this component to its code.";

// Adds the Inspect tab to the component fixture, whose main component is card and whose instance
// is inst.
struct CodeConnectFrames : test::ComponentFrames {
    void SetUp() override {
        ComponentFrames::SetUp();
        ui.win().right_tab = RightTab::Inspect;
    }
    // Stores the language choice directly instead of working the menu; index 2 is React. It is
    // called before the layer is shown, so the first frames already use it.
    void react() { ui_mem_set_index(ctx, ui_id(kInspectLangId), 2); }
};

TEST(CodeConnectTexts, FromTextAndUnknownNames) {
    CodeLink link;
    link.name = "Button";
    EXPECT_EQ(code_connect_from_text(link), "Button");
    link.import_path = "@/ui/button";
    EXPECT_EQ(code_connect_from_text(link), "Button from @/ui/button");
    EXPECT_EQ(code_connect_unknown_names(Json{{"unknown", Json::array({"foo", "bar"})}}), "foo, bar");
    // An empty list and a missing key both give no value, so a caller can tell from the result
    // alone whether there is anything to report.
    EXPECT_EQ(code_connect_unknown_names(Json{{"unknown", Json::array()}}), std::nullopt);
    EXPECT_EQ(code_connect_unknown_names(Json{{"code", "x"}}), std::nullopt);
    // CSS and HTML describe no component that could be linked, so these languages offer no
    // connection.
    EXPECT_FALSE(code_connect_language(CodeLanguage::css));
    EXPECT_FALSE(code_connect_language(CodeLanguage::html));
    EXPECT_TRUE(code_connect_language(CodeLanguage::compose));
}

TEST_F(CodeConnectFrames, APlainFrameHasNoSectionAndCssOnlyExplains) {
    // A frame that is no component: even the hint is left out, not just the button.
    const NodeId plain = add(FrameKind{}, 600, 0, 50, 50);
    show(plain);
    EXPECT_FALSE(find(kCssHint));
    EXPECT_FALSE(find("Connect to code"));
    tab().selection = {card};
    frame();
    frame();
    EXPECT_TRUE(find(kCssHint));
    EXPECT_FALSE(find("Connect to code")) << "no button for CSS";
}

TEST_F(CodeConnectFrames, ConnectAndDisconnectOneLanguage) {
    react();
    // Selects the instance, but the link belongs to its main component, so both commands below
    // must carry the id of card.
    show(inst);
    press("Connect to code");
    EXPECT_EQ(last_id(), "codeConnect.set");
    EXPECT_EQ(args(), (Json{{"id", card}, {"language", "react"}})) << "the instance's main component";
    frame();
    EXPECT_TRUE(find("Connected"));
    // Reads the link from the document too, since the text on screen alone would not prove it was
    // stored.
    ASSERT_TRUE(dev_code_link_of(*tab().document, card, CodeLanguage::react));
    press("Disconnect from code");
    EXPECT_EQ(last_id(), "codeConnect.remove");
    EXPECT_EQ(args(), (Json{{"id", card}, {"language", "react"}}));
    frame();
    EXPECT_FALSE(find("Connected"));
}

TEST_F(CodeConnectFrames, TheTemplatePreviewsLiveAndSendsOnceWithUnknownNames) {
    react();
    // Starts from a stored template, so the typed text is added to "<Card />". The log length is
    // taken after this command.
    run("codeConnect.set", Json{{"id", card}, {"language", "react"}, {"name", "Card"}, {"template", "<Card />"}});
    show(card);
    const std::size_t before = ui.engine.command_log.size();
    // The field is found by its example text, which keeps naming it even though it already has
    // content.
    press("<Button size={size}>{label}</Button>");
    type("X{foo}");
    EXPECT_EQ(ui.engine.command_log.size(), before) << "typing sends nothing";
    const std::string shown = inspect_layer_code(ui, ctx, card, CodeLanguage::react);
    // The code box already includes the unsent text while the document still has the old template.
    EXPECT_NE(shown.find("<Card />X"), std::string::npos) << shown;
    // Leaving the field: one command with the template.
    const std::optional<UiRect> r = find("<Button size={size}>{label}</Button>");
    ASSERT_TRUE(r);
    click_at({r->x0 - 8, (r->y0 + r->y1) / 2});
    ASSERT_EQ(ui.engine.command_log.size(), before + 1);
    EXPECT_EQ(last_id(), "codeConnect.set");
    // Only the template is sent; the name "Card" is not repeated because this field did not change
    // it.
    EXPECT_EQ(args(), (Json{{"id", card}, {"language", "react"}, {"template", "<Card />X{foo}"}}));
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "Not properties, kept as written: foo");
    // With the edit over, the code comes from the document again and no longer from the text being
    // typed.
    EXPECT_EQ(inspect_layer_code(ui, ctx, card, CodeLanguage::react),
              dev_code_for_layer(*tab().document, card, CodeLanguage::react))
        << "the generated code again";
}

}  // namespace
}  // namespace zelto::shell
