/*
 * Defines the process's runtime classes by calling each one's accessor. Code that looks a class up
 * by name, as the now-playing plug-in does with the media controller, finds it only after its
 * accessor has run.
 */
#include "hosts/springboard/SpringBoard.h"

#include "hosts/springboard/ControlCenter.h"
#include "hosts/springboard/DateView.h"
#include "hosts/springboard/GrabberView.h"
#include "hosts/shared/HostClass.h"
#include "hosts/springboard/LockScreenManager.h"
#include "hosts/springboard/LockScreenPlugin.h"
#include "hosts/springboard/LockScreenView.h"
#include "hosts/springboard/MediaControls.h"
#include "hosts/springboard/MediaController.h"
#include "hosts/springboard/Notifications.h"
#include "hosts/springboard/Wallpaper.h"
#include "platform/ui/Application.h"

using namespace platform;

namespace springboard {

Class* springBoardClass()
{
    // The static local makes the definition happen on the first call; later calls return the same
    // class.
    static Class* cls = hosts::defineHostClass<Application>("SpringBoard", Application::staticClass());
    return cls;
}

void registerClasses()
{
    springBoardClass();
    MediaController::staticClass();
    LockScreenManager::staticClass();
    LockScreenViewController::staticClass();
    LockScreenView::staticClass();
    LegibilitySettings::staticClass();
    DateView::staticClass();
    GrabberView::staticClass();
    LockScreenPlugin::staticClass();
    TitlesView::staticClass();
    ProgressView::staticClass();
    TransportControlsView::staticClass();
    VolumeView::staticClass();
    SystemMediaControlsView::staticClass();
    WallpaperController::staticClass();
    // A free function, because this class is a plain ImageView under another runtime name and has
    // no C++ type of its own.
    staticWallpaperViewClass();
    FakeBlurView::staticClass();
    Bulletin::staticClass();
    NotificationListController::staticClass();
    ControlCenterSectionView::staticClass();
    ControlCenterController::staticClass();
}

}
