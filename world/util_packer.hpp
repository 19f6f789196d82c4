// Places rectangles in an area without overlap, each as near as possible to where it was wanted.
#pragma once

#include <vector>

#include "bas_entity.hpp"

// The packer is its own area. Free space is kept as maximal free rectangles, which may overlap.
class Packer : public Rect {
public:
    Packer(int x, int y, int w, int h);
    virtual ~Packer();

    // Forgets every rectangle: the whole area is free again.
    void clear();
    // Moves r to the nearest free place (after pulling it inside the area); false, with r untouched,
    // when no free place is large enough. With commit, the place is then taken.
    bool addRect(Rect* r, bool commit);
    // Takes r where it is.
    void addForbiddenZone(Rect r);
    // Leaves r where it is when that place is free, else moves it by the smallest shift into a free
    // rectangle large enough (the first one on ties); false when there is none.
    bool findEmptyPlace(Rect* r);
    // Records r and cuts it out of the free rectangles. The flag (forbidden zone or not) changes nothing.
    void addRectInternal(Rect* r, bool forbidden);

    std::vector<Rect> usedRects;
    // Free pieces narrower or lower than this are dropped.
    int minWidth = 1, minHeight = 1;
    std::vector<Rect> freeRects;
};
