#include "base/call_site.h"

std::uint16_t CallSiteId(CallSite where) {
  return CallSiteId(where.file, where.line);
}

std::uint16_t CallSiteId(std::string_view file, std::uint32_t line) {
  // FNV-1a over the base name and the line, folded to 16 bits.
  if (auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char c : file) mix(static_cast<unsigned char>(c));
  for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(line >> (8 * i)));
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

namespace {

int stepDepth = 0;
// Kept as it came and identified only when a failure is raised: steps are
// entered for every field read.
CallSite stepWhere;

}  // namespace

StepSite::StepSite(CallSite where) {
  if (stepDepth++ == 0) stepWhere = where;
}

StepSite::~StepSite() { --stepDepth; }

std::uint16_t CurrentStepId(CallSite where) {
  return CallSiteId(stepDepth > 0 ? stepWhere : where);
}
