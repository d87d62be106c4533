// Entry point: the platform's options, the backend, then the game.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "host/headless/headless.h"
#include "platform/mousedriver.h"
#include "host/options.h"
#include "host/outputcheck.h"
#include "host/picturefolders.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "platform/private/screen.h"
#include "host/script.h"
#include "platform/private/signals.h"
#include "platform/private/transcript.h"
#include "host/wav.h"
#include "host/window.h"
#ifdef __EMSCRIPTEN__
#include "host/web/addressoptions.h"
#endif

namespace {

// The help; the option lines come from the option table.
const char usage[] =
    "usage: tilven [LETTER] [--option ...]\n"
    "\n"
    "Rearrange the squares of a picture until it is whole again.\n"
    "\n"
    "Letter (only the first character of the first argument counts, any case):\n"
    "  V  VGA 640x350, 16 colours        E  EGA 640x350, 16 colours\n"
    "  F  EGA drawn in two colours       L  EGA 64 KB 640x200, 16 colours\n"
    "  N  EGA monochrome 640x350         H  Hercules 720x348\n"
    "  C  CGA 320x200, 4 colours         G  CGA 640x200, 2 colours\n"
    "  M  MCGA 640x200, 2 colours        Q  MCGA 640x480, 2 colours\n"
    "  P  no second video page           S  text output through the BIOS\n"
    "  J  flashing cursor                K  keyboard only, no mouse\n"
    "  anything else or nothing: the adapter is detected\n"
    "\n"
    "Keys: arrows, Home, End, PgUp, PgDn move the cursor; Enter or Space selects\n"
    "a square; V shows the solved picture; Esc opens the menu. Mouse: left button\n"
    "selects, right button opens the menu, middle button shows the picture.\n"
    "\n"
    "Pictures: the .GRF and .PCX files of the current folder; make GRF pictures\n"
    "from your own with grfmake. PRINT sends the picture to a dot-matrix printer\n"
    "(--lpt1); printpreview turns what it sent into a PNG page. See tilven(6).\n"
    "\n"
    "Options:\n";

[[noreturn]] void optionerror(const std::string& message) {
  pc::refuse("tilven", message, "Try 'tilven --help' for the options.");
}

// A file named on the command line or in a script belongs to the folder
// the program was started in, even when it plays in another.
std::string fromstart(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.string();
}

// The folder to play in, from --pictures or --own-pictures; empty for the
// current one. The installed game started where there are no pictures
// plays the player's own folder, and says so.
std::string picturefolder(const pc::Options& o) {
  const bool nonehere = !o.ownpictures && o.pictures.empty() && pc::installed() && !pc::haspictures(".");
  if (!o.ownpictures && !nonehere) return o.pictures;
  std::string error;
  std::string folder = pc::ownpicturesfolder(error);
  if (folder.empty()) {
    if (nonehere) return "";  // nowhere else to play: here, as ever
    optionerror(error);
  }
  if (nonehere)
    std::fprintf(stderr, "tilven: no pictures here; playing your own pictures in %s\n",
                 pc::escapemessage(folder).c_str());
  if (!pc::prepareownpictures(folder, error)) {
    std::fprintf(stderr, "tilven: %s\n", pc::escapemessage(error).c_str());
    std::exit(4);
  }
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  pc::Options o;
  std::string error;
  if (!pc::parseoptions(argc, argv, o, error)) optionerror(error);
#ifdef __EMSCRIPTEN__
  pc::refuseoptionsofnomeaninginthepage(o);
#endif
  if (o.help) {
    std::fputs(usage, stdout);
    std::fputs(pc::optionhelp().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("tilven %s\n", TILVEN_VERSION);
    return 0;
  }
  const std::string folder = picturefolder(o);

  if (!pc::setadapter(o.adapter)) optionerror("unknown adapter '" + o.adapter + "'");
  pc::mousedrv_setpresent(!o.nomouse);
  // Every input is read and checked before any output is opened, so that a
  // refused command line leaves every file as it was.
  std::vector<pc::ScriptLine> script;
  if (!o.script.empty() && !pc::loadscript(o.script, script, error)) optionerror(error);
  if (!pc::outputsapart(o, script, folder, error)) optionerror(error);
  if (!o.wav.empty() && !pc::wavcanhold(script, error)) optionerror("--wav " + o.wav + ": " + error);
  if (!folder.empty()) {
    for (const pc::OptionRow& row : pc::optiontable())
      if (std::string* path = pc::pathvalue(row, o)) *path = fromstart(*path);
    for (pc::ScriptLine& line : script) line.file = fromstart(line.file);
    if (!pc::enterpicturefolder(folder, error)) optionerror(error);
  }
  pc::setoptions(o);

  if (o.lpt1) pc::setprintertarget(0, *o.lpt1);
  if (o.lpt2) pc::setprintertarget(1, *o.lpt2);
  pc::catchendsignals();
  // An output that cannot be written is reported and the run goes on; it
  // ends with status 4.
  if (!o.transcript.empty()) pc::opentranscript(o.transcript);

  if (o.headless) pc::useheadless(script);
  else pc::usewindow(script);
  if (!o.wav.empty()) pc::openwav(o.wav);

  // The game sees its own arguments only, as if the options were never there.
  std::vector<char*> gameargv{argv[0]};
  for (std::string& a : o.gameargs) gameargv.push_back(a.data());
  gameargv.push_back(nullptr);
  int status = gamemain(static_cast<int>(gameargv.size()) - 1, gameargv.data());
  pc::terminate(status);
}
