#!/usr/bin/env python3
"""Plants small faults one at a time in a scratch copy of the game and lists which
behaviour tests catch each one.

Each fault changes one value or one order that the game's rules fix: a table value, a
position, a frame count, the order of two steps or of two random draws. The scratch copy
is made with `git worktree add` (or reused), built once, and then for every fault the
file is changed, the build is brought up to date and every test binary runs except the
golden-frame hashes and the soak (end-to-end scripts are not run). The file is restored
afterwards.

    tools/plant_faults.py [--scratch DIR] [--jobs N] [--set first|held-out|all] [--only ID,ID]
                          [--out report.txt]
    tools/plant_faults.py --check [--set ...] [--only ...]

Never run it on your own worktree's files: it refuses to plant outside the scratch copy.
--check only reads this worktree's sources and lists every fault whose text is no longer
found exactly once (the code moved on); it builds and changes nothing, and fails when one
does not plant.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

# Test binaries left out of the measure: hashes recorded from the code's own output, and
# the random-key soak that only looks for crashes.
EXCLUDED_BINARIES = {"test_golden_frames", "test_soak"}

# The page's own tests, run by node without a browser (the browser tests are end-to-end
# runs and left out, as the e2e scripts are). A fault in the page's JavaScript is measured
# by these; one in the C++ by the test programs.
PAGE_TESTS = ["tests/web/test_page_host.js"]

# The fault tables stay one fault a line, as they are read.
# fmt: off
# (id, area, file, [(old, new), ...], what the fault breaks)
FAULTS = [
    # ---- core: ship and classic tables ----
    ("F01", "core", "core/field.cpp", [("{11, 28, 14}},\n     20,\n     22,\n     55,", "{11, 28, 14}},\n     20,\n     22,\n     50,")], "ship 2 fall period 55 -> 50"),
    ("F02", "core", "core/field.cpp", [("     19,\n     22,\n     45,\n     4,", "     19,\n     22,\n     45,\n     5,")], "ship 3 lines per level 4 -> 5"),
    ("F03", "core", "core/field.cpp", [("0xFFF5F5F5,\n     0xFF414141,\n     0xFFAAAAAA,", "0xFFF5F5F5,\n     0xFF414141,\n     0xFFA0A0A0,")], "ship 1 third theme colour"),
    ("F04", "core", "core/field.cpp", [("{0xFF007800, 0xFF009600, 0xFF00AA00}", "{0xFF007800, 0xFF008C00, 0xFF00AA00}")], "ship 4 hull shade 2"),
    ("F05", "core", "core/field.cpp", [("0xFF005AAF", "0xFF005AA0")], "ship 5 hull shade 3"),
    ("F06", "core", "core/field.cpp", [("0xFFB9A500", "0xFFB9A000")], "ship 2 hull shade 1"),
    ("F07", "core", "core/field.cpp", [("0xFF7C3000", "0xFF7C3400")], "classic level 5 colour 2"),
    ("F08", "core", "core/field.cpp", [("0xFF004E6E", "0xFF004E60")], "classic level 9 colour 4"),
    ("F09", "core", "core/field.cpp", [("0xFF31005E", "0xFF310050")], "classic level 11 colour 1"),
    ("F10", "core", "core/field.cpp", [("{3, 4, 22}", "{3, 4, 20}")], "ship 4 row widths 3-4"),
    ("F11", "core", "core/field.cpp", [("{{1, 36, 12}},\n     17,", "{{1, 36, 12}},\n     18,")], "ship 5 first pre-built row"),
    ("F12", "core", "core/field.cpp", [("gs.level == 1 ? kOpeningFrames : kCableFrames", "gs.level == 1 ? kOpeningFrames : kCableFrames - 10")], "later ships' intro length"),
    ("F13", "core", "core/field.cpp", [("  gs.nextPieceType = randomInt(g, 7);\n  gs.nextBombSize = randomInt(g, 3);",
                                        "  gs.nextBombSize = randomInt(g, 3);\n  gs.nextPieceType = randomInt(g, 7);")], "ship start: bomb size drawn before the follower's type"),
    ("F14", "core", "core/field.cpp", [(".fallPeriod = 55,", ".fallPeriod = 50,")], "classic start fall period"),
    ("F15", "core", "core/field.cpp", [(".linesPerLevel = 9,", ".linesPerLevel = 10,")], "classic lines per level"),
    ("F16", "core", "core/field.cpp", [("gs.viewOffsetY = -490;", "gs.viewOffsetY = -480;")], "campaign start slide offset"),
    ("F17", "core", "core/field.cpp", [("c < gs.fieldWidth / 2 + 3", "c < gs.fieldWidth / 2 + 2")], "entry gate width"),
    ("F18", "core", "core/field.cpp", [("const int wanted = randomInt(g, 4);", "const int wanted = randomInt(g, 3);")], "gaps per pre-built row 1..4"),
    # ---- core: pieces ----
    ("F19", "core", "core/pieces.cpp", [("{{0, -1}, {0, 1}, {-1, 0}},", "{{0, -1}, {0, 1}, {1, 0}},")], "T rotation 2 offsets"),
    ("F20", "core", "core/pieces.cpp", [("{9, 2, {{{-1, -1}", "{8, 2, {{{-1, -1}")], "Z piece tile"),
    ("F21", "core", "core/pieces.cpp", [("{2, {{{1, 0}}, {{0, 1}}}}", "{2, {{{1, 0}}, {{0, -1}}}}")], "size-1 bomb rotation 2 offset"),
    ("F22", "core", "core/pieces.cpp", [("gs.blinkTick > 25", "gs.blinkTick > 20")], "falling piece blink frames"),
    ("F23", "core", "core/pieces.cpp", [("  gs.bombMoveLock = 0;\n", "")], "move lock not reset for the next piece"),
    ("F24", "core", "core/pieces.cpp", [("gs.gravityTick = 2;\n  gs.pieceRotation = 1;", "gs.gravityTick = 1;\n  gs.pieceRotation = 1;")], "normal spawn gravity tick"),
    ("F25", "core", "core/pieces.cpp", [("gs.gravityTick = 2;\n  if (gs.nextPieceKind == PieceKind::Normal)", "gs.gravityTick = 1;\n  if (gs.nextPieceKind == PieceKind::Normal)")], "bomb spawn gravity tick"),
    ("F26", "core", "core/pieces.cpp", [("gs.pieceCells[1] = {25, -1.0f};", "gs.pieceCells[1] = {24, -1.0f};")], "campaign spawn column"),
    ("F27", "core", "core/pieces.cpp", [("type == Piece::T || type == Piece::L ||", "type == Piece::T || type == Piece::J ||")], "classic spawn row rule"),
    ("F28", "core", "core/pieces.cpp", [("    gs.nextBombSize = randomInt(g, 3);\n    gs.bombCells[7].col = 25;", "    gs.bombCells[7].col = 25;"),
                                         ("  gs.nextPieceType = randomInt(g, 7);\n  if (gs.gameMode == GameMode::Classic) placeInClassicWell(gs);",
                                          "  gs.nextPieceType = randomInt(g, 7);\n  if (gs.nextPieceKind == PieceKind::Bomb) {\n    gs.nextBombSize = randomInt(g, 3);\n    armNextBomb(gs);\n  }\n  if (gs.gameMode == GameMode::Classic) placeInClassicWell(gs);")],
     "spawn: bomb size drawn after the follower's type"),
    ("F29", "core", "core/pieces.cpp", [("  if (gs.gameMode == GameMode::Classic) gs.nextPieceKind = PieceKind::Normal;\n", "")], "classic game can get bombs"),
    ("F30", "core", "core/pieces.cpp", [("if (randomInt(g, 12) == 10) gs.nextPieceKind = PieceKind::Bomb;", "if (randomInt(g, 12) == 11) gs.nextPieceKind = PieceKind::Bomb;")], "bomb chance draw value"),
    # ---- core: control ----
    ("F31", "core", "core/control.cpp", [("gs.repeatTick = 2;", "gs.repeatTick = 3;")], "first auto-repeat delay"),
    ("F32", "core", "core/control.cpp", [("playSoundEffect(g, SoundEffect::Thud);", "playSoundEffect(g, SoundEffect::Pop);")], "landing sound"),
    ("F33", "core", "core/control.cpp", [("  burst(g, b, 4);\n  setCellState", "  burst(g, b, 0);\n  setCellState")], "sparks of a blast from the corner"),
    ("F34", "core", "core/control.cpp", [("gs.bombMoveLock = 10;\n  b.state = BombCellState::Spent;", "gs.bombMoveLock = 8;\n  b.state = BombCellState::Spent;")], "move lock after a blast"),
    ("F35", "core", "core/control.cpp", [("if (bombLive(gs, i) && bombFieldCell(gs, i).state == CellState::OutsideHull) {", "if (bombLive(gs, i) && bombFieldCell(gs, i).state == CellState::Solid) {")], "sideways bomb stopped by the hull wall"),
    ("F36", "core", "core/control.cpp", [("state == CellState::Conquered)) burstAbove(g, i, 0);", "state == CellState::Conquered)) burstAbove(g, i, 4);")], "sparks of a bomb cell stopped by a wall"),
    ("F37", "core", "core/control.cpp", [("  playSoundEffect(g, SoundEffect::Zap);\n  playSoundEffect(g, SoundEffect::Boom);", "  playSoundEffect(g, SoundEffect::Boom);\n  playSoundEffect(g, SoundEffect::Zap);")], "order of the two defeat sounds"),
    ("F38", "core", "core/control.cpp", [("  if (moveWanted(g, Key::Right)) shiftPiece(g, 1);\n  if (moveWanted(g, Key::Left)) shiftPiece(g, -1);",
                                          "  if (moveWanted(g, Key::Left)) shiftPiece(g, -1);\n  if (moveWanted(g, Key::Right)) shiftPiece(g, 1);")], "Right before Left"),
    ("F39", "core", "core/control.cpp", [("(held(g, Key::Down) && g.gs.softDropTick == 1)", "(held(g, Key::Down) && g.gs.softDropTick == 2)")], "soft drop phase"),
    ("F40", "core", "core/control.cpp", [("  if (i == 1) b.row += 1.0f;\n", "")], "bomb pivot spent at the bottom moves back"),
    # ---- core: lines and scoring ----
    ("F41", "core", "core/lines.cpp", [("100 + 50 * gs.linesInClear", "100 + 40 * gs.linesInClear")], "line points"),
    ("F42", "core", "core/lines.cpp", [("gs.clearAnimStep == 50", "gs.clearAnimStep == 49")], "flash length 50"),
    ("F43", "core", "core/lines.cpp", [("0xFF370000u", "0xFF500000u")], "dark flash colour"),
    ("F44", "core", "core/lines.cpp", [("if (gs.clearAnimStep == 49)", "if (gs.clearAnimStep == 48)")], "frame of the row sparks"),
    ("F45", "core", "core/lines.cpp", [("x += 9)", "x += 8)")], "row spark spacing"),
    ("F46", "core", "core/lines.cpp", [("postBanner(g, 415, 230,", "postBanner(g, 420, 230,")], "ALMOST THERE x"),
    ("F47", "core", "core/lines.cpp", [("postBanner(g, 460, 230, \"LINE CLEARED!\"", "postBanner(g, 455, 230, \"LINE CLEARED!\"")], "LINE CLEARED x"),
    ("F48", "core", "core/lines.cpp", [("g.silentBuild ? 430 : 420", "g.silentBuild ? 420 : 430")], "FOUR LINES x by build"),
    ("F49", "campaign", "campaign/banner.h", [("return b.framesLeft > kBannerFrames;", "return b.framesLeft > kHeldBannerFrames;")], "line banner keeps a 101-frame message"),
    ("F50", "core", "core/lines.cpp", [("gs.fallPeriod -= 4;", "gs.fallPeriod -= 3;")], "classic level-up speed step"),
    ("F51", "core", "core/lines.cpp", [("if (gs.fallPeriod < 5) gs.fallPeriod = 5;", "if (gs.fallPeriod < 6) gs.fallPeriod = 6;")], "fastest fall period"),
    ("F52", "core", "core/lines.cpp", [("gs.pendingScore = 2000;", "gs.pendingScore = 1500;")], "ship-taken bonus"),
    ("F53", "core", "core/lines.cpp", [("roundHalfEven(pivotRow - 1.0f)", "roundHalfEven(pivotRow - 2.0f)")], "rows examined around the landed piece"),
    # ---- core: game frame and main loop ----
    ("F54", "core", "core/game_frame.cpp", [("gs.piecesSinceLine == 10", "gs.piecesSinceLine == 9")], "STOP WASTING TIME trigger count"),
    ("F55", "core", "core/game_frame.cpp", [("postBanner(g, 438, 230, \"STOP WASTING TIME!\"", "postBanner(g, 440, 230, \"STOP WASTING TIME!\"")], "STOP WASTING TIME x"),
    ("F56", "core", "core/game_frame.cpp", [("gs.introTimer > kCableFrames && gs.blinkTick > 20", "gs.introTimer > kCableFrames && gs.blinkTick > 19")], "PRESS ENTER TO SKIP blink"),
    ("F57", "core", "core/game_frame.cpp", [("(classic ? 450.0 : 320.0)", "(classic ? 450.0 : 330.0)")], "campaign GAME OVER centre"),
    ("F58", "core", "core/game_frame.cpp", [("classic ? 3.0f : 5.0f", "classic ? 3.0f : 4.0f")], "campaign GAME OVER size"),
    ("F59", "core", "core/game_frame.cpp", [("gs.slidingIn && gs.introTimer <= kCableFrames)", "gs.slidingIn && gs.introTimer < kCableFrames)")], "slide starts one frame late"),
    ("F60", "core", "core/startup.cpp", [("g.gs.gameMode == GameMode::Classic && g.gs.playAgain", "false")], "play-again loop of the main loop"),
    ("F61", "core", "core/game_frame.cpp", [("normal ? SoundEffect::Pop : SoundEffect::Zap", "normal ? SoundEffect::Thud : SoundEffect::Zap")], "ship-taken burst sound"),
    ("F62", "core", "core/game_frame.cpp", [("gs.effectTick == 1 || gs.effectTick == 3", "gs.effectTick == 1 || gs.effectTick == 5")], "conquest sweep frames"),
    ("F63", "core", "core/game_frame.cpp", [("gs.score += 1000;", "gs.score += 500;")], "next-ship bonus"),
    ("F64", "core", "core/game_frame.cpp", [("if (gs.viewOffsetY <= 0) gs.viewOffsetY -= 10;", "if (gs.viewOffsetY <= 0) gs.viewOffsetY -= 20;")], "ship sinks 10 px a frame"),
    ("F65", "core", "core/game.h", [("kEndPromptFrame = 831;", "kEndPromptFrame = 830;")], "PRESS ESC TO END frame"),
    ("F66", "core", "core/game_frame.cpp", [("40.0 * gs.labelScaleX + 350", "40.0 * gs.labelScaleX + 340")], "THE END centre"),
    ("F67", "core", "core/game_frame.cpp", [("text(g, 70, 220, \"INVADING: \"", "text(g, 70, 230, \"INVADING: \"")], "INVADING line y"),
    ("F68", "core", "core/classic_panel.cpp", [('text(g, 405 - ox, 320 - oy, "LEVEL:"', 'text(g, 405 - ox, 330 - oy, "LEVEL:"')], "classic LEVEL y"),
    ("F69", "core", "core/game_frame.cpp", [("isClassic(gs) ? 598 : 455;", "isClassic(gs) ? 590 : 455;")], "classic QUIT(Y/N)? centre"),
    ("F70", "core", "core/game_frame.cpp", [("500 - gs.viewOffsetX, 200 + gs.panelSlide", "505 - gs.viewOffsetX, 200 + gs.panelSlide")], "squid portrait centre"),
    ("F71", "core", "core/game_frame.cpp", [("  movePiece(g);\n  if (!gs.gameOver && gs.introTimer == 0 && gs.shipTakenTimer == 0) drawNextPiece(g);\n  if (gs.introTimer > 0) gs.introTimer -= 1;",
                                             "  if (gs.introTimer > 0) gs.introTimer -= 1;\n  movePiece(g);\n  if (!gs.gameOver && gs.introTimer == 0 && gs.shipTakenTimer == 0) drawNextPiece(g);")], "intro timer counted before the piece step"),
    # ---- campaign: story ----
    ("F72", "campaign", "campaign/story.cpp", [("\"WE STEAL SPACE SHIPS\", 430", "\"WE STEAL SPACE SHIPS\", 432")], "dialogue line x"),
    ("F73", "campaign", "campaign/story.cpp", [("\"UH, JUST WORK WITH ME.\", 425, 230, 90", "\"UH, JUST WORK WITH ME.\", 425, 230, 100")], "dialogue line frames"),
    ("F74", "campaign", "campaign/story.cpp", [("{\" INVADE!\", 472}", "{\" INVADE!\", 470}")], "battle cry x"),
    ("F75", "campaign", "campaign/story.cpp", [("gs.introTimer == 70", "gs.introTimer == 60")], "battle cry frame"),
    ("F76", "campaign", "campaign/story.cpp", [("{\"I BLAME YOU.\", 461}", "{\"I BLAME YOU.\", 456}")], "defeat quip x"),
    ("F77", "campaign", "campaign/story.cpp", [("{490, \"NIPPY", "{480, \"NIPPY")], "farewell line frame"),
    ("F78", "campaign", "campaign/story.cpp", [("+ 0.024)", "+ 0.025)")], "cable speed"),
    ("F79", "campaign", "campaign/story.cpp", [("gs.introTimer < 80 && gs.effectTick == 1", "gs.introTimer < 90 && gs.effectTick == 1")], "cable sparks start"),
    ("F80", "core", "core/field.cpp", [("  for (int k = 0; k < 8; ++k) spawnParticle(g, x, y, ParticleKind::Spark, 100);", "  for (int k = 0; k < 4; ++k) spawnParticle(g, x, y, ParticleKind::Spark, 100);")], "sparks per cell of a lost piece and of the piece a taken ship blows up"),
    ("F81", "campaign", "campaign/story.cpp", [("2 * p + 2 * k)", "2 * p + 3 * k)")], "gate sparks spacing"),
    # ---- campaign: decorations ----
    ("F82", "campaign", "campaign/decorations.cpp", [("{393, 237, FinTapering}", "{393, 247, FinTapering}")], "ship 4 fin position"),
    ("F83", "campaign", "campaign/decorations.cpp", [("{384, 180, SpikeRight}", "{380, 180, SpikeRight}")], "ship 5 spike position"),
    ("F84", "campaign", "campaign/decorations.cpp", [("{260, 399}", "{260, 389}")], "ship 1 puff x"),
    ("F85", "campaign", "campaign/decorations.cpp", [("x + 106, y + 10, g.gs.lightColour", "x + 96, y + 10, g.gs.lightColour")], "deck window band"),
    ("F86", "campaign", "campaign/decorations.cpp", [("fillCircle(page, x + 4, y + 60, 30, line);", "fillCircle(page, x + 4, y + 60, 25, line);")], "pendulum radius"),
    ("F87", "campaign", "campaign/decorations.cpp", [("if (gs.effectTick == 1)\n    for (int x : look.puffs)", "if (gs.effectTick == 2)\n    for (int x : look.puffs)")], "puff frame"),
    # ---- campaign: effects ----
    ("F88", "campaign", "campaign/effects.cpp", [("(randomInt(g, 10) - 1 - 5) / 8.0", "(randomInt(g, 10) - 1 - 4) / 8.0")], "spark sideways speeds"),
    ("F89", "campaign", "campaign/effects.cpp", [("      p.vx = static_cast<float>((randomInt(g, 10) - 1 - 5) / 8.0);\n      p.lift = static_cast<float>(randomInt(g, 10) / 20.0);",
                                                  "      p.lift = static_cast<float>(randomInt(g, 10) / 20.0);\n      p.vx = static_cast<float>((randomInt(g, 10) - 1 - 5) / 8.0);")], "spark draws: lift before sideways speed"),
    ("F90", "campaign", "campaign/effects.cpp", [("p.lift = 0.06f;", "p.lift = 0.05f;")], "puff lift"),
    ("F91", "campaign", "campaign/effects.cpp", [("(3 * life + 150) << 16", "(3 * life + 140) << 16")], "puff colour"),
    ("F92", "campaign", "campaign/effects.cpp", [("double(f.x) - g.gs.viewOffsetX, double(f.y) - g.gs.viewOffsetY", "double(f.x), double(f.y)")], "flashes drawn without the view offset"),
    ("F93", "campaign", "campaign/effects.cpp", [("if (p.y < 5.0f) p.active = false;", "if (p.y < 4.0f) p.active = false;")], "particles end above y 5"),
    # ---- campaign: play field, preview, starfield ----
    ("F94", "campaign", "campaign/playfield_draw.cpp", [("      r = 64 - f;\n      gr = 55 - f;", "      r = 64 - f;\n      gr = 50 - f;")], "ship 2 gate glow"),
    ("F95", "campaign", "campaign/playfield_draw.cpp", [("y, 0xFFFFFF00);", "y, 0xFFFFFF80);")], "target line colour"),
    ("F96", "campaign", "campaign/playfield_draw.cpp", [("0xFF414141);", "0xFF515151);")], "gate colour"),
    ("F97", "campaign", "campaign/playfield_draw.cpp", [("for (int i = 0; i <= 11; ++i)\n        pen.line", "for (int i = 0; i <= 10; ++i)\n        pen.line")], "gate glow height"),
    ("F98", "campaign", "campaign/preview.cpp", [("double(row) + 0.01)", "double(row) + 0.02)")], "preview sink speed"),
    ("F99", "campaign", "campaign/preview.cpp", [("p * c.col + 165 - gs.viewOffsetX", "p * c.col + 160 - gs.viewOffsetX")], "classic preview x"),
    ("F100", "campaign", "campaign/preview.cpp", [("gs.nextPieceImage = pieceTile(type);", "gs.nextPieceImage = pieceTile(type) + 7;")], "preview tile style"),
    ("F101", "campaign", "campaign/starfield.cpp", [("    s.x = static_cast<float>(randomInt(g, 640));\n    s.y = static_cast<float>(randomInt(g, 480));\n    newLook",
                                                     "    s.y = static_cast<float>(randomInt(g, 480));\n    s.x = static_cast<float>(randomInt(g, 640));\n    newLook")], "star draws: y before x"),
    ("F102", "campaign", "campaign/starfield.cpp", [("s.kind == 5 ? 0xFF5A5A5A : 0xFF323232;", "s.kind == 5 ? 0xFF5A5A5A : 0xFF5A5A5A;")], "kind-6 star arms"),
    ("F103", "campaign", "campaign/starfield.cpp", [("randomInt(g, 20) + 484", "randomInt(g, 20) + 494")], "star renewed below the screen"),
    # ---- front end ----
    ("F104", "frontend", "frontend/menu.cpp", [("static_cast<double>(zoom[sel]) + 0.08", "static_cast<double>(zoom[sel]) + 0.1")], "menu zoom step"),
    ("F105", "frontend", "frontend/menu.cpp", [("181 + 20 * i - vy", "180 + 20 * i - vy")], "menu item y"),
    ("F106", "frontend", "frontend/menu.cpp", [("490 - vx, 471 - vy", "480 - vx, 471 - vy")], "version line x"),
    ("F107", "frontend", "frontend/menu.cpp", [("gs.viewOffsetX < -660", "gs.viewOffsetX < -640")], "menu slide-out length"),
    ("F108", "frontend", "frontend/cursor_keys.cpp", [("  if (g.host.keyHeld(Key::Down) && gs.keysReleased) {\n    ++gs.menuCursor;\n    gs.keysReleased = false;\n  }\n  if (g.host.keyHeld(Key::Up) && gs.keysReleased) {\n    --gs.menuCursor;\n    gs.keysReleased = false;\n  }",
                                                       "  if (g.host.keyHeld(Key::Up) && gs.keysReleased) {\n    --gs.menuCursor;\n    gs.keysReleased = false;\n  }\n  if (g.host.keyHeld(Key::Down) && gs.keysReleased) {\n    ++gs.menuCursor;\n    gs.keysReleased = false;\n  }")], "Down wins over Up"),
    ("F109", "frontend", "frontend/menu.cpp", [("GameMode::Classic ? kClassicItem : kNewGameItem", "GameMode::Classic ? kNewGameItem : kNewGameItem")], "menu cursor after a classic game"),
    ("F110", "frontend", "frontend/game_over.cpp", [('405 - gs.viewOffsetX, 400, "PLAY AGAIN(Y/N)"', '405 - gs.viewOffsetX, 410, "PLAY AGAIN(Y/N)"')], "PLAY AGAIN y"),
    ("F111", "frontend", "frontend/score_file.cpp", [("while (rowScore[p] >= score) ++p;", "while (rowScore[p] > score) ++p;")], "equal score goes below"),
    ("F112", "frontend", "frontend/game_over.cpp", [("    if (g.host.keyHeld(Key::Y)) {\n      gs.slidingIn = true;\n      gs.playAgain = true;\n    }\n    if (g.host.keyHeld(Key::N)) {  // N wins when both are held\n      gs.slidingIn = true;\n      gs.playAgain = false;\n    }",
                                                     "    if (g.host.keyHeld(Key::N)) {\n      gs.slidingIn = true;\n      gs.playAgain = false;\n    }\n    if (g.host.keyHeld(Key::Y)) {\n      gs.slidingIn = true;\n      gs.playAgain = true;\n    }")], "N wins over Y"),
    ("F113", "core", "core/classic_panel.cpp", [("text(g, 475 - ox, 15 * i - 90 - oy", "text(g, 470 - ox, 15 * i - 90 - oy")], "classic score table's second column x"),
    ("F114", "frontend", "frontend/name_entry.cpp", [("blink >= 9 ?", "blink >= 8 ?")], "name cursor blink"),
    ("F115", "frontend", "frontend/name_entry.cpp", [("drawText(page, 205 - vx, 220 - vy", "drawText(page, 200 - vx, 220 - vy")], "name prompt x"),
    ("F116", "frontend", "frontend/name_entry.cpp", [("upper <= 'Z' && nextSlot <= 8", "upper <= 'Z' && nextSlot <= 7")], "eight letters"),
    ("F117", "frontend", "frontend/high_scores.cpp", [("340 - vx, 92 + 12 * k", "345 - vx, 92 + 12 * k")], "high-score score column x"),
    ("F118", "frontend", "frontend/high_scores.cpp", [("270 - vx, 140 + 12 * k", "270 - vx, 141 + 12 * k")], "high-score name rows y"),
    ("F119", "frontend", "frontend/options.cpp", [("190 + 10 * r - vy", "190 + 11 * r - vy")], "options row spacing"),
    ("F120", "frontend", "frontend/options.cpp", [("arrowOffset += 2;", "arrowOffset += 5;")], "options arrow glide"),
    ("F121", "frontend", "frontend/options.cpp", [("{0, 63, 126, 190, 255}", "{0, 63, 126, 191, 255}")], "volume table"),
    ("F122", "frontend", "frontend/options.cpp", [("rows[r], g.font, 2, 1)", "rows[r], g.font, 1, 1)")], "options text spacing"),
    ("F123", "frontend", "frontend/sound_effects.cpp", [("{SoundEffect::Zap, SoundEffect::Thud,", "{SoundEffect::Thud, SoundEffect::Zap,")], "effect load order"),
    ("F124", "frontend", "frontend/sound_effects.cpp", [("  g.sound->setMasterVolume(g.settings.sfxVolume);\n  g.sound->setChannelVolume(1, g.settings.sfxVolume);",
                                                          "  g.sound->setChannelVolume(1, g.settings.sfxVolume);\n  g.sound->setMasterVolume(g.settings.sfxVolume);")], "master volume before channel volume"),
    ("F125", "frontend", "frontend/score_file.cpp", [("case 'h': base = 16;", "case 'h': base = 10;")], "&H scores"),
    # ---- gfx ----
    ("F126", "gfx", "gfx/font.cpp", [("font.advance[slot] = 6;", "font.advance[slot] = 7;")], "glyph advance"),
    ("F127", "gfx", "gfx/font.cpp", [("8 * s + 6, 22 + 8 * r", "8 * s + 6, 21 + 8 * r")], "glyph height"),
    ("F128", "gfx", "gfx/artwork.cpp", [("0xFF6464FF", "0xFF5050FF")], "tile colour 3"),
    ("F129", "gfx", "gfx/artwork.cpp", [("argb(full, 172 - 4 * s, 0)", "argb(full, 160 - 4 * s, 0)")], "shading scheme 9"),
    ("F130", "gfx", "gfx/artwork.cpp", [("200 - 2 * y : 200 + 2 * y", "200 - 2 * y : 210 + 2 * y")], "heading shade lower half"),
    ("F131", "gfx", "gfx/artwork.cpp", [("40.0 - x / 7.0", "40.0 - x / 6.0")], "panel gradient green"),
    ("F132", "gfx", "gfx/artwork.cpp", [("{13, 5}, {14, 6}", "{13, 4}, {14, 6}")], "style-1 tile legs"),
    ("F133", "gfx", "gfx/artwork.cpp", [("{\"QUIT(Y/N)?\", 180, 174, 191}", "{\"QUIT(Y/N)?\", 182, 174, 191}")], "label y"),
    ("F134", "gfx", "gfx/artwork.cpp", [("0xFF646464, 0xFF505050", "0xFF6E6E6E, 0xFF505050")], "crate fill"),
    ("F135", "gfx", "gfx/artwork.cpp", [("{0xFFFAFAFA, 4,", "{0xFFF0F0F0, 4,")], "title edge colour"),
    ("F136", "gfx", "gfx/scaled.cpp", [("static_cast<double>(left.x) + 0.5)", "static_cast<double>(left.x) + 0.4)")], "span left end rounding"),
]

# A second set, written after the tests for the first set's survivors: it measures how far
# the tests reach beyond the faults they were written against.
HELD_OUT = [
    ("H01", "core", "core/field.cpp", [('{"SEELIAN",\n     28,', '{"SEELIAN",\n     27,')], "ship 3 rows"),
    ("H02", "core", "core/field.cpp", [("0xFFE6D200", "0xFFE6C000")], "ship 2 third theme colour"),
    ("H03", "core", "core/field.cpp", [("0xFF0080BC", "0xFF0080A0")], "ship 5 edge colour"),
    ("H04", "core", "core/field.cpp", [("     18,\n     20,\n     40,\n     3,", "     18,\n     20,\n     40,\n     4,")], "ship 4 lines per level"),
    ("H05", "core", "core/field.cpp", [("0xFF28780A", "0xFF28700A")], "classic level 3 colour 4"),
    ("H06", "core", "core/field.cpp", [("0xFF4A4900", "0xFF4A4000")], "classic level 7 colour 1"),
    ("H07", "core", "core/field.cpp", [("gs.panelSlide = 480;", "gs.panelSlide = 470;")], "panels start below"),
    ("H08", "core", "core/field.cpp", [("gs.viewOffsetX = -650;", "gs.viewOffsetX = -640;")], "classic slide start"),
    ("H09", "core", "core/pieces.cpp", [("{{-1, 0}, {-1, 1}, {1, 0}}", "{{-1, 0}, {-1, -1}, {1, 0}}")], "L rotation 3"),
    ("H10", "core", "core/pieces.cpp", [("{7, 2, {{{-1, 0}, {-1, -1}", "{6, 2, {{{-1, 0}, {-1, -1}")], "S tile"),
    ("H11", "core", "core/pieces.cpp", [("gs.bombCells[1].col = 25;", "gs.bombCells[1].col = 26;")], "bomb spawn column"),
    ("H12", "core", "core/pieces.cpp", [("classicStartsLow(gs.pieceType) ? 2.0f : 1.0f", "classicStartsLow(gs.pieceType) ? 3.0f : 1.0f")], "classic spawn row"),
    ("H13", "core", "core/pieces.cpp", [("tile + kSecondStyle : tile", "tile + kSecondStyle - 1 : tile")], "second tile style"),
    ("H14", "core", "core/control.cpp", [("    burstAbove(g, i, 4);\n", "    burstAbove(g, i, 4);\n    gs.bombMoveLock = 5;\n")], "lock after leaving the bottom"),
    ("H15", "core", "core/control.cpp", [("gs.piecesSinceLine += 1;", "gs.piecesSinceLine += 2;")], "pieces counted per landing"),
    ("H16", "core", "core/control.cpp", [("FlashKind::Blast, 10);", "FlashKind::Blast, 12);")], "blast flash life"),
    ("H17", "core", "core/control.cpp", [("  gs.labelScaleX = 0.0f;\n  gs.labelScaleY = 0.0f;\n  gs.gameOverTimer = 0;", "  gs.labelScaleX = 1.0f;\n  gs.labelScaleY = 0.0f;\n  gs.gameOverTimer = 0;")], "GAME OVER grows from nothing"),
    ("H18", "core", "core/lines.cpp", [("  playSoundEffect(g, SoundEffect::Boom);\n  for (int c = first", "  playSoundEffect(g, SoundEffect::Thud);\n  for (int c = first")], "row removal sound"),
    ("H19", "core", "core/lines.cpp", [("case 350:", "case 300:")], "DOUBLE LINE points"),
    ("H20", "core", "core/lines.cpp", [("gs.effectTick <= 4 ?", "gs.effectTick < 4 ?")], "flash blink"),
    ("H21", "core", "core/lines.cpp", [("gs.conquerRow = gs.targetRow;", "gs.conquerRow = gs.targetRow - 1;")], "conquest starts at the target line"),
    ("H22", "core", "core/lines.cpp", [("if (gs.level < 11) {", "if (gs.level < 10) {")], "classic top level"),
    ("H23", "core", "core/game_frame.cpp", [("if (gs.panelScroll <= -480) gs.panelScroll = 0;", "if (gs.panelScroll <= -470) gs.panelScroll = 0;")], "panel scroll wrap"),
    ("H24", "core", "core/game_frame.cpp", [("gs.panelSlide -= 5;", "gs.panelSlide -= 4;")], "panel rise speed"),
    ("H25", "core", "core/game_frame.cpp", [("text(g, 70, 200,", "text(g, 70, 205,")], "SCORE y"),
    ("H26", "core", "core/game_frame.cpp", [("growLabel(gs, 0.2, 2.0f);", "growLabel(gs, 0.2, 2.2f);")], "THE END size"),
    ("H27", "core", "core/game_frame.cpp", [("if (gs.bobOffset == 5) gs.bobDirection = BobDirection::Up;", "if (gs.bobOffset == 4) gs.bobDirection = BobDirection::Up;")], "portrait bob height"),
    ("H28", "core", "core/game_frame.cpp", [("gs.viewOffsetX += 20;", "gs.viewOffsetX += 25;")], "classic slide speed"),
    ("H29", "core", "core/game_frame.cpp", [("isClassic(gs) ? 598 : 455;", "isClassic(gs) ? 598 : 450;")], "campaign QUIT(Y/N)? centre"),
    ("H30", "core", "core/game_frame.cpp", [("gs.viewOffsetY = 490;", "gs.viewOffsetY = 480;")], "field out of sight in the ending"),
    ("H31", "core", "core/game_frame.cpp", [('postBanner(g, 438, 230, "THE SHIP IS OURS!"', 'postBanner(g, 430, 230, "THE SHIP IS OURS!"')], "ship-taken line x"),
    ("H32", "campaign", "campaign/story.cpp", [('{1100, "OH, HI!"', '{1090, "OH, HI!"')], "first line frame"),
    ("H33", "campaign", "campaign/story.cpp", [('"THANKS.", 480', '"THANKS.", 470')], "farewell x"),
    ("H34", "campaign", "campaign/story.cpp", [('{"AARGH! STUPID SQUIDS!", 438}', '{"AARGH! STUPID SQUIDS!", 440}')], "quip x"),
    ("H35", "campaign", "campaign/story.cpp", [('{"INFILTRATE!", 467}', '{"INFILTRATE!", 465}')], "cry x"),
    ("H36", "campaign", "campaign/decorations.cpp", [("{233, 122, Mast}", "{233, 132, Mast}")], "ship 2 mast"),
    ("H37", "campaign", "campaign/decorations.cpp", [("{323, 317, Pendulum}", "{323, 307, Pendulum}")], "ship 3 pendulum"),
    ("H38", "campaign", "campaign/decorations.cpp", [("{x + 5, y - 5}, {x + 15, y - 5}", "{x + 5, y - 6}, {x + 15, y - 6}")], "engine shape"),
    ("H39", "campaign", "campaign/effects.cpp", [("0xFFE35601", "0xFFE35001")], "spark colour 2"),
    ("H40", "campaign", "campaign/effects.cpp", [("if (f.life < 0) f.active = false;", "if (f.life <= 0) f.active = false;")], "flash frames"),
    ("H41", "campaign", "campaign/playfield_draw.cpp", [("      gr = 51 - f;\n      b = 84 - f;", "      gr = 51 - f;\n      b = 80 - f;")], "ship 5 glow"),
    ("H42", "campaign", "campaign/playfield_draw.cpp", [("filledStyle && gs.introTimer == 0 &&", "filledStyle &&")], "glow during the intro"),
    ("H43", "campaign", "campaign/preview.cpp", [("if (row < -1.0f) row =", "if (row < -2.0f) row =")], "preview resting row"),
    ("H44", "campaign", "campaign/preview.cpp", [("p * c.row + 32 - gs.viewOffsetY", "p * c.row + 30 - gs.viewOffsetY")], "classic preview y"),
    ("H45", "campaign", "campaign/starfield.cpp", [("randomInt(g, 40) + 641", "randomInt(g, 40) + 651")], "star renewed right of the screen"),
    ("H46", "campaign", "campaign/starfield.cpp", [("0xFFCDCDCD", "0xFFC0C0C0")], "kind-2 star"),
    ("H47", "frontend", "frontend/menu.cpp", [("-40 - vx, 50 - vy", "-40 - vx, 55 - vy")], "menu backdrop place"),
    ("H48", "frontend", "frontend/menu.cpp", [("105 - vx, 61 - vy", "105 - vx, 60 - vy")], "menu title place"),
    ("H49", "frontend", "frontend/high_scores.cpp", [("240 - vx, 105 - vy", "240 - vx, 100 - vy")], "high-score heading"),
    ("H50", "frontend", "frontend/high_scores.cpp", [("205 - vx, 270 - vy", "200 - vx, 270 - vy")], "return prompt x"),
    ("H51", "frontend", "frontend/options.cpp", [("233 - vx, 128 - vy", "233 - vx, 120 - vy")], "options heading"),
    ("H52", "frontend", "frontend/options.cpp", [("260 - vx, 190 + 10 * r", "262 - vx, 190 + 10 * r")], "options rows x"),
    ("H53", "core", "core/classic_panel.cpp", [('text(g, 405 - ox, 280 - oy, "SCORE: "', 'text(g, 405 - ox, 285 - oy, "SCORE: "')], "classic SCORE y"),
    ("H54", "frontend", "frontend/name_entry.cpp", [("405 - vx, 60 + 15 * row - vy", "405 - vx, 61 + 15 * row - vy")], "classic name row"),
    ("H55", "frontend", "frontend/name_entry.cpp", [('405 - vx, 400, "PLEASE INPUT YOUR NAME"', '405 - vx, 405, "PLEASE INPUT YOUR NAME"')], "classic prompt y"),
    ("H56", "frontend", "frontend/game_over.cpp", [("const int n = classicTable ? 10 : 4;", "const int n = classicTable ? 10 : 5;")], "invasion table rows"),
    ("H57", "frontend", "core/frame_clock.cpp", [("return ms > 1 ? ms : 1;", "return ms > 2 ? ms : 2;")], "shortest sleep"),
    ("H58", "gfx", "gfx/font.cpp", [("grabImage(page, 8 * s, 16 + 8 * r, 8 * s + 6,", "grabImage(page, 8 * s + 1, 16 + 8 * r, 8 * s + 7,")], "glyph column"),
    ("H59", "gfx", "gfx/artwork.cpp", [("argb(100 - 3 * s, 100 - 3 * s, full)", "argb(100 - 2 * s, 100 - 3 * s, full)")], "shading scheme 5"),
    ("H60", "gfx", "gfx/artwork.cpp", [("{{80, 61}, {77, 64}", "{{81, 61}, {77, 64}")], "title grey edge"),
    ("H61", "gfx", "gfx/artwork.cpp", [("grabImage(page, 105, 88, 292, 114", "grabImage(page, 105, 89, 292, 115")], "heading grab"),
    ("H62", "gfx", "gfx/artwork.cpp", [("70.0 - x / 4.0", "72.0 - x / 4.0")], "panel gradient blue"),
]

# A third set, weighted to the pads, the letter picker, pausing, presenting and saving, in
# the C++ and in the page's JavaScript (area "web": the page's own tests catch those).
ROUND2 = [
    # ---- pads ----
    ("R01", "frontend", "platform/pad_input.cpp", [("if (x <= -kStickDeadZone) b |= PadButton::Left;", "if (x < -kStickDeadZone) b |= PadButton::Left;")], "stick left at the dead zone's edge"),
    ("R02", "frontend", "platform/pad_input.cpp", [("if (y >= kStickDeadZone) b |= PadButton::Down;", "if (y > kStickDeadZone) b |= PadButton::Down;")], "stick down at the dead zone's edge"),
    ("R03", "frontend", "platform/pad_input.h", [("constexpr double kStickDeadZone = 0.5;", "constexpr double kStickDeadZone = 0.45;")], "dead zone size"),
    ("R04", "frontend", "platform/pad_input.cpp", [("if (y <= -kStickDeadZone) b |= PadButton::Up;", "if (y <= -kStickDeadZone || y >= 1.0) b |= PadButton::Up;")], "stick fully down also Up"),
    ("R05", "frontend", "platform/pad_input.cpp", [("if (x >= kStickDeadZone) b |= PadButton::Right;", "if (x >= kStickDeadZone && y < kStickDeadZone) b |= PadButton::Right;")], "down-right diagonal loses Right"),
    ("R06", "frontend", "platform/pad_input.cpp", [("  pad.padLast = false;\n  pad.picker.shown = false;", "  pad.padLast = false;")], "typing leaves the picker shown"),
    ("R07", "frontend", "platform/pad_input.cpp", [("pad.picker.shown = pad.padLast;", "pad.picker.shown = true;")], "picker shown to a keyboard player"),
    # ---- the letter picker ----
    ("R08", "frontend", "platform/letter_picker.h", [("kPickerRepeatDelay = 12, kPickerRepeatEvery = 4;", "kPickerRepeatDelay = 12, kPickerRepeatEvery = 3;")], "picker repeat rate"),
    ("R09", "frontend", "platform/letter_picker.cpp", [("if (since >= kPickerRepeatDelay &&", "if (since > kPickerRepeatDelay &&")], "picker repeat starts a frame late"),
    ("R10", "frontend", "platform/letter_picker.cpp", [("return (bits & Next) ? 1 : (bits & Previous) ? -1 : 0;", "return (bits & Previous) ? -1 : (bits & Next) ? 1 : 0;")], "Up and Down together"),
    ("R11", "frontend", "platform/letter_picker.cpp", [("picker.stepHeld = (held & steps) ? 1 : 0;", "picker.stepHeld = 0;")], "held through the first press: repeat late"),
    ("R12", "frontend", "frontend/name_entry.cpp", [("for (unsigned char c : name) cursorX += g.font.advance[c - 32] + 1;", "for (unsigned char c : name) cursorX += g.font.advance[c - 32] + 2;")], "picker's cursor x after the name"),
    ("R13", "frontend", "frontend/name_entry.cpp", [("const char picked = nextSlot <= 8 ? g.host.letterBeingPicked() : 0;", "const char picked = nextSlot <= 7 ? g.host.letterBeingPicked() : 0;")], "picker on the last letter"),
    # ---- pausing and the quit question ----
    ("R14", "core", "core/game_frame.cpp", [("x - gs.viewOffsetX, 430 - gs.viewOffsetY, 2.0f, 2.0f);", "x - gs.viewOffsetX, 430, 2.0f, 2.0f);")], "QUIT(Y/N)? ignores the view's vertical offset"),
    ("R15", "core", "core/game_frame.cpp", [("x + kPausedShift, 430, 2.0f, 2.0f);", "x + kPausedShift - gs.viewOffsetX, 430, 2.0f, 2.0f);")], "PAUSED moves with the view"),
    ("R16", "core", "core/game_frame.cpp", [("constexpr int kPausedShift = 28;", "constexpr int kPausedShift = 21;")], "PAUSED x"),
    ("R17", "core", "core/game_frame.cpp", [("(enterToo && now.enter && !before.enter)", "(enterToo && now.enter)")], "Enter still held ends a pause"),
    # ---- fresh starts, the clear order, the countdown ----
    ("R18", "core", "core/pieces.cpp", [("  gs.gravityTick = 2;\n  gs.pieceRotation = 1;\n  gs.pieceType = gs.nextPieceType;", "  gs.gravityTick = 2;\n  gs.pieceType = gs.nextPieceType;")], "new piece keeps the last one's rotation"),
    ("R19", "core", "core/pieces.cpp", [("  gs.pieceRotation = 1;\n  gs.pieceType = gs.nextBombSize;", "  gs.pieceType = gs.nextBombSize;")], "new bomb keeps the last piece's rotation"),
    ("R20", "core", "core/field.cpp", [("  gs.phase = Phase::PieceInPlay;\n  clearParticles(g);", "  gs.phase = Phase::PieceInPlay;")], "particles left over into a new game"),
    ("R21", "core", "core/field.cpp", [("  gs.nextPieceKind = PieceKind::Normal;\n  clearBanner(g);", "  gs.nextPieceKind = PieceKind::Normal;")], "banner left over into a new game"),
    ("R22", "core", "core/lines.cpp", [("if (j != k && gs.clearedRows[j] > 0 && gs.clearedRows[j] < r) gs.clearedRows[j] += 1;", "if (j != k && gs.clearedRows[j] > 0 && gs.clearedRows[j] < r - 1) gs.clearedRows[j] += 1;")], "a row just above a removed one not followed down"),
    ("R23", "core", "core/lines.cpp", [("    if (r < gs.targetRow)\n      dropRowsOnto(g, k, r);", "    if (r <= gs.targetRow)\n      dropRowsOnto(g, k, r);")], "a full row on the target line drops the rows above"),
    ("R24", "core", "core/game_frame.cpp", [("if (!gs.gameOver && gs.introTimer == 0 && gs.shipTakenTimer == 0) drawNextPiece(g);", "if (gs.introTimer == 0 && gs.shipTakenTimer == 0) drawNextPiece(g);")], "preview shown in the defeat countdown"),
    ("R25", "core", "core/game_frame.cpp", [("roundHalfAway(x), 397 - gs.viewOffsetY, gs.labelScaleX,", "roundHalfAway(x), 400 - gs.viewOffsetY, gs.labelScaleX,")], "GAME OVER label y"),
    # ---- presenting ----
    ("R26", "frontend", "platform/pixel_convert.cpp", [("rows.last = rows.last * picture.factor + picture.factor - 1;", "rows.last = rows.last * picture.factor + 1;")], "changed band's end at 3x and 4x"),
    ("R27", "frontend", "platform/pixel_convert.cpp", [("    if (rows.first >= 0) {\n      rows.first *= picture.factor;", "    if (rows.first > 0) {\n      rows.first *= picture.factor;")], "band from the first row not scaled"),
    ("R28", "frontend", "platform/pixel_convert.cpp", [("p.w = p.factor >= 1 ? pageW * p.factor : std::min(windowW, windowH * pageW / pageH);", "p.w = p.factor >= 1 ? pageW * p.factor : windowW;")], "shrunk picture stretched across"),
    ("R29", "frontend", "platform/pixel_convert.cpp", [("p.y = (windowH - p.h) / 2;", "p.y = (windowH - p.h + 1) / 2;")], "picture's top edge"),
    # ---- screens, the frame clock ----
    ("R30", "frontend", "frontend/options.cpp", [("if (g.host.keyHeld(Key::Esc) && !gs.slidingIn) startSlideOut(gs);", "if (g.host.keyHeld(Key::Esc)) startSlideOut(gs);")], "Esc during the options' slide-in"),
    ("R31", "core", "core/frame_clock.cpp", [("clock.due = (onSchedule ? clock.due : clock.frameStart) + kFramePeriod;", "clock.due = clock.due + kFramePeriod;")], "a hitch is caught up on"),
    ("R32", "core", "core/frame_clock.cpp", [("drift > -kFramePeriod / 2 && drift < kFramePeriod / 2", "drift > -kFramePeriod / 2 && drift < kFramePeriod * 2")], "late frames kept on the schedule"),
    # ---- saving ----
    ("R33", "frontend", "frontend/game_over.cpp", [("  g.host.refreshFile(path);\n  loadScoreTable(g, path, n);", "  loadScoreTable(g, path, n);")], "game over judges against its own old table"),
    # ---- the desktop host ----
    ("R34", "frontend", "platform/posix_file_store.cpp", [("if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {", "if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {")], "score folder made for everyone"),
    ("R35", "frontend", "platform/desktop/sdl_window.cpp", [('  add("surface");\n  for (const std::string& d : drivers)\n    if (d == "software") add(d);', '  for (const std::string& d : drivers)\n    if (d == "software") add(d);\n  add("surface");')], "software renderer before the window surface"),
    ("R36", "frontend", "platform/desktop/sdl_input.cpp", [("raw[setOneCodeByLabel(k.sdl, SDL_GetKeyFromScancode(k.sdl))] = 1;", "raw[k.code] = 1;")], "held letters by place, not label"),
    ("R37", "frontend", "platform/desktop/sdl_window.cpp", [("  if (cursorHidden) SDL_ShowCursor(SDL_DISABLE);\n", "")], "cursor shown over the new window"),
    # ---- the page's JavaScript ----
    ("R38", "web", "platform/web/web_host.js", [("        zx.held.fill(0);\n        zx.touch.releaseAll();", "        zx.touch.releaseAll();")], "keys stay held after the page loses focus"),
    ("R39", "web", "platform/web/web_host.js", [("if (document.hidden) away();", "if (document.hidden) zx.flags |= 2;")], "keys stay held in a hidden tab"),
    ("R40", "web", "platform/web/web_host.js", [("if (!e.repeat) zx.latched[code] = 1;", "zx.latched[code] = 1;")], "browser repeats latched as presses"),
    ("R41", "web", "platform/web/web_host.js", [("c >= 32 && c < 127 && !e.ctrlKey && !e.metaKey", "c >= 32 && c < 127 && !e.ctrlKey")], "Cmd+letter typed into the name"),
    ("R42", "web", "platform/web/web_host.js", [("if (ay >= dead) bits |= 2;", "if (ay > dead) bits |= 2;")], "page stick down at the dead zone's edge"),
    ("R43", "web", "platform/web/web_host.js", [("if (ay <= -dead) bits |= 1;", "if (ay <= -dead || (ay >= dead && ax !== 0)) bits |= 1;")], "page stick down-diagonal also Up"),
    ("R44", "web", "platform/web/web_host.js", [("zx.flags |= 4;", "zx.flags |= 0;")], "typing leaves the page's picker shown"),
    ("R45", "web", "platform/web/web_host.js", [("}, 5000);", "}, 500);")], "a save gives up on another tab's lock early"),
    ("R46", "web", "platform/web/web_host.js", [("HEAPU8[held + i] = zx.held[i] | zx.latched[i];", "HEAPU8[held + i] = zx.held[i];")], "a tap shorter than a frame lost"),
    ("R47", "web", "platform/web/web_host.js", [("dead = 0.5;", "dead = 0.4;")], "page's dead zone size"),
]
# fmt: on


def apply_edits(text, edits):
    """The text with every (old, new) edit made, or None when an old text is not found once."""
    for old, new in edits:
        if text.count(old) != 1:
            return None
        text = text.replace(old, new)
    return text


def check(faults):
    dead = []
    for fid, area, rel, edits, what in faults:
        try:
            with open(os.path.join(REPO, rel)) as f:
                planted = apply_edits(f.read(), edits)
        except OSError:
            planted = None
        if planted is None:
            dead.append(fid)
            print(f"{fid} [{area}] {rel}: {what}: does not plant (text not found once)")
    print(f"{len(faults) - len(dead)} of {len(faults)} faults plant")
    return 1 if dead else 0


def run(cmd, cwd, timeout=None):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=timeout)


def prepare_scratch(scratch):
    if not os.path.isdir(scratch):
        run(["git", "worktree", "add", "--detach", scratch, "HEAD"], REPO)
        # Take the working tree as it is (uncommitted sources and tests too).
        run(
            [
                "bash",
                "-c",
                f"git ls-files -m -o --exclude-standard -z | xargs -0 -I{{}} cp --parents {{}} {scratch}",
            ],
            REPO,
        )
    build = os.path.join(scratch, "build")
    if not os.path.isdir(build):
        r = run(
            ["cmake", "-S", ".", "-B", "build", "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=ON"],
            scratch,
        )
        if r.returncode:
            sys.exit(r.stdout)
    return build


def build(scratch, jobs):
    return run(["ninja", "-C", "build", f"-j{jobs}"], scratch)


def test_binaries(build_dir):
    tdir = os.path.join(build_dir, "tests")
    out = []
    for name in sorted(os.listdir(tdir)):
        p = os.path.join(tdir, name)
        if (
            name.startswith("test_")
            and os.access(p, os.X_OK)
            and os.path.isfile(p)
            and name not in EXCLUDED_BINARIES
        ):
            out.append(p)
    return out


def run_one_binary(path, build_dir):
    name = os.path.basename(path)
    try:
        r = run([path, "--gtest_brief=1"], build_dir, timeout=120)
    except subprocess.TimeoutExpired:
        return [f"{name}:TIMEOUT"]
    failed = sorted(set(re.findall(r"^\[  FAILED  \] ([\w/.]+)", r.stdout, re.M)))
    failed = [f for f in failed if "." in f]
    if r.returncode != 0 and not failed:
        return [f"{name}:CRASH({r.returncode})"]
    return failed


def run_page_tests(scratch):
    files = [f for f in PAGE_TESTS if os.path.isfile(os.path.join(scratch, f))]
    if not files:
        return []
    try:
        r = run(["node", "--test", "--test-reporter=tap"] + files, scratch, timeout=120)
    except subprocess.TimeoutExpired:
        return ["page:TIMEOUT"]
    failed = sorted(set(m.strip() for m in re.findall(r"^\s*not ok \d+ - (.+)$", r.stdout, re.M)))
    if r.returncode != 0 and not failed:
        return [f"page:FAILED({r.returncode})"]
    return [f"page:{f}" for f in failed]


def run_tests(build_dir, jobs):
    bins = test_binaries(build_dir)
    caught = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as ex:
        for res in ex.map(lambda b: run_one_binary(b, build_dir), bins):
            caught.extend(res)
    return sorted(caught)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--scratch", default="/tmp/zephalox_faults")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--only", default="")
    ap.add_argument("--out", default="")
    ap.add_argument("--set", choices=["first", "held-out", "round2", "all"], default="first")
    ap.add_argument("--check", action="store_true", help="only list the faults that no longer plant")
    args = ap.parse_args()

    only = set(filter(None, args.only.split(",")))
    faults = {"first": FAULTS, "held-out": HELD_OUT, "round2": ROUND2, "all": FAULTS + HELD_OUT + ROUND2}[args.set]
    faults = [f for f in faults if not only or f[0] in only]
    if args.check:
        sys.exit(check(faults))

    scratch = os.path.abspath(args.scratch)
    if os.path.realpath(scratch).startswith(os.path.realpath(REPO) + os.sep) or os.path.realpath(
        scratch
    ) == os.path.realpath(REPO):
        sys.exit("the scratch copy must lie outside this worktree")
    build_dir = prepare_scratch(scratch)
    r = build(scratch, args.jobs)
    if r.returncode:
        sys.exit("clean build failed:\n" + r.stdout[-3000:])
    base = run_tests(build_dir, args.jobs) + run_page_tests(scratch)
    if base:
        sys.exit("tests fail without any fault: " + ", ".join(base))

    results = []
    for fid, area, rel, edits, what in faults:
        path = os.path.join(scratch, rel)
        with open(path) as f:
            original = f.read()
        text = apply_edits(original, edits)
        if text is None:
            results.append((fid, area, what, "NOT PLANTED (text not found once)", []))
            print(f"{fid} {what}: not planted", flush=True)
            continue
        with open(path, "w") as f:
            f.write(text)
        t0 = time.time()
        try:
            if rel.endswith(".js"):
                caught = run_page_tests(scratch)
            else:
                b = build(scratch, args.jobs)
                caught = ["BUILD FAILED"] if b.returncode else run_tests(build_dir, args.jobs)
        finally:
            with open(path, "w") as f:
                f.write(original)
        verdict = "caught" if caught else "SURVIVED"
        results.append((fid, area, what, verdict, caught))
        shown = ", ".join(caught[:4]) + (f" (+{len(caught) - 4})" if len(caught) > 4 else "")
        print(f"{fid} [{area}] {what}: {verdict} {shown}  ({time.time() - t0:.0f}s)", flush=True)
    build(scratch, args.jobs)  # leave the scratch build matching its sources

    planted = [r for r in results if not r[3].startswith("NOT")]
    caught = [r for r in planted if r[3] == "caught"]
    lines = []
    lines.append(
        f"planted {len(planted)}, caught {len(caught)} ({100.0 * len(caught) / max(1, len(planted)):.1f} %)"
    )
    for area in ("core", "gfx", "campaign", "frontend", "web"):
        ap_ = [r for r in planted if r[1] == area]
        ac = [r for r in ap_ if r[3] == "caught"]
        lines.append(f"  {area}: {len(ac)}/{len(ap_)}")
    lines.append("survivors:")
    for r in planted:
        if r[3] != "caught":
            lines.append(f"  {r[0]} [{r[1]}] {r[2]}")
    for r in results:
        if r[3].startswith("NOT"):
            lines.append(f"  {r[0]} {r[2]}: {r[3]}")
    lines.append("catches:")
    for r in planted:
        lines.append(f"  {r[0]} [{r[1]}] {r[2]}: {', '.join(r[4]) if r[4] else '-'}")
    report = "\n".join(lines)
    print(report)
    if args.out:
        with open(args.out, "w") as f:
            f.write(report + "\n")


if __name__ == "__main__":
    main()
