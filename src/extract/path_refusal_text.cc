/*
 * Maps each refusal to a bare phrase that RaisePathRefusal frames as "wadextract: NAME: phrase"
 * plus a line end, so the texts here carry neither name nor newline.
 */
#include "extract/path_refusal_text.h"

// The view returned points at a string literal, so it stays valid for the whole run.
std::string_view PathRefusalText(PathRefusal refusal) {
  // clang-format off
  switch (refusal) {
    case PathRefusal::None:               return "Done";
    case PathRefusal::NotFound:           return "No such file or directory";
    case PathRefusal::NotAFolder:         return "Not a directory";
    case PathRefusal::IsAFolder:          return "Is a directory";
    case PathRefusal::PermissionDenied:   return "Permission denied";
    case PathRefusal::ReadOnly:           return "Read-only file, not replaced";
    case PathRefusal::NotAFile:           return "Not a regular file";
    case PathRefusal::Exists:             return "File exists";
    case PathRefusal::LeadsOutside:       return "Link or \"..\" leads outside the folder";
    // FileList::Write also raises this one itself, when a write reports no refusal yet takes 0
    // bytes.
    case PathRefusal::NoSpace:            return "No space left on device";
    case PathRefusal::TooLarge:           return "File too large";
    case PathRefusal::NameTooLong:        return "File name too long";
    case PathRefusal::TooManyLinks:       return "Too many levels of symbolic links";
    case PathRefusal::TooManyFiles:       return "Too many open files";
    case PathRefusal::ReadOnlyFileSystem: return "Read-only file system";
    case PathRefusal::IoError:            return "Input/output error";
    // Falls to the return after the switch; having no default label lets a compiler warn when a
    // new refusal has no case.
    case PathRefusal::Other:              break;
  }
  // clang-format on
  return "Refused by the system";
}
