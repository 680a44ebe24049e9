// The notice that progress is not reaching the disk: up once when saving starts to fail, gone after its
// time or as soon as a save works again, and up again only for a new spell of failures. The disk is
// made to refuse writes for real, by a file-size limit on this process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "app/GameIdentity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ui/SaveWarning.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// While it lives, this process may not write a file past `bytes` (writes beyond it fail with EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the failed write must come back as an error
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
    bool ok_ = false;
};

class SaveWarningTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("lariat-savewarning-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        store = engine::SettingsStore::openFile(folder / "settings.db", app::kGameIdentity);
        progress.emplace(*store);
        engine::SceneObject& top = scene.createObject("Interface");
        panel = &scene.createObject("SaveWarning", &top);
        warning = &top.addComponent<game::SaveWarning>();
        warning->panel = panel;
        warning->showSeconds = 2.0f;
        frames(1);
    }
    void TearDown() override {
        progress.reset();
        store.reset();
        fs::remove_all(folder);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    void saveScore(float value) { game::SavedProgress::set(game::SaveKeys::Score, value); }

    fs::path folder;
    std::unique_ptr<engine::SettingsStore> store;
    std::optional<game::SavedProgressAttachment> progress;  // on `store` from SetUp to TearDown
    engine::Scene scene;
    engine::SceneObject* panel = nullptr;
    game::SaveWarning* warning = nullptr;
};

TEST_F(SaveWarningTest, ShowsOncePerSpellOfFailedSavesAndGoesWhenSavingWorksAgain) {
    EXPECT_FALSE(warning->showing()) << "hidden while saving works";
    saveScore(1.0f);
    frames(5);
    EXPECT_FALSE(warning->showing());

    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        saveScore(2.0f);
        ASSERT_FALSE(store->writeFailure().empty()) << "the limit makes the save fail";
        frames(1);
        EXPECT_TRUE(warning->showing()) << "the player is told";
        frames(static_cast<int>(2.0f / kDt) + 2);
        EXPECT_FALSE(warning->showing()) << "the notice goes after its time";
        for (int i = 0; i < 20; ++i) {
            saveScore(3.0f + static_cast<float>(i));
            frames(3);
            EXPECT_FALSE(warning->showing()) << "not again while the same spell lasts, save " << i;
        }
    }

    saveScore(30.0f);
    EXPECT_TRUE(store->writeFailure().empty()) << "the next change writes everything that was waiting";
    EXPECT_FLOAT_EQ(store->committedFloat("Score", 0.0f), 30.0f);
    frames(1);
    EXPECT_FALSE(warning->showing());

    {
        FileSizeLimit full(0);
        saveScore(31.0f);
        frames(1);
        EXPECT_TRUE(warning->showing()) << "a new spell of failures is told again";
    }
    saveScore(32.0f);
    frames(1);
    EXPECT_FALSE(warning->showing()) << "and goes as soon as a save works";
}

}  // namespace
