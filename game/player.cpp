// The player's bike: the keyboard and mouse control routines and the shared movement step.
#include "game/player.h"

#include "engine/font.h"
#include "engine/instance.h"
#include "engine/matrix.h"
#include "game/setup.h"
#include "game/shot.h"
#include "input/input.h"
#include "sound/sound.h"

namespace {

constexpr float THROTTLE = 0.2f;         // added per frame while accelerating
constexpr float DRAG = 0.97222227f;      // speed kept per frame while riding
constexpr float COAST_DRAG = 0.8f;       // speed kept per frame while the zone is clear
constexpr float NEXT_ZONE_SPEED = 0.2f;  // the coast ends below this speed
constexpr int32_t ENGINE_BASE_HZ = 11025;
constexpr int32_t SHOT_FLIGHT = 30;
constexpr int32_t STEER_STEP = 6;
const char* const NEXT_ZONE_TEXT = "Entering Next Zone";

}  // namespace

void SelectControls(int32_t scheme)
{
    // Slot 0 is written directly: the player pointer is set only when the game starts.
    if (scheme == 0) {
        bikes[0].update = PlayerKeyboard;
    } else if (scheme == 1) {
        bikes[0].update = PlayerMouse;
    }
}

void PlayerKeyboard(Bike* bike)
{
    bike->accelerate = keyboardState[DIK_9] & INPUT_DOWN;
    bike->fire = keyboardState[DIK_SPACE] & INPUT_DOWN;
    bike->steer = 0;
    if (keyboardState[DIK_0] & INPUT_DOWN) {
        bike->steer = -STEER_STEP;
    }
    // Tested second, so "1" wins when both keys are down.
    if (keyboardState[DIK_1] & INPUT_DOWN) {
        bike->steer = STEER_STEP;
    }
    MovePlayer(bike);
}

void PlayerMouse(Bike* bike)
{
    bike->accelerate = mouseState.rgbButtons[0] & INPUT_DOWN;
    bike->fire = mouseState.rgbButtons[1] & INPUT_DOWN;
    // Arithmetic shift: small moves to the left turn, equally small ones to the right do not.
    bike->steer = -(mouseState.lX >> 2);
    MovePlayer(bike);
}

void MovePlayer(Bike* bike)
{
    // The camera sees from where the bike stands before this step moves it.
    BuildViewMatrix(&bike->view, bike->pos.x, bike->pos.y, bike->pos.z, bike->dir.x, bike->dir.y, bike->dir.z);

    const int32_t coasting = zoneClear;
    if (bike->accelerate != 0 && coasting == 0) {
        bike->speed = bike->speed + THROTTLE;
    }

    // The heading runs on without bound and wraps in two's complement; only its low 10 bits are looked up.
    bike->heading = static_cast<int32_t>(static_cast<uint32_t>(bike->heading) + static_cast<uint32_t>(bike->steer));
    bike->inControl = 1;

    if (coasting == 1) {
        bike->speed = bike->speed * COAST_DRAG;
    } else {
        bike->speed = bike->speed * DRAG;
    }

    // Distance scores in 1/32 points; the bike moves along the facing of the previous step.
    bike->score = bike->score + static_cast<int32_t>(bike->speed);
    bike->pos.x = bike->pos.x + bike->speed * bike->dir.x;
    bike->pos.y = bike->pos.y + bike->speed * bike->dir.y;
    bike->pos.z = bike->pos.z + bike->speed * bike->dir.z;

    Matrix turn;
    MatrixRotateY(&turn, bike->heading);
    TransformPoint(&turn, 0.0f, 0.0f, 1.0f, bike->dir.x, bike->dir.y, bike->dir.z);

    // The engine note is highest at rest and falls towards the base frequency with speed.
    const int32_t pitch = ENGINE_BASE_HZ - static_cast<int32_t>(-1000.0f / (bike->speed + 1.0f));
    if (pitch != enginePitch) {
        SetEffectFrequency(SOUND_ENGINE, pitch);
    }
    enginePitch = pitch;

    if (coasting == 1) {
        if (bike->speed < NEXT_ZONE_SPEED) {
            StartZone();
        }
        DrawText(NEXT_ZONE_TEXT, glyphs, -0.5f * TextWidth(NEXT_ZONE_TEXT, glyphs), 0.0f, 5.0f, 1.0f, 1.0f, 1.0f);
    }

    if (bike->instance.model != nullptr) {
        MoveShot(bike);
        return;
    }

    // StartZone above clears zoneClear, so the step that starts a zone may fire.
    if (bike->fire != 0 && zoneClear == 0) {
        PlayEffect(SOUND_FIRE, 0);
        bike->instance.model = shotModel;
        bike->instance.pos = bike->pos;
        PlaceInstance(&bike->instance);
    }
    bike->shotTimer = SHOT_FLIGHT;
}
