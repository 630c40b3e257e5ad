// A window made at a stored place stands with its frame there, whichever corner the window manager put
// at the place it was made with.
#include <gtest/gtest.h>

#include <optional>

#include "window_place.hpp"

namespace zelto {
namespace {

TEST(WindowPlace, AWindowIsMovedOnlyWhenItsFrameIsNotWhereItWasAsked) {
    const UiVec2 wanted{200, 100};
    const WindowBorders titled{28, 4, 4, 4};
    struct Case {
        const char* what;
        UiVec2 client;
        WindowBorders borders;
        std::optional<UiVec2> move_to;
    };
    const Case cases[] = {
        {"no window manager: client and frame are one", wanted, WindowBorders{}, std::nullopt},
        {"the frame was put at the corner", UiVec2{204, 128}, titled, std::nullopt},
        {"the client area was put at the corner", wanted, titled, UiVec2{204, 128}},
        {"placed elsewhere", UiVec2{0, 0}, titled, UiVec2{204, 128}},
    };
    for (const Case& c : cases) EXPECT_EQ(window_place_fix(wanted, c.client, c.borders), c.move_to) << c.what;
    // Moving a window by its frame's corner asks the system for the client area's.
    EXPECT_EQ(window_client_for_outer(UiVec2{10, 20}, titled), (UiVec2{14, 48}));
    EXPECT_EQ(window_client_for_outer(UiVec2{10, 20}, WindowBorders{}), (UiVec2{10, 20}));
}

}  // namespace
}  // namespace zelto
