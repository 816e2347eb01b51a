#include "listinput/list_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "base/run_time_error.h"
#include "base/field_text.h"

namespace {

// Bytes with a role in the resource data file.
constexpr unsigned char Space = 0x20;
constexpr unsigned char LineFeed = 0x0A;
constexpr unsigned char CarriageReturn = 0x0D;
constexpr unsigned char Comma = 0x2C;
constexpr unsigned char DoubleQuote = 0x22;
constexpr unsigned char Nul = 0x00;
constexpr unsigned char EndMark = 0x1A;  // Ctrl-Z: the data ends here

// What Take gives instead of a byte once the data has ended.
constexpr int EndOfData = -1;

// The longest raw text a field may collect: one less than the longest byte
// string, as the program has always allowed.
constexpr std::size_t MaxRawTextLength = MaxByteStringLength - 1;

// The byte stream of one open text-input file, over the file layer's block
// buffer. The buffer, its position and the end-of-data flag live in the file
// layer, so the stream survives between calls; this is only a view of it.
class TextStream {
 public:
  explicit TextStream(FileNumber number)
      : number_(number), text_(TextBufferOf(number)) {}

  // The next byte (0..255), or EndOfData. The end of data is the physical
  // end of the file or the first 1Ah, whichever comes first; once met it
  // stays, and nothing after a 1Ah is ever delivered.
  int Take() {
    if (text_.endOfData) return EndOfData;
    if (text_.next >= text_.valid && !FillTextBuffer(number_)) {
      text_.endOfData = true;
      return EndOfData;
    }
    const unsigned char byte =
        static_cast<unsigned char>(text_.bytes[text_.next++]);
    if (byte == EndMark) {
      text_.endOfData = true;
      return EndOfData;
    }
    return byte;
  }

  // Hands back the byte Take delivered last; the next Take delivers it
  // again. That byte is always still in the buffer: a refill happens only
  // when a byte is taken, and the refilled byte is the one handed back.
  void GiveBack() { --text_.next; }

  // The bytes still in the buffer (none once the data has ended), for a
  // scan in place that then skips what it took. Nothing past the valid
  // bytes is ever looked at.
  const char* Buffered(int& count) const {
    count = text_.endOfData ? 0 : text_.valid - text_.next;
    return text_.bytes + text_.next;
  }
  void Skip(int count) { text_.next += count; }
  TextInputBuffer& buffer() { return text_; }

 private:
  FileNumber number_;
  TextInputBuffer& text_;
};

// The raw text of the field being read. It refuses to grow past the limit at
// once, so a field of megabytes never takes more than the limit in memory.
class RawText {
 public:
  void Append(unsigned char byte) {
    if (text_.size() >= MaxRawTextLength) {
      RaiseRunTimeError(Err::IllegalFunctionCall);
    }
    Grow([&] { text_.push_back(static_cast<char>(byte)); });
  }
  void Append(const char* bytes, std::size_t count) {
    if (count > MaxRawTextLength - text_.size()) {
      RaiseRunTimeError(Err::IllegalFunctionCall);
    }
    Grow([&] { text_.append(bytes, count); });
  }
  const ByteString& text() const { return text_; }

 private:
  // No memory for the text is "Out of string space".
  template <typename Change>
  void Grow(Change&& change) {
    try {
      change();
    } catch (const std::bad_alloc&) {
      RaiseRunTimeError(Err::OutOfStringSpace);
    }
  }
  ByteString text_;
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

// Scanning the buffer in place, for the whole-field path and the runs of
// the byte-by-byte path. Where eight bytes are at hand they are tested at
// once (the bytes of a little-endian word); the rest one by one.
constexpr std::uint64_t EveryByte = 0x0101010101010101u;
constexpr bool WordScan = std::endian::native == std::endian::little;

std::uint64_t Word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
// The high bit of the first zero byte of `word` is set, and maybe those of
// bytes after it; only the first one counts.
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
    const int byte = stream.Take();
    if (byte == EndOfData) return;  // cut short: ends with what it has
    if (byte == Nul) continue;
    if (byte == DoubleQuote) break;
    raw.Append(static_cast<unsigned char>(byte));
  }
  // After the closing quote: spaces, then the separator. Anything else is
  // handed back as the first byte of the next field.
  int byte = stream.Take();
  while (byte == Space) byte = stream.Take();
  if (byte == EndOfData || byte == Comma) return;
  if (byte == CarriageReturn) return ConsumeLineEnd(stream);
  stream.GiveBack();
}

// An unquoted field from `byte`, its first byte. A comma or a CR ends it.
// LFs are dropped, and so is a CR right after one or more LFs: a line ended
// by LF CR therefore does not end the field, it joins the next line to it.
void CollectUnquoted(TextStream& stream, RawText& raw, int byte) {
  bool afterLineFeed = false;
  for (;; byte = stream.Take()) {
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
      default:
        afterLineFeed = false;
        raw.Append(static_cast<unsigned char>(byte));
        // The ordinary bytes that follow in the buffer go in as one run.
        int available = 0;
        const char* const run = stream.Buffered(available);
        const int length =
            static_cast<int>(FindUnquotedStop(run, run + available) - run);
        if (length > 0) {
          raw.Append(run, static_cast<std::size_t>(length));
          stream.Skip(length);
        }
    }
  }
}

// Where the next read starts after the CR at `cr`, as ConsumeLineEnd would
// leave it; null when that needs a refill or meets the end mark.
const char* AfterLineEnd(const char* cr, const char* end) {
  if (cr + 1 == end || cr[1] == EndMark) return nullptr;
  return cr[1] == LineFeed ? cr + 2 : cr + 1;
}

// The common case in one scan: a field that stands whole in the buffer with
// its separator, and holds none of the bytes that need the rules above (LF,
// NUL, the end mark). It reads exactly as the byte-by-byte path; anything
// else is left to that path, with nothing consumed. The value is a view into
// the buffer.
bool ReadFieldInBuffer(TextInputBuffer& text, std::string_view& value) {
  if (text.endOfData) return false;
  const char* const end = text.bytes + text.valid;
  const char* p = SkipSpaces(text.bytes + text.next, end);
  if (p == end) return false;
  const char* const start = p;
  const char* after;  // where the next read starts
  if (*p == DoubleQuote) {
    p = FindQuotedStop(p + 1, end);
    if (p == end || *p != DoubleQuote) return false;
    // The raw text is the opening quote and what follows up to the closing
    // one, with no quote or NUL in it: its value is all of it but the quote.
    value = std::string_view(start + 1, p - start - 1);
    p = SkipSpaces(p + 1, end);
    if (p == end || *p == EndMark) return false;
    if (*p == Comma) {
      after = p + 1;
    } else if (*p == CarriageReturn) {
      if (!(after = AfterLineEnd(p, end))) return false;
    } else {
      after = p;  // handed back: the first byte of the next field
    }
  } else {
    p = FindUnquotedStop(p, end);
    if (p == end) return false;
    if (*p == Comma) {
      after = p + 1;
    } else if (*p == CarriageReturn) {
      if (!(after = AfterLineEnd(p, end))) return false;
    } else {
      return false;
    }
    // The raw text holds no comma or NUL and starts with no space. Unless it
    // starts with a tab (which TrimFieldText skips, and a quote after it
    // would count), its value is itself without trailing spaces.
    const std::string_view raw(start, p - start);
    if (!raw.empty() && raw.front() == '\t') {
      value = TrimFieldTextView(raw).value;
    } else {
      const std::size_t last = raw.find_last_not_of(' ');
      value = raw.substr(0, last == std::string_view::npos ? 0 : last + 1);
    }
  }
  text.next = static_cast<int>(after - text.bytes);
  return true;
}

// Every field the fast path leaves: the rules taken literally, one byte at
// a time, refilling the buffer as it runs empty.
ByteString ReadFieldByteByByte(TextStream& stream) {
  int byte = stream.Take();
  while (byte == Space) byte = stream.Take();
  if (byte == EndOfData) RaiseRunTimeError(Err::InputPastEndOfFile);

  RawText raw;
  if (byte == DoubleQuote) {
    raw.Append(DoubleQuote);  // TrimFieldText recognises the quoted form by it
    CollectQuoted(stream, raw);
  } else {
    CollectUnquoted(stream, raw, byte);
  }
  try {
    return TrimFieldText(raw.text()).value;
  } catch (const std::bad_alloc&) {
    RaiseRunTimeError(Err::OutOfStringSpace);
  }
}

}  // namespace

bool AtEnd(FileNumber number, CallSite where) {
  const StepSite step(where);
  TextStream stream(number);
  if (stream.Take() == EndOfData) return true;
  stream.GiveBack();
  return false;
}

ByteString ReadField(FileNumber number, CallSite where) {
  const StepSite step(where);
  TextStream stream(number);
  // The value is a view into the buffer, taken before anything refills it.
  if (std::string_view value; ReadFieldInBuffer(stream.buffer(), value)) {
    return ByteString(value);
  }
  return ReadFieldByteByByte(stream);
}
