#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "game/ui/PrizeSprites.h"

namespace game {

// The prize picture on the completed panel: the current picture of a series stands as a dark
// silhouette that fills from the bottom with the full picture, a quarter per completed level. A full
// picture puts its claim on the panel's button and the next level completion starts the next picture.
// Progress is saved; when the series runs out the panel switches itself off.
class PrizeSpritesManager : public engine::Component {
public:
    engine::Ref<engine::Slider> _slider;          // the progress bar, found on prizeSpriteArea at start
    bool destroyAfterLoad = false;                // the last picture is reached: off after the next load
    std::int32_t prizeSpritesOrder = 0;           // index of the current picture; "PrizeSpriteOrder"
    std::vector<PrizeSprites> prizeSprites;       // the series
    float percentage = 0.0f;                      // progress of the current picture, 0..100
    engine::Ref<engine::Label> percentageText;    // the progress as a whole number and "%"
    engine::ObjectRef prizeSpriteArea;            // the bar's object, carrying the slider
    engine::Ref<engine::Image> light;             // a glow behind the button, spun when a fill ends
    engine::Ref<engine::Image> sliderBackground;  // shows the silhouette
    engine::Ref<engine::Image> fillImage;         // the bar's fill, shows the full picture
    engine::Ref<engine::RectLayout> fillArea;     // the fill's area, sized like the background
    engine::ObjectRef nextButton;                 // the panel's button
    std::string getImage;                         // button picture when this fill completes the picture
    std::string nextImage;                        // button picture otherwise

    void describe(engine::FieldVisitor& v) override;

    // A progress as its text shows it: rounded to the nearest whole number, halves to the even one.
    static std::string PercentText(float value);

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    void ReplaceSprites();
    void ShowSprites();
    void IncreaseOrder();
    void OnSceneLoaded(int buildIndex);
    void OfferClaim(std::size_t index);    // the button's next click claims picture `index`
    void ClaimPicture(std::size_t index);  // runs the claim of picture `index`
    void FillFromSlider();                 // the full picture shows as far as the slider stands
    engine::Routine IncreaseAmount();
    engine::Routine SwitchOffSoon();
    bool listeningToSlider_ = false;
};

}  // namespace game
