// The player's own controls: the controls file's lines (good and damaged), what the game
// hears through the bindings (a bound key drives its action, the default key no longer
// unless also bound, a key moved between actions, the pads' buttons by role), the controls
// screen rebinding on the scripted host, and the desktop's file read and written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/menu.h"
#include "platform/controls.h"
#include "platform/desktop/sdl_host.h"
#include "platform/pad_input.h"
#include "tests/support/front_fixture.h"

namespace {

using A = ControlAction;
using V = std::vector<int>;
// Codes are plain integers that index the 256-entry key arrays, so they can stand beside the Key::
// constants in a V.
constexpr int kKeyA = 30, kKeyD = 32, kKeyJ = 36, kKeyW = 17, kKeyComma = 51, kKeyKeypad8 = 72;
constexpr int kPadX = 2, kPadY = 3;

// The result is a reference into c, so c must outlive it; each caller here keeps its Controls in a
// named variable. The action's enum value is the index.
const V& keysOf(const Controls& c, A a) { return c.keys[static_cast<size_t>(a)]; }
const V& buttonsOf(const Controls& c, A a) { return c.buttons[static_cast<size_t>(a)]; }

// Uses a default-built ControlNames, so these tests need no host. The desktop tests further down
// go through SdlHost instead.
Controls parse(const std::string& text, std::vector<DamagedLine>& damaged) {
  return parseControls(text, ControlNames{}, damaged);
}

// ---- The file's lines ----------------------------------------------------------------

TEST(ControlsFile, EachLineSetsItsActionOrIsIgnoredWithAReason) {
  // One line of a controls file and what must be true after it. A damaged line is expected to
  // leave the action as the defaults have it, so expect is then the default list.
  struct Case {
    const char* line;
    // For a line that names no known action, such as "jump = Space", this is just a bystander that
    // must keep its default.
    A action;
    // Picks which of the action's two lists is compared; the line's own "pad_" prefix is what
    // decides which list the parser sets.
    bool pad;
    V expect;         // the action's keys (or buttons) afterwards
    const char* why;  // "" for a good line, else a part of the reason given
  };
  // A good line replaces the whole list: "left = Left, A" turns the default {Left} into {Left, A},
  // in the order written, and "left = A, A" keeps A once. An empty right side is good and unbinds,
  // so "back =" gives {}, while "pause = ," is damaged and leaves {P, Pause}. Key names and pad
  // button names are separate sets: "pad_left = Left" and "left = dpleft" are both refused.
  const Case cases[] = {
      {"left = Left, A", A::Left, false, {Key::Left, kKeyA}, ""},
      {"LEFT=a", A::Left, false, {kKeyA}, ""},
      {"  turn =   Up ,  W  ", A::Turn, false, {Key::Up, kKeyW}, ""},
      {"ok = Return\r", A::Ok, false, {Key::Enter}, ""},
      {"drop = Keypad 2", A::Drop, false, {Key::Down}, ""},
      {"pause = Comma", A::Pause, false, {kKeyComma}, ""},
      {"pause = ,", A::Pause, false, {Key::P, Key::Pause}, "missing between commas"},
      {"back =", A::Back, false, {}, ""},
      {"left = A, A", A::Left, false, {kKeyA}, ""},
      {"pad_turn = dpup, X", A::Turn, true, {11, kPadX}, ""},
      {"pad_ok = y", A::Ok, true, {kPadY}, ""},
      {"# left = A", A::Left, false, {Key::Left}, ""},
      {"; left = A", A::Left, false, {Key::Left}, ""},
      {"[controls]", A::Left, false, {Key::Left}, ""},
      {"left A", A::Left, false, {Key::Left}, "no '='"},
      {"jump = Space", A::Left, false, {Key::Left}, "no action is called \"jump\""},
      {"left = Left, Nowhere", A::Left, false, {Key::Left}, "no key is called \"Nowhere\""},
      {"left = Left,, A", A::Left, false, {Key::Left}, "missing between commas"},
      {"pad_left = dpleft, trigger", A::Left, true, {13}, "no pad button is called \"trigger\""},
      {"pad_left = Left", A::Left, true, {13}, "no pad button"},
      {"left = dpleft", A::Left, false, {Key::Left}, "no key"},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so the counts below belong to this line alone.
    std::vector<DamagedLine> damaged;
    // The good line comes first, which makes the line under test number 2. No case binds D, so
    // Right must end as {D} whatever the second line does.
    const Controls got = parse(std::string("right = D\n") + c.line + "\n", damaged);
    EXPECT_EQ(c.pad ? buttonsOf(got, c.action) : keysOf(got, c.action), c.expect) << c.line;
    EXPECT_EQ(keysOf(got, A::Right), V{kKeyD}) << c.line << ": the good line beside it still applies";
    if (*c.why) {
      // Fatal because damaged[0] is read next; a failure here ends the whole test, not just this
      // case.
      ASSERT_EQ(damaged.size(), 1u) << c.line;
      EXPECT_EQ(damaged[0].number, 2) << c.line;
      // Only a part of the reason has to match, so the wording around it may change without
      // touching the table.
      EXPECT_NE(damaged[0].why.find(c.why), std::string::npos) << c.line << ": " << damaged[0].why;
    } else {
      EXPECT_TRUE(damaged.empty()) << c.line << ": " << (damaged.empty() ? "" : damaged[0].why);
    }
  }
}

// Blank lines and comments are not damage: text with nothing to apply gives the defaults and
// reports nothing.
TEST(ControlsFile, AMissingOrEmptyFileIsTheDefaults) {
  std::vector<DamagedLine> damaged;
  EXPECT_EQ(parse("", damaged), defaultControls());
  EXPECT_EQ(parse("\n\n# nothing\n", damaged), defaultControls());
  EXPECT_TRUE(damaged.empty());
}

TEST(ControlsFile, ADamagedLineIsShownSafelyAndShort) {
  std::vector<DamagedLine> damaged;
  // The first line carries a terminal colour sequence and a bell character, which would act on the
  // terminal if echoed raw. The second is 300 characters long with no '=' in it.
  parse("left = \x1b[31mred\x07\n" + std::string(300, 'x') + "\n", damaged);
  ASSERT_EQ(damaged.size(), 2u);
  for (const DamagedLine& d : damaged) {
    // Both strings may end up on a terminal, so no byte below 32 may remain. The cast matters
    // where char is signed: a byte above 127 would otherwise compare as negative and fail.
    for (char c : d.text + d.why) EXPECT_GE(static_cast<unsigned char>(c), 32) << d.number;
    EXPECT_LE(d.text.size(), 64u);
  }
  // Reports come in file order, with lines counted from 1.
  EXPECT_EQ(damaged[1].number, 2);
}

TEST(ControlsFile, WhatIsWrittenReadsBackTheSame) {
  Controls own = defaultControls();
  bindKey(own, A::Pause, kKeyComma);
  // Binding moves the key: turn gets Left and loses Up, and left ends with an empty list. Writing
  // must keep that emptiness, or reading back would restore the default arrow.
  bindKey(own, A::Turn, Key::Left);  // left is left with no key at all
  bindButton(own, A::Drop, kPadX);
  Controls wasd = defaultControls();
  applyPreset(wasd, ControlsPreset::Wasd);
  // Three shapes go through the round trip: untouched defaults, a preset, and single changes that
  // include an emptied action.
  for (const Controls& c : {defaultControls(), wasd, own}) {
    std::vector<DamagedLine> damaged;
    const std::string text = controlsText(c);
    EXPECT_EQ(parse(text, damaged), c) << text;
    EXPECT_TRUE(damaged.empty()) << text;
  }
  // The newline in front pins the match to the start of a line, so "pad_left = ..." can't satisfy
  // a search for "left". An unbound action is written as a bare "left =" with nothing after the
  // sign.
  EXPECT_NE(controlsText(own).find("\nleft =\n"), std::string::npos);
  EXPECT_NE(controlsText(defaultControls()).find("\nleft = Left\n"), std::string::npos);
  EXPECT_NE(controlsText(defaultControls()).find("\npad_left = dpleft\n"), std::string::npos);
}

// ---- Binding and presets -------------------------------------------------------------

// No key or button is bound to two actions read on the same screens (yes and no are
// read only at a question, where nothing else is).
void expectNoneDoubled(const Controls& c, const char* what) {
  // Yes and no form one group and the other actions a second. Only pairs within the same group can
  // clash.
  auto answer = [](int i) { return i == static_cast<int>(A::Yes) || i == static_cast<int>(A::No); };
  // Starting j at i + 1 visits each pair once and never compares an action with itself.
  for (int i = 0; i < kControlActions; ++i)
    for (int j = i + 1; j < kControlActions; ++j) {
      // A pair across the groups may share: by default button 0 is both OK and yes. Yes against no
      // is still compared, since both are answers.
      if (answer(i) != answer(j)) continue;
      for (int k : c.keys[static_cast<size_t>(i)])
        for (int l : c.keys[static_cast<size_t>(j)]) EXPECT_NE(k, l) << what << ": key " << k;
      for (int k : c.buttons[static_cast<size_t>(i)])
        for (int l : c.buttons[static_cast<size_t>(j)]) EXPECT_NE(k, l) << what << ": button " << k;
    }
}

TEST(ControlsBinding, AKeyOfAnotherActionIsMovedNeverDoubled) {
  Controls c = defaultControls();
  // Binding replaces the action's list instead of adding to it: left becomes exactly {Right}, its
  // own arrow is gone, and right is left empty.
  bindKey(c, A::Left, Key::Right);
  EXPECT_EQ(keysOf(c, A::Left), V{Key::Right});
  EXPECT_EQ(keysOf(c, A::Right), V{}) << "taken from right";
  bindButton(c, A::Turn, 0);  // a: was OK's and yes's
  EXPECT_EQ(buttonsOf(c, A::Turn), V{0});
  EXPECT_EQ(buttonsOf(c, A::Ok), V{});
  EXPECT_EQ(buttonsOf(c, A::Yes), V{0}) << "yes is read where turn is not";
  // Esc stays with back, because no is read at questions and back is not.
  bindKey(c, A::No, Key::Esc);
  EXPECT_EQ(keysOf(c, A::Back), V{Key::Esc});
  // Yes and no are read together, so here the key does move.
  bindKey(c, A::No, Key::Y);
  EXPECT_EQ(keysOf(c, A::Yes), V{}) << "taken from yes";
  expectNoneDoubled(c, "bound");
  // A file naming one key for two actions: the later line has it.
  std::vector<DamagedLine> damaged;
  // Lines apply in order: left first takes A, then the second line claims A and D for right,
  // leaving left with nothing.
  const Controls f = parse("left = A\nright = A, D\n", damaged);
  EXPECT_EQ(keysOf(f, A::Left), V{});
  EXPECT_EQ(keysOf(f, A::Right), (V{kKeyA, kKeyD}));
  expectNoneDoubled(f, "file");
}

TEST(ControlsBinding, PresetsSetTheKeysAndResetTheButtonsToo) {
  Controls c = defaultControls();
  // One pad change and one key change, so each preset below has something to replace or to leave
  // alone.
  bindButton(c, A::Turn, kPadX);
  bindKey(c, A::Left, kKeyJ);
  applyPreset(c, ControlsPreset::Wasd);
  expectNoneDoubled(c, "WASD");
  EXPECT_EQ(keysOf(c, A::Left), V{kKeyA});
  EXPECT_EQ(keysOf(c, A::Right), V{kKeyD});
  EXPECT_EQ(keysOf(c, A::Turn), V{kKeyW});
  EXPECT_EQ(keysOf(c, A::Drop), V{31});
  EXPECT_EQ(buttonsOf(c, A::Turn), V{kPadX}) << "a keyboard preset leaves the pad";
  applyPreset(c, ControlsPreset::Arrows);
  // The whole key table is compared, so the J bound to left above must be gone as well.
  EXPECT_EQ(c.keys, defaultControls().keys);
  EXPECT_EQ(buttonsOf(c, A::Turn), V{kPadX});
  // Reset is the preset that also restores the buttons; turn's pad X survived the two before it.
  applyPreset(c, ControlsPreset::Reset);
  EXPECT_EQ(c, defaultControls());
}

// ---- What the game hears -------------------------------------------------------------

V heardFrom(const ControlsInput& in, InputContext context, const V& raw) {
  std::array<uint8_t, 256> held{}, heard{};
  // The code is used as an index with no bounds check, so raw may hold only values from 0 to 255.
  for (int k : raw) held[static_cast<size_t>(k)] = 1;
  controlledKeys(in, context, held, heard);
  V out;
  for (int c = 0; c < 256; ++c)
    if (heard[static_cast<size_t>(c)]) out.push_back(c);
  return out;
}

TEST(ControlsMapping, ABoundKeyStandsInForItsActionsDefaultKey) {
  using C = InputContext;
  struct Case {
    const char* what;
    const char* file;
    C context;
    V raw;     // the keys held, as heard
    V expect;  // the codes the game hears, ascending
  };
  // A held key bound to an action is heard as that action's default code. With "left = Right",
  // holding Right gives Left; D is bound to nothing, so it still comes through as D. Pause has two
  // default codes: Space bound to it is heard as P, but the Pause key, if kept, is heard as
  // itself. Name entry skips the bindings, and the controls screen accepts the defaults beside
  // them, so nobody can be locked out of it by their own bindings.
  const Case cases[] = {
      {"defaults: every key is itself",
       "",
       C::Play,
       {Key::Left, Key::Up, kKeyA, Key::F1},
       {Key::Up, kKeyA, Key::F1, Key::Left}},
      {"defaults: P and Pause each their own", "", C::Paused, {Key::Pause}, {Key::Pause}},
      {"A bound to left drives left", "left = A", C::Play, {kKeyA}, {Key::Left}},
      {"the arrow alone no longer does", "left = A", C::Play, {Key::Left}, {}},
      {"unless bound too", "left = Left, A", C::Play, {Key::Left}, {Key::Left}},
      {"a key moved from right to left", "left = Right", C::Play, {Key::Right}, {Key::Left}},
      {"and nothing holds right", "left = Right", C::Menu, {Key::Right, kKeyD}, {kKeyD, Key::Left}},
      {"another key for pause holds P", "pause = Space", C::Play, {57}, {Key::P}},
      {"the pause key kept holds itself", "pause = Pause, Space", C::Play, {Key::Pause}, {Key::Pause}},
      {"a bound key is not heard as itself", "turn = F1", C::Menu, {Key::F1}, {Key::Up}},
      {"WASD at a question: Y stays yes",
       "left = A\nright = D\nturn = W\nok = E",
       C::Question,
       {Key::Y, kKeyW},
       {Key::Y, Key::Up}},
      {"name entry hears the keys as typed",
       "left = A\nok = E",
       C::NameEntry,
       {kKeyA, Key::Enter},
       {kKeyA, Key::Enter}},
      {"the controls screen hears the defaults too",
       "left = A\nok = E",
       C::Controls,
       {Key::Left, Key::Enter, 18},
       {Key::Enter, Key::Left}},
  };
  for (const Case& c : cases) {
    // New bindings for every case, so nothing carries over from the previous file text.
    ControlsInput in;
    std::vector<DamagedLine> damaged;
    in.bound = parse(c.file, damaged);
    ASSERT_TRUE(damaged.empty()) << c.what;
    // The table lists keys in whatever order reads best; heardFrom returns them ascending, so both
    // sides need the same order.
    V expect = c.expect;
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(heardFrom(in, c.context, c.raw), expect) << c.what;
  }
}

TEST(ControlsMapping, WhileListeningTheGameHearsNothingAndTheFirstPressWaits) {
  ControlsInput in;
  in.listening = true;
  EXPECT_EQ(heardFrom(in, InputContext::Controls, {Key::Enter, Key::Up}), V{});
  // The last argument is the stick's direction; it is silenced along with the buttons.
  EXPECT_EQ(controlledPadButtons(in, InputContext::Controls, 1u << 0, PadButton::Up), 0u);
  // Three presses arrive before anyone asks. J came first and wins; A and pad X are dropped, which
  // is why the second take below finds nothing.
  controlsKeyDown(in, kKeyJ);
  controlsKeyDown(in, kKeyA);
  controlsButtonDown(in, kPadX);
  // Taking binds the waiting press and clears it, but does not end the listening: the button
  // pressed next is still recorded. Switching listening off is left to the caller.
  EXPECT_EQ(takeControlsBinding(in, A::Drop), BindResult::Key);
  EXPECT_EQ(keysOf(in.bound, A::Drop), V{kKeyJ}) << "the first key pressed";
  EXPECT_EQ(takeControlsBinding(in, A::Drop), BindResult::Nothing);
  controlsButtonDown(in, kPadY);
  EXPECT_EQ(takeControlsBinding(in, A::Ok), BindResult::Button);
  EXPECT_EQ(buttonsOf(in.bound, A::Ok), V{kPadY});
  // Esc and F1 cancel instead of being bound while listening, although bindKey itself accepts Esc.
  for (int cancel : {Key::Esc, Key::F1}) {
    controlsKeyDown(in, cancel);
    EXPECT_EQ(takeControlsBinding(in, A::Left), BindResult::Cancelled) << cancel;
  }
  controlsButtonDown(in, kPadBackButton);
  EXPECT_EQ(takeControlsBinding(in, A::Left), BindResult::Cancelled);
  EXPECT_EQ(keysOf(in.bound, A::Left), V{Key::Left}) << "nothing bound by a cancel";
  // With listening off a press isn't stored, so ordinary play can't leave a key behind for the
  // next time the screen asks.
  in.listening = false;
  controlsKeyDown(in, kKeyA);
  EXPECT_EQ(takeControlsBinding(in, A::Left), BindResult::Nothing) << "keys go unheard when nobody listens";
}

TEST(ControlsPads, EachButtonTakesItsActionsRole) {
  using C = InputContext;
  namespace P = PadButton;
  constexpr int a = 0, b = 1, back = 4, start = 6, up = 11, left = 13;
  struct Case {
    const char* what;
    const char* file;
    C context;
    uint32_t down;  // buttons by SDL's numbers
    // A mask of PadButton flags, numbered differently from the SDL bits in down: SDL button 11 is
    // bit 11 there and P::Up here.
    uint32_t expect;
  };
  auto bit = [](int n) { return 1u << n; };
  // A button is translated through the action it is bound to, and only if the screen reads that
  // action. With "pad_ok = x", X gives P::A in a menu but 0 at a question, where yes is read
  // instead; "pad_yes = y" makes Y give P::A there. On the controls screen, A and X held together
  // both mean OK and merge into the single flag P::A.
  const Case cases[] = {
      {"defaults: the D-pad", "", C::Play, bit(up) | bit(left), P::Up | P::Left},
      {"defaults: A is A in play", "", C::Play, bit(a), P::A},
      {"defaults: A is A at a question", "", C::Question, bit(a), P::A},
      {"defaults: B and Start", "", C::Menu, bit(b) | bit(start), P::B | P::Start},
      {"defaults: X and Y mean nothing", "", C::Play, bit(kPadX) | bit(kPadY), 0},
      {"Back is Back on every screen", "", C::Play, bit(back), P::Back},
      {"X bound to turn is Up", "pad_turn = x", C::Play, bit(kPadX), P::Up},
      {"the D-pad's up then no longer", "pad_turn = x", C::Play, bit(up), 0},
      {"X as OK is A in a menu", "pad_ok = x", C::Menu, bit(kPadX), P::A},
      {"but not at a question, where yes is read", "pad_ok = x", C::Question, bit(kPadX), 0},
      {"Y as yes at a question", "pad_yes = y", C::Question, bit(kPadY), P::A},
      {"the controls screen takes the defaults too", "pad_ok = x", C::Controls, bit(a) | bit(kPadX), P::A},
  };
  for (const Case& c : cases) {
    ControlsInput in;
    std::vector<DamagedLine> damaged;
    in.bound = parse(c.file, damaged);
    // The final 0 is a centred stick, so the result comes from the buttons alone.
    EXPECT_EQ(controlledPadButtons(in, c.context, c.down, 0), c.expect) << c.what;
  }
  ControlsInput in;
  EXPECT_EQ(controlledPadButtons(in, C::Play, 0, P::Down | P::Right), P::Down | P::Right) << "the stick as it leans";
  // A count of one together with the F1 check below means Back holds F1 and no other key.
  EXPECT_EQ(padKeysFor(P::Back, C::Menu).count(), 1u);
  EXPECT_TRUE(padKeysFor(P::Back, C::Menu)[Key::F1]) << "Back opens the controls as F1 does";
  EXPECT_TRUE(padKeysFor(P::Back, C::Play).none()) << "never during play";
}

// ---- The controls screen, on the scripted host ------------------------------------------

// The menu has slid in by frame 40; F1 opens the screen there.
struct ControlsScreenGame : FrontGame {
  void run() {
    // An ASSERT in a helper returns from the helper only, so after a failed start the menu is not
    // run but the test body continues with its own checks.
    ASSERT_TRUE(started);
    runMainMenu(g);
  }
};

TEST(ControlsScreen, AKeyPressedOnAnActionsRowIsBoundAndTheMenuGoesOn) {
  ControlsScreenGame t;
  ScriptedHost& h = t.h;
  // The script has to be complete before run(), which plays it frame by frame. The gaps leave a
  // few frames for each press to be acted on and drawn before the next one.
  h.tapKey(Key::F1, 40);
  h.tapKey(Key::Down, 45);   // RIGHT
  h.tapKey(Key::Enter, 50);  // press a key
  h.holdKey(kKeyJ, 55, 56);
  h.tapKey(Key::Down, 60);   // TURN
  h.tapKey(Key::Enter, 65);  // press a key
  // The first Esc ends the wait for a key, and only the second one, with nothing being asked,
  // leaves the screen.
  h.tapKey(Key::Esc, 70);    // changes nothing
  h.tapKey(Key::Esc, 75);    // leaves
  bool promptShown = false, rightShown = false, heardAsRight = false;
  // Starts as Menu so that the Controls value checked below can come only from the sample at frame
  // 58.
  InputContext during = InputContext::Menu;
  // Captures these locals by reference; they outlive t.run(), which is where the hook is called.
  h.onFrame = [&](ScriptedHost& host, int frame) {
    // Frame 53 lies between Enter at 50 and J at 55, while the row is still asking. The same spot
    // shows the bound key at frame 58.
    if (frame == 53) promptShown = textShownAt(host.lastPage(), t.g.font, 180, 128, "PRESS A KEY OR BUTTON") > 0;
    if (frame == 58) {
      rightShown = textShownAt(host.lastPage(), t.g.font, 180, 128, "J") > 0;
      during = host.context;
    }
    // Back on the menu: J is heard as right there, and Enter chooses the first item.
    if (frame == 85) host.press(kKeyJ);
    // Read two frames after the press, so the host has had time to turn J into Right, then
    // released so it isn't held when Enter comes.
    if (frame == 87) {
      heardAsRight = host.keyHeld(Key::Right);
      host.release(kKeyJ);
    }
    if (frame == 90) host.holdKey(Key::Enter, 91, 91);
  };
  // Closing at frame 400 bounds the run.
  h.closeAt(400);
  t.run();
  EXPECT_TRUE(promptShown) << "the row asks for a key";
  EXPECT_TRUE(rightShown) << "the row shows the key bound";
  EXPECT_EQ(during, InputContext::Controls);
  EXPECT_EQ(keysOf(h.controls.bound, A::Right), V{kKeyJ});
  EXPECT_EQ(keysOf(h.controls.bound, A::Turn), V{Key::Up}) << "Esc while listening binds nothing";
  // The row left by Esc causes no save; only the real binding does.
  EXPECT_EQ(h.controlsSaves, 1);
  EXPECT_TRUE(heardAsRight) << "J drives right in the menu afterwards";
  EXPECT_FALSE(h.controls.listening);
  EXPECT_EQ(t.g.gs.gameMode, GameMode::Campaign) << "the menu went on and chose its first item";
}

TEST(ControlsScreen, ThePresetRowsAndDoneActOnEnter) {
  ControlsScreenGame t;
  ScriptedHost& h = t.h;
  h.tapKey(Key::F1, 40);
  // Up from LEFT wraps to DONE; up again: RESET ALL, then KEYS: WASD.
  h.tapKey(Key::Up, 45);
  h.tapKey(Key::Up, 48);
  h.tapKey(Key::Up, 51);
  h.tapKey(Key::Enter, 55);  // WASD
  // 31 is the code the WASD preset gives to drop. It works at once, so the preset is already in
  // force while the screen is still open.
  h.tapKey(31, 60);          // S, drop now, moves down: RESET ALL
  h.tapKey(31, 63);          // DONE
  h.tapKey(Key::Enter, 66);  // Enter, no longer OK's, still acts on this screen
  h.closeAt(120);
  t.run();
  EXPECT_EQ(keysOf(h.controls.bound, A::Turn), V{kKeyW});
  // Choosing the preset saves once; moving between rows and DONE add no further save.
  EXPECT_EQ(h.controlsSaves, 1);
  EXPECT_TRUE(h.closeRequested());
  EXPECT_EQ(h.context, InputContext::Menu) << "DONE went back to the menu";
}

TEST(ControlsScreen, TheMenuIsTheSameWhenF1IsNeverPressed) {
  std::vector<uint16_t> pages[2];
  for (int run = 0; run < 2; ++run) {
    // A new game for each run, so the binding set in the second is the only difference between the
    // two.
    ControlsScreenGame t;
    std::vector<DamagedLine> damaged;
    if (run == 1) t.h.controls.bound = parse("left = A\n", damaged);
    t.h.closeAt(50);
    t.run();
    pages[run] = t.h.lastPage();
  }
  EXPECT_EQ(pages[0], pages[1]) << "the controls never show on the menu itself";
}

// ---- The desktop's file --------------------------------------------------------------

struct DesktopControls : ::testing::Test {
  TempFolder folder;
  // Members are initialised in declaration order, so folder must stay above config and config
  // above file.
  std::string config = (folder.path() / "config").string();
  std::string file = config + "/zephalox/controls.ini";
  // Set before the test body builds its SdlHost, so loading and saving both use the temporary
  // folder.
  void SetUp() override { setenv("XDG_CONFIG_HOME", config.c_str(), 1); }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
};

TEST_F(DesktopControls, TheFileIsReadWithSdlsNamesEachDamagedLineSaidOnce) {
  fs::create_directories(config + "/zephalox");
  // Two good key lines, two damaged ones and a pad line. Names are matched without regard to case
  // but shown in SDL's spelling, so "a" comes back as "A" and "X" as "x".
  writeBytes(file, "left = a, Keypad 4\nturn = return\nbogus\npause = Nowhere\npad_drop = X\n");
  SdlHost host;
  ::testing::internal::CaptureStderr();
  host.loadControls();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Keypad 4 shares its code with the left arrow and is therefore shown as Left.
  EXPECT_EQ(host.controlNames(A::Left, false), "A, Left");
  EXPECT_EQ(host.controlNames(A::Turn, false), "Return");
  EXPECT_EQ(host.controlNames(A::Ok, false), "") << "Return moved from OK";
  EXPECT_EQ(host.controlNames(A::Pause, false), "P, Pause") << "the damaged line changed nothing";
  EXPECT_EQ(host.controlNames(A::Drop, true), "x");
  // One newline per message: exactly two lines are reported, and the good ones pass silently.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find(file + " line 3 ignored (it has no '='): bogus\n"), std::string::npos) << err;
  EXPECT_NE(err.find(" line 4 ignored (no key is called \"Nowhere\"): pause = Nowhere\n"), std::string::npos) << err;
}

TEST_F(DesktopControls, AChangeIsSavedInAPrivateFolderAndReadBack) {
  {
    // The inner scope ends this host before the file is examined, so what is read back can come
    // only from disk.
    SdlHost host;
    host.loadControls();  // no file: the defaults, and nothing said
    EXPECT_EQ(host.controlNames(A::Left, false), "Left");
    host.applyControlsPreset(ControlsPreset::Wasd);
  }
  struct stat st {};
  ASSERT_EQ(stat((config + "/zephalox").c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type: the owner has full access,
  // everyone else none.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string text = readBytes(file);
  EXPECT_NE(text.find("\nleft = A\n"), std::string::npos) << text;
  EXPECT_EQ(fs::directory_iterator(config + "/zephalox")->path().filename(), "controls.ini");
  // A second host that never saw the preset must learn W for turn from the saved file.
  SdlHost again;
  again.loadControls();
  EXPECT_EQ(again.controlNames(A::Turn, false), "W");
}

TEST_F(DesktopControls, ASaveThatFailsSaysSoInOneLine) {
  // A plain file at the folder's path makes creating the folder fail for any user, which taking
  // away permissions would not do when running as root.
  writeBytes(config, "a file where the folder would be");
  SdlHost host;
  ::testing::internal::CaptureStderr();
  // The save happens inside this call: the message is captured while the host is still alive.
  host.applyControlsPreset(ControlsPreset::Wasd);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("the controls were not saved in " + file), std::string::npos) << err;
}

}  // namespace
