// Part of the desktop host: the X display lost under the running game (the X server
// ended or its connection dropped, or another client destroyed the game's window) ends the
// program with one line of its own instead of Xlib's several.
#pragma once
#include <string>

struct SDL_Window;

// Gives Xlib handlers for a lost connection and for errors about window's own X window:
// either prints "<programName>: lost the display" and ends the program with status 1.
// Other X errors go to the handler that was there before. Nothing happens off X11.
void watchDisplay(SDL_Window* window, const std::string& programName);
