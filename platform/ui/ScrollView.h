#pragma once

#include "platform/ui/View.h"

namespace platform {

// "UIScrollView": a view whose content is larger than itself; the content
// offset is the origin of its bounds, so its subviews show shifted by it.
// Scrolling by touch is not simulated: the owner sets the offset.
class ScrollView : public View {
public:
    static Class* staticClass();
    static Ref<ScrollView> create(Rect frame);

protected:
    friend class platform::Construction;
    ScrollView();

public:
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size) { m_contentSize = size; }
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point);
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(EdgeInsets);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }

private:
    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_pagingEnabled = false;
};

}
