// The points a contender clicks, as the benchmark passes them: "x,y x,y ...".
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct Point {
    int x, y;
};

inline std::vector<Point> ParsePoints(const std::string& text) {
    std::vector<Point> points;
    std::istringstream in(text);
    for (std::string item; in >> item;) {
        Point p{};
        if (std::sscanf(item.c_str(), "%d,%d", &p.x, &p.y) == 2) points.push_back(p);
    }
    return points;
}

}  // namespace e2e
