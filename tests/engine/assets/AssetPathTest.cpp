/*
 * Checks which asset paths the library accepts and how it reports the ones it refuses. The fixture
 * adds a folder outside the assets folder and symbolic links leading into it, then paths go in
 * directly, as a template named by a scene, and as entries of a build list. A refusal arrives as
 * an AssetError, whose file, field and message are compared.
 */
#include "AssetTestSupport.h"

using namespace assets_test;

namespace {

// A folder beside the assets folder, with a file the game must never read through a link.
class AssetPaths : public AssetTest {
protected:
    AssetPaths() {
        // The name begins with the whole text of root, so a check that merely compared the start
        // of the path as text would take this folder for part of the assets folder.
        outside = root.string() + "-outside";
        std::filesystem::create_directories(outside);
        // The content is a well-formed template, so what stands in the way of loading it is its
        // place. The temporary stream closes at the end of the statement, which writes the file
        // out before it is used.
        std::ofstream(outside / "secret.json") << R"({ "root": { "name": "Secret" } })";
        write("scenes/ok.json", R"({ "objects": [] })");
        std::filesystem::create_directory_symlink(outside, root / "linked");
        std::filesystem::create_symlink(outside / "secret.json", root / "templates-secret.json");
        std::filesystem::create_symlink(root / "scenes" / "ok.json", root / "alias.json");
    }
    ~AssetPaths() override {
        // This folder lies beside root and not in it, so it is removed separately. The error_code
        // form is used because it reports a failure without throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(outside, ec);
    }

    // The message resolve() gives, or "" if it accepted the path.
    std::string refusal(const std::string& assetPath) const {
        try {
            assets->resolve(assetPath);
            // An accepted path gives a text in which none of the expected phrases can be found, so
            // the caller's check fails for it.
            return "";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.file(), assetPath);
            return e.what();
        }
    }

    std::filesystem::path outside;
};

}  // namespace

TEST_F(AssetPaths, PathsThatLeaveTheAssetsFolderOrNameNothingAreRefused) {
    EXPECT_EQ(assets->resolve("scenes/ok.json"), root / "scenes/ok.json");
    // The leading "./" is dropped from the result, while the link below keeps its own name and is
    // not replaced by its target.
    EXPECT_EQ(assets->resolve("./scenes/ok.json"), root / "scenes/ok.json");
    EXPECT_EQ(assets->resolve("alias.json"), root / "alias.json");  // a link that stays inside is fine

    const struct {
        std::string path;
        std::string phrase;
    } refused[] = {
        {(outside / "secret.json").string(), "is absolute"},
        {"../" + outside.filename().string() + "/secret.json", "uses '..'"},
        {"scenes/../scenes/ok.json", "uses '..'"},
        {"linked/secret.json", "leads outside the assets folder"},
        {"templates-secret.json", "leads outside the assets folder"},
        {"scenes/missing.json", "not found"},
        {"scenes", "is not a file"},
        {"", "empty asset path"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.path);
        const std::string message = refusal(r.path);
        EXPECT_NE(message.find(r.phrase), std::string::npos) << message;
    }
}

TEST_F(AssetPaths, ATemplateReachedThroughALinkOutOfTheFolderIsRefused) {
    write("scenes/sneaky.json", R"({ "objects": [ { "template": "linked/secret.json", "name": "S" } ] })");
    try {
        assets->loadSceneObjects("scenes/sneaky.json");
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        // The error names the scene that holds the reference, with the object and the field, and
        // not the file behind the link.
        EXPECT_EQ(e.file(), "scenes/sneaky.json");
        EXPECT_EQ(e.objectPath(), "S");
        EXPECT_EQ(e.field(), "template");
        EXPECT_NE(std::string(e.what()).find("leads outside"), std::string::npos) << e.what();
    }
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(AssetPaths, TheBuildListNamesExistingScenesInOrder) {
    write("scenes/boot.json", R"({ "objects": [] })");
    write("scenes/build.json", R"({ "scenes": ["scenes/boot.json", "scenes/ok.json"] })");
    EXPECT_EQ(assets->readBuildList(), (std::vector<std::string>{"scenes/boot.json", "scenes/ok.json"}));

    write("levels.json", R"({ "scenes": ["scenes/boot.json", "scenes/gone.json"] })");
    try {
        assets->readBuildList("levels.json");
        ADD_FAILURE() << "accepted a missing scene";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), "levels.json");
        // Entries are counted from 0: boot.json exists, and gone.json is the second, so it is
        // scenes[1].
        EXPECT_EQ(e.field(), "scenes[1]");
        EXPECT_NE(std::string(e.what()).find("not found"), std::string::npos) << e.what();
    }
}

TEST(AssetLibraryRoot, AMissingAssetsFolderIsReportedAtOnce) {
    engine::Scene scene;
    engine::ComponentRegistry registry;
    EXPECT_THROW(engine::AssetLibrary("/nonexistent/lariat/assets", registry, scene), engine::AssetError);
}
