// What the files of SdlHost share among themselves, none of it SDL's: the page's size and
// the closed terminal's flag (sdl_process.cpp).
#pragma once

constexpr int kPageW = 640, kPageH = 480;

// A closed terminal (SIGHUP) from now on asks the game to quit; left alone when someone
// chose otherwise (nohup ignores it).
void catchHangUp();
// Whether a SIGHUP has arrived since catchHangUp.
bool hangUpArrived();
