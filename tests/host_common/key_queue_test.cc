// The ring of decoded keys that a keyboard's type-ahead is kept in.
#include "host/common/key_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drains the queue as it reads, so a test calls this last or expects an empty queue afterwards. A
// key that is not a character shows as '#'.
std::string TakeAll(KeyQueue& queue) {
  std::string keys;
  while (!queue.Empty()) {
    Key key = queue.Pop();
    keys += key.IsChar() ? static_cast<char>(key.code) : '#';
  }
  return keys;
}

TEST(KeyQueue, KeysComeOutInTheOrderTheyWentIn) {
  KeyQueue queue;
  EXPECT_TRUE(queue.Empty());
  queue.Push(Key::Char('a'));
  queue.Push(Key::Special(SpecialKey::Home));
  queue.Push(Key::Char('b'), 3);
  queue.Push(Key::Char('c'));
  EXPECT_EQ(TakeAll(queue), "a#bbbc");
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueue, AKeyRepeatedIsOneEntryAndARepeatOfTheLastKeyAlwaysFits) {
  KeyQueue queue;
  // The counts add up in one entry, 1000 + 24 = 1024 repeats, so only one entry is used.
  queue.Push(Key::Char('x'), 1000);
  queue.Push(Key::Char('x'), 24);
  EXPECT_EQ(queue.FreeEntries(), KeyQueue::Capacity - 1);
  EXPECT_EQ(TakeAll(queue), std::string(1024, 'x'));
  queue.Push(Key::Char('y'), 0);
  EXPECT_TRUE(queue.Empty()) << "no key, no entry";
}

TEST(KeyQueue, AFullQueueRefusesANewKeyWhole) {
  KeyQueue queue;
  for (std::size_t i = 0; i < KeyQueue::Capacity; ++i) {
    // The letters alternate because a key equal to the last one would join its entry and the ring
    // would not fill.
    ASSERT_TRUE(queue.Push(Key::Char(i % 2 ? 'b' : 'a')));
  }
  EXPECT_EQ(queue.FreeEntries(), 0u);
  EXPECT_FALSE(queue.Push(Key::Char('a')));
  // This needs an even Capacity, so that the last index is odd and the last key a 'b'.
  EXPECT_TRUE(queue.Push(Key::Char('b'), 2)) << "the last key goes on";
  std::string expected;
  for (std::size_t i = 0; i < KeyQueue::Capacity; ++i) {
    expected += i % 2 ? 'b' : 'a';
  }
  EXPECT_EQ(TakeAll(queue), expected + "bb");
}

// Taking and adding go round the ring many times over.
TEST(KeyQueue, TheRingWrapsAndClearingEmptiesIt) {
  KeyQueue queue;
  std::string in, out;
  for (int round = 0; round < 2 * static_cast<int>(KeyQueue::Capacity);
       ++round) {
    char c = static_cast<char>('a' + round % 26);
    ASSERT_TRUE(queue.Push(Key::Char(c)));
    in += c;
    // Round 0 pushes without taking, so Pop always finds a key. Every third round leaves one more
    // behind, about two thirds of Capacity by the end, so no Push is refused.
    if (round % 3 != 0) out += static_cast<char>(queue.Pop().code);
  }
  out += TakeAll(queue);
  EXPECT_EQ(out, in);
  queue.Push(Key::Char('z'));
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.FreeEntries(), KeyQueue::Capacity);
  queue.Push(Key::Char('q'));
  EXPECT_EQ(TakeAll(queue), "q");
}

}  // namespace
