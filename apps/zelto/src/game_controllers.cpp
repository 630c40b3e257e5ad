/*
 * Polls SDL's controllers on demand: each call of the returned function drops handles that are
 * gone, opens newly found devices, updates SDL's state and turns each open controller into a
 * PadReading. The handles stay in a map between calls, keyed by instance id because a device index
 * shifts as controllers come and go.
 */
#include "game_controllers.hpp"

#include <SDL.h>

#include <map>
#include <memory>
#include <utility>

namespace zelto {
namespace {

class OpenControllers {
public:
    OpenControllers() = default;
    OpenControllers(const OpenControllers&) = delete;
    OpenControllers& operator=(const OpenControllers&) = delete;
    ~OpenControllers() {
        // A stopped subsystem has already freed its controllers; closing them here would free them
        // twice.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
        for (const auto& [id, gc] : open_)
            if (SDL_GameControllerFromInstanceID(id) == gc) SDL_GameControllerClose(gc);
    }

    std::vector<PadReading> read() {
        std::vector<PadReading> out;
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
            open_.clear();  // SDL closed them when the subsystem stopped
            return out;
        }
        for (auto it = open_.begin(); it != open_.end();) {
            // Only pointers are compared, as a handle from before a restart may be freed. This
            // must precede SDL_GameControllerGetAttached, which reads the handle.
            if (SDL_GameControllerFromInstanceID(it->first) != it->second) {
                it = open_.erase(it);  // the subsystem was started again: not ours to close
            } else if (!SDL_GameControllerGetAttached(it->second)) {
                SDL_GameControllerClose(it->second);
                it = open_.erase(it);
            } else {
                ++it;
            }
        }
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            // A known id is skipped: opening it again would raise SDL's reference count beyond the
            // single close.
            if (id < 0 || open_.contains(id)) continue;
            if (SDL_GameController* gc = SDL_GameControllerOpen(i)) open_.emplace(id, gc);
        }
        SDL_GameControllerUpdate();
        static const std::pair<SDL_GameControllerButton, std::uint32_t> kMap[] = {
            {SDL_CONTROLLER_BUTTON_A, kPadA}, {SDL_CONTROLLER_BUTTON_B, kPadB},
            {SDL_CONTROLLER_BUTTON_X, kPadX}, {SDL_CONTROLLER_BUTTON_Y, kPadY},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLB}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRB},
            {SDL_CONTROLLER_BUTTON_BACK, kPadView}, {SDL_CONTROLLER_BUTTON_START, kPadMenu},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLS}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRS},
            {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight}};
        for (const auto& [id, gc] : open_) {
            PadReading r;
            for (auto [b, bit] : kMap)
                if (SDL_GameControllerGetButton(gc, b)) r.buttons |= bit;
            // A trigger rests at 0 and ends at 32767: 16384 gives just over 0.5, which
            // gamepad_mask counts as held, 16383 just under.
            r.left_trigger = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0;
            r.right_trigger = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0;
            out.push_back(r);
        }
        return out;
    }

private:
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace

std::function<std::vector<PadReading>()> sdl_game_controllers() {
    // std::function needs a copyable callable, so copies of the reader share one set of handles,
    // closed when the last copy goes.
    return [open = std::make_shared<OpenControllers>()] { return open->read(); };
}

}  // namespace zelto
