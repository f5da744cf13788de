#include "sim/LockScreenState.h"

#include "platform/render/JsonWriter.h"
#include "platform/runtime/Association.h"

using namespace platform;

namespace sim {

namespace {

void colour(JsonWriter& json, const char* name, const Ref<Color>& value)
{
    json.key(name);
    double red, green, blue, alpha;
    if (!value || !value->getRGBA(red, green, blue, alpha)) {
        json.null();
        return;
    }
    json.numbers({ red, green, blue, alpha });
}

void flag(JsonWriter& json, const char* name, bool value)
{
    json.key(name);
    json.boolean(value);
}

void text(JsonWriter& json, const char* name, const Id& value)
{
    json.key(name);
    if (auto words = stringValue(value))
        json.string(*words);
    else
        json.null();
}

}

std::string lockScreenStateJson(const tessaline::LibraryInterface& library)
{
    JsonWriter json;
    json.beginObject();
    json.key("currentArtwork");
    if (const Ref<Image>& artwork = *library.currentArtwork) {
        json.beginObject();
        json.key("size");
        json.numbers({ artwork->size().width, artwork->size().height });
        json.key("scale");
        json.number(artwork->scale());
        Id identifier = objc_getAssociatedObject(*library.IDNumberObject, artwork->identity());
        text(json, "trackIdentifier", identifier);
        json.endObject();
    } else {
        json.null();
    }
    colour(json, "pCol", *library.pCol);
    colour(json, "sCol", *library.sCol);
    colour(json, "bCol", *library.bCol);
    flag(json, "lockScreenActive", *library.lockScreenActive);
    flag(json, "isConvergence", *library.isConvergence);
    flag(json, "convergenceConfigured", *library.convergenceConfigured);
    flag(json, "artworkChangedForSameTrack", *library.artworkChangedForSameTrack);
    json.key("lsClockOrigY");
    json.number(*library.lsClockOrigY);
    text(json, "selectedThemeName", *library.selectedThemeName);
    flag(json, "activeTLLockScreenView", static_cast<bool>(*library.activeTLLockScreenView));
    flag(json, "backgroundArtworkView", static_cast<bool>(*library.backgroundArtworkView));
    flag(json, "backgroundArtworkDarkenView", static_cast<bool>(*library.backgroundArtworkDarkenView));
    flag(json, "backgroundColourView", static_cast<bool>(*library.backgroundColourView));
    json.endObject();
    return json.text() + "\n";
}

ViewTreeDump::Names lockScreenViewNames(const tessaline::LibraryInterface& library)
{
    ViewTreeDump::Names names;
    auto name = [&names](const View* view, const char* global) {
        if (view)
            names[view] = global;
    };
    name(library.activeLockScreenView->get(), "activeLockScreenView");
    name(library.activeTLLockScreenView->get(), "activeTLLockScreenView");
    name(library.backgroundArtworkView->get(), "backgroundArtworkView");
    name(library.backgroundArtworkDarkenView->get(), "backgroundArtworkDarkenView");
    name(library.backgroundColourView->get(), "backgroundColourView");
    name(library.lsScrubThumbView->get(), "lsScrubThumbView");
    return names;
}

}
