#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/comments/avatar_colors.hpp"
#include "zelto/ui/comments/pins.hpp"

#include <gtest/gtest.h>


#include "comments/comment_fixture.hpp"
#include "fixtures/live_session.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "zelto/ui/comments/panel.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using test::CommentFixture;

using CommentPins = CommentFixture;

TEST_F(CommentPins, ListOrderFilterAndOpenThread) {
    const auto a = thread(100, 100, "You", 10);
    const auto b = thread(300, 300, "Ann", 30, std::vector<std::string>{"Ann"});
    const auto c = thread(500, 300, "Bob", 20, std::nullopt, true);
    auto ids = [&] {
        std::vector<std::uint64_t> out;
        for (const CommentPin& p : visible_comment_pins(main_window_frame(ui))) out.push_back(p.id);
        return out;
    };
    comments().filter = 0;  // all
    // Oldest activity first, newest on top.
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{a, c, b}));
    // The open thread comes last.
    comments().open_thread = a;
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{c, b, a}));
    // Filter "resolved" hides a and b, but the open thread keeps its pin.
    comments().filter = 2;
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{c, a}));
    // Flags and anchors: page and screen coincide here.
    comments().filter = 0;
    comments().open_thread.reset();
    const auto pins = visible_comment_pins(main_window_frame(ui));
    EXPECT_EQ(pins[0].anchor, (UiVec2{100, 100}));
    EXPECT_TRUE(pins[0].mine);
    EXPECT_FALSE(pins[0].unread);
    EXPECT_TRUE(pins[1].resolved);
    EXPECT_TRUE(pins[2].unread);  // read by Ann only
    EXPECT_FALSE(pins[2].mine);
}

TEST_F(CommentPins, HiddenWithoutToolViewThreadOrDraft) {
    thread(100, 100);
    tab().viewport.comments = false;
    engine_tools(ui.engine).active = tool_kind::Move;
    CanvasPainter painter(canvas_measure_fixed);
    paint_comment_pins(main_window_frame(ui), painter, std::nullopt);
    EXPECT_TRUE(painter.shapes().empty());
    comments().drag.phase = PinDragPhase::pressed;
    EXPECT_FALSE(comment_pins_pointer_step(main_window_frame(ui), {{110, 90}, true, true}).consumed);
    EXPECT_EQ(comments().drag.phase, PinDragPhase::none);

    for (auto show : {+[](CommentPins& f) { f.tab().viewport.comments = true; },
                      +[](CommentPins& f) { engine_tools(f.ui.engine).active = tool_kind::Comment; },
                      +[](CommentPins& f) { f.comments().new_comment = std::pair{0.0, 0.0}; }}) {
        tab().viewport.comments = false;
        engine_tools(ui.engine).active = tool_kind::Move;
        comments().new_comment.reset();
        show(*this);
        CanvasPainter p(canvas_measure_fixed);
        paint_comment_pins(main_window_frame(ui), p, std::nullopt);
        EXPECT_FALSE(p.shapes().empty());
    }
}

TEST_F(CommentPins, PaintHighlightsOpenOrHoveredPin) {
    thread(100, 100);
    const auto body_colour = [&](std::optional<UiVec2> pointer) {
        CanvasPainter p(canvas_measure_fixed);
        paint_comment_pins(main_window_frame(ui), p, pointer);
        // The body: the first opaque rounded fill of the pin square.
        for (const CanvasShape& s : p.shapes())
            if (s.kind == CanvasShape::Kind::rect_fill && s.color.a == 255 && s.points[0] == UiVec2{100, 72})
                return s.color;
        return UiColor{};
    };
    EXPECT_EQ(body_colour(std::nullopt), ui_rgb(0xFFFFFF));
    EXPECT_EQ(body_colour(UiVec2{128, 100}), ui_rgb(0x0D99FF));  // the edge counts
    EXPECT_EQ(body_colour(UiVec2{129, 100}), ui_rgb(0xFFFFFF));
    comments().open_thread = 1;
    EXPECT_EQ(body_colour(std::nullopt), ui_rgb(0x0D99FF));
}

TEST_F(CommentPins, ClickOpensAndClosesAndSlopKeepsAClick) {
    const auto id = thread(100, 100);
    const struct {
        const char* what;
        UiVec2 release;
        bool open_before;
        std::optional<std::uint64_t> open_after;
    } cases[] = {
        {"click opens", {110, 90}, false, id},
        {"3 px is still a click", {113, 90}, false, id},
        {"click on the open pin closes", {110, 90}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        comments().open_thread = c.open_before ? std::optional(id) : std::nullopt;
        engine_tools(ui.engine).active = tool_kind::Comment;
        auto press = comment_pins_pointer_step(main_window_frame(ui), {{110, 90}, true, true});
        EXPECT_TRUE(press.consumed) << c.what;
        EXPECT_EQ(press.cursor, PinCursor::hand) << c.what;
        auto hold = comment_pins_pointer_step(main_window_frame(ui), {c.release, false, true});
        EXPECT_EQ(comments().drag.phase, PinDragPhase::pressed) << c.what;
        EXPECT_NE(hold.cursor, PinCursor::grabbing) << c.what;
        auto release = comment_pins_pointer_step(main_window_frame(ui), {c.release, false, false});
        EXPECT_TRUE(release.consumed) << c.what;
        EXPECT_FALSE(release.command) << c.what;
        EXPECT_EQ(comments().open_thread, c.open_after) << c.what;
        EXPECT_EQ(comments().drag.phase, PinDragPhase::none) << c.what;
    }
}

TEST_F(CommentPins, OwnPinDragsAndMovesOthersNever) {
    engine_tools(ui.engine).active = tool_kind::Comment;
    const auto mine = thread(100, 100, "You");
    const auto theirs = thread(400, 100, "Ann");
    // Mine: more than 3 px drags; release asks to move it to the new page point.
    comment_pins_pointer_step(main_window_frame(ui), {{110, 90}, true, true});
    auto drag = comment_pins_pointer_step(main_window_frame(ui), {{160, 140}, false, true});
    EXPECT_EQ(drag.cursor, PinCursor::grabbing);
    EXPECT_EQ(comments().drag.phase, PinDragPhase::dragging);
    EXPECT_EQ(visible_comment_pins(main_window_frame(ui))[0].anchor, (UiVec2{150, 150}));  // drawn where it is held
    auto drop = comment_pins_pointer_step(main_window_frame(ui), {{160, 140}, false, false});
    ASSERT_TRUE(drop.command);
    EXPECT_EQ(drop.command->first, "comment.move");
    EXPECT_EQ(drop.command->second, (Json{{"id", mine}, {"x", 150.0}, {"y", 150.0}}));
    EXPECT_FALSE(comments().open_thread);
    // Theirs: the same motion is a click that opens it.
    comment_pins_pointer_step(main_window_frame(ui), {{410, 90}, true, true});
    comment_pins_pointer_step(main_window_frame(ui), {{460, 140}, false, true});
    EXPECT_EQ(comments().drag.phase, PinDragPhase::pressed);
    auto up = comment_pins_pointer_step(main_window_frame(ui), {{460, 140}, false, false});
    EXPECT_FALSE(up.command);
    EXPECT_EQ(comments().open_thread, theirs);
}

// A mention offers the people who commented and then those in the session who haven't yet, once each.
TEST_F(CommentPins, MentionsOfferThePeopleOfTheSessionToo) {
    engine_prefs(ui.engine).user_name = "Pat";
    (void)thread(100, 100, "Cy");
    EXPECT_EQ(comment_mention_people(main_window_frame(ui), *tab().document), (std::vector<std::string>{"Cy"}));
    LiveSession s = test::live_session_on(1, tab().id);
    LiveParticipant me;
    me.name = "Bea";
    s.participant = me;
    s.peers[3] = LivePeer{3, "Cy", "#405060"};
    s.peers[4] = LivePeer{4, "Dee", "#405060"};
    s.peers[5] = LivePeer{5, "", "#405060"};
    engine_live(ui.engine).sessions[1] = std::move(s);
    EXPECT_EQ(comment_mention_people(main_window_frame(ui), *tab().document), (std::vector<std::string>{"Cy", "Bea", "Dee"}));
}

// In a session the user's pins under each of their names drag, others' stay clicks; each person's
// pins take their presence colour under every name they had in the session.
TEST_F(CommentPins, PinsDragAndTakeTheirColourUnderEachOfAPersonsSessionNames) {
    engine_tools(ui.engine).active = tool_kind::Comment;
    engine_prefs(ui.engine).user_name = "Pat";
    LiveSession s = test::live_session_on(1, tab().id);
    LiveParticipant me;
    me.name = "Bea";
    me.color = "#102030";
    me.guest = false;
    s.participant = me;
    s.earlier_names = {"Bo"};
    s.host_user_name_before = " Ann ";
    s.peers[3] = LivePeer{3, "Cy", "#405060"};
    s.peer_earlier_names[3] = {"Dee"};
    engine_live(ui.engine).sessions[1] = std::move(s);
    struct Case {
        const char* author;
        bool drags;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"Bea", true, 0x102030},  // the name now
        {"Bo", true, 0x102030},   // an earlier one of the session
        {"Ann", true, 0x102030},  // the host's as sharing began
        {"Pat", true, 0x102030},  // the host's local one now
        {"Cy", false, 0x405060},  // a peer's
        {"Dee", false, 0x405060}, // the peer's earlier one
    };
    double x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.author);
        comments().open_thread.reset();
        const auto id = thread(x, 100, c.author);
        const float px = static_cast<float>(x) + 10;
        x += 100;
        const auto pins = visible_comment_pins(main_window_frame(ui));
        const auto pin = std::ranges::find(pins, id, &CommentPin::id);
        ASSERT_NE(pin, pins.end());
        EXPECT_EQ(pin->color, ui_rgb(c.colour));
        comment_pins_pointer_step(main_window_frame(ui), {{px, 90}, true, true});
        comment_pins_pointer_step(main_window_frame(ui), {{px + 50, 140}, false, true});
        const auto up = comment_pins_pointer_step(main_window_frame(ui), {{px + 50, 140}, false, false});
        EXPECT_EQ(up.command.has_value(), c.drags);
        if (c.drags) EXPECT_EQ(up.command->first, "comment.move");
        else EXPECT_EQ(comments().open_thread, id) << "not a click";
    }
    // "Only your threads" keeps the person's threads under each of their names, on the canvas and in the panel.
    comments().open_thread.reset();
    comments().filter = static_cast<std::uint8_t>(CommentFilterKind::mine);
    std::vector<std::string> want, pinned, listed;
    for (const Case& c : cases)
        if (c.drags) want.emplace_back(c.author);
    for (const CommentPin& p : visible_comment_pins(main_window_frame(ui))) pinned.push_back(p.author);
    for (const CommentPanelRow& r : comment_panel_rows(main_window_frame(ui), 0)) listed.push_back(r.author);
    std::ranges::sort(want);
    std::ranges::sort(pinned);
    std::ranges::sort(listed);
    EXPECT_EQ(pinned, want);
    EXPECT_EQ(listed, want);
    comments().filter = 0;
    // A guest owns no local name: the host's alone may be its messages from before the session.
    engine_live(ui.engine).sessions.at(1).participant->guest = true;
    const auto pins = visible_comment_pins(main_window_frame(ui));
    for (const char* author : {"Ann", "Pat"})
        EXPECT_FALSE(std::ranges::find(pins, author, &CommentPin::author)->mine) << author;
}

TEST_F(CommentPins, ClusterClickZoomsAndEmptyClickClosesThread) {
    const auto a = thread(100, 100);
    const auto b = thread(105, 100);
    auto hover = comment_pins_pointer_step(main_window_frame(ui), {{110, 90}, false, false});
    EXPECT_TRUE(hover.consumed);
    EXPECT_EQ(hover.cursor, PinCursor::zoom_in);
    EXPECT_FALSE(hover.command);
    auto press = comment_pins_pointer_step(main_window_frame(ui), {{110, 90}, true, true});
    ASSERT_TRUE(press.command);
    EXPECT_EQ(press.command->first, "comment.zoom");
    EXPECT_EQ(press.command->second, (Json{{"ids", {a, b}}}));

    // An empty spot: closes the open thread; the comment tool still gets the click.
    for (bool comment_tool : {false, true}) {
        engine_tools(ui.engine).active = comment_tool ? tool_kind::Comment : tool_kind::Move;
        comments().open_thread = a;
        auto r = comment_pins_pointer_step(main_window_frame(ui), {{600, 500}, true, true});
        EXPECT_FALSE(comments().open_thread);
        EXPECT_EQ(r.consumed, !comment_tool);
    }
    // Nothing open, nothing hit: not taken.
    EXPECT_FALSE(comment_pins_pointer_step(main_window_frame(ui), {{600, 500}, true, true}).consumed);
}

TEST_F(CommentPins, OpenThreadIsFoundFirstOverAStack) {
    const auto a = thread(100, 100);
    const auto b = thread(100, 100);
    comments().open_thread = a;
    // Both pins cover the point; the open one is last in the layout and hit first.
    comment_pins_pointer_step(main_window_frame(ui), {{110, 90}, true, true});
    EXPECT_EQ(comments().drag.id, a);
    (void)b;
}

TEST_F(CommentPins, ASecondWindowsDocumentInASessionIsCommentedOnUnderItsSessionsName) {
    engine_prefs(ui.engine).user_name = "Pat";
    const TabId main_tab = tab().id;
    ASSERT_TRUE(ui.engine.execute("file.new", Json::object()));
    const TabId joined = ui.engine.tabs().back().id;
    // The joined document, where the session admitted the user as Ada, in window 1; the engine's
    // current tab stays the main window's, outside any session.
    LiveSession s = test::live_session_on(1, joined);
    LiveParticipant me;
    me.name = "Ada";
    s.participant = me;
    engine_live(ui.engine).sessions[1] = std::move(s);
    SecondaryWindow w;
    w.id = 1;
    w.tabs = {joined};
    w.remembered_tab = joined;
    ui.secondary_windows.push_back(std::move(w));
    engine_show_tab(ui.engine, 0);
    ASSERT_EQ(ui.engine.tabs()[0].id, main_tab);
    EXPECT_EQ(comment_user_name(ui, window_tab(ui, 0)), "Pat");
    EXPECT_EQ(comment_user_name(ui, window_tab(ui, 1)), "Ada");
    // The thread window 1 writes is Ada's, and so its own there.
    ASSERT_TRUE(shell_execute(ui, 1, "comment.add", Json{{"x", 10}, {"y", 10}, {"text", "Looks good"}}));
    const DocTab* written = ui.engine.tab_by_id(joined);
    ASSERT_TRUE(written && written->document->comments->size() == 1);
    EXPECT_EQ(written->document->comments->front().message.author, "Ada");
    EXPECT_TRUE(comment_pin_of(written->document->comments->front(), comment_user_name(ui, written), {}).mine);
}

}  // namespace
}  // namespace zelto::shell

namespace zelto::shell {
namespace {

// Two people writing under one name show under the names the people list tells them apart by; with
// no list to go by they are numbered in the order their messages came. One name's messages by one
// person, or under no key, stay as written.
TEST(CommentAuthorsApart, EachShowsUnderTheNameThePeopleListGivesThem) {
    const UiColor red{200, 0, 0, 255}, blue{0, 0, 200, 255};
    const auto msg = [](std::string author, std::string key) {
        Message m;
        m.author = std::move(author);
        m.author_key = std::move(key);
        return m;
    };
    const auto thread = [](std::vector<Message> ms) {
        Comment c;
        c.message = ms.front();
        c.replies.assign(ms.begin() + 1, ms.end());
        return std::vector<Comment>{c};
    };
    struct Case {
        const char* what;
        CommentActor actor;
        CommentPeople people;
        std::vector<Message> messages;
        std::vector<std::string> want;  // each message's shown name
    };
    CommentActor guest{"Sam (2)", {"Sam (2)"}, "K2"};
    CommentActor nobody{"You", {"You"}, ""};
    const CommentPeople in_session{"Sam (2)", blue, {{"Sam", red}}, {}};
    const Case cases[] = {
        {"this user is the second Sam", guest, in_session, {msg("Sam", "K1"), msg("Sam", "K2")}, {"Sam", "Sam (2)"}},
        {"no list to go by", nobody, CommentPeople{}, {msg("Sam", "K1"), msg("Sam", "K2"), msg("Sam", "K3"), msg("Sam", "K1")},
         {"Sam", "Sam (2)", "Sam (3)", "Sam"}},
        {"the host knows whose key", nobody, CommentPeople{"Ann", blue, {{"Sam", red}, {"Sam (2)", blue}}, {{"K2", "Sam (2)"}}},
         {msg("Sam", "K2"), msg("Sam", "K1")}, {"Sam (2)", "Sam"}},
        {"one person's messages", guest, in_session, {msg("Sam", "K1"), msg("Sam", "K1"), msg("Sam", "")}, {"Sam", "Sam", "Sam"}},
        {"under no key", nobody, CommentPeople{}, {msg("Sam", ""), msg("Sam", "K1")}, {"Sam", "Sam"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommentAvatarColors colors;
        colors.actor = c.actor;
        comment_authors_apart(colors, thread(c.messages), c.people);
        for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(colors.author_of(c.messages[i]).name, c.want[i]) << i;
    }
    // The colour goes with the name: this user's own, the other Sam's presence colour.
    CommentAvatarColors colors;
    colors.actor = guest;
    comment_authors_apart(colors, thread({msg("Sam", "K1"), msg("Sam", "K2")}), in_session);
    EXPECT_EQ(colors.author_of(msg("Sam", "K2")).color, blue);
    EXPECT_EQ(colors.author_of(msg("Sam", "K1")).color, red);
}

}  // namespace
}  // namespace zelto::shell
