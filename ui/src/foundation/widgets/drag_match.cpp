/*
 * Decides whether a drag vector starts an interaction, by its trigger first and then by its
 * transition's direction, if it has one.
 */
#include <cmath>
#include <variant>

#include "widgets/drag_match.hpp"

namespace zelto {
namespace {

// The named axis must be at least as long as the other: (-5, -5) fits both left and top, (0, 0)
// fits none.
bool direction_fits(Direction d, double dx, double dy) {
    const double ax = std::abs(dx), ay = std::abs(dy);
    switch (d) {
        case Direction::left: return dx < 0 && ay <= ax;
        case Direction::right: return dx > 0 && ay <= dx;
        case Direction::top: return dy < 0 && ax <= ay;
        case Direction::bottom: return dy > 0 && ax <= dy;
    }
    return false;
}

}  // namespace

bool proto_drag_fits(const Interaction& interaction, double dx, double dy) {
    if (!std::holds_alternative<TriggerOnDrag>(interaction.trigger)) return false;
    return std::visit(
        [&](const auto& t) {
            if constexpr (requires { t.direction; }) return direction_fits(t.direction, dx, dy);
            else return true;
        },
        interaction.transition);
}

}  // namespace zelto
