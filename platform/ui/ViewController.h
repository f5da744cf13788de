#pragma once

#include "platform/ui/View.h"

namespace platform {

// "UIViewController": owns one view, made on first use through "loadView"
// (sent through dispatch, so a subclass's or a hook's loadView runs) and then
// "viewDidLoad". The appearance messages ("viewWillAppear:",
// "viewDidAppear:", "viewWillDisappear:", "viewDidDisappear:") do nothing
// here: whoever shows the view sends them at the moments it shows and hides it.
class ViewController : public Object {
public:
    static Class* staticClass();

protected:
    friend class platform::Construction;
    ViewController();

public:
    // Loads the view when it has none yet.
    Ref<View> view();
    bool isViewLoaded() const { return bool(m_view); }
    void setView(Ref<View>);

private:
    Ref<View> m_view;
    bool m_loading = false;
};

}
