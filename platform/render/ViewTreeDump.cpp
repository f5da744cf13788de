/*
 * Turns a view tree, or the whole screen, into JSON text and can write that text to a file. A dump
 * first lays its trees out, then builds one map from views to role names, then walks the trees
 * recursively and writes each view's keys in a fixed order. The map has to come after layout and
 * before the walk, which only looks names up. The small writers share one JsonWriter: some write
 * the value for a key their caller has just written, others add whole keys to the object their
 * caller has open.
 */
#include "platform/render/ViewTreeDump.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/String.h"
#include "platform/render/JsonWriter.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace platform::ViewTreeDump {

namespace {

using RoleMap = std::unordered_map<const View*, std::string>;

std::string hexColor(double red, double green, double blue, double alpha)
{
    // A NaN or an infinity counts as 0 and other values are clamped to 0 to 1, so each component
    // fits two hex digits. For example, 0.5 gives 127.5, which rounds to 128 and is written "80".
    auto byte = [](double component) { return unsigned(std::lround(std::clamp(std::isfinite(component) ? component : 0.0, 0.0, 1.0) * 255)); };
    // Room for "#", eight digits and the terminating zero.
    char hex[10];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", byte(red), byte(green), byte(blue), byte(alpha));
    return hex;
}

void writeColor(JsonWriter& json, const Ref<Color>& color)
{
    // These are uninitialised until getRGBA answers true, so only the last branch may read them.
    // The null test comes first because the second branch calls through the colour.
    double red, green, blue, alpha;
    if (!color)
        json.null();
    else if (!color->getRGBA(red, green, blue, alpha))
        json.string("pattern");
    else
        json.string(hexColor(red, green, blue, alpha));
}

void writeRect(JsonWriter& json, Rect rect)
{
    json.numbers({ rect.x(), rect.y(), rect.width(), rect.height() });
}

// The mean un-premultiplied colour of the pixels that show at all.
void writeAverageColor(JsonWriter& json, const Image& image)
{
    // An image may have no bitmap; the count then stays 0 and the result is null.
    const Bitmap* bitmap = image.bitmap().get();
    double sums[4] = { 0, 0, 0, 0 };
    uint64_t counted = 0;
    if (bitmap) {
        for (uint32_t y = 0; y < bitmap->height(); ++y) {
            const uint8_t* pixel = bitmap->row(y);
            for (uint32_t x = 0; x < bitmap->width(); ++x, pixel += 4) {
                uint8_t alpha = pixel[3];
                // A clear pixel has no colour to recover, and dividing by its alpha would divide
                // by zero.
                if (!alpha)
                    continue;
                // The colour bytes are premultiplied, so dividing them by the pixel's alpha byte
                // gives a component from 0 to 1. A lone visible pixel of 64, 0, 0, 128 gives 0.5,
                // 0, 0 with an alpha of 128 / 255, written "#80000080".
                for (int channel = 0; channel < 3; ++channel)
                    sums[channel] += double(pixel[channel]) / alpha;
                sums[3] += alpha / 255.0;
                // Each counted pixel weighs the same however faint it is. The alpha is averaged
                // over the counted pixels too, so clear areas do not lower it.
                ++counted;
            }
        }
    }
    if (!counted) {
        json.null();
        return;
    }
    json.string(hexColor(sums[0] / counted, sums[1] / counted, sums[2] / counted, sums[3] / counted));
}

// Writes one complete value, so a key must come just before it. The average visits every pixel of
// the bitmap, so the cost of a dump grows with the size of its images.
void writeImage(JsonWriter& json, const Ref<Image>& image)
{
    if (!image) {
        json.null();
        return;
    }
    json.beginObject(JsonWriter::Layout::Inline);
    json.key("size");
    json.numbers({ image->size().width, image->size().height });
    json.key("scale");
    json.number(image->scale());
    json.key("averageColor");
    writeAverageColor(json, *image);
    json.endObject();
}

void writeLayer(JsonWriter& json, const Layer& layer)
{
    json.beginObject(JsonWriter::Layout::Inline);
    json.key("cornerRadius");
    json.number(layer.cornerRadius());
    json.key("mask");
    // The mask is described one level deep: a mask on the mask itself is not written.
    if (const Ref<Layer>& mask = layer.mask()) {
        json.beginObject();
        json.key("frame");
        writeRect(json, mask->frame());
        json.key("contentsSize");
        if (mask->contents())
            json.numbers({ mask->contents()->size().width, mask->contents()->size().height });
        else
            json.null();
        json.endObject();
    } else {
        json.null();
    }
    json.endObject();
}

// Adds its keys to the object that writeView has open instead of opening one, so they stand beside
// the view's own keys.
void writeSlider(JsonWriter& json, const Slider& slider)
{
    json.key("value");
    json.number(slider.value());
    json.key("minimumTrackImage");
    writeImage(json, slider.minimumTrackImageForState(ControlState::Normal));
    json.key("maximumTrackImage");
    writeImage(json, slider.maximumTrackImageForState(ControlState::Normal));
    json.key("thumbImage");
    writeImage(json, slider.thumbImageForState(ControlState::Normal));
    json.key("minimumValueImage");
    writeImage(json, slider.minimumValueImage());
    json.key("maximumValueImage");
    writeImage(json, slider.maximumValueImage());
    json.key("minimumTrackTintColor");
    writeColor(json, slider.minimumTrackTintColor());
    json.key("maximumTrackTintColor");
    writeColor(json, slider.maximumTrackTintColor());
}

void writeButtonImages(JsonWriter& json, const Button& button)
{
    json.key("images");
    json.beginObject();
    // Kept to tell a state's own image from the normal one it falls back to. A state that was
    // given the same image as the normal one is therefore left out as well.
    Ref<Image> normal = button.imageForState(ControlState::Normal);
    const std::pair<const char*, long> states[] = {
        { "normal", ControlState::Normal },
        { "highlighted", ControlState::Highlighted },
        { "disabled", ControlState::Disabled },
        { "selected", ControlState::Selected },
    };
    for (auto& [name, state] : states) {
        Ref<Image> image = button.imageForState(state);
        // A state without an image of its own shows the normal one.
        if (!image || (state != ControlState::Normal && image == normal))
            continue;
        json.key(name);
        writeImage(json, image);
    }
    json.endObject();
}

void writeGestures(JsonWriter& json, const View& view)
{
    json.key("gestures");
    // An empty list stays on one line; otherwise the recognisers are laid out in lines.
    json.beginArray(view.gestureRecognizers().empty() ? JsonWriter::Layout::Inline : JsonWriter::Layout::Lines);
    for (auto& recognizer : view.gestureRecognizers()) {
        json.beginObject(JsonWriter::Layout::Inline);
        json.key("class");
        json.string(recognizer->isa() ? recognizer->isa()->name() : std::string());
        json.key("numberOfTaps");
        if (auto* tap = dynamic_cast<const TapGestureRecognizer*>(recognizer.get()))
            json.number(double(tap->numberOfTapsRequired()));
        else
            json.null();
        json.key("action");
        // Only the first action is written, and the list has to be tested for being empty before
        // its front is read.
        auto actions = recognizer->actions();
        if (actions.empty())
            json.null();
        else
            json.string(actions.front());
        json.endObject();
    }
    json.endArray();
}

// The foreground colour of a text-attributes dictionary that the view
// answers for, when it answers that selector at all.
void writeAttributeColor(JsonWriter& json, const View& view, const char* selector, const char* key)
{
    // Sending a message takes an Id to a mutable object, hence the cast. The reference also holds
    // the view while the message runs.
    auto self = Id::retain(const_cast<View*>(&view));
    // The test comes before the key is written, so a view without the selector has no such key at
    // all. A view that answers it, but with no dictionary or no foreground colour, gets the key
    // with null.
    if (!respondsToSelector(self, selector))
        return;
    auto attributes = cast<Dictionary>(send<Id>(self, selector));
    json.key(key);
    writeColor(json, attributes ? cast<Color>(attributes->objectForKey(NSForegroundColorAttributeName)) : nullptr);
}

// Writes the view and, through recursion, its subviews as one nested object. The kind tests are
// separate ifs, not a chain, so a view that is of several kinds gets the keys of each. Keys appear
// in the order of the calls, which the header promises to readers, so a new key needs its place
// there too.
void writeView(JsonWriter& json, const View& view, const RoleMap& roles)
{
    json.beginObject();
    json.key("class");
    json.string(view.isa() ? view.isa()->name() : std::string());
    json.key("role");
    if (auto role = roles.find(&view); role != roles.end())
        json.string(role->second);
    else
        json.null();
    json.key("tag");
    json.number(double(view.tag()));
    json.key("frame");
    writeRect(json, view.frame());
    json.key("hidden");
    json.boolean(view.isHidden());
    json.key("alpha");
    json.number(view.alpha());
    json.key("autoresizingMask");
    json.number(double(view.autoresizingMask()));
    json.key("contentMode");
    json.number(double(view.contentMode()));
    json.key("clipsToBounds");
    json.boolean(view.clipsToBounds());
    json.key("backgroundColor");
    writeColor(json, view.backgroundColor());
    json.key("tintColor");
    writeColor(json, view.ownTintColor());
    if (auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        json.key("image");
        writeImage(json, imageView->image());
    }
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        json.key("text");
        json.string(label->text());
        json.key("textColor");
        // A label without a text colour is reported as black, not as null.
        writeColor(json, label->textColor() ? label->textColor() : Color::black());
    }
    if (auto* slider = dynamic_cast<const Slider*>(&view))
        writeSlider(json, *slider);
    if (auto* button = dynamic_cast<const Button*>(&view)) {
        json.key("title");
        Ref<String> title = button->titleForState(ControlState::Normal);
        json.string(title ? title->text() : std::string());
        writeButtonImages(json, *button);
    }
    if (auto* scrollView = dynamic_cast<const ScrollView*>(&view)) {
        json.key("contentOffset");
        json.numbers({ scrollView->contentOffset().x, scrollView->contentOffset().y });
        json.key("contentInset");
        EdgeInsets inset = scrollView->contentInset();
        json.numbers({ inset.top, inset.left, inset.bottom, inset.right });
    }
    if (auto* statusBar = dynamic_cast<const StatusBar*>(&view)) {
        json.key("foregroundColor");
        writeColor(json, statusBar->effectiveForegroundColor());
    }
    writeAttributeColor(json, view, "titleTextAttributes", "titleTextColor");
    writeAttributeColor(json, view, "detailTextAttributes", "detailTextColor");
    writeGestures(json, view);
    json.key("layer");
    writeLayer(json, view.layer());
    json.key("subviews");
    json.beginArray();
    for (auto& subview : view.subviews())
        writeView(json, *subview, roles);
    json.endArray();
    json.endObject();
}

// Appends the tree depth first, each parent before its subviews. rolesOf relies on this order to
// decide which holder names a view first.
void collectViews(const View& view, std::vector<const View*>& views)
{
    views.push_back(&view);
    for (auto& subview : view.subviews())
        collectViews(*subview, views);
}

// The name an instance variable gives the view it holds: the property's
// when the holder has a getter of that name.
std::string ivarRole(const Object& holder, const Ivar& ivar)
{
    // With a getter "dateView" on the class or a superclass, "_dateView" becomes "dateView";
    // without one it keeps the underscore. The length test keeps a bare "_" from becoming an empty
    // name.
    const std::string& name = ivar.name();
    if (name.size() > 1 && name[0] == '_' && holder.isa() && holder.isa()->findMethod(std::string_view(name).substr(1)))
        return name.substr(1);
    return name;
}

// Every view of the trees, named by the first holder found (trees in order,
// parents before children, a class's variables before its superclass's),
// then by the caller's names.
RoleMap rolesOf(const std::vector<const View*>& roots, const Names& names)
{
    std::vector<const View*> views;
    for (auto* root : roots)
        collectViews(*root, views);
    // Keyed by Object because an instance variable may hold an object of any kind. Looking its
    // address up answers both whether it is a view of these trees and which one; an empty variable
    // looks up null, which is not a key.
    std::unordered_map<const Object*, const View*> inTrees;
    for (auto* view : views)
        inTrees[view] = view;
    RoleMap roles;
    for (auto* holder : views) {
        // ownIvars lists one class's variables only, so the superclass chain is walked here, from
        // the runtime class upwards.
        for (const Class* cls = holder->isa(); cls; cls = cls->superclass()) {
            for (const Ivar* ivar : cls->ownIvars()) {
                Id value = holder->ivarValue(ivar->index());
                auto found = inTrees.find(value.get());
                if (found != inTrees.end())
                    roles.try_emplace(found->second, ivarRole(*holder, *ivar));
            }
        }
    }
    // Plain assignment, unlike try_emplace above, so a caller's name replaces one found in a
    // variable. A name for a view outside the trees stays in the map but is never written.
    for (auto& [view, name] : names)
        roles[view] = name;
    // This pass has to be last: the status bar overrides even the caller's name, while a
    // navigation bar takes its fixed name only if both earlier steps left it without one.
    for (auto* view : views) {
        if (dynamic_cast<const StatusBar*>(view))
            roles[view] = "statusBar";
        // A navigation controller keeps its bar outside any view's
        // variables; a bar of another holder keeps that holder's name.
        else if (dynamic_cast<const NavigationBar*>(view))
            roles.try_emplace(view, "navigationBar");
    }
    return roles;
}

Outcome<void> writeText(const std::string& text, const std::filesystem::path& path)
{
    return FileManager::writeHostFileAtomically(path, text.data(), text.size());
}

}

// Variables that are empty or hold something other than a view fail the cast and are skipped. When
// two variables hold the same view, the first one found names it, and a class's own variables come
// before its superclass's. The keys are bare pointers that keep no view alive, so use the result
// while the holder still has its views.
Names ivarNames(const Object& holder)
{
    Names names;
    for (const Class* cls = holder.isa(); cls; cls = cls->superclass()) {
        for (const Ivar* ivar : cls->ownIvars()) {
            if (auto* view = dynamic_cast<const View*>(holder.ivarValue(ivar->index()).get()))
                names.try_emplace(view, ivarRole(holder, *ivar));
        }
    }
    return names;
}

std::string json(View& view, const Names& names)
{
    // Keeps the view alive through layout and the walk, even if its other owners let go of it
    // meanwhile.
    auto protect = Ref<View>::retain(&view);
    // Layout may change frames and subviews, so it has to precede both the role map and the walk;
    // otherwise the two could see different trees.
    view.layoutIfNeeded();
    JsonWriter json;
    writeView(json, view, rolesOf({ &view }, names));
    return json.text() + "\n";
}

Outcome<void> write(View& view, const std::filesystem::path& path, const Names& names)
{
    return writeText(json(view, names), path);
}

std::string screenJson(const Names& names)
{
    auto application = Application::shared();
    // Holds references, not bare pointers, so that laying out one window cannot free another
    // before it is written. The pointers in roots below depend on this list staying in scope.
    std::vector<Ref<View>> layers;
    for (Window* window : application->windows()) {
        if (!window->isHidden())
            layers.push_back(Ref<View>::retain(window));
    }
    // The application may have no status bar, so null is tested before isHidden. It is added after
    // the windows because the order of this list is the order of the output.
    if (auto statusBar = application->statusBar(); statusBar && !statusBar->isHidden())
        layers.push_back(statusBar);
    std::vector<const View*> roots;
    for (auto& layer : layers) {
        layer->layoutIfNeeded();
        roots.push_back(layer.get());
    }
    // Made once for the roots together, and only after the last layout, so a view held by a
    // variable in another window's tree still finds its name.
    RoleMap roles = rolesOf(roots, names);
    auto screen = Screen::main();
    JsonWriter json;
    json.beginObject();
    json.key("screen");
    json.beginObject(JsonWriter::Layout::Inline);
    json.key("size");
    json.numbers({ screen->bounds().width(), screen->bounds().height() });
    json.key("scale");
    json.number(screen->scale());
    json.endObject();
    json.key("windows");
    json.beginArray();
    for (auto* root : roots)
        writeView(json, *root, roles);
    json.endArray();
    json.endObject();
    return json.text() + "\n";
}

Outcome<void> writeScreen(const std::filesystem::path& path, const Names& names)
{
    return writeText(screenJson(names), path);
}

}
