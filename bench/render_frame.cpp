// Frame time of the renderer on the software rasteriser: the ranch's ground and scenery with 500
// walking animals of ten kinds in view, at 960 × 540. It needs a display: without one it runs itself
// again under xvfb-run. It measures in child runs: with every core the machine has, and on the
// two-core budget machine — the child pinned to two cores and LP_NUM_THREADS=2, so the game's thread
// and the rasteriser's share those two as they would there — whose figures are the result lines; then
// 2,000 animals on two cores. Each three times: the middle run and the best are printed, and the
// processor time a frame took on all threads, which a shared machine disturbs far less than the
// clock. `--shadow-everywhere` looks the sun's shadow up for every far animal, as the renderer did
// before it skipped those in the open sun. `--screenshot FILE [ANIMALS]` saves the measured view as
// a PNG.
#include <SDL2/SDL.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC  // its own copy: the app library may hold another
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "app/GameSession.h"
#include "engine/camera/Camera.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Display.h"
#include "engine/render/Model.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr int kAnimals = 500, kBigHerd = 2000;
constexpr int kWarmup = 30, kFrames = 240;

engine::ModelPart part(engine::PartShape shape, glm::vec3 at, glm::vec3 size, const char* hex,
                       engine::PartRole role = engine::PartRole::None, bool far = true) {
    engine::ModelPart p;
    p.shape = shape;
    p.position = at;
    p.scale = size;
    unsigned v = 0;
    std::sscanf(hex + 1, "%x", &v);
    p.color = {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
    p.role = role;
    p.castShadows = false;  // animals cast a round ground shadow instead, see below
    p.showFar = far;
    return p;
}

// A four-legged animal of about a metre, as the game builds them: a round body, a boxy head with
// ears, four legs and a tail; `k` varies size and colours between the ten kinds. As the budget asks
// of a herd, the ears and tail are left out far away and the animal casts a round ground shadow
// rather than drawing itself into the shadow map.
std::vector<engine::ModelPart> animal(int k) {
    using engine::PartRole;
    using engine::PartShape;
    const char* coats[] = {"#f4f1ea", "#3b3b3b", "#f2a7b5", "#c9a27a", "#ffffff",
                           "#8a5a3c", "#d8d0c0", "#e8c07a", "#6e6e6e", "#b5653e"};
    const char* faces[] = {"#2f2f2f", "#f4f1ea", "#e8909f", "#8a6a4a", "#f0c040",
                           "#5a3a2a", "#404040", "#c09050", "#303030", "#f4f1ea"};
    const float s = 0.8f + 0.05f * static_cast<float>(k);
    const glm::vec3 leg(0.14f * s, 0.5f * s, 0.14f * s);
    return {
        part(PartShape::Sphere, {0, 0.75f * s, 0}, {0.8f * s, 0.62f * s, 1.05f * s}, coats[k], PartRole::Body),
        part(PartShape::Box, {0, 0.95f * s, 0.62f * s}, {0.34f * s, 0.34f * s, 0.38f * s}, faces[k], PartRole::Head),
        part(PartShape::Box, {-0.2f * s, 1.08f * s, 0.58f * s}, {0.16f * s, 0.06f * s, 0.1f * s}, faces[k], PartRole::Head, false),
        part(PartShape::Box, {0.2f * s, 1.08f * s, 0.58f * s}, {0.16f * s, 0.06f * s, 0.1f * s}, faces[k], PartRole::Head, false),
        part(PartShape::Box, {-0.22f * s, 0.25f * s, 0.3f * s}, leg, faces[k], PartRole::LegFrontLeft),
        part(PartShape::Box, {0.22f * s, 0.25f * s, 0.3f * s}, leg, faces[k], PartRole::LegFrontRight),
        part(PartShape::Box, {-0.22f * s, 0.25f * s, -0.3f * s}, leg, faces[k], PartRole::LegBackLeft),
        part(PartShape::Box, {0.22f * s, 0.25f * s, -0.3f * s}, leg, faces[k], PartRole::LegBackRight),
        part(PartShape::Box, {0, 0.85f * s, -0.55f * s}, {0.1f * s, 0.1f * s, 0.22f * s}, coats[k], PartRole::Tail, false),
    };
}

struct Result {
    double fps = 0, meanMs = 0, p95Ms = 0;
    double gameMs = 0, submitMs = 0, waitMs = 0;  // mean split of a frame: scene frame, GL calls, rasteriser
    int drawCalls = 0;
    std::size_t triangles = 0, shadowTriangles = 0, seen = 0;
    double cpuMs = 0;  // processor time per frame, all threads
};

// Keeps this process (and the rasteriser threads it starts later) on the first `cpus` cores it may
// use; 0 leaves it free. Returns the cores taken, as "2,3", or "" when it could not pin.
std::string pinTo(int cpus) {
    if (cpus <= 0) {
        unsetenv("LP_NUM_THREADS");
        return "";
    }
    setenv("LP_NUM_THREADS", std::to_string(cpus).c_str(), 1);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return "";
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    std::string names;
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < cpus; ++c) {
        if (!CPU_ISSET(c, &allowed)) continue;
        CPU_SET(c, &chosen);
        names += (taken++ ? "," : "") + std::to_string(c);
    }
    if (taken < cpus || sched_setaffinity(0, sizeof chosen, &chosen) != 0) return "";
    return names;
}

// Writes RGBA rows, bottom row first, as an RGB PNG.
bool writePng(const char* path, const std::vector<std::uint8_t>& rgba) {
    constexpr auto w = static_cast<std::size_t>(kWidth), h = static_cast<std::size_t>(kHeight);
    std::vector<std::uint8_t> rgb(w * h * 3);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            for (std::size_t c = 0; c < 3; ++c) rgb[(y * w + x) * 3 + c] = rgba[((h - 1 - y) * w + x) * 4 + c];
        }
    }
    return stbi_write_png(path, kWidth, kHeight, 3, rgb.data(), kWidth * 3) != 0;
}

// One measured run in this process on `cpus` cores (0: all) with `animals` in view: the scene, the
// window, the frames. With `shot`, it saves the view after the warm-up frames instead of measuring.
// `everywhere` looks the sun's shadow up for every far animal, in the open sun too.
int measure(int cpus, const char* shot, int animals, bool everywhere) {
    const std::string pinned = pinTo(cpus);
    if (cpus > 0 && pinned.empty()) {
        std::fprintf(stderr, "bench_render_frame: cannot keep the run on %d cores\n", cpus);
        return 1;
    }
    const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    // The real first level, as the game sets it up.
    app::GameSession session(assets, 1);
    session.scenes().loadSceneNow(0);
    engine::Scene& scene = session.scene();
    engine::Camera* camera = engine::Camera::main(scene);
    if (!camera) {
        std::fprintf(stderr, "bench_render_frame: the ranch has no main camera\n");
        return 1;
    }

    // Animals on a grid over the ground the camera sees, each placed only where it shows on screen.
    // The view holds about a thousand 1.6 m by 1.5 m apart; a bigger herd stands closer, shoulder to
    // shoulder at two thousand.
    const glm::vec2 viewport(kWidth, kHeight);
    const float apart = std::min(1.0f, std::sqrt(1000.0f / static_cast<float>(std::max(animals, 1))));
    int placed = 0;
    for (int row = 0; placed < animals && row < 400; ++row) {
        const int across = static_cast<int>(std::lround(40.0f / apart));
        for (int col = -across; col <= across && placed < animals; ++col) {
            const glm::vec3 at(8.0f - static_cast<float>(row) * 1.6f * apart, 0.0f,
                               (static_cast<float>(col) * 1.5f + (row % 2 ? 0.75f : 0.0f)) * apart);
            const glm::vec3 s = camera->worldToScreen(at + glm::vec3(0, 0.6f, 0), viewport);
            if (s.z <= 0 || s.x < 20 || s.x > kWidth - 20 || s.y < 20 || s.y > kHeight - 20) continue;
            engine::SceneObject& o = scene.createObject("Animal");
            o.transform().setPosition(at);
            o.transform().setEulerAngles({0, static_cast<float>((placed * 37) % 360), 0});
            engine::Model& m = o.addComponent<engine::Model>();
            m.parts = animal(placed % 10);
            m.pose = placed % 3 ? "walk" : "idle";
            m.groundShadow = 0.6f;
            ++placed;
        }
    }

    engine::Window::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.visible = false;
    engine::Window window(options);
    engine::Renderer::Settings settings;
    settings.skipShadowInOpenSun = !everywhere;
    engine::Renderer renderer(scene, settings);
    scene.system<engine::Display>().setSize(viewport);

    if (shot) {
        for (int i = 0; i < kWarmup; ++i) scene.frame(1.0f / 60.0f);
        if (!writePng(shot, renderer.renderToImage(kWidth, kHeight))) {
            std::fprintf(stderr, "bench_render_frame: could not write %s\n", shot);
            return 1;
        }
        return 0;
    }

    using Clock = std::chrono::steady_clock;
    auto msBetween = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    std::vector<double> ms;
    double game = 0, submit = 0, wait = 0;
    // Processor time of every thread of the run, the rasteriser's too: on a shared machine it varies
    // far less than the time on the clock.
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    double cpuBegin = 0;
    for (int i = 0; i < kWarmup + kFrames; ++i) {
        if (i == kWarmup) cpuBegin = cpuMs();
        const auto begin = Clock::now();
        scene.frame(1.0f / 60.0f);
        const auto played = Clock::now();
        renderer.render(kWidth, kHeight);
        const auto submitted = Clock::now();
        window.present();
        glFinish();  // the software rasteriser works behind the call; count all of it
        const auto end = Clock::now();
        if (i < kWarmup) continue;
        ms.push_back(msBetween(begin, end));
        game += msBetween(begin, played);
        submit += msBetween(played, submitted);
        wait += msBetween(submitted, end);
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    const engine::RenderStats& s = renderer.stats();
    const double n = static_cast<double>(ms.size());
    const double mean = sum / n;
    std::printf("result %.2f %.3f %.3f %.3f %.3f %.3f %d %zu %zu %zu %d %.3f\n", 1000.0 / mean, mean,
                ms[ms.size() * 95 / 100], game / n, submit / n, wait / n, s.drawCalls, s.triangles, s.shadowTriangles,
                s.modelsSeen, placed, (cpuMs() - cpuBegin) / n);
    std::printf("renderer %s\n", engine::Renderer::description().c_str());
    if (!pinned.empty()) std::printf("pinned %s\n", pinned.c_str());
    return 0;
}

// Runs this program as a measuring child on `cpus` cores with as many rasteriser threads (0: every
// core, the driver's choice of threads).
bool child(const char* self, int cpus, int animals, bool everywhere, Result& r, std::string& renderer,
           std::string& pinned, int& placed) {
    const std::string cmd = std::string("'") + self + "' --measure " + std::to_string(cpus) + " " +
                            std::to_string(animals) + (everywhere ? " --shadow-everywhere" : "") + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return false;
    char line[512];
    bool ok = false;
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text(line);
        auto rest = [&](std::size_t from) {
            std::string v = text.substr(from);
            if (!v.empty() && v.back() == '\n') v.pop_back();
            return v;
        };
        if (std::sscanf(line, "result %lf %lf %lf %lf %lf %lf %d %zu %zu %zu %d %lf", &r.fps, &r.meanMs, &r.p95Ms,
                        &r.gameMs, &r.submitMs, &r.waitMs, &r.drawCalls, &r.triangles, &r.shadowTriangles, &r.seen,
                        &placed, &r.cpuMs) == 12) {
            ok = true;
        } else if (text.rfind("renderer ", 0) == 0) {
            renderer = rest(9);
        } else if (text.rfind("pinned ", 0) == 0) {
            pinned = rest(7);
        } else {
            std::fputs(line, stderr);
        }
    }
    return pclose(pipe) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool everywhere = std::string(argv[argc - 1]) == "--shadow-everywhere";
    if (mode == "--measure" && argc > 3) {
        try {
            return measure(std::atoi(argv[2]), nullptr, std::atoi(argv[3]), everywhere);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_render_frame: %s\n", e.what());
            return 1;
        }
    }
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!display) {
        if (std::getenv("LARIAT_BENCH_UNDER_XVFB")) {
            std::fprintf(stderr, "bench_render_frame: xvfb-run gave no display\n");
            return 1;
        }
        // No display here: the same program again, under a virtual one.
        setenv("LARIAT_BENCH_UNDER_XVFB", "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1280x1024x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "bench_render_frame: no display and no xvfb-run to make one\n");
        return 1;
    }

    if (mode == "--screenshot") {
        if (argc < 3) {
            std::fprintf(stderr, "usage: bench_render_frame [--screenshot FILE [ANIMALS]] [--shadow-everywhere]\n");
            return 1;
        }
        try {
            const int animals = argc > 3 && argv[3][0] != '-' ? std::atoi(argv[3]) : kAnimals;
            return measure(0, argv[2], animals, everywhere);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_render_frame: %s\n", e.what());
            return 1;
        }
    }

    // The machine may be shared: three runs of each, and the middle one counts.
    std::string pinned;
    // The best run is kept too: on a shared machine the others' work only ever slows a run down.
    auto median = [&](int cpus, int animals, Result& out, Result& best, std::string& renderer, int& placed) {
        std::vector<Result> runs(3);
        for (Result& r : runs) {
            if (!child(argv[0], cpus, animals, everywhere, r, renderer, pinned, placed)) return false;
        }
        std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.fps < b.fps; });
        out = runs[1];
        best = runs[2];
        return true;
    };
    Result all, two, herd, allBest, twoBest, herdBest;
    std::string renderer;
    int placed = 0, herdPlaced = 0;
    if (!median(0, kAnimals, all, allBest, renderer, placed) || !median(2, kAnimals, two, twoBest, renderer, placed) ||
        !median(2, kBigHerd, herd, herdBest, renderer, herdPlaced)) {
        std::fprintf(stderr, "bench_render_frame: a measuring run failed\n");
        return 1;
    }
    std::printf("%s, %d x %d, %d animals placed in view, %d models seen\n", renderer.c_str(), kWidth, kHeight, placed,
                static_cast<int>(two.seen));
    std::printf("all cores:  %.1f fps (mean %.2f ms, 95th percentile %.2f ms)\n", all.fps, all.meanMs, all.p95Ms);
    std::printf("2 cores:    %.1f fps (mean %.2f ms, 95th percentile %.2f ms) on cores %s with LP_NUM_THREADS=2\n",
                two.fps, two.meanMs, two.p95Ms, pinned.c_str());
    std::printf("  a frame on 2 cores: %.2f ms scene frame, %.2f ms renderer calls, %.2f ms waiting for the rasteriser; "
                "%.2f ms of processor time\n",
                two.gameMs, two.submitMs, two.waitMs, two.cpuMs);
    std::printf("per frame: %d draw calls, %zu triangles, of which %zu in the shadow map\n", two.drawCalls,
                two.triangles, two.shadowTriangles);
    std::printf("%d animals on 2 cores: %.1f fps (mean %.2f ms: %.2f scene frame, %.2f renderer calls, %.2f waiting), "
                "%.2f ms of processor time, %d draw calls, %zu triangles, %zu models seen\n",
                herdPlaced, herd.fps, herd.meanMs, herd.gameMs, herd.submitMs, herd.waitMs, herd.cpuMs, herd.drawCalls,
                herd.triangles, herd.seen);
    std::printf("bench render_fps_all_cores: %.1f fps\n", all.fps);
    std::printf("bench render_fps: %.1f fps\n", two.fps);
    std::printf("bench render_fps_best: %.1f fps\n", twoBest.fps);
    std::printf("bench render_cpu_per_frame: %.2f ms\n", two.cpuMs);
    std::printf("bench render_fps_2000: %.1f fps\n", herd.fps);
    std::printf("bench render_fps_2000_best: %.1f fps\n", herdBest.fps);
    std::printf("bench render_draw_calls: %d calls\n", two.drawCalls);
    std::printf("bench render_triangles: %zu triangles\n", two.triangles);
    return 0;
}
