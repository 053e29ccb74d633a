// What the viewer asks of the window that holds it.
#pragma once

class ViewerHost {
public:
    virtual ~ViewerHost() = default;
    // The page at the centre of the view changed while scrolling.
    virtual void sync_thumb_to_page(int row) = 0;
    // The zoom changed by itself (re-fit after a resize).
    virtual void update_zoom_label() = 0;
};
