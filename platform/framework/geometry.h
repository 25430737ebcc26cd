// Points, sizes and rectangles in pixels.
#pragma once

#include "wintypes.h"

// Adds no data members to POINT, so slicing one back to a plain POINT loses nothing.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
    // Left implicit so that a plain POINT can be passed wherever a CPoint is expected.
    CPoint(const POINT& p) : POINT(p) {}
    // Unpacks the signed 16-bit x and y of a mouse message's lParam.
    explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const CPoint& a, const CPoint& b) { return !(a == b); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
    friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
    friend bool operator!=(const CSize& a, const CSize& b) { return !(a == b); }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // Right and bottom are exclusive: corner (10, 20) with size (30, 40) gives right 40 and bottom
    // 60, and Width() returns 30 again.
    CRect(const CPoint& topLeft, const CSize& size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    // Edges are not put in order, so this is negative when right lies left of left.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Swapped edges count as empty too: left 5 and right 3 give width -2.
    BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    // Left and top edges inside, right and bottom outside.
    BOOL PtInRect(const POINT& p) const {
        // With half-open edges, two rectangles sharing an edge never both contain a point on it,
        // and an empty rectangle contains none.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // Moves every edge outward by dx, dy (inward when negative).
    void InflateRect(int dx, int dy) {
        // Both sides move, so a width of 10 inflated by 2 becomes 14. Deflating by more than half
        // the width leaves the edges crossed, which IsRectEmpty() reports as empty.
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    // Points at this object itself, so a function writing through the pointer changes the
    // rectangle directly.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
    friend bool operator==(const CRect& a, const CRect& b) {
        // Compares edges, not area: two empty rectangles at different positions are unequal.
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const CRect& a, const CRect& b) { return !(a == b); }
};
