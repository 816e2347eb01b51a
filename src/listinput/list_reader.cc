#include "listinput/list_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "base/field_text.h"
#include "base/run_time_error.h"
#include "files/text_cursor.h"

namespace {

// Bytes with a role in the resource data file.
constexpr unsigned char Space = 0x20;
constexpr unsigned char LineFeed = 0x0A;
constexpr unsigned char CarriageReturn = 0x0D;
constexpr unsigned char Comma = 0x2C;
constexpr unsigned char DoubleQuote = 0x22;
constexpr unsigned char Nul = 0x00;
constexpr unsigned char EndMark = TextCursor::EndMark;  // the data ends here
constexpr int EndOfData = TextCursor::EndOfData;

// The longest raw text a field may collect: one less than the longest byte
// string, as the program has always allowed.
constexpr std::size_t MaxRawTextLength = MaxByteStringLength - 1;

// The raw text of the field being read. It refuses to grow past the limit
// at once, so a field of megabytes never takes more than the limit in
// memory. While the text is one run of the block buffer it is only a view
// of it, settled into a string of its own before the buffer is refilled.
class RawText {
 public:
  // `bytes` stand in the block buffer.
  void AppendFromBuffer(const char* bytes, std::size_t count) {
    if (count > MaxRawTextLength - Length()) {
      RaiseRunTimeError(Err::IllegalFunctionCall);
    }
    if (text_.empty() && pendingLength_ == 0) {
      pending_ = bytes;
      pendingLength_ = count;
    } else if (text_.empty() && pending_ + pendingLength_ == bytes) {
      pendingLength_ += count;
    } else {
      AppendAfterSettling(bytes, count);
    }
  }
  // Before the buffer changes: the view becomes a string of its own.
  void Settle() {
    if (pendingLength_ == 0) return;
    Grow([&] { text_.append(pending_, pendingLength_); });
    pendingLength_ = 0;
  }
  // The field's value: TrimFieldText of the raw text.
  ByteString Value() {
    const std::string_view raw =
        text_.empty() ? std::string_view(pending_, pendingLength_)
                      : std::string_view(text_);
    const std::string_view value = TrimFieldTextView(raw).value;
    return Grow([&] { return ByteString(value); });
  }

 private:
  std::size_t Length() const { return text_.size() + pendingLength_; }
  [[gnu::noinline]] void AppendAfterSettling(const char* bytes,
                                             std::size_t count) {
    Settle();
    Grow([&] { text_.append(bytes, count); });
  }
  // Makes `change` and gives what it gives; no memory for it is "Out of
  // string space".
  template <typename Change>
  auto Grow(Change&& change) -> decltype(change()) {
    try {
      return change();
    } catch (const std::bad_alloc&) {
      RaiseRunTimeError(Err::OutOfStringSpace);
    }
  }
  ByteString text_;
  const char* pending_ = nullptr;  // the view's bytes, after those of text_
  std::size_t pendingLength_ = 0;
};

// Editors and PowerShell begin a text file with a byte-order mark, which
// would otherwise become part of the first resource's name. No list of the
// PC era begins with these bytes, so a mark at the very start of a list is
// skipped. After a UTF-16 mark (PowerShell's `>` writes UTF-16LE) every NUL
// byte is dropped, so a list of ASCII names in 16-bit characters reads as
// the same list in bytes. The mark counts only where the first read brings
// it whole, as it does for any file on disk.
void SkipByteOrderMark(TextCursor& cursor) {
  if (!cursor.BeforeFirstRead()) return;
  if (cursor.Take() == EndOfData) return;
  cursor.GiveBack();
  const std::string_view start = cursor.Buffered();
  if (start.starts_with("\xEF\xBB\xBF")) {
    cursor.Skip(3);
  } else if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
    cursor.Skip(2);
    cursor.DropNulBytes();
  }
}

// The file's bytes for one field: its text cursor, with the raw text settled
// before the buffer is refilled under it.
class TextStream {
 public:
  TextStream(FileTable& files, FileNumber number, RawText& raw)
      : cursor_(files, number), raw_(raw) {
    SkipByteOrderMark(cursor_);
  }

  int Take() {
    if (cursor_.UsedUp()) return TakeAfterSettling();
    return cursor_.Take();
  }
  void GiveBack() { cursor_.GiveBack(); }
  const char* LastTaken() const { return cursor_.LastTaken(); }
  std::string_view Buffered() const { return cursor_.Buffered(); }
  void Skip(std::size_t count) { cursor_.Skip(count); }

 private:
  [[gnu::noinline]] int TakeAfterSettling() {
    raw_.Settle();
    return cursor_.Take();
  }

  TextCursor cursor_;
  RawText& raw_;
};

// The bytes with a role in an unquoted field (comma, CR, LF, NUL, the end
// mark); every other byte is part of the text.
struct UnquotedStops {
  bool stop[256] = {};
  constexpr UnquotedStops() {
    stop[Comma] = stop[CarriageReturn] = stop[LineFeed] = true;
    stop[Nul] = stop[EndMark] = true;
  }
};
constexpr UnquotedStops unquotedStops;

// Scanning the buffer in place for the runs of bytes without a role, which
// make up most of a list. Where eight bytes are at hand they are tested at
// once as the bytes of a little-endian word; the rest one by one.
constexpr std::uint64_t EveryByte = 0x0101010101010101u;
constexpr bool WordScan = std::endian::native == std::endian::little;

std::uint64_t Word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
// Sets the high bit of the first zero byte of `word`. Bytes after it may get
// theirs set too (a borrow runs on), so only the lowest set bit is
// reliable.
std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - EveryByte) & ~word & (EveryByte * 0x80);
}
std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte) {
  return ZeroBytes(word ^ (EveryByte * byte));
}
// The same for bytes below 20h: every byte with a role but comma, space and
// double quote, and a few without one (the tab).
std::uint64_t ControlBytes(std::uint64_t word) {
  return (word - EveryByte * 0x20) & ~word & (EveryByte * 0x80);
}

const char* SkipSpaces(const char* p, const char* end) {
  if constexpr (WordScan) {
    for (; end - p >= 8; p += 8) {
      if (const std::uint64_t other = Word(p) ^ (EveryByte * Space)) {
        return p + std::countr_zero(other) / 8;
      }
    }
  }
  while (p < end && *p == Space) ++p;
  return p;
}

// The first byte from `p` for which `isStop` holds, or `end`. `candidates`
// marks in a word the first such byte, and maybe other bytes before it.
template <typename IsStop, typename Candidates>
const char* FindStop(const char* p, const char* end, IsStop isStop,
                     Candidates candidates) {
  if constexpr (WordScan) {
    while (end - p >= 8) {
      if (const std::uint64_t marked = candidates(Word(p))) {
        p += std::countr_zero(marked) / 8;
        if (isStop(*p)) return p;
        ++p;  // a byte with no role here, such as a tab
      } else {
        p += 8;
      }
    }
  }
  while (p < end && !isStop(*p)) ++p;
  return p;
}

const char* FindUnquotedStop(const char* p, const char* end) {
  return FindStop(
      p, end,
      [](char c) { return unquotedStops.stop[static_cast<unsigned char>(c)]; },
      [](std::uint64_t w) { return ControlBytes(w) | BytesEqual(w, Comma); });
}

// The closing quote, or a byte that the rules must see (NUL, the end mark).
const char* FindQuotedStop(const char* p, const char* end) {
  return FindStop(
      p, end,
      [](char c) { return c == DoubleQuote || c == Nul || c == EndMark; },
      [](std::uint64_t w) {
        return BytesEqual(w, DoubleQuote) | ZeroBytes(w) |
               BytesEqual(w, EndMark);
      });
}

// Moves the buffered bytes up to the next one that `findStop` stops at into
// the raw text in one piece, rather than byte by byte; returns whether
// there were any.
template <typename FindStop>
bool AppendRun(TextStream& stream, RawText& raw, FindStop findStop) {
  const std::string_view buffered = stream.Buffered();
  const char* const run = buffered.data();
  const auto length =
      static_cast<std::size_t>(findStop(run, run + buffered.size()) - run);
  if (length == 0) return false;
  raw.AppendFromBuffer(run, length);
  stream.Skip(length);
  return true;
}

// Skips the spaces before a field that are already in the buffer in one
// step, rather than one Take each.
void SkipBufferedSpaces(TextStream& stream) {
  const std::string_view buffered = stream.Buffered();
  const char* const run = buffered.data();
  stream.Skip(
      static_cast<std::size_t>(SkipSpaces(run, run + buffered.size()) - run));
}

// After a CR that ends a field: an LF right after it belongs to the line
// end; any other byte starts the next field.
void ConsumeLineEnd(TextStream& stream) {
  const int byte = stream.Take();
  if (byte != LineFeed && byte != EndOfData) stream.GiveBack();
}

// A quoted field from the byte after its opening quote. Commas, CRs and LFs
// are part of the text; the closing quote is not.
void CollectQuoted(TextStream& stream, RawText& raw) {
  for (;;) {
    AppendRun(stream, raw, [](const char* p, const char* end) {
      return FindQuotedStop(p, end);
    });
    const int byte = stream.Take();
    if (byte == EndOfData) return;  // cut short: ends with what it has
    if (byte == Nul) continue;
    if (byte == DoubleQuote) break;
    raw.AppendFromBuffer(stream.LastTaken(), 1);  // first of a refilled buffer
  }
  // After the closing quote: spaces, then the separator. Anything else is
  // handed back as the first byte of the next field.
  int byte = stream.Take();
  while (byte == Space) byte = stream.Take();
  if (byte == EndOfData || byte == Comma) return;
  if (byte == CarriageReturn) return ConsumeLineEnd(stream);
  stream.GiveBack();
}

// An unquoted field from the next byte on. A comma or a CR ends it. LFs
// are dropped, and so is a CR right after one or more LFs: a line ended by
// LF CR therefore does not end the field, it joins the next line to it.
void CollectUnquoted(TextStream& stream, RawText& raw) {
  bool afterLineFeed = false;
  for (;;) {
    if (AppendRun(stream, raw, [](const char* p, const char* end) {
          return FindUnquotedStop(p, end);
        })) {
      afterLineFeed = false;
    }
    const int byte = stream.Take();
    switch (byte) {
      case EndOfData:
      case Comma:
        return;
      case CarriageReturn:
        if (afterLineFeed) {
          afterLineFeed = false;
          continue;
        }
        return ConsumeLineEnd(stream);
      case LineFeed:
        afterLineFeed = true;
        continue;
      case Nul:
        afterLineFeed = false;
        continue;
      default:  // the first byte of a refilled buffer
        afterLineFeed = false;
        raw.AppendFromBuffer(stream.LastTaken(), 1);
    }
  }
}

// One field by the rules, byte by byte where a byte has a role, refilling
// the buffer as it runs empty; the bytes without one go in as runs.
ByteString ReadFieldFrom(TextStream& stream, RawText& raw) {
  SkipBufferedSpaces(stream);
  int byte = stream.Take();
  while (byte == Space) byte = stream.Take();
  if (byte == EndOfData) RaiseRunTimeError(Err::InputPastEndOfFile);

  if (byte == DoubleQuote) {
    // TrimFieldText recognises the quoted form by the opening quote.
    raw.AppendFromBuffer(stream.LastTaken(), 1);
    CollectQuoted(stream, raw);
  } else {
    stream.GiveBack();
    CollectUnquoted(stream, raw);
  }
  return raw.Value();
}

}  // namespace

bool AtEnd(FileTable& files, FileNumber number, CallSite where) {
  const StepSite step(where);
  TextCursor cursor(files, number);
  SkipByteOrderMark(cursor);
  if (cursor.Take() == EndOfData) return true;
  cursor.GiveBack();
  return false;
}

ByteString ReadField(FileTable& files, FileNumber number, CallSite where) {
  const StepSite step(where);
  RawText raw;
  TextStream stream(files, number, raw);
  return ReadFieldFrom(stream, raw);
}
