// HRColorMapView: the grid of hue and saturation tiles. Its image is drawn
// once, off the main thread, as soon as the map knows its size; brightness
// only changes the opacity of that image over black.
#include "prefs/colourpicker/PickerClasses.h"
#include "prefs/colourpicker/PickerRules.h"
#include "prefs/colourpicker/RoundCursor.h"

#include "platform/foundation/Number.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Control.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimation.h"

#include <memory>
#include <mutex>
#include <optional>

using namespace platform;
using namespace platform::MethodBinding;

namespace tessaline::prefs::picker {

namespace {

// Used by the initialisers and the class method that take no limit.
constexpr double defaultSaturationUpperLimit = 0.95;
constexpr double fadeInDuration = 0.2;

class ColorMapView;

// What the map shares with its building operation, which may outlive it:
// the size and settings taken when the map became able to build, and the
// map itself until it goes.
struct BuildState {
    // Guards the fields below and also the map's two layer members, which the operation writes off
    // the main thread.
    std::mutex lock;
    // Not owning: the map sets it in its constructor and clears it in its destructor, and null
    // tells the operation to stop.
    ColorMapView* map = nullptr;
    Size size;
    double tileSize = 0;
    double saturationUpperLimit = 0;
};

class ColorMapView final : public Control {
public:
    // Taking the lock makes the destructor wait while the operation is writing into the map. Once
    // the pointer is null, the operation and the block it posts find no map and leave it alone.
    ~ColorMapView() override
    {
        std::lock_guard guard(m_build->lock);
        m_build->map = nullptr;
    }

    // The set-up every initialiser runs.
    void initialise()
    {
        Id self = Id::retain(this);
        // The map stays transparent until showLayers fades it in, so the white background is not
        // seen before the tiles are there.
        setAlpha(0);
        m_didLayoutSubview = false;
        m_brightness = 0.5;
        setBackgroundColor(Color::white());
        Id cursor = send<Id>(objc_getClass("HRColorCursor"), "colorCursorWithPoint:", Point {});
        addSubview(cast<View>(cursor));
        setIvarNamed(self, "_colorCursor", cursor);
        addGestureRecognizer(TapGestureRecognizer::create(self, "handleTap:"));
        addGestureRecognizer(PanGestureRecognizer::create(self, "handlePan:"));

        auto queue = OperationQueue::create();
        // Suspended before the operation is added; otherwise it could run at once, with no size or
        // settings. It captures the shared build state and not the map, so a waiting queue does
        // not keep the map alive.
        queue->setSuspended(true);
        queue->addOperation([build = m_build] { createColorMapLayer(build); });
        setIvarNamed(self, "_initializeQueue", queue);
    }

    const Ref<Color>& color() const { return m_color; }
    // Moves the cursor to the colour's tile and sends no event. The map's brightness is separate
    // and has to be set through setBrightness.
    void setColor(Ref<Color> colour)
    {
        m_color = std::move(colour);
        updateColorCursor();
    }

    double brightness() const { return m_brightness; }
    void setBrightness(double brightness)
    {
        m_brightness = brightness;
        // Before the image exists the value is only stored, and showLayers applies it later. The
        // colour picked last keeps the brightness it was made with.
        if (auto layer = colorMapLayer())
            layer->setOpacity(brightness);
    }

    Id saturationUpperLimit() const { return m_saturationUpperLimit ? Id(Number::make(*m_saturationUpperLimit)) : Id(); }
    void setSaturationUpperLimit(const Id& limit)
    {
        // An empty limit clears the setting, and updateBuildQueue then holds the queue back.
        m_saturationUpperLimit = limit ? std::optional(doubleValue(limit)) : std::nullopt;
        updateBuildQueue();
    }

    Id tileSize() const { return m_tileSize ? Id(Number::make(*m_tileSize)) : Id(); }
    void setTileSize(const Id& size)
    {
        m_tileSize = size ? std::optional(doubleValue(size)) : std::nullopt;
        // The cursor's base position centres it on tile (0, 0).
        double offset = (RoundCursor::side - tile()) * -0.5;
        // Puts the cursor on the first tile whatever the colour is; updateColorCursor moves it to
        // the colour's tile at the next layout or colour change.
        if (auto cursor = colorCursor())
            cursor->setFrame({ offset, offset, cursor->frame().width(), cursor->frame().height() });
        updateBuildQueue();
    }

    // Returns a counted reference taken under the lock, because the operation may be storing the
    // layer on another thread at that moment.
    Ref<Layer> colorMapLayer() const
    {
        std::lock_guard guard(m_build->lock);
        return m_colorMapLayer;
    }
    Ref<Layer> colorMapBackgroundLayer() const
    {
        std::lock_guard guard(m_build->lock);
        return m_colorMapBackgroundLayer;
    }

    // The size of whole tiles only: a grid of 10 columns with tiles of 16 points is 160 wide.
    Size intrinsicContentSize() const
    {
        auto grid = picker::mapGrid(bounds().width(), bounds().height(), tile());
        return { tile() * double(grid.columns), tile() * double(grid.rows) };
    }

    void layoutSubviews() override
    {
        updateColorCursor();
        // The first layout is one of the conditions for building, so the flag must be set before
        // the queue is looked at again.
        m_didLayoutSubview = true;
        updateBuildQueue();
    }

    // Takes a point in the map's own coordinates. Where it gives no colour, nothing changes and no
    // event goes out. Otherwise the colour is stored and the cursor moved before the event, so
    // listeners find both up to date.
    void update(Point point)
    {
        Rect area = bounds();
        auto picked = picker::colourAtPoint(point.x, point.y, area.width(), area.height(), tile(), limit());
        if (!picked)
            return;
        // The grid supplies hue and saturation only; the brightness is the one the map was last
        // given.
        m_color = Color::hsba(picked->hue, picked->saturation, m_brightness, 1);
        updateColorCursor();
        sendActionsForControlEvents(ControlEvent::ValueChanged);
    }

    void handleTap(const Ref<GestureRecognizer>& tap)
    {
        if (tap && tap->state() == GestureRecognizer::State::Ended)
            update(tap->locationInView(this));
    }

    void handlePan(const Ref<GestureRecognizer>& pan)
    {
        PanStep step = pan ? panStep(*pan) : PanStep::Ignored;
        if (step == PanStep::Ignored)
            return;
        // When the touch is over, the last colour stays and only the cursor's editing state ends.
        bool touching = step == PanStep::Touching;
        if (touching)
            update(pan->locationInView(this));
        Id cursor = ivarNamed(Id::retain(this), "_colorCursor");
        if (respondsToSelector(cursor, "setEditing:"))
            send(cursor, "setEditing:", touching);
    }

    // Finds the tile for the stored hue and saturation and moves the cursor over it, keeping its
    // size. Called after each change of colour and on layout, since the grid depends on the
    // bounds.
    void updateColorCursor()
    {
        auto cursor = colorCursor();
        if (!cursor)
            return;
        HRHSVColor hsv = hsvOf(m_color);
        auto grid = picker::mapGrid(bounds().width(), bounds().height(), tile());
        auto offset = picker::cursorOffset(grid, { hsv.h, hsv.s }, tile(), limit());
        send(Id(cursor), "setColor:", Id(m_color));
        // Half the difference between tile and cursor, which centres one on the other: a cursor 28
        // wide on tiles of 16 would start 6 points to the left of its tile. The tile's own offset
        // is added to this.
        double base = (RoundCursor::side - tile()) * -0.5;
        cursor->setFrame({ base + offset.x, base + offset.y, cursor->frame().width(), cursor->frame().height() });
    }

    // Static and without access to a map, so the operation can use it while the map goes away. No
    // bitmap gives an empty result, which ends the build.
    static Id colorMapImage(Size size, double tileSize, double limit)
    {
        double scale = Screen::main()->scale();
        auto bitmap = picker::colourMapImage(size.width, size.height, tileSize, limit, scale);
        return bitmap ? Id(Image::withBitmap(std::move(bitmap), scale)) : Id();
    }

    // Plain black, so made straight as opaque pixels: drawn through a
    // context it would cost more than the tiles themselves.
    static Id backgroundImage(Size size, double tileSize)
    {
        double scale = Screen::main()->scale();
        auto bitmap = picker::colourMapBackground(size.width, size.height, tileSize, scale);
        return bitmap ? Id(Image::withBitmap(std::move(bitmap), scale)) : Id();
    }

private:
    friend class platform::Construction;
    ColorMapView()
        : m_build(std::make_shared<BuildState>())
    {
        // Set here so that the build state already knows its map when initialise adds the
        // operation.
        m_build->map = this;
    }

    // An unset size or limit counts as 0 in the calculations; canBuild looks at the optionals
    // themselves and so can tell unset from 0.
    double tile() const { return m_tileSize.value_or(0); }
    double limit() const { return m_saturationUpperLimit.value_or(0); }

    Ref<View> colorCursor() const { return cast<View>(ivarNamed(Id::retain(const_cast<ColorMapView*>(this)), "_colorCursor")); }

    // Building needs a finished layout, a frame with an area, a saturation limit and a tile size.
    // They may arrive in any order, since layout and both setters call updateBuildQueue.
    bool canBuild() const
    {
        Rect area = frame();
        return m_didLayoutSubview && !area.isEmpty() && m_saturationUpperLimit && m_tileSize;
    }

    // The operation waits until the map can build; the size and settings it
    // builds for are the ones of that moment.
    void updateBuildQueue()
    {
        // Without a queue, as before initialise has stored it, there is nothing to release.
        auto queue = cast<OperationQueue>(ivarNamed(Id::retain(this), "_initializeQueue"));
        if (!queue)
            return;
        if (!canBuild()) {
            // Also stops a queue released earlier, for instance when a setting is cleared again
            // before the operation has started.
            queue->setSuspended(true);
            return;
        }
        {
            // The values are copied before the queue is released, since the operation reads them
            // from here and not from the map. Once it has run, later changes still reach this
            // record but no new image is drawn.
            std::lock_guard guard(m_build->lock);
            m_build->size = frame().size;
            m_build->tileSize = tile();
            m_build->saturationUpperLimit = limit();
        }
        queue->setSuspended(false);
    }

    // Runs on the map's own queue, once.
    static void createColorMapLayer(const std::shared_ptr<BuildState>& build)
    {
        Size size;
        double tileSize = 0, limit = 0;
        {
            // The lock is held only to copy the inputs. The slow drawing runs without it, so the
            // layer getters and the destructor on the main thread need not wait for it.
            std::lock_guard guard(build->lock);
            if (!build->map || build->map->m_colorMapLayer)
                return;
            size = build->size;
            tileSize = build->tileSize;
            limit = build->saturationUpperLimit;
        }
        // The images are requested through the class methods, whose selectors take the numbers as
        // objects, hence the boxing.
        Id mapClass = Id::retain(objc_getClass("HRColorMapView"));
        auto image = cast<Image>(send<Id>(mapClass, "colorMapImageWithSize:tileSize:saturationUpperLimit:", size, Id(Number::make(tileSize)), Id(Number::make(limit))));
        auto background = cast<Image>(send<Id>(mapClass, "backgroundImageWithSize:tileSize:", size, Id(Number::make(tileSize))));
        // Without both images no layer is stored or shown, and the map stays transparent.
        if (!image || !background)
            return;
        auto makeLayer = [](const Ref<Image>& contents) {
            auto layer = Layer::create();
            layer->setFrame({ { 0, 0 }, contents->size() });
            layer->setContents(contents);
            return layer;
        };
        auto mapLayer = makeLayer(image);
        auto backgroundLayer = makeLayer(background);
        {
            std::lock_guard guard(build->lock);
            // Checked a second time because the map may have gone while the images were being
            // drawn.
            if (!build->map)
                return;
            // Stored before the layers are on screen, so setBrightness can already reach the map
            // layer from here on.
            build->map->m_colorMapLayer = mapLayer;
            build->map->m_colorMapBackgroundLayer = backgroundLayer;
        }
        // Views and their layers may be changed only on the main thread, so the last step is
        // handed to the main queue. The block holds the layers itself.
        OperationQueue::mainQueue()->addOperation([build, mapLayer, backgroundLayer] {
            // The map can only go on the main thread, so it is there or not
            // for the whole of this block.
            ColorMapView* map = build->map;
            if (map)
                map->showLayers(mapLayer, backgroundLayer);
        });
    }

    void showLayers(const Ref<Layer>& mapLayer, const Ref<Layer>& backgroundLayer)
    {
        // Inserted at the bottom and not added on top, so the cursor, a subview since initialise,
        // stays above them. Black lies under the tiles, so a lower opacity makes them darker: at
        // brightness 0.5 each tile shows at half strength.
        layer().insertSublayerAtIndex(backgroundLayer, 0);
        layer().insertSublayerAtIndex(mapLayer, 1);
        // Catches up with a brightness set while there was no layer yet.
        mapLayer->setOpacity(m_brightness);
        ViewAnimation::animate(fadeInDuration, 0, [this] { setAlpha(1); }, {});
    }

    std::shared_ptr<BuildState> m_build;
    Ref<Color> m_color;
    double m_brightness = 0.5;
    // Optional because the map must not build before the limit and the tile size have been given.
    std::optional<double> m_saturationUpperLimit;
    std::optional<double> m_tileSize;
    // Set off the main thread, under the build state's lock.
    Ref<Layer> m_colorMapLayer;
    Ref<Layer> m_colorMapBackgroundLayer;
    bool m_didLayoutSubview = false;
};

// The frame initialiser has to come first: it runs initialise, which makes the cursor and the
// queue that the setters work on. The tile size is still unset afterwards, so the build waits for
// setTileSize: as well as for layout.
Id initWithFrameAndLimit(Id self, Rect frame, Id limit)
{
    self = send<Id>(self, "initWithFrame:", frame);
    send(self, "setSaturationUpperLimit:", limit);
    return self;
}

}

void defineColorMapView()
{
    Class* c = Class::define("HRColorMapView", Control::staticClass(), [](Class* cls) { return Id(makeOfClass<ColorMapView>(cls)); });
    c->addIvar("_colorCursor");
    c->addIvar("_initializeQueue");
    // Class methods live on the metaclass: the two convenience constructors and the two image
    // makers that createColorMapLayer calls.
    Class* meta = c->metaclass();
    meta->setMethod("colorMapWithFrame:", method<Id(Id, Rect)>([](Id self, Rect frame) {
        return send<Id>(self, "colorMapWithFrame:saturationUpperLimit:", frame, Id(Number::make(defaultSaturationUpperLimit)));
    }));
    meta->setMethod("colorMapWithFrame:saturationUpperLimit:", method<Id(Id, Rect, Id)>([](Id self, Rect frame, Id limit) {
        return send<Id>(send<Id>(self, "alloc"), "initWithFrame:saturationUpperLimit:", frame, limit);
    }));
    meta->setMethod("colorMapImageWithSize:tileSize:saturationUpperLimit:", method<Id(Id, Size, Id, Id)>([](Id, Size size, Id tile, Id limit) {
        return ColorMapView::colorMapImage(size, doubleValue(tile), doubleValue(limit));
    }));
    meta->setMethod("backgroundImageWithSize:tileSize:", method<Id(Id, Size, Id)>([](Id, Size size, Id tile) {
        return ColorMapView::backgroundImage(size, doubleValue(tile));
    }));

    // The other initialisers come through here, so initialise runs once for each of them. The
    // captured class makes sendSuper start above it, even for an instance of a subclass.
    c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
        self = sendSuper<Id>(c, self, "initWithFrame:", frame);
        if (auto map = cast<ColorMapView>(self))
            map->initialise();
        return self;
    }));
    c->setMethod("init", method<Id(Id)>([](Id self) {
        // Starts with an empty frame, which canBuild refuses, so nothing is drawn until the map
        // has been given a size.
        return initWithFrameAndLimit(self, {}, Number::make(defaultSaturationUpperLimit));
    }));
    c->setMethod("initWithFrame:saturationUpperLimit:", method(initWithFrameAndLimit));
    c->setMethod("color", getter<&ColorMapView::color>());
    c->setMethod("setColor:", setter<&ColorMapView::setColor>());
    c->setMethod("brightness", getter<&ColorMapView::brightness>());
    c->setMethod("setBrightness:", setter<&ColorMapView::setBrightness>());
    c->setMethod("saturationUpperLimit", getter<&ColorMapView::saturationUpperLimit>());
    c->setMethod("setSaturationUpperLimit:", setter<&ColorMapView::setSaturationUpperLimit>());
    c->setMethod("tileSize", getter<&ColorMapView::tileSize>());
    c->setMethod("setTileSize:", setter<&ColorMapView::setTileSize>());
    c->setMethod("colorMapLayer", getter<&ColorMapView::colorMapLayer>());
    c->setMethod("colorMapBackgroundLayer", getter<&ColorMapView::colorMapBackgroundLayer>());
    c->setMethod("intrinsicContentSize", getter<&ColorMapView::intrinsicContentSize>());
    c->setMethod("layoutSubviews", command<&ColorMapView::layoutSubviews>());
    c->setMethod("update:", setter<&ColorMapView::update>());
    c->setMethod("updateColorCursor", command<&ColorMapView::updateColorCursor>());
    c->setMethod("handleTap:", setter<&ColorMapView::handleTap>());
    c->setMethod("handlePan:", setter<&ColorMapView::handlePan>());
}

}
