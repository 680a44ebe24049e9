/*
 * Damages the text of a JSON file in one way per call and describes what was done. The text is
 * split into tokens, a roll picks a mutation, and that mutation builds a new string from the old
 * one with some bytes replaced, added or left out. Tokens hold only offsets, so they fit no text
 * but the one they were cut from. A mutation that finds no token to work on hands over to a
 * simpler one, down to flipping or truncating, which need no tokens. All choices draw from one
 * generator, so the number and order of draws decide the mutant.
 */
#include "Mutants.h"

#include <array>
#include <cctype>
#include <functional>
#include <string_view>

namespace loading_test {

namespace {

using Random = std::mt19937_64;

// A number below `n`, taken straight from the generator's output (the standard distributions may
// differ between libraries, and a run must mean the same mutants everywhere).
std::size_t below(Random& random, std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); }

// Makes one draw whatever the array's length. Adding or moving entries in an array therefore
// changes what a given seed produces.
template <class T, std::size_t N>
const T& pick(Random& random, const std::array<T, N>& from) {
    return from[below(random, N)];
}

std::string repeat(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// Object keys are String tokens too, so they count as values here and can be replaced like any
// other. Braces and brackets are Punct, so an object or array is not picked as a whole.
bool isValue(const Token& t) { return t.kind != Token::Kind::Punct; }

// A random token satisfying `want`, or null when there is none.
const Token* pickToken(const std::vector<Token>& tokens, Random& random,
                       const std::function<bool(const Token&)>& want) {
    // Gathers all matches first, so that a single draw chooses among them; with no match nothing
    // is drawn. The pointers lead into the caller's vector, which must stay unchanged while they
    // are used.
    std::vector<const Token*> fit;
    for (const Token& t : tokens) {
        if (want(t)) fit.push_back(&t);
    }
    return fit.empty() ? nullptr : fit[below(random, fit.size())];
}

// The token must come from this same text. In {"a": 1} the number is at 6 with size 1, so putting
// null there gives {"a": null}.
std::string replaced(const std::string& text, const Token& t, const std::string& with) {
    return text.substr(0, t.at) + with + text.substr(t.at + t.size);
}

// Keeps messages short and on one line: at most 40 bytes are shown, with dots if more were cut
// off, and each byte outside printable ASCII becomes a question mark.
std::string quoted(const std::string& text, std::size_t at, std::size_t size) {
    std::string shown = text.substr(at, std::min<std::size_t>(size, 40));
    for (char& c : shown) {
        // The casts matter where char is signed: bytes from 128 up would otherwise compare as
        // negative numbers.
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
    }
    return shown + (size > 40 ? "..." : "");
}

// Numbers at and beyond every limit a loader converts to: double, float, int, unsigned wrap-round.
constexpr std::array<const char*, 22> kHostileNumbers = {
    "1e400",      "-1e400",     "1e39",       "-1e39",     "3e9",       "-3e9",        "1e308",       "4e38",
    "-0",         "1e-400",     "2147483648", "-2147483649", "2147483647", "-2147483648", "1e30",     "-1",
    "18446744073709551615",     "-9223372036854775809",    "123456789012345678901234567890", "1e7", "0", "0.5"};
// Values of every JSON kind, to put where another kind belongs.
constexpr std::array<const char*, 12> kValues = {"\"text\"", "\"\"", "1", "-2.5", "true", "false", "null", "[]",
                                                 "{}",       "[1, 2, 3]", "{\"x\": 1}", "[[[]]]"};
// Paths out of the folder, to nothing, to the wrong kind of file, or just odd.
constexpr std::array<const char*, 14> kPaths = {
    "../assets/scenes/ranch.json", "/etc/passwd",         "templates/../../etc/passwd", "templates/missing.json",
    "graphs/none.json",            "",                    "scenes/ranch.json",          "templates",
    "templates/./cowboy.json",     "graphs/animal.json",  "models/sheep.json",          "scenes/build.json",
    "C:\\\\windows\\\\system32",   "templates/money.json"};
// Stand-ins for ordinary numbers: what a slip of the hand makes of them.
constexpr std::array<const char*, 8> kTweaks = {"0", "-1", "1", "100", "-0.001", "10000", "0.0001", "-360"};

Mutant flipBytes(const std::string& text, Random& random) {
    std::string out = text;
    const std::size_t count = 1 + below(random, 4);
    for (std::size_t i = 0; i < count && !out.empty(); ++i) {
        // The mask is 1 to 255, never 0, so each flip changes the byte it hits. The right side of
        // the assignment is evaluated first, so the mask is drawn before the position.
        out[below(random, out.size())] ^= static_cast<char>(1 + below(random, 255));
    }
    return {out, "flipped " + std::to_string(count) + " bytes"};
}

Mutant truncate(const std::string& text, Random& random) {
    // The cut falls between 0 and size - 1, so a text that isn't empty loses at least one byte and
    // may lose them all. An empty text gives 0 and stays empty.
    const std::size_t at = below(random, text.size());
    return {text.substr(0, at), "cut at byte " + std::to_string(at)};
}

Mutant deleteToken(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    const Token* t = pickToken(tokens, random, [](const Token&) { return true; });
    // A text of nothing but spaces and comments has no tokens, yet can still be cut.
    if (!t) return truncate(text, random);
    return {replaced(text, *t, ""), "deleted '" + quoted(text, t->at, t->size) + "'"};
}

Mutant duplicateToken(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    const Token* t = pickToken(tokens, random, [](const Token&) { return true; });
    if (!t) return truncate(text, random);
    const std::string piece = text.substr(t->at, t->size);
    // The copies touch, so the kind of token decides the damage: 12 becomes 1212, still a valid
    // number, while a comma becomes two.
    return {replaced(text, *t, piece + piece), "doubled '" + quoted(text, t->at, t->size) + "'"};
}

Mutant swapValueType(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    const Token* t = pickToken(tokens, random, isValue);
    if (!t) return flipBytes(text, random);
    const std::string with = pick(random, kValues);
    return {replaced(text, *t, with), "'" + quoted(text, t->at, t->size) + "' became " + with};
}

Mutant hostileNumber(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    const Token* t = pickToken(tokens, random, [](const Token& x) { return x.kind == Token::Kind::Number; });
    if (!t) return swapValueType(text, tokens, random);
    // The replacement goes in as text and is never converted here, so a number too large for a
    // double reaches the loader just as written.
    const std::string with = pick(random, kHostileNumbers);
    return {replaced(text, *t, with), "number " + quoted(text, t->at, t->size) + " became " + with};
}

Mutant tweakNumber(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    const Token* t = pickToken(tokens, random, [](const Token& x) { return x.kind == Token::Kind::Number; });
    if (!t) return swapValueType(text, tokens, random);
    const std::string with = pick(random, kTweaks);
    return {replaced(text, *t, with), "number " + quoted(text, t->at, t->size) + " became " + with};
}

Mutant deepNesting(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    const Token* t = pickToken(tokens, random, isValue);
    if (!t) return flipBytes(text, random);
    constexpr std::array<std::size_t, 6> kDepths = {40, 255, 257, 1000, 20000, 60000};
    const std::size_t depth = pick(random, kDepths);
    const bool objects = below(random, 2) == 1;
    // Objects need a value at the centre, arrays do not: depth 2 gives {"a": {"a": 1}} or [[]].
    // Both stay well formed, so only the depth is unusual.
    const std::string with = objects ? repeat("{\"a\": ", depth) + "1" + repeat("}", depth)
                                     : repeat("[", depth) + repeat("]", depth);
    return {replaced(text, *t, with),
            "'" + quoted(text, t->at, t->size) + "' became " + std::to_string(depth) + " nested " +
                (objects ? "objects" : "arrays")};
}

Mutant deepChildren(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    // Inside some object's "children" (or else any array): a chain of objects, each holding the next.
    std::vector<std::size_t> lists;
    for (std::size_t at = text.find("\"children\""); at != std::string::npos; at = text.find("\"children\"", at + 1)) {
        // Searches the raw text, taking the first bracket after the key, wherever that is. Two
        // keys can lead to the same bracket, which then is chosen more often.
        const std::size_t open = text.find('[', at);
        if (open != std::string::npos) lists.push_back(open);
    }
    if (lists.empty()) {
        for (const Token& x : tokens) {
            // Only a Punct token can begin with a bracket, so brackets inside strings are passed
            // over here.
            if (text[x.at] == '[') lists.push_back(x.at);
        }
    }
    if (lists.empty()) return deepNesting(text, tokens, random);
    const std::size_t open = lists[below(random, lists.size())];
    constexpr std::array<std::size_t, 5> kDepths = {10, 100, 127, 130, 20000};
    const std::size_t depth = pick(random, kDepths);
    // Depth 2 gives {"name": "D", "children": [{"name": "D", "children": []}]}, with the innermost
    // list empty.
    const std::string chain = repeat("{\"name\": \"D\", \"children\": [", depth) + repeat("]}", depth);
    const std::size_t next = text.find_first_not_of(" \n\t\r", open + 1);
    // The chain goes in front of what the list already holds, and needs a comma only if there is
    // something: [] becomes [chain], [1] becomes [chain, 1].
    const bool empty = next != std::string::npos && text[next] == ']';
    return {text.substr(0, open + 1) + chain + (empty ? "" : ", ") + text.substr(open + 1),
            std::to_string(depth) + " nested children"};
}

Mutant longString(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    const Token* t = pickToken(tokens, random, [](const Token& x) { return x.kind == Token::Kind::String; });
    if (!t) return swapValueType(text, tokens, random);
    constexpr std::array<std::size_t, 3> kLengths = {1000, 100000, 1000000};
    const std::size_t length = pick(random, kLengths);
    constexpr std::array<const char*, 4> kFill = {"a", "/", "\\u0000", "\\\""};
    const std::string fill = pick(random, kFill);
    // Only whole repeats are used, so an escape is never cut in half and the string stays closed.
    // The six-byte escape at length 1000 is repeated 166 times, making 996 bytes.
    return {replaced(text, *t, "\"" + repeat(fill, length / fill.size()) + "\""),
            "'" + quoted(text, t->at, t->size) + "' became a string of " + std::to_string(length) + " bytes"};
}

Mutant hostilePath(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    // Most often a string that is a path already, so that it lands where a path is read.
    const bool pathsOnly = below(random, 4) != 0;
    const Token* t = pickToken(tokens, random, [&](const Token& x) {
        return x.kind == Token::Kind::String &&
               (!pathsOnly || std::string_view(text).substr(x.at, x.size).find(".json") != std::string_view::npos);
    });
    // In a file without a .json string, any string will do.
    if (!t) t = pickToken(tokens, random, [](const Token& x) { return x.kind == Token::Kind::String; });
    if (!t) return swapValueType(text, tokens, random);
    // The entries go between the quotes unescaped, so they must already be written as JSON: the
    // doubled backslashes in the array leave a pair in the text, which JSON reads as one.
    const std::string with = std::string("\"") + pick(random, kPaths) + "\"";
    return {replaced(text, *t, with), "'" + quoted(text, t->at, t->size) + "' became " + with};
}

Mutant unknownField(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    const Token* t = pickToken(tokens, random, [&](const Token& x) { return text[x.at] == '{'; });
    if (!t) return flipBytes(text, random);
    // Each entry ends in a comma because the object's old first field follows it. In an empty
    // object that comma is left trailing.
    constexpr std::array<const char*, 4> kKeys = {"\"bogus\": 1, ", "\"positon\": [0, 0, 0], ",
                                                  "\"type\": \"Nothing\", ", "\"name\": \"Twice\", "};
    const std::string with = pick(random, kKeys);
    return {text.substr(0, t->at + 1) + with + text.substr(t->at + 1), "added " + with};
}

// Another string of the same file in place of one: a type name, object path or state moved around.
Mutant swapStrings(const std::string& text, const std::vector<Token>& tokens, Random& random) {
    const auto strings = [](const Token& x) { return x.kind == Token::Kind::String; };
    // Two separate draws, so both may land on the same string and leave the text as it was. Only
    // the first one's place changes; the second is copied from.
    const Token* a = pickToken(tokens, random, strings);
    const Token* b = pickToken(tokens, random, strings);
    if (!a || !b) return swapValueType(text, tokens, random);
    return {replaced(text, *a, text.substr(b->at, b->size)),
            "'" + quoted(text, a->at, a->size) + "' became '" + quoted(text, b->at, b->size) + "'"};
}

}  // namespace

// Every branch moves i forward by at least one byte, so the loop ends on any input, however
// broken.
std::vector<Token> tokenize(const std::string& text) {
    std::vector<Token> out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '"') {
            std::size_t j = i + 1;
            while (j < n && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            // A backslash skips the byte after it, so an escaped quote does not end the string. In
            // an unclosed string j can pass the end, and this brings the token back inside the
            // text.
            j = std::min(j + 1, n);
            out.push_back({Token::Kind::String, i, j - i});
            i = j;
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t j = i + 1;
            // Looser than JSON: 1-2 or a lone minus is one Number, so already damaged numbers can
            // still be picked and replaced whole.
            const auto inNumber = [](char x) {
                return std::isdigit(static_cast<unsigned char>(x)) ||
                       std::string_view(".eE+-").find(x) != std::string_view::npos;
            };
            while (j < n && inNumber(text[j])) ++j;
            out.push_back({Token::Kind::Number, i, j - i});
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t j = i + 1;
            while (j < n && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
            out.push_back({Token::Kind::Word, i, j - i});
            i = j;
        } else {
            out.push_back({Token::Kind::Punct, i, 1});
            ++i;
        }
    }
    return out;
}

Mutant mutate(const std::string& text, std::mt19937_64& random) {
    // Splitting the text draws nothing from the generator, so the roll below is the first draw.
    const std::vector<Token> tokens = tokenize(text);
    // Weighted toward the mutations that leave a file loadable, so that play sees odd values too.
    switch (below(random, 16)) {
        case 0:
            return flipBytes(text, random);
        case 1:
            return truncate(text, random);
        case 2:
            return deleteToken(text, tokens, random);
        case 3:
            return duplicateToken(text, tokens, random);
        // Two labels give a mutation 2 chances in 16 instead of 1.
        case 4:
        case 5:
            return swapValueType(text, tokens, random);
        case 6:
        case 7:
            return hostileNumber(text, tokens, random);
        case 8:
        case 9:
            return tweakNumber(text, tokens, random);
        case 10:
            return deepNesting(text, tokens, random);
        case 11:
            return deepChildren(text, tokens, random);
        case 12:
            return longString(text, tokens, random);
        case 13:
            return hostilePath(text, tokens, random);
        case 14:
            return unknownField(text, tokens, random);
        // Reached only by 15. Another mutation needs a larger range in the roll, which changes the
        // mutants of every seed.
        default:
            return swapStrings(text, tokens, random);
    }
}

}  // namespace loading_test
