/*
 * Turns the command line into options and runs the game with them; bad arguments print the error
 * and usage, giving exit code 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::cerr << "lariat: " << error << "\n\n" << app::usage();
        return 2;
    }
    return app::GameApp(std::move(*options)).run();
}
