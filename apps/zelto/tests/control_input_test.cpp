// ui.input: events decoded into the window's synthetic input, and that input as the platform events
// the window's frames take one press or release at a time.
#include <gtest/gtest.h>

#include <SDL.h>

#include "control_fixture.hpp"
#include "control_methods.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/sdl_input.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto {
namespace {

using UiInput = test::ControlCalls;
using K = SyntheticEvent::Kind;

std::vector<K> kinds(const SyntheticInput& q) {
    std::vector<K> out;
    for (const SyntheticEvent& e : q.events) out.push_back(e.kind);
    return out;
}

TEST_F(UiInput, EventsAreDecodedInTableOrder) {
    // Each object here yields one event, from one usable field: move goes before down, and a field
    // with a bad value is passed over. Eight objects thus give eight entries.
    const Json events = Json::array({
        Json{{"down", {10, 20}}},
        Json{{"up", {10, 20}}},
        Json{{"move", {1, 2}}, {"down", {3, 4}}},      // a move only
        Json{{"move", {1}}, {"down", {5, 6}}},         // a bad move passes over to the press
        Json{{"key", 7}, {"text", "é"}},               // a key of another type passes over
        Json{{"scroll", {0, -40}}},
        Json{{"leave", false}, {"text", "t"}},
        Json{{"leave", true}},
    });
    EXPECT_EQ(ok("ui.input", Json{{"events", events}}), (Json{{"queued", 8}}));
    EXPECT_EQ(kinds(input), (std::vector<K>{K::press, K::release, K::move, K::press, K::text, K::wheel, K::text, K::leave}));
    // The 5 comes from the down field, since the move beside it had one coordinate.
    EXPECT_EQ(input.events[3].x, 5);
    EXPECT_EQ(input.events[4].text, "é");
    EXPECT_EQ(input.events[5].y, -40);
    // An empty list is a valid request; a missing one is an error.
    EXPECT_EQ(ok("ui.input", Json{{"events", Json::array()}}), (Json{{"queued", 0}}));
}

TEST_F(UiInput, ModifiersTravelWithTheirEventAndHoldStays) {
    ok("ui.input", Json{{"events", Json::array({Json{{"down", {10, 20}}, {"button", "secondary"}, {"cmd", true}},
                                                Json{{"key", "Enter"}, {"shift", true}}, Json{{"move", {0, 0}}}})}});
    // Three events make six entries. A mods entry precedes the press and the key with what each
    // carries, the move gets none of its own, and the last entry puts back what is held, here
    // nothing. In SyntheticMods shift is the second flag and cmd the third.
    ASSERT_EQ(kinds(input), (std::vector<K>{K::mods, K::press, K::mods, K::key, K::move, K::mods}));
    EXPECT_EQ(input.events[0].mods, (SyntheticMods{false, false, true}));
    EXPECT_TRUE(input.events[1].secondary);
    EXPECT_EQ(input.events[2].mods, (SyntheticMods{false, true, false}));
    EXPECT_EQ(input.events[5].mods, SyntheticMods{});  // nothing held after the request
    input.events.clear();
    ok("ui.input", Json{{"events", Json::array({Json{{"hold", {{"shift", true}}}}, Json{{"up", {1, 1}}}})}});
    // The hold gives the first entry. The release has no modifiers, so shift is taken off before
    // it and put back after it.
    ASSERT_EQ(kinds(input), (std::vector<K>{K::mods, K::mods, K::release, K::mods}));
    EXPECT_EQ(input.events[0].mods, (SyntheticMods{false, true, false}));
    EXPECT_EQ(input.events[1].mods, SyntheticMods{});  // the release carries its own (none)
    EXPECT_EQ(input.events[3].mods, (SyntheticMods{false, true, false}));  // the hold again
    input.events.clear();
    ok("ui.input", Json{{"events", Json::array({Json{{"hold", true}}})}});
    // A hold of true names no modifier, so it leaves none held.
    ASSERT_EQ(kinds(input), (std::vector<K>{K::mods}));
    EXPECT_EQ(input.events[0].mods, SyntheticMods{});
}

TEST_F(UiInput, AFailingRequestQueuesNothing) {
    struct Case {
        Json events;
        std::string error;
    };
    const std::string e0 = "`events` required: [{move|down|up: [x, y]} | {key, shift?, alt?, cmd?} | {text} | {leave: true}]";
    EXPECT_EQ(e0.size(), 96u);
    // In the third row a good move precedes a bad key: were events queued as they are decoded, the
    // move would remain. Button 17 fails by its index, while A is a known button and fails because
    // no prototype is playing.
    const Case cases[] = {
        {Json(nullptr), e0},
        {Json{{"move", {1, 2}}}, e0},
        {Json::array({Json{{"move", {1, 2}}}, Json{{"key", "Entr"}}}), "unknown key `Entr`"},
        {Json::array({Json{{"leave", false}}}), R"(unknown input event {"leave":false})"},
        {Json::array({Json(3)}), "unknown input event 3"},
        {Json::array({Json{{"gamepad", 17}}}),
         "unknown controller button 17 (an index 0-16 or one of Gamepad A, Gamepad B, Gamepad X, Gamepad Y, Gamepad "
         "LB, Gamepad RB, Gamepad LT, Gamepad RT, Gamepad View, Gamepad Menu, Gamepad LS, Gamepad RS, Gamepad Up, "
         "Gamepad Down, Gamepad Left, Gamepad Right, Gamepad Home)"},
        {Json::array({Json{{"move", {1, 2}}}, Json{{"gamepad", "A"}}}),
         "controller buttons go to a prototype that is playing: run proto.present or proto.preview"},
    };
    for (const Case& c : cases) {
        // A null row stands for a request with no events field at all.
        EXPECT_EQ(error_of("ui.input", c.events.is_null() ? Json::object() : Json{{"events", c.events}}), c.error)
            << c.events.dump();
        EXPECT_TRUE(input.events.empty()) << c.events.dump();
    }
    // Parameters that aren't an object read like missing events.
    EXPECT_EQ(error_of("ui.input", Json::array()), e0);
}

TEST_F(UiInput, OnlyTheFirst256EventsCount) {
    Json events = Json::array();
    for (int i = 0; i < 300; ++i) events.push_back(Json{{"move", {i, i}}});
    EXPECT_EQ(ok("ui.input", Json{{"events", events}}), (Json{{"queued", 256}}));
    EXPECT_EQ(input.events.size(), 256u);
    // The last one kept is number 255, counted from 0: the surplus 44 are dropped from the end,
    // without an error.
    EXPECT_EQ(input.events.back().x, 255);
}

TEST(ControlGamepad, ButtonsByIndexOrName) {
    // An index has to be a whole-number JSON value from 0 to 16, so 1.0 is refused. A name is
    // matched trimmed, in either case and with or without the word Gamepad, which alone names no
    // button.
    EXPECT_EQ(control_gamepad_button(Json(16)), "Gamepad Home");
    EXPECT_EQ(control_gamepad_button(Json(" home ")), "Gamepad Home");
    EXPECT_EQ(control_gamepad_button(Json("gamepad lb")), "Gamepad LB");
    EXPECT_EQ(control_gamepad_button(Json(0)), "Gamepad A");
    EXPECT_EQ(control_gamepad_button(Json(17)), std::nullopt);
    EXPECT_EQ(control_gamepad_button(Json(-1)), std::nullopt);
    EXPECT_EQ(control_gamepad_button(Json(1.0)), std::nullopt);
    EXPECT_EQ(control_gamepad_button(Json("Gamepad")), std::nullopt);
}

// The window's frames see the queued input as they would see a mouse and a keyboard: every press and
// release in a frame of its own, with the modifiers its request gave it.
TEST(ControlInputSdl, EachPressAndReleaseReachesItsOwnFrame) {
    UiContext ctx;
    UiSdlInputQueue queue;
    std::optional<std::pair<float, float>> last;
    std::vector<SyntheticEvent> events = {
        {K::mods, 0, 0, false, {}, {}, {false, false, true}},
        {K::press, 10, 20, false, {}, {}, {}},
        {K::release, 10, 20, false, {}, {}, {}},
        {K::mods, 0, 0, false, {}, {}, {}},
        {K::key, 0, 0, false, "Enter", {}, {false, true, false}},
        {K::text, 0, 0, false, {}, std::string(40, 'x') + "€", {}},
    };
    control_input_to_sdl(queue, 3, events, last);
    struct Frame {
        bool down;
        std::optional<UiVec2> pointer;
        bool ctrl;
    };
    std::vector<Frame> frames;
    std::vector<UiEvent> presses;
    std::string text;
    // The bound of 8 ends the loop even if the queue never empties.
    for (int i = 0; i < 8 && queue.pending(3); ++i) {
        const UiToolkitInput in = queue.take(ctx, 3);
        frames.push_back({in.buttons[0], in.pointer, in.mods.ctrl});
        text += in.text;
        // Gathers button and key events across the frames, so their order can be checked apart
        // from where the frames were cut.
        for (const UiEvent& e : ctx.window(3).incoming)
            if (e.kind == UiEventKind::pointer_button || e.kind == UiEventKind::key) presses.push_back(e);
        ui_frame_begin(ctx, 3, 0, false);
    }
    ASSERT_GE(frames.size(), 3u);
    EXPECT_TRUE(frames[0].down);
    EXPECT_TRUE(frames[0].ctrl);
    ASSERT_TRUE(frames[0].pointer.has_value());
    EXPECT_EQ(frames[0].pointer->x, 10);
    EXPECT_FALSE(frames[1].down);
    // An SDL2 text event has room for 32 bytes, so these 43 (40 and the three of the euro sign)
    // have to arrive joined again, with no character split.
    EXPECT_EQ(text, std::string(40, 'x') + "€");
    ASSERT_GE(presses.size(), 4u);
    EXPECT_TRUE(presses[0].pressed);
    // The cmd of the request arrives as both ctrl and command.
    EXPECT_TRUE(presses[0].mods.ctrl);
    EXPECT_TRUE(presses[0].mods.command);
    EXPECT_FALSE(presses[1].pressed);
    EXPECT_EQ(presses[2].key, "Enter");
    EXPECT_TRUE(presses[2].pressed);
    // The mods entry before the key is empty; shift comes from the key event's own modifiers.
    EXPECT_TRUE(presses[2].mods.shift);
    EXPECT_FALSE(presses[3].pressed);
}

TEST(ControlInputSdl, KeyNamesAreTheWindowsOwn) {
    for (const char* k : {"A", "7", "/", "Enter", "ArrowUp", "F5", "Space", "Escape", "PageDown"})
        EXPECT_TRUE(control_key_name_known(k)) << k;
    // Names are exact: a is not A, and Up and Return don't stand for ArrowUp and Enter.
    for (const char* k : {"a", "Up", "Return", "F13", ""}) EXPECT_FALSE(control_key_name_known(k)) << k;
}

}  // namespace
}  // namespace zelto
