#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Mutated copies of asset files: damage of the kinds a disk, a bad merge or a hostile hand does to a
// JSON file, from byte flips to numbers beyond range, very deep nesting and paths out of the folder.
namespace loading_test {

// One piece of the text that the JSON reader would see as a unit; spaces and comments are skipped.
struct Token {
    enum class Kind { String, Number, Word, Punct };  // Word: true, false, null or stray letters
    Kind kind;
    std::size_t at;    // first byte
    std::size_t size;  // bytes
};

// The tokens of `text`, in order. It need not be valid JSON: anything unknown is a one-byte Punct.
std::vector<Token> tokenize(const std::string& text);

// A mutated file and what was done to it, for the test's messages.
struct Mutant {
    std::string text;
    std::string how;
};

// One mutation of `text`, chosen and shaped by `random`; the same generator state gives the same mutant.
Mutant mutate(const std::string& text, std::mt19937_64& random);

}  // namespace loading_test
