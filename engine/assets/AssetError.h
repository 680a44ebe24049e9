#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

// A scene, template or build-list file that cannot be used. what() is one complete message:
//   "scenes/level.json: object 'Yard/Gate1', component Spawner, field 'interval': expected a number, got \"abc\""
// Parts that do not apply are left out; JSON syntax errors put line:column after the file. Parts
// longer than a couple of hundred characters are cut short in the message (not in the accessors).
class AssetError : public std::runtime_error {
public:
    // Where in the assets the problem is; empty parts do not apply.
    struct Where {
        Where(std::string file = {}, std::string objectPath = {}, std::string component = {}, std::string field = {})
            : file(std::move(file)),
              objectPath(std::move(objectPath)),
              component(std::move(component)),
              field(std::move(field)) {}

        std::string file;        // asset path of the file, e.g. "scenes/level.json"
        std::string objectPath;  // "Yard/Gate1", from the top of that file
        std::string component;   // component type name
        std::string field;       // field or key, "spawns[2].weight" for nested ones
        int line = 0;            // 1-based line of a JSON syntax error
        int column = 0;          // 1-based column of a JSON syntax error
    };

    // An error at `where`; `detail` says what is wrong, with the offending value.
    AssetError(Where where, std::string detail);
    // The same fault seen from the file that names the faulty one: what() ends with
    // " (<what> named by <referrer's place>)", so both files are in the message.
    AssetError referredFrom(const Where& referrer, const std::string& what) const;

    const std::string& file() const { return where_.file; }              // asset path, or ""
    const std::string& objectPath() const { return where_.objectPath; }  // object path, or ""
    const std::string& component() const { return where_.component; }    // component type, or ""
    const std::string& field() const { return where_.field; }            // field name, or ""
    int line() const { return where_.line; }                             // 0 unless a syntax error
    int column() const { return where_.column; }                         // 0 unless a syntax error
    const std::string& detail() const { return detail_; }                // the message without the place
    const Where& where() const { return where_; }                        // every part of the place
    // "scenes/level.json: object 'Gate', component StateMachine, field 'graph'" when the fault was
    // reached through that reference, else "".
    const std::string& referrer() const { return referrer_; }

private:
    AssetError(Where where, std::string detail, std::string referrer, const std::string& what);

    Where where_;
    std::string detail_;
    std::string referrer_;
};

}  // namespace engine
