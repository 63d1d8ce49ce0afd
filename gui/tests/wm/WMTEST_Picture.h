/*
 * WMTEST_Picture.h: the window on top at every pixel, found the way a painter would: each
 * visible window painted over its parent and its lower siblings, cut to its parent. The
 * window tests compare the window manager's visible parts and repaints with it.
 */
#ifndef WMTEST_PICTURE_H
#define WMTEST_PICTURE_H

#include <algorithm>
#include <vector>

#include "WM.h"

/* The pixels of Area, row by row from its top-left corner (screen coordinates). */
inline std::vector<WM_HWIN> WMTEST_Picture(const GUI_RECT& Area) {
  const int Width = Area.x1 - Area.x0 + 1;
  std::vector<WM_HWIN> map(static_cast<size_t>(Width * (Area.y1 - Area.y0 + 1)), 0);
  struct Painter {
    const GUI_RECT& Area;
    int Width;
    std::vector<WM_HWIN>& map;
    void Paint(WM_HWIN h, GUI_RECT clip) {
      if (!WM_IsVisible(h)) {
        return;
      }
      GUI_RECT r;
      WM_GetWindowRectEx(h, &r);
      clip.x0 = std::max(clip.x0, r.x0);
      clip.y0 = std::max(clip.y0, r.y0);
      clip.x1 = std::min(clip.x1, r.x1);
      clip.y1 = std::min(clip.y1, r.y1);
      for (int y = clip.y0; y <= clip.y1; y++) {
        for (int x = clip.x0; x <= clip.x1; x++) {
          map[static_cast<size_t>((y - Area.y0) * Width + (x - Area.x0))] = h;
        }
      }
      for (WM_HWIN c = WM_GetFirstChild(h); c; c = WM_GetNextSibling(c)) {
        Paint(c, clip);
      }
    }
  } painter{Area, Width, map};
  painter.Paint(WM_GetDesktopWindow(), Area);
  return map;
}

#endif /* WMTEST_PICTURE_H */
