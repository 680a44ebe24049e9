/*
 * Enters the interface component classes in a registry, each under a string equal to its class
 * name.
 */
#include "engine/ui/UiComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DialogKeys.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

namespace engine {

// Every class is listed by hand, so a new component needs its own line here. Changing a string
// breaks scene files that use the old one.
void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Canvas>("Canvas");
    registry.add<RectLayout>("RectLayout");
    registry.add<Image>("Image");
    registry.add<Label>("Label");
    registry.add<Slider>("Slider");
    registry.add<Button>("Button");
    registry.add<ScrollView>("ScrollView");
    registry.add<DialogKeys>("DialogKeys");
    registry.add<Joystick>("Joystick");
    registry.add<PointerEvents>("PointerEvents");
    registry.add<ListLayout>("ListLayout");
}

}  // namespace engine
