/*
 * Shows a time line above a date line, both held in named instance variables and looked up again
 * at each use. staticClass declares the variables, the constructor fills them, and the colour,
 * font and layout methods skip a line they can't find. A label whose variable was left out is
 * still a subview, but gets no colour, font or frame from here. m_timeHeight is the boundary
 * between the two lines.
 */
#include "hosts/springboard/DateView.h"

#include "hosts/springboard/DeviceClock.h"
#include "hosts/shared/HostClass.h"
#include "platform/foundation/String.h"
#include "platform/runtime/MethodBinding.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

namespace {
// Set once by staticClass; null when the process was told to leave the variable out.
const Ivar* timeLabelIvar;
const Ivar* dateLabelIvar;
}

Class* DateView::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<DateView>("SBFLockScreenDateView", View::staticClass());
        timeLabelIvar = hosts::addHostIvar(c, "_timeLabel");
        dateLabelIvar = hosts::addHostIvar(c, "_dateLabel");
        c->setMethod("textColor", getter<&DateView::textColor>());
        c->setMethod("setTextColor:", setter<&DateView::setTextColor>());
        c->setMethod("setTimeText:", method<void(Id, Id)>([](Id self, Id text) {
            if (auto view = cast<DateView>(self))
                view->timeLabel()->setText(stringValue(text).value_or(""));
        }));
        c->setMethod("setDateText:", method<void(Id, Id)>([](Id self, Id text) {
            if (auto view = cast<DateView>(self))
                view->dateLabel()->setText(stringValue(text).value_or(""));
        }));
        return c;
    }();
    return cls;
}

DateView::DateView()
{
    // Makes sure the two variables above are set before setIvarObject uses them; with a null one
    // it would store nothing.
    staticClass();
    setUserInteractionEnabled(false);
    auto time = Label::create({}, DeviceClock::timeText());
    time->setTextAlignment(Label::Centre);
    auto date = Label::create({}, DeviceClock::dateText());
    date->setTextAlignment(Label::Centre);
    addSubview(time);
    addSubview(date);
    hosts::setIvarObject(*this, timeLabelIvar, time);
    hosts::setIvarObject(*this, dateLabelIvar, date);
    // Starting sizes, until the owner gives its own. This and the colour come after the labels are
    // stored, because both setters find the labels through the instance variables.
    setFontSizes(66, 16, 70);
    setTextColor(Color::white());
}

Ref<Label> DateView::timeLabel() const
{
    return hosts::ivarObject<Label>(*this, timeLabelIvar);
}

Ref<Label> DateView::dateLabel() const
{
    return hosts::ivarObject<Label>(*this, dateLabelIvar);
}

Ref<Color> DateView::textColor() const
{
    auto time = timeLabel();
    // Only the time label is asked, since setTextColor gives both lines the same colour; a date
    // label coloured on its own does not show up here.
    return time ? time->textColor() : nullptr;
}

void DateView::setTextColor(Ref<Color> color)
{
    for (auto& label : { timeLabel(), dateLabel() }) {
        if (label)
            label->setTextColor(color);
    }
}

void DateView::setFontSizes(double time, double date, double timeHeight)
{
    if (auto label = timeLabel())
        label->setFont(Font::thinSystem(time));
    if (auto label = dateLabel())
        label->setFont(Font::system(date));
    m_timeHeight = timeHeight;
    // The fonts alone would not move anything: the new time height takes effect when
    // layoutSubviews next runs.
    setNeedsLayout();
}

void DateView::layoutSubviews()
{
    double width = bounds().width();
    if (auto time = timeLabel())
        time->setFrame({ 0, 0, width, m_timeHeight });
    // The date gets what is left under the time, never a negative height: bounds 60 high with a
    // time height of 70 give 0, not -10.
    if (auto date = dateLabel())
        date->setFrame({ 0, m_timeHeight, width, std::max(0.0, bounds().height() - m_timeHeight) });
}

}
