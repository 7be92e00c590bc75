// The crash sequence: the flickering forest, the push back, the loss of a life and the end of the game.
#include "game/crash.h"

#include "engine/light.h"
#include "game/random.h"
#include "game/screen.h"
#include "game/setup.h"
#include "game/shot.h"
#include "game/title.h"
#include "sound/sound.h"

namespace {

constexpr float FLICKER_SCALE = 1.0f / 65535.0f;  // a random 0..32767 gives a level just under 0.5

}  // namespace

void CrashUpdate(Bike* bike)
{
    const int32_t framesLeft = crashTimer;
    crashTimer = crashTimer - 1;
    if (framesLeft != 0) {
        // Only the trees flicker; the bike stands still while a shot in flight flies on.
        const float level = static_cast<float>(Random()) * FLICKER_SCALE;
        SetAmbient(level);
        LightModel(treeModel);
        if (bike->instance.model != nullptr) {
            MoveShot(bike);
        }
        return;
    }

    SetAmbient(ambientLevel);
    LightModel(treeModel);

    Bike* rider = player;
    const float pushBack = 2.0f * rider->speed;
    rider->pos.x = rider->pos.x - pushBack * rider->dir.x;
    rider->pos.y = rider->pos.y - pushBack * rider->dir.y;
    rider->pos.z = rider->pos.z - pushBack * rider->dir.z;
    rider->lives = rider->lives - 1;
    rider->update = rider->savedUpdate;
    rider->speed = 0.0f;

    if (rider->lives == 0) {
        EndGame();
        screenRoutine = TitleScreen;
        StopEffect(SOUND_ENGINE);
        PlayEffect(SOUND_GAME_OVER, 0);
    }
}
