// The console's control handler: its events are made at the set-up, and a
// set-up that cannot make them fails (the run ends with the set-up failure)
// rather than every prompt failing later.
#include "host/windows/console_control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "host/windows/console_input.h"
#include "host/windows/windows_file_host.h"
#include "host/windows/windows_process_host.h"

namespace {

void* NoEvent() { return nullptr; }

// The first event made, the second refused.
int eventsMade = 0;
void* OneEventOnly() {
  return ++eventsMade == 1 ? MakeAutoResetEvent() : nullptr;
}

TEST(ConsoleControl, EventsThatCannotBeMadeFailTheSetUp) {
  struct Case {
    const char* what;
    EventMaker makeEvent;
  };
  const Case cases[] = {{"no event", NoEvent}, {"one of two", OneEventOnly}};
  for (const Case& c : cases) {
    SystemConsoleInput input;
    WindowsFileHost files;
    SystemConsoleScreenBuffer buffer;
    ConsoleScreenView screen(buffer);
    WindowsProcessHost process(input, files, screen, c.makeEvent);
    EXPECT_FALSE(process.SetUp()) << c.what;
    EXPECT_EQ(BreakEvent(), nullptr) << c.what << ": nothing left behind";
    EXPECT_EQ(InterruptEvent(), nullptr) << c.what;
  }
}

TEST(ConsoleControl, TheSetUpMakesTheEventsAndTheEndRemovesThem) {
  SystemConsoleInput input;
  WindowsFileHost files;
  SystemConsoleScreenBuffer buffer;
  ConsoleScreenView screen(buffer);
  {
    WindowsProcessHost process(input, files, screen);
    ASSERT_TRUE(process.SetUp());
    ASSERT_NE(BreakEvent(), nullptr);
    ASSERT_NE(InterruptEvent(), nullptr);
    EXPECT_FALSE(TakeBreak());
    SetEvent(BreakEvent());
    EXPECT_TRUE(TakeBreak()) << "a break typed is taken once";
    EXPECT_FALSE(TakeBreak());
  }
  EXPECT_EQ(BreakEvent(), nullptr);
  EXPECT_FALSE(TakeBreak());
}

}  // namespace
