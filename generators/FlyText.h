#pragma once

#include <QString>

#include <vector>

// What one picture of the text along a path shows: strings drawn in order,
// each with its top-left corner at a waypoint of the path (0 the start,
// the last one the finish). Pure, so the motion can be checked without a
// window.

struct TFlyText {
  QString Text;
  int Waypoint = 0;
  friend bool operator==(const TFlyText&, const TFlyText&) = default;
};
using TFlyScene = std::vector<TFlyText>;

// 0: the whole text goes from waypoint to waypoint; 1: letter by letter,
// the last one first; 2: letter by letter, the first one first.
enum TFlyMode { fmWholeText = 0, fmLastLetterFirst = 1, fmFirstLetterFirst = 2 };

// The whole text at waypoint step.
TFlyScene WholeTextScene(const QString& text, int step);
// The letters still at the start, the flying letter at waypoint step and
// the landed ones at the finish (the last of waypointCount), in that order.
// Empty strings are left out: they draw nothing.
TFlyScene LetterStepScene(int step, const QString& rest, const QString& landed, const QString& letter,
                          int waypointCount);

// Every frame of the motion over waypointCount waypoints (at least 2).
// Whole text: one frame per waypoint. Letter modes: the whole text at the
// start, then for each letter one frame at each waypoint between start and
// finish (none for a space) and one with it landed; the landed letters are
// one string from the finish, so the last frame shows only the whole text
// there.
std::vector<TFlyScene> FlyFrameScenes(int mode, const QString& text, int waypointCount);
// How many frames FlyFrameScenes makes, without making them.
long long FlyFrameCount(int mode, const QString& text, int waypointCount);

// One tick of the preview: advances step and, in the letter modes, moves
// letters from remaining to landed; returns what to draw. The letter modes
// start over with the whole text at the start once every letter has landed.
TFlyScene FlyPreviewTick(int mode, const QString& text, int waypointCount, int& step, QString& remaining,
                         QString& landed);
