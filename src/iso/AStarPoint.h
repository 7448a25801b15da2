#pragma once

/// One grid cell of the path finder: column x, row y.
struct AStarPoint {
    int x = 0;
    int y = 0;

    AStarPoint() = default;
    AStarPoint(int column, int row) : x(column), y(row) {}

    bool operator==(const AStarPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const AStarPoint& o) const { return !(*this == o); }
};
