// The console's close, logoff and shutdown handler closes every file from a
// thread of its own: never a handle that a call of the main thread is
// using. Each call below runs while the handler's close is started; the
// close must wait for the call's end.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "host/windows/windows_file_host.h"
#include "host_windows/fake_win32_file_calls.h"

namespace {

using namespace std::chrono_literals;

// The fake's calls, each transfer running `duringTransfer` inside it.
class CallsSeenByTheHandler : public FakeWin32FileCalls {
 public:
  std::function<void()> duringTransfer;
  std::atomic<bool> transferring{false};
  std::atomic<int> closes{0};
  std::atomic<int> closesDuringATransfer{0};

  Win32Transfer Read(HANDLE handle, char* data, std::size_t count,
                     std::int64_t offset) override {
    if (!Begin()) return Win32Transfer{0, ERROR_INVALID_HANDLE};
    Win32Transfer moved = FakeWin32FileCalls::Read(handle, data, count, offset);
    transferring = false;
    return moved;
  }
  Win32Transfer Write(HANDLE handle, const char* data, std::size_t count,
                      std::int64_t offset) override {
    if (!Begin()) return Win32Transfer{0, ERROR_INVALID_HANDLE};
    Win32Transfer moved =
        FakeWin32FileCalls::Write(handle, data, count, offset);
    transferring = false;
    return moved;
  }
  DWORD Truncate(HANDLE handle) override {
    if (!Begin()) return ERROR_INVALID_HANDLE;
    DWORD error = FakeWin32FileCalls::Truncate(handle);
    transferring = false;
    return error;
  }
  Win32Length Length(HANDLE handle) override {
    if (!Begin()) return Win32Length{0, ERROR_INVALID_HANDLE};
    Win32Length length = FakeWin32FileCalls::Length(handle);
    transferring = false;
    return length;
  }
  DWORD Close(HANDLE handle) override {
    if (transferring) ++closesDuringATransfer;
    ++closes;
    return FakeWin32FileCalls::Close(handle);
  }

 private:
  // False when the handle was closed under the transfer.
  bool Begin() {
    transferring = true;
    if (duringTransfer) std::exchange(duringTransfer, nullptr)();
    if (closesDuringATransfer == 0) return true;
    transferring = false;
    return false;
  }
};

TEST(ControlHandlerClose, WaitsForTheTransferThatUsesTheHandle) {
  struct Case {
    const char* what;
    std::function<bool(WindowsFileHost&, int)> transfer;  // true: moved
  };
  char buffer[4] = {};
  const Case cases[] = {
      {"a read at an offset",
       [&](WindowsFileHost& host, int h) {
         return host.ReadAt(h, buffer, 4, 0).refusal == HostRefusal::None;
       }},
      {"a write at an offset",
       [&](WindowsFileHost& host, int h) {
         return host.WriteAt(h, "abcd", 4, 0).refusal == HostRefusal::None;
       }},
      {"a sequential read",
       [&](WindowsFileHost& host, int h) {
         return host.Read(h, buffer, 4).refusal == HostRefusal::None;
       }},
      {"an emptying",
       [&](WindowsFileHost& host, int h) {
         return host.Empty(h) == HostRefusal::None;
       }},
      // (A file's identity is taken at its open, so a look at it makes no
      // system call.)
      {"a look at the file's length",
       [&](WindowsFileHost& host, int h) {
         return host.LengthOfHandle(h).refusal == HostRefusal::None;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = std::make_unique<CallsSeenByTheHandler>();
    CallsSeenByTheHandler& calls = *owned;
    calls.AddFolder(L"\\\\?\\Z:\\START");
    calls.AddFile(L"\\\\?\\Z:\\START\\A", "wxyz");
    WindowsFileHost host(L"Z:\\START", std::move(owned));
    const int handle = host.OpenOrCreate("C:\\A").handle;
    ASSERT_GE(handle, 0);
    calls.closes = 0;  // those of the set-up and the open

    std::thread handler;
    calls.duringTransfer = [&] {
      handler = std::thread([&] { host.CloseEverything(); });
      // A close that does not wait shows within this time; one that waits
      // cannot be seen waiting, so the check ends after it.
      for (int i = 0; i < 200 && calls.closes == 0; ++i) {
        std::this_thread::sleep_for(1ms);
      }
    };
    EXPECT_TRUE(c.transfer(host, handle));
    ASSERT_TRUE(handler.joinable()) << "the call made no system call";
    handler.join();
    EXPECT_EQ(calls.closesDuringATransfer, 0);
    EXPECT_EQ(calls.closes, 1);
    EXPECT_EQ(host.WriteAt(handle, "a", 1, 0).refusal, HostRefusal::Other)
        << "after the close the handle is gone";
  }
}

}  // namespace
