#include "listinput/list_reader.h"

#include <new>

#include "files/run_time_error.h"
#include "listinput/field_text.h"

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

  // The bytes still in the buffer (none once the data has ended), for the
  // unquoted field's fast path, which scans them in place and then skips
  // what it took. It never looks past the valid bytes.
  const char* Buffered(int& count) const {
    count = text_.endOfData ? 0 : text_.valid - text_.next;
    return text_.bytes + text_.next;
  }
  void Skip(int count) { text_.next += count; }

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

// Which bytes end the fast scan of an unquoted field: everything with a role
// there (comma, CR, LF, NUL, the end mark). All other bytes are appended.
struct UnquotedStops {
  bool stop[256] = {};
  constexpr UnquotedStops() {
    stop[Comma] = stop[CarriageReturn] = stop[LineFeed] = true;
    stop[Nul] = stop[EndMark] = true;
  }
};
constexpr UnquotedStops unquotedStops;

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
        const char* run = stream.Buffered(available);
        int length = 0;
        while (length < available &&
               !unquotedStops.stop[static_cast<unsigned char>(run[length])]) {
          ++length;
        }
        if (length > 0) {
          raw.Append(run, static_cast<std::size_t>(length));
          stream.Skip(length);
        }
    }
  }
}

}  // namespace

bool AtEnd(FileNumber number) {
  TextStream stream(number);
  if (stream.Take() == EndOfData) return true;
  stream.GiveBack();
  return false;
}

ByteString ReadField(FileNumber number) {
  TextStream stream(number);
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
