// The resource data file read as a stream of text fields.
#pragma once

#include "files/file_table.h"
#include "host/byte_string.h"

// True when the file has nothing more to deliver; consumes nothing.
bool AtEnd(FileNumber number);

// The value of the next field; error 62 when only spaces stand before the
// end of data, 5 when the raw text exceeds 32766 bytes.
ByteString ReadField(FileNumber number);
