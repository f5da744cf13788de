#pragma once

#include "platform/runtime/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes the XML form laid out as other writers of property lists lay it
// out: the XML declaration and document type, one element a line, a tab per
// level, empty containers as <array/> and <dict/>, data as one line of
// base64, reals in their shortest form that reads back exactly, dates to the
// whole second (earlier, for a fraction). Keys are written in the order they
// are given; a dictionary value gives them sorted.
//
// A step the form cannot carry fails the whole document: text that
// PropertyListText::isValid refuses, a date outside years 1 to 9999, nil or a
// value of no property-list type, nesting deeper than
// PropertyList::maximumDepth (which also stops a value that contains itself),
// a key where a value belongs or the other way round.
class PropertyListWriter {
public:
    PropertyListWriter();

    void beginDictionary();
    void beginArray();
    void end();
    void key(std::string_view);
    void string(std::string_view);
    // Any value; containers with everything in them.
    void value(const Id&);

    // The document once its one top-level value is whole; nullopt after a
    // failed step.
    std::optional<std::string> finish();

private:
    struct Open {
        bool dictionary;
        bool empty;
    };

    bool beginValue();
    void begin(bool dictionary);
    void indent();
    void escaped(std::string_view);
    void leaf(std::string_view tag, std::string_view text);

    std::string m_out;
    std::vector<Open> m_open;
    bool m_keyWritten = false;
    bool m_complete = false;
    bool m_failed = false;
};

}
