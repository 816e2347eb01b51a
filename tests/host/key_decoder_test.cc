// Terminal bytes in, PC keys out: fed one byte at a time with the time since
// the byte before, so no test waits for a clock.
#include "host/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks a decoder that turns a terminal's byte stream into keys, with tables for the byte
// patterns and single steps for the timing. A table row goes through ExpectDecoded to Decode,
// which feeds the bytes to a fresh Decoder, lets a long silence pass and empties the queue the
// keys landed in. Both sides are then compared as text made by Names. The timing tests drive a
// Decoder by hand, since the outcome there hangs on the gap passed with a byte, and look at HasKey
// and PatienceMs between steps.
Key C(unsigned char c) { return Key::Char(c); }
Key S(SpecialKey k) { return Key::Special(k); }
const Key Unknown = S(SpecialKey::Unknown);

// The decoder with the type-ahead its keys go to.
struct Decoder {
  void Feed(unsigned char byte, int elapsedMs) {
    decoder.Feed(byte, elapsedMs);
  }
  void Wait(int elapsedMs) { decoder.Wait(elapsedMs); }
  int PatienceMs() const { return decoder.PatienceMs(); }
  bool HasKey() const { return !typeAhead.Empty(); }

  // Declared before decoder, which is built from it: members are initialised in the order of
  // declaration.
  KeyQueue typeAhead;
  KeyDecoder decoder{typeAhead};
};

// Takes the keys out of the queue, so a second call returns only what was decoded since.
std::vector<Key> Keys(Decoder& decoder) {
  std::vector<Key> keys;
  while (!decoder.typeAhead.Empty()) keys.push_back(decoder.typeAhead.Pop());
  return keys;
}

// Every byte arriving at once, then a long silence.
std::vector<Key> Decode(const std::string& bytes) {
  Decoder decoder;
  // The cast keeps bytes from 128 up positive where char is signed: \xc3 must arrive as 195.
  for (char b : bytes) decoder.Feed(static_cast<unsigned char>(b), 0);
  // This has to reach both EscWaitMs and SequenceWaitMs; otherwise a lone Esc or a sequence cut
  // short would still be pending and its key would not show up in the result.
  decoder.Wait(1000);
  return Keys(decoder);
}

// The prefix keeps a character code and a special key with the same number apart when keys are
// compared as text.
std::string Name(const Key& key) {
  if (key.IsChar()) return "char " + std::to_string(key.code);
  return "special " + std::to_string(static_cast<int>(key.special));
}

std::string Names(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& k : keys) text += Name(k) + "; ";
  return text;
}

struct Sequence {
  // Only a label for the failure message; the decoder is not told which terminal is sending.
  const char* sentBy;
  std::string bytes;
  std::vector<Key> keys;
};

void ExpectDecoded(const std::vector<Sequence>& table) {
  for (const Sequence& s : table) {
    std::string shown;
    for (char c : s.bytes) {
      unsigned char b = static_cast<unsigned char>(c);
      // Escape sequences stay readable in the trace: ESC [ A is shown as <27>[A. A space counts as
      // unprintable here and comes out as <32>, so that it can be seen.
      shown += (b >= 33 && b < 127) ? std::string(1, c)
                                    : "<" + std::to_string(b) + ">";
    }
    SCOPED_TRACE(std::string(s.sentBy) + ": " + shown);
    EXPECT_EQ(Names(Decode(s.bytes)), Names(s.keys));
  }
}

// One key has several encodings, and all of them must meet in the same result. Home, for instance,
// comes as ESC [ H, ESC O H, ESC [ 1 ~ and ESC [ 7 ~.
TEST(KeyDecoder, CursorAndEditingKeysOfEveryTerminal) {
  ExpectDecoded({
      {"xterm, VTE, tmux, rxvt, Linux", "\x1b[A", {S(SpecialKey::Up)}},
      {"xterm, VTE, tmux, rxvt, Linux", "\x1b[B", {S(SpecialKey::Down)}},
      {"xterm, VTE, tmux, rxvt, Linux", "\x1b[C", {S(SpecialKey::Right)}},
      {"xterm, VTE, tmux, rxvt, Linux", "\x1b[D", {S(SpecialKey::Left)}},
      {"xterm application mode", "\x1bOA", {S(SpecialKey::Up)}},
      {"xterm application mode", "\x1bOD", {S(SpecialKey::Left)}},
      {"xterm, VTE", "\x1b[H", {S(SpecialKey::Home)}},
      {"xterm, VTE", "\x1b[F", {S(SpecialKey::End)}},
      {"xterm application mode", "\x1bOH", {S(SpecialKey::Home)}},
      {"xterm application mode", "\x1bOF", {S(SpecialKey::End)}},
      {"tmux, screen, Linux console", "\x1b[1~", {S(SpecialKey::Home)}},
      {"tmux, screen, Linux console", "\x1b[4~", {S(SpecialKey::End)}},
      {"rxvt", "\x1b[7~", {S(SpecialKey::Home)}},
      {"rxvt", "\x1b[8~", {S(SpecialKey::End)}},
      {"all", "\x1b[2~", {S(SpecialKey::Insert)}},
      {"all", "\x1b[3~", {S(SpecialKey::Delete)}},
      {"all", "\x1b[5~", {S(SpecialKey::PageUp)}},
      {"all", "\x1b[6~", {S(SpecialKey::PageDown)}},
  });
}

TEST(KeyDecoder, CtrlAndOtherModifiers) {
  // In the xterm form the second parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8,
  // so 5 is Ctrl, 6 is Ctrl with Shift and 9 is Meta. The rxvt form changes the final byte
  // instead: ^ for Ctrl, $ for Shift, @ for both. Its lower-case arrow letters mean Ctrl after ESC
  // O but Shift after ESC [.
  ExpectDecoded({
      {"xterm, VTE, tmux", "\x1b[1;5D", {S(SpecialKey::CtrlLeft)}},
      {"xterm, VTE, tmux", "\x1b[1;5C", {S(SpecialKey::CtrlRight)}},
      {"xterm, VTE", "\x1b[1;5H", {S(SpecialKey::CtrlHome)}},
      {"xterm, VTE", "\x1b[1;5F", {S(SpecialKey::CtrlEnd)}},
      {"xterm, VTE", "\x1b[6;5~", {S(SpecialKey::CtrlPgDn)}},
      {"rxvt", "\x1bOd", {S(SpecialKey::CtrlLeft)}},
      {"rxvt", "\x1bOc", {S(SpecialKey::CtrlRight)}},
      {"rxvt", "\x1b[7^", {S(SpecialKey::CtrlHome)}},
      {"rxvt", "\x1b[8^", {S(SpecialKey::CtrlEnd)}},
      {"rxvt", "\x1b[6^", {S(SpecialKey::CtrlPgDn)}},
      {"rxvt Ctrl-Shift", "\x1b[7@", {S(SpecialKey::CtrlHome)}},
      // Shift leaves the gray keys as they are.
      {"xterm Shift", "\x1b[1;2D", {S(SpecialKey::Left)}},
      {"xterm Ctrl-Shift", "\x1b[1;6C", {S(SpecialKey::CtrlRight)}},
      {"rxvt Shift", "\x1b[d", {S(SpecialKey::Left)}},
      {"rxvt Shift", "\x1b[2$", {S(SpecialKey::Insert)}},
      // Keys of their own that the editor does not know.
      {"xterm Alt", "\x1b[1;3D", {Unknown}},
      {"xterm Meta", "\x1b[1;9D", {Unknown}},
      {"xterm Ctrl-Up", "\x1b[1;5A", {Unknown}},
      {"rxvt Ctrl-Up", "\x1bOa", {Unknown}},
      {"xterm Ctrl-Del", "\x1b[3;5~", {Unknown}},
      {"rxvt Ctrl-Del", "\x1b[3^", {Unknown}},
      {"xterm Ctrl-PgUp", "\x1b[5;5~", {Unknown}},
  });
}

TEST(KeyDecoder, FunctionKeys) {
  // The Linux console puts a second bracket before the letter, so ESC [ [ A is F1 although ESC [ A
  // is Up: a bracket right after ESC [ must not be taken as the end of the sequence. The numbered
  // forms have gaps, with F5 at 15 and F6 at 17, so the key cannot be had by plain subtraction.
  ExpectDecoded({
      {"xterm, VTE, tmux", "\x1bOP", {S(SpecialKey::F1)}},
      {"xterm, VTE, tmux", "\x1bOQ", {S(SpecialKey::F2)}},
      {"xterm, VTE, tmux", "\x1bOR", {S(SpecialKey::F3)}},
      {"xterm, VTE, tmux", "\x1bOS", {S(SpecialKey::F4)}},
      {"Linux console", "\x1b[[A", {S(SpecialKey::F1)}},
      {"Linux console", "\x1b[[B", {S(SpecialKey::F2)}},
      {"Linux console", "\x1b[[C", {S(SpecialKey::F3)}},
      {"Linux console", "\x1b[[D", {S(SpecialKey::F4)}},
      {"Linux console", "\x1b[[E", {S(SpecialKey::F5)}},
      {"rxvt", "\x1b[11~", {S(SpecialKey::F1)}},
      {"rxvt", "\x1b[14~", {S(SpecialKey::F4)}},
      {"all but the Linux console", "\x1b[15~", {S(SpecialKey::F5)}},
      {"all", "\x1b[17~", {S(SpecialKey::F6)}},
      {"all", "\x1b[18~", {S(SpecialKey::F7)}},
      {"all", "\x1b[19~", {S(SpecialKey::F8)}},
      {"all", "\x1b[20~", {S(SpecialKey::F9)}},
      {"all", "\x1b[21~", {S(SpecialKey::F10)}},
      {"all", "\x1b[23~", {S(SpecialKey::F11)}},
      {"all", "\x1b[24~", {S(SpecialKey::F12)}},
      // With a modifier a function key is another key.
      {"xterm Shift-F1", "\x1b[1;2P", {Unknown}},
      {"xterm Ctrl-F5", "\x1b[15;5~", {Unknown}},
      {"Linux console Shift-F1", "\x1b[25~", {Unknown}},
      {"rxvt Ctrl-F1", "\x1b[11^", {Unknown}},
  });
}

TEST(KeyDecoder, CharactersAndControlCodes) {
  // Bytes 127 and 8 both become character 8, while 13 and 10 stay distinct. The zero byte is built
  // with a count because a string made from the literal "\0" would be empty.
  ExpectDecoded({
      {"a letter", "a", {C('a')}},
      {"Enter (raw mode: no CR/NL translation)", "\r", {C(13)}},
      {"Ctrl-J", "\n", {C(10)}},
      {"Backspace as most terminals send it", "\x7f", {C(8)}},
      {"Backspace as some terminals send it", "\b", {C(8)}},
      {"Ctrl-C", "\x03", {C(3)}},
      {"Tab", "\t", {C(9)}},
      {"Ctrl-@", std::string(1, '\0'), {C(0)}},
      {"a paste", "ab c", {C('a'), C('b'), C(' '), C('c')}},
  });
}

TEST(KeyDecoder, Utf8CharactersOfThePcCharacterSetBecomeTheirBytes) {
  // The full block traces as e2 96 88, code point 2588 hex, PC byte 219. A malformed form gives
  // one Unknown for all its bytes, but a byte that merely interrupts a character is decoded
  // afresh, as the 'a' after c3 is. That literal is split in two because 'a' is a hex digit and
  // would otherwise join the escape.
  ExpectDecoded({
      {"e acute", "\xc3\xa9", {C(0x82)}},
      {"u umlaut", "\xc3\xbc", {C(0x81)}},
      {"full block", "\xe2\x96\x88", {C(219)}},
      {"pound sign", "\xc2\xa3", {C(156)}},
      {"a run", "\xc3\xa9t\xc3\xa9", {C(0x82), C('t'), C(0x82)}},
      {"no such character: euro", "\xe2\x82\xac", {Unknown}},
      {"no such character: emoji", "\xf0\x9f\x98\x80", {Unknown}},
      {"a stray continuation byte", "\x80", {Unknown}},
      {"a lead byte cut short",
       "\xc3"
       "a",
       {Unknown, C('a')}},
      {"an overlong form", "\xe0\x80\x80", {Unknown}},
      {"a surrogate", "\xed\xa0\x80", {Unknown}},
      {"no lead byte", "\xff", {Unknown}},
  });
}

// Alt carries no character: ESC x and ESC 1 give the same key, and the x or the 1 is not reported.
const Key Alt = S(SpecialKey::Alt);

// Esc at once followed by a printable character is Alt with that key; by a
// control byte, the Esc key and then that byte.
TEST(KeyDecoder, EscapeAndWhatFollowsIt) {
  // After Esc, a UTF-8 character is judged only once it is complete. A well-formed one gives Alt
  // even if the PC set lacks it; a broken one gives Esc, then Unknown, then whatever byte broke
  // it. Byte 127 counts as a control byte here, so it gives Esc and Backspace.
  ExpectDecoded({
      {"a lone Esc", "\x1b", {C(27)}},
      {"Esc and a letter (Alt-x)", "\x1bx", {Alt}},
      {"Alt with a space, a digit, a tilde",
       "\x1b \x1b"
       "1\x1b~",
       {Alt, Alt, Alt}},
      {"Alt and what follows stays", "\x1bxy", {Alt, C('y')}},
      {"Alt with a UTF-8 character", "\x1b\xc3\xa9", {Alt}},
      {"Alt with a character the PC lacks", "\x1b\xe2\x82\xac", {Alt}},
      {"Esc and a broken UTF-8 character",
       "\x1b\xc3x",
       {C(27), Unknown, C('x')}},
      {"Esc and an overlong UTF-8 form", "\x1b\xe0\x80\x80", {C(27), Unknown}},
      {"Esc and a byte no UTF-8 starts with", "\x1b\x80", {C(27), Unknown}},
      {"Esc twice", "\x1b\x1b", {C(27), C(27)}},
      {"Esc before a sequence", "\x1b\x1b[D", {C(27), S(SpecialKey::Left)}},
      {"Esc and Ctrl-C", "\x1b\x03", {C(27), C(3)}},
      {"Esc and Enter", "\x1b\r", {C(27), C(13)}},
      {"Esc and Backspace (127)", "\x1b\x7f", {C(27), C(8)}},
  });
}

TEST(KeyDecoder, UnknownSequencesAreOneKeyAndNeverCharacters) {
  // An unknown sequence is swallowed up to its final byte, so none of its digits or letters reach
  // the editor as text. That holds for 40 digits of parameters too: only the 'a' behind the tilde
  // survives. A control byte ends the sequence early and still counts as a key itself.
  ExpectDecoded({
      {"unknown number", "\x1b[99~", {Unknown}},
      {"and what follows stays", "\x1b[99~x", {Unknown, C('x')}},
      {"three parameters", "\x1b[1;5;5~", {Unknown}},
      {"a private parameter", "\x1b[?1;2c", {Unknown}},
      {"an intermediate byte", "\x1b[ 5q", {Unknown}},
      {"back-tab", "\x1b[Z", {Unknown}},
      {"a letter with a number", "\x1b[2D", {Unknown}},
      {"unknown SS3 letter", "\x1bOZ", {Unknown}},
      {"SS3 with two parameters", "\x1bO1;5P", {Unknown}},
      {"unknown Linux function key", "\x1b[[Z", {Unknown}},
      {"overlong parameters",
       "\x1b[" + std::string(40, '1') + "~a",
       {Unknown, C('a')}},
      {"a control byte breaks the sequence", "\x1b[1;\x03", {Unknown, C(3)}},
      {"a sequence cut short", "\x1b[1;5", {Unknown}},
      {"Esc O cut short", "\x1bO", {Unknown}},
      {"Esc [ [ cut short", "\x1b[[", {Unknown}},
  });
}

// --- Time -------------------------------------------------------------------

TEST(KeyDecoderTime, ALoneEscIsTheEscKeyOnceNothingFollowsForAWhile) {
  Decoder decoder;
  // The 500 ms before the Esc do not count against it, as nothing was pending then.
  decoder.Feed(27, 500);
  EXPECT_EQ(decoder.PatienceMs(), KeyDecoder::EscWaitMs);
  decoder.Wait(KeyDecoder::EscWaitMs - 1);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Wait(KeyDecoder::EscWaitMs);
  EXPECT_EQ(Names(Keys(decoder)), Names({C(27)}));
  // With nothing pending there is no limit to wait for, which is reported as -1.
  EXPECT_EQ(decoder.PatienceMs(), -1);
}

TEST(KeyDecoderTime, ABracketSoonAfterEscStartsASequenceALateOneIsACharacter) {
  Decoder soon;
  soon.Feed(27, 0);
  // The last gap that still joins the two bytes; a gap of exactly EscWaitMs, below, is already too
  // late.
  soon.Feed('[', KeyDecoder::EscWaitMs - 1);
  soon.Feed('D', 0);
  EXPECT_EQ(Names(Keys(soon)), Names({S(SpecialKey::Left)}));

  Decoder late;
  late.Feed(27, 0);
  late.Feed('[', KeyDecoder::EscWaitMs);
  late.Feed('D', 0);
  EXPECT_EQ(Names(Keys(late)), Names({C(27), C('['), C('D')}));
}

// A printable character after Esc makes Alt only while the Esc still waits.
TEST(KeyDecoderTime, APrintableCharacterSoonAfterEscIsAltALateOneIsTyped) {
  struct Case {
    int gapMs;
    std::vector<Key> keys;
  };
  // The gaps 39 and 40 are written out, so this table holds only while EscWaitMs is 40.
  const Case cases[] = {
      {0, {Alt}},
      {39, {Alt}},
      {40, {C(27), C('x')}},
      {100, {C(27), C('x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gapMs);
    Decoder decoder;
    decoder.Feed(27, 1000);
    decoder.Feed('x', c.gapMs);
    decoder.Wait(1000);
    EXPECT_EQ(Names(Keys(decoder)), Names(c.keys));

    Decoder utf8;  // the same with a UTF-8 character (é)
    utf8.Feed(27, 1000);
    // Only the gap before the lead byte decides between Alt and typed text.
    utf8.Feed(0xc3, c.gapMs);
    utf8.Feed(0xa9, 0);
    utf8.Wait(1000);
    EXPECT_EQ(Names(Keys(utf8)), Names(c.gapMs < KeyDecoder::EscWaitMs
                                           ? std::vector<Key>{Alt}
                                           : std::vector<Key>{C(27), C(130)}));
  }
}

TEST(KeyDecoderTime, AnAltUtf8CharacterLeftUnfinishedIsEscAndOneUnknownKey) {
  Decoder decoder;
  decoder.Feed(27, 0);
  decoder.Feed(0xe2, 0);
  // Once a lead byte has followed the Esc, the limit is SequenceWaitMs, and the Esc itself is held
  // back until the character is settled.
  decoder.Wait(KeyDecoder::SequenceWaitMs - 1);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Wait(KeyDecoder::SequenceWaitMs);
  EXPECT_EQ(Names(Keys(decoder)), Names({C(27), Unknown}));
}

TEST(KeyDecoderTime, ASequenceSplitOverReadsIsKept) {
  Decoder decoder;
  const std::string first = "\x1b[1";
  for (char b : first) decoder.Feed(static_cast<unsigned char>(b), 0);
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_EQ(decoder.PatienceMs(), KeyDecoder::SequenceWaitMs);
  decoder.Wait(KeyDecoder::SequenceWaitMs - 1);
  EXPECT_FALSE(decoder.HasKey());
  // The 30 ms are counted from the '1' and are not added to the earlier Wait; a running total
  // would have passed the limit and broken the sequence.
  decoder.Feed(';', 30);
  decoder.Feed('5', 0);
  decoder.Feed('D', 0);
  EXPECT_EQ(Names(Keys(decoder)), Names({S(SpecialKey::CtrlLeft)}));
}

TEST(KeyDecoderTime, ASequenceLeftUnfinishedIsGivenUpAsOneUnknownKey) {
  Decoder decoder;
  decoder.Feed(27, 0);
  decoder.Feed('[', 0);
  decoder.Feed('2', 0);
  // Feed has to apply the time limit before it looks at the byte, without any call to Wait.
  // Otherwise this tilde would complete ESC [ 2 ~ and give Insert.
  decoder.Feed('~', KeyDecoder::SequenceWaitMs);  // too late to belong
  EXPECT_EQ(Names(Keys(decoder)), Names({Unknown, C('~')}));
}

TEST(KeyDecoderTime, AUtf8CharacterSplitOverReadsIsKept) {
  Decoder decoder;
  decoder.Feed(0xe2, 0);
  decoder.Feed(0x96, 20);
  // Two of three bytes give nothing yet, not even Unknown.
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed(0x88, 20);
  EXPECT_EQ(Names(Keys(decoder)), Names({C(219)}));
}

// The type-ahead is emptied apart; the keys given stay there.
TEST(KeyDecoderTime, ClearDropsAnUnfinishedSequence) {
  Decoder decoder;
  decoder.Feed('a', 0);
  decoder.Feed(27, 0);
  decoder.Feed('[', 0);
  decoder.decoder.Clear();
  EXPECT_EQ(decoder.PatienceMs(), -1);
  // Had the ESC [ survived the Clear, this would be the Left key instead of a letter.
  decoder.Feed('D', 0);
  EXPECT_EQ(Names(Keys(decoder)), Names({C('a'), C('D')}));
}

}  // namespace
