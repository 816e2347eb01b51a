/*
 * Asks for three names, then treats the resource data file as a stream of three-field entries,
 * copying one piece of the WAD file per entry. Errors are not caught here, so the first one ends
 * the loop and leaves outputs already finished in place.
 */
#include "extract/extraction_driver.h"

#include <new>

#include "base/run_time_error.h"
#include "extract/file_numbers.h"
#include "extract/resource_copy.h"
#include "listinput/list_reader.h"
#include "listinput/numeric_field.h"

namespace {

// The resource name, a full stop and the extension, byte for byte.
ByteString OutputName(const ByteString& resourceName,
                      const ByteString& extension) {
  // The 1 is the full stop, which is added even when the extension is empty: "MAP" gives "MAP.".
  if (resourceName.size() + 1 + extension.size() > MaxByteStringLength) {
    RaiseRunTimeError(Err::IllegalFunctionCall);
  }
  try {
    return resourceName + '.' + extension;
  } catch (const std::bad_alloc&) {
    RaiseRunTimeError(Err::OutOfStringSpace);
  }
}

}  // namespace

void RunExtraction(FileTable& files, Console& console, LineInput& input) {
  console.ClearScreen();
  const ByteString wadName =
      input.Ask("Enter the Name of the WAD file to extract from:");
  const ByteString listName =
      input.Ask("Enter the name of the resource data file:");
  const ByteString extension =
      input.Ask("Enter the extension to be added to the output files:");

  files.OpenForReading(wadName, WadFile);
  files.OpenForTextInput(listName, ResourceDataFile);

  while (!AtEnd(files, ResourceDataFile)) {
    const ByteString resourceName = ReadField(files, ResourceDataFile);
    const ByteString offsetText = ReadField(files, ResourceDataFile);
    const ByteString sizeText = ReadField(files, ResourceDataFile);
    // Name and numbers are settled before CopyResource creates the file, so an entry refused here
    // leaves no output behind.
    const ByteString outputName = OutputName(resourceName, extension);
    const std::int32_t offset = FieldToInt32(offsetText);
    const std::int32_t size = FieldToInt32(sizeText);
    console.PrintText("Extracting ");
    console.PrintTextLine(outputName);
    CopyResource(files, outputName, offset, size);
    // Frees the number for the next entry; still open, it would make the next create fail with
    // FileAlreadyOpen.
    files.CloseFile(OutputFile);
  }

  files.CloseAllFiles();
}
