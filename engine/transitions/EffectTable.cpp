// The 163 named effects; codes 31 to 163 draw with the routines of this module.
#include "engine/transitions/EffectRoutines.h"

using namespace TransitionRoutines;

// Entry 0 is an empty placeholder, so effect code n is entry n and the array holds
// TransitionEffectCount + 1 entries. Entries 1 to 30 carry a null routine, so a caller must test
// the routine before calling it. constinit makes the table constant-initialised, so it is complete
// before any dynamic initialisation runs.
constinit const TEffect TransitionEffectTable[TransitionEffectCount + 1] = {
    {"", nullptr},
    {"Cross Fade", nullptr},  // 1
    {"Fade Out", nullptr},  // 2
    {"Fade In", nullptr},  // 3
    {"Fade Out then In", nullptr},  // 4
    {"Wipe Left to Right", nullptr},  // 5
    {"Wipe Left to Right 2", nullptr},  // 6
    {"Wipe Right to Left", nullptr},  // 7
    {"Wipe Right to Left 2", nullptr},  // 8
    {"Wipe Top to Bottom", nullptr},  // 9
    {"Wipe Top to Bottom 2", nullptr},  // 10
    {"Wipe Bottom to Top", nullptr},  // 11
    {"Wipe Bottom to Top 2", nullptr},  // 12
    {"Slide from Top Left", nullptr},  // 13
    {"Slide from Top Right", nullptr},  // 14
    {"Slide from Bottom Left", nullptr},  // 15
    {"Slide from Bottom Right", nullptr},  // 16
    {"Push Left to Right", nullptr},  // 17
    {"Slide Out Left to Right", nullptr},  // 18
    {"Push Right to Left", nullptr},  // 19
    {"Slide Out Right to Left", nullptr},  // 20
    {"Push Top to Bottom", nullptr},  // 21
    {"Slide Out Top to Bottom", nullptr},  // 22
    {"Push Bottom to Top", nullptr},  // 23
    {"Slide Out Bottom to Top", nullptr},  // 24
    {"Random Points", nullptr},  // 25
    {"Random Boxes", nullptr},  // 26
    {"Wipe Out from Center", nullptr},  // 27
    {"Wipe In to Center", nullptr},  // 28
    {"Expand Out from Center", nullptr},  // 29
    {"Expand In to Center", nullptr},  // 30
    {"Expand from Left", ExpandFromLeft},  // 31
    {"Expand from Right", ExpandFromRight},  // 32
    {"Expand from Top", ExpandFromTop},  // 33
    {"Expand from Bottom", ExpandFromBottom},  // 34
    {"Expand from Top Left", ExpandFromTopLeft},  // 35
    {"Expand from Top Right", ExpandFromTopRight},  // 36
    {"Expand from Bottom Left", ExpandFromBottomLeft},  // 37
    {"Expand from Bottom Right", ExpandFromBottomRight},  // 38
    {"Expand in from Left", ExpandInFromLeft},  // 39
    {"Expand in from Right", ExpandInFromRight},  // 40
    {"Expand in from Top", ExpandInFromTop},  // 41
    {"Expand in from Bottom", ExpandInFromBottom},  // 42
    {"Expand in to Vertical Center", ExpandInToVerticalCenter},  // 43
    {"Expand in to Horizon", ExpandInToHorizon},  // 44
    {"Expand in from Sides", ExpandInFromSides},  // 45
    {"Expand in from Top and Bottom", ExpandInFromTopAndBottom},  // 46
    {"Expand out from Horizon", ExpandOutFromHorizon},  // 47
    {"Expand out from Vertical Center", ExpandOutFromVerticalCenter},  // 48
    {"Wipe from Top Left", WipeFromTopLeft},  // 49
    {"Wipe from Top Right", WipeFromTopRight},  // 50
    {"Wipe from Bottom Left", WipeFromBottomLeft},  // 51
    {"Wipe from Bottom Right", WipeFromBottomRight},  // 52
    {"Wipe from Horizon", WipeFromHorizon},  // 53
    {"Wipe in from Sides", WipeInFromSides},  // 54
    {"Wipe out from Vertical Center", WipeOutFromVerticalCenter},  // 55
    {"Build up from Left", BuildUpFromLeft},  // 56
    {"Build up from Right", BuildUpFromRight},  // 57
    {"Build up from Top", BuildUpFromTop},  // 58
    {"Build up from Bottom", BuildUpFromBottom},  // 59
    {"Unroll from Left", UnrollFromLeft},  // 60
    {"Unroll from Right", UnrollFromRight},  // 61
    {"Unroll from Top", UnrollFromTop},  // 62
    {"Unroll from Bottom", UnrollFromBottom},  // 63
    {"Slide in from Left", SlideInFromLeft},  // 64
    {"Slide in from Right", SlideInFromRight},  // 65
    {"Slide in from Top", SlideInFromTop},  // 66
    {"Slide in from Bottom", SlideInFromBottom},  // 67
    {"Slide in from Top and Bottom", SlideInFromTopAndBottom},  // 68
    {"Shrink to Top Left", ShrinkToTopLeft},  // 69
    {"Shrink to Top Right", ShrinkToTopRight},  // 70
    {"Shrink to Bottom Left", ShrinkToBottomLeft},  // 71
    {"Shrink to Bottom Right", ShrinkToBottomRight},  // 72
    {"Shrink to Center", ShrinkToCenter},  // 73
    {"Quarters Wipe in to Center", QuartersWipeInToCenter},  // 74
    {"Quarters Expand to Center", QuartersExpandToCenter},  // 75
    {"Quarters Slide in to Center", QuartersSlideInToCenter},  // 76
    {"Curved Wipe from Left", CurvedWipeFromLeft},  // 77
    {"Curved Wipe from Right", CurvedWipeFromRight},  // 78
    {"Curved Wipe from Top", CurvedWipeFromTop},  // 79
    {"Curved Wipe from Bottom", CurvedWipeFromBottom},  // 80
    {"Bars in from Left", BarsInFromLeft},  // 81
    {"Bars in from Right", BarsInFromRight},  // 82
    {"Bars from Top", BarsFromTop},  // 83
    {"Bars from Bottom", BarsFromBottom},  // 84
    {"Bars Left then Right", BarsLeftThenRight},  // 85
    {"Bars Right then Left", BarsRightThenLeft},  // 86
    {"Bars Top then Bottom", BarsTopThenBottom},  // 87
    {"Bars Bottom then Top", BarsBottomThenTop},  // 88
    {"Bars from both Sides", BarsFromBothSides},  // 89
    {"Bars from Top and Bottom", BarsFromTopAndBottom},  // 90
    {"Shredded from Left", ShreddedFromLeft},  // 91
    {"Shredded from Right", ShreddedFromRight},  // 92
    {"Shredded from Top", ShreddedFromTop},  // 93
    {"Shredded from Bottom", ShreddedFromBottom},  // 94
    {"Shredded from Top and Left", ShreddedFromTopAndLeft},  // 95
    {"Shredded from Top and Right", ShreddedFromTopAndRight},  // 96
    {"Shredded from Bottom and Left", ShreddedFromBottomAndLeft},  // 97
    {"Shredded from Bottom and Right", ShreddedFromBottomAndRight},  // 98
    {"Shredded from Horizon and Left", ShreddedFromHorizonAndLeft},  // 99
    {"Shredded from Horizon and Right", ShreddedFromHorizonAndRight},  // 100
    {"Shredded from Top and Vertical Center", ShreddedFromTopAndVerticalCenter},  // 101
    {"Shredded from Bottom and Vertical Center", ShreddedFromBottomAndVerticalCenter},  // 102
    {"Shredded to Center", ShreddedToCenter},  // 103
    {"Shredded from Center", ShreddedFromCenter},  // 104
    {"Shredded in to Horizon", ShreddedInToHorizon},  // 105
    {"Shredded in to Vertical Center", ShreddedInToVerticalCenter},  // 106
    {"Shredded out from Horizon", ShreddedOutFromHorizon},  // 107
    {"Shredded out from Vertical Center", ShreddedOutFromVerticalCenter},  // 108
    {"Rectangular Shred", RectangularShred},  // 109
    {"Triangular Shred to Top Left", TriangularShredToTopLeft},  // 110
    {"Curved Wipe from Top Left", CurvedWipeFromTopLeft},  // 111
    {"Curved Wipe from Top Right", CurvedWipeFromTopRight},  // 112
    {"Curved Wipe from Bottom Left", CurvedWipeFromBottomLeft},  // 113
    {"Curved Wipe from Bottom Right", CurvedWipeFromBottomRight},  // 114
    {"Circular Wipe from Center", CircularWipeFromCenter},  // 115
    {"Circular Wipe to Center", CircularWipeToCenter},  // 116
    {"Crisscross Wipe from Top Left", CrisscrossWipeFromTopLeft},  // 117
    {"Crisscross Wipe from Top Right", CrisscrossWipeFromTopRight},  // 118
    {"Crisscross Wipe from Bottom Left", CrisscrossWipeFromBottomLeft},  // 119
    {"Crisscross Wipe from Bottom Right", CrisscrossWipeFromBottomRight},  // 120
    {"Crisscross Wipe Bounce from Top Left", CrisscrossWipeBounceFromTopLeft},  // 121
    {"Crisscross Wipe Bounce from Top Right", CrisscrossWipeBounceFromTopRight},  // 122
    {"Crisscross Wipe Bounce from Bottom Left", CrisscrossWipeBounceFromBottomLeft},  // 123
    {"Crisscross Wipe Bounce from Bottom Right", CrisscrossWipeBounceFromBottomRight},  // 124
    {"Crisscross Wipe from Left Right and Top", CrisscrossWipeFromLeftRightAndTop},  // 125
    {"Crisscross Wipe from Left Right and Bottom", CrisscrossWipeFromLeftRightAndBottom},  // 126
    {"Crisscross Wipe from Left Top and Bottom", CrisscrossWipeFromLeftTopAndBottom},  // 127
    {"Crisscross Wipe from Top Left Right and Bottom", CrisscrossWipeFromTopLeftRightAndBottom},  // 128
    {"Crisscross Wipe from Right Top and Bottom", CrisscrossWipeFromRightTopAndBottom},  // 129
    {"Crisscross Wipe from Bottom Left Top Right", CrisscrossWipeFromBottomLeftTopRight},  // 130
    {"Wipe diagonal from Top Left", WipeDiagonalFromTopLeft},  // 131
    {"Wipe diagonal from Top Right", WipeDiagonalFromTopRight},  // 132
    {"Wipe diagonal from Bottom Left", WipeDiagonalFromBottomLeft},  // 133
    {"Wipe diagonal from Bottom Right", WipeDiagonalFromBottomRight},  // 134
    {"Diagonal Sweep Clockwise", DiagonalSweepClockwise},  // 135
    {"Diagonal Sweep Counter-Clockwise", DiagonalSweepCounterClockwise},  // 136
    {"Sweep Clockwise", SweepClockwise},  // 137
    {"Sweep Counter-Clockwise", SweepCounterClockwise},  // 138
    {"Starburst Clockwise from Center", StarburstClockwiseFromCenter},  // 139
    {"Rotational Rectangle", RotationalRectangle},  // 140
    {"Rotational Star", RotationalStar},  // 141
    {"Speckled Wipe from Left", SpeckledWipeFromLeft},  // 142
    {"Speckled Wipe from Right", SpeckledWipeFromRight},  // 143
    {"Speckled Wipe from Top", SpeckledWipeFromTop},  // 144
    {"Speckled Wipe from Bottom", SpeckledWipeFromBottom},  // 145
    {"Push Left and Slide out", PushLeftAndSlideOut},  // 146
    {"Push Right and Slide out", PushRightAndSlideOut},  // 147
    {"Push up and Slide out", PushUpAndSlideOut},  // 148
    {"Push down and Slide out", PushDownAndSlideOut},  // 149
    {"Push and Squeeze Left", PushAndSqueezeLeft},  // 150
    {"Push and Squeeze Right", PushAndSqueezeRight},  // 151
    {"Push and Squeeze up", PushAndSqueezeUp},  // 152
    {"Push and Squeeze down", PushAndSqueezeDown},  // 153
    {"Horizontal Blinds", HorizontalBlinds},  // 154
    {"Vertical Blinds", VerticalBlinds},  // 155
    {"Uneven Blinds from Left", UnevenBlindsFromLeft},  // 156
    {"Uneven Blinds from Right", UnevenBlindsFromRight},  // 157
    {"Uneven Blinds from Top", UnevenBlindsFromTop},  // 158
    {"Uneven Blinds from Bottom", UnevenBlindsFromBottom},  // 159
    {"Rectangles from the Left", RectanglesFromTheLeft},  // 160
    {"Rectangles from the Right", RectanglesFromTheRight},  // 161
    {"Rectangles from the Top", RectanglesFromTheTop},  // 162
    {"Rectangles from the Bottom", RectanglesFromTheBottom},  // 163
};
