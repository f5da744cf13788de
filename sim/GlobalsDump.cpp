/*
 * Writes named values as members of one JSON object, and maps views to the names of the globals
 * holding them. The constructor opens the object and finish closes it, so member calls go between
 * the two and finish is called once. Each member call writes a key and then one value, null where
 * there is nothing to show, which keeps the JSON well formed.
 */
#include "sim/GlobalsDump.h"

using namespace platform;

namespace sim {

StateJson::StateJson(const tessaline::LibraryInterface& library)
    : m_library(library)
{
    m_json.beginObject();
}

void StateJson::artwork(const char* name, const Ref<Image>& artwork)
{
    m_json.key(name);
    if (!artwork) {
        m_json.null();
        return;
    }
    m_json.beginObject();
    m_json.key("size");
    m_json.numbers({ artwork->size().width, artwork->size().height });
    m_json.key("scale");
    m_json.number(artwork->scale());
    // This lands inside the artwork's own object, which is still open.
    text("trackIdentifier", m_library.trackIdentifierForImage(Id(artwork)));
    m_json.endObject();
}

void StateJson::colour(const char* name, const Ref<Color>& value)
{
    m_json.key(name);
    double red, green, blue, alpha;
    // A colour that cannot give its RGBA components also becomes null.
    if (!value || !value->getRGBA(red, green, blue, alpha)) {
        m_json.null();
        return;
    }
    m_json.numbers({ red, green, blue, alpha });
}

void StateJson::flag(const char* name, bool value)
{
    m_json.key(name);
    m_json.boolean(value);
}

void StateJson::number(const char* name, double value)
{
    m_json.key(name);
    m_json.number(value);
}

void StateJson::text(const char* name, const Id& value)
{
    m_json.key(name);
    if (auto words = stringValue(value))
        m_json.string(*words);
    else
        m_json.null();
}

void StateJson::identity(const char* name, const Object* object)
{
    m_json.key(name);
    // A double holds integers exactly up to 2^53.
    if (object)
        m_json.number(double(object->identity()));
    else
        m_json.null();
}

std::string StateJson::finish()
{
    m_json.endObject();
    return m_json.text() + "\n";
}

ViewTreeDump::Names globalViewNames(std::initializer_list<std::pair<const char*, const View*>> globals)
{
    ViewTreeDump::Names names;
    for (auto& [name, view] : globals) {
        if (view)
            names[view] = name;
    }
    return names;
}

}
