// The one record that owns everything that lives for the run. Every operation takes
// it (or the piece it needs) by reference; there are no mutable globals.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include "core/random.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/host.h"
#include "gfx/image.h"

class SoundDevice;

// ---- Named codes -----------------------------------------------------------------
// Each keeps the number the game has always stored for it.

enum class GameMode : int32_t { None = 0, Campaign = 1, Classic = 2 };

// What a field cell holds. Solid is also what every cell outside the grid reads as.
enum class CellState : int32_t { Solid = 0, Empty = 1, Filled = 2, OutsideHull = 3, Conquered = 4 };

enum class BombCellState : int32_t { Live = 1, Spent = 2 };

// The clear cycle's phases. FindingLines and RecheckingLines last only while one call
// searches: the search ends in ClearFlash when it found a full row, else in NextPiece.
enum class Phase : int32_t {
  PieceInPlay = 0,
  FindLines = 1,  // look at the rows around the landed piece
  FindingLines = 2,
  ClearFlash = 3,    // 50 frames of the cleared rows flashing
  RemoveRows = 4,    // remove them, conquest, banners
  RecheckLines = 5,  // look at the whole field again
  RecheckingLines = 6,
  NextPiece = 7,  // end of the piece cycle: score the clear, bring the next piece
};

enum class PieceKind : int32_t { Normal = 1, Bomb = 2 };

// The number is also the name of the effect's file, mp3/<number>.mp3.
enum class SoundEffect : int32_t {
  Boom = 0,  // rows conquered, the game lost
  Zap = 2,   // flashes, alerts, the gate opening
  Thud = 4,  // a piece lands
  Pop = 8,   // a next-piece cell bursting when a ship is taken
};

enum class PlayfieldStyle : int32_t { Transparent = 0, Filled = 1 };
enum class ScreenMode : int32_t { Window = 1, FullScreen = 2 };
enum class ParticleKind : int32_t { None = 0, Spark = 1, Puff = 2 };
enum class FlashKind : int32_t { None = 0, Blast = 1 };
// Which way the squid lord's portrait bobs: Down adds to bobOffset, Up takes away.
enum class BobDirection : int32_t { Down = 1, Up = 2 };

// ---- Play field ---------------------------------------------------------------
struct Cell {
  CellState state = CellState::Solid;
  int32_t look = 0;  // Filled: 1 a landed piece's tile, 2..4 a pre-built hull shade
};

constexpr int kFieldCols = 51;  // columns 0..50
constexpr int kFieldRowMin = -2;
constexpr int kFieldRowMax = 100;

struct PlayField {
  std::array<std::array<Cell, kFieldRowMax - kFieldRowMin + 1>, kFieldCols> cells{};
};

// Reads as Solid outside the grid.
inline Cell cellAt(const PlayField& f, int col, int row) {
  if (col < 0 || col >= kFieldCols || row < kFieldRowMin || row > kFieldRowMax) return Cell{};
  return f.cells[col][row - kFieldRowMin];
}
// Writes outside the grid are ignored.
inline void setCell(PlayField& f, int col, int row, Cell c) {
  if (col < 0 || col >= kFieldCols || row < kFieldRowMin || row > kFieldRowMax) return;
  f.cells[col][row - kFieldRowMin] = c;
}
// Changes the state and keeps the look; writes outside the grid are ignored.
inline void setCellState(PlayField& f, int col, int row, CellState state) {
  if (col < 0 || col >= kFieldCols || row < kFieldRowMin || row > kFieldRowMax) return;
  f.cells[col][row - kFieldRowMin].state = state;
}

// ---- Pieces -----------------------------------------------------------------------
// A normal piece has four cells: pieceCells 1..4 the falling one, 5..8 the next. A bomb of
// size 1..3 has two cells a size: bombCells 1..6 the falling one, 7..12 the next.
constexpr int kPieceCells = 4;
constexpr int kMaxBombCells = 6;
constexpr int bombCellCount(int size) { return 2 * size; }

struct PieceCell {
  int32_t col = 0;
  float row = 0.0f;
};
struct BombCell {
  int32_t col = 0;
  float row = 0.0f;
  BombCellState state = BombCellState::Spent;
};

// ---- Game state -------------------------------------------------------------------
// Frame counts and levels the rules share (GameState's timers count frames).
constexpr int kShipCount = 5;
constexpr int kEndingLevel = kShipCount + 1;  // the level after the last ship: the farewell
constexpr int kOpeningFrames = 1200;          // ship 1's introduction: the dialogue, then the cable
constexpr int kCableFrames = 120;             // every introduction ends with the cable lowering the first square
constexpr int kGameOverFrames = 160;          // the lost game's countdown under GAME OVER
constexpr int kEndPromptFrame = 831;          // the farewell offers PRESS ESC TO END from this frame

struct GameState {
  // Mode and progress
  GameMode gameMode = GameMode::None;
  int32_t level = 0;
  int32_t score = 0;
  int32_t pendingScore = 0;
  int32_t linesTotal = 0;
  int32_t linesThisLevel = 0;
  int32_t linesInClear = 0;
  int32_t piecesSinceLine = 0;
  int32_t linesPerLevel = 0;
  int32_t fallPeriod = 1;
  bool playAgain = false;  // the classic play-again question was answered Y

  // Phase machine and timers
  Phase phase = Phase::PieceInPlay;
  int32_t clearAnimStep = 0;
  std::array<int32_t, 101> clearedRows{};  // 1..100
  int32_t introTimer = 0;
  int32_t shipTakenTimer = 0;
  int32_t conquerRow = 0;
  int32_t endingTimer = 0;
  bool gameOver = false;  // the game is lost; the countdown runs
  int32_t gameOverTimer = 0;

  // Falling and next piece
  PieceKind pieceKind = PieceKind::Normal;
  int32_t pieceType = 2;
  int32_t pieceRotation = 1;
  int32_t rotationCount = 1;
  int32_t pieceImage = 3;
  PieceKind nextPieceKind = PieceKind::Normal;
  int32_t nextPieceType = 1;
  int32_t nextBombSize = 1;
  int32_t nextPieceImage = 3;
  std::array<PieceCell, 2 * kPieceCells + 1> pieceCells{};  // 1..4 falling, 5..8 next
  std::array<BombCell, 2 * kMaxBombCells + 1> bombCells{};  // 1..6 falling, 7..12 next
  // The piece that waited when the ship was taken, kept for its burst: the same clear
  // brings on the next piece before the burst: a normal piece in cells 1..4, a bomb in 1..6.
  PieceKind takenPieceKind = PieceKind::Normal;
  std::array<PieceCell, kMaxBombCells + 1> takenPieceCells{};
  int32_t bombMoveLock = 0;
  bool keysReleased = false;  // the release latch: the next press acts

  // Frame counters: advanced once per game frame, never reset by a game start.
  // effectTick runs 1..8 and times what blinks or repeats on an eight-frame beat: the
  // clear flash, the conquest sweep, sparks and puffs.
  int32_t blinkTick = 0, gravityTick = 0, effectTick = 0, softDropTick = 0, repeatTick = 0;

  // Layout
  int32_t fieldCentreX = 329;
  int32_t fieldTopY = 40;
  int32_t cellSize = 8;
  int32_t fieldWidth = 50;
  int32_t fieldRows = 0;
  std::array<int32_t, 101> hullRowWidth{};  // 1..100 (tables write up to row 36)
  int32_t hullFillRow = 0;
  int32_t targetRow = 21;
  std::string shipName;
  int32_t viewOffsetX = 0;
  int32_t viewOffsetY = 0;
  bool slidingIn = false;  // a screen is sliding into (or, in the front end, out of) place

  // Colours of the ship or the classic level, 0xAARRGGBB
  uint32_t edgeColour = 0;                   // the hull's or the well's edges, ship parts, conquered cells
  uint32_t cellColour = 0;                   // an empty cell in the filled style
  uint32_t lightColour = 0;                  // the lit parts of the decorations (campaign)
  uint32_t gridColour = 0;                   // the grid and the band round the well (classic)
  std::array<uint32_t, 3> prebuiltShades{};  // a pre-built hull cell of look 2..4 (campaign)

  // Presentation values several screens read
  std::string scorePad;
  int32_t panelSlide = 0;
  int32_t panelScroll = 0;
  BobDirection bobDirection = BobDirection::Down;
  int32_t bobOffset = 0;
  float labelScaleX = 0.0f;
  float labelScaleY = 0.0f;

  int32_t menuCursor = 1;  // shared by the main menu and the options screen

  PlayField field;
};

// ---- Settings (options screen; they last for one run) -------------------------------
struct Settings {
  PlayfieldStyle playfieldStyle = PlayfieldStyle::Filled;
  int32_t sfxLevel = 3;   // 0..4
  int32_t sfxVolume = 0;  // 0, 63, 126, 190, 255
  ScreenMode screenMode = ScreenMode::Window;
};

// ---- Effects -------------------------------------------------------------------------
struct Banner {
  bool active = false;
  int32_t framesLeft = 0;
  float x = 0.0f;
  float y = 0.0f;
  std::string text;
};

struct Particle {
  float x = 0.0f, y = 0.0f;
  int32_t life = 0;
  bool active = false;
  ParticleKind kind = ParticleKind::None;
  float vx = 0.0f;
  float lift = 0.0f;
  float liftSpeed = 0.0f;
  uint32_t colour = 0;
};

struct Flash {
  float x = 0.0f, y = 0.0f;
  int32_t life = 0;
  bool active = false;
  FlashKind kind = FlashKind::None;
};

struct Star {
  float x = 0.0f, y = 0.0f;
  int32_t kind = 1;
  float speed = 0.1f;
};

// ---- Frame clock and pages --------------------------------------------------------------
struct FrameClock {
  double frameStart = 0.0;     // timer reading at the start of the current frame
  int32_t presentedPage = -1;  // the page the last endFrame presented (untouched since)
  double due = 0.0;            // where the schedule ends the current frame (hosts that wake late)
};

struct Screen {
  std::array<Image, 2> pages;  // 640x480 RGB565
  int32_t work = 0;            // the page drawn on; endFrame makes it the other one
};

// ---- Artwork slots (every Image array counts from 1) ---------------------------------------
// blockImages: the plain tile of each style (style one's is also a landed piece's cell), the
// seven piece colours in style one and, kSecondStyle further on, in style two; then the
// sheet's cut-outs. classicBlockImages holds the classic tile of each of slots 1..16.
constexpr int kPlainTile = 1, kPlainTileStyleTwo = 2;
constexpr int kFirstColourTile = 3;  // 3..9 in style one
constexpr int kSecondStyle = 7;      // from a style-one slot to the same colour in style two
constexpr int kLastTile = 16;
constexpr int kBombTile = 17, kBlastTile = 18;
constexpr int kFirstSpareCut = 19;  // 19..22, the sheet's spare cut-outs
constexpr int kSquidLordTile = 23;
// labelImages: the main menu's five items in their order, then HELP, and the play screen's
// and the menu's own words.
constexpr int kFirstMenuLabel = 1;
constexpr int kGameOverLabel = 7, kQuitQuestionLabel = 8, kTitleLabel = 9;
constexpr int kOptionsHeading = 10, kHighScoresHeading = 11, kTheEndLabel = 12, kPausedLabel = 13;
// sidePanelImages / sidePanelRuns (the left slot holds the sheet's strip until the build).
constexpr int kLeftPanel = 1, kRightPanel = 2;

// ---- The whole run -------------------------------------------------------------------------
struct Game;
// Told where each game's play begins and ends and which score row it earned (the replay
// recorder, frontend/replay_host.h).
class PlayWatcher {
 public:
  virtual ~PlayWatcher() = default;
  // Before the game's first frame, as the menu or play-again set it up.
  virtual void playBegins(Game& g) = 0;
  // After its last frame: lost, left with Esc and Y, or the window closed.
  virtual void playEnds(Game& g) = 0;
  // The row (1..n) the game earned in mode's table has been saved.
  virtual void rowSaved(Game& g, GameMode mode, int row) = 0;
};

struct Game {
  explicit Game(Host& h) : host(h) {}

  Host& host;
  SoundDevice* sound = nullptr;  // null in the silent build
  bool silentBuild = false;      // the one value the silent build differs in besides sound
  bool quitRequested = false;    // window closed: every screen loop leaves at once
  bool quitProgram = false;      // QUIT chosen on the menu
  bool focusLost = false;        // the window lost focus or was minimised this frame
  std::string assetPrefix;       // before graphics/ and mp3/: "" is the working directory
  // Null when no game is recorded.
  PlayWatcher* playWatcher = nullptr;

  Random rng;
  GameState gs;
  Settings settings;
  std::array<std::string, 21> scoreTable;  // 1..20
  std::string enteredName;

  Banner banner;
  std::array<Particle, 101> particles;  // 1..100
  std::array<Flash, 51> flashes;        // 1..50
  std::array<Star, 401> stars;          // 1..400

  FrameClock clock;
  Screen screen;
  Palette palette{};  // current palette (default: all black)

  // Artwork
  Image sheetImage, sheetImage8;
  int32_t sheetKeyColour = 0;
  BitmapFont font;
  std::array<Image, 27> blockImages;         // 1..26
  std::array<Image, 21> classicBlockImages;  // 1..20
  std::array<Image, 14> labelImages;         // 1..13
  Image backdropImage;                       // built by the artwork, let go after start-up
  OpaqueRuns backdropRuns;                   // the backdrop's drawn pixels, made with it
  std::array<Image, 3> sidePanelImages;      // 1..2: built by the artwork, let go after start-up
  std::array<OpaqueRuns, 3> sidePanelRuns;   // 1..2: the panels' drawn pixels, made with them

  // Sound
  bool soundAvailable = false;
  std::array<int32_t, 9> sampleHandles{-1, -1, -1, -1, -1, -1, -1, -1, -1};  // by effect number 0..8
};

// The page drawing goes to this frame.
inline Image& workImage(Game& g) { return g.screen.pages[g.screen.work]; }

// Convenience: random draws from the game's generator.
inline double randomUnit(Game& g) { return randomUnit(g.rng); }
inline int32_t randomInt(Game& g, int32_t n) { return randomInt(g.rng, n); }
