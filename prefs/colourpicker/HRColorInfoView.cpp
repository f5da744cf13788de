// HRColorInfoView: a swatch of the current colour over its hex code; a tap
// opens an entry for typing a code.
#include "prefs/ColourString.h"
#include "prefs/Pane.h"
#include "prefs/colourpicker/PickerClasses.h"
#include "prefs/colourpicker/PickerRules.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

using namespace platform;
using namespace platform::MethodBinding;

extern "C" {
// Pane.h declares both constants extern, which gives them external linkage; without that
// declaration a C++ const would stay private to this file.
const double kHRColorInfoViewLabelHeight = 18.0;
const double kHRColorInfoViewCornerRadius = 3.0;
}

namespace tessaline::prefs::picker {

namespace {

constexpr double swatchCornerRadius = 4;
constexpr long plainTextInput = 2;
// Cancel has index 0, so the first other button has 1.
constexpr long enterButton = 1;

// The two alerts the view shows, told apart by their tags.
enum AlertTag : long {
    // A view's tag is 0 unless set, so the values start at 1 and an untagged alert matches
    // neither.
    entryAlert = 1,
    invalidCodeAlert = 2,
};

class ColorInfoView final : public Control {
public:
    // Builds the label and the layers once, without frames: layoutSubviews and draw place them
    // later.
    void initialise()
    {
        Id self = Id::retain(this);
        setBackgroundColor(Color::clear());
        m_hexColorLabel->setFont(Font::system(12));
        m_hexColorLabel->setTextColor(Color::grey(0.5, 1));
        m_hexColorLabel->setTextAlignment(Label::Centre);
        m_hexColorLabel->setBackgroundColor(Color::clear());
        addSubview(m_hexColorLabel);
        setIvarNamed(self, "_hexColorLabel", m_hexColorLabel);
        // The swatch, its lower corners squared off by a strip of the same
        // colour: only its top corners are round.
        m_swatch->setCornerRadius(swatchCornerRadius);
        layer().addSublayer(m_swatch);
        // Layers added later lie on top, so the strip covers the swatch's lower corners and the
        // border, added last, stays visible over both.
        layer().addSublayer(m_swatchBase);
        m_borderLayer->setCornerRadius(kHRColorInfoViewCornerRadius);
        m_borderLayer->setBorderColor(Color::grey(0.8, 1));
        m_borderLayer->setBorderWidth(1 / Screen::main()->scale());
        layer().addSublayer(m_borderLayer);
        setIvarNamed(self, "_borderLayer", m_borderLayer);
        addGestureRecognizer(TapGestureRecognizer::create(self, "handleTapFrom:"));
    }

    const Ref<Color>& color() const { return m_color; }
    // Renews the hex text and the swatch but sends no event, so a colour set by code is not
    // reported as the user's choice; alertClicked sends the event itself.
    void setColor(Ref<Color> colour)
    {
        m_color = std::move(colour);
        m_hexColorLabel->setText(pickedColourHexString(m_color));
        draw();
    }

    const Ref<Label>& hexColorLabel() const { return m_hexColorLabel; }

    void layoutSubviews() override
    {
        Rect area = bounds();
        m_hexColorLabel->setFrame({ 0, area.height() - kHRColorInfoViewLabelHeight, area.width(), kHRColorInfoViewLabelHeight });
        // The border runs around the whole view, label included, while the swatch stops above the
        // label.
        m_borderLayer->setFrame(area);
        draw();
    }

    // The argument is not used, which lets alertClicked call this with an empty one to open the
    // entry again.
    void handleTapFrom(const Id&)
    {
        Id alert = send<Id>(send<Id>(objc_getClass("UIAlertView"), "alloc"), "initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:",
            String::make("Hex Value"), String::make("Enter custom hex value"), Id::retain(this), String::make("Cancel"), String::make("Enter"));
        send(alert, "setAlertViewStyle:", plainTextInput);
        send(alert, "setTag:", long(entryAlert));
        Id field = send<Id>(alert, "textFieldAtIndex:", 0L);
        // The current code is the placeholder, which shows only once the field is empty, since the
        // text starts as "#".
        send(field, "setPlaceholder:", String::make(m_hexColorLabel->text()));
        send(field, "setText:", String::make("#"));
        send(alert, "show");
    }

    // Receives the buttons of both alerts, since the view is the delegate of each, and uses the
    // tag to tell which one was answered.
    void alertClicked(const Id& alert, long index)
    {
        long tag = send<long>(alert, "tag");
        if (tag == invalidCodeAlert) {
            // Whichever button closes the refusal, the entry opens again, so the user goes round
            // until a code is accepted or the entry is cancelled.
            handleTapFrom({});
            return;
        }
        if (tag != entryAlert || index != enterButton)
            return;
        std::string typed = stringValue(send<Id>(send<Id>(alert, "textFieldAtIndex:", 0L), "text")).value_or("");
        // An entry that is not accepted gives no value; the colour stays as it was and no event is
        // sent.
        auto code = picker::hexEntryValue(typed);
        if (!code) {
            Id refusal = send<Id>(send<Id>(objc_getClass("UIAlertView"), "alloc"), "initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:",
                String::make("Invalid HEX code"), String::make("Please enter a valid HEX code e.g. #1F334A"), Id::retain(this), String::make("OK"), Id());
            send(refusal, "setTag:", long(invalidCodeAlert));
            send(refusal, "show");
            return;
        }
        // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x1F334A gives 31, 51 and
        // 74, or about 0.12, 0.2 and 0.29 after the division by 255. The colour is opaque.
        setColor(Color::rgba(double((*code >> 16) & 0xff) / 255, double((*code >> 8) & 0xff) / 255, double(*code & 0xff) / 255, 1));
        // Sent after setColor, so that a listener asking for the colour gets the new one.
        sendActionsForControlEvents(ControlEvent::ValueChanged);
    }

private:
    friend class platform::Construction;
    ColorInfoView()
        : m_hexColorLabel(Label::create({}))
        , m_swatch(Layer::create())
        , m_swatchBase(Layer::create())
        , m_borderLayer(Layer::create())
    {
    }

    // The swatch fills the view above the label.
    void draw()
    {
        Rect area = bounds();
        // A view 58 points high leaves 40 for the swatch, and the strip takes the lowest 4 of
        // them, from y 36. A view lower than the label gives 0 and not a negative height.
        double height = std::max(0.0, area.height() - kHRColorInfoViewLabelHeight);
        m_swatch->setFrame({ 0, 0, area.width(), height });
        // Keeps the strip inside a swatch that is lower than the corner radius.
        double base = std::min(height, swatchCornerRadius);
        m_swatchBase->setFrame({ 0, height - base, area.width(), base });
        m_swatch->setBackgroundColor(m_color);
        m_swatchBase->setBackgroundColor(m_color);
    }

    // Null until the first setColor.
    Ref<Color> m_color;
    Ref<Label> m_hexColorLabel;
    Ref<Layer> m_swatch;
    Ref<Layer> m_swatchBase;
    Ref<Layer> m_borderLayer;
};

}

void defineColorInfoView()
{
    Class* c = Class::define("HRColorInfoView", Control::staticClass(), [](Class* cls) { return Id(makeOfClass<ColorInfoView>(cls)); });
    c->addIvar("_hexColorLabel");
    c->addIvar("_borderLayer");
    // Captures the class so that sendSuper starts above it; starting from the class of self would
    // lead a subclass instance back into this method.
    c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
        self = sendSuper<Id>(c, self, "initWithFrame:", frame);
        if (auto info = cast<ColorInfoView>(self))
            info->initialise();
        return self;
    }));
    c->setMethod("color", getter<&ColorInfoView::color>());
    c->setMethod("setColor:", setter<&ColorInfoView::setColor>());
    // Auto Layout takes the view's baseline from the hex label.
    c->setMethod("viewForBaselineLayout", getter<&ColorInfoView::hexColorLabel>());
    c->setMethod("layoutSubviews", command<&ColorInfoView::layoutSubviews>());
    c->setMethod("handleTapFrom:", setter<&ColorInfoView::handleTapFrom>());
    c->setMethod("alertView:clickedButtonAtIndex:", method<void(Id, Id, long)>([](Id self, Id alert, long index) {
        if (auto info = cast<ColorInfoView>(self))
            info->alertClicked(alert, index);
    }));
}

}
