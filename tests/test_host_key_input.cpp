// What both real hosts keep of the keyboard between two pumps (platform/key_input.h): the
// typed queue, read one key at a time and full after a keyboard buffer's worth, and the
// pads' frame joining the held keys and the typed ones.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_input.h"

namespace {

TEST(KeyInput, TypedKeysComeOutInOrderOneAtATime) {
  KeyInput in;
  EXPECT_EQ(takeTypedKey(in), "");
  typeKey(in, "a");
  typeKey(in, std::string{static_cast<char>(255), 72});  // Up: no character, its code
  typeKey(in, "\r");
  EXPECT_EQ(takeTypedKey(in), "a");
  EXPECT_EQ(takeTypedKey(in), std::string({static_cast<char>(255), 72}));
  EXPECT_EQ(takeTypedKey(in), "\r");
  EXPECT_EQ(takeTypedKey(in), "");
}

// Keys nobody reads (a whole game of play) stop at a keyboard buffer's worth; the first
// ones stay, and a key read makes room for one more.
TEST(KeyInput, AFullQueueDropsNewKeysAndKeepsTheFirst) {
  KeyInput in;
  for (size_t i = 0; i < kTypedMax + 5; ++i) typeKey(in, std::string(1, static_cast<char>('A' + i % 26)));
  EXPECT_EQ(in.typed.size(), kTypedMax);
  EXPECT_EQ(takeTypedKey(in), "A");
  typeKey(in, "!");
  typeKey(in, "?");
  std::string all;
  for (std::string k = takeTypedKey(in); !k.empty(); k = takeTypedKey(in)) all += k;
  ASSERT_EQ(all.size(), kTypedMax);
  EXPECT_EQ(all.front(), 'B');
  EXPECT_EQ(all.back(), '!');
}

TEST(KeyInput, OnlyCodesInRangeAreHeld) {
  KeyInput in;
  in.held[Key::Left] = 1;
  in.held[255] = 1;
  EXPECT_TRUE(keyInputHeld(in, Key::Left));
  EXPECT_TRUE(keyInputHeld(in, 255));
  EXPECT_FALSE(keyInputHeld(in, Key::Right));
  for (int code : {-1, 256, 1000}) EXPECT_FALSE(keyInputHeld(in, code)) << code;
}

// A pad's keys join the keyboard's: neither clears what the other holds.
TEST(KeyInput, PadsAddToTheKeyboardsHeldKeys) {
  KeyInput in;
  PadInput pad;
  in.held[Key::Down] = 1;  // held on the keyboard
  addPads(in, pad, InputContext::Play, PadButton::Left, 0);
  EXPECT_TRUE(keyInputHeld(in, Key::Down));
  EXPECT_TRUE(keyInputHeld(in, Key::Left));
  EXPECT_FALSE(keyInputHeld(in, Key::Right));
  // A tap between two frames holds its key in this frame only.
  KeyInput next;
  addPads(next, pad, InputContext::Play, 0, PadButton::A);
  EXPECT_TRUE(keyInputHeld(next, Key::Up));  // A turns the piece
  EXPECT_FALSE(keyInputHeld(next, Key::Left));
}

// Name entry's picker types after what the keyboard typed, into the same full queue.
TEST(KeyInput, ThePickersLettersQueueAfterTheKeyboards) {
  KeyInput in;
  PadInput pad;
  pad.padLast = true;  // the picker is shown from the start
  addPads(in, pad, InputContext::NameEntry, 0, 0);
  typeKey(in, "Z");
  addPads(in, pad, InputContext::NameEntry, PadButton::A, 0);  // accepts the A shown
  EXPECT_EQ(takeTypedKey(in), "Z");
  EXPECT_EQ(takeTypedKey(in), "A");
  EXPECT_EQ(takeTypedKey(in), "");

  for (size_t i = 0; i < kTypedMax; ++i) typeKey(in, "x");
  addPads(in, pad, InputContext::NameEntry, 0, 0);
  addPads(in, pad, InputContext::NameEntry, PadButton::A, 0);
  EXPECT_EQ(in.typed.size(), kTypedMax);
  EXPECT_EQ(in.typed.back(), "x");
}

}  // namespace
