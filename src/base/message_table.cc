#include "base/message_table.h"

#include <iterator>

namespace {

// A key of the table: an error number, or a named text.
struct MessageKey {
  bool named = false;
  int value = 0;  // the error number, or the NamedText
};

constexpr MessageKey Number(ErrorNumber number) { return {false, number}; }
constexpr MessageKey Named(NamedText name) {
  return {true, static_cast<int>(name)};
}

struct Message {
  MessageKey key;
  std::string_view text;
};

// One table, searched from the top; the first row with the key wins.
// Error numbers first: those the program raises, then those it never does.
// clang-format off
constexpr Message Messages[] = {
  {Number(5),   "Illegal function call"},   // a string grown past its limit
  {Number(6),   "Overflow"},                // a number that does not fit
  {Number(7),   "Out of memory"},           // no memory for an open file
  {Number(13),  "Type mismatch"},           // a type suffix the number misses
  {Number(14),  "Out of string space"},     // no room for a new string
  {Number(24),  "Device timeout"},          // files
  {Number(25),  "Device fault"},            // files: write fault
  {Number(27),  "Out of paper"},            // files: printer
  {Number(52),  "Bad file name or number"}, // files
  {Number(53),  "File not found"},          // files
  {Number(54),  "Bad file mode"},           // files
  {Number(55),  "File already open"},       // files
  {Number(57),  "Device I/O error"},        // files
  {Number(61),  "Disk full"},               // files
  {Number(62),  "Input past end of file"},  // list reader, redirected input
  {Number(63),  "Bad record number"},       // files
  {Number(64),  "Bad file name"},           // files
  {Number(67),  "Too many files"},          // files
  {Number(68),  "Device unavailable"},      // files
  {Number(70),  "Permission denied"},       // files, list reader
  {Number(71),  "Disk not ready"},          // files
  {Number(72),  "Disk-media error"},        // files
  {Number(75),  "Path/File access error"},  // files, list reader
  {Number(76),  "Path not found"},          // files
  {Number(80),  "Feature removed"},         // files: PIPE
  // Never raised by this program.
  {Number(2),   "Syntax error"},
  {Number(3),   "RETURN without GOSUB"},
  {Number(4),   "Out of DATA"},
  {Number(9),   "Subscript out of range"},
  {Number(10),  "Duplicate definition"},
  {Number(11),  "Division by zero"},
  {Number(16),  "String formula too complex"},
  {Number(19),  "No RESUME"},
  {Number(20),  "RESUME without error"},
  {Number(40),  "Variable required"},
  {Number(50),  "FIELD overflow"},
  {Number(51),  "Internal error"},
  {Number(56),  "FIELD statement active"},
  {Number(58),  "File already exists"},
  {Number(59),  "Bad record length"},
  {Number(69),  "Communication-buffer overflow"},
  {Number(73),  "Feature unavailable"},
  {Number(74),  "Rename across disks"},
  {Number(431), "No currently active form"},
  // Also the message of every number without one of its own.
  {Number(Err::UnprintableError), "Unprintable error"},

  // Named texts: the pieces of the report and the prompts.
  {Named(NamedText::In),                    " in "},
  {Named(NamedText::Module),                "module "},
  {Named(NamedText::AtAddress),             " at address "},
  {Named(NamedText::PressAnyKey),           "Press any key to return to system"},
  {Named(NamedText::Break),                 "*Break*"},
  {Named(NamedText::RedoFromStart),         "Redo from start"},
  {Named(NamedText::StringSpaceCorrupt),    "String space corrupt"},
  {Named(NamedText::OutOfStackSpace),       "Out of stack space"},
  // Set-up failures: written without a location.
  {Named(NamedText::RunTimeInitialization), "Error during run-time initialization"},
  {Named(NamedText::MemoryArenaError),      "MS-DOS memory-arena error"},
  {Named(NamedText::FarHeapCorrupt),        "Far heap corrupt"},
  // Start-up failures: the prefix, then an R-text. R6004 alone ends without
  // a line end.
  {Named(NamedText::RunTimeErrorPrefix),    "run-time error "},
  {Named(NamedText::R6000),                 "R6000\r\n- stack overflow\r\n"},
  {Named(NamedText::R6002),                 "R6002\r\n- floating point not loaded\r\n"},
  {Named(NamedText::R6003),                 "R6003\r\n- integer divide by 0\r\n"},
  {Named(NamedText::R6004),                 "R6004\r\n- MS-DOS 2.10 or later required"},
  // Never written by this program.
  {Named(NamedText::BytesFree),             "Bytes free"},
  {Named(NamedText::Of),                    " of "},
  {Named(NamedText::Line),                  "line "},
  {Named(NamedText::NoLineNumberIn),        "No line number in "},
  {Named(NamedText::Stop),                  "STOP"},
  {Named(NamedText::CustomControlUnavailable),
                                            "Support for Custom control type not available"},
  {Named(NamedText::OutOfMemorySetUp),      "Out of memory"},
  {Named(NamedText::InvalidXeciSegment),    "Invalid XECI Segment"},
  {Named(NamedText::R6008),                 "R6008\r\n- not enough space for arguments\r\n"},
  {Named(NamedText::R6009),                 "R6009\r\n- not enough space for environment\r\n"},
  {Named(NamedText::R6012),                 "R6012\r\n- illegal near-pointer use\r\n"},
  {Named(NamedText::R6013),                 "R6013\r\n- illegal far-pointer use\r\n"},
  {Named(NamedText::R6014),                 "R6014\r\n- control-BREAK encountered\r\n"},
  {Named(NamedText::R6015),                 "R6015\r\n- unexpected interrupt\r\n"},
  // The R68xx failures belong to support code this program does not have;
  // they keep their numbers only.
  {Named(NamedText::R6800),                 "R6800\r\n"},
  {Named(NamedText::R6801),                 "R6801\r\n"},
  {Named(NamedText::R6802),                 "R6802\r\n"},
  {Named(NamedText::R6803),                 "R6803\r\n"},
  {Named(NamedText::R6804),                 "R6804\r\n"},
  {Named(NamedText::R6805),                 "R6805\r\n"},
  {Named(NamedText::R6806),                 "R6806\r\n"},
  {Named(NamedText::R6807),                 "R6807\r\n"},
  {Named(NamedText::R6808),                 "R6808\r\n"},
  {Named(NamedText::R6809),                 "R6809\r\n"},
  {Named(NamedText::R6810),                 "R6810\r\n"},
};
// clang-format on

constexpr const Message* Find(MessageKey key) {
  for (const Message& message : Messages) {
    if (message.key.named == key.named && message.key.value == key.value) {
      return &message;
    }
  }
  return nullptr;
}

constexpr bool Has(MessageKey key) { return Find(key) != nullptr; }

// The whole table is there: the stand-in message and every name.
static_assert(std::size(Messages) == 86);
static_assert(Has(Number(Err::UnprintableError)));
static_assert([] {
  for (int name = 0; name <= static_cast<int>(NamedText::R6810); ++name) {
    if (!Has(Named(static_cast<NamedText>(name)))) return false;
  }
  return true;
}());

}  // namespace

std::string_view MessageOf(ErrorNumber number) {
  const Message* message = Find(Number(number));
  if (!message) message = Find(Number(Err::UnprintableError));
  return message->text;
}

std::string_view TextOf(NamedText name) { return Find(Named(name))->text; }
