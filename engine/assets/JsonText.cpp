#include "engine/assets/JsonText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/assets/AssetError.h"

namespace engine::jsontext {

using nlohmann::json;

namespace {

// A walk over the text that sees brackets and number tokens outside strings and comments, keeping
// the line and column (both from 1, in bytes) of each. It only has to be right on text the JSON
// parser accepts; on anything else the parser gives its own error afterwards.
struct Cursor {
    int line = 1;
    int column = 1;
};

template <class OnBracket, class OnNumber>
void walkTokens(const std::string& text, OnBracket onBracket, OnNumber onNumber) {
    Cursor at;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto advance = [&](std::size_t count) {
        for (std::size_t k = 0; k < count && i < n; ++k, ++i) {
            if (text[i] == '\n') {
                ++at.line;
                at.column = 1;
            } else {
                ++at.column;
            }
        }
    };
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            advance(1);
            while (i < n && text[i] != '"') advance(text[i] == '\\' ? 2 : 1);
            advance(1);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') advance(1);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            advance(2);
            while (i < n && !(text[i] == '*' && i + 1 < n && text[i + 1] == '/')) advance(1);
            advance(2);
        } else if (c == '[' || c == '{' || c == ']' || c == '}') {
            if (!onBracket(c == '[' || c == '{', at)) return;
            advance(1);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = i;
            const Cursor from = at;
            while (i < n && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-' || text[i] == '+' ||
                             text[i] == '.' || text[i] == 'e' || text[i] == 'E')) {
                advance(1);
            }
            if (!onNumber(text.substr(start, i - start), from)) return;
        } else {
            advance(1);
        }
    }
}

[[noreturn]] void fail(const std::string& file, const Cursor& at, const std::string& detail) {
    AssetError::Where where{file};
    where.line = at.line;
    where.column = at.column;
    throw AssetError(where, detail);
}

void checkDepth(const std::string& text, const std::string& file) {
    int depth = 0;
    walkTokens(
        text,
        [&](bool opens, const Cursor& at) {
            depth += opens ? 1 : -1;
            if (depth > kMaxDepth) {
                fail(file, at, "nested deeper than " + std::to_string(kMaxDepth) + " levels of [ ] and { }");
            }
            return true;
        },
        [](const std::string&, const Cursor&) { return true; });
}

// The JSON library reports a number too large for a double without saying where it is.
[[noreturn]] void failOnHugeNumber(const std::string& text, const std::string& file, const std::string& message) {
    walkTokens(
        text, [](bool, const Cursor&) { return true; },
        [&](const std::string& token, const Cursor& at) {
            const double value = std::strtod(token.c_str(), nullptr);
            if (!std::isfinite(value)) {
                const std::string shown = token.size() > 40 ? token.substr(0, 37) + "..." : token;
                fail(file, at, "number too large: " + shown);
            }
            return true;
        });
    throw AssetError({file}, "JSON number out of range: " + message);
}

// Reads the whole number at the front of `text` and steps past it; false when there is none.
bool takeNumber(std::string_view& text, int& out) {
    std::size_t used = 0;
    long long value = 0;
    while (used < text.size() && used < 9 && std::isdigit(static_cast<unsigned char>(text[used]))) {
        value = value * 10 + (text[used] - '0');
        ++used;
    }
    if (used == 0) return false;
    out = static_cast<int>(value);
    text.remove_prefix(used);
    return true;
}

// The library words a syntax error as "... parse error at line 3, column 17: <what went wrong>".
// Picked apart by hand: the message quotes the text it last read, which may be enormous, and a
// regular expression over it can run out of stack.
AssetError syntaxError(const std::string& message, const std::string& file) {
    AssetError::Where where{file};
    std::string_view detail = message;
    const std::size_t at = detail.find(" at line ");
    if (at != std::string_view::npos) {
        std::string_view rest = detail.substr(at + 9);
        int line = 0;
        int column = 0;
        constexpr std::string_view kColumn = ", column ";
        if (takeNumber(rest, line) && rest.starts_with(kColumn)) {
            rest.remove_prefix(kColumn.size());
            if (takeNumber(rest, column) && rest.starts_with(": ")) {
                where.line = line;
                where.column = column;
                detail = rest.substr(2);
            }
        }
    }
    constexpr std::size_t kLongest = 240;
    std::string text(detail.substr(0, kLongest));
    if (detail.size() > kLongest) text += "...";
    return AssetError(where, "JSON syntax error: " + text);
}

}  // namespace

json parse(const std::string& text, const std::string& file) {
    checkDepth(text, file);
    try {
        return json::parse(text, nullptr, true, true);
    } catch (const json::parse_error& e) {
        throw syntaxError(e.what(), file);
    } catch (const json::out_of_range& e) {
        failOnHugeNumber(text, file, e.what());
    } catch (const json::exception& e) {
        throw AssetError({file}, std::string("JSON error: ") + e.what());
    }
}

}  // namespace engine::jsontext
