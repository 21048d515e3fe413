// The pictures of a text moving along a path, without a window.
#include "generators/FlyText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the preview shows after starting (the whole text at the start) and
// then at each of count ticks.
std::vector<TFlyScene> PreviewTicks(int mode, const QString& text, int waypoints, int count)
{
  // The mode, the text and the waypoints stay the same at every tick, so step, remaining and
  // landed carry the flight from one tick to the next. They are set once before the loop; setting
  // them inside it would repeat the first tick.
  int step = 1;
  QString remaining = text;
  QString landed;
  // The start is put in by hand, so the result has count + 1 scenes and scenes[i] is the picture
  // after tick i.
  std::vector<TFlyScene> scenes{WholeTextScene(text, 0)};
  for (int i = 0; i < count; ++i)
    scenes.push_back(FlyPreviewTick(mode, text, waypoints, step, remaining, landed));
  return scenes;
}

} // namespace

TEST(FlyTextTest, TheLastLetterFliesFirstThroughTheMarkerAndTheLettersPileUpAtTheFinish)
{
  // Three waypoints are start 0, marker 1 and finish 2. Each letter takes two ticks, so "ab" is
  // whole again after tick 4, tick 5 shows it back at the start and tick 6 equals tick 1.
  const std::vector<TFlyScene> expected{
      {{"ab", 0}},          {{"a", 0}, {"b", 1}}, {{"a", 0}, {"b", 2}},
      {{"a", 1}, {"b", 2}}, {{"ab", 2}},          {{"ab", 0}}, // then again
      {{"a", 0}, {"b", 1}},
  };
  EXPECT_EQ(PreviewTicks(fmLastLetterFirst, "ab", 3, 6), expected);
}

TEST(FlyTextTest, TheFirstLetterFliesFirstAndTheLandedOnesStayPut)
{
  // The pieces stand in order of waypoint, not of the text, so the waiting b comes before the
  // flying a. On landing, b is joined behind a and the finish reads "ab".
  const std::vector<TFlyScene> expected{
      {{"ab", 0}}, {{"b", 0}, {"a", 1}}, {{"b", 0}, {"a", 2}}, {{"b", 1}, {"a", 2}}, {{"ab", 2}}, {{"ab", 0}},
  };
  EXPECT_EQ(PreviewTicks(fmFirstLetterFirst, "ab", 3, 5), expected);
}

TEST(FlyTextTest, WithoutMarkersEveryLetterGoesStraightToTheFinish)
{
  // With two waypoints the finish is 1 and each tick lands one letter. Taken from the end, b joins
  // in front of c, which gives "bc".
  const std::vector<TFlyScene> expected{
      {{"abc", 0}}, {{"ab", 0}, {"c", 1}}, {{"a", 0}, {"bc", 1}}, {{"abc", 1}}, {{"abc", 0}},
  };
  EXPECT_EQ(PreviewTicks(fmLastLetterFirst, "abc", 2, 4), expected);
}

TEST(FlyTextTest, TheWholeTextVisitsEveryWaypointAndStartsOver)
{
  const std::vector<TFlyScene> expected{{{"ab", 0}}, {{"ab", 1}}, {{"ab", 2}}, {{"ab", 0}}, {{"ab", 1}}};
  EXPECT_EQ(PreviewTicks(fmWholeText, "ab", 3, 4), expected);
}

TEST(FlyTextTest, SpacesFlyInThePreview)
{
  // The space is the first letter here, so tick 1 shows it alone at the marker. In the frames of
  // the file a space takes one scene and skips the marker.
  const std::vector<TFlyScene> ticks = PreviewTicks(fmFirstLetterFirst, " a", 3, 2);
  EXPECT_EQ(ticks[1], (TFlyScene{{"a", 0}, {" ", 1}}));
}

TEST(FlyTextTest, FrameCountsByMode)
{
  struct Case {
    int Mode;
    QString Text;
    int Waypoints;
    long long Frames;
  };
  // The whole text needs one frame per waypoint, even when empty. The letter modes need the start,
  // waypoints - 1 frames for each letter and one for each space: "abc" over 4 gives 1 + 3 * 3 =
  // 10, "a c" gives 1 + 3 + 1 + 3 = 8.
  const Case cases[] = {
      {fmWholeText, "abc", 3, 3},         {fmWholeText, "", 4, 4},          {fmLastLetterFirst, "abc", 4, 10},
      {fmFirstLetterFirst, "abc", 4, 10}, {fmLastLetterFirst, "a c", 4, 8}, {fmFirstLetterFirst, "a c", 4, 8},
      {fmLastLetterFirst, "", 4, 1},      {fmFirstLetterFirst, "", 4, 1},   {fmLastLetterFirst, "abcd", 2, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlyFrameCount(c.Mode, c.Text, c.Waypoints), c.Frames) << c.Mode << " " << c.Text.toStdString();
    // The count and the list of scenes have to agree, so both are held against the same number.
    EXPECT_EQ(static_cast<long long>(FlyFrameScenes(c.Mode, c.Text, c.Waypoints).size()), c.Frames)
        << c.Mode << " " << c.Text.toStdString();
  }
}

TEST(FlyTextTest, TheLetterModesEndWithTheWholeTextAtTheFinishAndNothingAtTheStart)
{
  for (const int mode : {fmLastLetterFirst, fmFirstLetterFirst}) {
    const std::vector<TFlyScene> scenes = FlyFrameScenes(mode, "a c", 4);
    EXPECT_EQ(scenes.front(), (TFlyScene{{"a c", 0}})) << mode;
    // The finish is waypoint 4 - 1 = 3. A single piece in the last scene also shows that nothing
    // is left behind.
    EXPECT_EQ(scenes.back(), (TFlyScene{{"a c", 3}})) << mode;
  }
}

TEST(FlyTextTest, ASpaceLandsWithoutFlying)
{
  // Six scenes: the start, two for c, one for the space and two for a.
  const std::vector<TFlyScene> expected{
      {{"a c", 0}},          {{"a ", 0}, {"c", 1}}, // c flies through the marker
      {{"a ", 0}, {"c", 2}},                        // and lands
      {{"a", 0}, {" c", 2}},                        // the space lands at once
      {{"a", 1}, {" c", 2}}, {{"a c", 2}},
  };
  EXPECT_EQ(FlyFrameScenes(fmLastLetterFirst, "a c", 3), expected);
}

TEST(FlyTextTest, TheWholeTextFramesStandAtEachWaypoint)
{
  // The frames end at the finish; the return to the start belongs to the preview.
  const std::vector<TFlyScene> expected{{{"Hi", 0}}, {{"Hi", 1}}, {{"Hi", 2}}};
  EXPECT_EQ(FlyFrameScenes(fmWholeText, "Hi", 3), expected);
  // An empty text: the background alone, once per waypoint.
  EXPECT_EQ(FlyFrameScenes(fmWholeText, "", 2), (std::vector<TFlyScene>{{}, {}}));
}
