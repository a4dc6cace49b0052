// A pad's picker letter in name entry after letters are taken back, and on the last of the
// eight places: it always stands where the next letter goes, the cursor under it.
#include <string>
#include <vector>

#include "frontend/name_entry.h"
#include "tests/support/front_fixture.h"

namespace {

TEST(NamePicker, ItStandsWhereTheNextLetterNowGoes) {
  struct Case {
    const char* what;
    std::string typed;  // "\x08" takes a letter back
    std::string name;   // what stands before the picker
    bool picker;        // whether there is a place left for it
  };
  const Case cases[] = {
      {"one letter taken back", "ABC\x08", "AB", true},
      {"two taken back", "ABC\x08\x08", "A", true},
      {"every letter taken back", "AB\x08\x08", "", true},
      {"seven letters: the last place", "ABCDEFG", "ABCDEFG", true},
      {"eight letters, one taken back", "ABCDEFGH\x08", "ABCDEFG", true},
      {"wide letters taken back", "MWM\x08", "MW", true},
      {"all eight", "ABCDEFGH", "ABCDEFGH", false},
  };
  for (const Case& c : cases) {
    FrontGame t;
    ASSERT_TRUE(t.started);
    t.g.gs.gameMode = GameMode::Classic;
    t.h.picking = 'K';
    std::vector<std::vector<uint16_t>> pages;
    t.h.onFrame = [&](ScriptedHost& h, int frame) {
      if (frame == 25 || frame == 26) pages.push_back(h.lastPage());  // cursor off, then on
    };
    for (size_t i = 0; i < c.typed.size(); ++i) t.h.typeText(1 + static_cast<int>(i), c.typed.substr(i, 1));
    t.h.closeAt(27);
    runNameEntry(t.g, 3);
    ASSERT_EQ(pages.size(), 2u) << c.what;
    const BitmapFont& f = t.g.font;
    const int x = 405, y = 60 + 15 * 3;
    int cursorX = x;
    for (unsigned char ch : c.name) cursorX += f.advance[ch - 32] + 1;
    if (!c.picker) {
      EXPECT_GT(textShownAt(pages[1], f, x, y, c.name), 0) << c.what;
      EXPECT_EQ(textShownAt(pages[1], f, x, y, c.name + "K"), -1) << c.what;
      continue;
    }
    EXPECT_GT(textShownAt(pages[0], f, x, y, c.name + "K"), 0) << c.what;
    EXPECT_GT(textShownAt(pages[1], f, x, y, c.name + "K"), 0) << c.what;
    EXPECT_GT(textShownAt(pages[1], f, cursorX, y + 2, "_"), 0) << c.what;
  }
}

}  // namespace
