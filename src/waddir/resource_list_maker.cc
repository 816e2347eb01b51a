#include "waddir/resource_list_maker.h"

MadeList MakeResourceList(const std::vector<WadEntry>& entries,
                          std::int64_t fileLength) {
  (void)entries;
  (void)fileLength;
  return {};
}
