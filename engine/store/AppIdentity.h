#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Who a settings store belongs to. The runtime knows no program of its own: the application passes
// this in, and its values are part of the files it has written, so they never change once shipped.
struct AppIdentity {
    std::string_view dataFolder;   // the folder under the user's data home that holds the file
    std::int64_t applicationId;    // marks the file as this program's in the SQLite header; not 0
    std::string_view displayName;  // the program's name as messages give it to the player
};

}  // namespace engine
