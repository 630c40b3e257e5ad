#pragma once
// Comment pins on the canvas: one pin per thread of the current page, close pins gathered into
// numbered bubbles, the draft's pin, and the pointer on pins (open, close, zoom to a bubble, drag
// one's own pin). The presentation's pins use the same single-pin painting.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/engine/comment_actor.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto {
enum class CommentFilterKind : std::uint8_t;
struct Document;
}  // namespace zelto

namespace zelto::shell {

inline constexpr float kPinSize = 28;
inline constexpr float kPinClusterDistance = 24;
inline constexpr float kPinDragSlop = 3;

struct CommentPin {
    std::string author;
    std::uint64_t id = 0;
    UiVec2 anchor;  // the comment's point: the pin square's bottom-left corner
    bool resolved = false;
    bool unread = false;
    bool mine = false;
    UiColor color{};  // the author's avatar colour
    friend bool operator==(const CommentPin&, const CommentPin&) = default;
};

// A single pin, or a bubble of two or more (members in joining order, anchor the mean of theirs).
struct PinItem {
    std::optional<CommentPin> pin;
    std::vector<std::uint64_t> members;
    UiVec2 anchor;
    bool cluster() const { return !pin; }
    std::size_t count() const { return pin ? 1 : members.size(); }
};

// The user on the window's document as the comment commands see it: the name comments are written
// under (its session's name for the user, else the preference trimmed, "You" when blank) and the
// names whose messages are the user's to edit and delete.
CommentActor comment_user(const UiState& ui, const DocTab* tab);
std::string comment_user_name(const UiState& ui, const DocTab* tab);
// Whom a mention may name: the people of the document's comments, then those in the session shown in
// the window's tab who have not commented yet.
std::vector<std::string> comment_mention_people(WindowFrame wf, const Document& doc);
// The list kind of the panel's filter index (0 all … 4 unread; others count as all).
CommentFilterKind comment_filter_kind(std::uint8_t filter);
// One of eight colours picked by a hash of the name's bytes.
UiColor comment_avatar_color(std::string_view name);
// A person's initials on comment avatars, as on a live session's avatars.
std::string comment_initials(std::string_view name);
CommentPin comment_pin_of(const Comment& c, std::string_view user, UiVec2 anchor);

// Gathers points in order: each joins the first cluster (in creation order) whose running centroid
// lies strictly closer than `threshold`, else starts one. Point indices per cluster.
std::vector<std::vector<std::size_t>> cluster_points(std::span<const UiVec2> points, float threshold);
UiRect cluster_bubble_rect(UiVec2 anchor, std::size_t count);
UiRect comment_pin_rect(UiVec2 anchor);
// The pins kept out of grouping, the open thread's and the one pressed or dragged, and the rest; each
// list in the input order.
struct CommentPinSplit {
    std::vector<const CommentPin*> single;
    std::vector<const CommentPin*> groupable;
};
CommentPinSplit comment_split_single_pins(std::span<const CommentPin> pins, const CommentsUi& cs);
// Clusters the pins but keeps the open thread and the held pin apart, appended last as singles.
std::vector<PinItem> comment_pin_layout_of(std::span<const CommentPin> pins, std::optional<std::uint64_t> open,
                                           std::optional<std::uint64_t> held);

// Pins show while the comment tool is active, the comments view is on, a thread is open or a draft exists.
bool comment_pins_shown(WindowFrame wf);
// The current page's pins in drawing order: oldest first, the open thread last.
std::vector<CommentPin> visible_comment_pins(WindowFrame wf);
std::vector<PinItem> comment_pin_layout(WindowFrame wf);

void paint_comment_pin(CanvasPainter& painter, UiRect rect, const CommentPin& pin, bool highlighted);
void paint_comment_pins(WindowFrame wf, CanvasPainter& painter, std::optional<UiVec2> pointer);

enum class PinCursor : std::uint8_t { none, hand, zoom_in, grabbing };
struct PinPointerInput {
    UiVec2 pointer;
    bool pressed = false;  // the primary button went down this frame
    bool down = false;
};
struct PinPointerOutcome {
    bool consumed = false;
    PinCursor cursor = PinCursor::none;
    std::optional<std::pair<std::string, Json>> command;  // to run through the command runner
};
// One frame of pointer input on the pins: updates the drag and the open thread, says what to run.
PinPointerOutcome comment_pins_pointer_step(WindowFrame wf, const PinPointerInput& in);
// The canvas's hook: the step above with the toolkit's input, its command run and its cursor shown.
bool comment_pins_pointer(WindowFrame wf, UiContext& ctx, UiVec2 pointer);
bool comment_pin_held(WindowFrame wf);
// The canvas's drawing hook.
void paint_comment_pins_hook(WindowFrame wf, UiContext& ctx, UiRect canvas);

}  // namespace zelto::shell
