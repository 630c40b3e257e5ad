/*
 * Models prototype behaviour as plain value records: an Interaction joins one Trigger to an
 * ordered list of Actions, plus the transition, easing and timings that go with them. Trigger,
 * Transition, Easing and Action are closed variants whose alternatives each carry a kName string,
 * so a value's kind is its type and its text name comes from that type. Actions nest, because a
 * conditional action owns blocks that own further actions, and this recursion dictates the order
 * of the declarations. Records refer to nodes by NodeId, not by pointer, so they copy and compare
 * without touching the document.
 */
#pragma once
// Prototype records: interactions, triggers, actions, transitions, easings, flows and device settings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/doc_value.hpp"
#include "zelto/document/expr.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

// ---- Triggers
#define ZELTO_DOC_UNIT_VARIANT(Type, name)                      \
    struct Type {                                               \
        static constexpr std::string_view kName = name;         \
        friend bool operator==(const Type&, const Type&) = default; \
    }

// Alternatives without data are empty structs: two of the same type are always equal, and only the
// variant's active type tells a click from a hover. TriggerOnClick stands first in Trigger, so a
// default-constructed Trigger is a click; reordering the list would change that.
ZELTO_DOC_UNIT_VARIANT(TriggerOnClick, "onClick");
ZELTO_DOC_UNIT_VARIANT(TriggerOnHover, "onHover");
ZELTO_DOC_UNIT_VARIANT(TriggerOnPress, "onPress");
ZELTO_DOC_UNIT_VARIANT(TriggerOnDrag, "onDrag");
ZELTO_DOC_UNIT_VARIANT(TriggerMouseEnter, "mouseEnter");
ZELTO_DOC_UNIT_VARIANT(TriggerMouseLeave, "mouseLeave");
ZELTO_DOC_UNIT_VARIANT(TriggerMouseDown, "mouseDown");
ZELTO_DOC_UNIT_VARIANT(TriggerMouseUp, "mouseUp");
struct TriggerAfterDelay {
    static constexpr std::string_view kName = "afterDelay";
    // Separate from Interaction::delay_ms; both are stored and both count in comparisons. The type
    // does not enforce kMaxInteractionDelayMs, since a uint32 can hold far more than 600,000.
    std::uint32_t ms = 0;
    friend bool operator==(const TriggerAfterDelay&, const TriggerAfterDelay&) = default;
};
struct TriggerKeyPress {
    static constexpr std::string_view kName = "keyPress";
    std::string key;
    friend bool operator==(const TriggerKeyPress&, const TriggerKeyPress&) = default;
};

using Trigger = std::variant<TriggerOnClick, TriggerOnHover, TriggerOnPress, TriggerOnDrag, TriggerMouseEnter,
                             TriggerMouseLeave, TriggerMouseDown, TriggerMouseUp, TriggerAfterDelay,
                             TriggerKeyPress>;

// ---- Transitions
enum class Direction : std::uint8_t { left, right, top, bottom };

ZELTO_DOC_UNIT_VARIANT(TransitionInstant, "instant");
ZELTO_DOC_UNIT_VARIANT(TransitionDissolve, "dissolve");
ZELTO_DOC_UNIT_VARIANT(TransitionSmartAnimate, "smartAnimate");
// Unlike the unit variants, these carry data that takes part in equality: a push to the left
// differs from a push to the right.
#define ZELTO_DOC_DIRECTED_TRANSITION(Type, name)                \
    struct Type {                                                \
        static constexpr std::string_view kName = name;          \
        Direction direction = Direction::left;                   \
        friend bool operator==(const Type&, const Type&) = default; \
    }
ZELTO_DOC_DIRECTED_TRANSITION(TransitionMoveIn, "moveIn");
ZELTO_DOC_DIRECTED_TRANSITION(TransitionMoveOut, "moveOut");
ZELTO_DOC_DIRECTED_TRANSITION(TransitionPush, "push");
ZELTO_DOC_DIRECTED_TRANSITION(TransitionSlideIn, "slideIn");
ZELTO_DOC_DIRECTED_TRANSITION(TransitionSlideOut, "slideOut");
#undef ZELTO_DOC_DIRECTED_TRANSITION

using Transition = std::variant<TransitionInstant, TransitionDissolve, TransitionSmartAnimate, TransitionMoveIn,
                                TransitionMoveOut, TransitionPush, TransitionSlideIn, TransitionSlideOut>;

// ---- Easings
ZELTO_DOC_UNIT_VARIANT(EasingLinear, "linear");
// The named easings store no curve numbers, so doc_easing_eval has only the active type to tell
// them apart; just the two custom easings below carry parameters.
ZELTO_DOC_UNIT_VARIANT(EasingEaseIn, "easeIn");
ZELTO_DOC_UNIT_VARIANT(EasingEaseOut, "easeOut");
ZELTO_DOC_UNIT_VARIANT(EasingEaseInOut, "easeInOut");
ZELTO_DOC_UNIT_VARIANT(EasingEaseInBack, "easeInBack");
ZELTO_DOC_UNIT_VARIANT(EasingEaseOutBack, "easeOutBack");
ZELTO_DOC_UNIT_VARIANT(EasingEaseInOutBack, "easeInOutBack");
ZELTO_DOC_UNIT_VARIANT(EasingGentle, "gentle");
ZELTO_DOC_UNIT_VARIANT(EasingQuick, "quick");
ZELTO_DOC_UNIT_VARIANT(EasingBouncy, "bouncy");
ZELTO_DOC_UNIT_VARIANT(EasingSlow, "slow");
struct EasingCustomBezier {
    static constexpr std::string_view kName = "customBezier";
    // The default control points mirror each other about (0.5, 0.5): 1 - 0.42 = 0.58 and 1 - 0 =
    // 1. A cubic curve from (0, 0) to (1, 1) through them therefore eases in and out
    // symmetrically.
    double x1 = 0.42;
    double y1 = 0;
    double x2 = 0.58;
    double y2 = 1;
    friend bool operator==(const EasingCustomBezier&, const EasingCustomBezier&) = default;
};
struct EasingCustomSpring {
    static constexpr std::string_view kName = "customSpring";
    // With the defaults the damping ratio is 15 / (2 * sqrt(100 * 1)) = 0.75, below 1, so such a
    // spring overshoots a little before it settles.
    double mass = 1;
    double stiffness = 100;
    double damping = 15;
    friend bool operator==(const EasingCustomSpring&, const EasingCustomSpring&) = default;
};

using Easing = std::variant<EasingLinear, EasingEaseIn, EasingEaseOut, EasingEaseInOut, EasingEaseInBack,
                            EasingEaseOutBack, EasingEaseInOutBack, EasingGentle, EasingQuick, EasingBouncy,
                            EasingSlow, EasingCustomBezier, EasingCustomSpring>;

// ---- Actions
enum class OverlayPosition : std::uint8_t {
    center,
    topLeft,
    topCenter,
    topRight,
    bottomLeft,
    bottomCenter,
    bottomRight,
    manual,
};

// Declared ahead because the types form a cycle: Action holds ActionConditional, which holds
// ConditionalBlocks, which hold Actions.
struct Action;
struct ConditionalBlock;

struct ActionNavigate {
    static constexpr std::string_view kName = "navigate";
    NodeId dest = 0;
    bool preserve_scroll = false;
    friend bool operator==(const ActionNavigate&, const ActionNavigate&) = default;
};
ZELTO_DOC_UNIT_VARIANT(ActionBack, "back");
struct ActionScrollTo {
    static constexpr std::string_view kName = "scrollTo";
    NodeId dest = 0;
    Point offset;
    friend bool operator==(const ActionScrollTo&, const ActionScrollTo&) = default;
};
struct ActionOpenOverlay {
    static constexpr std::string_view kName = "openOverlay";
    NodeId dest = 0;
    OverlayPosition position = OverlayPosition::center;
    bool close_on_outside = false;
    // No background is distinct from any colour: an empty optional never equals a set one, even a
    // set default Color. The same holds for offset.
    std::optional<Color> background;
    std::optional<Point> offset;
    friend bool operator==(const ActionOpenOverlay&, const ActionOpenOverlay&) = default;
};
struct ActionSwapOverlay {
    static constexpr std::string_view kName = "swapOverlay";
    NodeId dest = 0;
    friend bool operator==(const ActionSwapOverlay&, const ActionSwapOverlay&) = default;
};
ZELTO_DOC_UNIT_VARIANT(ActionCloseOverlay, "closeOverlay");
struct ActionOpenUrl {
    static constexpr std::string_view kName = "openUrl";
    std::string url;
    friend bool operator==(const ActionOpenUrl&, const ActionOpenUrl&) = default;
};
struct ActionChangeTo {
    static constexpr std::string_view kName = "changeTo";
    NodeId dest = 0;
    friend bool operator==(const ActionChangeTo&, const ActionChangeTo&) = default;
};
struct ActionSetVariable {
    static constexpr std::string_view kName = "setVariable";
    std::string variable;
    // Compared along with expr, so two actions with the same expression but different values are
    // unequal.
    DocValue value;  // compared strictly (1 differs from 1.0)
    std::optional<Expr> expr;
    friend bool operator==(const ActionSetVariable&, const ActionSetVariable&) = default;
};
struct ActionSetVariableMode {
    static constexpr std::string_view kName = "setVariableMode";
    std::string collection;
    std::string mode;
    friend bool operator==(const ActionSetVariableMode&, const ActionSetVariableMode&) = default;
};
struct ActionConditional {
    static constexpr std::string_view kName = "conditional";
    // A vector may be declared with an incomplete element type, which is what breaks the cycle;
    // holding a block directly would not compile. Order counts in equality.
    std::vector<ConditionalBlock> blocks;
    friend bool operator==(const ActionConditional& a, const ActionConditional& b);
};

// Wraps the variant in a struct because a type alias cannot be forward-declared or refer to
// itself. Copying is deep: a conditional's blocks and their nested actions are copied too.
struct Action {
    using Variant = std::variant<ActionNavigate, ActionBack, ActionScrollTo, ActionOpenOverlay, ActionSwapOverlay,
                                 ActionCloseOverlay, ActionOpenUrl, ActionChangeTo, ActionSetVariable,
                                 ActionSetVariableMode, ActionConditional>;
    Variant v;

    // A default Action is an ActionNavigate with dest 0, the variant's first alternative.
    Action() = default;
    // Lets an alternative convert implicitly, so `actions.push_back(ActionBack{})` works.
    // Excluding Action itself leaves copies and moves to the ordinary constructors, also for a
    // non-const Action.
    template <class T>
        requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, Action>)
    Action(T&& x) : v(std::forward<T>(x)) {}

    friend bool operator==(const Action&, const Action&) = default;
};

// An if/else is two blocks: the first with a condition, the second with none.
struct ConditionalBlock {
    std::optional<Expr> condition;  // none: the else branch
    std::vector<Action> actions;
    friend bool operator==(const ConditionalBlock&, const ConditionalBlock&) = default;
};

// Defined only here, where ConditionalBlock is complete, because comparing the vectors compares
// blocks and, through them, nested actions recursively.
inline bool operator==(const ActionConditional& a, const ActionConditional& b) { return a.blocks == b.blocks; }

#undef ZELTO_DOC_UNIT_VARIANT

// ---- Interactions, flows, settings
// The longest delay an interaction's trigger waits, in milliseconds (ten minutes).
inline constexpr std::uint32_t kMaxInteractionDelayMs = 600'000;

struct Interaction {
    Trigger trigger;
    std::vector<Action> actions;
    Transition transition = TransitionInstant{};
    // Kept and compared whatever the transition is, so two instant interactions with different
    // durations are unequal.
    std::uint32_t duration_ms = 300;
    // Set explicitly because a default Easing would be linear, its first alternative.
    Easing easing = EasingEaseOut{};
    std::uint32_t delay_ms = 0;

    friend bool operator==(const Interaction&, const Interaction&) = default;
};

struct Flow {
    std::string name;
    NodeId start = 0;
    std::string description;

    friend bool operator==(const Flow&, const Flow&) = default;
};

enum class DeviceRotation : std::uint8_t { portrait = 0, landscape = 1 };

struct PrototypeSettings {
    std::string device = "None";
    // Color channels here are fractions of 1, about 0.118 for 30, whereas DeviceColor stores bytes
    // from 0 to 255; divide by 255 when going from one to the other.
    Color background{30.0f / 255.0f, 30.0f / 255.0f, 30.0f / 255.0f, 1};
    DeviceRotation rotation = DeviceRotation::portrait;
    std::string color;
    Point custom_size{1280, 720};  // width, height
    bool responsive = false;

    friend bool operator==(const PrototypeSettings&, const PrototypeSettings&) = default;
};

struct DeviceColor {
    std::string name;
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const DeviceColor&, const DeviceColor&) = default;
};

struct DevicePreset {
    std::string name;
    std::vector<DeviceColor> colors;
    double width = 0;
    double height = 0;
    bool rotates = false;
    friend bool operator==(const DevicePreset&, const DevicePreset&) = default;
};

double doc_easing_eval(const Easing& e, double t);
// Returns a copy, so changing the result leaves the shared device table untouched; callers must
// handle an empty result.
std::optional<DevicePreset> doc_device_preset(const PrototypeSettings& s);
// The fixed device table, in order.
const std::vector<DevicePreset>& doc_device_presets();
// The optional keeps "no rotation" apart from portrait, whose value is 0.
std::optional<DeviceRotation> doc_parse_rotation(std::string_view text);
// The visitor receives a mutable reference, so it can edit an action in place or assign another
// kind to it.
void doc_actions_visit(std::vector<Action>& actions, const std::function<void(Action&)>& visit, std::uint32_t depth);
// The views own no text: keep the strings they point into alive and unchanged while using them.
std::vector<std::string_view> doc_action_variable_refs(const Action& a);
bool doc_prototype_settings_eq(const PrototypeSettings& a, const PrototypeSettings& b);

}  // namespace zelto
