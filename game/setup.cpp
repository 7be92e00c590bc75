// Setting up a game, starting each zone, turning the final score into points, and relighting the game's models.
#include "game/setup.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "game/enemy.h"
#include "game/frame.h"
#include "game/random.h"
#include "game/screen.h"
#include "game/world.h"
#include "sound/sound.h"

static constexpr int32_t TREES_PER_ZONE = 15;
static constexpr float ENEMY_AHEAD = 70.0f;
static constexpr float ENEMY_ASIDE = 10.0f;

void NewGame()
{
    SetLightDirection(0.0f, -1.0f, 0.0f);

    // The control routine chosen on the title screen stays in update; view, shotTimer and
    // savedUpdate are written before they are next read.
    Bike& rider = bikes[0];
    rider.pos = {0.0f, 0.0f, 0.0f};
    rider.dir = {0.0f, 0.0f, 1.0f};
    rider.heading = 0;
    rider.lives = 3;
    rider.speed = 0.0f;
    rider.inControl = 1;
    rider.score = 0;
    rider.instance.model = nullptr;

    player = &bikes[0];
    SetCamera(player);

    bikes[1].update = EnemyUpdate;
    bikes[2].update = EnemyUpdate;

    StartZone();

    // The shot never turns: one placement gives its model the world normals it is lit with.
    Instance shot = {};
    shot.model = shotModel;
    PlaceInstance(&shot);

    bikeCount = 3;

    // Every game plants a fresh forest, all 300 trees, so later zones find theirs standing.
    for (int i = MAX_TREES - 1; i >= 0; --i) {
        Instance& tree = trees[i];
        tree.angle = 0;
        tree.pos.x = static_cast<float>(Random() % FOREST_TILE - FOREST_TILE / 2);
        tree.pos.z = static_cast<float>(Random() % FOREST_TILE - FOREST_TILE / 2);
        tree.pos.y = 0.0f;
        tree.model = treeModel;
        PlaceInstance(&tree);
    }

    RelightModels();

    screenRoutine = GameFrame;

    // The enemies' hit box: the bike model's largest extent along each axis.
    Vec3 extent = {0.0f, 0.0f, 0.0f};
    const Model* body = bikes[1].instance.model;
    for (int32_t i = 0; i < body->vertexCount; ++i) {
        const Vec3& p = body->vertices[i].pos;
        if (std::fabs(p.x) > extent.x)
            extent.x = std::fabs(p.x);
        if (std::fabs(p.y) > extent.y)
            extent.y = std::fabs(p.y);
        if (std::fabs(p.z) > extent.z)
            extent.z = std::fabs(p.z);
    }
    bikes[1].pos = extent;
    bikes[2].pos = extent;

    PlayEffect(SOUND_ENGINE, 1);
}

// Puts an enemy's body back, 70 units ahead of the player and to one side along world x.
static void PlaceEnemy(Bike& enemy, Model* body, float aside)
{
    enemy.instance.model = body;
    enemy.instance.pos.x = player->pos.x + ENEMY_AHEAD * player->dir.x + aside;
    enemy.instance.pos.y = player->pos.y + ENEMY_AHEAD * player->dir.y;
    enemy.instance.pos.z = player->pos.z + ENEMY_AHEAD * player->dir.z;
    PlaceInstance(&enemy.instance);
}

void StartZone()
{
    ++zone;
    // The label holds 11 characters; the text of a zone number too long for it is cut short.
    char text[24];
    int length = std::snprintf(text, sizeof text, "Zone %d", static_cast<int>(zone));
    if (length > static_cast<int>(sizeof zoneLabel) - 1)
        length = static_cast<int>(sizeof zoneLabel) - 1;
    std::memcpy(zoneLabel, text, static_cast<size_t>(length));
    zoneLabel[length] = '\0';
    zoneLabelWidth = TextWidth(zoneLabel, glyphs);

    treeCount += TREES_PER_ZONE;
    if (treeCount > MAX_TREES)
        treeCount = MAX_TREES;

    PlaceEnemy(bikes[1], bikeModel, ENEMY_ASIDE);
    PlaceEnemy(bikes[2], bikeModel2, -ENEMY_ASIDE);

    // Paid once per game: the second zone start finds the count at 0.
    int32_t before = zonesBeforeBonus;
    zonesBeforeBonus = before - 1;
    if (before == 0)
        player->score += zoneBonus;

    zoneClear = 0;
    PlayEffect(SOUND_ZONE, 0);
}

void EndGame()
{
    player->score = player->score >> 5;
    if (player->score > highScore)
        highScore = player->score;
}

void RelightModels()
{
    // Bikes and the shot stand out against the forest.
    SetAmbient(ambientLevel + 0.4f);
    LightModel(bikeModel);
    LightModel(bikeModel2);
    LightModel(shotModel);
    SetAmbient(ambientLevel);
    LightModel(treeModel);
}
