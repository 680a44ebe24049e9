#include "engine/platform/sdl/SdlVibration.h"

#include <SDL2/SDL.h>

#include "engine/platform/Vibration.h"

namespace engine {

SdlVibration::SdlVibration(Vibration& vibration) : vibration_(vibration) { vibration_.attach(this); }

SdlVibration::~SdlVibration() { vibration_.attach(nullptr); }

void SdlVibration::vibrate(int milliseconds) {
    // The input router opens the pads; only pads it has open are found here.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (pad && SDL_GameControllerRumble(pad, 0x5000, 0xA000, static_cast<Uint32>(milliseconds)) == 0) return;
    }
}

}  // namespace engine
