// The real desktop host beyond a US keyboard, in a real X server (tests/e2e/test_input.sh
// starts one and runs this in a scratch folder holding graphics/).
// PadPlay: a classic game played with a pad alone, SDL's virtual game controller standing
// in for one (no pad and no /dev/input on a test machine). The menu is walked, a piece
// moved and turned, a tap shorter than a frame counted, Start heard as Pause, the pad
// pulled out and plugged in again mid-game, a name typed with the letter picker and
// play-again answered no.
// PadPlay.TheControlsScreen...: the controls screen rebinding a button with the pad alone.
// LabelledKeys: on a German keyboard (Y and Z change places) keys pressed by their labels
// with xdotool: the labelled Y is the game's Y.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "core/game.h"
#include "core/startup.h"
#include "platform/desktop/sdl_host.h"

namespace {

// The real host, with a hook just before each pump: the pad is worked there, between
// two frames, as a player's hands would.
class PadHost : public SdlHost {
 public:
  std::function<void(int frame)> beforePump;
  InputContext told = InputContext::Menu;
  int frames = 0;
  void setInputContext(InputContext c) override {
    told = c;
    SdlHost::setInputContext(c);
  }
  void pumpEvents() override {
    ++frames;
    if (beforePump) beforePump(frames);
    SdlHost::pumpEvents();
  }
};

// One virtual game controller; its buttons are numbered as SDL_GameControllerButton.
struct VirtualPad {
  SDL_Joystick* stick = nullptr;
  bool plugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return false;
    stick = SDL_JoystickOpen(index);
    return stick != nullptr;
  }
  void pullOut() {
    if (!stick) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
    SDL_JoystickClose(stick);
    stick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  void set(SDL_GameControllerButton b, bool down) const { SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0); }
  void lean(SDL_GameControllerAxis a, Sint16 v) const { SDL_JoystickSetVirtualAxis(stick, a, v); }
  // Down and up again before the next frame: both edges reach the event queue.
  void tap(SDL_GameControllerButton b) const {
    set(b, true);
    SDL_JoystickUpdate();
    set(b, false);
    SDL_JoystickUpdate();
  }
};

// Steps run one after another, one call a frame; a step returns true when it is done.
using Step = std::function<bool(int frame)>;

class PadPlay : public ::testing::Test {
 protected:
  PadHost host;
  Game g{host};
  VirtualPad pad;
  std::deque<Step> steps;
  std::string log;  // the steps passed, for the failure message
  int stepStart = 0;

  void then(const std::string& what, Step s) {
    steps.push_back([this, what, s](int frame) {
      if (!s(frame)) return false;
      log += what + "; ";
      return true;
    });
  }
  void waitFor(const std::string& what, std::function<bool()> ready) {
    then(what, [ready](int) { return ready(); });
  }
  void waitFrames(int n) {
    then("wait", [this, n](int frame) { return frame - stepStart >= n; });
  }
  // Held for n frames, then let go.
  void hold(SDL_GameControllerButton b, int n) {
    then("press", [this, b](int) {
      pad.set(b, true);
      return true;
    });
    waitFrames(n);
    then("release", [this, b](int) {
      pad.set(b, false);
      return true;
    });
    waitFrames(2);
  }
  void check(const std::string& what, std::function<bool()> good) {
    then(what, [this, what, good](int) {
      EXPECT_TRUE(good()) << what << " (after: " << log << ")";
      return true;
    });
  }

  void runAll(int frameLimit) {
    host.beforePump = [this, frameLimit](int frame) {
      if (frame > frameLimit) {
        ADD_FAILURE() << "out of time; steps done: " << log;
        steps.clear();
      }
      if (steps.empty()) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return;
      }
      if (steps.front()(frame)) {
        steps.pop_front();
        stepStart = frame;
      }
    };
    ASSERT_TRUE(startUp(g)) << "no window: is DISPLAY set?";
    mainLoop(g);
  }
};

TEST_F(PadPlay, AClassicGameWithAPadAlone) {
  GameState& gs = g.gs;
  int col = 0, rotation = 0;
  auto piece = [&] { return gs.pieceCells[1].col; };
  auto settledInPlay = [&] {
    return gs.gameMode == GameMode::Classic && gs.viewOffsetX == 0 && !gs.slidingIn &&
           gs.phase == Phase::PieceInPlay && !gs.gameOver;
  };

  // Plugged in once the window is up: hot-plug from the first moment.
  then("plug in", [&](int) { return pad.plugIn(); });
  waitFor("menu settled", [&] { return gs.viewOffsetX == 0 && host.told == InputContext::Menu; });
  hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3);  // onto the classic game
  check("cursor on the classic game", [&] { return gs.menuCursor == 2; });
  hold(SDL_CONTROLLER_BUTTON_A, 3);
  waitFor("classic game in play", settledInPlay);

  then("note the piece", [&](int) {
    col = piece();
    rotation = gs.pieceRotation;
    return true;
  });
  hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  check("D-pad right moved the piece", [&] { return piece() == col + 1; });
  then("note", [&](int) {
    col = piece();
    return true;
  });
  then("stick left", [&](int) {
    pad.lean(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    return true;
  });
  waitFrames(1);
  then("stick back", [&](int) {
    pad.lean(SDL_CONTROLLER_AXIS_LEFTX, 0);
    return true;
  });
  waitFrames(2);
  check("the stick moved it back", [&] { return piece() == col - 1; });
  // The square does not turn: pieces are dropped with the pad until one that does comes.
  then("a piece that turns", [&](int) {
    const bool turns =
        settledInPlay() && gs.rotationCount > 1 && gs.pieceCells[1].row >= 4 && gs.pieceCells[1].row < 9;
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, !turns);
    if (turns) rotation = gs.pieceRotation;
    return turns;
  });
  waitFrames(2);
  auto turnedOnce = [&] { return gs.pieceRotation == rotation % gs.rotationCount + 1; };
  hold(SDL_CONTROLLER_BUTTON_A, 2);
  check("A turned the piece", turnedOnce);
  then("note", [&](int) {
    rotation = gs.pieceRotation;
    return true;
  });
  then("tap A between two frames", [&](int) {
    pad.tap(SDL_CONTROLLER_BUTTON_A);
    return true;
  });
  waitFrames(2);
  check("the short tap turned it once", turnedOnce);
  then("Start down", [&](int) {
    pad.set(SDL_CONTROLLER_BUTTON_START, true);
    return true;
  });
  waitFrames(1);
  check("Start is heard as Pause", [&] { return host.keyHeld(Key::Pause) && !host.keyHeld(Key::Enter); });
  then("Start up", [&](int) {
    pad.set(SDL_CONTROLLER_BUTTON_START, false);
    return true;
  });
  waitFrames(2);
  check("and let go", [&] { return !host.keyHeld(Key::Pause); });
  hold(SDL_CONTROLLER_BUTTON_START, 2);  // where the game pauses, Start goes on

  // Pulled out with Right held: nothing stays held; plugged in again, it plays on.
  then("hold right", [&](int) {
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    return true;
  });
  waitFrames(1);
  then("pull out", [&](int) {
    pad.pullOut();
    return true;
  });
  waitFrames(3);
  check("no key stays held", [&] { return !host.keyHeld(Key::Right); });
  then("plug in again", [&](int) { return pad.plugIn(); });
  waitFrames(3);
  waitFor("a piece in play", settledInPlay);
  then("note", [&](int) {
    col = piece();
    return true;
  });
  hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  check("the pad plugged in again moves the piece", [&] { return piece() == col - 1; });

  // A best score, then pieces dropped until the stack tops out.
  then("a score for the table", [&](int) {
    gs.score = 4321;
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    return true;
  });
  waitFor("name entry", [&] { return host.told == InputContext::NameEntry; });
  then("let go of down", [&](int) {
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    return true;
  });
  waitFrames(3);
  check("the picker shows A", [&] { return host.letterBeingPicked() == 'A'; });
  hold(SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  hold(SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  check("up twice: C", [&] { return host.letterBeingPicked() == 'C'; });
  hold(SDL_CONTROLLER_BUTTON_A, 1);
  hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
  hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);  // B accepted
  hold(SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  hold(SDL_CONTROLLER_BUTTON_A, 1);  // C
  hold(SDL_CONTROLLER_BUTTON_B, 1);  // taken back
  hold(SDL_CONTROLLER_BUTTON_START, 2);
  waitFor("play again?", [&] { return host.told == InputContext::Question; });
  check("the name typed with the pad", [&] { return g.enteredName == "CB"; });
  hold(SDL_CONTROLLER_BUTTON_B, 2);  // no
  waitFor("back on the menu", [&] { return host.told == InputContext::Menu && gs.viewOffsetX == 0; });

  runAll(51 * 90);
  EXPECT_TRUE(steps.empty()) << log;
}

// The X server's keyboard is German by then (test_input.sh sets it): the key at the place
// of a US keyboard's Y is labelled Z, and the other way round.
// The controls screen with the pad alone: Back opens it over the menu, A on LEFT waits
// for a button, X pressed is bound and saved, B closes it; X then is left on the menu.
TEST_F(PadPlay, TheControlsScreenBindsAButtonPressedOnIt) {
  const std::string config = std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/pad-config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  then("plug in", [&](int) { return pad.plugIn(); });
  waitFor("menu settled", [&] { return g.gs.viewOffsetX == 0 && host.told == InputContext::Menu; });
  hold(SDL_CONTROLLER_BUTTON_BACK, 2);
  check("Back opened the controls", [&] { return host.told == InputContext::Controls; });
  hold(SDL_CONTROLLER_BUTTON_A, 2);  // on LEFT: press a button
  check("nothing reaches the game while it listens", [&] { return !host.keyHeld(Key::Enter); });
  hold(SDL_CONTROLLER_BUTTON_X, 2);
  check("X is left's button now", [&] { return host.controlNames(ControlAction::Left, true) == "x"; });
  check("and left keeps its keys", [&] { return host.controlNames(ControlAction::Left, false) == "Left"; });
  hold(SDL_CONTROLLER_BUTTON_B, 2);
  waitFor("B went back to the menu", [&] { return host.told == InputContext::Menu; });
  then("X down", [&](int) {
    pad.set(SDL_CONTROLLER_BUTTON_X, true);
    return true;
  });
  waitFrames(1);
  check("X is heard as Left", [&] { return host.keyHeld(Key::Left); });
  then("X up", [&](int) {
    pad.set(SDL_CONTROLLER_BUTTON_X, false);
    return true;
  });
  hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  check("the D-pad's left is not", [&] { return !host.keyHeld(Key::Left); });
  runAll(51 * 30);
  std::FILE* f = std::fopen((config + "/zephalox/controls.ini").c_str(), "r");
  ASSERT_NE(f, nullptr) << "the controls were saved";
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), f));
  std::fclose(f);
  EXPECT_NE(text.find("\npad_left = x\n"), std::string::npos) << text;
  unsetenv("XDG_CONFIG_HOME");
}

TEST(LabelledKeys, TheKeyLabelledYIsTheGamesYOnAGermanKeyboard) {
  SdlHost host;
  ASSERT_TRUE(host.openScreen(false));
  auto frames = [&](int n, bool& sawY, bool& sawZ) {
    for (int i = 0; i < n; ++i) {
      host.pumpEvents();
      sawY = sawY || host.keyHeld(Key::Y);
      sawZ = sawZ || host.keyHeld(44);
      host.sleepMs(20);
    }
  };
  bool y = false, z = false;
  frames(10, y, z);  // the window maps and takes the focus
  // SDL sees the layout: the key at the place of Z types y.
  ASSERT_EQ(SDL_GetKeyFromScancode(SDL_SCANCODE_Z), SDLK_y);
  ASSERT_EQ(SDL_GetKeyFromScancode(SDL_SCANCODE_Y), SDLK_z);

  struct Case {
    const char* label;
    bool y, z;
  };
  for (const Case c : {Case{"y", true, false}, Case{"z", false, true}}) {
    // xdotool finds the key by the label it types in the server's layout.
    const std::string press = std::string("xdotool key --delay 80 ") + c.label;
    ASSERT_EQ(std::system(press.c_str()), 0);
    bool sawY = false, sawZ = false;
    frames(10, sawY, sawZ);
    EXPECT_EQ(sawY, c.y) << "the key labelled " << c.label;
    EXPECT_EQ(sawZ, c.z) << "the key labelled " << c.label;
  }
}

}  // namespace
