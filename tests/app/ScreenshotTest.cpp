// The window mode under a virtual display: a screenshot of the ranch is a real picture, and objects
// land on it where the camera's projection says, with +z to the right and -x up the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/camera/Camera.h"
#include "engine/scene/Scene.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first, as PNG stores it
    // The colour at pixel (x, y) counted from the bottom left, as screen positions are.
    glm::ivec3 at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
        dir = fs::temp_directory_path() / ("lariat-shot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty() && !HasFailure()) fs::remove_all(dir);  // a failed picture stays for a look
    }

    // Runs lariat under a fresh virtual display; returns its exit code, its output in `log`.
    int shoot(const std::string& args, std::string& log) {
        const fs::path out = dir / "out.txt";
        const std::string cmd = "XDG_DATA_HOME='" + (dir / "data").string() + "' xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                                std::string(LARIAT_BIN) + "' --store '" + (dir / "s.db").string() + "' " + args +
                                " > '" + out.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(out);
        log.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static Picture load(const fs::path& png) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(png.string().c_str(), &p.width, &p.height, &channels, 3);
        if (data) {
            p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
            stbi_image_free(data);
        }
        return p;
    }

    fs::path dir;
};

TEST_F(Screenshot, TheRanchIsAFullBrightPictureNotJustSky) {
    const fs::path png = dir / "ranch.png";
    std::string log;
    // Past the title card, which leaves the screen within the first second.
    ASSERT_EQ(shoot("--screenshot '" + png.string() + "' --frames 75", log), 0) << log;
    EXPECT_NE(log.find("draw calls"), std::string::npos) << log;
    const Picture p = load(png);
    ASSERT_EQ(p.width, 540) << "portrait by default";
    ASSERT_EQ(p.height, 960);

    std::set<int> colours;
    std::size_t sky = 0, green = 0, dark = 0;
    for (int y = 0; y < p.height; y += 2) {
        for (int x = 0; x < p.width; x += 2) {
            const glm::ivec3 c = p.at(x, y);
            colours.insert((c.x / 8) << 10 | (c.y / 8) << 5 | (c.z / 8));
            sky += std::abs(c.x - 0x9f) + std::abs(c.y - 0xd8) + std::abs(c.z - 0xf5) < 24;
            green += c.y > c.x + 20 && c.y > c.z + 20;
            dark += c.x + c.y + c.z < 90;
        }
    }
    const std::size_t samples = static_cast<std::size_t>(p.width / 2) * static_cast<std::size_t>(p.height / 2);
    EXPECT_GT(colours.size(), 100u) << "shaded models, shadows and props, not a flat fill";
    EXPECT_LT(sky, samples / 2) << "the camera looks down on the ranch";
    EXPECT_GT(green, samples / 4) << "grass";
    EXPECT_LT(dark, samples / 20) << "bright: hardly anything near black";

    // The following camera keeps the cowboy a third of the way up the picture, below the middle, so the
    // ground far up the screen clears the HUD band: his red shirt is there.
    std::size_t shirt = 0;
    for (int y = p.height / 3 - 110; y < p.height / 3 + 110; ++y) {
        for (int x = p.width / 2 - 70; x < p.width / 2 + 70; ++x) {
            const glm::ivec3 c = p.at(x, y);
            shirt += c.x > 140 && c.y < 110 && c.z < 100;
        }
    }
    EXPECT_GT(shirt, 150u) << "the cowboy stands where the camera looks";
}

TEST_F(Screenshot, MarkersLandWhereTheCameraProjectsThem) {
    // A plain level: a grey floor, a magenta marker toward +z and a cyan one toward -x, seen by the
    // game's kind of camera: above and behind on the +x side, looking toward -x and down.
    fs::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets" / "scenes" / "build.json") << R"({"scenes": ["scenes/markers.json"]})";
    std::ofstream(dir / "assets" / "scenes" / "markers.json") << R"({"objects": [
      {"name": "Camera", "position": [12, 14, 1], "rotation": [48, 270, 0],
       "components": [{"type": "Camera", "isMain": true, "fieldOfView": 45}]},
      {"name": "Sun", "rotation": [60, 320, 0], "components": [{"type": "Sun"}]},
      {"name": "Floor", "components": [{"type": "Model", "castShadows": false,
        "parts": [{"shape": "box", "position": [0, -0.05, 0], "scale": [80, 0.1, 80], "color": "#808080"}]}]},
      {"name": "Right", "position": [0, 0.5, 4], "components": [{"type": "Model",
        "parts": [{"shape": "box", "scale": [1, 1, 1], "color": "#ff00ff"}]}]},
      {"name": "Up", "position": [-6, 0.5, 1], "components": [{"type": "Model",
        "parts": [{"shape": "box", "scale": [1, 1, 1], "color": "#00ffff"}]}]}
    ]})";
    const fs::path png = dir / "markers.png";
    std::string log;
    ASSERT_EQ(shoot("--assets '" + (dir / "assets").string() + "' --screenshot '" + png.string() +
                        "' --frames 2 --size 480x640",
                    log),
              0)
        << log;
    const Picture p = load(png);
    ASSERT_EQ(p.width, 480);
    ASSERT_EQ(p.height, 640);

    engine::Scene scene;
    engine::SceneObject& o = scene.createObject("Camera");
    o.transform().setPosition({12, 14, 1});
    o.transform().setEulerAngles({48, 270, 0});
    engine::Camera& camera = o.addComponent<engine::Camera>();
    camera.fieldOfView = 45;
    const glm::vec2 viewport(480, 640);

    const glm::vec3 right = camera.worldToScreen({0, 0.5f, 4}, viewport);
    const glm::vec3 up = camera.worldToScreen({-6, 0.5f, 1}, viewport);
    const glm::vec3 centre = camera.worldToScreen({0, 0, 1}, viewport);
    ASSERT_GT(right.x, centre.x + 40) << "+z is to the right of the view";
    ASSERT_GT(up.y, centre.y + 40) << "-x is up the view";

    const glm::ivec3 m = p.at(static_cast<int>(right.x), static_cast<int>(right.y));
    // Lit or in shade, a face of the marker keeps its hue: two channels well above the third.
    EXPECT_GT(m.x, m.y + 60) << "magenta at (" << right.x << ", " << right.y << ")";
    EXPECT_GT(m.z, m.y + 60);
    const glm::ivec3 c = p.at(static_cast<int>(up.x), static_cast<int>(up.y));
    EXPECT_GT(c.y, c.x + 60) << "cyan at (" << up.x << ", " << up.y << ")";
    EXPECT_GT(c.z, c.x + 60);
    // Mirrored across the middle, the other side holds the grey floor.
    const glm::ivec3 mirror = p.at(480 - 1 - static_cast<int>(right.x), static_cast<int>(right.y));
    EXPECT_LT(std::abs(mirror.x - mirror.y), 20) << "grey floor where a mirrored picture would put magenta";
}

TEST_F(Screenshot, WithoutADisplayTheWindowModeSaysSoAndFails) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + (dir / "data").string() + "' '" +
                            std::string(LARIAT_BIN) + "' --store '" + (dir / "s.db").string() + "' --screenshot '" +
                            (dir / "x.png").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(dir / "out.txt");
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("display"), std::string::npos) << log;
    EXPECT_NE(log.find("--headless"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

}  // namespace
