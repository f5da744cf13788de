#pragma once

#include "library/startup/LibraryInterface.h"
#include "platform/render/JsonWriter.h"
#include "platform/render/ViewTreeDump.h"

#include <initializer_list>
#include <utility>

#include <string>

// The library's globals as a verb shows them: the members of its --state
// file and the names of the views in its --tree file.
namespace sim {

// The writer of a verb's --state file: one object whose members are the
// library's globals as it holds them, each under the global's own name, in
// the order written.
class StateJson {
public:
    explicit StateJson(const tessaline::LibraryInterface&);

    // {"size": [w, h], "scale": s, "trackIdentifier": the text the library's
    // identifier carrier holds for it, or null}, or null.
    void artwork(const char* name, const platform::Ref<platform::Image>&);
    // [r, g, b, a], or null.
    void colour(const char* name, const platform::Ref<platform::Color>&);
    void flag(const char* name, bool);
    void number(const char* name, double);
    // A string global's text, or null.
    void text(const char* name, const platform::Id&);
    // The object's identity, a number that no other object of the process
    // ever has, or null: two dumps of one process tell whether a global
    // still holds the same object.
    void identity(const char* name, const platform::Object*);

    // The file's text.
    std::string finish();

private:
    const tessaline::LibraryInterface& m_library;
    platform::JsonWriter m_json;
};

// The tree dump's names for the views the library holds in globals: each
// (global's name, view) whose view exists.
platform::ViewTreeDump::Names globalViewNames(std::initializer_list<std::pair<const char*, const platform::View*>>);

}
