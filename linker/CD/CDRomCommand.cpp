#include "CD/CDRomCommand.h"

#include "CD/CDCommandTree.h"
#include "CM/CMMessage.h"

namespace {
const int romId = 10;
} // namespace

std::vector<CDRomPair> cdRomPairs(const CDCommandTree &commands, bool report) {
  std::vector<CDRomPair> pairs;
  const CDBuiltinCommand &option = commands[romId];
  if (!option.isSpecified())
    return pairs;
  for (const CMString &value : option.values()) {
    const std::string &text = value.str();
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find(',', at);
      if (end == std::string::npos)
        end = text.size();
      std::string pair = text.substr(at, end - at);
      size_t eq = pair.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size() ||
          pair.find('=', eq + 1) != std::string::npos) {
        if (report)
          CMMessage::putMessage(2011, "rom", value.c_str());
      } else {
        pairs.emplace_back(CMString(pair.substr(0, eq)), CMString(pair.substr(eq + 1)));
      }
      at = end + 1;
    }
  }
  return pairs;
}

CMString cdRomRamName(const CDCommandTree &commands, const char *section) {
  for (const CDRomPair &p : cdRomPairs(commands))
    if (p.first.compare(section) == 0)
      return p.second;
  return CMString();
}
