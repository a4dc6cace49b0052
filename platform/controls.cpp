/*
 * Turns the keys and pad buttons a player holds into the codes and role bits the game reads, going
 * through a list of keys and a list of buttons per action. Those lists, the default tables and the
 * action names are all indexed by ControlAction's number, so a change to that order has to reach
 * each table. The binders and the parser first take a key from competing actions and then assign
 * it, while presets write finished lists. Listening is a small shared state: listenForControls
 * arms it, the first press is recorded, and takeControlsBinding uses it up. While it is armed, the
 * two translating functions at the end report nothing held.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cctype>

#include "platform/pad_input.h"

namespace {

// The length of the per-action tables and the bound of the loops over actions.
constexpr int kAll = kControlActions;

int index(ControlAction a) { return static_cast<int>(a); }
ControlAction actionAt(int i) { return static_cast<ControlAction>(i); }

// Kept in lower case, because parseControls lowers the name it read before comparing; a capital
// here would never match.
constexpr const char* kActionNames[kAll] = {"left", "right", "turn", "drop", "ok", "back", "yes", "no", "pause"};

// Each action's default keys: the codes the game reads for it, so a default key holds
// itself (P and Pause each their own).
const std::vector<int>& defaultKeys(ControlAction a) {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. No
  // list may be empty: controlledKeys takes front() as the code that stands for the action.
  static const std::array<std::vector<int>, kAll> keys = {{{Key::Left},
                                                           {Key::Right},
                                                           {Key::Up},
                                                           {Key::Down},
                                                           {Key::Enter},
                                                           {Key::Esc},
                                                           {Key::Y},
                                                           {Key::N},
                                                           {Key::P, Key::Pause}}};
  return keys[static_cast<size_t>(index(a))];
}

// Pad button numbers, not key codes: kA is button 0, while kA_ below is the key code 30.
constexpr int kA = 0, kB = 1, kStart = 6, kDpUp = 11, kDpDown = 12, kDpLeft = 13, kDpRight = 14;

const std::vector<int>& defaultButtons(ControlAction a) {
  // A serves both OK and yes, B both back and no. That is no clash, since readHere never lets both
  // of a pair through in one context.
  static const std::array<std::vector<int>, kAll> buttons = {
      {{kDpLeft}, {kDpRight}, {kDpUp}, {kDpDown}, {kA}, {kB}, {kA}, {kB}, {kStart}}};
  return buttons[static_cast<size_t>(index(a))];
}

// WASD: the letters for the piece; OK, back and pause on the keys around W.
constexpr int kW = 17, kA_ = 30, kS = 31, kD = 32, kQ = 16, kE = 18, kR = 19;

// The role an action's pad buttons take: the PadButton its default button is.
uint32_t padRole(ControlAction a) {
  switch (a) {
    case ControlAction::Left: return PadButton::Left;
    case ControlAction::Right: return PadButton::Right;
    case ControlAction::Turn: return PadButton::Up;
    case ControlAction::Drop: return PadButton::Down;
    case ControlAction::Ok:
    case ControlAction::Yes: return PadButton::A;
    case ControlAction::Back:
    case ControlAction::No: return PadButton::B;
    case ControlAction::Pause: return PadButton::Start;
  }
  // Reached by a value none of the cases name; zero adds no bit to the caller's mask.
  return 0;
}

// Yes and no are read only at a question, where OK and back are not.
bool readHere(ControlAction a, InputContext context) {
  const bool answer = a == ControlAction::Yes || a == ControlAction::No;
  return context == InputContext::Question ? answer : !answer;
}

// SDL's key names (US layout) for the codes of platform/key_codes.inc; the first name of
// a code is the one written. Several keys share one set-1 code (the arrows and the
// keypad's digits): the game hears them as one key, so they are bound as one.
struct NamedKey {
  int code;
  const char* name;
};
// Order matters for codes listed twice: "Keypad 4" reads as 75, and 75 is written back as "Left".
// Code 51 is written as "Comma" because a bare comma separates names in the file and readNames
// would split on it.
constexpr NamedKey kKeyNames[] = {
    {1, "Escape"},
    {2, "1"},
    {3, "2"},
    {4, "3"},
    {5, "4"},
    {6, "5"},
    {7, "6"},
    {8, "7"},
    {9, "8"},
    {10, "9"},
    {11, "0"},
    {12, "-"},
    {13, "="},
    {14, "Backspace"},
    {15, "Tab"},
    {16, "Q"},
    {17, "W"},
    {18, "E"},
    {19, "R"},
    {20, "T"},
    {21, "Y"},
    {22, "U"},
    {23, "I"},
    {24, "O"},
    {25, "P"},
    {26, "["},
    {27, "]"},
    {28, "Return"},
    {29, "Left Ctrl"},
    {30, "A"},
    {31, "S"},
    {32, "D"},
    {33, "F"},
    {34, "G"},
    {35, "H"},
    {36, "J"},
    {37, "K"},
    {38, "L"},
    {39, ";"},
    {40, "'"},
    {41, "`"},
    {42, "Left Shift"},
    {43, "\\"},
    {44, "Z"},
    {45, "X"},
    {46, "C"},
    {47, "V"},
    {48, "B"},
    {49, "N"},
    {50, "M"},
    {51, "Comma"},
    {52, "."},
    {53, "/"},
    {54, "Right Shift"},
    {55, "Keypad *"},
    {56, "Left Alt"},
    {57, "Space"},
    {58, "CapsLock"},
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {69, "Numlock"},
    {70, "ScrollLock"},
    {71, "Home"},
    {72, "Up"},
    {73, "PageUp"},
    {74, "Keypad -"},
    {75, "Left"},
    {76, "Keypad 5"},
    {77, "Right"},
    {78, "Keypad +"},
    {79, "End"},
    {80, "Down"},
    {81, "PageDown"},
    {82, "Insert"},
    {83, "Delete"},
    {87, "F11"},
    {88, "F12"},
    {91, "Left GUI"},
    {92, "Right GUI"},
    {93, "Application"},
    {0xC5, "Pause"},
    // Other names of the same codes, read but never written.
    {51, ","},
    {28, "Keypad Enter"},
    {29, "Right Ctrl"},
    {53, "Keypad /"},
    {55, "PrintScreen"},
    {56, "Right Alt"},
    {71, "Keypad 7"},
    {72, "Keypad 8"},
    {73, "Keypad 9"},
    {75, "Keypad 4"},
    {77, "Keypad 6"},
    {79, "Keypad 1"},
    {80, "Keypad 2"},
    {81, "Keypad 3"},
    {82, "Keypad 0"},
    {83, "Keypad ."},
};

// Indexed by button number, and in lower case because padButtonOfName lowers only the name it is
// given.
constexpr const char* kButtonNames[kPadButtons] = {"a",
                                                   "b",
                                                   "x",
                                                   "y",
                                                   "back",
                                                   "guide",
                                                   "start",
                                                   "leftstick",
                                                   "rightstick",
                                                   "leftshoulder",
                                                   "rightshoulder",
                                                   "dpup",
                                                   "dpdown",
                                                   "dpleft",
                                                   "dpright",
                                                   "misc1",
                                                   "paddle1",
                                                   "paddle2",
                                                   "paddle3",
                                                   "paddle4",
                                                   "touchpad"};

std::string lower(std::string s) {
  // Through unsigned char, since tolower is undefined for the negative values a plain char may
  // have.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  // A text of blanks alone ends here; otherwise both ends exist. For "  ab " b is 2 and e is 3, so
  // two characters are kept.
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// A line as a message may show it: control characters as '?', at most 60 characters.
std::string shown(const std::string& line) {
  std::string out;
  // The cast keeps bytes above 127 as they are; as negative chars they would count as below 32 and
  // turn into '?'.
  for (char c : line.substr(0, 60)) out += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
  if (line.size() > 60) out += "...";
  return out;
}

void take(std::vector<int>& from, int what) { from.erase(std::remove(from.begin(), from.end(), what), from.end()); }

bool answers(int action) { return action == index(ControlAction::Yes) || action == index(ControlAction::No); }

// Takes what from every action read on the same screens as action: yes and no are read
// only at a question, where nothing else is, so A may be both OK and yes.
void takeFromOthers(std::array<std::vector<int>, kAll>& lists, int action, int what) {
  // The action's own list is stripped too, so callers assign it afterwards. Example: giving button
  // 0 to Left takes it from OK but leaves it with yes, which is in the other group.
  for (int i = 0; i < kAll; ++i)
    if (answers(i) == answers(action)) take(lists[static_cast<size_t>(i)], what);
}

// One good line's names, or why the line is damaged ("" when good).
std::string readNames(const std::string& value, const std::function<int(const std::string&)>& lookup, int unknown,
                      const char* kind, std::vector<int>& out) {
  // Nothing after '=' is a good line that leaves the action with no key or button at all.
  if (trim(value).empty()) return "";
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    const std::string name =
        trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // Also catches a comma at the end: "Left," leaves an empty name after it, and the whole line
    // is refused.
    if (name.empty()) return "a name is missing between commas";
    const int v = lookup(name);
    // The unknown value is passed in because the two kinds differ: 0 is no key's code, but it is a
    // real pad button, so buttons use -1.
    if (v == unknown) return std::string("no ") + kind + " is called \"" + shown(name) + "\"";
    // Two names can give one code: with keyCodeOfName, "Up, Keypad 8" is 72 twice and is kept
    // once.
    if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    if (comma == std::string::npos) return "";
    start = comma + 1;
  }
}

}  // namespace

Controls defaultControls() {
  Controls c;
  for (int i = 0; i < kAll; ++i) {
    c.keys[static_cast<size_t>(i)] = defaultKeys(actionAt(i));
    c.buttons[static_cast<size_t>(i)] = defaultButtons(actionAt(i));
  }
  return c;
}

void applyPreset(Controls& c, ControlsPreset preset) {
  const Controls d = defaultControls();
  if (preset == ControlsPreset::Reset) {
    c = d;
    return;
  }
  // Presets other than Reset begin from the default keys and leave the pad's buttons as the player
  // has them.
  c.keys = d.keys;
  // In ControlAction's order: left, right, turn, drop, OK, back, yes, no, pause. Nothing removes
  // doubles here, so the table itself must not give one key to two actions read on the same
  // screens.
  if (preset == ControlsPreset::Wasd) c.keys = {{{kA_}, {kD}, {kW}, {kS}, {kE}, {kQ}, {Key::Y}, {Key::N}, {kR}}};
}

void bindKey(Controls& c, ControlAction action, int code) {
  // Before the assignment, or the key would be stripped from its new action as well. An action
  // that loses its last key stays empty: Enter given to Left leaves OK without a key.
  takeFromOthers(c.keys, index(action), code);
  c.keys[static_cast<size_t>(index(action))] = {code};
}

void bindButton(Controls& c, ControlAction action, int button) {
  takeFromOthers(c.buttons, index(action), button);
  c.buttons[static_cast<size_t>(index(action))] = {button};
}

const char* actionName(ControlAction action) { return kActionNames[index(action)]; }

std::string keyName(int code) {
  for (const NamedKey& k : kKeyNames)
    if (k.code == code) return k.name;
  // takeControlsBinding relies on the empty name to refuse a key.
  return "";
}

int keyCodeOfName(const std::string& name) {
  const std::string want = lower(name);
  // Both sides are lowered, as the table is written with capitals.
  for (const NamedKey& k : kKeyNames)
    if (lower(k.name) == want) return k.code;
  return 0;
}

std::string padButtonName(int button) { return button >= 0 && button < kPadButtons ? kButtonNames[button] : ""; }

int padButtonOfName(const std::string& name) {
  const std::string want = lower(name);
  for (int b = 0; b < kPadButtons; ++b)
    if (want == kButtonNames[b]) return b;
  return -1;
}

Controls parseControls(const std::string& text, const ControlNames& names, std::vector<DamagedLine>& damaged) {
  Controls c = defaultControls();
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    // The last line may lack a newline: find then gives npos, and min turns it into the text's
    // length.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string raw = text.substr(start, end - start);
    start = end + 1;
    // Files with CRLF line ends leave a '\r' here, which trim does not remove.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = trim(raw);
    // Skipped lines still count, so the numbers in damaged match what an editor shows.
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    auto damage = [&](const std::string& why) { damaged.push_back({number, shown(line), why}); };
    // Only the first '=' splits, so "ok = =" binds the key named "=".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      damage("it has no '='");
      continue;
    }
    std::string name = lower(trim(line.substr(0, eq)));
    const bool pad = name.rfind("pad_", 0) == 0;
    if (pad) name = name.substr(4);
    const auto* found = std::find(std::begin(kActionNames), std::end(kActionNames), name);
    if (found == std::end(kActionNames)) {
      // Quotes the name from the line itself, since name has by now lost its capitals and its
      // "pad_".
      damage("no action is called \"" + shown(trim(line.substr(0, eq))) + "\"");
      continue;
    }
    const ControlAction action = actionAt(static_cast<int>(found - std::begin(kActionNames)));
    // Collected apart from c, so a line with one bad name changes nothing and the action keeps
    // what it had.
    std::vector<int> values;
    const std::string why = pad ? readNames(line.substr(eq + 1), names.button, -1, "pad button", values)
                                : readNames(line.substr(eq + 1), names.key, 0, "key", values);
    if (!why.empty()) {
      damage(why);
      continue;
    }
    auto& lists = pad ? c.buttons : c.keys;
    // Later lines win: "left = A" followed by "right = A" leaves left with no key.
    for (int v : values) takeFromOthers(lists, index(action), v);
    lists[static_cast<size_t>(index(action))] = values;
  }
  return c;
}

std::string controlNamesOf(const Controls& c, ControlAction action, bool pad) {
  std::string out;
  for (int v : (pad ? c.buttons : c.keys)[static_cast<size_t>(index(action))]) {
    const std::string name = pad ? padButtonName(v) : keyName(v);
    // An empty name would leave a gap between commas, and readNames would then refuse the whole
    // line.
    if (name.empty()) continue;
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

std::string controlsText(const Controls& c) {
  std::string out =
      "# ZEPHALOX's controls: an action, '=', its keys by SDL's key names, or (pad_) its pad\n"
      "# buttons by SDL's GameController names, separated by commas. A missing line keeps\n"
      "# the default; F1 in the game's menu changes them too.\n";
  for (int pad = 0; pad < 2; ++pad)
    for (int i = 0; i < kAll; ++i) {
      const std::string names = controlNamesOf(c, actionAt(i), pad != 0);
      // An action with nothing bound still gets its line, "left =", because a missing line would
      // bring its default back on reading.
      out += std::string(pad ? "pad_" : "") + kActionNames[i] + " =" + (names.empty() ? "" : " " + names) + "\n";
    }
  return out;
}

void controlsKeyDown(ControlsInput& in, int code) {
  // Both fields are tested, so only the first press counts, whether it is a key or a button.
  if (in.listening && in.heardKey == 0 && in.heardButton < 0) in.heardKey = code;
}

void controlsButtonDown(ControlsInput& in, int button) {
  if (in.listening && in.heardKey == 0 && in.heardButton < 0) in.heardButton = button;
}

// Clears in both directions, so a press from an earlier round cannot be bound to a later action.
void listenForControls(ControlsInput& in, bool on) {
  in.listening = on;
  in.heardKey = 0;
  in.heardButton = -1;
}

BindResult takeControlsBinding(ControlsInput& in, ControlAction action) {
  // Copied and cleared before anything is decided, so one press is answered once. Listening itself
  // stays on until listenForControls turns it off.
  const int key = in.heardKey, button = in.heardButton;
  in.heardKey = 0;
  in.heardButton = -1;
  // Tested before binding, so these three cannot be bound by pressing them, though a controls file
  // may still name them.
  if (key == Key::Esc || key == Key::F1 || button == kPadBackButton) return BindResult::Cancelled;
  // A key without a name could never be written down, so it is not taken.
  if (key != 0 && !keyName(key).empty()) {
    bindKey(in.bound, action, key);
    return BindResult::Key;
  }
  if (button >= 0 && button < kPadButtons) {
    bindButton(in.bound, action, button);
    return BindResult::Button;
  }
  // Either nothing was heard yet, or the key heard has no name.
  return BindResult::Nothing;
}

void controlledKeys(const ControlsInput& in, InputContext context, const std::array<uint8_t, 256>& raw,
                    std::array<uint8_t, 256>& heard) {
  // Cleared before raw is read, so the two must be different arrays.
  heard.fill(0);
  if (in.listening) return;
  if (context == InputContext::NameEntry) {
    heard = raw;
    return;
  }
  std::array<bool, 256> taken{};  // an action's code, or a bound key: never heard as itself
  for (int i = 0; i < kAll; ++i) {
    // Default codes are marked even when their action is bound elsewhere, so a replaced default
    // key falls silent instead of still working.
    for (int k : defaultKeys(actionAt(i))) taken[static_cast<size_t>(k)] = true;
    for (int k : in.bound.keys[static_cast<size_t>(i)]) taken[static_cast<size_t>(k & 255)] = true;
  }
  for (size_t c = 0; c < 256; ++c)
    if (raw[c] && !taken[c]) heard[c] = 1;
  // Marks the codes that the held keys of one set of controls stand for. With A (30) bound to
  // Left, holding it sets the code of Key::Left and not 30.
  auto hold = [&](const Controls& from) {
    for (int i = 0; i < kAll; ++i) {
      const std::vector<int>& own = defaultKeys(actionAt(i));
      for (int k : from.keys[static_cast<size_t>(i)]) {
        if (k < 0 || k > 255 || !raw[static_cast<size_t>(k)]) continue;
        // A key that is one of its action's defaults keeps its own code, so Pause is heard as
        // Pause and not as P, the first in that list.
        const bool itself = std::find(own.begin(), own.end(), k) != own.end();
        heard[static_cast<size_t>(itself ? k : own.front())] = 1;
      }
    }
  };
  hold(in.bound);
  // Added to the player's bindings, so the default keys work on this screen whatever was bound. A
  // default key moved to another action counts for both here.
  if (context == InputContext::Controls) hold(defaultControls());
}

uint32_t controlledPadButtons(const ControlsInput& in, InputContext context, uint32_t down, uint32_t stick) {
  if (in.listening) return 0;
  auto roles = [&](const Controls& from) {
    uint32_t bits = 0;
    for (int i = 0; i < kAll; ++i) {
      // Keeps a yes or no button from giving its role outside a question: X bound to yes gives A
      // only there.
      if (!readHere(actionAt(i), context)) continue;
      // Example: X is button 2, so it is down when the mask has 4; bound to Turn, it gives
      // PadButton::Up.
      for (int b : from.buttons[static_cast<size_t>(i)])
        if (b >= 0 && b < kPadButtons && (down & (1u << b))) bits |= padRole(actionAt(i));
    }
    return bits;
  };
  uint32_t bits = roles(in.bound) | stick;
  if (context == InputContext::Controls) bits |= roles(defaultControls());
  // Read straight from the mask, so Back works in each context and whatever is bound.
  if (down & (1u << kPadBackButton)) bits |= PadButton::Back;
  return bits;
}
