#include "app/EngineComponents.h"

#include "engine/anim/StateMachine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/SphereVolume.h"
#include "engine/platform/AudioListener.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DialogKeys.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

namespace app {

void registerEngineComponents(engine::ComponentRegistry& registry) {
    registry.add<engine::BoxVolume>("BoxVolume");
    registry.add<engine::SphereVolume>("SphereVolume");
    registry.add<engine::CapsuleMover>("CapsuleMover");
    registry.add<engine::WalkableSurface>("WalkableSurface");
    registry.add<engine::NavAgent>("NavAgent");
    registry.add<engine::StateMachine>("StateMachine");
    registry.add<engine::Canvas>("Canvas");
    registry.add<engine::RectLayout>("RectLayout");
    registry.add<engine::Image>("Image");
    registry.add<engine::Label>("Label");
    registry.add<engine::Slider>("Slider");
    registry.add<engine::Button>("Button");
    registry.add<engine::ScrollView>("ScrollView");
    registry.add<engine::DialogKeys>("DialogKeys");
    registry.add<engine::Joystick>("Joystick");
    registry.add<engine::Camera>("Camera");
    registry.add<engine::CameraRig>("CameraRig");
    registry.add<engine::ParticleSystem>("ParticleSystem");
    registry.add<engine::LineRenderer>("LineRenderer");
    registry.add<engine::AudioListener>("AudioListener");
    engine::registerRenderComponents(registry);
}

}  // namespace app
