// The lock-screen and Music option pages, whose dependent rows come and go
// with their two exclusive switches, and the offset page.
#include "prefs/DependentRows.h"
#include "prefs/Pane.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"

#include <algorithm>
#include <iterator>

using namespace platform;

namespace tessaline::prefs {

namespace {

constexpr double reloadDelay = 0.3;

// The rows of the lock page's description file, "LockOtherPrefs", by their
// place in it: the three switches at 1 to 3, then these.
constexpr size_t lockBackgroundModeRow = 4;         // "LSBackgroundMode"
constexpr size_t lockNoBlurRow = 5;                 // "NoBlur"
constexpr size_t lockFixedColourRows[] = { 6, 7, 8 }; // "colGroup" and its two colours
// The page's rows a row comes back after: "HideControls", the page's fourth
// row, and after it the fifth, where "LSBackgroundMode" stands when shown.
constexpr long afterHideControls = 3;
constexpr long afterBackgroundMode = 4;
// The Music page's description file, "MusicOtherPrefs": its background mode
// row, which the page shows at its own fourth or fifth place.
constexpr size_t musicBackgroundModeRow = 3;
constexpr long musicBackgroundModePlaces[] = { 3, 4 };

// An empty array counts as unfilled, so a load that gave no rows is tried again.
bool cacheIsFilled(const Id& self)
{
    auto rows = cast<Array>(ivarNamed(self, "_specifiers"));
    return rows && rows->count();
}

Id loadRows(const Id& self, const char* file)
{
    return send<Id>(self, "loadSpecifiersFromPlistName:target:", text(file), self);
}

// Row n of a new load of the page's description file; nil past its end.
Id freshRow(const Id& self, const char* file, size_t n)
{
    auto rows = cast<Array>(loadRows(self, file));
    return rows ? rows->objectAtIndex(n) : Id();
}

bool switchIsOn(const Id& self, const char* identifier)
{
    Id row = send<Id>(self, "specifierForID:", text(identifier));
    // A row that is not in the page's list reads as off, whatever is stored for it. The switch
    // rows must therefore be in the list before this is asked.
    return row && boolValue(send<Id>(self, "readPreferenceValue:", row));
}

void store(const Id& self, const Id& value, const Id& row)
{
    if (row)
        send(self, "setPreferenceValue:specifier:", value, row);
}

// Only the stored value changes here; the switch on screen catches up when flushAndReload() has
// the list rebuilt.
void storeOff(const Id& self, const char* identifier)
{
    store(self, Number::make(int64_t(0)), send<Id>(self, "specifierForID:", text(identifier)));
}

// A row that is not shown is passed over, so callers can remove rows without first checking which
// of them are present.
void removeRow(const Id& self, const char* identifier)
{
    Id row = send<Id>(self, "specifierForID:", text(identifier));
    if (row)
        send(self, "removeSpecifier:animated:", row, true);
}

void insertAfterPosition(const Id& self, const Id& row, long position)
{
    // The position counts the rows the page shows now, not those of the description file. Nothing
    // is inserted when either row is missing.
    Id after = send<Id>(self, "specifierAtIndex:", position);
    if (row && after)
        send(self, "insertSpecifier:afterSpecifier:animated:", row, after, true);
}

void appendRow(const Id& self, const Id& row)
{
    if (row)
        send(self, "addSpecifier:animated:", row, true);
}

void flushAndReload(const Id& self)
{
    send<bool>(send<Id>(objc_getClass("NSUserDefaults"), "standardUserDefaults"), "synchronize");
    // The reload waits so that the animated insertions and removals can start before the list is
    // rebuilt from the stored values.
    send(self, "performSelector:withObject:afterDelay:", "reloadSpecifiers", Id(), reloadDelay);
}

// The positions count in the full list, so the ivar must still hold a complete load and each
// position must be below its count. The ivar then gets the shortened list, which means a second
// call with the same positions would pick the wrong rows.
Id keepRows(const Id& self, const std::vector<size_t>& positions)
{
    auto rows = cast<Array>(ivarNamed(self, "_specifiers"));
    std::vector<Id> kept;
    for (size_t position : positions)
        kept.push_back(rows->objectAtIndex(position));
    Id list = Array::make(std::move(kept));
    setIvarNamed(self, "_specifiers", list);
    return list;
}

Id lockSpecifiers(Id self)
{
    if (cacheIsFilled(self))
        return ivarNamed(self, "_specifiers");
    Id rows = loadRows(self, "LockOtherPrefs");
    // The full list is stored first because switchIsOn() finds the switches through the page's
    // rows. keepRows() replaces it once both have been read.
    setIvarNamed(self, "_specifiers", rows);
    auto list = cast<Array>(rows);
    if (!list)
        return rows;
    bool colours = switchIsOn(self, "colourFromArtwork");
    bool artwork = switchIsOn(self, "ArtworkBG");
    return keepRows(self, lockRowsShown(list->count(), colours, artwork));
}

void lockSetUseArtworkColours(Id self, Id value, Id row)
{
    // The new value is stored before anything else, so the later reads of the switches and the
    // delayed reload work from it.
    store(self, value, row);
    if (boolValue(value)) {
        // The two switches exclude each other. With colours on, the artwork switch goes off, and
        // the fixed colours and both background rows have no place on the page.
        storeOff(self, "ArtworkBG");
        removeRow(self, "colGroup");
        removeRow(self, "LSBackgroundMode");
        removeRow(self, "NoBlur");
    } else {
        // "NoBlur" belongs to the state with both switches off. It goes in after position 3 and so
        // becomes the fifth row; the colour rows follow at the end, in file order.
        if (!switchIsOn(self, "ArtworkBG"))
            insertAfterPosition(self, freshRow(self, "LockOtherPrefs", lockNoBlurRow), afterHideControls);
        for (size_t n : lockFixedColourRows)
            appendRow(self, freshRow(self, "LockOtherPrefs", n));
    }
    flushAndReload(self);
}

void lockSetArtworkAsWall(Id self, Id value, Id row)
{
    store(self, value, row);
    if (boolValue(value)) {
        removeRow(self, "NoBlur");
        insertAfterPosition(self, freshRow(self, "LockOtherPrefs", lockBackgroundModeRow), afterHideControls);
        // The colour rows are missing only if the colour switch was on; otherwise they are already
        // shown and would appear twice. The switch must be read before storeOff() below clears it.
        if (switchIsOn(self, "colourFromArtwork")) {
            for (size_t n : lockFixedColourRows)
                appendRow(self, freshRow(self, "LockOtherPrefs", n));
        }
        storeOff(self, "colourFromArtwork");
    } else {
        // "LSBackgroundMode" is still at position 4 here, so "NoBlur" goes in at 5 and moves up to
        // 4 when that row is removed. Removing it first would make position 4 the first colour
        // row, and "NoBlur" would land among the colours.
        if (!switchIsOn(self, "colourFromArtwork"))
            insertAfterPosition(self, freshRow(self, "LockOtherPrefs", lockNoBlurRow), afterBackgroundMode);
        removeRow(self, "LSBackgroundMode");
    }
    flushAndReload(self);
}

Id musicSpecifiers(Id self)
{
    if (cacheIsFilled(self))
        return ivarNamed(self, "_specifiers");
    Id rows = loadRows(self, "MusicOtherPrefs");
    setIvarNamed(self, "_specifiers", rows);
    auto list = cast<Array>(rows);
    if (!list)
        return rows;
    // Only the artwork switch matters on this page: with it off, position 3 is left out and the
    // other rows stay.
    return keepRows(self, musicRowsShown(list->count(), switchIsOn(self, "ArtworkBG")));
}

void musicSetArtworkAsWall(Id self, Id value, Id row)
{
    store(self, value, row);
    if (boolValue(value)) {
        storeOff(self, "colourFromArtwork");
        // The place is found by the switch's identifier, not by a number, so the new row follows
        // the switch wherever it stands.
        Id after = send<Id>(self, "specifierForID:", text("ArtworkBG"));
        Id inserted = freshRow(self, "MusicOtherPrefs", musicBackgroundModeRow);
        if (after && inserted)
            send(self, "insertSpecifier:afterSpecifier:animated:", inserted, after, true);
    } else {
        removeRow(self, "BackgroundMode");
    }
    flushAndReload(self);
}

void musicSetUseArtworkColours(Id self, Id value, Id row)
{
    store(self, value, row);
    if (boolValue(value)) {
        storeOff(self, "ArtworkBG");
        // The row is removed only from one of its two expected places; any other index, as when it
        // is not shown, leaves the list alone. Turning colours off needs no row change, since this
        // row depends on the artwork switch.
        long position = send<long>(self, "indexOfSpecifierID:", text("BackgroundMode"));
        if (std::find(std::begin(musicBackgroundModePlaces), std::end(musicBackgroundModePlaces), position) != std::end(musicBackgroundModePlaces))
            removeRow(self, "BackgroundMode");
    }
    flushAndReload(self);
}

// No row here depends on a switch, so the list is kept as loaded.
Id offsetSpecifiers(Id self)
{
    if (cacheIsFilled(self))
        return ivarNamed(self, "_specifiers");
    Id rows = loadRows(self, "OffsetPrefs");
    setIvarNamed(self, "_specifiers", rows);
    return rows;
}

}

void defineOptionPages()
{
    // The base class is found by name, so defineListControllers() must have run before this.
    Class* base = objc_getClass("QVTLPSListController");
    if (!base)
        return;
    Class* other = Class::define("OtherSettingsController", base);
    // These empty setters give the shared class both selectors; the lock and Music classes
    // override them with the real work.
    other->setMethod("setUseArtworkColours:specifier:", method<void(Id, Id, Id)>([](Id, Id, Id) { }));
    other->setMethod("setArtworkAsWall:specifier:", method<void(Id, Id, Id)>([](Id, Id, Id) { }));

    Class* lock = Class::define("LockOtherSettingsController", other);
    lock->setMethod("specifiers", method(lockSpecifiers));
    lock->setMethod("setUseArtworkColours:specifier:", method(lockSetUseArtworkColours));
    lock->setMethod("setArtworkAsWall:specifier:", method(lockSetArtworkAsWall));

    Class* music = Class::define("MusicOtherSettingsController", other);
    music->setMethod("specifiers", method(musicSpecifiers));
    music->setMethod("setArtworkAsWall:specifier:", method(musicSetArtworkAsWall));
    music->setMethod("setUseArtworkColours:specifier:", method(musicSetUseArtworkColours));

    Class* offsets = Class::define("OffsetSettingsController", base);
    offsets->setMethod("specifiers", method(offsetSpecifiers));
}

}
