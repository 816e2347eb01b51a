// The console's screen buffer behind a seam, so that the screen view is
// tested, and its calls counted, with a fake of the buffer.
#pragma once

#include <cstdint>
#include <optional>

// One cell as the console keeps it (laid out as the system's CHAR_INFO):
// a UTF-16 character and its attribute.
struct ConsoleCell {
  wchar_t character = L' ';
  std::uint16_t attributes = 0;
  bool operator==(const ConsoleCell&) const = default;
};

// The part of the buffer the console window shows.
struct ConsoleWindow {
  int left = 0, top = 0;  // the window's top left cell in the buffer
  int width = 0, height = 0;
};

struct ConsoleCursor {
  unsigned long size = 25;  // the height in percent of the cell
  bool visible = true;
};

class ConsoleScreenBuffer {
 public:
  virtual ~ConsoleScreenBuffer() = default;
  // Whether there is a console screen buffer at all.
  virtual bool Present() const = 0;
  // nullopt when the console cannot tell.
  virtual std::optional<ConsoleWindow> Window() = 0;
  virtual std::optional<ConsoleCursor> Cursor() = 0;
  // One WriteConsoleOutputW call: `rows` rows of `columns` cells, one row
  // after the other in `cells`, into the buffer from cell (left, top).
  // False when the console refused it.
  virtual bool WriteCells(const ConsoleCell* cells, int columns, int rows,
                          int left, int top) = 0;
  virtual void PlaceCursor(int x, int y) = 0;
  virtual void SetCursor(const ConsoleCursor& cursor) = 0;
  // Moves the window over the buffer to `window` (its size kept).
  virtual void MoveWindow(const ConsoleWindow& window) = 0;
};

// CONOUT$, opened whatever the standard handles are.
class SystemConsoleScreenBuffer : public ConsoleScreenBuffer {
 public:
  SystemConsoleScreenBuffer();
  ~SystemConsoleScreenBuffer() override;
  SystemConsoleScreenBuffer(const SystemConsoleScreenBuffer&) = delete;
  SystemConsoleScreenBuffer& operator=(const SystemConsoleScreenBuffer&) =
      delete;

  bool Present() const override { return output_ != nullptr; }
  std::optional<ConsoleWindow> Window() override;
  std::optional<ConsoleCursor> Cursor() override;
  bool WriteCells(const ConsoleCell* cells, int columns, int rows, int left,
                  int top) override;
  void PlaceCursor(int x, int y) override;
  void SetCursor(const ConsoleCursor& cursor) override;
  void MoveWindow(const ConsoleWindow& window) override;

 private:
  void* output_ = nullptr;  // CONOUT$
};
