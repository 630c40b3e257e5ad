// Copy as CSS chosen in the main menu by real pointer input lands the first selected layer's CSS on the
// desktop's clipboard, where another program reads it; a link to a layer of a saved file opens it there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_main_menu.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

class CopyCss : public MainMenuWindow {
protected:
    // The clipboard's text once it is `want`, or the last read.
    std::optional<std::string> clipboard_until(const std::string& want) {
        std::optional<std::string> text;
        inspect_until([&](const Json&) {
            text = clipboard_text();
            return text && *text == want;
        });
        return text;
    }
};

TEST_F(CopyCss, TheEditMenusCopyAsCssPutsTheLayersCssOnTheClipboard) {
    if (!started()) return;
    // The ellipse first: its CSS, not the rectangle's, is what the menu copies.
    app().execute("select.set", Json{{"ids", {fixture_["ellipse"], fixture_["rect"]}}});
    const std::string want =
        app().execute("inspect.code", Json{{"id", fixture_["ellipse"]}, {"language", "css"}})["code"].get<std::string>();
    ASSERT_NE(want.find("width: 120px;"), std::string::npos) << want;

    choose_in_main_menu({"Edit", "Copy as", "Copy as CSS"});
    const Json after = inspect_until([](const Json& j) { return j["mainMenu"] == false; });
    EXPECT_EQ(after["mainMenu"], false);

    const std::optional<std::string> text = clipboard_until(want);
    ZELTO_REQUIRE_INSTALLED(text, "xclip could not read the clipboard");
    EXPECT_EQ(*text, want);
    EXPECT_EQ(newest_toast(app().call("ui.inspect")), "Copied as CSS");
}

// Copy as SVG offers the SVG from one owner both as image/svg+xml, which programs that take vector art
// ask for, and as text.
TEST_F(CopyCss, CopyAsSvgOffersTheSvgTypeAndText) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["ellipse"]}}});
    choose_in_main_menu({"Edit", "Copy as", "Copy as SVG"});
    std::optional<std::string> targets;
    inspect_until([&](const Json&) {
        targets = clipboard_text("TARGETS");
        return targets && targets->find("image/svg+xml") != std::string::npos;
    });
    ZELTO_REQUIRE_INSTALLED(targets, "xclip could not read the clipboard");
    EXPECT_NE(targets->find("image/svg+xml"), std::string::npos) << *targets;
    EXPECT_NE(targets->find("UTF8_STRING"), std::string::npos) << *targets;
    const std::optional<std::string> svg = clipboard_text("image/svg+xml");
    ASSERT_TRUE(svg) << "nothing offered as image/svg+xml";
    EXPECT_NE(svg->find("<svg"), std::string::npos) << *svg;
    EXPECT_EQ(clipboard_text(), svg) << "the text differs from the SVG";
    EXPECT_EQ(newest_toast(app().call("ui.inspect")), "Copied as SVG");
}

// A link copied from a file never saved names no file: the toast says so, and another program given the
// link says why it opens nothing, instead of showing an empty file without a word.
TEST_F(CopyCss, CopyLinkToSelectionSaysItCopied) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["ellipse"]}}});
    const std::string want = "zelto://node/" + fixture_["ellipse"].dump();
    choose_in_main_menu({"Edit", "Copy as", "Copy link to selection"});
    const std::optional<std::string> text = clipboard_until(want);
    ZELTO_REQUIRE_INSTALLED(text, "xclip could not read the clipboard");
    EXPECT_EQ(*text, want);
    const std::string copied = "Link copied: save the file, and the link opens it from anywhere";
    const Json s = inspect_until([&](const Json& j) { return newest_toast(j) == copied; });
    EXPECT_EQ(newest_toast(s), copied) << "the link was copied without a word";
    GuiProgram other(screen_->display(), std::vector<std::string>{*text});
    ASSERT_TRUE(other.ready()) << "the second program did not report its control port";
    const std::string said = "This link is to a layer of a file that was never saved: there is no file to open";
    Json o;
    EXPECT_TRUE(other.frames_until(
        [&] {
            o = other.call("ui.inspect");
            return newest_toast(o) == said;
        },
        std::chrono::seconds(120)))
        << "the link opened without a word: " << newest_toast(o).dump();
    (void)other.screenshot("copy_link_unsaved_opened");
}

// The link to a layer of a saved file names the file: given to the program, it opens the file with the
// layer selected, where a link without one was refused as no live session's invite.
TEST_F(CopyCss, ALinkToALayerOfASavedFileOpensItThere) {
    if (!started()) return;
    const std::filesystem::path file = app().dir() / "Linked card.zelto";
    app().execute("file.saveAs", Json{{"path", file.string()}});
    inspect_until([](const Json& s) { return s["tabs"][0]["name"] == "Linked card"; });
    app().execute("select.set", Json{{"ids", {fixture_["ellipse"]}}});
    choose_in_main_menu({"Edit", "Copy as", "Copy link to selection"});
    const std::string head = "zelto://node/" + fixture_["ellipse"].dump() + "?file=";
    std::optional<std::string> link;
    inspect_until([&](const Json&) {
        link = clipboard_text();
        return link && link->starts_with(head);
    });
    ZELTO_REQUIRE_INSTALLED(link, "xclip could not read the clipboard");
    ASSERT_TRUE(link->starts_with(head)) << *link;
    EXPECT_NE(link->find("/Linked%20card.zelto"), std::string::npos) << *link;
    // Another program given the link, as a desktop hands a clicked link to it.
    GuiProgram other(screen_->display(), std::vector<std::string>{*link});
    ASSERT_TRUE(other.ready()) << "the second program did not report its control port";
    Json doc;
    const bool selected = other.frames_until(
        [&] {
            doc = other.call("document.inspect");
            return doc["selection"] == Json::array({fixture_["ellipse"]});
        },
        std::chrono::seconds(120));
    EXPECT_TRUE(selected) << doc.dump().substr(0, 400);
    EXPECT_EQ(doc["name"], "Linked card") << "the link's file was not opened";
    EXPECT_EQ(newest_toast(other.call("ui.inspect")).dump().find("invite"), std::string::npos);
    (void)other.screenshot("copy_link_opened");
}

// With nothing selected there is nothing to link to: it says so, and the clipboard keeps its text.
TEST_F(CopyCss, CopyLinkWithNothingSelectedSaysSoAndCopiesNothing) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["ellipse"]}}});
    const std::string kept = "zelto://node/" + fixture_["ellipse"].dump();
    choose_in_main_menu({"Edit", "Copy as", "Copy link to selection"});
    const std::optional<std::string> first = clipboard_until(kept);
    ZELTO_REQUIRE_INSTALLED(first, "xclip could not read the clipboard");
    app().execute("select.set", Json{{"ids", Json::array()}});
    choose_in_main_menu({"Edit", "Copy as", "Copy link to selection"});
    const Json s = inspect_until([](const Json& j) { return newest_toast(j) == "Select a layer to copy a link to it"; });
    EXPECT_EQ(newest_toast(s), "Select a layer to copy a link to it");
    EXPECT_EQ(clipboard_text(), kept) << "a link to no layer was copied";
}

}  // namespace
}  // namespace zelto::gui_test
