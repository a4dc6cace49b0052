/*
 * Shows each control action with the keys and pad buttons bound to it, and lets the player rebind
 * one, apply a preset or leave. A single loop polls held keys once a frame, changes cursor,
 * listening and the closing flags, then draws the page from them. The bindings stay in the host:
 * drawScreen asks for their names again on every frame, and while listening the loop asks the host
 * for the binding instead of reading the cursor keys.
 */
#include "frontend/controls_screen.h"

#include <cctype>
#include <string>

#include "campaign/starfield.h"
#include "core/frame_clock.h"
#include "gfx/draw.h"
#include "gfx/font.h"

namespace {

// Indexed by ControlAction's number, so the order must match that enum.
constexpr const char* kActionLabels[kControlActions] = {"LEFT", "RIGHT", "TURN", "DROP", "OK",
                                                        "BACK", "YES",   "NO",   "PAUSE"};
// The rows after the actions, from the top; the cursor holds a row, from 0.
constexpr int kArrowsRow = kControlActions, kWasdRow = kArrowsRow + 1, kResetRow = kWasdRow + 1,
              kDoneRow = kResetRow + 1, kRows = kDoneRow + 1;
// Indexed from kArrowsRow, in the order of the row constants above.
constexpr const char* kMoreLabels[] = {"KEYS: ARROWS", "KEYS: WASD", "RESET ALL", "DONE"};

constexpr int kTop = 112, kRowPitch = 16, kLabelX = 80, kKeysX = 180, kPadX = 420;

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char may hold.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// At most n characters, the rest shown as "..": a long list of keys stays in its column.
std::string clipped(const std::string& s, size_t n) { return s.size() <= n ? s : s.substr(0, n - 2) + ".."; }

// Row 0 is at 112 and row 1 at 128; rows from kArrowsRow on sit 8 pixels lower, which leaves a gap
// below the actions.
int rowY(int row) { return kTop + kRowPitch * row + (row >= kArrowsRow ? 8 : 0); }

void drawScreen(Game& g, int cursor, bool listening) {
  Image& page = workImage(g);
  clearPage(page);
  drawStarfield(g, 2);
  drawText(page, 264, 60, "CONTROLS", g.font, 2, 1);
  drawText(page, kKeysX, 92, "KEYS", g.font, 1, 1);
  drawText(page, kPadX, 92, "PAD", g.font, 1, 1);
  for (int a = 0; a < kControlActions; ++a) {
    const auto action = static_cast<ControlAction>(a);
    const int y = rowY(a);
    drawText(page, kLabelX, y, kActionLabels[a], g.font, 2, 1);
    // The prompt takes the place of both columns, so the names are skipped for this row.
    if (listening && a == cursor) {
      drawText(page, kKeysX, y, "PRESS A KEY OR BUTTON", g.font, 1, 1);
      continue;
    }
    const std::string keys = upper(g.host.controlNames(action, false));
    const std::string pad = upper(g.host.controlNames(action, true));
    drawText(page, kKeysX, y, keys.empty() ? "-" : clipped(keys, 28), g.font, 1, 1);
    drawText(page, kPadX, y, pad.empty() ? "-" : clipped(pad, 26), g.font, 1, 1);
  }
  for (int r = kArrowsRow; r < kRows; ++r)
    drawText(page, kLabelX, rowY(r), kMoreLabels[r - kArrowsRow], g.font, 2, 1);
  drawText(page, kLabelX - 32, rowY(cursor), "->>", g.font, 2, 1);
  drawText(page, 112, 420, listening ? "ESC: KEEP IT AS IT WAS" : "UP, DOWN: CHOOSE    ENTER: CHANGE    ESC: DONE",
           g.font, 1, 1);
}

// Any key the screen reads, held.
bool anyHeld(const Game& g) {
  // Must list every key the loop acts on: with one left out, the latch would reopen while it is
  // still held and it would act again and again.
  for (int k : {Key::Up, Key::Down, Key::Enter, Key::Esc, Key::F1})
    if (g.host.keyHeld(k)) return true;
  return false;
}

}  // namespace

// Starts with released false, so an F1 still held from the menu cannot close the screen at once.
void runControlsScreen(Game& g) {
  int cursor = 0;
  bool listening = false;
  bool closing = false;
  bool released = false;  // every key the screen reads was let go since it last acted
  for (;;) {
    beginFrame(g, InputContext::Controls);
    if (g.quitRequested) {
      g.host.listenForBinding(false);
      return;
    }
    if (listening) {
      const BindResult r = g.host.takeBinding(static_cast<ControlAction>(cursor));
      // A host that keeps no controls never listens: its Esc still gets the player out.
      if (r != BindResult::Nothing || g.host.keyHeld(Key::Esc)) {
        listening = false;
        // The key just bound may be Enter or Esc and still be down; it must be let go before the
        // screen reads it as a command.
        released = false;
        g.host.listenForBinding(false);
      }
    } else if (!released) {
      released = !anyHeld(g);
      if (released && closing) return;
    } else if (g.host.keyHeld(Key::Esc) || g.host.keyHeld(Key::F1)) {
      closing = true;
      released = false;
    } else if (g.host.keyHeld(Key::Down) || g.host.keyHeld(Key::Up)) {
      // Up adds kRows - 1 rather than subtracting 1, so the remainder never sees a negative: from
      // row 0 it lands on DONE.
      cursor = (cursor + (g.host.keyHeld(Key::Down) ? 1 : kRows - 1)) % kRows;
      released = false;
    } else if (g.host.keyHeld(Key::Enter)) {
      released = false;
      if (cursor < kControlActions) {
        listening = true;
        g.host.listenForBinding(true);
      } else if (cursor == kArrowsRow) {
        g.host.applyControlsPreset(ControlsPreset::Arrows);
      } else if (cursor == kWasdRow) {
        g.host.applyControlsPreset(ControlsPreset::Wasd);
      } else if (cursor == kResetRow) {
        g.host.applyControlsPreset(ControlsPreset::Reset);
      } else {
        closing = true;
      }
    }
    drawScreen(g, cursor, listening);
    endFrame(g);
  }
}
