#pragma once

#include <string>
#include <vector>

namespace game {

// The pictures of the level's end and the leaderboard: the multiplier dial and its needle, the prize
// series (each picture and its silhouette), the prize panel's glow and button faces, the trophy of
// the leaderboard button and the rivals' flags.
class LevelEndIcons {
public:
    LevelEndIcons() = delete;
    static void define();                               // adds them to the icon painter; safe to call again
    static const std::vector<std::string>& prizes();    // the series' full pictures, in order
    static const std::vector<std::string>& flags();     // the rivals' flags
    static std::string silhouetteOf(const std::string& prize);  // the dark version of a prize picture
};

}  // namespace game
