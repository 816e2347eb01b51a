// The resource list reader on arbitrary bytes, through the real file layer
// over a fake file service that delivers the bytes in reads of varying
// length (the first input byte chooses them). Checked on every input:
// - the fields, AtEnd's answers and the final error equal those of a plain
//   byte-at-a-time model of the same rules over the whole input;
// - the block buffer's position never leaves its valid bytes;
// - reading ends within one field per input byte (no loop);
// - TrimFieldText's value and continuation stay inside its raw text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/field_text.h"
#include "base/run_time_error.h"
#include "files/file_table.h"
#include "host/file_host.h"
#include "listinput/list_reader.h"

namespace {

#define CHECK(condition)                \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)

// One file, "C:\LIST", whose reads deliver at most `chunk` bytes each.
class FakeFiles : public FileHost {
 public:
  FakeFiles(std::string_view data, std::size_t chunk, bool device)
      : data_(data), chunk_(chunk), device_(device) {}

  std::optional<ByteString> CurrentDirectory() override { return ""; }
  HostOpenResult OpenExisting(const ByteString&) override {
    return {7, HostRefusal::None};
  }
  HostOpenResult OpenOrCreate(const ByteString&) override {
    return {-1, HostRefusal::AccessDenied};
  }
  HostRefusal Empty(int) override { return HostRefusal::AccessDenied; }
  HostOpenResult OpenDevice(HostDevice) override {
    return {-1, HostRefusal::AccessDenied};
  }
  std::optional<HostFileIdentity> IdentityOfHandle(int) override {
    return HostFileIdentity{1, 1};
  }
  HostLengthResult LengthOfHandle(int) override {
    return {static_cast<std::int64_t>(data_.size()), HostRefusal::None};
  }
  HostTransferResult ReadAt(int, char*, std::size_t, std::int64_t) override {
    return {0, HostRefusal::AccessDenied};
  }
  HostTransferResult WriteAt(int, const char*, std::size_t,
                             std::int64_t) override {
    return {0, HostRefusal::AccessDenied};
  }
  HostTransferResult Read(int handle, char* data, std::size_t count) override {
    CHECK(handle == 7);
    const std::size_t n = std::min({count, chunk_, data_.size() - position_});
    std::memcpy(data, data_.data() + position_, n);
    position_ += n;
    return {n, HostRefusal::None};
  }
  HostTransferResult Write(int, const char*, std::size_t) override {
    return {0, HostRefusal::AccessDenied};
  }
  bool IsCharacterDevice(int) override { return device_; }
  HostRefusal SetRawTransfer(int) override { return HostRefusal::None; }
  HostRefusal Close(int) override { return HostRefusal::None; }

 private:
  std::string_view data_;
  std::size_t chunk_;
  bool device_;
  std::size_t position_ = 0;
};

// The rules one byte at a time over the whole input.
class Model {
 public:
  explicit Model(std::string_view data) : data_(data) {}

  bool AtEnd() {
    if (Take() < 0) return true;
    --position_;
    return false;
  }

  // The value, or the error number as a negative count in `error`.
  ByteString ReadField(int& error) {
    error = 0;
    int b = Take();
    while (b == ' ') b = Take();
    if (b < 0) {
      error = 62;
      return {};
    }
    ByteString raw;
    bool lineEnd = false;
    if (b == '"') {
      raw.push_back('"');
      for (b = Take(); b >= 0 && b != '"'; b = Take()) {
        if (b != 0) raw.push_back(static_cast<char>(b));
      }
      if (b == '"') {
        b = Take();
        while (b == ' ') b = Take();
        if (b == '\r') {
          lineEnd = true;
        } else if (b >= 0 && b != ',') {
          --position_;
        }
      }
    } else {
      for (;;) {
        if (b < 0 || b == ',') break;
        if (b == '\r') {
          lineEnd = true;
          break;
        }
        if (b == '\n') {
          do b = Take();
          while (b == '\n');
          if (b == '\r') b = Take();
          continue;
        }
        if (b != 0) raw.push_back(static_cast<char>(b));
        b = Take();
      }
    }
    if (raw.size() > 32766) {
      error = 5;
      return {};
    }
    if (lineEnd) {
      b = Take();
      if (b >= 0 && b != '\n') --position_;
    }
    return TrimFieldText(raw).value;
  }

 private:
  int Take() {
    if (ended_) return -1;
    if (position_ >= data_.size()) {
      ended_ = true;
      return -1;
    }
    const unsigned char b = static_cast<unsigned char>(data_[position_++]);
    if (b == 0x1A) {
      ended_ = true;
      return -1;
    }
    return b;
  }
  std::string_view data_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

void CheckBuffer(FileTable& table) {
  const TextInputBuffer& text = table.TextBufferOf(2);
  CHECK(0 <= text.next && text.next <= text.valid);
  CHECK(text.valid <= TextInputBuffer::BlockSize);
}

void CheckTrim(const ByteString& raw) {
  const TrimmedField trimmed = TrimFieldText(raw);
  CHECK(trimmed.continuation <= raw.size());
  CHECK(trimmed.value.size() <= raw.size());
  CHECK(raw.find(trimmed.value) != ByteString::npos);
  CHECK(trimmed.value.find('\0') == ByteString::npos);
  if (trimmed.continuation < raw.size()) {
    const char c = raw[trimmed.continuation];
    CHECK(c != ' ' && c != '\t' && c != '\n' && c != '\0');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size) {
  if (size == 0) return 0;
  // First byte: how the file service cuts its reads, and whether the file is
  // a character device (read one byte at a time).
  const std::size_t chunks[] = {512, 1, 2, 3, 7, 100, 511, 512};
  const std::size_t chunk = chunks[bytes[0] & 7];
  const bool device = (bytes[0] & 8) != 0;
  const std::string_view data(reinterpret_cast<const char*>(bytes) + 1,
                              size - 1);
  CheckTrim(ByteString(data));

  FakeFiles files(data, chunk, device);
  FileTable table(files);
  table.OpenForTextInput("LIST", 2);
  Model model(data);
  // Each field takes at least one byte or fails, so this bounds the loop.
  const std::size_t maxFields = data.size() + 2;
  std::size_t fields = 0;
  for (;;) {
    CHECK(fields++ <= maxFields);
    const bool atEnd = AtEnd(table, 2);
    CheckBuffer(table);
    CHECK(atEnd == model.AtEnd());
    CHECK(AtEnd(table, 2) == atEnd);  // asked twice, it moves nothing
    int expectedError = 0;
    const ByteString expected = model.ReadField(expectedError);
    int error = 0;
    ByteString value;
    try {
      value = ReadField(table, 2);
    } catch (const RunTimeError& e) {
      error = e.number;
    }
    CHECK(error == expectedError);
    if (error != 0) break;
    CheckBuffer(table);
    CHECK(value == expected);
  }
  table.CloseAllFiles();
  return 0;
}
