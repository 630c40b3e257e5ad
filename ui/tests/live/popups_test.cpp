// What is drawn inside the live popups, the share section's code and copy rows, the chat field and the
// spotlight banner: their sizes, their texts by state and what a click hands back.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/draw_list.hpp"
#include "fixtures/tr_lookups.hpp"
#include "fixtures/widget_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "i18n/translate_watch.hpp"
#include "live/popups.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {
namespace {

using zelto::test::WidgetHarness;

// Each test draws one live widget in a headless ImGui frame and checks what comes out: pure sizing
// helpers are called directly, the rest go through DrawHarness. A test stores the widget call in
// the harness's content, draws a frame or clicks, then reads the result through captured
// variables, the last item's rectangle, the vertices of one colour (box_of) or the texts looked up
// for translation. Content must be set before the first draw, and positions are relative to the
// origin that a draw records. State lives in the test and is captured by reference, so changing it
// shows in the next frame.
constexpr UiColor kBlue{0x0D, 0x99, 0xFF, 255};

// The box around the vertices of one colour in the frame; none when nothing has it.
std::optional<UiRect> box_of(const ImDrawData* d, UiColor c) {
    std::optional<UiRect> box;
    // Colours are compared in ImGui's packed form and must match exactly, alpha included, so an
    // edge vertex faded to another alpha does not widen the box.
    const ImU32 want = ui_color_to_toolkit(c);
    for (int i = 0; i < d->CmdListsCount; ++i)
        for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer) {
            if (v.col != want) continue;
            zelto::test::grow_bounds(box, v.pos);
        }
    return box;
}

TEST(LivePopupSizes, PeopleRowsChatFieldFadesAndCodeSizes) {
    struct Row {
        float right;
        bool has_right;
        float extra;
    };
    // The room right of the label is max(right + 8, 22) + 24 when there is a right text. So 50
    // gives 82, while 14 is the widest that still fits the floor of 46 and 15 is the first to go
    // past it, giving 47. Without a right text it is a flat 46.
    for (const Row& r : {Row{0, false, 46}, Row{50, true, 82}, Row{5, true, 46}, Row{14, true, 46}, Row{15, true, 47}})
        EXPECT_EQ(live_people_row_extra(r.right, r.has_right), r.extra) << r.right;
    struct Field {
        float text;
        float width;
    };
    // The field is the text plus 8, held between 110 and 220. The rows 102 and 212 sit exactly on
    // the two limits, and 900 is far past the upper one.
    for (const Field& f : {Field{0, 110}, Field{102, 110}, Field{150, 158}, Field{212, 220}, Field{900, 220}})
        EXPECT_EQ(live_chat_field_width(f.text), f.width) << f.text;
    // Each channel, alpha too, times 0.7 and rounded.
    EXPECT_EQ(live_faded(UiColor{255, 0, 10, 255}), (UiColor{179, 0, 7, 179}));
    // 30 times 0.7 is 21, and 128 times 0.7 is 89.6, which rounds up to 90; truncating would give
    // 89.
    EXPECT_EQ(live_faded(UiColor{0x1E, 0x1E, 0x1E, 128}), (UiColor{21, 21, 21, 90}));
    EXPECT_EQ(share_code_size(true), 24);
    EXPECT_EQ(share_code_size(false), 15);
}

TEST(LivePopupSizes, TheChatKeepsAHundredCharactersNeverHalfOfOne) {
    struct Case {
        std::string text;
        std::string kept;
    };
    const std::string e = "\xC3\xA9";  // é, two bytes
    std::string hundred_e;
    for (int i = 0; i < 100; ++i) hundred_e += e;
    // The limit counts characters, not bytes: hundred_e is 200 bytes long and is kept whole. In
    // the fourth case 99 letters and two é make 101 characters; a cut at byte 100 would split the
    // first é, so the kept text is 101 bytes.
    const Case cases[] = {
        {std::string(100, 'a'), std::string(100, 'a')},
        {std::string(101, 'a'), std::string(100, 'a')},
        {hundred_e + e, hundred_e},
        {std::string(99, 'a') + e + e, std::string(99, 'a') + e},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        // The text is cut in place, so a copy is passed and the original length stays available
        // for the failure message.
        live_chat_keep(t);
        EXPECT_EQ(t, c.kept) << c.text.size();
    }
}

TEST(LiveServerAnswer, OnlyJsonTrueCountsAsOpen) {
    struct Case {
        const char* answer;
        bool open;
    };
    // Only an object whose own "open" is the boolean true counts. A string, a number, an array
    // around true, a missing field, or a top level that is an array or a bare true must all read
    // as closed without throwing.
    const Case cases[] = {
        {R"({"open": true})", true},          {R"({"open": true, "operator": "x"})", true},
        {R"({"open": false})", false},        {R"({"open": "true"})", false},
        {R"({"open": 1})", false},            {R"({"open": null})", false},
        {R"({"open": [true]})", false},       {R"({})", false},
        {R"([{"open": true}])", false},       {R"(true)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(live_server_is_open(Json::parse(c.answer)), c.open) << c.answer;
}

// Draws a widget in a 300-wide child at a known place, with rows laid out without gaps as the popups do.
struct DrawHarness {
    WidgetHarness h;
    ImVec2 origin;
    std::function<void()> content;
    void body() {
        // The origin is read back after the cursor is placed and refreshed every frame. With the
        // zero item spacing below, row i of a menu starts at exactly i row heights under it, which
        // is what the tests' click points rely on.
        ImGui::SetCursorScreenPos(ImVec2(20, 20));
        origin = ImGui::GetCursorScreenPos();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        ImGui::BeginChild("content", ImVec2(300, 400), false);
        content();
        ImGui::EndChild();
        ImGui::PopStyleVar();
    }
    ImDrawData* draw() {
        // The draw data belongs to ImGui and is valid only until the next frame starts, so take
        // what is needed from it before drawing again.
        return h.frame([&] { body(); });
    }
    void click(float x, float y) {
        // A frame is drawn first so that origin is known before x and y are turned into screen
        // coordinates. The click's own frames run the same body, so the widget is there
        // throughout.
        draw();
        h.click(origin.x + x, origin.y + y, [&] { body(); });
    }
};

struct PeopleMenu : ::testing::Test {
    DrawHarness p;
    std::vector<LivePerson> persons{{7, "Bo", UiColor{0x14, 0xAE, 0x5C, 255}}, {9, "Cy", UiColor{0x99, 0x00, 0xFF, 255}}};
    std::optional<std::uint32_t> followed;
    std::optional<std::uint32_t> request;
    zelto::LiveStatus status = live_status::Live{};
    void SetUp() override {
        // Capturing this lets a test change persons, followed or status between frames without
        // setting the content again.
        p.content = [this] {
            ui_live_people_menu(p.h.ctx, "Ada", UiColor{0xF2, 0x48, 0x22, 255}, persons, followed, request, status,
                                UiColor{0x6E, 0x6E, 0x6E, 255});
        };
    }
    // The centre of row `i` (0: the user's own).
    float row_y(int i) const { return kLivePeopleRowHeight * float(i) + kLivePeopleRowHeight / 2; }
};

TEST_F(PeopleMenu, ARowFollowsItsPersonAndTheOwnRowDoesNothing) {
    struct Case {
        int row;
        std::optional<std::uint32_t> followed;
        std::optional<std::uint32_t> request;
    };
    // The host turns a request for the person followed already into "stop following".
    const Case cases[] = {{0, std::nullopt, std::nullopt}, {0, 7, std::nullopt}, {1, std::nullopt, 7}, {2, 7, 9}, {1, 7, 7}};
    // Row 0 is the user's own, so persons[0] (id 7) is row 1 and persons[1] (id 9) is row 2. The
    // case {1, 7, 7} shows that the menu still hands back the id of someone already followed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        followed = c.followed;
        // Without this, the request of an earlier case could be mistaken for one made by a row
        // that should do nothing.
        request.reset();
        p.click(100, row_y(c.row));
        EXPECT_EQ(request, c.request);
    }
}

TEST_F(PeopleMenu, AHoveredRowIsLitWhiteOnBlueAndFollowingWidensIt) {
    // This draw sets origin, which the move below needs.
    p.draw();
    p.h.move(p.origin.x + 100, p.origin.y + row_y(1));
    p.draw();
    const auto lit = box_of(p.draw(), kBlue);
    ASSERT_TRUE(lit);
    // Row 1 is the second row, so its fill runs from one row height to two; the tolerance of 1
    // allows for edge rounding.
    EXPECT_NEAR(lit->y0, p.origin.y + kLivePeopleRowHeight, 1);
    EXPECT_NEAR(lit->y1, p.origin.y + 2 * kLivePeopleRowHeight, 1);
    // The label turns white; left of the avatar nothing is white while no row is lit.
    const auto white = box_of(p.draw(), kWhite);
    ASSERT_TRUE(white);
    EXPECT_LT(white->x0, p.origin.x + 40);
    p.h.move(-100, -100);
    EXPECT_FALSE(box_of(p.draw(), kBlue));
    const auto unlit = box_of(p.draw(), kWhite);
    // With no row lit, white may appear only in the last 24 units of the 300-wide child, or
    // nowhere at all.
    EXPECT_TRUE(!unlit || unlit->x0 > p.origin.x + 300 - 24);

    // A row's width: at least the label + 8 + 46, or + the "Following" room; the child gives 300.
    float narrow = 0, wide = 0;
    p.content = [&] {
        // A child only 10 wide forces each row down to its own minimum; in the 300-wide one the
        // available width would hide it.
        ImGui::BeginChild("thin", ImVec2(10, 100), false);
        (void)ui_live_people_row(p.h.ctx, "Bo", {}, "Bo", kBlue);
        // GetItemRectSize describes the last item, so it has to be read directly after each row.
        narrow = ImGui::GetItemRectSize().x;
        (void)ui_live_people_row(p.h.ctx, "Bo", "Following", "Bo", kBlue);
        wide = ImGui::GetItemRectSize().x;
        ImGui::EndChild();
    };
    p.draw();
    const float label = ImGui::GetFont()->CalcTextSizeA(11.5f, 1e9f, 0, "Bo").x;
    const float following = ImGui::GetFont()->CalcTextSizeA(11, 1e9f, 0, "Following").x;
    EXPECT_EQ(narrow, std::ceil(label + 8 + 46));
    // This is the rule of live_people_row_extra worked out with measured text: the right text plus
    // 8, at least 22, and then 24 more.
    EXPECT_EQ(wide, std::ceil(label + 8 + std::max(following + 8, 22.0f) + 24));
}

TEST_F(PeopleMenu, WithNobodyElseTheLineSaysWhetherASessionIsOn) {
    persons.clear();
    struct Case {
        zelto::LiveStatus status;
        const char* shown;
        const char* not_shown;
    };
    const Case cases[] = {
        {live_status::Connecting{}, "Nobody else is here yet", "Not in a live session"},
        {live_status::Live{}, "Nobody else is here yet", "Not in a live session"},
        {live_status::Reconnecting{}, "Nobody else is here yet", "Not in a live session"},
        {live_status::Off{}, "Not in a live session", "Nobody else is here yet"},
        {live_status::Failed{}, "Not in a live session", "Nobody else is here yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        test::LookedUp seen;
        // The watch is on for one frame only, so seen holds just this status's texts. It must be
        // taken off before seen goes out of scope at the end of the iteration, or later lookups
        // would write to a dead object.
        ui_tr_watch_lookups(&seen);
        status = c.status;
        p.draw();
        ui_tr_watch_lookups(nullptr);
        EXPECT_TRUE(seen.keys.contains(c.shown));
        EXPECT_FALSE(seen.keys.contains(c.not_shown));
        expect_in_every_table(seen);
    }
}

TEST(LiveMeMenu, TheEntryReadsByStateAndAClickAsksForTheOtherState) {
    for (const bool spotlighting : {false, true}) {
        SCOPED_TRACE(spotlighting);
        DrawHarness p;
        bool request = false;
        p.content = [&] { ui_live_me_menu(p.h.ctx, spotlighting, request); };
        test::LookedUp seen;
        ui_tr_watch_lookups(&seen);
        p.draw();
        ui_tr_watch_lookups(nullptr);
        EXPECT_EQ(seen.keys.contains("Stop spotlighting"), spotlighting);
        EXPECT_EQ(seen.keys.contains("Spotlight me"), !spotlighting);
        // Drawing alone must not raise the request, otherwise the check after the click would
        // prove nothing.
        EXPECT_FALSE(request);
        p.click(40, 13);
        // The request means "switch" in both states; it is not the new spotlight value, so it is
        // true when stopping as well.
        EXPECT_TRUE(request);
    }
}

TEST(LiveChatField, WidthFollowsTheTextAndTheHundredAndFirstCharacterIsRefused) {
    DrawHarness p;
    std::string chat;
    UiResult field;
    p.content = [&] { field = ui_live_chat_field(p.h.ctx, chat, kWhite); };
    p.draw();
    EXPECT_EQ(field.rect.width(), 110);
    // Sixty wide letters need more than 212 units, so the width stops at its limit of 220.
    chat = std::string(60, 'W');
    p.draw();
    EXPECT_EQ(field.rect.width(), 220);
    chat.clear();
    // Focus is asked for by id, and two frames are drawn before typing so that the field has it
    // when the characters arrive.
    ui_focus_request(p.h.ctx, ui_id("live_chat_text"));
    p.draw();
    p.draw();
    p.h.type(std::u32string(101, U'x'));
    p.draw();
    p.draw();
    EXPECT_EQ(chat, std::string(100, 'x'));
}

TEST(LiveChatField, TheHintIsTheTextColourFadedToSeventyPercent) {
    DrawHarness p;
    std::string chat;
    // The ink's channels differ from one another, and faded it becomes {22, 45, 168, 179}, so hint
    // and text can be told apart by colour alone.
    const UiColor ink{0x20, 0x40, 0xF0, 255};
    p.content = [&] { (void)ui_live_chat_field(p.h.ctx, chat, ink); };
    p.draw();
    EXPECT_TRUE(box_of(p.draw(), live_faded(ink)));
    // Once there is text, the full ink must appear and the faded colour must be gone: the hint is
    // replaced, not drawn underneath.
    chat = "hi";
    EXPECT_TRUE(box_of(p.draw(), ink));
    EXPECT_FALSE(box_of(p.draw(), live_faded(ink)));
}

TEST(LiveJoinCode, AServersCodeIsDrawnLargerThanALocalOne) {
    const UiColor ink{0x12, 0x34, 0x56, 255};
    float heights[2] = {};
    for (const bool server : {false, true}) {
        DrawHarness p;
        p.content = [&] { ui_live_join_code(p.h.ctx, "K7M-2QX-9TD", server, ink); };
        p.draw();
        const auto box = box_of(p.draw(), ink);
        ASSERT_TRUE(box);
        // The bool is the index: 0 holds the local code's height and 1 the server's.
        heights[server] = box->height();
    }
    // Glyph boxes scale with the size: 24 against 15.
    EXPECT_NEAR(heights[1] / heights[0], 24.0f / 15.0f, 0.1f);
}

TEST(LiveCopyRow, ALongValueEndsInAnEllipsisAndNeverWidensTheColumn) {
    struct Case {
        std::string value;
        bool elided;
    };
    const Case cases[] = {{"ws://a/", false}, {"ws://192.168.1.2:47900/s/" + std::string(200, 'k'), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DrawHarness p;
        float width = 0;
        p.content = [&] {
            ui_copy_row_text(p.h.ctx, 120, "Invite link", kBlue, c.value);
            width = ImGui::GetItemRectSize().x;
        };
        p.draw();
        EXPECT_EQ(width, 120);
        // The row's shortening is checked through ui_elide with the column's full width and size
        // 11. A value that fits comes back unchanged; one that doesn't ends in the three UTF-8
        // bytes of the ellipsis.
        const std::string shown = ui_elide(c.value, 120, 11);
        EXPECT_EQ(shown.ends_with("\xE2\x80\xA6"), c.elided);
        EXPECT_EQ(shown == c.value, !c.elided);
    }
}

TEST(LiveBannerRow, TheButtonHandsBackItsClick) {
    DrawHarness p;
    bool clicked = false;
    UiRect button{};
    p.content = [&] {
        clicked = ui_banner_row([&] { return ui_live_banner_row(p.h.ctx, "Bo is spotlighting", kBlue, "Follow"); });
        // The rectangle is that of the last item after the row, which is taken to be the button;
        // the click point below depends on it.
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        button = {a.x, a.y, b.x, b.y};
    };
    p.draw();
    EXPECT_FALSE(clicked);
    // The point lies 10 in from the button's right edge at mid height. The origin is subtracted
    // because click adds it again.
    const float x = button.x1 - 10 - p.origin.x, y = (button.y0 + button.y1) / 2 - p.origin.y;
    bool seen = false;
    // A click is reported in a single frame and clicked is overwritten in each one, so the wrapper
    // gathers it over all the frames that click draws. The inner content is copied into the lambda
    // before the assignment replaces it; calling p.content from inside would recurse without end.
    p.content = [&, inner = p.content] {
        inner();
        seen = seen || clicked;
    };
    p.click(x, y);
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace zelto::shell
