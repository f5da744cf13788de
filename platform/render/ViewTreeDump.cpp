#include "platform/render/ViewTreeDump.h"

#include "platform/render/JsonWriter.h"
#include "platform/runtime/Class.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace platform::ViewTreeDump {

namespace {

void writeColor(JsonWriter& json, const Ref<Color>& color)
{
    double red, green, blue, alpha;
    if (!color) {
        json.null();
    } else if (!color->getRGBA(red, green, blue, alpha)) {
        json.string("pattern");
    } else {
        auto byte = [](double component) { return unsigned(std::lround(std::clamp(std::isfinite(component) ? component : 0.0, 0.0, 1.0) * 255)); };
        char hex[10];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", byte(red), byte(green), byte(blue), byte(alpha));
        json.string(hex);
    }
}

void writeRect(JsonWriter& json, Rect rect)
{
    json.numbers({ rect.x(), rect.y(), rect.width(), rect.height() });
}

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
    json.endObject();
}

void writeLayer(JsonWriter& json, const Layer& layer)
{
    json.beginObject(JsonWriter::Layout::Inline);
    json.key("cornerRadius");
    json.number(layer.cornerRadius());
    json.key("mask");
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

void writeView(JsonWriter& json, const View& view)
{
    json.beginObject();
    json.key("class");
    json.string(view.isa() ? view.isa()->name() : std::string());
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
    json.key("layer");
    writeLayer(json, view.layer());
    json.key("subviews");
    json.beginArray();
    for (auto& subview : view.subviews())
        writeView(json, *subview);
    json.endArray();
    json.endObject();
}

}

std::string json(View& view)
{
    auto protect = Ref<View>::retain(&view);
    view.layoutIfNeeded();
    JsonWriter json;
    writeView(json, view);
    return json.text() + "\n";
}

bool write(View& view, const std::filesystem::path& path)
{
    std::string text = json(view);
    std::ofstream file(path, std::ios::trunc);
    file << text;
    return bool(file.flush());
}

}
