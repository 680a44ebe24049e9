#include "game/decor/BushMovement.h"

#include <cstdint>
#include <cstring>

#include "engine/scene/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Helper.h"

namespace game {

void BushMovement::describe(engine::FieldVisitor& v) { v.field("startPos", startPos); }

void BushMovement::onStart() {
    startPos = transform().position();
    // Its own draws, seeded by where it stands: a decoration must not shift the level's random stream,
    // from which the animals and customers draw what they do.
    std::uint64_t seed = 1469598103934665603ull;
    for (float c : {startPos.x, startPos.y, startPos.z}) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &c, sizeof bits);
        seed = (seed ^ bits) * 1099511628211ull;
    }
    engine::Random random(seed);
    const float first = static_cast<float>(random.range(1, 15));
    const float every = static_cast<float>(random.range(25, 36));
    callRepeating(&BushMovement::MoveToRight, first, every);
}

void BushMovement::MoveToRight() {
    stopRoutine(run_);
    transform().setPosition(startPos);
    run_ = startRoutine(Helper::MovetoPoint(engine::ObjectRef(&object()), kRestPoint, kRunSeconds));
}

}  // namespace game
