// Widgets driven by recorded touch sequences: each step is a pointer state stored as a
// touch driver stores it, dispatched and painted as the application's loop dispatches
// and paints it. The tests check what the parent was told, the widgets' states, and
// pixels at places worked out by hand from the geometry in the widgets' headers.

#include "BUTTON.h"
#include "CHECKBOX.h"
#include "GRAPH.h"
#include "GUI_Private.h"
#include "HARNESS.h"
#include "PROGBAR.h"
#include "SLIDER.h"
#include "TEXT.h"
#include "WidgetsRam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
  int x, y;
  U8 Pressed;
};

struct Note {
  WM_HWIN hSrc;
  int Code;
  bool operator==(const Note& o) const { return hSrc == o.hSrc && Code == o.Code; }
};

std::vector<Note> g_notes;
WM_HWIN g_hDeleteOnRelease;

void cbParent(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId != WM_NOTIFY_PARENT) {
    return;
  }
  g_notes.push_back({pMsg->hWinSrc, pMsg->Data.v});
  if (pMsg->hWinSrc == g_hDeleteOnRelease && pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
    WM_DeleteWindow(pMsg->hWinSrc);
  }
}

// The colour that a pixel painted in c shows on this display.
LCD_COLOR Shown(GUI_COLOR c) {
  return LCD_Index2Color(static_cast<int>(LCD_Color2Index(c)));
}

std::string Describe(const std::vector<Note>& v) {
  std::string s;
  for (const Note& n : v) {
    s += std::to_string(n.hSrc) + ":" + std::to_string(n.Code) + " ";
  }
  return s;
}

constexpr int kClicked = WM_NOTIFICATION_CLICKED;
constexpr int kReleased = WM_NOTIFICATION_RELEASED;
constexpr int kMovedOut = WM_NOTIFICATION_MOVED_OUT;
constexpr int kChanged = WM_NOTIFICATION_VALUE_CHANGED;

// Places on the screen, with the parent covering all of it.
constexpr int kButtonX0 = 20, kButtonY0 = 20, kButtonXSize = 80, kButtonYSize = 30;
constexpr int kBoxX0 = 20, kBoxY0 = 80, kBoxXSize = 120, kBoxYSize = 20;
constexpr int kBoxTop = kBoxY0 + (kBoxYSize - CHECKBOX_BOX_SIZE) / 2;
// 110 columns less a knob of 10: 100 columns of travel for 0 to 100, one per value, so the
// value under the pointer is its column less x0 and half a knob.
constexpr int kSliderX0 = 20, kSliderY0 = 130, kSliderXSize = 110, kSliderYSize = 20;
constexpr int kSliderMid = kSliderY0 + kSliderYSize / 2;
constexpr int kTrackRow = kSliderY0 + (kSliderYSize - SLIDER_TRACK_YSIZE) / 2 + 1;
constexpr int kFar = 300; // a column and row on the parent, away from every widget

int SliderX(int Value) {
  return kSliderX0 + SLIDER_KNOB_XSIZE / 2 + Value;
}

class Widgets : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    g_notes.clear();
    g_hDeleteOnRelease = 0;
    Play({{kFar, 230, 0}}); // released, wherever the last test left the pointer
    hParent = WM_CreateWindow(0, 0, 320, 240, WM_CF_SHOW, cbParent, 0);
    WIDGET_SetDefaultBkColor(GUI_BLACK);
  }
  void TearDown() override {
    WM_DeleteWindow(hParent);
    EXPECT_TRUE(HARNESS_GuardsIntact());
  }
  static void Play(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      GUI_PID_STATE State = {s.x, s.y, s.Pressed};
      GUI_PID_StoreState(&State);
      WM_HandlePID();
      Paint();
    }
  }
  static void Paint() {
    while (WM_Exec()) {
    }
  }
  WM_HWIN hParent = 0;
};

/*********************************************************************
 *
 *       Button
 */
struct ButtonCase {
  const char* pName;
  std::vector<Step> steps;
  std::vector<int> notes;
  int NumClicks;
};

TEST_F(Widgets, ButtonClicksOnceForEachReleaseOnItAfterAPressOnIt) {
  const int x = kButtonX0 + 40, y = kButtonY0 + 15;
  const ButtonCase cases[] = {
      {"press, move on it, release on it",
       {{x, y, 1}, {x + 5, y + 3, 1}, {x + 5, y + 3, 0}},
       {kClicked, kReleased},
       1},
      {"slid off and released outside",
       {{x, y, 1}, {kFar, kFar / 2, 1}, {kFar, kFar / 2, 0}},
       {kClicked, kMovedOut},
       0},
      {"slid off and back, released on it",
       {{x, y, 1}, {kFar, y, 1}, {x, y, 1}, {x, y, 0}},
       {kClicked, kMovedOut, kClicked, kReleased},
       1},
      {"released off it after a press elsewhere", {{kFar, y, 1}, {kFar, y, 0}}, {}, 0},
      {"two clicks",
       {{x, y, 1}, {x, y, 0}, {x, y, 1}, {x, y, 0}},
       {kClicked, kReleased, kClicked, kReleased},
       2},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.pName);
    BUTTON_Handle h = BUTTON_CreateAsChild(kButtonX0, kButtonY0, kButtonXSize, kButtonYSize,
                                           hParent, 1, WM_CF_SHOW, "OK");
    Paint();
    ASSERT_NE(h, 0);
    g_notes.clear();
    Play(c.steps);
    std::vector<Note> expected;
    for (int code : c.notes) {
      expected.push_back({h, code});
    }
    EXPECT_EQ(g_notes, expected) << Describe(g_notes);
    int clicks = 0;
    for (const Note& n : g_notes) {
      clicks += n.Code == kReleased;
    }
    EXPECT_EQ(clicks, c.NumClicks);
    EXPECT_EQ(BUTTON_IsPressed(h), 0);
    WM_DeleteWindow(h);
  }
}

// Away from the text and the rounded corners: a pixel of the face.
TEST_F(Widgets, ButtonFaceShowsThePressedColourOnlyWhileThePointerIsDownOnIt) {
  BUTTON_Handle h = BUTTON_CreateAsChild(kButtonX0, kButtonY0, kButtonXSize, kButtonYSize, hParent,
                                         1, WM_CF_SHOW, "OK");
  Paint();
  const int xFace = kButtonX0 + 8, yFace = kButtonY0 + kButtonYSize / 2;
  const int x = kButtonX0 + 40, y = kButtonY0 + 15;
  EXPECT_EQ(HARNESS_GetPixel(xFace, yFace), Shown(BUTTON_COLOR_FACE));
  EXPECT_EQ(HARNESS_GetPixel(kButtonX0, yFace), Shown(BUTTON_COLOR_OUTLINE));
  EXPECT_EQ(HARNESS_GetPixel(kButtonX0, kButtonY0), Shown(GUI_BLACK)) << "outside the corner";
  const struct {
    Step step;
    bool pressedLook;
  } steps[] = {{{x, y, 1}, true}, {{kFar, y, 1}, false}, {{x, y, 1}, true}, {{x, y, 0}, false}};
  for (const auto& s : steps) {
    Play({s.step});
    EXPECT_EQ(BUTTON_IsPressed(h), s.pressedLook) << s.step.x;
    EXPECT_EQ(HARNESS_GetPixel(xFace, yFace),
              Shown(s.pressedLook ? BUTTON_COLOR_FACE_PRESSED : BUTTON_COLOR_FACE))
        << s.step.x;
  }
  GUI_RECT Face = {static_cast<I16>(kButtonX0 + 1), static_cast<I16>(kButtonY0 + 1),
                   static_cast<I16>(kButtonX0 + kButtonXSize - 2),
                   static_cast<I16>(kButtonY0 + kButtonYSize - 2)};
  EXPECT_GT(HARNESS_CountColor(Face, Shown(BUTTON_COLOR_TEXT)), 0) << "the text is drawn";
}

/*********************************************************************
 *
 *       Check box
 */
TEST_F(Widgets, CheckBoxTogglesOnEachClickAndNotOnAPressSlidOff) {
  CHECKBOX_Handle h =
      CHECKBOX_CreateAsChild(kBoxX0, kBoxY0, kBoxXSize, kBoxYSize, hParent, 2, WM_CF_SHOW, "Box");
  Paint();
  ASSERT_NE(h, 0);
  const int x = kBoxX0 + 5, y = kBoxY0 + 10;
  // The corner where the mark's strokes meet, and a pixel of the box far from the mark.
  const int xMark = kBoxX0 + 5, yMark = kBoxTop + 9;
  const int xBox = kBoxX0 + 10, yBox = kBoxTop + 10;
  const struct {
    const char* pName;
    std::vector<Step> steps;
    std::vector<int> notes;
    bool checked;
  } cases[] = {
      {"click: on", {{x, y, 1}, {x, y, 0}}, {kClicked, kReleased, kChanged}, true},
      {"slid off: stays on", {{x, y, 1}, {kFar, y, 1}, {kFar, y, 0}}, {kClicked, kMovedOut}, true},
      {"click on the text: off",
       {{kBoxX0 + 60, y, 1}, {kBoxX0 + 61, y, 0}},
       {kClicked, kReleased, kChanged},
       false},
      {"released on it after a press elsewhere: stays off", {{kFar, y, 1}, {x, y, 0}}, {}, false},
  };
  EXPECT_EQ(HARNESS_GetPixel(xMark, yMark), Shown(CHECKBOX_COLOR_BOX));
  EXPECT_EQ(HARNESS_GetPixel(kBoxX0, kBoxTop), Shown(CHECKBOX_COLOR_FRAME));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pName);
    g_notes.clear();
    Play({c.steps.front()});
    bool pressedOnIt = !c.notes.empty();
    EXPECT_EQ(HARNESS_GetPixel(xBox, yBox),
              Shown(pressedOnIt ? CHECKBOX_COLOR_BOX_PRESSED : CHECKBOX_COLOR_BOX));
    Play(std::vector<Step>(c.steps.begin() + 1, c.steps.end()));
    std::vector<Note> expected;
    for (int code : c.notes) {
      expected.push_back({h, code});
    }
    EXPECT_EQ(g_notes, expected) << Describe(g_notes);
    EXPECT_EQ(CHECKBOX_IsChecked(h), c.checked);
    EXPECT_EQ(HARNESS_GetPixel(xMark, yMark),
              Shown(c.checked ? CHECKBOX_COLOR_MARK : CHECKBOX_COLOR_BOX));
    EXPECT_EQ(HARNESS_GetPixel(xBox, yBox), Shown(CHECKBOX_COLOR_BOX));
  }
  g_notes.clear();
  CHECKBOX_SetState(h, 1);
  Paint();
  EXPECT_EQ(CHECKBOX_IsChecked(h), 1);
  EXPECT_EQ(HARNESS_GetPixel(xMark, yMark), Shown(CHECKBOX_COLOR_MARK));
  EXPECT_TRUE(g_notes.empty()) << "setting it is not news to the parent";
}

// The parent may delete the box when it hears of the release: the box must not touch its
// freed block afterwards, nor tell of a change of a box that is gone.
TEST_F(Widgets, CheckBoxDeletedByItsParentOnTheClickSaysNoMore) {
  CHECKBOX_Handle h =
      CHECKBOX_CreateAsChild(kBoxX0, kBoxY0, kBoxXSize, kBoxYSize, hParent, 2, WM_CF_SHOW, "Box");
  Paint();
  g_hDeleteOnRelease = h;
  GUI_ALLOC_DATATYPE freeBytes = GUI_ALLOC_GetNumFreeBytes();
  Play({{kBoxX0 + 5, kBoxY0 + 10, 1}, {kBoxX0 + 5, kBoxY0 + 10, 0}});
  EXPECT_FALSE(WM_IsWindow(h));
  EXPECT_EQ(g_notes, (std::vector<Note>{{h, kClicked}, {h, kReleased}})) << Describe(g_notes);
  EXPECT_GT(GUI_ALLOC_GetNumFreeBytes(), freeBytes);
}

/*********************************************************************
 *
 *       Slider
 */
TEST_F(Widgets, SliderTakesTheValueUnderThePointerCutToItsEndsAndKeepsItAtTheRelease) {
  const struct {
    const char* pName;
    std::vector<Step> steps;
    int value;
    int numChanges;
  } cases[] = {
      {"dragged and released on it",
       {{SliderX(0), kSliderMid, 1},
        {SliderX(40), kSliderMid, 1},
        {SliderX(42), kSliderMid + 3, 0}},
       42,
       3},
      {"pressed anywhere on the track",
       {{SliderX(77), kSliderMid, 1}, {SliderX(77), kSliderMid, 0}},
       77,
       1},
      {"past the right end, released off it",
       {{SliderX(50), kSliderMid, 1}, {kFar, kFar / 2, 1}, {kFar + 10, kFar / 2, 0}},
       100,
       2},
      {"past the left end, released off it",
       {{SliderX(50), kSliderMid, 1}, {2, 3, 1}, {2, 3, 0}},
       0,
       2},
      {"the knob's left half", {{kSliderX0, kSliderMid, 1}, {kSliderX0 + 4, kSliderMid, 0}}, 0, 1},
      {"off it and back",
       {{SliderX(10), kSliderMid, 1}, {SliderX(60), 5, 1}, {SliderX(30), kSliderMid, 0}},
       30,
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pName);
    SLIDER_Handle h = SLIDER_CreateAsChild(kSliderX0, kSliderY0, kSliderXSize, kSliderYSize,
                                           hParent, 3, WM_CF_SHOW);
    Paint();
    ASSERT_NE(h, 0);
    SLIDER_SetValue(h, 1); // the first press moves it whatever it lands on
    g_notes.clear();
    Paint();
    Play(c.steps);
    EXPECT_EQ(SLIDER_GetValue(h), c.value);
    EXPECT_FALSE(WM_HasCaptured(h)) << "the capture ends with the release";
    ASSERT_GE(g_notes.size(), 2u) << Describe(g_notes);
    EXPECT_EQ(g_notes.front(), (Note{h, kClicked}));
    EXPECT_EQ(g_notes.back(), (Note{h, kReleased}));
    int changes = 0;
    for (const Note& n : g_notes) {
      changes += n.Code == kChanged;
    }
    EXPECT_EQ(changes, c.numChanges) << Describe(g_notes);
    // The knob covers the columns x0 + v .. x0 + v + 9; the track left of it is filled.
    EXPECT_EQ(HARNESS_GetPixel(kSliderX0 + c.value + 4, kSliderMid), Shown(SLIDER_COLOR_KNOB));
    if (c.value > 0) {
      EXPECT_EQ(HARNESS_GetPixel(kSliderX0 + c.value - 1, kTrackRow), Shown(SLIDER_COLOR_FILL));
    }
    if (c.value < 100) {
      EXPECT_EQ(HARNESS_GetPixel(kSliderX0 + c.value + SLIDER_KNOB_XSIZE, kTrackRow),
                Shown(SLIDER_COLOR_TRACK));
    }
    WM_DeleteWindow(h);
  }
}

// Once pressed, the slider holds the pointer: moves over other windows and off the screen
// reach it and no one else, and its knob shows that it is held.
TEST_F(Widgets, SliderCapturesThePointerWhenThePenLeavesIt) {
  SLIDER_Handle h = SLIDER_CreateAsChild(kSliderX0, kSliderY0, kSliderXSize, kSliderYSize, hParent,
                                         3, WM_CF_SHOW);
  Paint();
  BUTTON_Handle hButton = BUTTON_CreateAsChild(kButtonX0, kButtonY0, kButtonXSize, kButtonYSize,
                                               hParent, 1, WM_CF_SHOW, "OK");
  Paint();
  Play({{SliderX(20), kSliderMid, 1}});
  EXPECT_TRUE(WM_HasCaptured(h));
  EXPECT_EQ(HARNESS_GetPixel(kSliderX0 + 24, kSliderMid), Shown(SLIDER_COLOR_KNOB_PRESSED));
  Play({{kButtonX0 + 40, kButtonY0 + 15, 1}});
  EXPECT_TRUE(WM_HasCaptured(h));
  EXPECT_FALSE(BUTTON_IsPressed(hButton)) << "the button under the pointer hears nothing";
  EXPECT_EQ(SLIDER_GetValue(h), kButtonX0 + 40 - kSliderX0 - SLIDER_KNOB_XSIZE / 2);
  Play({{-40, 500, 1}});
  EXPECT_EQ(SLIDER_GetValue(h), 0);
  Play({{-40, 500, 0}});
  EXPECT_FALSE(WM_HasCaptured(h));
  EXPECT_EQ(HARNESS_GetPixel(kSliderX0 + 4, kSliderMid), Shown(SLIDER_COLOR_KNOB));
  for (const Note& n : g_notes) {
    EXPECT_EQ(n.hSrc, h) << Describe(g_notes);
  }
}

// A press that began elsewhere is not the slider's, wherever the pointer then goes.
TEST_F(Widgets, SliderIgnoresAPointerPressedElsewhere) {
  SLIDER_Handle h = SLIDER_CreateAsChild(kSliderX0, kSliderY0, kSliderXSize, kSliderYSize, hParent,
                                         3, WM_CF_SHOW);
  Paint();
  SLIDER_SetValue(h, 25);
  Paint();
  const std::vector<Step> cases[] = {
      {{kFar, kSliderMid, 1}, {SliderX(70), kSliderMid, 0}},
      {{kFar, kSliderMid, 1},
       {SliderX(40), kSliderMid, 1},
       {SliderX(60), kSliderMid, 1},
       {kFar, kSliderMid, 1},
       {kFar, kSliderMid, 0}},
  };
  for (const std::vector<Step>& steps : cases) {
    Play(steps);
    EXPECT_EQ(SLIDER_GetValue(h), 25) << steps.size();
    EXPECT_TRUE(g_notes.empty()) << Describe(g_notes);
    EXPECT_EQ(HARNESS_GetPixel(kSliderX0 + 25 + 4, kSliderMid), Shown(SLIDER_COLOR_KNOB));
  }
}

TEST_F(Widgets, SliderRangeAndValueAreKeptInsideTheirBounds) {
  SLIDER_Handle h = SLIDER_CreateAsChild(kSliderX0, kSliderY0, kSliderXSize, kSliderYSize, hParent,
                                         3, WM_CF_SHOW);
  Paint();
  SLIDER_SetValue(h, 500);
  Paint();
  EXPECT_EQ(SLIDER_GetValue(h), 100);
  SLIDER_SetRange(h, -50, 50);
  Paint();
  EXPECT_EQ(SLIDER_GetValue(h), 50) << "cut to the new range";
  SLIDER_SetRange(h, 10, 10);
  Paint();
  SLIDER_SetRange(h, 0, 70000);
  Paint();
  SLIDER_SetValue(h, -1000);
  Paint();
  EXPECT_EQ(SLIDER_GetValue(h), -50) << "bad ranges change nothing";
  // 100 columns for 100 values: the middle value puts the knob at the middle.
  Play({{SliderX(50), kSliderMid, 1}, {SliderX(50), kSliderMid, 0}});
  EXPECT_EQ(SLIDER_GetValue(h), 0);
  EXPECT_EQ(SLIDER_CreateAsChild(0, 0, SLIDER_KNOB_XSIZE, 20, hParent, 3, WM_CF_SHOW), 0)
      << "no room for the knob to move";
}

/*********************************************************************
 *
 *       Progress bar, label, graph
 */
TEST_F(Widgets, ProgressBarFillsItsShareOfTheColumnsWithinItsBorder) {
  // 102 columns: a border and 100 inside, one a percent.
  const int x0 = 150, y0 = 20;
  PROGBAR_Handle h = PROGBAR_CreateAsChild(x0, y0, 102, 20, hParent, 4, WM_CF_SHOW);
  Paint();
  ASSERT_NE(h, 0);
  EXPECT_EQ(HARNESS_GetPixel(x0, y0 + 2), Shown(PROGBAR_COLOR_FRAME));
  EXPECT_EQ(HARNESS_GetPixel(x0 + 1, y0 + 2), Shown(GUI_BLACK)) << "0: nothing filled";
  const struct {
    int set, value, lastFilled;
  } cases[] = {{37, 37, 37}, {150, 100, 100}, {-3, 0, 0}};
  for (const auto& c : cases) {
    PROGBAR_SetValue(h, c.set);
    Paint();
    EXPECT_EQ(PROGBAR_GetValue(h), c.value);
    if (c.lastFilled > 0) {
      EXPECT_EQ(HARNESS_GetPixel(x0 + c.lastFilled, y0 + 2), Shown(PROGBAR_COLOR_BAR)) << c.set;
    }
    if (c.lastFilled < 100) {
      EXPECT_EQ(HARNESS_GetPixel(x0 + c.lastFilled + 1, y0 + 2), Shown(GUI_BLACK)) << c.set;
    }
  }
  // Range 0..400, 100 of it: a quarter of the 100 columns.
  PROGBAR_SetRange(h, 0, 400);
  Paint();
  PROGBAR_SetValue(h, 100);
  Paint();
  EXPECT_EQ(HARNESS_GetPixel(x0 + 25, y0 + 2), Shown(PROGBAR_COLOR_BAR));
  EXPECT_EQ(HARNESS_GetPixel(x0 + 26, y0 + 2), Shown(GUI_BLACK));
  GUI_RECT Inside = {static_cast<I16>(x0 + 1), static_cast<I16>(y0 + 1), static_cast<I16>(x0 + 100),
                     static_cast<I16>(y0 + 18)};
  EXPECT_GT(HARNESS_CountColor(Inside, Shown(GUI_WHITE)), 0) << "the percentage is drawn";
}

TEST_F(Widgets, LabelShowsItsTextInItsColourAndNothingWithout) {
  GUI_RECT r = {20, 170, 139, 189};
  TEXT_Handle h = TEXT_CreateAsChild(r.x0, r.y0, 120, 20, hParent, 5, WM_CF_SHOW, "Label",
                                     GUI_TA_CENTER | GUI_TA_VCENTER);
  Paint();
  ASSERT_NE(h, 0);
  EXPECT_GT(HARNESS_CountColor(r, Shown(GUI_WHITE)), 0);
  TEXT_SetTextColor(h, GUI_RED);
  Paint();
  EXPECT_EQ(HARNESS_CountColor(r, Shown(GUI_WHITE)), 0);
  EXPECT_GT(HARNESS_CountColor(r, Shown(GUI_RED)), 0);
  TEXT_SetText(h, nullptr);
  Paint();
  EXPECT_EQ(HARNESS_CountColor(r, Shown(GUI_BLACK)), 120 * 20);
}

// 102 x 52: the plot area within the border is columns 1..100 and rows 1..50. With 11
// points they lie 9.9 columns apart; a value v of 0..100 lies on row 50 - v * 49 / 100.
TEST_F(Widgets, GraphDrawsEachSeriesOldestFirstAndDropsTheOldestWhenFull) {
  const int x0 = 150, y0 = 60;
  GRAPH_Handle h = GRAPH_CreateAsChild(x0, y0, 102, 52, hParent, 6, WM_CF_SHOW, 2, 11);
  Paint();
  ASSERT_NE(h, 0);
  GRAPH_SetSeriesColor(h, 1, GUI_RED);
  Paint();
  EXPECT_EQ(HARNESS_GetPixel(x0 + 50, y0 + 12), Shown(GRAPH_COLOR_GRID)) << "51 / 4 rows down";
  EXPECT_EQ(HARNESS_GetPixel(x0, y0 + 30), Shown(GRAPH_COLOR_FRAME));
  const I16 aTopBottom[2] = {100, 0};
  GRAPH_AddValues(h, aTopBottom);
  Paint();
  EXPECT_EQ(HARNESS_GetPixel(x0 + 1, y0 + 1), Shown(GRAPH_COLOR_SERIES0)) << "one point";
  EXPECT_EQ(HARNESS_GetPixel(x0 + 2, y0 + 1), Shown(GUI_BLACK));
  for (int i = 1; i < 11; i++) {
    GRAPH_AddValues(h, aTopBottom);
    Paint();
  }
  EXPECT_EQ(GRAPH_GetNumValues(h), 11);
  for (int x : {1, 50, 100}) {
    EXPECT_EQ(HARNESS_GetPixel(x0 + x, y0 + 1), Shown(GRAPH_COLOR_SERIES0)) << x;
    EXPECT_EQ(HARNESS_GetPixel(x0 + x, y0 + 50), Shown(GUI_RED)) << x;
  }
  // A twelfth point: the first goes, and the newest, at column 100, is 50 for both series.
  const I16 aMiddle[2] = {50, 50};
  GRAPH_AddValues(h, aMiddle);
  Paint();
  EXPECT_EQ(GRAPH_GetNumValues(h), 11);
  EXPECT_EQ(HARNESS_GetPixel(x0 + 100, y0 + 50 - 25), Shown(GUI_RED)) << "drawn last";
  EXPECT_EQ(HARNESS_GetPixel(x0 + 100, y0 + 1), Shown(GUI_BLACK));
  EXPECT_EQ(HARNESS_GetPixel(x0 + 100, y0 + 50), Shown(GUI_BLACK));
  EXPECT_EQ(HARNESS_GetPixel(x0 + 1, y0 + 1), Shown(GRAPH_COLOR_SERIES0));
  // Values outside the range lie on its edges.
  GRAPH_SetRange(h, 0, 25);
  Paint();
  EXPECT_EQ(HARNESS_GetPixel(x0 + 50, y0 + 1), Shown(GRAPH_COLOR_SERIES0));
  EXPECT_EQ(GRAPH_CreateAsChild(0, 0, 50, 50, hParent, 6, WM_CF_SHOW, GRAPH_MAX_SERIES + 1, 11), 0);
  EXPECT_EQ(GRAPH_CreateAsChild(0, 0, 50, 50, hParent, 6, WM_CF_SHOW, 1, 1), 0);
}

/*********************************************************************
 *
 *       What all widgets share
 */
// A handle of another kind is refused: each call reads and changes only its own type.
TEST_F(Widgets, CallsOnAHandleOfAnotherKindDoNothing) {
  BUTTON_Handle hButton = BUTTON_CreateAsChild(kButtonX0, kButtonY0, kButtonXSize, kButtonYSize,
                                               hParent, 1, WM_CF_SHOW, "OK");
  Paint();
  SLIDER_Handle hSlider = SLIDER_CreateAsChild(kSliderX0, kSliderY0, kSliderXSize, kSliderYSize,
                                               hParent, 3, WM_CF_SHOW);
  Paint();
  SLIDER_SetValue(hSlider, 60);
  Paint();
  std::vector<LCD_COLOR> before = HARNESS_Picture();
  CHECKBOX_SetState(hButton, 1);
  Paint();
  PROGBAR_SetValue(hSlider, 10);
  Paint();
  SLIDER_SetValue(hButton, 5);
  Paint();
  TEXT_SetText(hSlider, "x");
  Paint();
  GRAPH_SetRange(hParent, 0, 5);
  Paint();
  BUTTON_SetText(0, "x");
  Paint();
  EXPECT_EQ(CHECKBOX_IsChecked(hButton), 0);
  EXPECT_EQ(SLIDER_GetValue(hButton), 0);
  EXPECT_EQ(PROGBAR_GetValue(hSlider), 0);
  EXPECT_EQ(SLIDER_GetValue(hSlider), 60);
  EXPECT_EQ(GRAPH_GetNumValues(hParent), 0);
  EXPECT_TRUE(HARNESS_Picture() == before) << "nothing was drawn";
  WM_DeleteWindow(hButton);
  EXPECT_EQ(BUTTON_IsPressed(hButton), 0) << "a deleted button";
}

// Disabled while pressed, a widget lets go of the press as if the pointer had slid off,
// takes no input until enabled again, and looks disabled.
TEST_F(Widgets, DisablingAPressedWidgetEndsThePressAndKeepsItFromInput) {
  BUTTON_Handle hButton = BUTTON_CreateAsChild(kButtonX0, kButtonY0, kButtonXSize, kButtonYSize,
                                               hParent, 1, WM_CF_SHOW, "OK");
  CHECKBOX_Handle hBox =
      CHECKBOX_CreateAsChild(kBoxX0, kBoxY0, kBoxXSize, kBoxYSize, hParent, 2, WM_CF_SHOW, "Box");
  SLIDER_Handle hSlider = SLIDER_CreateAsChild(kSliderX0, kSliderY0, kSliderXSize, kSliderYSize,
                                               hParent, 3, WM_CF_SHOW);
  Paint();
  const struct {
    const char* pName;
    WM_HWIN h;
    int x, y;
    GUI_RECT look; // where the text or the knob is, away from the corners
    LCD_COLOR enabled, disabled;
    size_t clickNotes;
  } cases[] = {
      {"button",
       hButton,
       kButtonX0 + 40,
       kButtonY0 + 15,
       {kButtonX0 + 4, kButtonY0 + 4, kButtonX0 + kButtonXSize - 5, kButtonY0 + kButtonYSize - 5},
       Shown(BUTTON_COLOR_TEXT),
       Shown(BUTTON_COLOR_TEXT_DISABLED),
       2},
      {"check box",
       hBox,
       kBoxX0 + 5,
       kBoxY0 + 10,
       {kBoxX0 + CHECKBOX_BOX_SIZE, kBoxY0, kBoxX0 + kBoxXSize - 1, kBoxY0 + kBoxYSize - 1},
       Shown(GUI_WHITE),
       Shown(CHECKBOX_COLOR_TEXT_DISABLED),
       3},
      {"slider",
       hSlider,
       SliderX(0),
       kSliderMid,
       {kSliderX0 + 1, kSliderMid, kSliderX0 + SLIDER_KNOB_XSIZE - 2, kSliderMid},
       Shown(SLIDER_COLOR_KNOB),
       Shown(SLIDER_COLOR_KNOB_DISABLED),
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pName);
    g_notes.clear();
    Play({{c.x, c.y, 1}});
    WM_DisableWindow(c.h);
    Paint();
    EXPECT_EQ(g_notes, (std::vector<Note>{{c.h, kClicked}, {c.h, kMovedOut}})) << Describe(g_notes);
    EXPECT_FALSE(WM_HasCaptured(c.h));
    EXPECT_EQ(HARNESS_CountColor(c.look, c.enabled), 0);
    EXPECT_GT(HARNESS_CountColor(c.look, c.disabled), 0);
    Play({{c.x, c.y, 0}, {c.x, c.y, 1}, {c.x, c.y, 0}});
    EXPECT_EQ(g_notes.size(), 2u) << Describe(g_notes);
    WM_EnableWindow(c.h);
    Paint();
    EXPECT_GT(HARNESS_CountColor(c.look, c.enabled), 0);
    Play({{c.x, c.y, 1}, {c.x, c.y, 0}});
    EXPECT_EQ(g_notes.size(), 2 + c.clickNotes) << Describe(g_notes);
  }
  EXPECT_FALSE(BUTTON_IsPressed(hButton));
  EXPECT_TRUE(CHECKBOX_IsChecked(hBox)) << "only the click after enabling toggled it";
}

// An effect with a frame 2 pixels wide whose top row shows raised (red) or pressed (blue).
void EffectTopRow(GUI_COLOR Color) {
  GUI_RECT r;
  WM_GetClientRect(&r);
  GUI_SetColor(Color);
  GUI_DrawHLine(r.y0, r.x0, r.x1);
}
void EffectUp() {
  EffectTopRow(GUI_RED);
}
void EffectDown() {
  EffectTopRow(GUI_BLUE);
}
void EffectRect(const GUI_RECT*) {}
void EffectInside(GUI_RECT* pRect) {
  WM_GetClientRect(pRect);
  pRect->x0 = static_cast<I16>(pRect->x0 + 2);
  pRect->y0 = static_cast<I16>(pRect->y0 + 2);
  pRect->x1 = static_cast<I16>(pRect->x1 - 2);
  pRect->y1 = static_cast<I16>(pRect->y1 - 2);
}
const WIDGET_EFFECT kTwoPixels = {EffectUp, EffectDown, EffectRect, EffectRect, EffectInside, 2};

// A widget draws its effect's frame, raised or pressed as it is, and itself inside it.
TEST_F(Widgets, WidgetsDrawTheirEffectsFrameAndFitInsideIt) {
  WIDGET_SetDefaultEffect(&kTwoPixels);
  BUTTON_Handle h = BUTTON_CreateAsChild(kButtonX0, kButtonY0, kButtonXSize, kButtonYSize, hParent,
                                         1, WM_CF_SHOW, "OK");
  SLIDER_Handle hSlider = SLIDER_CreateAsChild(kSliderX0, kSliderY0, kSliderXSize, kSliderYSize,
                                               hParent, 3, WM_CF_SHOW);
  WIDGET_SetDefaultEffect_None();
  Paint();
  const int yMid = kButtonY0 + kButtonYSize / 2;
  EXPECT_EQ(HARNESS_GetPixel(kButtonX0 + 40, kButtonY0), Shown(GUI_RED));
  EXPECT_EQ(HARNESS_GetPixel(kButtonX0 + 1, yMid), Shown(GUI_BLACK)) << "the frame's inside";
  EXPECT_EQ(HARNESS_GetPixel(kButtonX0 + 2, yMid), Shown(BUTTON_COLOR_OUTLINE));
  EXPECT_EQ(HARNESS_GetPixel(kButtonX0 + 10, yMid), Shown(BUTTON_COLOR_FACE));
  Play({{kButtonX0 + 40, yMid, 1}});
  EXPECT_TRUE(BUTTON_IsPressed(h));
  EXPECT_EQ(HARNESS_GetPixel(kButtonX0 + 40, kButtonY0), Shown(GUI_BLUE));
  Play({{kButtonX0 + 40, yMid, 0}});
  EXPECT_EQ(HARNESS_GetPixel(kButtonX0 + 40, kButtonY0), Shown(GUI_RED));
  // Inside the frame the slider has 110 - 4 - 10 = 96 columns of travel for 0 to 100.
  Play({{kSliderX0 + 2 + SLIDER_KNOB_XSIZE / 2 + 48, kSliderMid, 1}});
  EXPECT_EQ(SLIDER_GetValue(hSlider), 50);
  // Its knob's left column is x0 + 2 + 48, its outline; the track runs up to it.
  EXPECT_EQ(HARNESS_GetPixel(kSliderX0 + 2 + 47, kSliderMid), Shown(SLIDER_COLOR_FILL));
  EXPECT_EQ(HARNESS_GetPixel(kSliderX0 + 2 + 48, kSliderMid), Shown(SLIDER_COLOR_OUTLINE));
  EXPECT_EQ(HARNESS_GetPixel(kSliderX0 + 2 + 52, kSliderMid), Shown(SLIDER_COLOR_KNOB_PRESSED));
  Play({{0, 0, 0}});
}

// What each header gives as a widget's RAM is what the pool gives up for one, less the
// block's header and the rounding of the block to the pool's unit.
TEST_F(Widgets, EachWidgetTakesTheRamItsHeaderGives) {
  for (int i = 0; i < WidgetsRam_NumCases; i++) {
    SCOPED_TRACE(WidgetsRam_aCase[i].pName);
    EXPECT_EQ(WidgetsRam_Measure(i, hParent), WidgetsRam_Expected(i));
  }
}

} // namespace
