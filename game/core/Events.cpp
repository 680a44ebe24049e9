/*
 * Holds the single definition of each signal the header declares, so raisers and listeners share
 * one handler list. An event added to the header needs its definition here too, or code using it
 * will not link.
 */
#include "game/core/Events.h"

namespace game {

engine::Signal<> Events::LevelCompletedEvent;
engine::Signal<> Events::StopConfettiesEvent;
engine::Signal<> Events::LevelStartedEvent;
engine::Signal<glm::vec3, float> Events::SpawnMoneyEvent;
engine::Signal<std::string, glm::vec3, float> Events::SpawnVFXForUIEvent;
engine::Signal<CustomerController*> Events::OnQueueOrderUpdate;
engine::Signal<> Events::ThrowRopeEvent;
engine::Signal<> Events::AtmaCekmeTriggerEvent;
engine::Signal<> Events::TriggerFinishedEvent;
engine::Signal<> Events::StopCatchingCorotine;
engine::Signal<> Events::OnSpeedUpgraded;
engine::Signal<> Events::OnCapacityUpgraded;
engine::Signal<> Events::OnLevelUpgraded;

}  // namespace game
