// Part of the desktop host: the X display lost under the running game (the X server
// ended or its connection dropped, or another client destroyed the game's window) ends the
// program with one line of its own instead of Xlib's several.
#pragma once
#include <functional>
#include <string>

struct SDL_Window;

// Gives Xlib handlers for a lost connection and for errors about window's own X window:
// either runs the save set by setDisplayLostSave, prints "<programName>: lost the
// display" and ends the program with status 1. Other X errors go to the handler that was
// there before. Nothing happens off X11.
void watchDisplay(SDL_Window* window, const std::string& programName);
// What a lost display runs before the program ends (empty: nothing). It runs inside
// Xlib's handler on the game's thread, so it must make no display call.
void setDisplayLostSave(std::function<void()> save);
