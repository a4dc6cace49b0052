// SdlHost's controls: the player's file ($XDG_CONFIG_HOME/zephalox/controls.ini), its
// names looked up as SDL spells keys and GameController buttons, and the controls
// screen's calls. What the bindings mean is platform/controls.cpp's.
#include <SDL.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/desktop/sdl_host.h"

namespace {

// A controls file is a few hundred bytes; anything past this is not one.
constexpr size_t kControlsLimit = 64 * 1024;

// The set-1 code of a key by SDL's name for it: a letter by the letter (the host hears
// letters by label), any other key by its place.
int keyCodeBySdlName(const std::string& name) {
  const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  if (k == SDLK_UNKNOWN) return keyCodeOfName(name);  // "Comma", which SDL has no name for
  if (k >= SDLK_a && k <= SDLK_z) return SdlHost::setOneCode(SDL_SCANCODE_A + (k - SDLK_a));
  SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) sc = SDL_GetScancodeFromKey(k);
  return SdlHost::setOneCode(sc);
}

int padButtonBySdlName(const std::string& name) {
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
  return b == SDL_CONTROLLER_BUTTON_INVALID || b >= kPadButtons ? -1 : static_cast<int>(b);
}

bool absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

}  // namespace

std::string SdlHost::controlsFolder() const {
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  const std::string xdg = environmentValue("XDG_CONFIG_HOME");
  if (absolute(xdg)) return xdg + "/zephalox";
  const std::string home = environmentValue("HOME");
  if (absolute(home)) return home + "/.config/zephalox";
  return "";
}

void SdlHost::loadControls() {
  const std::string folder = controlsFolder();
  if (folder.empty()) return;
  const std::string path = folder + "/controls.ini";
  const std::string text = files.readFile(path, kControlsLimit);
  ControlNames names;
  names.key = keyCodeBySdlName;
  names.button = padButtonBySdlName;
  std::vector<DamagedLine> damaged;
  controls.bound = parseControls(text, names, damaged);
  for (const DamagedLine& d : damaged)
    showWarning(sign + ": " + path + " line " + std::to_string(d.number) + " ignored (" + d.why + "): " + d.text);
}

void SdlHost::saveControls() {
  const std::string folder = controlsFolder();
  std::string why = folder.empty() ? "no home folder is known" : "";
  const std::string path = folder + "/controls.ini";
  if (why.empty() && makePrivateFolder(folder, why)) {
    const std::string text = controlsText(controls.bound);
    why = files.replaceFile(path, kControlsLimit,
                            [&text](const std::string&, std::string& out) {
                              out = text;
                              return true;
                            },
                            {});
  }
  if (!why.empty()) showWarning(sign + ": the controls were not saved in " + path + ": " + why);
}

std::string SdlHost::controlNames(ControlAction action, bool padButtons) const {
  return controlNamesOf(controls.bound, action, padButtons);
}

void SdlHost::listenForBinding(bool on) { listenForControls(controls, on); }

BindResult SdlHost::takeBinding(ControlAction action) {
  const BindResult r = takeControlsBinding(controls, action);
  if (r == BindResult::Key || r == BindResult::Button) saveControls();
  return r;
}

void SdlHost::applyControlsPreset(ControlsPreset preset) {
  applyPreset(controls.bound, preset);
  saveControls();
}
