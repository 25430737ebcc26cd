// Where the link control goes when it fits itself to its label.
#include <gtest/gtest.h>

#include "fit_to_label.h"
#include "styles.h"

namespace {

// One placement case: the measured control and label going in, the rectangle expected back.
struct FitCase {
    const char* name;
    // In order: window left, top, right and bottom, client width and height, label width and
    // height, style bits.
    LabelFitInput in;
    // When centring, half the spare room, rounded toward zero, comes off both sides.
    // CentredShrinks: (100 - 41) / 2 = 29, so x is 39, the right edge 81 and the width 42.
    // CentredGrows: (40 - 45) / 2 = -2 gives x 8 and width 44.
    LabelFitPlacement out;
};

// Window rectangles are in the parent's client coordinates; a frame shows as
// a client area smaller than the window.
const FitCase kFitCases[] = {
    {"CentredShrinks", {10, 20, 110, 36, 100, 16, 41, 13, SS_CENTER}, {39, 20, 42, 13}},
    {"CentredGrows", {10, 20, 50, 36, 40, 16, 45, 13, SS_CENTER}, {8, 20, 44, 13}},
    {"LeftKeepsLeftAndTop", {10, 20, 110, 36, 100, 16, 41, 13, SS_LEFT}, {10, 20, 41, 13}},
    {"LeftWithFrameKeepsTheFrame", {10, 20, 110, 40, 96, 16, 41, 13, SS_LEFT}, {10, 20, 45, 17}},
    {"RightKeepsRightEdgeWithoutFrame",
     {10, 20, 110, 36, 100, 16, 41, 13, SS_RIGHT},
     {69, 20, 41, 13}},
    {"RightWithFrameMovesRightByTheFrame",
     {10, 20, 110, 36, 96, 16, 41, 13, SS_RIGHT},
     {69, 20, 45, 13}},
    {"CentreBitWinsOverRightBit",
     {10, 20, 110, 36, 100, 16, 40, 13, SS_CENTER | SS_RIGHT},
     {40, 20, 40, 13}},
    {"CentredVerticallyOddRest",
     {10, 20, 110, 42, 100, 22, 41, 13, SS_LEFT | SS_CENTERIMAGE},
     {10, 24, 41, 14}},
    {"CentredVerticallyGrows",
     {10, 20, 110, 28, 100, 8, 41, 13, SS_LEFT | SS_CENTERIMAGE},
     {10, 18, 41, 12}},
};

class FitLabel : public testing::TestWithParam<FitCase> {};

// Each field is checked separately, so a failure tells which edge or size is off.
TEST_P(FitLabel, PlacesTheControl) {
    const FitCase& c = GetParam();
    const LabelFitPlacement p = FitLabelPlacement(c.in);
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
    EXPECT_EQ(p.width, c.out.width);
    EXPECT_EQ(p.height, c.out.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitLabel, testing::ValuesIn(kFitCases),
                         [](const testing::TestParamInfo<FitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
