// The resource data file read as a stream of text fields.
#pragma once

#include "base/byte_string.h"
#include "base/call_site.h"
#include "files/file_table.h"

// True when the file has nothing more to deliver; consumes nothing.
bool AtEnd(FileTable& files, FileNumber number,
           CallSite where = CallSite::Here());

// The value of the next field, its separator consumed (a comma, a CR with
// the LF after it, the spaces and comma after a closing quote). Error 62 when
// only spaces stand before the end of data, 5 as soon as the raw text
// exceeds 32766 bytes, 14 when no memory is left for it; a refused block
// read is the file layer's 70 or 75.
ByteString ReadField(FileTable& files, FileNumber number,
                     CallSite where = CallSite::Here());
