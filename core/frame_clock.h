// The pacing and page-flipping pattern every screen loop repeats: 51 frames a second.
#pragma once
#include "core/game.h"

constexpr double kFramePeriod = 0.0196078431372549;  // 1/51 s

// Reads the timer into frameStart, tells the host what the screen reads and pumps its
// events (sets quitRequested when the window was closed, switches the screen mode on
// F11 or Alt+Enter, sets focusLost for this frame).
void beginFrame(Game& g, InputContext context = InputContext::Menu);
// Presents the page just drawn, makes the other page the one drawn on and sleeps out the
// rest of the period.
void endFrame(Game& g);
// The sleep for a frame that started at frameStart when the timer now reads now:
// the rest of the period in whole ms (halves to even), at least 1.
int frameSleepMs(double frameStart, double now);
// For a host that wakes late: moves clock.due on by one period, or to one period after
// frameStart when the frame began more than half a period off the schedule (a stall, a
// hidden tab), and returns the sleep from now to it, as frameSleepMs rounds it.
int scheduledSleepMs(FrameClock& clock, double now);
// Switches between window and full screen (F11, Alt+Enter, the options screen);
// settings.screenMode shows the mode in force.
void switchScreenMode(Game& g);