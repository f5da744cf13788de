/*
 * Turns a flat sequence of begin, key, leaf and end calls into nested arrays and dictionaries,
 * with one frame per open container instead of recursion. Each object is counted against the
 * limits before it is stored; place then hands a finished value to the innermost frame, or makes
 * it the result when no frame is open. With a taker, the entries of the outermost dictionary are
 * handed over one by one and no result is kept. A refusal is only recorded and answered with
 * false, so the caller has to stop there.
 */
#include "platform/foundation/PropertyListBuilder.h"

#include "platform/foundation/Array.h"

namespace platform::PropertyList {

ValueBuilder::ValueBuilder(const Limits& limits, size_t fileLength, const EntryTaker* taker, size_t objectsPerEntry)
    : m_limits(limits)
    , m_copiedBytesLimit(2 * fileLength + copiedBytesAllowance)
    , m_taker(taker)
    , m_objectsPerEntry(objectsPerEntry)
{
    // Never reallocated, so a frame's containers stay where they are.
    m_frames.reserve(std::min(limits.depth, maximumDepth));
}

bool ValueBuilder::refuse(std::string reason)
{
    m_refusal = std::move(reason);
    return false;
}

bool ValueBuilder::count()
{
    ++m_objects;
    // Inside an entry means that the top dictionary holds a pending key or that a deeper container
    // is open. The next top-level key meets neither condition, so it is not measured against the
    // entry before it.
    if (m_taker && !m_frames.empty() && m_frames.size() + m_frames[0].hasKey > 1 && m_objects - m_entryStart > m_objectsPerEntry)
        return refuse("an entry of more than " + std::to_string(m_objectsPerEntry) + " objects");
    return m_objects <= m_limits.objects || refuse("more than " + std::to_string(m_limits.objects) + " objects");
}

bool ValueBuilder::willCopy(size_t bytes)
{
    m_copiedBytes += bytes;
    return m_copiedBytes <= m_copiedBytesLimit || refuse("more than " + std::to_string(m_copiedBytesLimit) + " bytes of text and data");
}

bool ValueBuilder::wantsKey() const
{
    return !m_frames.empty() && m_frames.back().dictionary && !m_frames.back().hasKey;
}

bool ValueBuilder::begin(bool dictionary)
{
    if (m_complete)
        return refuse("a value after the whole property list");
    if (wantsKey())
        return refuse("a value where a key belongs");
    if (m_frames.size() >= std::min(m_limits.depth, maximumDepth))
        return refuse("nested deeper than " + std::to_string(std::min(m_limits.depth, maximumDepth)) + " levels");
    if (!count())
        return false;
    if (m_taker && m_frames.empty() && !dictionary)
        return refuse("the top level is not a dictionary");
    // The count already includes this container, so one is taken off: an array that is the 5th
    // object stores 4, and after two strings end finds 7 - 4 = 3 objects.
    m_frames.push_back(Frame { dictionary, false, {}, {}, {}, m_objects - 1 });
    return true;
}

bool ValueBuilder::beginArray()
{
    return begin(false);
}

bool ValueBuilder::beginDictionary()
{
    return begin(true);
}

bool ValueBuilder::key(std::string text)
{
    if (!wantsKey())
        return refuse("a key where a value belongs");
    if (!count() || !willCopy(text.size()))
        return false;
    Frame& frame = m_frames.back();
    frame.key = std::move(text);
    frame.hasKey = true;
    // Set after the key was counted, so an entry's allowance covers its value alone.
    if (m_frames.size() == 1)
        m_entryStart = m_objects;
    return true;
}

bool ValueBuilder::leaf(Id value)
{
    if (m_complete)
        return refuse("a value after the whole property list");
    if (wantsKey())
        return refuse("a value where a key belongs");
    if (!count())
        return false;
    if (m_taker && m_frames.empty())
        return refuse("the top level is not a dictionary");
    return place(std::move(value), 1);
}

bool ValueBuilder::place(Id value, size_t objects)
{
    if (m_frames.empty()) {
        m_result = std::move(value);
        m_complete = true;
        return true;
    }
    Frame& frame = m_frames.back();
    if (!frame.dictionary) {
        frame.items.push_back(std::move(value));
        return true;
    }
    frame.hasKey = false;
    if (m_taker && m_frames.size() == 1)
        return (*m_taker)(std::move(frame.key), std::move(value), objects) || refuse("the reader was stopped");
    // A repeated key keeps its last value here, while a taker is given both.
    frame.entries.insert_or_assign(std::move(frame.key), std::move(value));
    frame.key.clear();
    return true;
}

bool ValueBuilder::end(bool dictionary)
{
    if (m_frames.empty() || m_frames.back().dictionary != dictionary)
        return refuse(dictionary ? "a dictionary's end where none is open" : "an array's end where none is open");
    if (m_frames.back().hasKey)
        return refuse("a key without its value");
    // Taken off the stack before place runs, so that place finds the parent as the innermost
    // frame.
    Frame frame = std::move(m_frames.back());
    m_frames.pop_back();
    size_t objects = m_objects - frame.objectsAtStart;
    if (m_taker && m_frames.empty()) {
        m_complete = true;
        return true;
    }
    Id value = dictionary ? Id(Dictionary::make(std::move(frame.entries))) : Id(Array::make(std::move(frame.items)));
    return place(std::move(value), objects);
}

}
