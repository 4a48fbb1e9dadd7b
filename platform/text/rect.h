// Rectangles of cells: left and top inside, right and bottom just outside.
#pragma once

#include <windows.h>

namespace platform {

constexpr bool PointInRect(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
constexpr bool PointInRect(const RECT& r, POINT p)
{
    return PointInRect(r, p.x, p.y);
}

}  // namespace platform
