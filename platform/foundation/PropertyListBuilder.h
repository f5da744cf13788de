#pragma once

#include "platform/foundation/PropertyList.h"

#include <string>
#include <vector>

namespace platform::PropertyList {

// Assembles the values that the XML and binary readers find, in document
// order, on a stack of its own (the input never drives a recursion), and
// keeps the count of everything against the limits. Every step answers
// false once the input is past a limit or malformed; the reader then stops.
class ValueBuilder {
public:
    // With a taker, the top level must be a dictionary, and its entries go to
    // the taker as they complete instead of into a value, each of at most
    // `objectsPerEntry` objects.
    ValueBuilder(const Limits&, size_t fileLength, const EntryTaker* taker = nullptr, size_t objectsPerEntry = 0);

    bool beginArray();
    bool beginDictionary();
    // The key of the next value, in an open dictionary.
    bool key(std::string);
    // A string, number, data or date.
    bool leaf(Id);
    // Closes the innermost container.
    bool end(bool dictionary);
    // Text or data about to be copied out of the file.
    bool willCopy(size_t bytes);

    // What the next value needs first: a key (inside a dictionary), or a value.
    bool wantsKey() const;
    size_t depth() const { return m_frames.size(); }
    // Whether the top-level value is whole.
    bool isComplete() const { return m_complete; }
    // The top-level value once complete (nil with a taker).
    Id take() { return std::move(m_result); }
    // Why the last step was refused; empty when none was.
    const std::string& refusal() const { return m_refusal; }

private:
    struct Frame {
        bool dictionary;
        bool hasKey = false;
        std::string key;
        std::vector<Id> items;
        Dictionary::Entries entries;
        size_t objectsAtStart;
    };

    bool refuse(std::string reason);
    bool begin(bool dictionary);
    bool count();
    bool place(Id value, size_t objects);

    const Limits m_limits;
    size_t m_copiedBytesLimit;
    const EntryTaker* m_taker;
    size_t m_objectsPerEntry;
    std::vector<Frame> m_frames;
    size_t m_objects = 0;
    // Where the entry being read began, with a taker.
    size_t m_entryStart = 0;
    size_t m_copiedBytes = 0;
    bool m_complete = false;
    Id m_result;
    std::string m_refusal;
};

}
