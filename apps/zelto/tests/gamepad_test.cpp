// A game controller through SDL's game-controller layer, as the program reads it: a virtual
// controller's buttons and triggers reach the program's services as the player's button mask, and a
// press fires a prototype's controller trigger once however long the button is held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "zelto/app/host_services.hpp"
#include "zelto/app/shell_host_adapter.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/player/input.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/ui/present/hosts.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

// gtest builds a new fixture object for each test, so a test starts with its own controller and
// its own host_. It writes through pad_ and reads through host_.
class VirtualController : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // The counts cover SDL's whole controller enums, so button() and axis() can pass an
        // enumerator as the raw index. The last 0 asks for no hats: the d-pad comes in as four
        // buttons.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        // Held open, so SDL's updates read the values set below.
        pad_ = SDL_JoystickOpen(index_);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
    }
    // gtest runs this even after a failed ASSERT in SetUp, hence the checks against the starting
    // values nullptr and -1. The joystick is closed before its device is detached.
    void TearDown() override {
        if (pad_) SDL_JoystickClose(pad_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // SDL holds the value back until its next joystick update, and the tests call none themselves:
    // the reading through host_ has to bring it. A failed ASSERT leaves this helper, not the
    // calling test.
    void button(SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad_, b, down ? SDL_PRESSED : SDL_RELEASED), 0) << SDL_GetError();
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad_, a, value), 0) << SDL_GetError();
    }

    int index_ = -1;
    SDL_Joystick* pad_ = nullptr;
    // Built with the fixture, before SetUp attaches the controller, so the adapter has to pick up
    // one that comes after it.
    HostShellAdapter host_{make_host_services({}, linux_platform())};
};

TEST_F(VirtualController, ButtonsAndTriggersReachTheMaskAsTheControllerNamesThem) {
    ASSERT_TRUE(SDL_IsGameController(index_));
    EXPECT_EQ(host_.gamepad_buttons(), 0u) << "nothing held";
    const struct Case {
        SDL_GameControllerButton button;
        std::uint32_t bit;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, kPadA},           {SDL_CONTROLLER_BUTTON_B, kPadB},
        {SDL_CONTROLLER_BUTTON_X, kPadX},           {SDL_CONTROLLER_BUTTON_Y, kPadY},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLB}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRB},
        {SDL_CONTROLLER_BUTTON_BACK, kPadView},     {SDL_CONTROLLER_BUTTON_START, kPadMenu},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLS},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRS},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
    };
    for (const Case& c : cases) {
        button(c.button, true);
        EXPECT_EQ(host_.gamepad_buttons(), c.bit) << SDL_GameControllerGetStringForButton(c.button);
        button(c.button, false);
    }
    EXPECT_EQ(host_.gamepad_buttons(), 0u);
    // A trigger counts once pressed past half way (its axis runs from -32768 at rest), in every
    // reading while it is held.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -8000);
    // -8000 is 24768 steps above rest out of 65535, about 38% of the travel, so not yet a press;
    // 30000 below is about 96%.
    EXPECT_EQ(host_.gamepad_buttons(), 0u);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(host_.gamepad_buttons(), kPadLT | kPadRT);
    EXPECT_EQ(host_.gamepad_buttons(), kPadLT | kPadRT);
    // A controller that goes holds nothing down.
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(host_.gamepad_buttons(), kPadA | kPadLT | kPadRT);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0) << SDL_GetError();
    // Keeps TearDown from detaching the index a second time; pad_ is still open and is closed
    // there.
    index_ = -1;
    EXPECT_EQ(host_.gamepad_buttons(), 0u);
}

TEST_F(VirtualController, APressFiresThePrototypesControllerTriggerOnce) {
    Document doc = new_empty_document("Play");
    const NodeId page = doc.pages.front();
    const NodeId home = *doc_create_node(doc, page, FrameKind{}, "Home", 0, 0, 400, 300);
    const NodeId next = *doc_create_node(doc, page, FrameKind{}, "Next", 500, 0, 400, 300);
    const NodeId back_home = *doc_create_node(doc, page, FrameKind{}, "Again", 1000, 0, 400, 300);
    // Both frames wait for the same button, in a chain from home to next to back_home, so a press
    // counted twice would show as back_home too early.
    const auto on_button = [&](NodeId frame, const char* name, NodeId dest) {
        Interaction i;
        i.trigger = TriggerKeyPress{name};
        i.actions.emplace_back(ActionNavigate{dest, false});
        (*doc_node_mut(doc, frame))->interactions_mut().push_back(std::move(i));
    };
    on_button(home, "Gamepad A", next);
    on_button(next, "Gamepad A", back_home);
    shell::PresentState s = shell::present_new(home, engine_build_services());
    double now = 0;
    // The state gets a copy of doc, so the interactions have to be added before this line.
    shell::present_sync_document(s, std::make_shared<const Document>(doc), now);
    ASSERT_TRUE(s.uses_gamepad);
    // One step of a sixtieth of a second. The pad is polled before the input is handled, so a
    // press set before the call can navigate within it, as the checks below expect.
    const auto frame = [&] {
        now += 1.0 / 60;
        shell::present_poll_gamepad(host_, s, true);
        shell::PresentInputLayout layout;
        layout.active_rect = layout.device_screen = {0, 0, 400, 300};
        (void)shell::present_input_frame(s, shell::InputFrame(), layout, now, 1.0 / 60);
    };
    frame();
    EXPECT_EQ(s.current_frame, home);
    button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_EQ(s.current_frame, next);
    // Held over many frames: no second press, so the next frame's trigger waits.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(s.current_frame, next);
    button(SDL_CONTROLLER_BUTTON_A, false);
    // The pad is polled once per frame(), so this call is what sees the release. Without it, A
    // would read as down before and after, with no new press between.
    frame();
    button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_EQ(s.current_frame, back_home);
}

}  // namespace
}  // namespace zelto
