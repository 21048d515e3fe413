// The pictures of a text moving along a path.
#include "generators/FlyText.h"

namespace {

// Both scene builders add their strings through here, so a scene can end up with no entries at
// all, as it does for an empty text.
void AddText(TFlyScene& scene, const QString& text, int waypoint)
{
  if (!text.isEmpty())
    scene.push_back({text, waypoint});
}

bool LastFirst(int mode) { return mode == fmLastLetterFirst; }

} // namespace

TFlyScene WholeTextScene(const QString& text, int step)
{
  TFlyScene scene;
  AddText(scene, text, step);
  return scene;
}

TFlyScene LetterStepScene(int step, const QString& rest, const QString& landed, const QString& letter,
                          int waypointCount)
{
  TFlyScene scene;
  AddText(scene, rest, 0);
  AddText(scene, letter, step);
  AddText(scene, landed, waypointCount - 1);
  return scene;
}

// Letter modes keep every letter in exactly one of rest, letter and landed. "AB" over 4 waypoints
// gives the start, two flying frames and one landed frame for A, then the same three for B: 7
// frames.
std::vector<TFlyScene> FlyFrameScenes(int mode, const QString& text, int waypointCount)
{
  std::vector<TFlyScene> scenes;
  if (mode == fmWholeText) {
    for (int k = 0; k < waypointCount; ++k)
      scenes.push_back(WholeTextScene(text, k));
    return scenes;
  }
  scenes.push_back(WholeTextScene(text, 0));
  const int n = static_cast<int>(text.size());
  const bool lastFirst = LastFirst(mode);
  QString landed;
  for (int i = 0; i < n; ++i) {
    // For "ABC" with the last letter first, i = 0 gives j = 2: C flies and rest is "AB".
    const int j = lastFirst ? n - 1 - i : i; // 0-based index of the letter that flies
    const QString letter = text.mid(j, 1);
    const QString rest = lastFirst ? text.left(j) : text.mid(j + 1);
    if (letter != QLatin1String(" "))
      for (int k = 1; k <= waypointCount - 2; ++k)
        scenes.push_back(LetterStepScene(k, rest, landed, letter, waypointCount));
    // The new letter joins on the side it came from, so landed always reads in the order of the
    // text.
    landed = lastFirst ? letter + landed : landed + letter;
    // With an empty letter, step has no effect: only rest and landed are drawn.
    scenes.push_back(LetterStepScene(0, rest, landed, QString(), waypointCount));
  }
  return scenes;
}

long long FlyFrameCount(int mode, const QString& text, int waypointCount)
{
  if (mode == fmWholeText)
    return waypointCount;
  // Must stay in step with the loops of FlyFrameScenes: one start frame, one landed frame per
  // character, and waypointCount - 2 flying frames per character that isn't a space.
  const long long letters = text.size() - text.count(QLatin1Char(' '));
  return 1 + text.size() + static_cast<long long>(waypointCount - 2) * letters;
}

// The caller keeps step, remaining and landed between ticks. Unlike in FlyFrameScenes, a space
// takes as many ticks as a letter.
TFlyScene FlyPreviewTick(int mode, const QString& text, int waypointCount, int& step, QString& remaining,
                         QString& landed)
{
  TFlyScene scene;
  if (mode == fmWholeText) {
    if (step >= waypointCount)
      step = 0;
    scene = WholeTextScene(text, step);
  } else if (landed == text || remaining.isEmpty()) {
    // Every letter has landed: start over from the start.
    step = 0;
    landed.clear();
    remaining = text;
    scene = WholeTextScene(text, 0);
  } else {
    const bool lastFirst = LastFirst(mode);
    const QString letter = lastFirst ? remaining.right(1) : remaining.left(1);
    const QString rest = lastFirst ? remaining.left(remaining.size() - 1) : remaining.mid(1);
    if (waypointCount == step + 1) {
      landed = lastFirst ? letter + landed : landed + letter;
      remaining = rest;
      scene = LetterStepScene(step, rest, landed, QString(), waypointCount);
      // The increment at the end turns this 0 into 1, so the next letter is first drawn one
      // waypoint past the start, where rest already stands.
      step = 0;
    } else {
      scene = LetterStepScene(step, rest, landed, letter, waypointCount);
    }
  }
  ++step;
  return scene;
}
