#include "extract/extraction_driver.h"

#include "console/console_output.h"
#include "console/line_input.h"
#include "extract/resource_copy.h"
#include "files/file_table.h"
#include "base/run_time_error.h"
#include "listinput/list_reader.h"
#include "listinput/numeric_field.h"

namespace {

constexpr FileNumber WadFile = 1;
constexpr FileNumber ResourceDataFile = 2;
constexpr FileNumber OutputFile = 3;

// The resource name, a full stop and the extension, byte for byte.
ByteString OutputName(const ByteString& resourceName,
                      const ByteString& extension) {
  if (resourceName.size() + 1 + extension.size() > MaxByteStringLength) {
    RaiseRunTimeError(Err::IllegalFunctionCall);
  }
  return resourceName + '.' + extension;
}

}  // namespace

void RunExtraction() {
  ClearScreen();
  const ByteString wadName = Ask("Enter the Name of the WAD file to extract from:");
  const ByteString listName = Ask("Enter the name of the resource data file:");
  const ByteString extension =
      Ask("Enter the extension to be added to the output files:");

  OpenForReading(wadName, WadFile);
  OpenForTextInput(listName, ResourceDataFile);

  while (!AtEnd(ResourceDataFile)) {
    const ByteString resourceName = ReadField(ResourceDataFile);
    const ByteString offsetText = ReadField(ResourceDataFile);
    const ByteString sizeText = ReadField(ResourceDataFile);
    const ByteString outputName = OutputName(resourceName, extension);
    const std::int32_t offset = FieldToInt32(offsetText);
    const std::int32_t size = FieldToInt32(sizeText);
    PrintText("Extracting ");
    PrintTextLine(outputName);
    CopyResource(outputName, offset, size);
    CloseFile(OutputFile);
  }

  CloseAllFiles();
}
